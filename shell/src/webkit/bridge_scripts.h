// The two user scripts that carry the invoke channel into the page's top
// frame and no other. The native message handler lives in a script world of
// its own, which only the relay script (top frame, document start) enters;
// the page's main world gets `window.webkit.messageHandlers.hallwerk`
// from the shim script (top frame too), which talks to the relay over a
// private message port. Frames, whatever their origin, see neither: a frame
// has no handler of its own and no way into the relay's world.
#pragma once

namespace hallwerk::bridge_scripts {

// The script world that holds the native message handler.
inline constexpr const char* world = "hallwerk-bridge";

// Runs in the bridge world: hands the main world one end of a message port
// and relays each call on the other end to the native handler.
inline constexpr const char* relay = R"JS((() => {
  const handler = window.webkit.messageHandlers.hallwerk;
  const channel = new MessageChannel();
  const answer = (id, settled) => channel.port1.postMessage({ id, ...settled });
  channel.port1.onmessage = (event) => {
    const { id, message } = event.data;
    let reply;
    try {
      reply = handler.postMessage(message);
    } catch (error) {
      answer(id, { ok: false, error: 'malformed invoke message' });
      return;
    }
    Promise.resolve(reply).then(
      (value) => answer(id, { ok: true, value }),
      (error) => answer(id, { ok: false, error: String(error && error.message !== undefined ? error.message : error) }),
    );
  };
  window.postMessage('hallwerk-bridge', '*', [channel.port2]);
})();)JS";

// Runs in the page's main world before any page script: takes the port
// (the first one the window posts to itself) and offers the handler the
// page's bridge modules expect. Messages are cloned when posted, so that the
// page cannot change a call after making it.
inline constexpr const char* shim = R"JS((() => {
  const pending = new Map();
  const queued = [];
  let port = null;
  let lastId = 0;
  const settle = (event) => {
    const { id, ok, value, error } = event.data;
    const call = pending.get(id);
    if (call === undefined) return;
    pending.delete(id);
    if (ok) call.resolve(value);
    else call.reject(new Error(error));
  };
  const take = (event) => {
    if (event.source !== window || event.data !== 'hallwerk-bridge' || event.ports.length !== 1) return;
    event.stopImmediatePropagation();
    window.removeEventListener('message', take, true);
    port = event.ports[0];
    port.onmessage = settle;
    for (const envelope of queued.splice(0)) port.postMessage(envelope);
  };
  window.addEventListener('message', take, true);
  const postMessage = (message) =>
    new Promise((resolve, reject) => {
      let envelope;
      try {
        envelope = { id: ++lastId, message: structuredClone(message) };
      } catch {
        reject(new Error('malformed invoke message'));
        return;
      }
      pending.set(envelope.id, { resolve, reject });
      if (port === null) queued.push(envelope);
      else port.postMessage(envelope);
    });
  const handlers = Object.freeze({ hallwerk: Object.freeze({ postMessage }) });
  Object.defineProperty(window, 'webkit', {
    value: Object.freeze({ messageHandlers: handlers }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();)JS";

}  // namespace hallwerk::bridge_scripts
