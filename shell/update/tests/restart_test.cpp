/*
 * Checks that restart_program, called from a worker thread, starts the given program without
 * arguments and leaves the quit callback to the main loop. A small script takes the program's
 * place and writes its argument count to a file that the test watches.
 */
#include <gtest/gtest.h>
#include <glib.h>

#include <chrono>
#include <thread>

#include "library_testing.h"
#include "restart.h"

namespace dw {
namespace {

TEST(Restart, StartsTheProgramAgainThenEndsThisRunOnTheMainLoop) {
  testing::TempFolder dir;
  const auto program = dir.path() / "driftwork";
  const auto started = dir.path() / "started";
  testing::write_file(program, "#!/bin/sh\necho \"$#\" > '" + started.string() + "'\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);

  bool quit = false;
  std::thread([&] { restart_program(program, [&] { quit = true; }); }).join();  // as from a worker thread
  EXPECT_FALSE(quit);  // not before the main loop runs
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((!quit || !std::filesystem::exists(started)) && std::chrono::steady_clock::now() < deadline) {
    // Runs the default main context, where the quit callback is due, without blocking; a blocking
    // call could outlast the deadline.
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(quit);
  ASSERT_TRUE(std::filesystem::exists(started));
  const auto deadline_written = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The shell creates the file before echo writes into it, so a file that exists may still be
  // empty.
  while (testing::read_file(started).empty() && std::chrono::steady_clock::now() < deadline_written) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(testing::read_file(started), "0\n");  // started without arguments, like the first time
}

}  // namespace
}  // namespace dw
