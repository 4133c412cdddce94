// The program's side of the online panel (online_panel.js), which hears
// through the page's Module. Linked with --js-library.
mergeInto(LibraryManager.library, {
  // Kept until the program has ended and its files are saved (web_page.js).
  ballista_online_ended__deps: ['$Ballista'],
  ballista_online_ended: function() {
    Ballista.keepTimeHidden = false;
  },
  ballista_online_hand_over__deps: ['$Ballista'],
  ballista_online_hand_over: function(kind, link) {
    Ballista.handOver = {kind: UTF8ToString(kind), link: UTF8ToString(link)};
  },
  // While an online set is in play a hidden page keeps time (web_page.js).
  ballista_online_started__deps: ['$Ballista'],
  ballista_online_started: function(watching, code) {
    Ballista.keepTimeHidden = true;
    var hear = Module['onOnlineStarted'];
    if (hear) hear(!!watching, UTF8ToString(code));
  },
  ballista_online_link: function(link, code) {
    var hear = Module['onOnlineLink'];
    if (hear) hear(UTF8ToString(link), UTF8ToString(code));
  },
  ballista_online_watch_link: function(link) {
    var hear = Module['onOnlineWatchLink'];
    if (hear) hear(UTF8ToString(link));
  },
  ballista_online_status: function(status) {
    var hear = Module['onOnlineStatus'];
    if (hear) hear(UTF8ToString(status));
  },
  ballista_online_outcome__deps: ['$Ballista'],
  ballista_online_outcome: function(outcome) {
    Ballista.keepTimeHidden = false;
    var hear = Module['onOnlineOutcome'];
    if (hear) hear(UTF8ToString(outcome));
  },
});
