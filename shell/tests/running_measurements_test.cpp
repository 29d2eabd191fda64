/*
 * Checks that cancel, follow and end_all reach the right measurements, using Entry objects with no
 * engine behind them. The outcome is read from each run's cancelled flag and from the lines its
 * route delivered. The first two tests stay on one thread; the last gives each measurement its
 * own.
 */
#include "running_measurements.h"

#include <gtest/gtest.h>

#include <thread>

namespace dw {
namespace {

TEST(RunningMeasurements, ACancelReachesOnlyTheMeasurementOfThatPagesChannel) {
  RunningMeasurements running;
  RunningMeasurements::Entry old_page(running, ChannelId{1, 1});
  RunningMeasurements::Entry new_page(running, ChannelId{2, 1});
  RunningMeasurements::Entry other(running, ChannelId{2, 2});
  // Page 2 has two channels and page 1 uses the same second number, so both parts of the id have
  // to match.
  running.cancel(ChannelId{2, 1});
  running.cancel(ChannelId{3, 7});  // nothing runs there: no error, no effect
  EXPECT_FALSE(old_page.run().cancelled());
  EXPECT_TRUE(new_page.run().cancelled());
  EXPECT_FALSE(other.run().cancelled());
}

// A new page follows the latest measurement: its lines and a cancel go by the new page's channel.
TEST(RunningMeasurements, ANewPageFollowsTheLatestMeasurement) {
  RunningMeasurements running;
  EXPECT_EQ(running.follow(ChannelId{2, 1}, [](const std::string&) {}), std::nullopt);
  std::vector<std::string> old_lines, new_lines;
  RunningMeasurements::Entry earlier(running, ChannelId{1, 1}, [](const std::string&) {}, "/a");
  RunningMeasurements::Entry latest(running, ChannelId{1, 2}, [&](const std::string& l) { old_lines.push_back(l); }, "/b");
  latest.route().send("[1/5] history 1/2");
  // Both entries belong to page 1; "/b" is answered because it was listed last.
  EXPECT_EQ(running.follow(ChannelId{2, 1}, [&](const std::string& l) { new_lines.push_back(l); }), "/b");
  EXPECT_TRUE(latest.route().followed());
  EXPECT_FALSE(earlier.route().followed());
  latest.route().send("[2/5] diffs 1/2");
  // Each line went only to the receiver in place when it was sent: nothing is replayed to the new
  // page.
  EXPECT_EQ(old_lines, std::vector<std::string>{"[1/5] history 1/2"});
  EXPECT_EQ(new_lines, std::vector<std::string>{"[2/5] diffs 1/2"});
  running.cancel(ChannelId{1, 2});  // the old page's channel no longer names it
  EXPECT_FALSE(latest.run().cancelled());
  running.cancel(ChannelId{2, 1});
  EXPECT_TRUE(latest.run().cancelled());
  EXPECT_FALSE(earlier.run().cancelled());
}

TEST(RunningMeasurements, EndingThemAllWaitsUntilEachHasWoundUp) {
  RunningMeasurements running;
  running.end_all(std::chrono::seconds(5));  // none: returns at once
  std::atomic<int> wound_up = 0;
  std::vector<std::thread> measurements;
  for (int i = 0; i < 3; ++i) {
    // The thread holds a reference to this flag, so the loop body must not end before it is set.
    // The wait also makes sure that the entry is listed before end_all runs.
    std::atomic<bool> listed = false;
    measurements.emplace_back([&, i] {
      RunningMeasurements::Entry entry(running, ChannelId{1, static_cast<std::uint64_t>(i)});
      listed = true;
      while (!entry.run().cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // clearing its work folder
      // Counted before the entry is destroyed, so a list found empty means that all three
      // increments have happened.
      ++wound_up;
    });
    while (!listed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The 30 seconds are only an upper bound; the wait ends when the last entry goes.
  running.end_all(std::chrono::seconds(30));
  EXPECT_EQ(wound_up, 3);
  for (auto& m : measurements) m.join();
}

}  // namespace
}  // namespace dw
