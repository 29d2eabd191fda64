// The program as shipped but for its update check, which stays on loopback: for the tests that start
// the program as a process of its own.
#include "app.h"
#include "quiet_updates.h"

int main(int argc, char** argv) { return dw::run_program(argc, argv, dw::e2e::quiet_update_settings()); }
