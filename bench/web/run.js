// Size and ready-time benchmark of the browser build; not a test.
//
//   NODE_PATH=tests/web/node_modules node bench/web/run.js [--build build/web] [--loads 9]
//                                                          [--against DIR] [--reports 5]
//                                                          [--timing mark|watch]
//
// Bytes: every file of the site and the single page, as they are and gzipped (-9), and what
// Chromium transferred for one load of the site. Paint: from the request to the window's first
// paint (it is written into the page), set against the first paint of a plain page holding
// the same fifteen controls and no script, and the plain page against itself (A/A: the
// harness's own spread); also against that plain page as the site's policy would have it (its
// style in a file, the focus in its first box), which is the site's page without its scripts.
// Ready: the first moment a press has an effect (the program has taken the window over and
// waits for input, and the window is painted), as ms after that paint.
// Cold loads (a fresh browser context, no cache), interleaved, median of --loads, at full
// speed and with the CPU slowed 4x. A press is then made for real to show that it had an effect.
// --against DIR loads another build's site (say, one of main) interleaved with these, so that
// a change is measured side by side on the same machine at the same moment.
// Firefox: the ready time at full speed (its automation cannot slow the CPU), and the report.
// Report: from the press on a refused text of 1 MiB to its report shown and painted, in
// Chromium and in Firefox (Firefox's automation cannot type a megabyte: the text is put into
// the box, the press is real).
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');
const browsers = require('../../tests/web/browsers.js');
const { readLayout } = require('../../tests/web/layout.js');

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const root = path.resolve(__dirname, '..', '..');
const build = path.resolve(args.build || path.join(root, 'build', 'web'));
const loads = Number(args.loads || 9);
const site = path.join(build, 'site');
const single = path.join(build, 'srlatch.html');
const against = args.against ? path.resolve(args.against) : null;
const reports = Number(args.reports || 5);

// --- the plain page: the layout's fifteen controls as static HTML, in the program's styles.
// With `policy`, the plain page as the site's policy would have it: its style in a file
// (/plain.css; the policy allows no inline style) and the focus in its first box from the
// first frame, as the site's page has it: what the site's page is without its scripts.
function plainPage(policy) {
  const { form, controls } = readLayout(path.join(root, 'resources', 'tform1.layout'));
  const rules = [fs.readFileSync(path.join(root, 'src', 'platform', 'dom', 'page.css'), 'utf8')];
  const esc = (t) => t.replace(/&/g, '&amp;').replace(/</g, '&lt;');
  const styled = (style) => {
    if (!policy) return ` style="${style}"`;
    rules.push(`#p${rules.length}{${style}}`);
    return ` id="p${rules.length - 1}"`;
  };
  const items = controls.map((c) => {
    const at = `left:${c.Left}px;top:${c.Top}px`;
    if (c.className === 'TLabel') {
      const bg = c.Transparent === false ? ';background:yellow' : '';
      return `<span class="srl-label"${styled(at + bg)}>${esc(c.Caption)}</span>`;
    }
    const size = `;width:${c.Width}px;height:${c.Height}px`;
    if (c.className === 'TEdit') {
      const focus = policy && c.TabOrder === 0 ? ' autofocus' : '';
      return `<input class="srl-edit"${styled(at + size)} aria-label="${esc(c.AccessibleName)}"${focus}>`;
    }
    return `<button class="srl-button" type="button"${styled(at + size)}>${esc(c.Caption)}</button>`;
  });
  const box = styled(`width:${form.ClientWidth}px;height:${form.ClientHeight}px`);
  const style = policy ? '<link rel="stylesheet" href="plain.css">' : `<style>${rules[0]}</style>`;
  const html = `<!doctype html><html lang="en"><head><meta charset="utf-8"><link rel="icon" href="data:,">` +
    `<title>${form.Caption}</title>${style}</head><body><div id="srlatch"><div class="srl-form"` +
    `${box}>${items.join('')}</div></div></body></html>`;
  return { html, css: rules.join('\n') };
}

