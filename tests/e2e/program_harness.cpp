/*
 * Starts one program for the whole test run in a temporary home and gives the tests their tools
 * for driving it. main redirects the home, data, config, cache and temporary folders before GTK
 * starts, builds a resources folder beside the test executable and runs the tests against a single
 * App. page and load start asynchronous WebKit work, then spin the GLib main loop through
 * wait_until until a callback reports the end, so program and test share one thread. The engine
 * helpers replace a folder in those shared resources, so an engine stays in place for later tests
 * until another helper swaps it.
 */
#include "program_harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/startup_env.h"

namespace dw::e2e {

namespace {

// The app pointer is null until main has built the App; page and load fall back on its view when
// they are given none.
Harness g_harness;

// A stream does not create folders, so the parent comes first. The temporary stream closes at the
// end of its statement, so callers can change permissions or run the file straight away.
void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A browser of its own for the tests: GIO's launcher finds it as the default for web addresses.
void install_stand_in_browser(const fs::path& home, const fs::path& opened) {
  const fs::path script = home / "bin/browser";
  // Appends its first argument as one line, so a test can search for an address followed by a
  // newline and not match a longer address.
  write_file(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.string() + "'\n");
  fs::permissions(script, fs::perms::owner_all);
  write_file(home / "data/applications/dw-test-browser.desktop",
             "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + script.string() +
                 " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
  // The data and config folders used here must be the ones main names in XDG_DATA_HOME and
  // XDG_CONFIG_HOME, or the lookup misses both files.
  write_file(home / "config/mimeapps.list",
             "[Default Applications]\nx-scheme-handler/http=dw-test-browser.desktop\n"
             "x-scheme-handler/https=dw-test-browser.desktop\n");
}

}  // namespace

Harness& harness() { return g_harness; }

// The condition is tested before the clock, so one that already holds returns true without running
// the loop. The deadline is looked at only between iterations, so a long callback can overrun it.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // The iteration must not block: conditions such as a file's content wake no GLib source, and a
    // quiet loop could sleep past the deadline. The 1 ms pause applies only when nothing was
    // dispatched.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

// The body's result travels as JSON text: "return 5" becomes {"value":5} and answers 5, while
// throwing 'x' answers {"thrown":"x"}. A thrown Error object would arrive as an empty object,
// because its message is not enumerable.
nlohmann::json page(const std::string& body, WebKitWebView* view) {
  struct Out {
    bool done = false;
    std::string json;
  } out;
  const std::string wrapped = "try { return JSON.stringify({ value: await (async () => { " + body +
                              " })() ?? null }); } catch (e) { return JSON.stringify({ thrown: e }); }";
  webkit_web_view_call_async_javascript_function(
      view ? view : g_harness.app->view(), wrapped.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        auto& o = *static_cast<Out*>(data);
        GError* error = nullptr;
        // Failures the wrapper's own catch cannot see, such as a syntax error in the body, come
        // back as a GError and are given the same thrown shape.
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
        if (value) {
          char* text = jsc_value_to_string(value);
          o.json = text;
          g_free(text);
          g_object_unref(value);
        } else {
          o.json = nlohmann::json({{"thrown", std::string("script failed: ") + error->message}}).dump();
          g_clear_error(&error);
        }
        o.done = true;
      },
      &out);
  // The limit is longer than wait_until's default because a whole measurement can run inside one
  // call.
  EXPECT_TRUE(wait_until([&] { return out.done; }, std::chrono::seconds(60))) << body;
  // With exceptions turned off, text that does not parse gives a discarded value, which is neither
  // an object nor null.
  auto answer = nlohmann::json::parse(out.json, nullptr, false);
  if (answer.is_object() && answer.contains("value")) return answer["value"];
  return answer;
}

// The handler is connected before the load starts so the event cannot be missed. WebKit reports
// FINISHED for a failed load as well, so this shows that loading ended, not that the page is the
// wanted one.
void load(const std::string& uri, WebKitWebView* view) {
  if (!view) view = g_harness.app->view();
  bool finished = false;
  const gulong id = g_signal_connect(view, "load-changed",
                                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer f) {
                                       if (e == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(f) = true;
                                     }),
                                     &finished);
  webkit_web_view_load_uri(view, uri.c_str());
  EXPECT_TRUE(wait_until([&] { return finished; })) << uri;
  // The handler holds the address of a local flag, so it must be gone before this function returns
  // or a later load would write to it.
  g_signal_handler_disconnect(view, id);
}

