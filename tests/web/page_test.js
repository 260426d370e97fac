// The program on a page, driven in a headless browser by real keys and clicks: the window's
// controls at their places, the presses, the report and every way it ends, the exit code, a
// start-up failure, long, non-Latin and unusual texts, presses faster than the page's turns,
// each file fetched once, and the single file opened from the disk.
//
//   node page_test.js --browser chromium|firefox|webkit --site DIR --failing FILE --single FILE
//                     --layout tform1.layout --gates gate_table.tsv [--shots DIR]
//
// Chromium and Firefox through puppeteer-core; WebKit (WebKitGTK's MiniBrowser) through its
// WebDriver (webdriver.js, the same calls), on the X display it is given. The site and the
// failing start-up's page are served on 127.0.0.1 from this process (a free port); the browser
// is closed however the run ends. Exit code 77: no browser, no driver or no puppeteer.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { test, before, after } = require('node:test');

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
const browsers = require('./browsers.js');
const executables = { ...browsers.executables, webkit: '/usr/bin/WebKitWebDriver' };
const miniBrowser = ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu']
  .map((lib) => `${lib}/webkit2gtk-4.1/MiniBrowser`).find((file) => fs.existsSync(file));
const webkit = options.browser === 'webkit';
const executable = executables[options.browser];
let puppeteer;
if (!webkit) {
  try {
    puppeteer = require('puppeteer-core');
  } catch (e) {
    console.log('skipped: puppeteer-core is not installed (scripts/install-deps --web)');
    process.exit(77);
  }
}
if (!executable || !fs.existsSync(executable) || (webkit && !miniBrowser)) {
  console.log(`skipped: no browser ${options.browser}`);
  process.exit(77);
}

// --- the stored layout, read on the tests' side
const { readLayout } = require('./layout.js');
const layout = readLayout(options.layout);
const changedLayout = readLayout(options['changed-layout']);

// --- the step table every window test presses through: one row a q, S and R, with the four
// outputs as Edit3 to Edit6 show them and the texts typed into Edit1 and Edit2
function readGateTable(file) {
  const HEADER = 'q\tS\tR\tOR1OUT:Edit3\tNOT1OUT:Edit5\tOR2OUT:Edit4\tNOT2OUT:Edit6\tEdit1\tEdit2';
  const rows = [];
  let header = false;
  fs.readFileSync(file, 'utf8').split('\n').forEach((raw, i) => {
    const line = raw.replace(/\r$/, '');
    const where = `${file}:${i + 1}`;
    if (line === '' || line.startsWith('#')) return;
    if (!header) {
      assert.equal(line, HEADER, `${where}: the columns`);
      header = true;
      return;
    }
    const cells = line.split('\t');
    assert.equal(cells.length, 9, `${where}: 9 columns`);
    const truth = cells.slice(0, 7).map((w) => {
      assert.ok(w === 'True' || w === 'False', `${where}: "${w}" is neither True nor False`);
      return w === 'True';
    });
    const [q, s, r, or1, not1, or2, not2] = truth;
    const twin = rows.find((o) => o.q === q && o.s === s && o.r === r);
    assert.ok(!twin, `${where}: the same q, S, R as line ${twin && twin.line}`);
    rows.push({ line: i + 1, q, s, r, set: cells[7], reset: cells[8],
                boxes: [or1, or2, not1, not2].map((v) => (v ? 'True' : 'False')) });
  });
  assert.equal(rows.length, 8, `${file}: one row for each q, S, R`);
  return rows;
}
const gateTable = readGateTable(options.gates);
const word = (v) => (v ? 'True' : 'False');
const input = (row) => `line ${row.line}: q=${word(row.q)} S=${word(row.s)} R=${word(row.r)} ` +
  `(typed ${JSON.stringify(row.set)}, ${JSON.stringify(row.reset)})`;

// --- a static server for the two sites; it counts the requests for each path, and nothing it
// serves is kept by the browser, so that every load asks for every file it uses.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css' };
// /held/: the site, its wasm held back until the test lets it go (the page before the program
// runs); /stale/: the site's page as if written from another layout and not rebuilt;
// /changed/: the program built from a changed layout.
const roots = { '/': options.site, '/failing/': path.dirname(options.failing), '/held/': options.site,
                '/stale/': options.site, '/changed/': options.changed };
