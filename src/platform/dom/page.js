// The DOM back end's side in the page: forms and controls as elements, the keys a desktop
// window gives them, the event queue the program's loop waits on, and the modal report.
// Linked into the program with --js-library; called from C++ through private.h.
mergeInto(LibraryManager.library, {
  $SRL: {
    elements: [null],  // element number -> DOM element; 0 is never used
    queue: [],         // clicked element numbers the program has not yet taken
    waiter: null,      // the program's loop, while it waits for the user
    activeForm: 0,
    // Texts cross between the page and the program as UTF-8 with their length, never ended
    // by a NUL: a box's text may hold one, and every control character, and arrives whole.
    // Encoding follows the desktop's UTF-16 conversion: a lone surrogate becomes U+FFFD.
    decoder: null,
    encoder: null,
    text: function(ptr, length) {
      if (length <= 0) return '';
      if (!SRL.decoder) SRL.decoder = new TextDecoder('utf-8');
      return SRL.decoder.decode(HEAPU8.subarray(ptr, ptr + length));
    },
    // The text in memory of the program's own (malloc'ed, for free()); its length in bytes
    // goes to lengthPtr.
    give: function(text, lengthPtr) {
      if (!SRL.encoder) SRL.encoder = new TextEncoder();
      var bytes = SRL.encoder.encode(text);
      var ptr = _malloc(bytes.length + 1);
      HEAPU8.set(bytes, ptr);
      HEAPU8[ptr + bytes.length] = 0;
      HEAP32[lengthPtr >> 2] = bytes.length;
      return ptr;
    },
    add: function(element) { SRL.elements.push(element); return SRL.elements.length - 1; },
    root: function() {
      var root = document.getElementById('srlatch');
      if (!root) {
        root = document.createElement('div');
        root.id = 'srlatch';
        document.body.appendChild(root);
      }
      return root;
    },
    post: function(element) {
      if (SRL.waiter) {
        var wake = SRL.waiter;
        SRL.waiter = null;
        // Out of the page's event handler: the program runs on its own turn.
        Promise.resolve().then(function() { wake(element); });
      } else {
        SRL.queue.push(element);
      }
    },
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
        SRL.focusByKey(SRL.step(form, target, !event.shiftKey));
      } else if (target.tagName === 'BUTTON' && !event.shiftKey) {
        var forward = { ArrowRight: true, ArrowDown: true, ArrowLeft: false, ArrowUp: false };
        if (event.key in forward) {
          event.preventDefault();
          SRL.focusByKey(SRL.step(form, target, forward[event.key]));
        }
      }
    },
    // Suspends the program until `start` calls back. The first time, the page also learns
    // when the program's main function returns at last, and ends the program with its code
    // (the toolchain leaves a main that was suspended without an end of its own).
    watching: false,
    sleep: function(start) {
      var value = Asyncify.handleSleep(start);
      if (!SRL.watching) {
        SRL.watching = true;
        Promise.resolve().then(function() {
          if (Asyncify.currData) Asyncify.whenDone().then(SRL.end, SRL.end);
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
    },
    // A long message goes in as blocks the page lays out only when they scroll into view:
    // a megabyte laid out at once would hold the report back for a second. The text itself
    // stays whole (a character pair is never cut).
    chunk: 4096,
    fill: function(element, text) {
      element.textContent = '';
      if (text.length <= SRL.chunk) {
        element.textContent = text;
        return;
      }
      var blocks = document.createDocumentFragment();
      for (var at = 0; at < text.length;) {
        var end = Math.min(at + SRL.chunk, text.length);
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
    report: null,
    makeReport: function() {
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
      document.body.appendChild(dialog);
      return report;
    }
  },

  $SRL__postset: 'quit_ = SRL.quit;',

  srl_has_page__deps: ['$SRL'],
  srl_has_page: function() {
    return (typeof document !== 'undefined' && document.body) ? 1 : 0;
  },

  srl_program_name__deps: ['$SRL', 'malloc'],
  srl_program_name: function(lengthPtr) {
    return SRL.give(Module['programName'] || 'srlatch', lengthPtr);
  },

  srl_create_form__deps: ['$SRL'],
  srl_create_form: function() {
    var form = document.createElement('div');
    form.className = 'srl-form';
    form.hidden = true;
    form.srlTabOrder = [];
    form.addEventListener('keydown', function(event) { SRL.keydown(form, event); });
    SRL.root().appendChild(form);
    return SRL.add(form);
  },

  srl_place_form__deps: ['$SRL'],
  srl_place_form: function(id, width, height) {
    var form = SRL.elements[id];
    form.style.width = width + 'px';
    form.style.height = height + 'px';
  },

  srl_set_page_title__deps: ['$SRL'],
  srl_set_page_title: function(ptr, length) {
    document.title = SRL.text(ptr, length);
  },

  srl_show_form__deps: ['$SRL'],
  srl_show_form: function(id) {
    SRL.elements[id].hidden = false;
    SRL.activeForm = id;
    // For the page's own timing (and the benchmark): when the window is there to be used.
    if (typeof performance === 'object' && performance.mark) performance.mark('srlatch-window-shown');
  },

  srl_active_form__deps: ['$SRL'],
  srl_active_form: function() { return SRL.activeForm; },

  srl_remove__deps: ['$SRL'],
  srl_remove: function(id) {
    var element = SRL.elements[id];
    if (!element) return;
    if (element.parentNode) element.parentNode.removeChild(element);
    SRL.elements[id] = null;
    if (SRL.activeForm === id) SRL.activeForm = 0;
  },

  srl_create_control__deps: ['$SRL'],
  srl_create_control: function(formId, kind) {
    var element;
    if (kind === 0) {
      element = document.createElement('span');
      element.className = 'srl-label';
    } else if (kind === 1) {
      element = document.createElement('input');
      element.type = 'text';
      element.className = 'srl-edit';
      element.spellcheck = false;
      element.autocomplete = 'off';
      element.tabIndex = -1;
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
    } else {
      element = document.createElement('button');
      element.type = 'button';
      element.className = 'srl-button';
      element.tabIndex = -1;
    }
    var id = SRL.add(element);
    if (kind === 2) element.addEventListener('click', function() { SRL.post(id); });
    SRL.elements[formId].appendChild(element);
    return id;
  },

  srl_set_bounds__deps: ['$SRL'],
  srl_set_bounds: function(id, left, top, width, height) {
    var style = SRL.elements[id].style;
    style.left = left + 'px';
    style.top = top + 'px';
    if (width >= 0) style.width = width + 'px';
    if (height >= 0) style.height = height + 'px';
  },

  srl_set_text__deps: ['$SRL'],
  srl_set_text: function(id, ptr, length) {
    var element = SRL.elements[id];
    var text = SRL.text(ptr, length);
    if (element.tagName === 'INPUT') {
      element.value = text;
      // The start of a text that does not fit is shown, as in a freshly filled box.
      element.setSelectionRange(0, 0);
      element.scrollLeft = 0;
    } else {
      element.textContent = text;
    }
  },

  srl_get_text__deps: ['$SRL', 'malloc'],
  srl_get_text: function(id, lengthPtr) {
    return SRL.give(SRL.elements[id].value, lengthPtr);
  },

  srl_set_label_color__deps: ['$SRL'],
  srl_set_label_color: function(id, red, green, blue, opaque) {
    SRL.elements[id].style.backgroundColor =
      opaque ? 'rgb(' + red + ',' + green + ',' + blue + ')' : 'transparent';
  },

  srl_measure__deps: ['$SRL'],
  srl_measure: function(id, widthPtr, heightPtr) {
    var r = SRL.elements[id].getBoundingClientRect();
    HEAP32[widthPtr >> 2] = Math.ceil(r.width);
    HEAP32[heightPtr >> 2] = Math.ceil(r.height);
  },

  srl_set_accessible_name__deps: ['$SRL'],
  srl_set_accessible_name: function(id, ptr, length) {
    SRL.elements[id].setAttribute('aria-label', SRL.text(ptr, length));
  },

  srl_set_tab_order__deps: ['$SRL'],
  srl_set_tab_order: function(formId, ptr, count) {
    var order = [];
    for (var i = 0; i < count; ++i) {
      var element = SRL.elements[HEAP32[(ptr >> 2) + i]];
      // Reachable by the page's own Tab too (screen readers, the first Tab into the page).
      element.tabIndex = 0;
      order.push(element);
    }
    // The page's order follows the tab order, so that assistive tools walk it the same way.
    var form = SRL.elements[formId];
    form.srlTabOrder = order;
  },

  srl_focus_first__deps: ['$SRL'],
  srl_focus_first: function(formId) {
    var order = SRL.elements[formId].srlTabOrder;
    if (order.length) SRL.focusByKey(order[0]);
  },

  srl_wait_event__deps: ['$SRL'],
  srl_wait_event: function() {
    if (SRL.queue.length) return SRL.queue.shift();
    return SRL.sleep(function(wakeUp) { SRL.waiter = wakeUp; });
  },

  srl_ask_report__deps: ['$SRL'],
  srl_ask_report: function(ownerId, titlePtr, titleLength, bodyPtr, bodyLength, okPtr,
                           okLength, cancelPtr, cancelLength) {
    var title = SRL.text(titlePtr, titleLength);
    var body = SRL.text(bodyPtr, bodyLength);
    var ok = SRL.text(okPtr, okLength);
    var cancel = SRL.text(cancelPtr, cancelLength);
    return SRL.sleep(function(wakeUp) {
      var report = SRL.report || (SRL.report = SRL.makeReport());
      // The body: the message, an empty line, then the two lines about the answers.
      var parts = body.split(String.fromCharCode(10));
      var lines = parts.length >= 3 ? parts.splice(parts.length - 2, 2) : [];
      while (parts.length && parts[parts.length - 1] === '') parts.pop();
      report.title.textContent = title;
      SRL.caption(report.ok, ok);
      SRL.caption(report.cancel, cancel);
      SRL.fill(report.message, parts.join(String.fromCharCode(10)));
      report.lines.textContent = lines.join(String.fromCharCode(10));
      report.message.scrollTop = 0;
      var before = document.activeElement;
      report.answer = function(value) {
        if (value === 1 && before && before !== document.body) before.focus();
        Promise.resolve().then(function() { wakeUp(value); });
      };
      // The page's selection is dropped first: left in a box with a long text, it would be
      // walked over, character by character, once the box is made inert behind the report
      // (in Chromium, half a second for a megabyte). A box selects its whole text when it is
      // entered again, so nothing of it is lost.
      var selection = window.getSelection();
      if (selection) selection.removeAllRanges();
      report.dialog.showModal();
      report.ok.focus();
    });
  }
});
