// driftwork-install-update VERSION: run as root through pkexec by the program, with the signed release on
// standard input. It trusts nothing of its caller but the bytes it checks itself.
#include <unistd.h>

#include <cstdio>

#include "install_update.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: driftwork-install-update VERSION < signature line and package\n");
    return 2;
  }
  return dw::install_update(dw::installer_settings(), argv[1], STDIN_FILENO);
}
