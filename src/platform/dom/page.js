// The DOM back end's side in the page: forms and controls as elements, the keys a desktop
// window gives them, the event queue the program's loop waits on, and the modal report.
// Linked into the program with --js-library; called from C++ through private.h. Each of the
// objects below holds one concern; the srl_ functions after them are the program's calls.
mergeInto(LibraryManager.library, {
  // Texts cross between the page and the program as UTF-8 with their length, never ended
  // by a NUL: a box's text may hold one, and every control character, and arrives whole.
  // Encoding follows the desktop's UTF-16 conversion: a lone surrogate becomes U+FFFD.
  $SRLText: {
    decoder: null,
    encoder: null,
    text: function(ptr, length) {
      if (length <= 0) return '';
      if (!SRLText.decoder) SRLText.decoder = new TextDecoder('utf-8');
      return SRLText.decoder.decode(HEAPU8.subarray(ptr, ptr + length));
    },
    // The text in memory of the program's own (malloc'ed, for free()); its length in bytes
    // goes to lengthPtr.
    give: function(text, lengthPtr) {
      if (!SRLText.encoder) SRLText.encoder = new TextEncoder();
      var bytes = SRLText.encoder.encode(text);
      var ptr = _malloc(bytes.length + 1);
      HEAPU8.set(bytes, ptr);
      HEAPU8[ptr + bytes.length] = 0;
      HEAP32[lengthPtr >> 2] = bytes.length;
      return ptr;
    }
  },

  // The program names elements by number; 0 is never used. The page may already hold the
  // window, written into it when the program was built (class srl-page on the root, each
  // element named by id "srl-" and its name in the layout): the program takes those elements
  // over instead of making new ones, and gives them every property again from its layout, so
  // a page written from another layout is set right.
  $SRLElements__deps: ['$SRLKeys', '$SRLWait'],
  $SRLElements: {
    elements: [null],
    activeForm: 0,
    add: function(element) {
      element.srlTaken = true;
      SRLElements.elements.push(element);
      return SRLElements.elements.length - 1;
    },
    root: function() {
      var root = document.getElementById('srlatch');
      if (!root) {
        root = document.createElement('div');
        root.id = 'srlatch';
        document.body.appendChild(root);
      }
      return root;
    },
    // Each kind of element: its tag, its class and what the page gives it of its own (its
    // handlers), on an element made here as on one taken over.
    kinds: {
      form: { tag: 'DIV', className: 'srl-form', wire: function(form) {
        form.srlTabOrder = [];
        form.addEventListener('keydown', function(event) { SRLKeys.keydown(form, event); });
      } },
      label: { tag: 'SPAN', className: 'srl-label', wire: function() {} },
      edit: { tag: 'INPUT', className: 'srl-edit', wire: function(element) {
        element.setAttribute('spellcheck', 'false');
        element.setAttribute('autocomplete', 'off');
        // The first click into the box selects its whole text, unless it drags a selection.
        element.addEventListener('mousedown', function() {
          element.srlSelectOnUp = document.activeElement !== element;
        });
        element.addEventListener('click', function() {
          if (element.srlSelectOnUp && element.selectionStart === element.selectionEnd) {
            element.select();
          }
          element.srlSelectOnUp = false;
        });
      } },
      button: { tag: 'BUTTON', className: 'srl-button', wire: function(element, id) {
        element.type = 'button';
        element.addEventListener('click', function() { SRLWait.post(id); });
      } }
    },
    // A new element of `kind` in `parent`, numbered.
    make: function(kind, parent) {
      var type = SRLElements.kinds[kind];
      var element = document.createElement(type.tag);
      if (kind === 'edit') element.type = 'text';
      element.className = type.className;
      element.srlKind = kind;
      if (kind !== 'form' && kind !== 'label') element.tabIndex = -1;
      var id = SRLElements.add(element);
      type.wire(element, id);
      parent.appendChild(element);
      return id;
    },
    // The element the program named `name`: one the page was written with takes its place,
    // cleared of everything the layout gives (what the user typed into a box stays).
    name: function(id, name) {
      var made = SRLElements.elements[id];
      var found = document.getElementById('srl-' + name);
      if (!found || found.srlTaken || found.tagName !== made.tagName) {
        made.id = 'srl-' + name;
        return;
      }
      var kind = made.srlKind;
      var parent = made.parentNode;
      parent.removeChild(made);
      // Not moved when it is where it belongs: a move would take the focus from it.
      if (found.parentNode !== parent) parent.appendChild(found);
      // The written page's own style stops applying; the program's takes over.
      var root = SRLElements.root();
      root.classList.remove('srl-page');
      root.hidden = false;
      ['style', 'aria-label', 'tabindex', 'autofocus', 'lang'].forEach(function(attribute) {
        found.removeAttribute(attribute);
      });
      found.className = SRLElements.kinds[kind].className;
      if (kind === 'edit') {
        found.srlTyped = found.value !== found.defaultValue;
        found.defaultValue = '';
      } else if (kind !== 'form') {
        found.textContent = '';
      }
      if (kind !== 'form' && kind !== 'label') found.tabIndex = -1;
      found.srlKind = kind;
      found.srlTaken = true;
      SRLElements.kinds[kind].wire(found, id);
      SRLElements.elements[id] = found;
    },
    // What the written page held that the program's layout has not: gone once it is shown.
    prune: function(form) {
      var stale = [];
      var walk = function(parent) {
        for (var child = parent.firstElementChild; child; child = child.nextElementSibling) {
          if (!child.srlTaken) stale.push(child);
        }
      };
      walk(SRLElements.root());
      walk(form);
      stale.forEach(function(element) {
        if (element.id && element.id.indexOf('srl-') === 0) element.parentNode.removeChild(element);
      });
    },
    // Presses the page kept before the program ran (start.js), handed over in order.
    takeEarly: function() {
      var early = window.srlatchEarly;
      if (!early || early.taken) return;
      early.taken = true;
      early.presses.forEach(function(element) {
        var id = SRLElements.elements.indexOf(element);
        if (id > 0) SRLWait.queue.push(id);
      });
      early.presses = [];
    }
  },

  // The keys a desktop window gives its controls: Tab round the form's tab order, the arrows
  // between buttons.
  $SRLKeys: {
    // The next or previous control of the form's tab order from `from`, round the end.
    step: function(form, from, forward) {
      var order = form.srlTabOrder || [];
      if (order.length === 0) return null;
      var at = order.indexOf(from);
      if (at < 0) return order[forward ? 0 : order.length - 1];
      return order[(at + (forward ? 1 : order.length - 1)) % order.length];
    },
    // Focus brought by the keyboard: a box's whole text is selected, so typing replaces it.
    focusByKey: function(element) {
      if (!element) return;
      element.focus();
      if (element.tagName === 'INPUT') element.select();
    },
    keydown: function(form, event) {
      if (event.altKey || event.ctrlKey || event.metaKey) return;
      var target = event.target;
      if (event.key === 'Tab') {
        event.preventDefault();
        SRLKeys.focusByKey(SRLKeys.step(form, target, !event.shiftKey));
      } else if (target.tagName === 'BUTTON' && !event.shiftKey) {
        var forward = { ArrowRight: true, ArrowDown: true, ArrowLeft: false, ArrowUp: false };
        if (event.key in forward) {
          event.preventDefault();
          SRLKeys.focusByKey(SRLKeys.step(form, target, forward[event.key]));
        }
      }
    }
  },

  // The program waits for the user (Asyncify suspends its stack meanwhile): presses are
  // queued until the program's loop takes them.
  $SRLWait: {
    queue: [],     // clicked element numbers the program has not yet taken
    waiter: null,  // the program's loop, while it waits for the user
    post: function(element) {
      if (SRLWait.waiter) {
        var wake = SRLWait.waiter;
        SRLWait.waiter = null;
        // Out of the page's event handler: the program runs on its own turn.
        Promise.resolve().then(function() { wake(element); });
      } else {
        SRLWait.queue.push(element);
      }
    },
    // Suspends the program until `start` calls back. The first time, the page also learns
    // when the program's main function returns at last, and ends the program with its code
    // (the toolchain leaves a main that was suspended without an end of its own).
    watching: false,
    sleep: function(start) {
      var value = Asyncify.handleSleep(start);
      if (!SRLWait.watching) {
        SRLWait.watching = true;
        Promise.resolve().then(function() {
          if (Asyncify.currData) Asyncify.whenDone().then(SRLWait.end, SRLWait.end);
        });
      }
      return value;
    },
    // The toolchain ends a main that has stopped to wait by throwing, which costs the page a
    // millisecond on its first throw, on the way to the first frame. Nothing is left to stop
    // then (the program's stack is saved for its wait), so that one throw is left out; every
    // real end still throws.
    quit: function(status, toThrow) {
      if (Asyncify.currData) return;
      throw toThrow;
    },
    end: function(code) {
      try {
        exit(typeof code === 'number' ? code : 1);
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
    }
  },

  $SRLWait__postset: 'quit_ = SRLWait.quit;',

  // The modal report: one <dialog>, made on first use and filled from the report the program
  // gives piece by piece (srl_report_*) before it asks.
  $SRLReport__deps: ['$SRLText'],
  $SRLReport: {
    given: null, // the report being given: title, message, lines, captions
    pending: function() {
      return SRLReport.given ||
        (SRLReport.given = { title: '', message: '', lines: [], ok: '', cancel: '' });
    },
    // A long message goes in as blocks the page lays out only when they scroll into view:
    // a megabyte laid out at once would hold the report back for a second. The text itself
    // stays whole (a character pair is never cut).
    chunk: 4096,
    fill: function(element, text) {
      element.textContent = '';
      if (text.length <= SRLReport.chunk) {
        element.textContent = text;
        return;
      }
      var blocks = document.createDocumentFragment();
      for (var at = 0; at < text.length;) {
        var end = Math.min(at + SRLReport.chunk, text.length);
        var last = text.charCodeAt(end - 1);
        if (end < text.length && last >= 0xD800 && last <= 0xDBFF) ++end;
        var block = document.createElement('div');
        block.className = 'srl-chunk';
        block.textContent = text.slice(at, end);
        blocks.appendChild(block);
        at = end;
      }
      element.appendChild(blocks);
    },
    // A caption with "&" before its access key ("&&" for an "&" of its own).
    caption: function(button, text) {
      var shown = '';
      var key = '';
      for (var i = 0; i < text.length; ++i) {
        if (text[i] === '&' && i + 1 < text.length) {
          ++i;
          if (text[i] !== '&' && !key) key = text[i].toLowerCase();
        }
        shown += text[i];
      }
      button.textContent = shown;
      button.accessKey = key;
    },
    dialog: null,
    make: function() {
      var dialog = document.createElement('dialog');
      dialog.className = 'srl-report';
      dialog.setAttribute('role', 'alertdialog');
      dialog.setAttribute('aria-modal', 'true');
      dialog.setAttribute('aria-labelledby', 'srl-report-title');
      dialog.setAttribute('aria-describedby', 'srl-report-message srl-report-lines');
      dialog.innerHTML =
        '<h1 id="srl-report-title"></h1>' +
        '<div id="srl-report-message" class="srl-message" tabindex="-1"></div>' +
        '<p id="srl-report-lines" class="srl-lines"></p>' +
        '<div class="srl-answers"><button type="button" value="ok">OK</button>' +
        '<button type="button" value="cancel">Cancel</button></div>';
      var report = {
        dialog: dialog,
        title: dialog.querySelector('h1'),
        message: dialog.querySelector('.srl-message'),
        lines: dialog.querySelector('.srl-lines'),
        ok: dialog.querySelector('button[value=ok]'),
        cancel: dialog.querySelector('button[value=cancel]'),
        answer: null
      };
      SRLReport.listen(report);
      document.body.appendChild(dialog);
      return report;
    },
    // The report's answers: its buttons, Enter, Escape and its close.
    listen: function(report) {
      var dialog = report.dialog;
      // Each showing is answered once, by the first of its answers. Closing the report queues
      // a close event that may come after the next report has opened: a close is the user's
      // answer only while the report is shut and its answer is still awaited.
      var answer = function(value) {
        if (!report.answer || !dialog.open) return;
        var give = report.answer;
        report.answer = null;
        dialog.close();
        give(value);
      };
      report.ok.addEventListener('click', function() { answer(1); });
      report.cancel.addEventListener('click', function() { answer(0); });
      dialog.addEventListener('keydown', function(event) {
        if (event.key === 'Enter') { event.preventDefault(); answer(1); }
        else if (event.key === 'Escape') { event.preventDefault(); answer(0); }
        else if (event.key === 'Tab') {
          // Round the two buttons, as in a desktop dialog.
          event.preventDefault();
          (document.activeElement === report.ok ? report.cancel : report.ok).focus();
        }
      });
      dialog.addEventListener('cancel', function(event) { event.preventDefault(); answer(0); });
      dialog.addEventListener('close', function() {
        if (dialog.open || !report.answer) return;
        var give = report.answer;
        report.answer = null;
        give(0);
      });
    },
    // Shows the report given and waits; `answered` is called with 1 for its default button,
    // 0 for the cancel button, Escape or a close.
    show: function(answered) {
      var report = SRLReport.dialog || (SRLReport.dialog = SRLReport.make());
      var given = SRLReport.pending();
      SRLReport.given = null;
      report.title.textContent = given.title;
      SRLReport.caption(report.ok, given.ok);
      SRLReport.caption(report.cancel, given.cancel);
      SRLReport.fill(report.message, given.message);
      // Each line under the message on a line of its own.
      report.lines.textContent = given.lines.join(String.fromCharCode(10));
      report.message.scrollTop = 0;
      var before = document.activeElement;
      report.answer = function(value) {
        if (value === 1 && before && before !== document.body) before.focus();
        Promise.resolve().then(function() { answered(value); });
      };
      // The page's selection is dropped first: left in a box with a long text, it would be
      // walked over, character by character, once the box is made inert behind the report
      // (in Chromium, half a second for a megabyte). A box selects its whole text when it is
      // entered again, so nothing of it is lost.
      var selection = window.getSelection();
      if (selection) selection.removeAllRanges();
      report.dialog.showModal();
      report.ok.focus();
    }
  },

  // Asked first in every program: it also brings in the end of a waiting main (SRLWait).
  srl_has_page__deps: ['$SRLWait'],
  srl_has_page: function() {
    return (typeof document !== 'undefined' && document.body) ? 1 : 0;
  },

  srl_program_name__deps: ['$SRLText', 'malloc'],
  srl_program_name: function(lengthPtr) {
    return SRLText.give(Module['programName'] || 'srlatch', lengthPtr);
  },

  // --- forms and their controls

  srl_create_form__deps: ['$SRLElements'],
  srl_create_form: function() {
    var id = SRLElements.make('form', SRLElements.root());
    SRLElements.elements[id].hidden = true;
    return id;
  },

  srl_set_name__deps: ['$SRLElements', '$SRLText'],
  srl_set_name: function(id, ptr, length) {
    SRLElements.name(id, SRLText.text(ptr, length));
  },

  srl_place_form__deps: ['$SRLElements'],
  srl_place_form: function(id, width, height) {
    var form = SRLElements.elements[id];
    form.style.width = width + 'px';
    form.style.height = height + 'px';
  },

  srl_set_page_title__deps: ['$SRLText'],
  srl_set_page_title: function(ptr, length) {
    document.title = SRLText.text(ptr, length);
  },

  srl_show_form__deps: ['$SRLElements'],
  srl_show_form: function(id) {
    var form = SRLElements.elements[id];
    form.hidden = false;
    SRLElements.prune(form);
    // From here on the program's texts go into the boxes, whatever was typed before.
    SRLElements.elements.forEach(function(element) { if (element) element.srlTyped = false; });
    SRLElements.activeForm = id;
    SRLElements.takeEarly();
    // For the page's own timing (and the benchmark): when the window is there to be used.
    if (typeof performance === 'object' && performance.mark) performance.mark('srlatch-window-shown');
  },

  srl_active_form__deps: ['$SRLElements'],
  srl_active_form: function() { return SRLElements.activeForm; },

  srl_remove__deps: ['$SRLElements'],
  srl_remove: function(id) {
    var element = SRLElements.elements[id];
    if (!element) return;
    if (element.parentNode) element.parentNode.removeChild(element);
    SRLElements.elements[id] = null;
    if (SRLElements.activeForm === id) SRLElements.activeForm = 0;
  },

  srl_create_label__deps: ['$SRLElements'],
  srl_create_label: function(formId) {
    return SRLElements.make('label', SRLElements.elements[formId]);
  },

  srl_create_edit__deps: ['$SRLElements'],
  srl_create_edit: function(formId) {
    return SRLElements.make('edit', SRLElements.elements[formId]);
  },

  srl_create_button__deps: ['$SRLElements'],
  srl_create_button: function(formId) {
    return SRLElements.make('button', SRLElements.elements[formId]);
  },

  srl_set_bounds__deps: ['$SRLElements'],
  srl_set_bounds: function(id, left, top, width, height) {
    var style = SRLElements.elements[id].style;
    style.left = left + 'px';
    style.top = top + 'px';
    if (width >= 0) style.width = width + 'px';
    if (height >= 0) style.height = height + 'px';
  },

  srl_set_text__deps: ['$SRLElements', '$SRLText'],
  srl_set_text: function(id, ptr, length) {
    var element = SRLElements.elements[id];
    var text = SRLText.text(ptr, length);
    if (element.tagName === 'INPUT') {
      // Also the box's text as written into the page.
      element.defaultValue = text;
      // What the user typed before the program ran stays, in place of the layout's text.
      if (element.srlTyped) {
        element.srlTyped = false;
        return;
      }
      element.value = text;
      // The start of a text that does not fit is shown, as in a freshly filled box.
      element.setSelectionRange(0, 0);
      element.scrollLeft = 0;
    } else {
      element.textContent = text;
    }
  },

  srl_get_text__deps: ['$SRLElements', '$SRLText', 'malloc'],
  srl_get_text: function(id, lengthPtr) {
    return SRLText.give(SRLElements.elements[id].value, lengthPtr);
  },

  srl_set_label_color__deps: ['$SRLElements'],
  srl_set_label_color: function(id, red, green, blue, opaque) {
    SRLElements.elements[id].style.backgroundColor =
      opaque ? 'rgb(' + red + ',' + green + ',' + blue + ')' : 'transparent';
  },

  srl_measure__deps: ['$SRLElements'],
  srl_measure: function(id, widthPtr, heightPtr) {
    var r = SRLElements.elements[id].getBoundingClientRect();
    HEAP32[widthPtr >> 2] = Math.ceil(r.width);
    HEAP32[heightPtr >> 2] = Math.ceil(r.height);
  },

  srl_set_accessible_name__deps: ['$SRLElements', '$SRLText'],
  srl_set_accessible_name: function(id, ptr, length) {
    SRLElements.elements[id].setAttribute('aria-label', SRLText.text(ptr, length));
  },

  srl_set_tab_order__deps: ['$SRLElements'],
  srl_set_tab_order: function(formId, ptr, count) {
    var order = [];
    for (var i = 0; i < count; ++i) {
      var element = SRLElements.elements[HEAP32[(ptr >> 2) + i]];
      // Reachable by the page's own Tab in the same order (screen readers, the first Tab
      // into the page, and a page written at build time before the program runs).
      element.tabIndex = i + 1;
      order.push(element);
    }
    // The page's order follows the tab order, so that assistive tools walk it the same way.
    var form = SRLElements.elements[formId];
    form.srlTabOrder = order;
  },

  srl_focus_first__deps: ['$SRLElements', '$SRLKeys'],
  srl_focus_first: function(formId) {
    var form = SRLElements.elements[formId];
    var order = form.srlTabOrder;
    if (!order.length) return;
    // Written into the page, the focus is there from its first frame.
    order[0].setAttribute('autofocus', '');
    // The user already in the window (a written page) keeps the focus where it is.
    var active = document.activeElement;
    if (active && form.contains(active)) return;
    SRLKeys.focusByKey(order[0]);
  },

  // --- waiting for the user

  srl_wait_event__deps: ['$SRLWait'],
  srl_wait_event: function() {
    if (SRLWait.queue.length) return SRLWait.queue.shift();
    return SRLWait.sleep(function(wakeUp) { SRLWait.waiter = wakeUp; });
  },

  // --- the report

  srl_report_title__deps: ['$SRLReport', '$SRLText'],
  srl_report_title: function(ptr, length) {
    SRLReport.pending().title = SRLText.text(ptr, length);
  },

  srl_report_message__deps: ['$SRLReport', '$SRLText'],
  srl_report_message: function(ptr, length) {
    SRLReport.pending().message = SRLText.text(ptr, length);
  },

  srl_report_line__deps: ['$SRLReport', '$SRLText'],
  srl_report_line: function(ptr, length) {
    SRLReport.pending().lines.push(SRLText.text(ptr, length));
  },

  srl_report_button__deps: ['$SRLReport', '$SRLText'],
  srl_report_button: function(isDefault, ptr, length) {
    SRLReport.pending()[isDefault ? 'ok' : 'cancel'] = SRLText.text(ptr, length);
  },

  srl_ask_report__deps: ['$SRLReport', '$SRLWait'],
  srl_ask_report: function(ownerId) {
    return SRLWait.sleep(SRLReport.show);
  }
});
