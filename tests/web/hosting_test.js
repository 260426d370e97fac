// The site where schools put it, in a headless browser: framed by a learning platform (a
// sandboxed frame with scripts only, a frame of another origin), under a strict host's
// policy, refused WebAssembly or scripts; started again without the network, and replaced by
// a new version; installable; under a contrast theme, light and dark; the gates' words in
// their language.
//
//   node hosting_test.js --browser chromium|firefox --site DIR --single FILE
//                        --layout tform1.layout [--shots DIR]
//
// Everything is served on 127.0.0.1 (and, as another origin, on localhost) from this process.
// Exit code 77: no browser or puppeteer.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
const browsers = require('./browsers.js');
const executable = browsers.executables[options.browser];
const firefox = options.browser === 'firefox';
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (e) {
  console.log('skipped: puppeteer-core is not installed (scripts/install-deps --web)');
  process.exit(77);
}
if (!executable || !fs.existsSync(executable)) {
  console.log(`skipped: no browser ${options.browser}`);
  process.exit(77);
}
if (options.shots) fs.mkdirSync(options.shots, { recursive: true });
const shot = (name) => options.shots && path.join(options.shots, `hosting-${options.browser}-${name}.png`);

// The gates, as the stored layout makes them: the labels with a colour of their own.
const labels = require('./layout.js').readLayout(options.layout).controls
  .filter((c) => c.className === 'TLabel' && c.Caption !== undefined)
  .map((c) => ({ caption: c.Caption.trimEnd(), gate: c.Color !== undefined && c.Transparent === false }));
assert.ok(labels.some((l) => l.gate) && labels.some((l) => !l.gate), 'the layout has gates and other labels');

// --- the test's own server: the site under a policy of the host's choosing, pages that frame
// it, and a switch that takes the network away
const POLICIES = {
  none: null,
  strict: "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'",
  nowasm: "default-src 'self'; script-src 'self'",
  noscript: "default-src 'self'; script-src 'none'",
  // The single file's own: its inline scripts and style, the wasm inside it, its empty icon.
  single: "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; " +
          "style-src 'unsafe-inline'; img-src data:; connect-src data:",
};
const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};
let appDir = null;  // the installable copy of the site, served under /app/
let offline = false;
const server = http.createServer((request, response) => {
  if (offline) {
    request.socket.destroy();
    return;
  }
  const url = new URL(request.url, 'http://127.0.0.1');
  let m;
  if ((m = /^\/host\/(sandboxed|framed)$/.exec(url.pathname))) {
    // A learning platform's page around the site; the frame's address comes with the request.
    const sandbox = m[1] === 'sandboxed' ? ' sandbox="allow-scripts"' : '';
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end(`<!doctype html><html lang="en"><title>host</title><body>` +
                 `<iframe${sandbox} src="${url.searchParams.get('src')}" width="340" height="260"></iframe>`);
    return;
  }
  let file = null;
  let policy = null;
  if ((m = /^\/p\/(\w+)\/(.*)$/.exec(url.pathname)) && m[1] in POLICIES) {
    policy = POLICIES[m[1]];
    file = m[2] === 'srlatch.html' ? options.single : path.join(options.site, m[2] || 'index.html');
  } else if ((m = /^\/app\/(.*)$/.exec(url.pathname)) && appDir) {
    file = path.join(appDir, m[1] || 'index.html');
  }
  fs.readFile(file || '/nonexistent', (error, data) => {
    if (error) {
      response.writeHead(404);
      response.end();
      return;
    }
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' };
    if (policy) headers['Content-Security-Policy'] = policy;
    response.writeHead(200, headers);
    response.end(data);
  });
});

let browser;
let port;
browsers.watchdog('hosting_test', 200000, () => browser);

process.on('exit', () => {
  if (appDir) fs.rmSync(appDir, { recursive: true, force: true });
});

const launch = (prefs) => browsers.launch(puppeteer, options.browser, { prefs });

before(async () => {
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  port = server.address().port;
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close().catch(() => {});
  server.close();
});

// --- helpers
const at = (host, address) => `http://${host}:${port}${address}`;

// Every policy refusal in every frame of the page, kept where the test can read it.
async function newPage(context = browser) {
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (e) => {
      window.violations.push(`${e.effectiveDirective} refused ${e.blockedURI || 'inline'}`);
    });
  });
  return page;
}

// The frame the site runs in: the page itself, or the one frame of the host's page.
async function siteFrame(page) {
  const frame = page.frames().find((f) => f !== page.mainFrame()) || page.mainFrame();
  await frame.waitForSelector('#srlatch, #srlatch-cannot');
  return frame;
}

// One press of the window's button with Set 1 and Reset 0: the program ran and answered.
async function pressWorks(frame) {
  await frame.waitForSelector('.srl-form:not([hidden])', { timeout: 10000 });
  await frame.$eval('input[aria-label="Set (S)"]', (e) => { e.value = '1'; });
  await frame.$eval('input[aria-label="Reset (R)"]', (e) => { e.value = '0'; });
  await frame.click('button.srl-button');
  await frame.waitForFunction(() => document.querySelector('input[aria-label="Q1 (lower NOT output)"]').value !== '');
  return frame.$$eval('.srl-edit', (boxes) => boxes.slice(2).map((b) => b.value));
}
const ANSWER = ['True', 'False', 'False', 'True'];  // Edit3 to Edit6 after Set 1, Reset 0

