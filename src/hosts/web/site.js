// The page around the game: what is there before the program starts and
// after it ends. Loaded first.
'use strict';

// Says in words why the game cannot start, in place of a black page.
function Unable(text) {
  var panel = document.getElementById('unable');
  if (!panel.hidden) return;
  panel.textContent = text;
  panel.hidden = false;
}

var UNABLE_TEXT = 'Ballista cannot start here: it needs WebAssembly, which this browser ' +
                  'or the site serving the page does not allow.';

// Compiling the smallest module shows whether WebAssembly may run at all:
// a browser may lack it, and a page's security policy may forbid it.
function WebAssemblyRuns() {
  try {
    var empty = new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]);
    return typeof WebAssembly === 'object' && new WebAssembly.Module(empty) instanceof WebAssembly.Module;
  } catch (error) {
    return false;
  }
}

var Module = {
  onAbort: function() {
    Unable(WebAssemblyRuns() ? 'Ballista stopped: it could not load its program.' : UNABLE_TEXT);
  },
};

if (!WebAssemblyRuns()) Unable(UNABLE_TEXT);

document.getElementById('restart').addEventListener('click', function() {
  location.reload();
});

// Kept for play without a network after this visit (not where the page is
// opened as a file, or where the browser has no workers). Its fetching of
// the whole site waits for the game's first picture, which it would delay.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  var keepSite = function() {
    navigator.serviceWorker.register('sw.js').catch(function() {});
  };
  if (typeof PerformanceObserver === 'undefined') {
    window.addEventListener('load', keepSite);
  } else {
    var firstFrame = new PerformanceObserver(function(list) {
      if (!list.getEntriesByName('ballista-first-frame').length) return;
      firstFrame.disconnect();
      keepSite();
    });
    firstFrame.observe({type: 'mark'});
  }
}

// The touch keys: each button is a key press for the game, as the keyboard
// would send it; the keyboard button brings up the device's keyboard, whose
// typing reaches the game through a hidden text field.
(function() {
  var bar = document.getElementById('touchbar');
  var typing = document.getElementById('typing');
  var press = function(code, key) {
    window.dispatchEvent(new KeyboardEvent('keydown', {code: code, key: key, bubbles: true,
                                                       cancelable: true}));
    window.dispatchEvent(new KeyboardEvent('keyup', {code: code, key: key, bubbles: true}));
  };
  window.addEventListener('touchstart', function() {
    document.body.classList.add('touch');
  }, {once: true, passive: true});
  bar.addEventListener('click', function(event) {
    var button = event.target.closest('button');
    if (!button) return;
    if (button.id === 'type') {
      typing.focus();
      return;
    }
    press(button.dataset.code, button.dataset.key);
    // The device's keyboard stays up while a name is typed.
    if (document.activeElement !== typing) button.blur();
  });
  // What a device's keyboard types arrives as input, not as keys.
  typing.addEventListener('input', function(event) {
    if (event.inputType === 'deleteContentBackward') {
      press('Backspace', 'Backspace');
    } else if (event.data) {
      Array.from(event.data).forEach(function(character) { press('', character); });
    }
    typing.value = '';
  });
  typing.addEventListener('keydown', function(event) {
    if (event.key === 'Enter' || event.key === 'Escape') typing.blur();
  });
})();