const plain = plainPage(false);
const plainUnderPolicy = plainPage(true);
// The plain pages, served as they are named.
const plainFiles = {
  '/plain.html': plain.html,
  '/plain-policy.html': plainUnderPolicy.html,
  '/plain.css': plainUnderPolicy.css,
};
const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};
// Under /wk/ the pages come without their policy: WebKit's driver runs its scripts under the
// page's own, which refuses them.
const policy = /<meta http-equiv="Content-Security-Policy"[^>]*>\n?/;
const server = http.createServer((req, res) => {
  let name = new URL(req.url, 'http://x').pathname;
  const withoutPolicy = name.startsWith('/wk/');
  if (withoutPolicy) name = name.slice('/wk'.length);
  if (plainFiles[name]) {
    res.writeHead(200, { 'Content-Type': types[path.extname(name)], 'Cache-Control': 'no-store' });
    res.end(plainFiles[name]);
    return;
  }
  const [dir, file] = against && name.startsWith('/against/')
    ? [against, name.slice('/against'.length)] : [site, name];
  fs.readFile(path.join(dir, file === '/' ? 'index.html' : file), (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'text/html', 'Cache-Control': 'no-store' });
    res.end(withoutPolicy && /\.html$|\/$/.test(name) ? data.toString('utf8').replace(policy, '') : data);
  });
});

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const n = s.length; return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2; };
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

// Every file of a site's folder; those that a plain load asks for (the page and what it names
// in its head) are summed apart from the rest (the icons, the offline copy's service worker,
// the wasm as a script for frames without an origin).
function siteSizes(dir, label) {
  const rows = [];
  const page = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
  const loaded = new Set(['index.html', ...[...page.matchAll(/(?:src|href)="([^":]+)"/g)].map((m) => m[1])]);
  const sum = { loaded: [0, 0], rest: [0, 0] };
  const files = fs.readdirSync(dir, { recursive: true }).filter((f) => fs.statSync(path.join(dir, f)).isFile()).sort();
  for (const f of files) {
    const data = fs.readFileSync(path.join(dir, f));
    const g = zlib.gzipSync(data, { level: 9 }).length;
    const part = loaded.has(f) && !/^icons\//.test(f) ? sum.loaded : sum.rest;
    part[0] += data.length;
    part[1] += g;
    rows.push(`  ${label}/${f.padEnd(24)} ${kb(data.length).padStart(10)}  gzipped ${kb(g).padStart(9)}`);
  }
  rows.push(`  ${label}: a load's files ${kb(sum.loaded[0]).padStart(10)}  gzipped ${kb(sum.loaded[1]).padStart(9)}`);
  rows.push(`  ${label}: the others     ${kb(sum.rest[0]).padStart(10)}  gzipped ${kb(sum.rest[1]).padStart(9)}`);
  return rows;
}

function sizes() {
  const rows = siteSizes(site, 'site');
  if (against) rows.push(...siteSizes(against, 'against'));
  const s = fs.readFileSync(single);
  rows.push(`  srlatch.html        ${kb(s.length).padStart(10)}  gzipped ${kb(zlib.gzipSync(s, { level: 9 }).length).padStart(9)}`);
  return rows.join('\n');
}

// The moment the program's window is shown: it then waits for its first press. The program
// marks it itself (a performance mark), which costs it nothing to speak of. A build without
// the mark (an older one given to --against), or every build with --timing watch, is watched
// for it instead by a script the page runs from its start: that costs the page some time of
// its own (about 10 ms with the CPU slowed 4x), so it is only for comparing with older figures.
function timing(dir) {
  if (args.timing === 'watch') return 'watch';
  return fs.readFileSync(path.join(dir, 'index.js'), 'utf8').includes('srlatch-window-shown')
    ? 'mark' : 'watch';
}

async function watchForTheWindow(page) {
  await page.evaluateOnNewDocument(() => {
    new MutationObserver((_, observer) => {
      const form = document.querySelector('.srl-form');
      if (form && !form.hidden) {
        performance.mark('srlatch-window-shown');
        observer.disconnect();
      }
    }).observe(document, { subtree: true, childList: true, attributes: true });
  });
}

// The program's ready time: its window shown and painted (the first contentful paint comes
// with the window, the page has nothing else). Then the press that shows it is ready: both
// boxes empty, so the report opens.
async function programReady(page) {
  await page.waitForFunction(() => performance.getEntriesByName('srlatch-window-shown').length);
  await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length);
  const [paint, ready] = await page.evaluate(() => {
    const painted = performance.getEntriesByName('first-contentful-paint')[0].startTime;
    return [painted, Math.max(performance.getEntriesByName('srlatch-window-shown')[0].startTime, painted)];
  });
  await page.click('button.srl-button');
  await page.waitForSelector('dialog.srl-report[open]', { timeout: 5000 });
  return { paint, ready };
}

// One cold load: a fresh context, no cache. Returns ms from the request to ready. With
// `count`, the bytes transferred too: the network's instrumentation costs a page time for each
// file it loads, so a timed load goes without it.
async function load(browser, url, program, throttle, count) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setCacheEnabled(false);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  let transferred = 0;
  if (count) {
    await cdp.send('Network.enable');
    cdp.on('Network.loadingFinished', (e) => { transferred += e.encodedDataLength; });
  }
  if (program === 'watch') await watchForTheWindow(page);
  await page.goto(url, { waitUntil: 'load' });
  let times;
  if (program) {
    times = await programReady(page);
  } else {
    await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length);
    const paint = await page.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0].startTime);
    times = { paint, ready: paint };
  }
  await context.close();
  return { ...times, transferred };
}

