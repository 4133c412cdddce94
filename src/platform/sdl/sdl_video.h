#pragma once

#include <SDL.h>

#include "platform/renderer.h"
#include "platform/sdl/sharp_scale.h"

// Where the emulated screen appears in the window, in output pixels.
struct PictureLayout {
  SDL_Rect picture{};   // the emulated screen, 4:3
  SDL_Rect overscan{};  // the picture with its border-coloured frame
};

// The picture at 4:3, as large as fits with its overscan frame, centred.
PictureLayout LayOutPicture(int outputWidth, int outputHeight);

// The emulated mouse pointer as the host shows it: a position as a fraction
// of the picture's width and height.
struct PointerView {
  bool visible = false;
  double x = 0;
  double y = 0;
};

// The window and its renderer. The frame is scaled with nearest neighbour to
// an integer multiple of its size, then smoothly to the picture's size, so
// that pixels stay crisp at any window size and the pixel aspect is right:
// by the GPU through a target texture, or, with the software renderer, in
// one pass on the CPU.
class SdlVideo {
 public:
  // Opens the window; throws std::runtime_error when it cannot.
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  SDL_Window* Window() const { return window_; }
  void ToggleFullscreen();
  // Shows `frame` (uploaded again only when `frameChanged`) and the pointer.
  void Present(const Frame& frame, bool frameChanged, const PointerView& pointer);
  // The textures' contents were lost: everything is drawn anew at the next present.
  void InvalidateTextures();

  // A window point (in window coordinates) as a fraction of the picture.
  void PictureFraction(int windowX, int windowY, double& fx, double& fy) const;
  // A fraction of the picture as a window point.
  void WindowPoint(double fx, double fy, int& windowX, int& windowY) const;
  bool InPicture(int windowX, int windowY) const;

 private:
  PictureLayout CurrentLayout() const;
  void OutputScale(double& sx, double& sy) const;
  void UploadFrame(const Frame& frame);
  void ScaleUp(const Frame& frame, const PictureLayout& layout);
  void ScaleOnCpu(const Frame& frame, bool frameChanged, const PictureLayout& layout);
  void DrawPointer(const PictureLayout& layout, const PointerView& pointer);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* source_ = nullptr;   // the frame at native size
  SDL_Texture* scaled_ = nullptr;   // the frame at an integer multiple
  SDL_Texture* picture_ = nullptr;  // the frame scaled on the CPU
  SDL_Texture* arrow_ = nullptr;
  bool targetsSupported_ = false;
  bool scaleOnCpu_ = false;
  SharpScaler scaler_;
  bool pictureValid_ = false;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  bool sourceValid_ = false;
  bool scaledValid_ = false;
  int sourceWidth_ = 0;
  int sourceHeight_ = 0;
  int scaledWidth_ = 0;
  int scaledHeight_ = 0;
};
