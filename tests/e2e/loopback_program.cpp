// The program as shipped, except that its update check asks a loopback port where nothing answers, so
// the tests that start the program itself reach nothing outside this machine.
#include <utility>

#include "app.h"

int main(int argc, char** argv) {
  dw::UpdateSettings update = dw::default_update_settings();
  update.endpoint = "https://127.0.0.1:9/downloads/latest.json";
  update.installer = {"/bin/false"};  // never the real privilege prompt
  return dw::run_program(argc, argv, std::move(update));
}
