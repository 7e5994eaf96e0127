// The page side of the command bridge, injected by the host before any page script.
// window.__marlune.invoke(command, args) → Promise of the answer; it rejects with the
// error string. Host events and response-channel messages come in through _emit and
// _channel, which the host calls from its main loop.
(() => {
  'use strict';
  if (window.__marlune) return;
  const handler = window.webkit.messageHandlers.marlune;
  const listeners = new Map(); // event name → Set of callbacks
  const channels = new Map(); // channel id → { onmessage, next, early, received, waiters }
  let nextChannelId = 1;
  // This page load's identity. Channel numbers start again with every load, so messages
  // are routed by load and number: a command still running from before a reload must not
  // reach a channel of this page that happens to carry the same number.
  const pageLoad = Array.from(crypto.getRandomValues(new Uint32Array(4)), (n) => n.toString(16).padStart(8, '0')).join('');

  function openChannel(channel) {
    const id = nextChannelId++;
    channels.set(id, { channel, next: 0, early: new Map(), waiters: [] });
    return id;
  }

  // A channel object in the arguments travels as {"__channel": id, "__page": load}.
  function encodeArgs(args, opened) {
    return JSON.stringify(args ?? {}, (key, value) => {
      if (value && typeof value === 'object' && value.__marluneChannel === true) {
        const id = openChannel(value);
        opened.push(id);
        return { __channel: id, __page: pageLoad };
      }
      return value;
    });
  }

  function deliver(page, id, index, message) {
    if (page !== pageLoad) return;
    const entry = channels.get(id);
    if (!entry) return;
    entry.early.set(index, message);
    while (entry.early.has(entry.next)) {
      const m = entry.early.get(entry.next);
      entry.early.delete(entry.next);
      entry.next += 1;
      try {
        if (typeof entry.channel.onmessage === 'function') entry.channel.onmessage(m);
      } catch (e) {
        console.error(e);
      }
    }
    entry.waiters = entry.waiters.filter((w) => (entry.next >= w.count ? (w.resolve(), false) : true));
  }

  // The answer says how many channel messages were sent; resolve only after all arrived.
  function drained(id, count) {
    const entry = channels.get(id);
    if (!entry || entry.next >= count) return Promise.resolve();
    return new Promise((resolve) => entry.waiters.push({ count, resolve }));
  }

  async function invoke(command, args) {
    const opened = [];
    const reply = await handler.postMessage(JSON.stringify({ command, args: JSON.parse(encodeArgs(args, opened)) }));
    const answer = JSON.parse(reply);
    if (answer.sent && opened.length) await Promise.all(opened.map((id) => drained(id, answer.sent[id] ?? 0)));
    for (const id of opened) channels.delete(id);
    if (Object.prototype.hasOwnProperty.call(answer, 'error')) throw answer.error;
    return answer.value;
  }

  function listen(event, callback) {
    if (!listeners.has(event)) listeners.set(event, new Set());
    listeners.get(event).add(callback);
    return () => listeners.get(event)?.delete(callback);
  }

  function emit(event, payload) {
    for (const callback of [...(listeners.get(event) ?? [])]) {
      try {
        callback(payload);
      } catch (e) {
        console.error(e);
      }
    }
  }

  // Platform services of the shell (windows, dialogs, clipboard, ...) share the same wire
  // under names of their own, prefixed "shell:".
  function shell(service, args) {
    return invoke('shell:' + service, args);
  }

  Object.defineProperty(window, '__marlune', {
    value: Object.freeze({ invoke, listen, shell, _emit: emit, _channel: deliver }),
    writable: false,
    configurable: false,
  });
})();
