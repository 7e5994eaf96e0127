#!/usr/bin/env node
// A fake AI provider for tests: a real HTTP server on 127.0.0.1 that speaks the OpenAI
// chat-completions, Anthropic messages and Gemini protocols, streamed as server-sent
// events or answered as plain JSON, and lists models page by page.
//
// Start:  node e2e/fake-provider/server.mjs [--port N]
//   prints one line {"port": N} on stdout once it listens; stops on SIGTERM, SIGINT or
//   when its stdin closes (so it never outlives the test that started it).
//
// Control, under /__control/ (JSON in, JSON out):
//   POST /__control/reset           forget queued answers, recorded requests and config
//   POST /__control/config          set the defaults used when no answer is queued:
//                                   {text, reasoning, models, pageSize}
//   POST /__control/respond         queue one scripted answer (see Script below); every
//                                   other request takes the next queued answer in order
//   GET  /__control/requests        the requests received so far, oldest first:
//                                   {method, url, headers: [[name, value]...], body,
//                                    clientClosed, completed}
//   GET  /__control/wait?index=N&until=closed|received&timeoutMs=T
//                                   waits until request N was received, or until its
//                                   connection is gone; answers its record
//   POST /__control/open            opens the gate {name} that answers wait at
//
// Script (all fields optional):
//   status, headers {name: value}   the status line and headers (default 200, no headers)
//   body | bodyBase64               the body, as text or as bytes
//   stream {protocol, deltas: [{text, reasoning}], finish}
//                                   a body built as that protocol's SSE stream; finish is
//                                   the finish reason ("stop"/"STOP"/"end_turn"... or
//                                   null for none); sets text/event-stream
//   chunks [text...]                the body as explicit pieces, each written on its own
//   chunkSize N                     cut the body into pieces of N bytes
//   waitMs N                        pause before answering
//   delayMs N                       pause between pieces
//   gate NAME                       after the headers, wait until the gate of that name
//                                   is opened (see /__control/open), then send the body
//   holdHeaders                     never answer at all (the client waits for a status)
//   stall                           after the body, keep the connection open, silent
//   closeEarly                      after the body, reset the connection (no proper end)

import http from 'node:http';
import { URL } from 'node:url';

const defaults = () => ({
  text: 'Hello from the fake provider.',
  reasoning: '',
  models: ['model-a', 'model-b'],
  pageSize: 0,
});

let config = defaults();
let queue = [];
let requests = [];
let waiters = [];
let gates = new Map(); // name → { open, waiting: [resolve...] }

function notify() {
  const pending = waiters;
  waiters = [];
  for (const check of pending) if (!check()) waiters.push(check);
}

function sendJson(res, status, value) {
  const body = JSON.stringify(value);
  res.writeHead(status, { 'content-type': 'application/json', 'content-length': Buffer.byteLength(body) });
  res.end(body);
}

function pairs(rawHeaders) {
  const out = [];
  for (let i = 0; i < rawHeaders.length; i += 2) out.push([rawHeaders[i], rawHeaders[i + 1]]);
  return out;
}

// --- protocol bodies -------------------------------------------------------------

function sse(events) {
  return events.map((e) => (e === '[DONE]' ? 'data: [DONE]\n\n' : `data: ${JSON.stringify(e)}\n\n`)).join('');
}