// Storage belongs to an origin, so a page of that origin is loaded first to set it, and the second
// load starts with the values in place. The script then polls for up to 200 times 50 ms, ten
// seconds, and answers ready false rather than throwing.
nlohmann::json open_page(const std::string& route, const std::string& theme) {
  load("driftwork://app/");
  page("localStorage.setItem('dw-intro-seen', '1');" +
       (theme.empty() ? std::string("localStorage.removeItem('dw-theme');")
                      : "localStorage.setItem('dw-theme', '" + theme + "');"));
  load("driftwork://app" + route);
  return page(R"JS(
    for (let i = 0; i < 200 && !globalThis.driftwork; i++) await new Promise((r) => setTimeout(r, 50));
    return { ready: !!globalThis.driftwork, dark: document.documentElement.classList.contains('dark') };
  )JS");
}

// Clearing first matters: after use_real_engine the folder is a link, and writing through it would
// overwrite the real engine's script.
void use_engine(const std::string& python_source) {
  const fs::path engine = g_harness.resources / "engine";
  fs::remove_all(engine);  // links to the real engine go, never what they point to
  write_file(engine / "driftwork.py", python_source);
}

void use_real_engine() {
  const fs::path engine = g_harness.resources / "engine";
  fs::remove_all(engine);  // a link is removed, never what it points to
  fs::create_directory_symlink(fs::path(DW_REAL_RESOURCES) / "engine", engine);
}

// Only the list is freed, since GTK keeps the windows. Hidden dialogs are passed over, and with
// several visible ones the last in the list wins.
static GtkWidget* visible_chooser() {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* chooser = nullptr;
  for (GList* w = windows; w; w = w->next) {
    if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) {
      chooser = GTK_WIDGET(w->data);
    }
  }
  g_list_free(windows);
  return chooser;
}

bool file_chooser_showing() { return visible_chooser() != nullptr; }

// Answers the next file chooser that opens, as a user would: chooses `path`, or cancels when it is empty.
void answer_next_chooser(const fs::path& path) {
  // Call this before the script that opens the dialog: page blocks the test, and this timer fires
  // inside the loop page spins. The path is copied to the heap because the caller's may be a
  // temporary; the second timer frees the copy.
  g_timeout_add(50, +[](gpointer data) -> gboolean {
    auto* want = static_cast<fs::path*>(data);
    GtkWidget* chooser = visible_chooser();
    if (!chooser) return G_SOURCE_CONTINUE;
    if (!want->empty()) {
      auto* files = GTK_FILE_CHOOSER(chooser);
      // A file to be saved may not exist yet, so its folder and name are set apart:
      // saved/report.html gives folder saved and name report.html.
      if (gtk_file_chooser_get_action(files) == GTK_FILE_CHOOSER_ACTION_SAVE) {
        gtk_file_chooser_set_current_folder(files, want->parent_path().c_str());
        gtk_file_chooser_set_current_name(files, want->filename().c_str());
      } else {
        gtk_file_chooser_set_current_folder(files, want->c_str());
      }
    }
    // The chooser loads folders asynchronously; answer once it has settled.
    g_timeout_add(400, +[](gpointer data) -> gboolean {
      std::unique_ptr<fs::path> want(static_cast<fs::path*>(data));
      if (GtkWidget* chooser = visible_chooser()) {
        gtk_dialog_response(GTK_DIALOG(chooser), want->empty() ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_ACCEPT);
      }
      return G_SOURCE_REMOVE;
    }, want);
    return G_SOURCE_REMOVE;
  }, new fs::path(path));
}