const requests = new Map();
let wasmHeld = null;  // a promise the wasm's answer waits for, while set
function holdWasm() {
  let release;
  wasmHeld = new Promise((resolve) => { release = resolve; });
  return () => { wasmHeld = null; release(); };
}
// Each edit must find what it changes, or the stale page would be the page as built.
function edit(text, from, to) {
  assert.ok(text.includes(from), `the written page holds ${from}`);
  return text.replace(from, to);
}
const stale = {
  'index.html': (text) => [
    ['>Set / Reset</button>', '>Press here</button>'],
    ['aria-label="Reset (R)"', 'aria-label="Reset"'],
    ['</button></div></div>', '</button><button class="srl-button" type="button" id="srl-Button2">Old</button></div></div>'],
  ].reduce((t, [from, to]) => edit(t, from, to), text),
  'page.css': (text) => [
    ['#srl-Edit1{left: 11px;', '#srl-Edit1{left: 200px;'],
    ['#srl-Label3{left: 56px; top: 43px; background-color: rgb(255, 255, 0);', '#srl-Label3{left: 56px; top: 43px;'],
    ['#srl-Label1{left: 13px; top: 19px;', '#srl-Label1{left: 13px; top: 19px; background-color: rgb(0, 0, 255);'],
  ].reduce((t, [from, to]) => edit(t, from, to), text),
};
// While set, the site's service worker is not served: the page's own requests are then all
// there is to count (the worker fetches the site again for its offline copy).
let withoutWorker = false;
// WebKit's driver runs the test's scripts under the page's own policy, which refuses them
// ('unsafe-eval'): that engine gets the page without it. The policy itself is tested in the
// other engines (hosting_test.js).
const policy = /<meta http-equiv="Content-Security-Policy"[^>]*>\n?/;
const server = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://127.0.0.1');
  requests.set(url.pathname, (requests.get(url.pathname) || 0) + 1);
  const prefix = Object.keys(roots).find((p) => p !== '/' && url.pathname.startsWith(p)) || '/';
  let file = path.join(roots[prefix], decodeURIComponent(url.pathname.slice(prefix.length)));
  if (url.pathname.endsWith('/')) file = path.join(file, 'index.html');
  const held = path.extname(file) === '.wasm' && wasmHeld ? wasmHeld : Promise.resolve();
  held.then(() => fs.readFile(file, (error, data) => {
    if (!error && prefix === '/stale/' && stale[path.basename(file)]) {
      data = stale[path.basename(file)](data.toString('utf8'));
    }
    if (!error && withoutWorker && path.basename(file) === 'service-worker.js') error = true;
    if (!error && options.browser === 'webkit' && path.extname(file) === '.html') {
      data = data.toString('utf8').replace(policy, '');
    }
    if (error) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-store' });
    response.end(data);
  }));
});

let browser;
let base;
browsers.watchdog('page_test', 420000, () => browser);