function streamBody({ protocol = 'openai', deltas = [], finish }) {
  if (protocol === 'anthropic') {
    const events = [{ type: 'message_start', message: { id: 'msg_fake', role: 'assistant' } }];
    deltas.forEach((d, i) => {
      if (d.reasoning) events.push({ type: 'content_block_delta', index: i, delta: { type: 'thinking_delta', thinking: d.reasoning } });
      if (d.text) events.push({ type: 'content_block_delta', index: i, delta: { type: 'text_delta', text: d.text } });
    });
    const reason = finish === undefined ? 'end_turn' : finish;
    if (reason !== null) {
      events.push({ type: 'message_delta', delta: { stop_reason: reason } });
      events.push({ type: 'message_stop' });
    }
    return events.map((e) => `event: ${e.type}\n` + sse([e])).join('');
  }
  if (protocol === 'gemini') {
    const reason = finish === undefined ? 'STOP' : finish;
    const events = deltas.map((d) => {
      const parts = [];
      if (d.reasoning) parts.push({ text: d.reasoning, thought: true });
      if (d.text) parts.push({ text: d.text });
      return { candidates: [{ content: { role: 'model', parts } }] };
    });
    if (reason !== null) events.push({ candidates: [{ content: { role: 'model', parts: [] }, finishReason: reason }] });
    return sse(events);
  }
  const events = deltas.map((d) => {
    const delta = {};
    if (d.text) delta.content = d.text;
    if (d.reasoning) delta.reasoning_content = d.reasoning;
    return { id: 'chatcmpl-fake', choices: [{ index: 0, delta, finish_reason: null }] };
  });
  const reason = finish === undefined ? 'stop' : finish;
  if (reason !== null) {
    events.push({ id: 'chatcmpl-fake', choices: [{ index: 0, delta: {}, finish_reason: reason }] });
    events.push('[DONE]');
  }
  return sse(events);
}

function words(text) {
  return text.match(/\S+\s*|\s+/g) ?? [];
}

function defaultDeltas() {
  const out = [];
  if (config.reasoning) out.push({ reasoning: config.reasoning });
  for (const w of words(config.text)) out.push({ text: w });
  return out;
}

function modelPage(protocol, token) {
  const all = config.models;
  const size = config.pageSize > 0 ? config.pageSize : all.length || 1;
  const start = token ? Number(token.replace(/^page-/, '')) : 0;
  const slice = all.slice(start, start + size);
  const next = start + size < all.length ? `page-${start + size}` : null;
  if (protocol === 'gemini') {
    const page = { models: slice.map((m) => ({ name: `models/${m}`, supportedGenerationMethods: ['generateContent'] })) };
    if (next) page.nextPageToken = next;
    return page;
  }
  return { data: slice.map((id) => ({ id, object: 'model' })), has_more: next !== null, last_id: next };
}

// The answer when nothing is queued, chosen by path and headers.
function defaultScript(req, url) {
  const path = url.pathname;
  const protocol = req.headers['x-goog-api-key'] !== undefined || path.includes(':streamGenerateContent')
    ? 'gemini'
    : req.headers['anthropic-version'] !== undefined ? 'anthropic' : 'openai';
  if (req.method === 'GET' && path.endsWith('/models')) {
    const token = url.searchParams.get(protocol === 'gemini' ? 'pageToken' : 'after_id');
    return { headers: { 'content-type': 'application/json' }, body: JSON.stringify(modelPage(protocol, token)) };
  }
  if (req.method === 'POST' && (path.endsWith('/chat/completions') || path.endsWith('/messages') || path.includes(':streamGenerateContent'))) {
    return { stream: { protocol, deltas: defaultDeltas() } };
  }
  return { status: 404, headers: { 'content-type': 'application/json' }, body: JSON.stringify({ error: { message: `no route for ${req.method} ${path}` } }) };
}

// --- answering -------------------------------------------------------------------

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function gate(name) {
  if (!gates.has(name)) gates.set(name, { open: false, waiting: [] });
  return gates.get(name);
}

function whenOpen(name) {
  const g = gate(name);
  return g.open ? Promise.resolve() : new Promise((resolve) => g.waiting.push(resolve));
}

