// The page's only way into the native side: command calls with JSON answers, and ordered channels.
#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>
#include <vector>

#include "bridge/command.h"
#include "bridge/main_queue.h"

namespace dw {

class Bridge {
 public:
  Bridge(WebKitWebView* view, MainQueue& main);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Adds the bridge object to every page and starts answering these commands; call before the first page loads.
  void install(std::vector<Command> commands);

 private:
  struct PendingReply;
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void run_task(gpointer task, gpointer self);

  void answer(std::shared_ptr<PendingReply> pending, const Reply& reply);
  ChannelSend open_channel(const ChannelId& channel);
  bool from_our_page() const;

  WebKitWebView* view_;
  std::vector<Command> commands_;
  MainQueue& queue_;
  GThreadPool* pool_;
  std::atomic<unsigned> page_generation_{0};
};

}  // namespace dw
