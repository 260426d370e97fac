// The page's side of the program's start and end: its hooks, its wasm for the site, the marks
// the page's styles and speech need on the window once it is built, and the site's copy for
// use without the network. A file of the site (a strict host refuses inline scripts); the
// single file carries it inline. Read from its own tag: data-name (the program's name),
// data-wasm (the site's wasm; none in the single file, which holds its own), data-program
// (the site's program script, added once the window is drawn) and data-worker (the site's
// service worker, if it has one).
(function() {
  'use strict';
  var tag = document.currentScript;
  var name = tag.getAttribute('data-name') || 'srlatch';
  var wasm = tag.getAttribute('data-wasm');
  var worker = tag.getAttribute('data-worker');
  var program = tag.getAttribute('data-program');

  // The window is written into the page; the program takes it over once it runs. Until then
  // the page keeps what the user does to it: a press on one of its buttons is kept, in order,
  // and carried out by the program as soon as it has taken the window over (page.js takes
  // them from here); a key that presses a button clicks it too. Tab goes round the window's
  // tab order, as the program's does, instead of leaving the page at its last control.
  var early = window.srlatchEarly = { presses: [], taken: false };
  var written = function(target) {
    var form = target.closest ? target.closest('.srl-page .srl-form') : null;
    return form && !form.srlTaken ? form : null;
  };
  document.addEventListener('click', function(event) {
    if (early.taken || !written(event.target)) return;
    var button = event.target.closest('.srl-button');
    if (button) early.presses.push(button);
  }, true);
  document.addEventListener('keydown', function(event) {
    if (early.taken || event.key !== 'Tab') return;
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    var form = written(event.target);
    if (!form) return;
    var order = Array.prototype.filter.call(form.querySelectorAll('[tabindex]'), function(element) {
      return element.tabIndex > 0;
    }).sort(function(a, b) { return a.tabIndex - b.tabIndex; });
    var at = order.indexOf(event.target);
    if (at < 0) return;
    var next = order[(at + (event.shiftKey ? order.length - 1 : 1)) % order.length];
    event.preventDefault();
    next.focus();
    if (next.tagName === 'INPUT') next.select();
  }, true);

  // The site's page is drawn from its own elements and style alone: the rest of the start
  // waits for that first frame, so that nothing but the page comes before it. A hidden page
  // draws no frame, and starts at once. The single file, whose window shows only once this
  // script has run, starts at once too.
  var begin = function() {
    document.removeEventListener('visibilitychange', begin);
    if (begin.done) return;
    begin.done = true;
    start();
  };
  if (program && document.visibilityState !== 'hidden') {
    requestAnimationFrame(function() { setTimeout(begin, 0); });
    document.addEventListener('visibilitychange', begin);
  } else {
    begin();
  }

  function start() {
    // The line that says the page cannot start stays only where no script may run.
    document.documentElement.classList.add('srl-started');

    // Runs `then` once the page's body is there (the failure may come before it is parsed).
    function withBody(then) {
      if (document.body) then();
      else document.addEventListener('DOMContentLoaded', then);
    }

    // The page's side of the program's end: the window is gone, one line says so.
    function ended(text) {
      withBody(function() {
        var line = document.getElementById('srlatch-ended');
        line.textContent = text + ' ';
        var again = document.createElement('a');
        again.href = '';
        again.textContent = 'Start it again';
        again.addEventListener('click', function(event) {
          event.preventDefault();
          location.reload();
        });
        line.appendChild(again);
        line.hidden = false;
        document.getElementById('srlatch').hidden = true;
      });
    }

    // The program never started: one sentence in place of the window says why.
    var refused = false;  // a policy of the page forbade compiling WebAssembly
    var failed = false;
    document.addEventListener('securitypolicyviolation', function(event) {
      // Compiling is refused as an evaluation ("wasm-eval", "eval"), not as a file.
      if (/^script-src/.test(event.effectiveDirective) && /eval/.test(event.blockedURI)) {
        refused = true;
      }
    });
    function cannotStart(reason) {
      if (failed) return;
      failed = true;
      window.srlatchExitCode = 'not started';
      // The violation is reported as its own task, which may come after the compile's failure.
      setTimeout(function() {
        var why;
        if (refused) {
          why = 'this page is not allowed to run WebAssembly (its security policy forbids it).';
        } else if (typeof WebAssembly !== 'object') {
          why = 'this browser does not run WebAssembly, or has it switched off.';
        } else if (reason instanceof WebAssembly.CompileError) {
          why = 'its WebAssembly program could not be compiled (' + reason.message + ').';
        } else {
          why = 'its WebAssembly program did not load (' + reason + ').';
        }
        withBody(function() {
          var line = document.getElementById('srlatch-cannot');
          line.textContent = name + ' cannot start here: ' + why;
          line.classList.add('srl-reason');
          document.documentElement.classList.remove('srl-started');
          document.getElementById('srlatch').hidden = true;
        });
      }, 0);
    }

    // Marks what the stored layout made, which the page cannot tell from the program's calls
    // alone: a label filled with a colour of its own (the contrast themes' styles keep it
    // apart), and a caption in Cyrillic letters, which is Russian on this English page, so that
    // a screen reader speaks it with a Russian voice.
    function markWindow() {
      var labels = document.querySelectorAll('.srl-label');
      for (var i = 0; i < labels.length; ++i) {
        var label = labels[i];
        var fill = label.style.backgroundColor;
        label.classList.toggle('srl-filled', fill !== '' && fill !== 'transparent');
        if (/[\u0400-\u04ff]/.test(label.textContent)) label.lang = 'ru';
      }
    }

    var running = false;
    window.Module = {
      programName: name,
      onRuntimeInitialized: function() { running = true; },
      postRun: [markWindow],
      onExit: function(code) {
        window.srlatchExitCode = code;
        ended(name + ' has ended (exit code ' + code + ').');
      },
      onAbort: function(what) {
        if (!running) {
          cannotStart(what);
          return;
        }
        window.srlatchExitCode = 'abort';
        ended(name + ' has stopped: ' + what + '.');
      }
    };
    if (typeof WebAssembly !== 'object') {
      cannotStart(null);
      return;
    }
    if (!wasm) return;

    // A frame without an origin of its own (sandboxed without allow-same-origin, or the site
    // opened from the disk) cannot fetch the file beside it; a classic script still loads, and
    // the site carries its wasm as one too (as hexadecimal text).
    function byScript() {
      return new Promise(function(resolve, reject) {
        var script = document.createElement('script');
        script.src = wasm + '.js';
        script.onload = function() {
          var hex = window.srlatchWasmHex;
          delete window.srlatchWasmHex;
          if (typeof hex !== 'string') {
            reject(new Error(wasm + '.js holds no program'));
            return;
          }
          var bytes = new Uint8Array(hex.length >> 1);
          var digit = function(c) { return c <= 57 ? c - 48 : c - 87; };
          for (var i = 0; i < bytes.length; ++i) {
            bytes[i] = digit(hex.charCodeAt(2 * i)) << 4 | digit(hex.charCodeAt(2 * i + 1));
          }
          resolve(WebAssembly.compile(bytes));
        };
        script.onerror = function() { reject(new Error(wasm + '.js did not load')); };
        document.head.appendChild(script);
      });
    }

    // Elsewhere the wasm is compiled while it streams in and the program's script loads; the
    // script then starts the program on it at once when it is ready by then.
    function byFetch() {
      var get = function() { return fetch(wasm, { credentials: 'same-origin' }); };
      return WebAssembly.compileStreaming(get()).catch(function(error) {
        if (error instanceof WebAssembly.CompileError) throw error;
        // Served as another type than application/wasm: compiled from its bytes.
        return get().then(function(response) {
          if (!response.ok) throw new Error(wasm + ': HTTP ' + response.status);
          return response.arrayBuffer();
        }).then(function(bytes) { return WebAssembly.compile(bytes); });
      });
    }

    var compiled = window.origin === 'null' ? byScript() : byFetch().catch(function(error) {
      // Not fetched at all: perhaps a frame whose requests count as another origin's.
      if (error instanceof TypeError) return byScript().catch(function() { throw error; });
      throw error;
    });
    // The program starts once the written window has been drawn: started at once, it would run
    // in the same turn as the page's parsing and hold the first frame back. The site's start
    // has waited for that frame already; its program's script is asked for beside the wasm.
    var drawn = program ? Promise.resolve() : new Promise(function(resolve) {
      requestAnimationFrame(function() { setTimeout(resolve, 0); });
    });
    if (program) {
      var script = document.createElement('script');
      script.src = program;
      script.onerror = function() { cannotStart(new Error(program + ' did not load')); };
      document.head.appendChild(script);
    }
    var ready = null;
    compiled.then(function(module) { ready = module; }, function() {});
    window.Module.instantiateWasm = function(imports, done) {
      drawn.then(function() {
        if (ready) {
          done(new WebAssembly.Instance(ready, imports));
        } else {
          compiled.then(function(module) { return WebAssembly.instantiate(module, imports); })
            .then(function(instance) { done(instance); }, cannotStart);
        }
      });
      return {};
    };

    // The site's copy for use without the network, made once the program has started and the
    // page has loaded (its files are fetched again then, and must not hold up the start);
    // refused in a frame without an origin or storage of its own, where the site simply runs
    // without it.
    function keepSite() {
      try {
        navigator.serviceWorker.register(worker).catch(function() {});
      } catch (e) {
        // no service workers here
      }
    }
    if (worker && window.origin !== 'null') {
      window.Module.postRun.push(function() {
        if (document.readyState === 'complete') keepSite();
        else window.addEventListener('load', keepSite);
      });
    }
  }
})();
