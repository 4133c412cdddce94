// The page's side of the web host: canvases, waits, sound, the saved-file
// store and the end of the program. Linked with --js-library.
mergeInto(LibraryManager.library, {
  $Ballista: {
    screen: null,   // the emulated screen at its native size
    context: null,
    pointer: null,  // the host-drawn arrow, on a canvas over the screen
    pointerContext: null,
    arrow: null,
    arrowAt: null,  // where the arrow was last drawn
    waker: null,    // ends the current wait
    presentTimer: 0,       // a display frame is to be asked for at its end
    presentFrame: false,   // a display frame is asked for
    yieldChannel: null,
    audio: null,
    soundWarm: false,     // it is up: a context takes a few ms to make
    soundFailed: false,   // the browser gives the page no sound
    gestured: false,      // the browser lets the page start sound
    sendSound: null,      // hands samples to the worklet once it is there
    bridgeSound: null,    // plays samples on the context itself until then
    soundWaiting: [],     // samples that came before the context, with their rate and time
    soundWanted: false,   // the game has sound queued
    soundUnplayed: 0,     // blocks with sound sent that the speaker has not yet played
    // The rate the game synthesises at before the context is there to say
    // its own; those samples are converted to the context's.
    AWAITED_RATE: 48000,
    // A click this late is still heard as its key's; of a longer tone only
    // what is later than this is cut off.
    LATE_SOUND_SECONDS: 0.1,
    STORE: '/ballista',    // where the store is mounted: the program's working directory
    storePersistent: false,
    syncing: false,
    syncPending: false,
    afterSync: [],
    noticeShown: false,
    ended: false,
    takenOver: false,      // another tab plays now: this one writes nothing more
    handOver: null,        // an online set for the program with online play (web_online.js)
    keepTimeHidden: false, // an online set is in play, where the other player waits for this page
    releaseStore: null,    // lets the tab's hold on the store go
    firstFrameMarked: false,

    notice: function(text) {
      if (Ballista.noticeShown) return;
      Ballista.noticeShown = true;
      var element = document.getElementById('notice');
      element.textContent = text;
      element.hidden = false;
    },

    // The program presents at the next display frame, without waking:
    // at most one put per frame, and no wait ends for it.
    requestFrame: function() {
      Ballista.presentTimer = 0;
      Ballista.presentFrame = true;
      requestAnimationFrame(function() {
        Ballista.presentFrame = false;
        _ballista_present();
      });
    },

    // Called from input handlers, which run inside the program's callbacks:
    // the wait ends once they have returned.
    wake: function() {
      var waker = Ballista.waker;
      if (waker) Promise.resolve().then(waker);
    },

    // The browser's first sound context starts its audio service, which
    // holds the page for most of a second inside the constructor. Asking
    // for the list of devices starts that service without holding the
    // page, so it is asked for as this script loads, while the program
    // compiles. Once it is up, the context is made at the first gesture or
    // when the page is idle after the first picture, whichever comes first;
    // a gesture that came before waits for it, and so do its tones. (Where
    // the list cannot be asked for, there is nothing to wait for.)
    warmSound: function() {
      var devices = typeof navigator !== 'undefined' && navigator.mediaDevices;
      if (!devices || !devices.enumerateDevices) {
        Ballista.soundWarm = true;
        return;
      }
      var warm = function() {
        Ballista.soundWarm = true;
        if (Ballista.gestured) {
          Ballista.makeSound();
        } else if (Ballista.firstFrameMarked) {
          Ballista.whenIdle(Ballista.makeSound);
        }
      };
      devices.enumerateDevices().then(warm, warm);
    },

    whenIdle: function(callback) {
      if (window.requestIdleCallback) {
        requestIdleCallback(callback, {timeout: 2000});
      } else {
        setTimeout(callback, 0);
      }
    },

    // The sound: samples synthesised by the game are played by an audio
    // worklet, off the main thread; the context runs only while the game
    // has sound queued and the page is seen, and plays from the first
    // gesture on.
    makeSound: function() {
      if (Ballista.audio || Ballista.ended || Ballista.soundFailed || !Ballista.soundWarm) return;
      try {
        var AudioContext = window.AudioContext || window.webkitAudioContext;
        Ballista.audio = new AudioContext({latencyHint: 'interactive'});
      } catch (error) {
        Ballista.audio = null;  // no sound, and nothing else changes
        Ballista.soundFailed = true;
        Ballista.soundWaiting = [];
        return;
      }
      var audio = Ballista.audio;
      // The context rests only once what was sent has played: on a busy
      // machine it may start later than the game's sound ends.
      var played = function() {
        Module['soundBlocksPlayed'] = (Module['soundBlocksPlayed'] || 0) + 1;
        Ballista.soundUnplayed = Math.max(0, Ballista.soundUnplayed - 1);
        if (Ballista.soundUnplayed === 0) Ballista.runSound();
      };
      var counted = function(send) {
        return function(samples) {
          var sound = Ballista.holdsSound(samples);
          send(samples);
          if (sound && ++Ballista.soundUnplayed === 1) Ballista.runSound();
        };
      };
      var ready = function(send) {
        Ballista.sendSound = send;
        Ballista.playLate(Ballista.soundWaiting, audio.sampleRate, performance.now() / 1000, send);
        Ballista.soundWaiting = [];
      };
      if (audio.audioWorklet && typeof AudioWorkletNode !== 'undefined') {
        // The worklet loads in the background, which on a busy machine takes
        // longer than a click may be late: until it is there the context
        // plays each block itself, so the key that made the context is heard.
        var bridge = Ballista.bufferSpeaker(audio, played);
        Ballista.bridgeSound = counted(bridge.send);
        Ballista.playLate(Ballista.soundWaiting, audio.sampleRate, performance.now() / 1000,
                          Ballista.bridgeSound);
        Ballista.soundWaiting = [];
        audio.audioWorklet.addModule('audio_worklet.js').then(function() {
          var node = new AudioWorkletNode(audio, 'ballista-speaker',
                                          {numberOfInputs: 0, outputChannelCount: [1]});
          node.port.onmessage = played;
          node.connect(audio.destination);
          Ballista.bridgeSound = null;
          var send = counted(function(samples) { node.port.postMessage(samples, [samples.buffer]); });
          // The worklet's first sound follows what the context still plays.
          var rest = Math.round(bridge.remaining() * audio.sampleRate);
          if (rest > 0) send(new Float32Array(rest));
          ready(send);
        }).catch(function() {
          Ballista.bridgeSound = null;
          Ballista.soundFailed = true;  // silence, with nothing kept for it
          Ballista.soundWaiting = [];
        });
      } else {
        // Pages served to another machine without https have no worklets.
        var blocks = [];
        var processor = audio.createScriptProcessor(1024, 0, 1);
        processor.onaudioprocess = function(event) {
          var output = event.outputBuffer.getChannelData(0);
          var filled = 0;
          while (filled < output.length && blocks.length > 0) {
            var block = blocks[0];
            var count = Math.min(output.length - filled, block.samples.length);
            output.set(block.samples.subarray(0, count), filled);
            filled += count;
            block.samples = block.samples.subarray(count);
            if (block.samples.length === 0) {
              blocks.shift();
              if (block.sound) played();
            }
          }
          output.fill(0, filled);
        };
        processor.connect(audio.destination);
        ready(counted(function(samples) {
          blocks.push({samples: samples, sound: Ballista.holdsSound(samples)});
        }));
      }
      Ballista.runSound();
    },

    // Plays blocks of samples on `audio` one after another, each a buffer
    // of its own; `played` hears of each that held sound. `remaining` is
    // how long what was sent still plays.
    bufferSpeaker: function(audio, played) {
      var end = 0;
      return {
        send: function(samples) {
          var buffer = audio.createBuffer(1, samples.length, audio.sampleRate);
          buffer.getChannelData(0).set(samples);
          var source = audio.createBufferSource();
          source.buffer = buffer;
          source.connect(audio.destination);
          if (Ballista.holdsSound(samples)) source.onended = played;
          var start = Math.max(audio.currentTime, end);
          source.start(start);
          end = start + buffer.duration;
        },
        remaining: function() {
          return Math.max(0, end - audio.currentTime);
        },
      };
    },

    holdsSound: function(samples) {
      return samples.some(function(sample) { return sample !== 0; });
    },

    // Blocks of samples ({samples, rate, at}: made at `at` s) that came
    // before the context was there, sent at `rate` from `now` on, each after
    // the one before: what is later than a click may be is cut off, and a
    // block that is over by then is dropped.
    playLate: function(blocks, rate, now, send) {
      var end = -Infinity;  // when the block before would have ended
      blocks.forEach(function(block) {
        var start = Math.max(block.at, end);
        end = start + block.samples.length / block.rate;
        var late = now - start - Ballista.LATE_SOUND_SECONDS;
        var skip = late > 0 ? Math.round(late * block.rate) : 0;
        if (skip >= block.samples.length) return;
        send(Ballista.resample(block.samples.subarray(skip), block.rate, rate));
      });
    },

    // Linear interpolation: the few blocks made before the context said
    // its rate.
    resample: function(samples, from, to) {
      if (from === to) return samples;
      var out = new Float32Array(Math.max(1, Math.round(samples.length * to / from)));
      var last = samples.length - 1;
      for (var i = 0; i < out.length; ++i) {
        var at = Math.min(last, i * from / to);
        var below = Math.floor(at);
        var above = Math.min(last, below + 1);
        out[i] = samples[below] + (samples[above] - samples[below]) * (at - below);
      }
      return out;
    },

    runSound: function() {
      var audio = Ballista.audio;
      if (!audio || audio.state === 'closed') return;
      var wanted = Ballista.soundWanted || Ballista.soundUnplayed > 0;
      var change = wanted && !document.hidden ? audio.resume() : audio.suspend();
      if (change && change.catch) change.catch(function() {});
    },

    // Saved files reach the browser's store after every change: the changes
    // of one moment go together in one transaction, and a change made while
    // a sync runs is followed by another. A tab that another tab took over
    // writes nothing more.
    sync: function() {
      if (!Ballista.storePersistent || Ballista.takenOver) return;
      if (Ballista.syncing) {
        Ballista.syncPending = true;
        return;
      }
      Ballista.syncing = true;
      var finished = function() {
        Ballista.syncing = false;
        if (Ballista.syncPending && !Ballista.takenOver) {
          Ballista.syncPending = false;
          Ballista.sync();
          return;
        }
        var waiting = Ballista.afterSync;
        Ballista.afterSync = [];
        waiting.forEach(function(callback) { callback(); });
      };
      setTimeout(function() {
        Ballista.withStoreTransfer(function(done) {
          if (Ballista.takenOver) {
            done();
            finished();
            return;
          }
          FS.syncfs(false, function(error) {
            done();
            if (error) {
              Ballista.notice('Ballista could not keep its files in this browser; ' +
                              'changes last only until the page is closed.');
            }
            finished();
          });
        });
      }, 0);
    },

    // A page closed, reloaded or put away by the phone may never run again:
    // the set in play is kept as it is so far, cut short (web_replays.cpp),
    // and goes to the browser's store at once. Should the page come back,
    // the set goes on, and its end takes that replay's place.
    keepSet: function() {
      if (Ballista.ended || Ballista.takenOver) return;
      var name = UTF8ToString(_ballista_keep_set());
      if (name) Ballista.storeNow(Ballista.STORE + '/' + name);
    },

    // Writes one file (and its folder, which a load makes first) to the
    // store in a transaction of its own, begun before this handler returns:
    // the sync each change asks for waits for a timer and reads the store
    // before it writes, which a page that is going does not live to do. The
    // transaction writes the whole file or, cut off, nothing; a later sync
    // finds the file there already.
    storeNow: function(path) {
      var db = IDBFS.dbs[Ballista.STORE];
      if (!Ballista.storePersistent || Ballista.takenOver || !db) return;
      try {
        var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        [path.slice(0, path.lastIndexOf('/')), path].forEach(function(entryPath) {
          IDBFS.loadLocalEntry(entryPath, function(error, entry) {
            if (!error) IDBFS.storeRemoteEntry(store, entryPath, entry, function() {});
          });
        });
        if (transaction.commit) transaction.commit();
      } catch (error) {
        // The page lives on, then, and so does the sync the save asked for.
      }
    },

    // Loading the store and saving to it take turns across tabs, so that a
    // tab taking over loads only after the last save of the tab it took
    // over from has landed.
    withStoreTransfer: function(work) {
      if (!navigator.locks) {
        work(function() {});
        return;
      }
      navigator.locks.request('ballista-store-transfer', function() {
        return new Promise(function(resolve) { work(resolve); });
      });
    },

    // One tab plays at a time. `ready` runs once this tab holds the store,
    // at once when no other tab has it, else after the player chooses to
    // take over from the other tab, which then stops.
    claimStore: function(ready) {
      if (!navigator.locks) {
        ready();
        return;
      }
      var hold = function(lock) {
        ready();
        return new Promise(function(resolve) { Ballista.releaseStore = resolve; });
      };
      var lost = function() {
        if (Ballista.ended) return;
        Ballista.takenOver = true;
        Ballista.stop('Ballista is now played in another tab, so this one has stopped.');
      };
      navigator.locks.request('ballista-store', {ifAvailable: true}, function(lock) {
        if (lock) return hold(lock);
        var offer = document.getElementById('elsewhere');
        offer.hidden = false;
        var button = document.getElementById('take-over');
        button.focus();
        button.addEventListener('click', function() {
          offer.hidden = true;
          navigator.locks.request('ballista-store', {steal: true}, hold).catch(lost);
        }, {once: true});
      }).catch(lost);
    },

    // Ends the page's part: no more sound or pointer, the end panel once the
    // last changes are saved, and the store free for another tab.
    stop: function(text) {
      Ballista.ended = true;
      Ballista.pointer.style.cursor = 'default';
      Ballista.pointerContext.clearRect(0, 0, Ballista.pointer.width, Ballista.pointer.height);
      if (Ballista.audio) Ballista.audio.close().catch(function() {});
      Ballista.audio = null;
      Ballista.bridgeSound = null;
      Ballista.soundUnplayed = 0;
      Ballista.soundWaiting = [];
      Ballista.whenSynced(function() {
        if (Ballista.releaseStore) Ballista.releaseStore();
        // An online set asked for in the program without online play: the
        // page starts the program with it in this one's place.
        var handOver = Ballista.handOver;
        if (handOver) {
          var hear = Module['onOnlineHandOver'];
          if (hear && hear(handOver.kind, handOver.link)) return;
          text = 'Ballista could not start online play: this browser keeps nothing for the page.';
        }
        var panel = document.getElementById('ended');
        document.getElementById('ended-reason').textContent = text;
        panel.hidden = false;
        document.getElementById('restart').focus();
        document.title = 'Ballista (ended)';
      });
    },

    // Every change of the files is synced (where the store keeps them) and
    // told to the page's replays panel, which lists what the store holds.
    watchStore: function() {
      ['write', 'rename', 'unlink', 'truncate', 'ftruncate', 'mknod'].forEach(function(name) {
        var original = FS[name];
        FS[name] = function() {
          var result = original.apply(this, arguments);
          Ballista.sync();
          Ballista.storeChanged();
          return result;
        };
      });
      Ballista.storeChanged();
    },

    storeChanged: function() {
      if (Module['onStoreChange']) Module['onStoreChange']();
    },

    whenSynced: function(callback) {
      if (Ballista.syncing) {
        Ballista.afterSync.push(callback);
      } else {
        callback();
      }
    },
  },

  $Ballista__postset: 'Ballista.warmSound();',

  ballista_page_open__deps: ['$Ballista', '$BallistaView'],
  ballista_page_open: function(arrow, width, height) {
    Ballista.screen = document.getElementById('screen');
    Ballista.context = Ballista.screen.getContext('2d', {alpha: false});
    BallistaView.open(Ballista.screen);
    Ballista.pointer = document.getElementById('pointer');
    Ballista.pointerContext = Ballista.pointer.getContext('2d');
    // The arrow on a canvas of its own: drawing a canvas costs the browser
    // far less than putting pixels, which it does at every move.
    var pixels = new Uint8ClampedArray(HEAPU8.slice(arrow, arrow + width * height * 4));
    Ballista.arrow = document.createElement('canvas');
    Ballista.arrow.width = width;
    Ballista.arrow.height = height;
    Ballista.arrow.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    Ballista.yieldChannel = new MessageChannel();
    Ballista.yieldChannel.port1.onmessage = function() {
      if (Ballista.waker) Ballista.waker();
    };
    // Browsers start sound only from a gesture: the first one makes the
    // context if the page has not yet, in time for its key's click.
    var gesture = function() {
      Ballista.gestured = true;
      Ballista.makeSound();
      Ballista.runSound();
    };
    ['keydown', 'mousedown', 'touchend'].forEach(function(type) {
      window.addEventListener(type, gesture, true);
    });
    Ballista.pointer.addEventListener('contextmenu', function(event) { event.preventDefault(); });
    // A hidden page does nothing: no sound, and the game's waits last until
    // it is seen again; but in an online set, where the other player would
    // wait for it, its waits keep time (as often as the browser lets a
    // hidden page's timers run, and the set catches up once seen).
    document.addEventListener('visibilitychange', function() {
      if (document.hidden) Ballista.keepSet();
      Ballista.runSound();
      if (!document.hidden && Ballista.waker) Ballista.waker();
    });
    // A hidden page is the last a phone may show of it; closing or
    // reloading ends with pagehide, freezing begins with freeze.
    window.addEventListener('pagehide', Ballista.keepSet);
    document.addEventListener('freeze', Ballista.keepSet);
  },

  ballista_wait__deps: ['$Ballista'],
  ballista_wait: function(seconds) {
    return Asyncify.handleSleep(function(wakeUp) {
      var done = false;
      var timer = 0;
      Ballista.waker = function() {
        if (done) return;
        done = true;
        if (timer) clearTimeout(timer);
        Ballista.waker = null;
        wakeUp();
      };
      if (seconds === Infinity || (document.hidden && !Ballista.keepTimeHidden)) return;
      var ms = seconds * 1000;
      // A timer rounded up ends the wait at once when it fires, where one
      // rounded down would leave a sliver to sleep again. Timers are late by
      // a few milliseconds; shorter waits yield to the browser through a
      // message, which comes back at once.
      if (ms >= 2) {
        timer = setTimeout(Ballista.waker, Math.ceil(ms));
      } else {
        Ballista.yieldChannel.port2.postMessage(0);
      }
    });
  },

  ballista_request_present__deps: ['$Ballista'],
  ballista_request_present: function(seconds) {
    if (Ballista.presentFrame) return;
    var ms = Math.ceil(seconds * 1000);
    if (Ballista.presentTimer) {
      if (ms > 0) return;
      clearTimeout(Ballista.presentTimer);
    }
    if (ms > 0) {
      Ballista.presentTimer = setTimeout(Ballista.requestFrame, ms);
    } else {
      Ballista.requestFrame();
    }
  },

  ballista_put__deps: ['$Ballista', '$BallistaView'],
  ballista_put: function(pixels, frameWidth, frameHeight, x, y, width, height) {
    var screen = Ballista.screen;
    if (screen.width !== frameWidth || screen.height !== frameHeight) {
      screen.width = frameWidth;
      screen.height = frameHeight;
    }
    var data = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Ballista.context.putImageData(new ImageData(data, width, height), x, y);
    BallistaView.show(x, y, width, height);
    if (!Ballista.firstFrameMarked) {
      Ballista.firstFrameMarked = true;
      performance.mark('ballista-first-frame');
      // Not before: it would hold up the first picture.
      Ballista.whenIdle(Ballista.makeSound);
    }
  },

  ballista_set_border__deps: ['$Ballista'],
  ballista_set_border: function(rgb) {
    var hex = ('00000' + rgb.toString(16)).slice(-6);
    document.getElementById('monitor').style.backgroundColor = '#' + hex;
  },

  ballista_set_pointer__deps: ['$Ballista'],
  ballista_set_pointer: function(visible, fx, fy) {
    var context = Ballista.pointerContext;
    var at = Ballista.arrowAt;
    if (at) context.clearRect(at[0], at[1], Ballista.arrow.width, Ballista.arrow.height);
    Ballista.arrowAt = null;
    Ballista.pointer.style.cursor = visible ? 'none' : 'default';
    if (!visible) return;
    var x = Math.floor(fx * Ballista.pointer.width);
    var y = Math.floor(fy * Ballista.pointer.height);
    context.drawImage(Ballista.arrow, x, y);
    Ballista.arrowAt = [x, y];
  },

  ballista_toggle_fullscreen__deps: ['$Ballista'],
  ballista_toggle_fullscreen: function() {
    // Some browsers know fullscreen only by their prefixed names, which
    // return no promise.
    var stage = document.getElementById('stage');
    var settle = function(result) {
      if (result && result.catch) result.catch(function() {});
    };
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      settle((document.exitFullscreen || document.webkitExitFullscreen).call(document));
    } else {
      var enter = stage.requestFullscreen || stage.webkitRequestFullscreen;
      if (enter) settle(enter.call(stage));
    }
  },

  ballista_save_picture__deps: ['$Ballista'],
  ballista_save_picture: function() {
    var number = 1;
    try {
      number = (parseInt(localStorage.getItem('ballista.pictures'), 10) || 0) + 1;
      localStorage.setItem('ballista.pictures', String(number));
    } catch (error) {
      Ballista.pictures = (Ballista.pictures || 0) + 1;
      number = Ballista.pictures;
    }
    var name = 'ballista_' + ('00' + number).slice(-3) + '.png';
    Ballista.screen.toBlob(function(blob) {
      if (!blob) return;
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 1000);
    }, 'image/png');
  },

  ballista_audio_rate__deps: ['$Ballista'],
  ballista_audio_rate: function() {
    var audio = Ballista.audio;
    if (!Ballista.gestured || Ballista.ended || Ballista.soundFailed) return 0;
    if (audio) return audio.state !== 'closed' ? audio.sampleRate : 0;
    // The context is on its way: the tones wait for it.
    return window.AudioContext || window.webkitAudioContext ? Ballista.AWAITED_RATE : 0;
  },

  ballista_audio_push__deps: ['$Ballista'],
  ballista_audio_push: function(samples, count, rate) {
    var copy = HEAPF32.slice(samples >> 2, (samples >> 2) + count);
    if (Ballista.sendSound) {
      Ballista.sendSound(copy);
    } else if (Ballista.bridgeSound) {
      Ballista.bridgeSound(Ballista.resample(copy, rate, Ballista.audio.sampleRate));
    } else {
      Ballista.soundWaiting.push({samples: copy, rate: rate, at: performance.now() / 1000});
    }
  },

  ballista_audio_run__deps: ['$Ballista'],
  ballista_audio_run: function(running) {
    Ballista.soundWanted = !!running;
    Ballista.runSound();
  },

  ballista_mount_store__deps: ['$Ballista', '$FS', '$IDBFS'],
  ballista_mount_store: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      var folder = Ballista.STORE;
      FS.mkdir(folder);
      var visitOnly = function() {
        Ballista.notice('This browser does not let the page keep files: ' +
                        'the settings and the scoresheet last only for this visit.');
        FS.chdir(folder);
        Ballista.watchStore();
        wakeUp();
      };
      Ballista.claimStore(function() {
        try {
          if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no store');
          FS.mount(IDBFS, {}, folder);
        } catch (error) {
          visitOnly();
          return;
        }
        Ballista.withStoreTransfer(function(done) {
          FS.syncfs(true, function(error) {
            done();
            if (error) {
              FS.unmount(folder);
              visitOnly();
              return;
            }
            Ballista.storePersistent = true;
            Ballista.watchStore();
            FS.chdir(folder);
            wakeUp();
          });
        });
      });
    });
  },

  ballista_wake__deps: ['$Ballista'],
  ballista_wake: function() {
    Ballista.wake();
  },

  // Writes are synced by the store's watcher, which the program need not wait for.
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    return 0;
  },

  ballista_ended__deps: ['$Ballista'],
  ballista_ended: function(message) {
    Ballista.stop(UTF8ToString(message));
  },
});
