// The picture as the page shows it: the emulated screen (#screen, native
// size, never shown) drawn nearest-neighbour onto #view at the smallest
// whole multiple of each axis that covers the displayed size in device
// pixels; the browser's smooth scaling then takes it the last step down.
// So every emulated pixel is as wide as the next one, with only its edges
// blended, at any window size. Linked with --js-library.
mergeInto(LibraryManager.library, {
  $BallistaView: {
    view: null,
    context: null,
    source: null,
    scaleX: 0,
    scaleY: 0,
    density: 0,

    open: function(source) {
      var view = BallistaView;
      view.source = source;
      view.view = document.getElementById('view');
      view.context = view.view.getContext('2d', {alpha: false});
      var refit = function() { view.fit(); };
      // Its size in device pixels changes also on a move to a screen of
      // another density, which changes no CSS size and which not every
      // browser reports: each picture shown checks for it too.
      if (typeof ResizeObserver === 'undefined') {
        window.addEventListener('resize', refit);
        return;
      }
      var observer = new ResizeObserver(refit);
      try {
        observer.observe(view.view, {box: 'device-pixel-content-box'});
      } catch (error) {
        observer.observe(view.view);
        window.addEventListener('resize', refit);
      }
    },

    // Sizes the view for its place on the page and the screen's size;
    // whether it did, and so showed the whole picture.
    fit: function() {
      var view = BallistaView;
      var source = view.source;
      var rect = view.view.getBoundingClientRect();
      var density = window.devicePixelRatio || 1;
      view.density = window.devicePixelRatio;
      if (!source || rect.width === 0 || rect.height === 0) return false;
      var scaleX = Math.max(1, Math.ceil(rect.width * density / source.width - 1e-6));
      var scaleY = Math.max(1, Math.ceil(rect.height * density / source.height - 1e-6));
      var width = source.width * scaleX;
      var height = source.height * scaleY;
      if (view.view.width === width && view.view.height === height && view.scaleX === scaleX &&
          view.scaleY === scaleY) {
        return false;
      }
      view.view.width = width;
      view.view.height = height;
      view.scaleX = scaleX;
      view.scaleY = scaleY;
      view.context.imageSmoothingEnabled = false;
      view.show(0, 0, source.width, source.height);
      return true;
    },

    // Shows the screen's pixels (x, y, width, height) on the view. A move
    // to a screen of another density may leave the view's size as it was,
    // and then only these pixels need showing.
    show: function(x, y, width, height) {
      var view = BallistaView;
      if ((view.density !== window.devicePixelRatio ||
           view.view.width !== view.source.width * view.scaleX ||
           view.view.height !== view.source.height * view.scaleY) &&
          view.fit()) {
        return;
      }
      view.context.drawImage(view.source, x, y, width, height, x * view.scaleX, y * view.scaleY,
                             width * view.scaleX, height * view.scaleY);
    },
  },
});
