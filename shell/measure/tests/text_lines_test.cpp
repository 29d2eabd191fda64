/*
 * Checks line splitting and progress-message recognition against fixed tables. The reading test
 * sends bytes through a pipe, so `read_lines` meets the partial reads a child process can cause,
 * while `split_lines` and `progress_message` get plain strings. The same data is sent in several
 * piece sizes and must give the same lines each time.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "engine_runner.h"
#include "text_lines.h"

namespace dw {
namespace {

// Feeds `data` through a real pipe, in pieces that split lines and characters.
std::vector<std::string> lines_through_pipe(const std::string& data, std::size_t piece) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  // Writing happens on its own thread because a pipe holds a limited amount: a write that fills it
  // blocks until someone reads.
  std::thread writer([&] {
    for (std::size_t at = 0; at < data.size(); at += piece) {
      std::string part = data.substr(at, piece);
      EXPECT_EQ(write(fds[1], part.data(), part.size()), static_cast<ssize_t>(part.size()));
    }
    // Closing the write end is what gives `read_lines` its end of file; otherwise the join below
    // would never be reached.
    close(fds[1]);
  });
  std::vector<std::string> lines;
  read_lines(fds[0], [&](std::string& line) {
    lines.push_back(line);
    return true;
  });
  writer.join();
  close(fds[0]);
  return lines;
}

TEST(TextLinesTest, ReadLinesSplitsAtNewlinesAndDropsCarriageReturns) {
  const std::string long_line(20000, 'x');
  // Only one "\r" goes per line, so "three\r\r\n" keeps one. The 20000-character line cannot fit
  // in one 8192-byte read.
  const std::string data = "one\r\ntwo\n\nthree\r\r\n" + long_line + "\nlast";
  const std::vector<std::string> expected = {"one", "two", "", "three\r", long_line, "last"};
  for (std::size_t piece : {1u, 3u, 8192u, 100000u}) EXPECT_EQ(lines_through_pipe(data, piece), expected) << piece;
}

TEST(TextLinesTest, SplitLinesMatchesReadLines) {
  EXPECT_EQ(split_lines("a\r\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(split_lines("a\n"), std::vector<std::string>{"a"});
  EXPECT_TRUE(split_lines("").empty());
}

TEST(TextLinesTest, ProgressMessagesAreNormalisedLinesThatBeginWithBracketOrCloning) {
  struct Case {
    const char* line;
    std::optional<std::string> message;
  };
  // The literals are split after "\x80" and "\xA0" because a hex escape would otherwise swallow
  // the following "c" or "3".
  const Case cases[] = {
      {"[2/5] files 10/40", "[2/5] files 10/40"},
      {"  [2/5]\t files  10/40\t ", "[2/5] files 10/40"},
      {"cloning 45%", "cloning 45%"},
      {"\xE3\x80\x80" "cloning\xC2\xA0" "3%", "cloning 3%"},
      {"cloningx", "cloningx"},
      {"Cloning 45%", std::nullopt},
      {"note: [2/5]", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(progress_message(c.line), c.message) << c.line;
}

}  // namespace
}  // namespace dw
