// Drives the real program in-process: the same App and window as the shipped binary, a temporary
// home for its data, and scripts run in its page.
#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app.h"

namespace dw::e2e {

namespace fs = std::filesystem;

struct Harness {
  fs::path home;       // temporary HOME, XDG_DATA_HOME and XDG_CONFIG_HOME live inside
  fs::path opened;     // the stand-in browser appends every address it is given here
  fs::path resources;  // the resource folder the program finds beside the test executable
  fs::path tmp;        // the temporary folder the program and its engines are given
  App* app = nullptr;
};

Harness& harness();

// Spins the main loop until `done` holds or the time runs out; false on time-out.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

// Runs `body` as the body of an async function in the page (of the program's view, or of `view`) and
// answers the JSON of its result. A thrown value answers {"thrown": value}.
nlohmann::json page(const std::string& body, WebKitWebView* view = nullptr);

// Loads a route of the site and waits for it to finish loading.
void load(const std::string& uri, WebKitWebView* view = nullptr);

// Loads a route of the site with the intro already seen (and the theme given, or the default) and waits for
// the page script to have set up the scene; answers {ready, dark}.
nlohmann::json open_page(const std::string& route, const std::string& theme = "");

// Writes a stand-in engine script into the resource folder (its text is Python).
void use_engine(const std::string& python_source);

// Points the resource folder at the real engine of this build.
void use_real_engine();

// The real engine's script with a stand-in for its native core (Python source).
void use_real_engine_with_core(const std::string& core_source);

fs::path library_folder();

// Measures the repository with the engine through the bridge, as the desktop panel does, and keeps the document
// for this tab under `key`, so that /open/ shows it. `then` is the rest of the script, which may read the
// measurement's JSON as `text`; its result is answered. Needs a page of the program loaded.
nlohmann::json measure_into_tab(const fs::path& repo, const std::string& key, const std::string& then);

// Page script that keeps the document `doc` (a script expression) in the tab's store under `key`, as a dropped
// file is kept, so that /open/ shows it.
std::string keep_in_tab_script(const std::string& doc, const std::string& key);

// Answers the next file chooser that opens, as a user would: chooses `path`, or cancels when it is empty.
void answer_next_chooser(const fs::path& path);
bool file_chooser_showing();

// The program's update settings under test: a loopback site and a key of the tests' own.
UpdateSettings update_settings_for_tests();

// Runs `git ARGS` in the repository folder as one author at one fixed time; fails the test when git does.
void git(const fs::path& repo, const std::string& args);

// Commits everything in the work tree with this message, at the same fixed time.
void commit_all(const fs::path& repo, const std::string& message);

// A file's whole content; empty when it cannot be read.
std::string read_text(const fs::path& file);

}  // namespace dw::e2e
