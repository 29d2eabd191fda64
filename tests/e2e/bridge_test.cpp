// The bridge itself, on a second view of the program's own pages with commands made for the test: a
// fault inside a command, and channels across a navigation.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "bridge/bridge.h"
#include "program_harness.h"

namespace dw::e2e {
namespace {

using nlohmann::json;

// A second view with a bridge of its own. Made once and never torn down, as the program's own view:
// replies and channel messages may still be on their way to it when a test ends.
class TestView {
 public:
  static TestView& get() {
    static auto* view = new TestView;
    return *view;
  }

  TestView() {
    auto* content = webkit_user_content_manager_new();
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                         webkit_web_view_get_context(harness().app->view()), "user-content-manager",
                                         content, nullptr));
    g_object_unref(content);
    g_object_ref_sink(view_);
    bridge_ = std::make_unique<Bridge>(view_, queue_);
    bridge_->install({
        {"fail_here", {}, RunsOn::Ui, [](const CallArgs&) -> Reply { throw std::runtime_error("boom on the UI thread"); }},
        {"fail_away", {}, RunsOn::Worker, [](const CallArgs&) -> Reply { throw std::out_of_range("boom on a worker"); }},
        {"send_later", {{"stages", ArgType::Channel}}, RunsOn::Worker,
         [this](const CallArgs& a) {
           while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
           a.channel("stages")("late");
           return Reply::ok("sent");
         }},
    });
    load_in_view("driftwork://app/");
  }

  void load_in_view(const std::string& uri) { load(uri, view_); }
  json run(const std::string& body) { return page(body, view_); }

  WebKitWebView* view_;
  MainQueue queue_;
  std::unique_ptr<Bridge> bridge_;
  std::atomic<bool> release_ = false;
};

class BridgeTest : public ::testing::Test {
 protected:
  json run(const std::string& body) { return TestView::get().run(body); }
  void load_in_view(const std::string& uri) { TestView::get().load_in_view(uri); }
  std::atomic<bool>& release_ = TestView::get().release_;
};

TEST_F(BridgeTest, AFaultInsideACommandAnswersAnErrorTextAndTheProgramGoesOn) {
  EXPECT_EQ(run("return await window.driftworkBridge.invoke('fail_here');"),
            json({{"thrown", "Something went wrong inside the program while it ran fail_here: boom on the UI thread"}}));
  EXPECT_EQ(run("return await window.driftworkBridge.invoke('fail_away');"),
            json({{"thrown", "Something went wrong inside the program while it ran fail_away: boom on a worker"}}));
  EXPECT_EQ(run("return 1 + 1;"), 2);
}

TEST_F(BridgeTest, AMessageForAPageThatHasGoneNeverReachesTheNextPage) {
  // The old page's call waits on a worker while the view moves on to a new page.
  run("window.driftworkBridge.invoke('send_later', { stages: new window.driftworkBridge.Channel(() => {}) }); return 0;");
  load_in_view("driftwork://app/");
  run("window.got = []; window.own = new window.driftworkBridge.Channel((m) => window.got.push(m)); return 0;");
  release_ = true;
  // The new page's own call with the same channel number gets its message, and only that one.
  EXPECT_EQ(run("return await window.driftworkBridge.invoke('send_later', { stages: window.own });"), "sent");
  wait_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(run("return window.got;"), json::array({"late"}));
}

// Texts posted straight to the handler, past what any page of the program sends: each is answered with the
// bridge's own refusal, and the program goes on answering.
TEST_F(BridgeTest, ATextTooDeepOrTooLargeIsRefusedAndTheProgramStaysUp) {
  const std::string post = "const answer = await window.webkit.messageHandlers.driftwork.postMessage(text);"
                           "return JSON.parse(answer);";
  const json too_deep = {{"error", "The page sent a call nested more than 32 levels deep, which the program does not read."}};
  const json too_long = {{"error", "The page sent a call of more than 1048576 bytes, which the program does not read."}};
  const std::vector<std::pair<std::string, json>> cases = {
      {"const text = '{\"command\":\"fail_here\",\"args\":{\"a\":' + '['.repeat(100000) + ']'.repeat(100000) + '}}';",
       too_deep},
      {"const text = '{\"command\":\"fail_here\",\"args\":{\"a\":' + '['.repeat(100000);", too_deep},
      {"const text = JSON.stringify({ command: 'fail_here', args: { a: 'x'.repeat(64 << 20) } });", too_long},
  };
  for (const auto& [make, expected] : cases) {
    SCOPED_TRACE(make.substr(0, 60));
    EXPECT_EQ(run(make + post), expected);
  }
  EXPECT_EQ(run("return await window.driftworkBridge.invoke('fail_here');"),
            json({{"thrown", "Something went wrong inside the program while it ran fail_here: boom on the UI thread"}}));
}

}  // namespace
}  // namespace dw::e2e
