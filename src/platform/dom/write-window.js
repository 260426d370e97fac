// Writes the window down as the program makes it: runs the built program (its script and
// wasm, with the page's start script) in node on a small document of its own (jsdom), lets it
// build its main window from the layout it carries, and writes the element tree it made, with
// its style as one rule per element, so that the page can hold the window before any of its
// scripts has run. The program takes those elements over when it starts (page.js).
//   node write-window.js <program.js> <program.wasm> <start.js> <name> <out.json>
// out.json: { "title": the page's title, "html": the window's root element, "css": its rules }
'use strict';
const fs = require('fs');
const { JSDOM } = require('jsdom');

const [script, wasm, start, name, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: write-window.js program.js program.wasm start.js name out.json');
  process.exit(2);
}

const dom = new JSDOM('<!doctype html><html lang="en"><head><title></title></head>' +
                      '<body><div id="srlatch"></div></body></html>',
                      { runScripts: 'outside-only', pretendToBeVisual: true });
const window = dom.window;
const document = window.document;
window.TextDecoder = TextDecoder;
window.TextEncoder = TextEncoder;

// The start script reads its settings from its own tag; the wasm is given to the program here.
const tag = document.createElement('script');
tag.setAttribute('data-name', name);
Object.defineProperty(document, 'currentScript', { value: tag, configurable: true });
window.eval(fs.readFileSync(start, 'utf8'));
delete document.currentScript;
const bytes = fs.readFileSync(wasm);
let failure = null;
window.Module.instantiateWasm = function(imports, done) {
  WebAssembly.instantiate(bytes, imports).then((result) => done(result.instance), (error) => {
    failure = error;
  });
  return {};
};
const onAbort = window.Module.onAbort;
window.Module.onAbort = function(what) {
  failure = new Error('the program stopped: ' + what);
  onAbort(what);
};
window.Module.onExit = function(code) { failure = new Error('the program ended with ' + code); };
window.eval(fs.readFileSync(script, 'utf8'));

// The program builds its window in one go and then waits for the user: the window is
// written once it is shown.
const given = Date.now();
(function wait() {
  if (failure) {
    console.error('write-window.js: ' + (failure.stack || failure));
    process.exit(1);
  }
  const form = document.querySelector('#srlatch > .srl-form');
  if (!form || form.hidden) {
    if (Date.now() - given > 20000) {
      console.error('write-window.js: the program showed no window');
      process.exit(1);
    }
    setTimeout(wait, 5);
    return;
  }
  // Its start finished (the start script's marks come last, in the same turn).
  setTimeout(write, 0);
})();

function write() {
  const root = document.getElementById('srlatch');
  const rules = [];
  for (const element of root.querySelectorAll('[style]')) {
    if (!element.id) {
      console.error('write-window.js: an element without a name has a style of its own');
      process.exit(1);
    }
    // Scoped to the written page: once the program takes the window over, its own style
    // applies alone.
    rules.push('.srl-page #' + element.id + '{' + element.style.cssText + '}');
    element.removeAttribute('style');
  }
  root.className = 'srl-page';
  fs.writeFileSync(out, JSON.stringify({
    title: document.title,
    html: root.outerHTML,
    css: rules.join('\n') + '\n'
  }) + '\n');
  process.exit(0);
}