async function play(script, req, res) {
  if (script.holdHeaders) return; // the client's own time-outs or abort end this
  if (script.waitMs) await sleep(script.waitMs);
  if (res.destroyed) return;
  let body;
  const headers = { ...(script.headers ?? {}) };
  if (script.stream) {
    body = Buffer.from(streamBody(script.stream));
    if (!Object.keys(headers).some((h) => h.toLowerCase() === 'content-type')) headers['content-type'] = 'text/event-stream';
  } else if (script.bodyBase64 !== undefined) {
    body = Buffer.from(script.bodyBase64, 'base64');
  } else {
    body = Buffer.from(script.body ?? '');
  }
  let pieces;
  if (script.chunks) pieces = script.chunks.map((c) => Buffer.from(c));
  else if (script.chunkSize > 0) {
    pieces = [];
    for (let i = 0; i < body.length; i += script.chunkSize) pieces.push(body.subarray(i, i + script.chunkSize));
  } else pieces = body.length ? [body] : [];

  res.writeHead(script.status ?? 200, headers);
  res.flushHeaders();
  if (script.gate) await whenOpen(script.gate);
  for (const piece of pieces) {
    if (res.destroyed) return;
    res.write(piece);
    if (script.delayMs) await sleep(script.delayMs);
  }
  if (script.closeEarly) {
    // Give the written bytes a moment to leave, then cut the connection.
    await sleep(20);
    req.socket.resetAndDestroy?.() ?? req.socket.destroy();
    return;
  }
  if (script.stall) return;
  res.end();
}

async function control(req, res, url, body) {
  const route = url.pathname.slice('/__control/'.length);
  if (req.method === 'POST' && route === 'reset') {
    queue = [];
    requests = [];
    config = defaults();
    for (const g of gates.values()) g.waiting.splice(0).forEach((resolve) => resolve());
    gates = new Map();
    return sendJson(res, 200, { ok: true });
  }
  if (req.method === 'POST' && route === 'config') {
    config = { ...config, ...JSON.parse(body || '{}') };
    return sendJson(res, 200, config);
  }
  if (req.method === 'POST' && route === 'respond') {
    queue.push(JSON.parse(body || '{}'));
    return sendJson(res, 200, { queued: queue.length });
  }
  if (req.method === 'POST' && route === 'open') {
    const g = gate(JSON.parse(body || '{}').name);
    g.open = true;
    g.waiting.splice(0).forEach((resolve) => resolve());
    return sendJson(res, 200, { ok: true });
  }
  if (req.method === 'GET' && route === 'requests') return sendJson(res, 200, requests);
  if (req.method === 'GET' && route === 'wait') {
    const index = Number(url.searchParams.get('index') ?? '0');
    const until = url.searchParams.get('until') ?? 'received';
    const timeoutMs = Number(url.searchParams.get('timeoutMs') ?? '10000');
    const check = () => {
      const r = requests[index];
      if (!r) return false;
      if (until === 'closed' && !(r.clientClosed || r.completed)) return false;
      if (!res.writableEnded) sendJson(res, 200, r);
      return true;
    };
    if (check()) return;
    waiters.push(check);
    setTimeout(() => {
      waiters = waiters.filter((w) => w !== check);
      if (!res.writableEnded) sendJson(res, 408, { error: 'timed out waiting', index, until });
    }, timeoutMs);
    return;
  }
  return sendJson(res, 404, { error: `unknown control ${req.method} ${route}` });
}

const server = http.createServer((req, res) => {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    const body = Buffer.concat(chunks).toString('utf8');
    const url = new URL(req.url, 'http://127.0.0.1');
    if (url.pathname.startsWith('/__control/')) {
      control(req, res, url, body).catch((e) => sendJson(res, 500, { error: String(e) }));
      return;
    }
    const record = { method: req.method, url: req.url, headers: pairs(req.rawHeaders), body, clientClosed: false, completed: false };
    requests.push(record);
    res.on('finish', () => { record.completed = true; notify(); });
    res.on('close', () => {
      if (!res.writableFinished) record.clientClosed = true;
      notify();
    });
    notify();
    const script = queue.length ? queue.shift() : defaultScript(req, url);
    play(script, req, res).catch(() => req.socket.destroy());
  });
});

server.keepAliveTimeout = 1000;
const portArg = process.argv.indexOf('--port');
const port = portArg > 0 ? Number(process.argv[portArg + 1]) : 0;
server.listen(port, '127.0.0.1', () => {
  process.stdout.write(JSON.stringify({ port: server.address().port }) + '\n');
});

const stop = () => {
  server.close();
  server.closeAllConnections?.();
  process.exit(0);
};
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
process.stdin.on('end', stop);
process.stdin.on('error', stop);
process.stdin.resume();
