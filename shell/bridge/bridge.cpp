/*
 * Carries a page's call from WebKit's message signal to a command and back. on_message checks the
 * page, the text and the call on the main thread; run_task then runs the command there, on the
 * pool or on a detached thread. Replies and channel messages both go through the shared MainQueue,
 * so WebKit answers are given and scripts started on the main thread, in posting order. A
 * PendingReply keeps the page's promise open meanwhile, and page_generation_ ties channel messages
 * to the page that made the call.
 */
#include "bridge/bridge.h"

#include <memory>
#include <thread>

#include "bridge/call_text.h"
#include "bridge/page_script.h"
#include "settings.h"

namespace dw {

namespace {

// The same word stands in the signal detail in install and in kBridgeScript's messageHandlers
// lookup; unless all three agree, calls do not arrive.
constexpr const char* kHandlerName = "driftwork";
// A fifth Worker call waits in the pool until one of four running ones returns; pick_folder holds
// a worker until its dialog code returns.
constexpr int kWorkers = 4;

// Gives invoke in the page script the shape it reads: it throws when there is an "error" key and
// returns "value" otherwise.
std::string answer_text(const Reply& reply) {
  nlohmann::json answer = nlohmann::json::object();
  if (reply.failed()) {
    answer["error"] = reply.error();
  } else {
    answer["value"] = reply.value();
  }
  // Texts from the file system may hold bytes that are not UTF-8; they reach the page replaced.
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// Holds the page's promise until the command answers; owns one reference to each handle.
struct Bridge::PendingReply {
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
};

struct Task {
  // Points into commands_, so that vector must not change once calls can arrive.
  const Command* command;
  nlohmann::json args;
  unsigned page;                  // the page generation when the call arrived
  std::shared_ptr<void> pending;  // Bridge::PendingReply, kept opaque for the pool's plain pointer
};

Bridge::Bridge(WebKitWebView* view, MainQueue& main)
    : view_(view),
      queue_(main),
      pool_(g_thread_pool_new(run_task, this, kWorkers, FALSE, nullptr)) {}

Bridge::~Bridge() { g_thread_pool_free(pool_, TRUE, FALSE); }

void Bridge::install(std::vector<Command> commands) {
  commands_ = std::move(commands);
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
  WebKitUserScript* script = webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  // Connected before the handler is registered, so no message can arrive while nobody listens.
  g_signal_connect(content, "script-message-with-reply-received::driftwork", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName, nullptr);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
}

void Bridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // Channels belong to the page that made them; a new page must not receive an old page's messages.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Bridge*>(self)->page_generation_++;
}

bool Bridge::from_our_page() const {
  const char* uri = webkit_web_view_get_uri(view_);
  return uri && g_str_has_prefix(uri, settings::kStartUri);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self_ptr) {
  auto& self = *static_cast<Bridge*>(self_ptr);
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));

  if (!self.from_our_page()) {
    self.answer(pending, Reply::fail("Only the program's own pages may call it."));
    return TRUE;
  }
  nlohmann::json call;
  if (jsc_value_is_string(value)) {
    std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value), &g_free);
    if (auto refused = refuse_call_text(text.get())) {
      self.answer(pending, Reply::fail(*refused));
      return TRUE;
    }
    // With exceptions off, a broken text gives a discarded value, and a message that was no string
    // leaves `call` null; check_call refuses both, as neither is an object.
    call = nlohmann::json::parse(text.get(), nullptr, /*allow_exceptions=*/false);
  }
  const Command* command = nullptr;
  if (auto refused = check_call(self.commands_, call, &command)) {
    self.answer(pending, Reply::fail(*refused));
    return TRUE;
  }
  nlohmann::json args = call.contains("args") ? call["args"] : nlohmann::json::object();
  // Taken now: a navigation before the command runs must not hand this call's channels to the new page.
  auto* task = new Task{command, std::move(args), self.page_generation_.load(), pending};
  // Whichever thread is chosen, run_task takes ownership of the raw task pointer and deletes it.
  switch (command->runs_on) {
    case RunsOn::Ui:
      run_task(task, &self);
      break;
    case RunsOn::Worker:
      g_thread_pool_push(self.pool_, task, nullptr);
      break;
    case RunsOn::Blocking:
      // Long work gets a thread of its own so it never holds a worker.
      std::thread(run_task, task, &self).detach();
      break;
  }
  return TRUE;
}

void Bridge::run_task(gpointer task_ptr, gpointer self_ptr) {
  std::unique_ptr<Task> task(static_cast<Task*>(task_ptr));
  auto& self = *static_cast<Bridge*>(self_ptr);
  const CallArgs args(std::move(task->args), task->page, [&self](const ChannelId& id) { return self.open_channel(id); });
  self.answer(std::static_pointer_cast<PendingReply>(task->pending), run_command(*task->command, args));
}

void Bridge::answer(std::shared_ptr<PendingReply> pending, const Reply& reply) {
  // The capture builds the text on the calling thread; the JSC value is made later, on the main
  // thread.
  queue_.post([pending = std::move(pending), text = answer_text(reply)] {
    JSCValue* value = jsc_value_new_string(pending->context, text.c_str());
    webkit_script_message_reply_return_value(pending->reply, value);
    g_object_unref(value);
  });
}

ChannelSend Bridge::open_channel(const ChannelId& channel) {
  return [this, id = channel.number, generation = channel.page](const std::string& message) {
    // Dumping the message as JSON quotes and escapes it for the script: number 3 with the message
    // a"b gives deliver(3, "a\"b").
    const std::string script = "window.driftworkBridge.deliver(" + std::to_string(id) + ", " +
                               nlohmann::json(message).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                               ");";
    queue_.post([this, script, generation] {
      // Tested when the work runs, not when it is posted: a message of generation 2 still queued
      // when the next page commits finds 3 here and is dropped.
      if (generation != page_generation_.load()) return;
      webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    });
  };
}

}  // namespace dw
