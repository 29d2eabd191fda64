// The bridge object, injected into every page before its own scripts. It turns command calls into
// messages for the native side and routes channel messages back to their callbacks.
#pragma once

namespace dw {

inline constexpr const char* kBridgeScript = R"JS((() => {
  if (window.driftworkBridge) return;
  const handler = window.webkit.messageHandlers.driftwork;
  const channels = new Map();
  let nextChannel = 1;
  class Channel {
    constructor(onmessage) {
      Object.defineProperty(this, 'id', { value: nextChannel++ });
      this.onmessage = onmessage;
      channels.set(this.id, this);
    }
    toJSON() { return { __channel: this.id }; }
  }
  async function invoke(command, args = {}) {
    const text = await handler.postMessage(JSON.stringify({ command, args }));
    const answer = JSON.parse(text);
    if (Object.prototype.hasOwnProperty.call(answer, 'error')) throw answer.error;
    return answer.value;
  }
  function deliver(id, message) {
    const channel = channels.get(id);
    if (channel && typeof channel.onmessage === 'function') {
      try { channel.onmessage(message); } catch (e) { console.error(e); }
    }
  }
  Object.defineProperty(window, 'driftworkBridge', {
    value: Object.freeze({ invoke, Channel, deliver: Object.freeze(deliver) }),
  });
})();)JS";

}  // namespace dw
