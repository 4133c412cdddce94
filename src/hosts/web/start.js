// Starts the page's program once the panels have said what it is to do:
// the game with online play when they gave it arguments (a set online),
// else the game alone, the smaller download. Loaded last.
'use strict';

(function() {
  var program = document.createElement('script');
  program.src = Module['arguments'] ? 'ballista-online.js' : 'ballista.js';
  program.async = true;
  document.body.appendChild(program);
})();