// The same in Firefox, at full speed only (its automation has no CPU throttling); the server's
// no-store keeps each load cold.
async function firefoxLoad(browser, url, program) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (program === 'watch') await watchForTheWindow(page);
  await page.goto(url, { waitUntil: 'load' });
  const times = await contentfulTimes(page, program);
  await context.close();
  return times;
}

// A load's times in engines that give the contentful paint only (the plain page's first paint
// is one): the program's paint and ready, or the plain page's paint.
async function contentfulTimes(page, program) {
  await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length);
  if (program) return programReady(page);
  const paint = await page.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0].startTime);
  return { paint, ready: paint };
}

// The builds whose ready time is measured: label, address, how it is timed.
const programsAt = (base) => (against
  ? [['srlatch', `${base}/`, timing(site)], ['against', `${base}/against/`, timing(against)]]
  : [['srlatch', `${base}/`, timing(site)]]);

// Interleaved cold loads of every build, of the plain page twice (the A/A pair) and of the
// plain page under the site's policy, each round in another order (a load can leave work for
// the next); prints the paint ratios, against the plain page and against the plain page under
// the policy, and the ready times.
async function paintAndReady(title, programs, base, loadOnce) {
  const loaded = [...programs,
                  ['plain', `${base}/plain.html`, null], ['plain again', `${base}/plain.html`, null],
                  ['plain, policy', `${base}/plain-policy.html`, null]];
  const runs = Object.fromEntries(loaded.map(([label]) => [label, []]));
  for (const [, url, how] of programs) await loadOnce(url, how); // warm the browser itself, not counted
  for (let i = 0; i < loads; ++i) {
    for (let j = 0; j < loaded.length; ++j) {
      const [label, url, how] = loaded[(i + j) % loaded.length];
      runs[label].push(await loadOnce(url, how));
    }
  }
  const paints = (label) => runs[label].map((x) => x.paint);
  const bare = median(paints('plain'));
  const policy = median(paints('plain, policy'));
  const ratios = (label) => `ratio ${(median(paints(label)) / bare).toFixed(2)}, ` +
    `to the plain page under the policy ${(median(paints(label)) / policy).toFixed(2)}`;
  console.log(`\n${title}, ${loads} cold loads each, interleaved (ms from the request)`);
  for (const [label] of programs) {
    console.log(`${row(`${label} paint`, paints(label))}  ${ratios(label)}`);
    console.log(`${row(`${label} ready-paint`, runs[label].map((x) => x.ready - x.paint))}`);
  }
  console.log(row('plain first paint', paints('plain')));
  console.log(`${row('plain again (A/A)', paints('plain again'))}  ratio ${(median(paints('plain again')) / bare).toFixed(2)}`);
  console.log(`${row('plain, policy', paints('plain, policy'))}  ratio ${(policy / bare).toFixed(2)}`);
  return runs;
}

async function firefoxReady(browser, base) {
  await paintAndReady('Firefox, CPU 1x', programsAt(base), base,
                      (url, how) => firefoxLoad(browser, url, how));
}

