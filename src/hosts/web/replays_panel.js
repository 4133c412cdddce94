// The replays panel beside the game's picture: the sets kept in the
// browser's store, newest first, each to watch on the canvas or to
// download; a replay file dropped on the page is watched too. Loaded after
// site.js and before start.js; it asks the program (either of the two) through
// ballista_play_replay and hears through the page's Module.
'use strict';

(function() {
  // Where the page mounts the store (web_page.js) and the game keeps its replays.
  var FOLDER = '/ballista/replays';
  // A dropped file is watched from here, outside the store: it need not be
  // one of this player's sets, and it is not kept.
  var DROPPED = '/dropped';
  // The program refuses larger files, saying so; more is never read.
  var LARGEST = 16 * 1024 * 1024;
  var STARTING = 'Ballista is still starting; try again in a moment.';
  // The name the game gives a replay: the set's start, the players, and a
  // number for a second set started in the same second.
  var NAME = /^(\d{4}-\d\d-\d\d)_(\d\d)(\d\d)(\d\d)_(.+)_vs_(.+?)(?:-(\d+))?\.replay$/;

  var panel = document.getElementById('replays');
  var toggle = document.getElementById('replays-toggle');
  var body = document.getElementById('replays-body');
  var list = document.getElementById('replays-list');
  var empty = document.getElementById('replays-empty');
  var status = document.getElementById('replays-status');
  var started = false;   // the program runs and its files are there
  var listed = null;     // the names shown, in order
  var refreshDue = false;

  function Describe(name) {
    var match = NAME.exec(name);
    if (!match) return {key: '', number: 0, when: name, who: ''};
    var words = function(text) { return text.replace(/_/g, ' '); };
    return {key: match[1] + match[2] + match[3] + match[4], number: parseInt(match[7] || '1', 10),
            when: match[1] + ' ' + match[2] + ':' + match[3] + ':' + match[4],
            who: words(match[5]) + ' vs ' + words(match[6])};
  }

  // Newest first; names of another shape after the game's own.
  function Newer(a, b) {
    var x = Describe(a);
    var y = Describe(b);
    if (x.key !== y.key) return x.key < y.key ? 1 : -1;
    if (x.number !== y.number) return y.number - x.number;
    return a < b ? 1 : a > b ? -1 : 0;
  }

  function Saved() {
    try {
      return FS.readdir(FOLDER).filter(function(name) {
        return /\.replay$/.test(name) && FS.isFile(FS.stat(FOLDER + '/' + name).mode);
      }).sort(Newer);
    } catch (error) {
      return [];  // no set has been kept yet
    }
  }

  function Button(action, text, label, name) {
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = text;
    button.dataset.action = action;
    button.dataset.name = name;
    button.setAttribute('aria-label', label);
    return button;
  }

  function Render(names) {
    var focused = document.activeElement;
    var refocus = list.contains(focused) ? [focused.dataset.action, focused.dataset.name] : null;
    list.textContent = '';
    names.forEach(function(name) {
      var set = Describe(name);
      var item = document.createElement('li');
      var when = document.createElement('span');
      when.className = 'replay-when';
      when.textContent = set.when;
      var who = document.createElement('span');
      who.className = 'replay-who';
      who.textContent = set.who;
      var title = (set.when + ' ' + set.who).trim();
      item.append(when, who, Button('play', 'Watch', 'Watch the set of ' + title, name),
                  Button('download', 'Download', 'Download the replay of ' + title, name));
      list.appendChild(item);
    });
    empty.hidden = names.length > 0;
    toggle.textContent = 'Replays (' + names.length + ')';
    if (refocus) {
      var again = list.querySelector('button[data-action="' + refocus[0] + '"][data-name="' +
                                     CSS.escape(refocus[1]) + '"]');
      (again || toggle).focus();
    }
  }

  // The store changes in the middle of the program's work: the list is read
  // once that work has yielded.
  function Refresh() {
    if (refreshDue) return;
    refreshDue = true;
    setTimeout(function() {
      refreshDue = false;
      var names = Saved();
      if (listed && names.join('/') === listed.join('/')) return;
      listed = names;
      Render(names);
    }, 0);
  }

  function Say(text, failed) {
    status.textContent = text;
    status.classList.toggle('failed', failed);
    if (failed) Open(true);
  }

  // The picture takes the focus (the game hears the keys wherever the focus
  // is outside this panel), so that Tab goes from the game to the panel and back.
  function BackToGame() {
    document.getElementById('pointer').focus({preventScroll: true});
  }

  function Open(open) {
    body.hidden = !open;
    toggle.setAttribute('aria-expanded', String(open));
  }

  // Asks the program to show the replay at `path` on the canvas; a file it
  // refuses is named with the reason.
  function Watch(path) {
    var size = lengthBytesUTF8(path) + 1;
    var text = _malloc(size);
    stringToUTF8(path, text, size);
    var refused = UTF8ToString(_ballista_play_replay(text));
    _free(text);
    if (refused) Say(refused, true);
  }

  function Download(name) {
    var bytes;
    try {
      bytes = FS.readFile(FOLDER + '/' + name);
    } catch (error) {
      Say('Ballista: ' + name + ': cannot be read from this browser\'s store.', true);
      return;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 1000);
  }

  Module['onStoreChange'] = function() {
    started = true;
    Refresh();
  };

  // What the canvas shows: a replay at its pace, or the game again, with
  // the reason when a replay stopped early.
  Module['onReplayState'] = function(file, pace, paused, error) {
    panel.classList.toggle('watching', file !== '');
    if (file) {
      var pacing = 'x' + pace + (paused ? ' (paused)' : '');
      document.title = 'Ballista - replay ' + pacing;
      var set = Describe(file.replace(/^.*\//, ''));
      Say('Watching ' + (set.when + ' ' + set.who).trim() + ', ' + pacing + '. Space pauses, Right ' +
          'skips to the next shot, PgDn to the next round, + and - change the pace, Esc ends.',
          false);
    } else {
      document.title = 'Ballista';
      Say(error, error !== '');
    }
  };

  toggle.addEventListener('click', function(event) {
    Open(body.hidden);
    // A click or a touch leaves the keys to the game; the keyboard stays here.
    if (event.detail > 0) toggle.blur();
  });

  list.addEventListener('click', function(event) {
    var button = event.target.closest('button');
    if (!button) return;
    if (button.dataset.action === 'play') {
      // The replay's keys go to the game from here on.
      BackToGame();
      Watch(FOLDER + '/' + button.dataset.name);
    } else {
      if (event.detail > 0) button.blur();
      Download(button.dataset.name);
    }
  });

  // Keys used in the panel are the panel's: the game hears them only while
  // nothing in the panel has the focus. Esc hands them back.
  panel.addEventListener('keydown', function(event) {
    event.stopPropagation();
    if (event.key === 'Escape') {
      Open(false);
      BackToGame();
    }
  });

  // A file dropped anywhere on the page is watched, from a scratch copy.
  var carriesFiles = function(event) {
    return event.dataTransfer && Array.prototype.indexOf.call(event.dataTransfer.types, 'Files') >= 0;
  };
  window.addEventListener('dragover', function(event) {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    document.body.classList.add('dropping');
  });
  window.addEventListener('dragleave', function(event) {
    if (!event.relatedTarget) document.body.classList.remove('dropping');
  });
  window.addEventListener('drop', function(event) {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    document.body.classList.remove('dropping');
    var file = event.dataTransfer.files[0];
    if (!file) return;
    if (!started) {
      Say(STARTING, true);
      return;
    }
    // Its own name, as the program's messages name it; never a path.
    var name = file.name.replace(/[\/\\]/g, '_').replace(/^\.+/, '') || 'dropped.replay';
    file.slice(0, LARGEST + 1).arrayBuffer().then(function(buffer) {
      if (!FS.analyzePath(DROPPED).exists) FS.mkdir(DROPPED);
      FS.readdir(DROPPED).forEach(function(old) {
        if (old !== '.' && old !== '..') FS.unlink(DROPPED + '/' + old);
      });
      FS.writeFile(DROPPED + '/' + name, new Uint8Array(buffer));
      Watch(DROPPED + '/' + name);
    }, function() {
      Say('Ballista: ' + name + ': cannot be read.', true);
    });
  });
})();
