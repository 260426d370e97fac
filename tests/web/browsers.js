// Debian's Chromium and Firefox ESR started for the page tests and the browser benchmark,
// through puppeteer-core (which never brings a browser of its own).
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const executables = { chromium: '/usr/bin/chromium', firefox: '/usr/bin/firefox-esr' };

// Chromium's sandbox does not start as root; for anyone else it stays on.
function chromiumArgs() {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.unshift('--no-sandbox');
  return args;
}

// Started through setpriv, the browser ends with this process even when that is killed
// outright (Chromium also ends when its pipe to us closes).
let dir;
function launcher(executable) {
  if (!fs.existsSync('/usr/bin/setpriv')) return executable;
  if (!dir) {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'srlatch-browser-'));
    process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
  }
  const file = path.join(dir, path.basename(executable));
  fs.writeFileSync(file, `#!/bin/sh\nexec /usr/bin/setpriv --pdeathsig KILL ${executable} "$@"\n`,
                   { mode: 0o755 });
  return file;
}

// name: 'chromium' or 'firefox'; prefs: Firefox's preferences for this run.
function launch(puppeteer, name, { prefs } = {}) {
  const executablePath = launcher(executables[name]);
  return puppeteer.launch(name === 'firefox'
    ? { browser: 'firefox', executablePath, headless: true, ...(prefs && { extraPrefsFirefox: prefs }) }
    : { executablePath, headless: true, pipe: true, args: chromiumArgs() });
}

// Bounds a whole run below the test's own timeout, so that the browser (`current()`, when
// there is one) is closed by us and not left behind by a killed process.
function watchdog(name, ms, current) {
  setTimeout(async () => {
    console.error(`${name}: the run took too long; closing the browser`);
    const browser = current();
    if (browser) await browser.close().catch(() => {});
    process.exit(1);
  }, ms).unref();
}

module.exports = { executables, launch, watchdog };