// The same in WebKit (WebKitGTK's MiniBrowser through its WebDriver, tests/web/webdriver.js),
// at full speed; one window, each load cold by the server's no-store.
async function webkitLoad(browser, url, program) {
  const page = await browser.newPage();
  await page.goto(url);
  const times = await contentfulTimes(page, program);
  await page.close();
  return times;
}

// From the press on the button (the mouse button's going down) to the report painted, with a
// refused text of `size` characters in the set box.
async function bigReport(browser, url, size, firefox) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector('.srl-form:not([hidden])');
  const set = 'input[aria-label="Set (S)"]';
  await page.focus(set);
  if (firefox) await page.$eval(set, (e, v) => { e.value = v; }, '7x'.repeat(size / 2));
  else await page.keyboard.sendCharacter('7x'.repeat(size / 2));
  // The typed text shown first, as the user sees it before pressing.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.evaluate(() => {
    window.pressedAt = undefined;
    document.querySelector('button.srl-button').addEventListener('mousedown', (e) => {
      window.pressedAt = e.timeStamp;
    }, { capture: true, once: true });
  });
  await page.click('button.srl-button');
  await page.waitForSelector('dialog.srl-report[open]');
  const ms = await page.evaluate(() => new Promise((resolve) => {
    // The frame after the one that shows it: the report has been painted by then.
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - window.pressedAt)));
  }));
  await context.close();
  return ms;
}

const row = (label, xs) => `  ${label.padEnd(18)} median ${median(xs).toFixed(1).padStart(6)}  [${xs.map((x) => x.toFixed(0)).join(' ')}]`;

async function reportTimes(browser, base, firefox) {
  const sites = against ? [['this build', `${base}/`], ['against', `${base}/against/`]] : [['this build', `${base}/`]];
  const times = Object.fromEntries(sites.map(([label]) => [label, []]));
  for (let i = 0; i < reports; ++i) {
    for (const [label, url] of sites) times[label].push(await bigReport(browser, url, 1 << 20, firefox));
  }
  console.log(`\nreport of a refused 1 MiB text in ${firefox ? 'Firefox' : 'Chromium'}, press to painted (ms)`);
  for (const [label, xs] of Object.entries(times)) console.log(row(label, xs));
}

(async () => {
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await browsers.launch(puppeteer, 'chromium');
  try {
    console.log(`bytes (${build})\n${sizes()}`);
    const programs = programsAt(base);
    for (const throttle of [1, 4]) {
      await paintAndReady(`Chromium, CPU ${throttle}x`, programs, base,
                          (url, how) => load(browser, url, how, throttle));
      for (const [label, url, how] of programs) {
        const bytes = (await load(browser, url, how, throttle, true)).transferred;
        console.log(`  (${label}: site transferred uncompressed: ${kb(bytes)})`);
      }
    }
    if (args.reports !== '0') await reportTimes(browser, base, false);
  } finally {
    await browser.close();
  }
  if (fs.existsSync(browsers.executables.firefox)) {
    const firefox = await browsers.launch(puppeteer, 'firefox');
    try {
      await firefoxReady(firefox, base);
      if (args.reports !== '0') await reportTimes(firefox, base, true);
    } finally {
      await firefox.close();
    }
  }
  const driver = '/usr/bin/WebKitWebDriver';
  const miniBrowser = ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu']
    .map((lib) => `${lib}/webkit2gtk-4.1/MiniBrowser`).find((file) => fs.existsSync(file));
  if (process.env.DISPLAY && fs.existsSync(driver) && miniBrowser) {
    const webkit = await require(path.join(root, 'tests', 'web', 'webdriver.js')).launch({ driver, binary: miniBrowser });
    try {
      await paintAndReady('WebKit, CPU 1x', programsAt(`${base}/wk`), `${base}/wk`,
                          (url, how) => webkitLoad(webkit, url, how));
    } finally {
      await webkit.close();
    }
  } else {
    console.log('\nWebKit: not measured (needs DISPLAY, WebKitWebDriver and MiniBrowser; run under tests/support/xdisplay.py run --)');
  }
  server.close();
})().catch((e) => { console.error(e); process.exit(1); });
