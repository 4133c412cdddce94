// The "Play online" panel beside the game's picture: a set against another
// player through the Ballista server that served this page. A link's #CODE
// joins that game as the program starts (#CODE-watch watches it); otherwise
// the panel creates a game (and shows its links to pass on, to play and to
// watch) or joins one by its code. Loaded after site.js and before
// start.js, which starts the program with online play when this panel has
// given it arguments. The panel asks the program through
// ballista_play_online and hears through the page's Module; the program
// without online play hands such a set back, and the page starts again
// with the other program, which takes it from the session's storage. What
// a link names after its '#' is the program's to read (online/game_link),
// which says which game it joins or watches, or why it takes none: the
// page must choose its program before either runs, and any address with a
// '#...' starts the one with online play.
'use strict';

(function() {
  // The letters of a game's code: none a reader could take for another.
  var CODE = /^[ABCDEFGHJKMNPRSTUVWXYZ]{6}$/;
  var SERVER_NEEDED = 'Online play needs this page served by a Ballista server, which ' +
                      'plays the games too: run  ballista-server --site build-web/site  and ' +
                      'open the address it gives.';
  var CHOOSE = 'Choose yourself on the scoresheet (Ins adds a name, Enter chooses).';

  var panel = document.getElementById('online');
  var toggle = document.getElementById('online-toggle');
  var body = document.getElementById('online-body');
  var status = document.getElementById('online-status');
  var actions = document.getElementById('online-actions');
  var create = document.getElementById('online-create');
  var joinForm = document.getElementById('online-join');
  var codeField = document.getElementById('online-code');
  var share = document.getElementById('online-share');
  var linkField = document.getElementById('online-link');
  var copy = document.getElementById('online-copy');
  var codeShown = document.getElementById('online-code-shown');
  var watchLinkField = document.getElementById('online-watch-link');
  var page = location.href.split('#')[0];
  var started = false;  // the program runs: it can take a request
  var waiting = null;   // a request made before it ran: [kind, link]
  var asked = false;    // the server was asked whether it plays online

  function Open(open) {
    body.hidden = !open;
    toggle.setAttribute('aria-expanded', String(open));
    if (open) AskServer();
  }

  // Shows `text` in the panel, opened unless it is only a note for later.
  function Say(text, failed, quietly) {
    status.textContent = text;
    status.classList.toggle('failed', !!failed);
    if (text && !quietly) Open(true);
  }

  function BackToGame() {
    document.getElementById('pointer').focus({preventScroll: true});
  }

  function Available(available) {
    actions.hidden = !available;
    if (!available && !status.textContent) Say(SERVER_NEEDED, false, true);
  }

  // Asks the program for an online set: '--create', or '--join' with the code.
  function Ask(kind, link) {
    if (!started) {
      waiting = [kind, link];
      Say('Ballista is starting; the game online follows.', false);
      return;
    }
    var text = function(value) {
      var size = lengthBytesUTF8(value) + 1;
      var pointer = _malloc(size);
      stringToUTF8(value, pointer, size);
      return pointer;
    };
    var kindText = text(kind);
    var linkText = text(link);
    var refused = UTF8ToString(_ballista_play_online(kindText, linkText));
    _free(kindText);
    _free(linkText);
    share.hidden = true;
    if (refused) {
      Say(refused, true);
      return;
    }
    Say(CHOOSE, false);
    BackToGame();
  }

  var HANDED = 'ballista-online-request';

  // A set handed back by the program without online play, once: a reload
  // after it plays offline.
  function Handed() {
    try {
      var handed = JSON.parse(sessionStorage.getItem(HANDED));
      sessionStorage.removeItem(HANDED);
      return handed && typeof handed.kind === 'string' && typeof handed.link === 'string' ?
                 handed : null;
    } catch (error) {
      return null;
    }
  }

  Module['onOnlineHandOver'] = function(kind, link) {
    try {
      sessionStorage.setItem(HANDED, JSON.stringify({kind: kind, link: link}));
    } catch (error) {
      return false;
    }
    location.reload();
    return true;
  };

  // A set handed back, or a link's game, is asked for as the program
  // starts; a link to watch watches even when asked with --join.
  var handed = Handed();
  if (handed) {
    Module['arguments'] = [handed.kind, handed.link];
    Say(CHOOSE, false);
  } else if (location.hash) {
    Module['arguments'] = ['--join', location.href];
  }

  // A Ballista server names the path of its game beside every file of the
  // site; the page links only to its game at /play. It is asked once the
  // panel is first opened: a page started without a network asks nothing.
  function AskServer() {
    if (asked) return;
    asked = true;
    if (location.protocol !== 'http:' && location.protocol !== 'https:') {
      Available(false);
      return;
    }
    fetch(page, {method: 'HEAD', cache: 'no-store'}).then(function(response) {
      Available(response.headers.get('X-Ballista-Play') === '/play');
    }, function() {
      Available(false);
    });
  }

  var previousStoreChange = Module['onStoreChange'];
  Module['onStoreChange'] = function() {
    if (previousStoreChange) previousStoreChange();
    if (started) return;
    started = true;
    // Once the program has gone on to its first wait.
    if (waiting) {
      setTimeout(function() {
        Ask(waiting[0], waiting[1]);
        waiting = null;
      }, 0);
    }
  };

  // The program has read the link: its game is named here. A reload after
  // the set starts the game offline, not this link's game again.
  Module['onOnlineStarted'] = function(watching, code) {
    if (location.hash) {
      history.replaceState(history.state, '', page);
      if (watching) {
        Say('Watching game ' + code + '. Esc in the game stops watching.', false);
      } else if (code) {
        Say('Joining game ' + code + '. ' + CHOOSE, false);
      }
    }
    if (watching) document.title = 'Ballista - watching';
  };

  Module['onOnlineWatchLink'] = function(link) {
    watchLinkField.value = link;
  };

  Module['onOnlineLink'] = function(link, code) {
    linkField.value = link;
    codeShown.textContent = code;
    share.hidden = false;
    Say('Waiting for the other player. Give them this link or the code.', false);
  };

  // The set's waits go to the title too, where a player in another tab sees them.
  Module['onOnlineStatus'] = function(text) {
    var problem = /^Ballista: /.test(text);
    if (!problem) document.title = text ? 'Ballista - ' + text : 'Ballista';
    Say(text, problem, !problem);
  };

  Module['onOnlineOutcome'] = function(text) {
    share.hidden = true;
    Say(text, !/^The set is over/.test(text));
  };

  toggle.addEventListener('click', function(event) {
    Open(body.hidden);
    if (event.detail > 0) toggle.blur();
  });

  create.addEventListener('click', function() {
    Ask('--create', page);
  });

  joinForm.addEventListener('submit', function(event) {
    event.preventDefault();
    var code = codeField.value.replace(/\s+/g, '').toUpperCase();
    if (!CODE.test(code)) {
      Say('A game code is six letters, such as ABCDEF (no I, L, O or Q).', true);
      codeField.focus();
      return;
    }
    codeField.value = '';
    Ask('--join', page + '#' + code);
  });

  linkField.addEventListener('focus', function() { linkField.select(); });
  watchLinkField.addEventListener('focus', function() { watchLinkField.select(); });

  copy.addEventListener('click', function() {
    linkField.focus();
    linkField.select();
    var copied = function() { Say('The link is copied.', false); };
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(linkField.value).then(copied, function() {});
    } else if (document.execCommand && document.execCommand('copy')) {
      copied();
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
})();