void use_real_engine_with_core(const std::string& core_source) {
  const fs::path engine = g_harness.resources / "engine";
  fs::remove_all(engine);
  fs::create_directories(engine);
  for (const char* name : {"driftwork.py", "command_line.py", "report_page.py", "repository_verdict.py"}) {
    fs::create_symlink(fs::path(DW_REAL_RESOURCES) / "engine" / name, engine / name);
  }
  write_file(engine / "driftwork-core", "#!/usr/bin/python3\n" + core_source);
  fs::permissions(engine / "driftwork-core", fs::perms::owner_all);
}

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The arguments reach the shell unquoted, so callers can add redirections but must quote paths
// themselves. The ASSERT ends only this function; the calling test goes on.
void git(const fs::path& repo, const std::string& args) {
  const std::string command = "cd '" + repo.string() + "' && GIT_AUTHOR_DATE='2024-03-05T10:00:00+05:45' "
                              "GIT_COMMITTER_DATE='2024-03-05T10:00:00+05:45' git -c user.name=Ada "
                              "-c user.email=ada@example.org " + args + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The message sits in single quotes, so it cannot contain one. With nothing to commit git exits
// with an error, which fails the test.
void commit_all(const fs::path& repo, const std::string& message) {
  git(repo, "add -A");
  git(repo, "commit -qm '" + message + "'");
}

// The document is spliced in as script and the key as a quoted literal. The promise settles on the
// transaction's completion, not on the put, so a following load finds the record; sessionStorage
// names it only after that.
std::string keep_in_tab_script(const std::string& doc, const std::string& key) {
  const std::string quoted_key = nlohmann::json(key).dump();
  return R"JS(
      const db = await new Promise((done, fail) => {
        const req = indexedDB.open('driftwork', 1);
        req.onupgradeneeded = () => req.result.createObjectStore('docs');
        req.onsuccess = () => done(req.result);
        req.onerror = () => fail(String(req.error));
      });
      await new Promise((done, fail) => {
        const tx = db.transaction('docs', 'readwrite');
        tx.objectStore('docs').put({ doc: )JS" + doc + R"JS(, at: Date.now() }, )JS" + quoted_key + R"JS();
        tx.oncomplete = done;
        tx.onerror = () => fail(String(tx.error));
      });
      db.close();
      sessionStorage.setItem('dw-local-doc', )JS" + quoted_key + ");";
}

// If the measurement is refused, the script stops there: nothing is stored, `then` does not run,
// and the answer is the thrown text.
nlohmann::json measure_into_tab(const fs::path& repo, const std::string& key, const std::string& then) {
  return page(
      "localStorage.setItem('dw-intro-seen', '1');"
      "const text = await window.driftworkBridge.invoke('measure', { target: " + nlohmann::json(repo.string()).dump() +
      ", stages: new window.driftworkBridge.Channel(() => {}) });" + keep_in_tab_script("JSON.parse(text)", key) + then);
}

fs::path library_folder() { return g_harness.home / "data/com.lowmarsh.driftwork/measurements"; }

}  // namespace dw::e2e

int main(int argc, char** argv) {
  using namespace dw::e2e;
  ::testing::InitGoogleTest(&argc, argv);
  Harness& h = harness();
  // The process number keeps simultaneous runs in separate homes; the removal clears what an
  // earlier process with the same number left.
  h.home = fs::temp_directory_path() / ("dw-e2e-" + std::to_string(::getpid()));
  fs::remove_all(h.home);
  h.opened = h.home / "opened.txt";
  install_stand_in_browser(h.home, h.opened);
  // These must be set before gtk_init, because GLib reads its user and temporary folders once and
  // keeps them.
  setenv("HOME", h.home.c_str(), 1);
  setenv("XDG_DATA_HOME", (h.home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (h.home / "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (h.home / "cache").c_str(), 1);
  h.tmp = h.home / "tmp";
  fs::create_directories(h.tmp);
  setenv("TMPDIR", h.tmp.c_str(), 1);
  // Drops any inherited value, so what the web process later shows comes from apply_dmabuf_rule.
  unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");

  // The program finds its resources beside its executable; the tests put their own engines there.
  std::error_code ec;
  h.resources = fs::read_symlink("/proc/self/exe", ec).parent_path() / "resources";
  fs::remove_all(h.resources);
  fs::create_directories(h.resources / "python/bin");
  fs::create_symlink(fs::read_symlink(fs::path(DW_REAL_RESOURCES) / "python/bin/python3"),
                     h.resources / "python/bin/python3");

  // Has to run before the App exists, since the web process inherits the environment it is started
  // with.
  dw::apply_dmabuf_rule();
  gtk_init(&argc, &argv);
  dw::App app(update_settings_for_tests());
  h.app = &app;
  app.show_start_page();
  // Gives tests that call page without loading anything a document of the program's origin to run
  // in.
  load("driftwork://app/");
  const int status = RUN_ALL_TESTS();
  fs::remove_all(h.home);
  return status;
}
