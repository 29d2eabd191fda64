// The cursor benchmark's half in the program: the real window under Xvfb opens each document given, shows
// each tab given and runs the timing script in its page; one line per tab on standard output, read by
// cursor-desktop.ts. Not a test: without its inputs it does nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "../../tests/e2e/program_harness.h"
#include "../../tests/e2e/quiet_updates.h"

namespace dw::e2e {

// The window's update check asks a loopback port where nothing answers.
UpdateSettings update_settings_for_tests() { return quiet_update_settings(); }

namespace {

using nlohmann::json;

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, by);) if (!part.empty()) parts.push_back(part);
  return parts;
}

// Keeps the document in the tab's store, as a dropped file is kept, so that /open/ shows it.
void keep_document(const fs::path& file) {
  const json stored = page("localStorage.setItem('dw-intro-seen', '1'); const doc = " + read_text(file) + ";" +
                           keep_in_tab_script("doc", "bench") + "return doc.commits.length;");
  ASSERT_TRUE(stored.is_number()) << stored;
}

TEST(CursorBench, MovesInTheProgram) {
  const char* docs = std::getenv("DW_BENCH_DOCS");
  const char* script = std::getenv("DW_BENCH_SCRIPT");
  const char* tabs = std::getenv("DW_BENCH_TABS");
  if (!docs || !script || !tabs) GTEST_SKIP() << "run by bench/scene/cursor-desktop.ts";
  const std::string body = read_text(script);
  for (const std::string& doc : split(docs, ':')) {
    load("driftwork://app/");
    keep_document(doc);
    for (const std::string& tab : split(tabs, ',')) {
      load("driftwork://app/open/");
      const json result = page("const tab = " + json(tab).dump() + ";" + body);
      std::cout << "DW-BENCH " << json({{"doc", doc}, {"tab", tab}, {"result", result}}).dump() << std::endl;
    }
  }
}

}  // namespace
}  // namespace dw::e2e
