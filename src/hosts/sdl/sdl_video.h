#pragma once

#include <SDL.h>

#include <cstdint>

#include "host_common/renderer.h"
#include "host_common/screen_tracker.h"
#include "hosts/sdl/sharp_scale.h"
#include "pc/screen_rect.h"
#include "pc/screen_region.h"

// Where the emulated screen appears in the window, in output pixels.
struct PictureLayout {
  SDL_Rect picture{};   // the emulated screen, 4:3
  SDL_Rect overscan{};  // the picture with its border-coloured frame
};

// The picture at 4:3, as large as fits with its overscan frame, centred.
PictureLayout LayOutPicture(int outputWidth, int outputHeight);

// The window and how the frame gets into it. The frame is scaled with
// nearest neighbour to an integer multiple of its size, then smoothly to the
// picture's size, so that pixels stay crisp at any window size and the pixel
// aspect is right.
//
// With a GPU, the renderer does it through a target texture; the whole
// window is drawn each time, which costs the GPU next to nothing. Without one
// (SDL's software renderer), the CPU scales only the output pixels that read
// from changed frame pixels, rectangle by rectangle, straight into the window
// surface, and only those are pushed to the display: a twinkling star costs a
// few dozen pixels instead of the whole window, and specks far apart cost
// their own pixels, not the box around them. No second copy of the window is
// kept. The
// pointer is drawn on the window surface, never into the frame; what was
// under it is scaled again from the frame when it moves.
class SdlVideo {
 public:
  // Opens the window; throws std::runtime_error when it cannot.
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  SDL_Window* Window() const { return window_; }
  void ToggleFullscreen();
  // Shows `frame` and the pointer. Only the frame pixels in `changed` differ
  // from the last present, unless `whole` (the window needs drawing anew).
  void Present(const Frame& frame, const ScreenRegion& changed, bool whole,
               const PointerView& pointer);
  // The textures' contents were lost: everything is drawn anew at the next present.
  void InvalidateTextures();

  // A window point (in window coordinates) as a fraction of the picture.
  void PictureFraction(int windowX, int windowY, double& fx, double& fy) const;
  // A fraction of the picture as a window point.
  void WindowPoint(double fx, double fy, int& windowX, int& windowY) const;
  bool InPicture(int windowX, int windowY) const;

 private:
  void OutputSize(int& width, int& height) const;
  PictureLayout CurrentLayout() const;
  void OutputScale(double& sx, double& sy) const;
  // The GPU path.
  void PresentWithRenderer(const Frame& frame, const ScreenRegion& changed,
                           const PointerView& pointer);
  void UploadFrame(const Frame& frame, const ScreenRegion& changed);
  void ScaleUp(const Frame& frame, const PictureLayout& layout);
  void DrawPointer(const PictureLayout& layout, const PointerView& pointer);
  // The window surface path.
  void PresentOnSurface(const Frame& frame, const ScreenRegion& changed, bool whole,
                        const PointerView& pointer);
  void Repaint(SDL_Surface* surface, const PictureLayout& layout, const Frame& frame,
               const SDL_Rect& area);
  void ScaleThroughBand(SDL_Surface* surface, const PictureLayout& layout, const Frame& frame,
                        const ScreenRect& wanted);
  SDL_Rect DrawPointerOnSurface(SDL_Surface* surface, const PictureLayout& layout,
                                const PointerView& pointer) const;

  SDL_Window* window_ = nullptr;
  SDL_Rect windowedPlace_{};          // where the window was before fullscreen
  SDL_Renderer* renderer_ = nullptr;  // none when drawing on the window surface
  SDL_Texture* source_ = nullptr;     // the frame at native size
  SDL_Texture* scaled_ = nullptr;     // the frame at an integer multiple
  SDL_Texture* arrow_ = nullptr;
  bool targetsSupported_ = false;
  bool sourceValid_ = false;
  bool scaledValid_ = false;
  int sourceWidth_ = 0;
  int sourceHeight_ = 0;
  int scaledWidth_ = 0;
  int scaledHeight_ = 0;

  SharpScaler scaler_;
  SDL_Surface* band_ = nullptr;  // a few scaled rows, only for window surfaces of other formats
  bool surfaceValid_ = false;
  SDL_Surface* shownSurface_ = nullptr;
  SDL_Rect shownPicture_{};
  std::uint32_t shownBorder_ = 0;
  PointerView shownPointer_;
  SDL_Rect pointerDrawn_{};  // window surface pixels under the pointer, or empty
};
