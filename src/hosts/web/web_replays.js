// The program's side of the replays panel (replays_panel.js), which hears
// through the page's Module what plays on the canvas. Linked with --js-library.
mergeInto(LibraryManager.library, {
  ballista_replay_state: function(file, pace, paused, error) {
    var hear = Module['onReplayState'];
    if (hear) hear(UTF8ToString(file), pace, paused !== 0, UTF8ToString(error));
  },
});
