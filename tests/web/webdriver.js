// WebKit for the page tests: WebKitWebDriver driving WebKitGTK's MiniBrowser over W3C
// WebDriver (classic, HTTP), behind the small part of puppeteer's Page that the tests use, so
// that the same test bodies run in every engine. Needs an X display (DISPLAY).
//
//   const browser = await launch({ driver: '/usr/bin/WebKitWebDriver', binary: MiniBrowser });
//   const page = await browser.newPage(); ... await browser.close();
//
// One window serves every page in turn: newPage() takes it over, close() leaves it blank.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');

const KEYS = {
  Enter: '\uE007', Tab: '\uE004', Escape: '\uE00C', Shift: '\uE008', Backspace: '\uE003',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
};
const keyOf = (name) => KEYS[name] || name;

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

function request(port, method, path, body) {
  const data = body === undefined ? undefined : Buffer.from(JSON.stringify(body));
  return new Promise((resolve, reject) => {
    const r = http.request({ host: '127.0.0.1', port, method, path,
                             headers: data ? { 'Content-Type': 'application/json',
                                               'Content-Length': data.length } : {} },
    (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => {
        let value = null;
        try { value = JSON.parse(Buffer.concat(chunks).toString('utf8')).value; } catch (e) { /* none */ }
        if (response.statusCode >= 400) {
          const error = new Error(`${method} ${path}: ${value && value.error}: ${value && value.message}`);
          error.webdriver = value && value.error;
          reject(error);
        } else {
          resolve(value);
        }
      });
    });
    r.on('error', reject);
    if (data) r.write(data);
    r.end();
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A function of the test's, run in the page with its arguments; a promise it returns is waited
// for. Its value comes back as JSON text, as puppeteer gives it (undefined stays undefined).
const RUN = `var done = arguments[arguments.length - 1];
var fn = (0, eval)('(' + arguments[0] + ')');
var args = Array.prototype.slice.call(arguments, 1, arguments.length - 1);
Promise.resolve().then(function() { return fn.apply(null, args); })
  .then(function(v) { done(v === undefined ? {} : { json: JSON.stringify(v) }); },
        function(e) { done({ error: String(e && e.message || e) }); });`;

class Page {
  constructor(session) {
    this.session = session;
    this.keyboard = {
      press: (key) => this.keys([['press', key]]),
      down: (key) => this.keys([['down', key]]),
      up: (key) => this.keys([['up', key]]),
      type: (text) => this.keys([...text].map((c) => ['press', c])),
    };
    // A click is one click, as in puppeteer: WebKit counts a click soon after another as a
    // double click (the system's 400 ms), so one comes no sooner than that after the last.
    this.lastClick = 0;
    this.mouse = {
      click: async (x, y) => {
        await sleep(this.lastClick + 500 - Date.now());
        await this.pointer('mouse', [[x, y]]);
        this.lastClick = Date.now();
      },
    };
    this.touchscreen = { tap: (x, y) => this.pointer('touch', [[x, y]]) };
  }

  command(method, path, body) { return this.session.command(method, path, body); }

  async goto(url) {
    await this.command('POST', '/url', { url });
    // The page's errors from here on (WebDriver cannot run a script before the page's own).
    await this.evaluate(() => {
      window.srlTestErrors = [];
      window.addEventListener('error', (e) => window.srlTestErrors.push(e.message));
      window.addEventListener('unhandledrejection', (e) => window.srlTestErrors.push(String(e.reason)));
    });
  }

  async errors() { return (await this.evaluate(() => window.srlTestErrors)) || []; }

  async evaluate(fn, ...args) {
    const result = await this.command('POST', '/execute/async',
                                      { script: RUN, args: [String(fn), ...args] });
    if (result && result.error !== undefined) throw new Error(`in the page: ${result.error}`);
    return result && result.json !== undefined ? JSON.parse(result.json) : undefined;
  }

  $eval(selector, fn, ...args) {
    return this.evaluate((s, f, ...rest) => {
      const e = document.querySelector(s);
      if (!e) throw new Error(`no element ${s}`);
      return (0, eval)(`(${f})`)(e, ...rest);
    }, selector, String(fn), ...args);
  }

  $$eval(selector, fn, ...args) {
    return this.evaluate((s, f, ...rest) => (0, eval)(`(${f})`)([...document.querySelectorAll(s)], ...rest),
                         selector, String(fn), ...args);
  }

  // Truthy when there is such an element (puppeteer gives a handle; the tests only test it).
  async $(selector) {
    return (await this.evaluate((s) => !!document.querySelector(s), selector)) ? {} : null;
  }

  async waitForFunction(fn, options = {}, ...args) {
    const deadline = Date.now() + (options.timeout || 30000);
    for (;;) {
      try {
        if (await this.evaluate(fn, ...args)) return;
      } catch (e) {
        if (!/in the page|javascript error|stale|no such/i.test(e.message)) throw e;
      }
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${String(fn).slice(0, 80)}`);
      await sleep(10);
    }
  }

  waitForSelector(selector, options) {
    return this.waitForFunction((s) => !!document.querySelector(s), options, selector);
  }

  // Marks the document; done once another one has replaced it and has loaded.
  async waitForNavigation() {
    await this.evaluate(() => { window.srlTestOld = true; });
    await this.waitForFunction(() => !window.srlTestOld && document.readyState === 'complete');
  }

  focus(selector) { return this.$eval(selector, (e) => e.focus()); }

  async center(selector) {
    return this.$eval(selector, (e) => {
      e.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const r = e.getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2];
    });
  }

  async click(selector) { await this.mouse.click(...(await this.center(selector))); }

  title() { return this.command('GET', '/title'); }

  // Key presses as one batch of actions, delivered without a round trip between them:
  // [['press'|'down'|'up', key], ...].
  keys(steps) {
    const actions = [];
    for (const [what, key] of steps) {
      const value = keyOf(key);
      if (what !== 'up') actions.push({ type: 'keyDown', value });
      if (what !== 'down') actions.push({ type: 'keyUp', value });
    }
    return this.command('POST', '/actions', { actions: [{ type: 'key', id: 'keys', actions }] });
  }

  // Presses of a mouse or a finger at the points given, one after another in one batch.
  async pointer(kind, points) {
    const actions = [];
    for (const [x, y] of points) {
      actions.push({ type: 'pointerMove', duration: 0, origin: 'viewport',
                     x: Math.round(x), y: Math.round(y) },
                   { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 });
    }
    await this.command('POST', '/actions', {
      actions: [{ type: 'pointer', id: kind, parameters: { pointerType: kind }, actions }] });
    await this.command('DELETE', '/actions');
  }

  async screenshot({ path }) {
    fs.writeFileSync(path, Buffer.from(await this.command('GET', '/screenshot'), 'base64'));
  }

  async close() { await this.command('POST', '/url', { url: 'about:blank' }); }
}

async function launch({ driver, binary }) {
  const port = await freePort();
  const args = [`--port=${port}`, '--host=127.0.0.1'];
  const child = fs.existsSync('/usr/bin/setpriv')
    ? spawn('/usr/bin/setpriv', ['--pdeathsig', 'KILL', driver, ...args], { stdio: 'ignore' })
    : spawn(driver, args, { stdio: 'ignore' });
  const ended = new Promise((resolve) => child.on('exit', resolve));
  let id;
  for (let tries = 0; ; ++tries) {
    try {
      ({ sessionId: id } = await request(port, 'POST', '/session', { capabilities: { alwaysMatch: {
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary, args: ['--automation'] },
      } } }));
      break;
    } catch (e) {
      if (e.code !== 'ECONNREFUSED' || tries > 200) { child.kill('SIGKILL'); throw e; }
      await sleep(25);
    }
  }
  // Every command of the session in turn, as the driver expects them.
  let queue = Promise.resolve();
  const session = {
    command(method, path, body) {
      const next = queue.then(() => request(port, method, `/session/${id}${path}`, body));
      queue = next.catch(() => {});
      return next;
    },
  };
  await session.command('POST', '/timeouts', { script: 60000, pageLoad: 60000 });
  await session.command('POST', '/window/rect', { width: 1024, height: 768 }).catch(() => {});
  const page = new Page(session);
  return {
    newPage: async () => page,
    async close() {
      await request(port, 'DELETE', `/session/${id}`).catch(() => {});
      child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
      await ended;
      clearTimeout(timer);
    },
  };
}

module.exports = { launch };