// The sentence shown in place of the window, or null when the window is there.
const cannotLine = (frame) => frame.evaluate(() => {
  const line = document.getElementById('srlatch-cannot');
  const seen = line && line.getBoundingClientRect().height > 0 && getComputedStyle(line).visibility === 'visible';
  return seen ? line.textContent : null;
});

// --- where the site and the single file start
const starts = [
  // name, address of the page the browser opens (once the server has its port), what is expected
  ['the site, under its own policy', () => at('127.0.0.1', '/p/none/'), 'runs'],
  ['the site in a sandboxed frame (scripts only)', () => at('127.0.0.1', `/host/sandboxed?src=${at('127.0.0.1', '/p/none/')}`), 'runs'],
  ['the site in a frame of another origin', () => at('localhost', `/host/framed?src=${at('127.0.0.1', '/p/none/')}`), 'runs'],
  ["the site under the host's strict policy", () => at('127.0.0.1', '/p/strict/'), 'runs'],
  ['the site in a sandboxed frame under the strict policy', () => at('127.0.0.1', `/host/sandboxed?src=${at('127.0.0.1', '/p/strict/')}`), 'runs'],
  ['the single file in a sandboxed frame', () => at('127.0.0.1', `/host/sandboxed?src=${at('127.0.0.1', '/p/none/srlatch.html')}`), 'runs'],
  ['the single file under its own policy', () => at('127.0.0.1', '/p/single/srlatch.html'), 'runs'],
  // ... or the sentence in place of the window, and the refusals that leave no window
  ['the site where WebAssembly is refused', () => at('127.0.0.1', '/p/nowasm/'),
   /^srlatch cannot start here: this page is not allowed to run WebAssembly/, /^script-src refused (wasm-)?eval$/],
  ['the site where no script may run', () => at('127.0.0.1', '/p/noscript/'),
   /^srlatch cannot start here: it needs JavaScript and WebAssembly/, /^script-src/],
  ["the single file under the site's strict policy", () => at('127.0.0.1', '/p/strict/srlatch.html'),
   /^srlatch cannot start here: it needs JavaScript and WebAssembly/, /(^script-src|^style-src|^img-src).* refused (inline|data)$/],
];
const pictures = {
  'the site in a sandboxed frame (scripts only)': 'sandboxed-frame',
  "the site under the host's strict policy": 'strict-policy',
  'the site where WebAssembly is refused': 'wasm-refused',
};

for (const [name, address, expected, refusals] of starts) {
  test(`starts: ${name}`, async () => {
    const page = await newPage();
    try {
      await page.goto(address());
      const frame = await siteFrame(page);
      if (expected === 'runs') {
        assert.deepEqual(await pressWorks(frame), ANSWER);
        assert.equal(await cannotLine(frame), null);
      } else {
        await frame.waitForFunction(() => {
          const line = document.getElementById('srlatch-cannot');
          return line.getBoundingClientRect().height > 0 && getComputedStyle(line).visibility === 'visible';
        });
        assert.match(await cannotLine(frame), expected);
        // The window written into the page may be there, but never seen beside the sentence.
        const windowSeen = await frame.evaluate(() => {
          const form = document.querySelector('.srl-form');
          return !!form && form.getBoundingClientRect().height > 0 && getComputedStyle(form).visibility === 'visible';
        });
        assert.equal(windowSeen, false, 'no window beside the sentence');
      }
      if (pictures[name]) await page.screenshot({ path: shot(pictures[name]) });
      // Nothing of the page may be refused but what leaves it without its window.
      const violations = await frame.evaluate(() => window.violations);
      assert.ok(Array.isArray(violations), 'the refusals are watched in the frame');
      const allowed = refusals ? violations.filter((v) => refusals.test(v)) : [];
      assert.deepEqual(violations, allowed);
    } finally {
      await page.close();
    }
  });
}