before(async () => {
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}`;
  if (webkit) {
    browser = await require('./webdriver.js').launch({ driver: executable, binary: miniBrowser });
    return;
  }
  browser = await browsers.launch(puppeteer, options.browser);
});

after(async () => {
  if (browser) await browser.close().catch(() => {});
  server.close();
});

// --- helpers
// The boxes' names for screen readers, as the layout stores them.
const names = Object.fromEntries(layout.controls.filter((c) => c.className === 'TEdit')
  .map((c) => [c.name, c.AccessibleName]));
const box = (edit) => `input[aria-label="${names[edit]}"]`;
const BUTTON = 'button.srl-button';
// The lines under the message, from the tests' one copy of them, as the page shows them.
const INSTRUCTIONS = fs.readFileSync(
  path.join(__dirname, '..', 'platform', 'fixtures', 'report-lines.txt'), 'utf8').trimEnd();

async function open(url = `${base}/`) {
  const page = await browser.newPage();
  if (!webkit) {
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.errors = () => errors;
  }
  await page.goto(url);
  return page;
}

// Presses made one after another with no turn of ours between them: one batch of actions in
// WebKit's driver; in puppeteer every key event is sent before the first is answered.
// [['press'|'down'|'up', key], ...]
function keys(page, steps) {
  if (page.keys) return page.keys(steps);
  const sent = [];
  for (const [what, key] of steps) {
    if (what !== 'up') sent.push(page.keyboard.down(key));
    if (what !== 'down') sent.push(page.keyboard.up(key));
  }
  return Promise.all(sent);
}

// Clicks or taps at the points, one after another, each at once after the one before. (The
// touches of taps sent together would be one touch of two fingers.)
async function clicks(page, kind, points) {
  if (page.pointer) return page.pointer(kind, points);
  for (const [x, y] of points) {
    if (kind === 'touch') await page.touchscreen.tap(x, y);
    else await page.mouse.click(x, y);
  }
}

async function center(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2];
  });
}

// The window once the program has taken it over (it is in the page before).
async function openForm(url) {
  const page = await open(url);
  await page.waitForFunction(() => performance.getEntriesByName('srlatch-window-shown').length > 0);
  return page;
}

// Lets the program take what the page was given: one turn of the page's event loop.
const settle = (page) => page.evaluate(() => new Promise((r) => setTimeout(r, 30)));

async function values(page) {
  return page.$$eval('.srl-form input', (inputs) => inputs.map((i) => i.value));
}

async function focused(page) {
  return page.evaluate(() => {
    const e = document.activeElement;
    return e ? (e.getAttribute('aria-label') || e.textContent) : null;
  });
}

async function report(page) {
  await page.waitForSelector('dialog.srl-report[open]');
  return page.$eval('dialog.srl-report', (d) => {
    const title = document.getElementById(d.getAttribute('aria-labelledby'));
    return {
      role: d.getAttribute('role'),
      name: title.textContent,
      message: d.querySelector('.srl-message').textContent,
      lines: d.querySelector('.srl-lines').textContent,
      buttons: [...d.querySelectorAll('button')].map((b) => b.textContent),
      focus: document.activeElement.textContent,
    };
  });
}

async function exitCode(page) {
  await page.waitForFunction(() => window.srlatchExitCode !== undefined);
  return page.evaluate(() => ({
    code: window.srlatchExitCode,
    line: document.getElementById('srlatch-ended').textContent,
    windowGone: !document.querySelector('.srl-form') ||
      document.getElementById('srlatch').hidden,
  }));
}

async function shiftTab(page) {
  await keys(page, [['down', 'Shift'], ['press', 'Tab'], ['up', 'Shift']]);
}

// Types into Set and reset from the button (Tab goes round to Set and selects its text).
async function typeInputs(page, set, reset) {
  await page.focus(BUTTON);
  await page.keyboard.press('Tab');
  await page.keyboard.type(set);
  await page.keyboard.press('Tab');
  await page.keyboard.type(reset);
}

function shot(page, name) {
  if (!options.shots) return Promise.resolve();
  fs.mkdirSync(options.shots, { recursive: true });
  return page.screenshot({ path: path.join(options.shots, `${options.browser}-${name}.png`) });
}

// --- the window
// The window as the layout stores it: places, sizes, captions, colours, names, the focus.
async function checkWindow(page, layout) {
  assert.equal(await page.title(), layout.form.Caption);
  const found = await page.$$eval('.srl-form, .srl-form > *', (elements) => elements.map((e) => {
    const r = e.getBoundingClientRect();
    const style = getComputedStyle(e);
    return { tag: e.tagName, x: r.x, y: r.y, width: r.width, height: r.height,
             text: e.tagName === 'INPUT' ? e.value : e.textContent,
             name: e.getAttribute('aria-label'), background: style.backgroundColor };
  }));
  const [form, ...controls] = found;
  assert.deepEqual([form.x, form.y, form.width, form.height],
                   [0, 0, layout.form.ClientWidth, layout.form.ClientHeight]);
  assert.equal(controls.length, 15);
  const near = (a, b) => Math.abs(a - b) <= 1;
  layout.controls.forEach((want, i) => {
    const got = controls[i];
    const where = `${want.name} at ${got.x},${got.y} ${got.width}x${got.height}`;
    assert.ok(near(got.x, want.Left) && near(got.y, want.Top), where);
    if (want.className === 'TLabel') {
      assert.equal(got.tag, 'SPAN', want.name);
      assert.equal(got.text, want.Caption, `${want.name}: the caption, blanks included`);
      const yellow = want.Color === 'clYellow' && want.Transparent === false;
      assert.equal(got.background, yellow ? 'rgb(255, 255, 0)' : 'rgba(0, 0, 0, 0)', want.name);
    } else {
      assert.ok(near(got.width, want.Width) && near(got.height, want.Height), where);
    }
    if (want.className === 'TEdit') {
      assert.equal(got.tag, 'INPUT', want.name);
      assert.equal(got.text, '', `${want.name} starts empty`);
      assert.equal(got.name, want.AccessibleName, want.name);
    }
    if (want.className === 'TButton') assert.equal(got.text, want.Caption);
  });
  // One more blank, one blank's width wider: the captions are measured as drawn.
  const not = controls.filter((c) => c.text.startsWith('НЕ'));
  assert.ok(not[1].width > not[0].width, 'the wider НЕ label');
  const first = layout.controls.filter((c) => c.TabOrder !== undefined).sort((a, b) => a.TabOrder - b.TabOrder)[0];
  assert.equal(await focused(page), first.AccessibleName || first.Caption, 'the focus starts first in the tab order');
  if (options.browser === 'chromium') {
    // What a screen reader is given: the boxes by their names, the button by its caption.
    const tree = await page.accessibility.snapshot({ interestingOnly: true });
    const flat = [];
    const walk = (n) => { flat.push(`${n.role}:${n.name}`); (n.children || []).forEach(walk); };
    walk(tree);
    for (const c of layout.controls) {
      if (c.className === 'TEdit') assert.ok(flat.includes(`textbox:${c.AccessibleName}`), c.AccessibleName);
      if (c.className === 'TButton') assert.ok(flat.includes(`button:${c.Caption}`), flat.join(', '));
    }
  }
}

// The page as built, one written from another layout (the program sets it right), and the
// page of a program built from a changed layout, before its program has run and after.
for (const [name, url, layoutOf, held] of [
  ['the page as built', '/', layout],
  ['a page written from another layout, set right by the program', '/stale/', layout],
  ['the page of a changed layout, before its program runs', '/changed/', changedLayout, true],
  ['the page of a changed layout, once its program runs', '/changed/', changedLayout],
]) {
  test(`the fifteen controls stand at their places with their captions and names: ${name}`, async () => {
    const release = held ? holdWasm() : null;
    try {
      const page = held ? await open(`${base}${url}`) : await openForm(`${base}${url}`);
      await checkWindow(page, layoutOf);
      if (held) {
        assert.equal(await page.evaluate(() => performance.getEntriesByName('srlatch-window-shown').length), 0,
                     'the program has not run');
      }
      await page.close();
    } finally {
      if (release) release();
    }
  });
}

test('Tab, Shift+Tab and the arrows on the button go round the tab order; Enter in a box does nothing', async () => {
  const page = await openForm();
  const order = [names.Edit1, names.Edit2, names.Edit3, names.Edit4, names.Edit5, names.Edit6,
                 'Set / Reset'];
  await page.keyboard.type('1');
  for (let i = 1; i <= order.length; ++i) {
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), order[i % order.length], `Tab ${i}`);
  }
  // Tabbing into a box selects its text: typing replaces it.
  await page.keyboard.type('0');
  assert.deepEqual((await values(page))[0], '0');
  for (let i = order.length - 1; i >= 0; --i) {
    await shiftTab(page);
    assert.equal(await focused(page), order[i], `Shift+Tab to ${order[i]}`);
  }
  await page.focus(BUTTON);
  for (const [key, to] of [['ArrowRight', names.Edit1], ['ArrowDown', names.Edit1],
                           ['ArrowLeft', names.Edit6], ['ArrowUp', names.Edit6]]) {
    await page.focus(BUTTON);
    await page.keyboard.press(key);
    assert.equal(await focused(page), to, key);
  }
  // Enter and Escape in a box: no press (the empty reset box would be reported), no change.
  await page.focus(box('Edit2'));
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  await settle(page);
  assert.equal(await page.$('dialog.srl-report[open]'), null);
  assert.deepEqual(await values(page), ['0', '', '', '', '', '']);
  // The first click into a box selects its text; a click in the box that has the focus
  // places the caret.
  await page.click(box('Edit1'));
  await page.keyboard.type('1');
  assert.equal((await values(page))[0], '1');
  await page.click(box('Edit1'));
  await page.keyboard.type('x');
  assert.equal((await values(page))[0].length, 2);
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

// Before the program runs (its wasm held back), the written window is used as it will be:
// the focus in Set, Tab and Shift+Tab through the tab order, text typed, the button pressed;
// once the program runs, the text is still there and the press is carried out.
test('what is done before the program runs is kept: focus, tab order, typed text and a press', async () => {
  const release = holdWasm();
  let page;
  try {
    page = await open(`${base}/held/`);
    // The page's first frames drawn (the focus is given to the written box as they are).
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const order = [names.Edit1, names.Edit2, names.Edit3, names.Edit4, names.Edit5, names.Edit6,
                   'Set / Reset'];
    assert.equal(await focused(page), order[0], 'the focus starts in Set');
    await page.keyboard.type('1');
    // Round the end both ways, as the program's own Tab goes, not out of the page.
    for (let i = 1; i <= order.length; ++i) {
      await page.keyboard.press('Tab');
      assert.equal(await focused(page), order[i % order.length], `Tab ${i}`);
    }
    for (let i = order.length - 1; i >= 1; --i) {
      await shiftTab(page);
      assert.equal(await focused(page), order[i], `Shift+Tab to ${order[i]}`);
    }
    await page.keyboard.type('0');
    // Typed into an output box too: the press's answer replaces it.
    await page.focus(box('Edit3'));
    await page.keyboard.type('x');
    await page.click(BUTTON);
    await settle(page);
    assert.equal(await page.evaluate(() => performance.getEntriesByName('srlatch-window-shown').length), 0,
                 'the program has not run');
    assert.deepEqual(await values(page), ['1', '0', 'x', '', '', '']);
    release();
    await page.waitForFunction((q1) => document.querySelector(q1).value !== '', {}, box('Edit6'));
    assert.deepEqual(await values(page), ['1', '0', 'True', 'False', 'False', 'True']);
    assert.equal(await focused(page), 'Set / Reset', 'the focus stays where the user left it');
    assert.deepEqual(await page.errors(), []);
  } finally {
    release();
    if (page) await page.close();
  }
});

test('every row of the step table, q reached by a first press (click, Enter, space)', async () => {
  const page = await openForm();
  const ways = [['click'], ['Enter', 'Enter'], ['space', ' ']];
  let presses = 0;
  const press = async () => {
    const [way, key] = ways[presses++ % ways.length];
    if (key) {
      await page.focus(BUTTON);
      await page.keyboard.press(key);
    } else {
      await page.click(BUTTON);
    }
    await settle(page);
    return way;
  };
  for (const row of gateTable) {
    // Set alone, or reset alone, leaves Q1 at q from any state.
    await typeInputs(page, row.q ? '1' : '0', row.q ? '0' : '1');
    const first = await press();
    assert.equal((await values(page))[5], word(row.q), `${input(row)}: q by ${first}`);
    await typeInputs(page, row.set, row.reset);
    const way = await press();
    assert.deepEqual(await values(page), [row.set, row.reset, ...row.boxes], `${input(row)} by ${way}`);
    if (row.q && row.s && !row.r) await shot(page, 'after-press');
  }
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

// --- the report
test('a refused text is reported with its texts; nothing behind it takes input; OK keeps everything', async () => {
  const page = await openForm();
  await typeInputs(page, '1', '0');
  await page.click(BUTTON);
  await settle(page);
  const before = await values(page);
  for (const [set, message] of [['abc', '"abc" is not a valid boolean.'],
                                ['1e5000', 'Floating point overflow.']]) {
    await typeInputs(page, set, '0');
    const kept = await values(page);
    await page.click(BUTTON);
    const shown = await report(page);
    assert.deepEqual(shown, { role: 'alertdialog', name: 'srlatch', message, lines: INSTRUCTIONS,
                              buttons: ['OK', 'Cancel'], focus: 'OK' });
    if (set === 'abc') await shot(page, 'report');
    // A click on a box and typing behind the report reach nothing there.
    const r = await page.$eval(box('Edit2'), (e) => e.getBoundingClientRect().toJSON());
    await page.mouse.click(r.x + r.width / 2, r.y + r.height / 2);
    await page.keyboard.type('9');
    assert.deepEqual(await values(page), kept, 'the boxes behind the report');
    assert.ok(await page.$('dialog.srl-report[open]'), 'the report stays');
    // Enter answers OK wherever the focus is inside the report, on Cancel too.
    await page.focus('dialog.srl-report button[value=cancel]');
    await page.keyboard.press('Enter');
    await page.waitForSelector('dialog.srl-report:not([open])');
    await settle(page);
    assert.equal(await focused(page), 'Set / Reset', 'the focus is back on the button');
    assert.deepEqual(await values(page), kept, 'every box keeps its text');
    assert.deepEqual(kept.slice(2), before.slice(2));
  }
  // The program goes on: a good press after OK works.
  await typeInputs(page, '0', '1');
  await page.click(BUTTON);
  await settle(page);
  assert.deepEqual((await values(page)).slice(2), ['True', 'True', 'False', 'False']);
  assert.equal(await page.evaluate(() => window.srlatchExitCode), undefined);
  await page.close();
});

test('Cancel or Escape in the report ends the program with exit code 0', async () => {
  for (const answer of ['click Cancel', 'Escape']) {
    const page = await openForm();
    await page.click(BUTTON); // both boxes empty: refused
    await report(page);
    if (answer === 'Escape') await page.keyboard.press('Escape');
    else await page.click('dialog.srl-report button[value=cancel]');
    const end = await exitCode(page);
    assert.equal(end.code, 0, answer);
    assert.ok(end.windowGone, `${answer}: the window is gone`);
    assert.match(end.line, /^srlatch has ended \(exit code 0\)\. Start it again$/, answer);
    assert.deepEqual(await page.errors(), [], answer);
    if (answer === 'Escape') {
      // The line's link starts the program again, with its window as at the first start.
      await Promise.all([page.waitForNavigation(), page.click('#srlatch-ended a')]);
      await page.waitForSelector('.srl-form:not([hidden])');
      assert.deepEqual(await values(page), ['', '', '', '', '', '']);
    }
    await page.close();
  }
});

test('Cyrillic and emoji texts come through whole, both ways', async () => {
  const page = await openForm();
  const text = 'Привет, мир 😀👍🏽';
  if (webkit) {
    // WebKit's driver drops what lies beyond the first 65,536 characters of Unicode as it
    // types: the Cyrillic is typed, the emoji are put into the box.
    await typeInputs(page, 'Привет, мир', '0');
    await page.$eval(box('Edit1'), (e, v) => { e.value = v; }, text);
  } else {
    await typeInputs(page, text, '0');
  }
  await page.click(BUTTON);
  const shown = await report(page);
  assert.equal(shown.message, `"${text}" is not a valid boolean.`);
  await page.keyboard.press('Enter');
  await page.waitForSelector('dialog.srl-report:not([open])');
  assert.equal((await values(page))[0], text);
  await page.close();
});

test('a refused text of 1 MiB (512 Ki characters in WebKit) is reported with the message scrollable and both answers in view', async () => {
  const page = await openForm();
  // WebKit's text box holds at most 512 Ki characters.
  const big = '7x'.repeat(webkit ? 1 << 18 : 1 << 19);
  await page.focus(box('Edit1'));
  if (options.browser === 'chromium') {
    // One real text input of the whole text (as a paste or an input method gives it).
    await page.keyboard.sendCharacter(big);
  } else {
    // Firefox's and WebKit's automation type a character at a time; the text is put in the
    // box, the rest of the way is real input.
    await page.$eval(box('Edit1'), (e, v) => { e.value = v; }, big);
  }
  await page.focus(box('Edit2'));
  await page.keyboard.type('0');
  await page.click(BUTTON);
  const shown = await report(page);
  assert.equal(shown.message.length, big.length + '"" is not a valid boolean.'.length);
  assert.ok(shown.message.startsWith('"7x7x') && shown.message.endsWith('7x" is not a valid boolean.'));
  const view = await page.$eval('dialog.srl-report', (d) => {
    const inView = (e) => {
      const r = e.getBoundingClientRect();
      return r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth;
    };
    const m = d.querySelector('.srl-message');
    return { ok: inView(d.querySelector('button[value=ok]')),
             cancel: inView(d.querySelector('button[value=cancel]')),
             scrolls: m.scrollHeight > m.clientHeight };
  });
  assert.deepEqual(view, { ok: true, cancel: true, scrolls: true });
  await page.keyboard.press('Enter');
  await page.waitForSelector('dialog.srl-report:not([open])');
  assert.equal((await values(page))[0].length, big.length);
  await page.close();
});

test('every text of a box reaches the program whole: NUL, control characters, lone surrogates', async () => {
  // Set by script: no keyboard types a NUL or half a character pair. The report quotes the
  // text as the program read it, and writes it back out with the message.
  const cases = [
    // in the box, as the report quotes it
    ['1\0garbage', '1\0garbage'],
    ['a\0b', 'a\0b'],
    ['0\0', '0\0'],
    ['\0', '\0'],
    ['x\uD800y', 'x\uFFFDy'],
    ['\uDC00', '\uFFFD'],
    ['\uDBFF\uDFFF\uD800', '\uDBFF\uDFFF\uFFFD'],
    ['\x01\x07\t\x1b\x7f\x85', '\x01\x07\t\x1b\x7f\x85'],
  ];
  const page = await openForm();
  const shown = [];
  for (const [text, quoted] of cases) {
    await page.$eval(box('Edit1'), (e, v) => { e.value = v; }, text);
    await page.$eval(box('Edit2'), (e) => { e.value = '0'; });
    await page.click(BUTTON);
    const { message } = await report(page);
    shown.push(`${JSON.stringify(text)} -> ${JSON.stringify(message)}`);
    assert.equal(message, `"${quoted}" is not a valid boolean.`, JSON.stringify(text));
    await page.keyboard.press('Enter');
    await page.waitForSelector('dialog.srl-report:not([open])');
    assert.equal((await values(page))[0], text, 'the box keeps its text');
  }
  console.log(`${options.browser}: what the report quotes\n  ${shown.join('\n  ')}`);
  // The program goes on as before: a good press after them.
  await typeInputs(page, '1', '0');
  await page.click(BUTTON);
  await settle(page);
  assert.deepEqual(await values(page), ['1', '0', 'True', 'False', 'False', 'True']);
  await page.close();
});

test('presses quicker than the page: each report answered once, the program ended by none', async () => {
  const rounds = 50;
  const okAt = (page) => center(page, 'dialog.srl-report button[value=ok]');
  const sequences = {
    'Enter+Enter in one batch': (page) => keys(page, [['press', 'Enter'], ['press', 'Enter']]),
    'Enter then space': (page) => keys(page, [['press', 'Enter'], ['press', ' ']]),
    'click OK then the button at once':
      async (page, at) => clicks(page, 'mouse', [at.ok, at.button]),
    'tap OK then the button at once': async (page, at) => clicks(page, 'touch', [at.ok, at.button]),
  };
  const counts = [];
  for (const [name, sequence] of Object.entries(sequences)) {
    const page = await openForm();
    // Chromium makes taps into clicks on a touch screen only.
    if (name.startsWith('tap') && options.browser === 'chromium') {
      await page.setViewport({ ...page.viewport(), hasTouch: true });
      await page.waitForSelector('.srl-form:not([hidden])');
    }
    // Each showing of the report counted as the page sees it.
    await page.evaluate(() => {
      window.srlTestShown = 0;
      const count = () => {
        const d = document.querySelector('dialog.srl-report');
        if (!d) return;
        new MutationObserver(() => { if (d.open) ++window.srlTestShown; })
          .observe(d, { attributes: true, attributeFilter: ['open'] });
        if (d.open) ++window.srlTestShown;
        return true;
      };
      if (!count()) {
        const wait = new MutationObserver(() => { if (count()) wait.disconnect(); });
        wait.observe(document.body, { childList: true });
      }
    });
    await page.focus(BUTTON);
    await page.keyboard.press('Enter'); // both boxes empty: refused
    await report(page);
    const at = { ok: await okAt(page), button: await center(page, BUTTON) };
    let ended = false;
    let shown = 1;
    for (let round = 0; round < rounds; ++round) {
      await sequence(page, at);
      // The answer's press of the button shows the next report, and nothing else happens.
      await page.waitForFunction((n) => window.srlatchExitCode !== undefined ||
        (window.srlTestShown > n && document.querySelector('dialog.srl-report[open]')), {}, shown);
      const state = await page.evaluate(() => ({ code: window.srlatchExitCode, shown: window.srlTestShown }));
      if (state.code !== undefined) {
        ended = true;
        break;
      }
      assert.equal(state.shown, shown + 1, `${name}, round ${round + 1}: one report per press`);
      shown = state.shown;
    }
    await settle(page);
    ended = ended || (await page.evaluate(() => window.srlatchExitCode)) !== undefined;
    counts.push(`${name}: ${shown - 1} rounds, ${ended ? 1 : 0} ends`);
    assert.ok(!ended, `${name}: the program ended after ${shown - 1} rounds`);
    // The report still takes its answers: Escape ends the program.
    await page.keyboard.press('Escape');
    assert.equal((await exitCode(page)).code, 0, name);
    assert.deepEqual(await page.errors(), [], name);
    await page.close();
  }
  console.log(`${options.browser}: ${counts.join('; ')}`);
});

test('each file of the site is fetched once per load', async () => {
  // What earlier tests left: a worker that would serve the site from its copy.
  withoutWorker = true;
  const first = await openForm();
  await first.evaluate(async () => {
    for (const r of await navigator.serviceWorker.getRegistrations()) await r.unregister();
    for (const name of await caches.keys()) await caches.delete(name);
  });
  await first.close();
  for (let load = 0; load < 2; ++load) {
    requests.clear();
    const page = await openForm();
    await settle(page);
    const asked = Object.fromEntries(requests);
    assert.deepEqual(Object.values(asked).filter((n) => n !== 1), [], JSON.stringify(asked));
    for (const file of ['/', '/index.js', '/index.wasm']) assert.equal(asked[file], 1, file);
    await page.close();
  }
  withoutWorker = false;
});

// --- the start-up failure
test('a start-up failure shows its report first, then ends with 217 (0 after Escape)', async () => {
  for (const [answer, code] of [['click OK', 217], ['Enter', 217], ['Escape', 0]]) {
    const page = await open(`${base}/failing/${path.basename(options.failing)}`);
    const shown = await report(page);
    assert.equal(shown.name, 'failing_startup');
    assert.equal(shown.message, 'construction failed.');
    assert.equal(shown.lines, INSTRUCTIONS);
    assert.equal(await page.$('.srl-form:not([hidden])'), null, 'no window before the answer');
    if (answer === 'click OK') await page.click('dialog.srl-report button[value=ok]');
    else await page.keyboard.press(answer);
    const end = await exitCode(page);
    assert.equal(end.code, code, answer);
    assert.ok(end.line.includes(`(exit code ${code})`), end.line);
    await page.close();
  }
});

// --- the single file
test('the single file runs opened from the disk, fetching nothing', async () => {
  const page = await browser.newPage();
  const asked = [];
  if (!webkit) page.on('request', (r) => asked.push(r.url()));
  await page.goto(`file://${path.resolve(options.single)}`);
  await page.waitForSelector('.srl-form:not([hidden])');
  await typeInputs(page, '1', '0');
  for (let i = 0; i < 5; ++i) await page.keyboard.press('Tab'); // past the outputs
  assert.equal(await focused(page), 'Set / Reset');
  await page.keyboard.press('Enter');
  await settle(page);
  assert.deepEqual(await values(page), ['1', '0', 'True', 'False', 'False', 'True']);
  asked.push(...await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name)));
  assert.deepEqual(asked.filter((u) => !u.startsWith('file:') && !u.startsWith('data:')), []);
  await page.close();
});