// --- kept for use without the network, and replaced by a new version
test('the site starts again without the network, and a new version replaces the kept one', async () => {
  appDir = fs.mkdtempSync(path.join(os.tmpdir(), 'srlatch-app-'));
  fs.cpSync(options.site, appDir, { recursive: true });
  // The browser's own profile: Chromium installs nothing from a private context.
  const page = await newPage();
  try {
    await page.goto(at('127.0.0.1', '/app/'));
    assert.deepEqual(await pressWorks(page), ANSWER);
    // The site's copies under /app/ (the other sites of this run keep theirs), once one is whole.
    const keptWhole = (version) => page.waitForFunction(async (version) => {
      const names = (await caches.keys()).filter((n) => n.includes('/app/ '));
      if (names.length !== 1 || (version && !names[0].endsWith(` ${version}`))) return false;
      const kept = await (await caches.open(names[0])).keys();
      return kept.some((r) => r.url.endsWith('/index.wasm')) && !!navigator.serviceWorker.controller;
    }, { timeout: 15000 }, version);
    await keptWhole(null);

    offline = true;
    await page.reload();
    assert.deepEqual(await pressWorks(page), ANSWER, 'started without the network');
    if (!firefox) {
      // Chromium's view of the site as an app: its manifest read, nothing in the way.
      const cdp = await page.createCDPSession();
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      assert.equal(JSON.parse(manifest.data).display, 'standalone');
      offline = false;
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      console.log(`installability errors: ${JSON.stringify(installabilityErrors)}`);
      assert.deepEqual(installabilityErrors, []);
    }

    // A new version on the server: another page and so another service worker, as a build
    // with changed files makes them.
    offline = false;
    const index = path.join(appDir, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<body>', '<body class="second-version">'));
    const worker = path.join(appDir, 'service-worker.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/(var CACHE = PREFIX \+ ')[0-9a-f]+/, '$1feedfeedfeedfeed'));
    await page.reload();
    await keptWhole('feedfeedfeedfeed');
    offline = true;
    await page.reload();
    assert.deepEqual(await pressWorks(page), ANSWER, 'the new version started without the network');
    assert.equal(await page.$eval('body', (b) => b.className), 'second-version');
  } finally {
    offline = false;
    await page.close();
  }
});

// --- contrast themes and the gates' language
function luminance(css) {
  const [r, g, b] = css.match(/[\d.]+/g).slice(0, 3).map((v) => {
    const c = Number(v) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
const contrast = (a, b) => {
  const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
};

// What each label looks like: its caption, fill (its own, or else the window's) and text colour.
const looks = (page) => page.$$eval('.srl-label', (all) => all.map((label) => {
  const own = getComputedStyle(label).backgroundColor;
  const form = getComputedStyle(label.parentElement).backgroundColor;
  const transparent = own === 'transparent' || /^rgba\(.*, 0\)$/.test(own);
  return { caption: label.textContent.trimEnd(), fill: transparent ? form : own,
           color: getComputedStyle(label).color, lang: label.closest('[lang]').lang };
}));

for (const scheme of ['light', 'dark']) {
  test(`under a ${scheme} contrast theme the gates stay apart from the other labels, all readable`, async () => {
    // Firefox takes its forced colours from its preferences, set when it starts.
    const themed = firefox
      ? await launch({ 'browser.display.document_color_use': 2,
                       'browser.display.use_system_colors': false,
                       'browser.display.foreground_color': scheme === 'dark' ? '#ffffff' : '#000000',
                       'browser.display.background_color': scheme === 'dark' ? '#000000' : '#ffffff' })
      : browser;
    const page = await newPage(themed);
    try {
      if (!firefox) {
        const cdp = await page.createCDPSession();
        await cdp.send('Emulation.setEmulatedMedia', { features: [
          { name: 'forced-colors', value: 'active' }, { name: 'prefers-color-scheme', value: scheme }] });
      }
      await page.goto(at('127.0.0.1', '/p/none/'));
      await page.waitForSelector('.srl-form:not([hidden])');
      assert.ok(await page.evaluate(() => matchMedia('(forced-colors: active)').matches));
      const seen = await looks(page);
      await page.screenshot({ path: shot(`forced-colors-${scheme}`), clip: { x: 0, y: 0, width: 320, height: 240 } });
      const canvas = seen.find((l, i) => !labels[i].gate).fill;
      assert.ok(scheme === 'dark' ? luminance(canvas) < 0.2 : luminance(canvas) > 0.5, `a ${scheme} theme: ${canvas}`);
      seen.forEach((label, i) => {
        assert.equal(label.caption, labels[i].caption);
        assert.equal(label.fill !== canvas, labels[i].gate, `${label.caption}: ${label.fill} on ${canvas}`);
        assert.ok(contrast(label.color, label.fill) >= 4.5, `${label.caption}: ${label.color} on ${label.fill}`);
      });
      const boxes = await page.$$eval('.srl-edit, .srl-button', (all) => all.map((e) => [
        getComputedStyle(e).color, getComputedStyle(e).backgroundColor]));
      for (const [color, fill] of boxes) assert.ok(contrast(color, fill) >= 4.5, `${color} on ${fill}`);
    } finally {
      await page.close();
      if (themed !== browser) await themed.close();
    }
  });
}

test("the gates' words are marked Russian on the English page, the other labels not", async () => {
  const page = await newPage();
  try {
    await page.goto(at('127.0.0.1', '/p/none/'));
    await page.waitForSelector('.srl-form:not([hidden])');
    assert.equal(await page.$eval('html', (h) => h.lang), 'en');
    const seen = await looks(page);
    assert.deepEqual(seen.map((l) => [l.caption, l.lang]),
                     labels.map((l) => [l.caption, l.gate ? 'ru' : 'en']));
  } finally {
    await page.close();
  }
});
