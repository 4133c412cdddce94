/*
 * Opens the window and draws the emulated frame, its border and the mouse arrow into it. Present
 * computes the layout from the current output size, refreshes the textures that are out of date,
 * and then draws from back to front. With SDL's software renderer the frame is scaled on the CPU
 * into picture_; otherwise it goes to source_ and, where render targets exist, on to scaled_. The
 * valid flags record which textures still match the frame, so an unchanged frame at an unchanged
 * size is just copied. The coordinate methods use the same layout, which keeps mouse positions in
 * step with the drawing.
 */
#include "platform/sdl/sdl_video.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int BASE_WIDTH = 640;
constexpr int BASE_HEIGHT = 480;
constexpr int MINIMUM_WIDTH = 320;
constexpr int MINIMUM_HEIGHT = 240;
// The overscan frame, as a share of the picture's width.
constexpr double OVERSCAN_SHARE = 0.015;
// The arrow is as tall, in emulated pixels, as on a 400-line screen.
constexpr int POINTER_REFERENCE_HEIGHT = 400;

// The mouse arrow: "X" outline, "." fill, hot spot at the top left.
constexpr std::array<const char*, 17> ARROW{
    "X          ", "XX         ", "X.X        ", "X..X       ", "X...X      ", "X....X     ",
    "X.....X    ", "X......X   ", "X.......X  ", "X........X ", "X.....XXXXX", "X..X..X    ",
    "X.X X..X   ", "XX  X..X   ", "X    X..X  ", "     X..X  ", "      XX   ",
};
constexpr int ARROW_WIDTH = 11;

std::runtime_error VideoError(const std::string& what) {
  // SDL keeps just its latest error, so this has to be called before any other SDL call that could
  // replace it.
  return std::runtime_error(what + ": " + SDL_GetError());
}

// Twice the VGA screen, smaller when the desktop's usable area is smaller
// (keeping room for the window's title bar).
void DefaultWindowSize(int& width, int& height) {
  width = 2 * BASE_WIDTH;
  height = 2 * BASE_HEIGHT;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  // One factor for both sides keeps 4:3. A usable area of 1366 x 768 gives min(1, 1.067, 0.752) =
  // 0.752 and so a window of 962 x 721. The minimum size is applied afterwards.
  const double fit = std::min(
      {1.0, usable.w / static_cast<double>(width), usable.h * 0.94 / static_cast<double>(height)});
  width = std::max(MINIMUM_WIDTH, static_cast<int>(width * fit));
  height = std::max(MINIMUM_HEIGHT, static_cast<int>(height * fit));
}

// Without a GPU, OpenGL would be a software rasteriser with a large library
// and worker threads; SDL's own software renderer is leaner and as quick for
// one small picture. The environment's SDL settings still take precedence.
void PreferSoftwareWithoutGpu() {
  std::error_code error;
  // With the error argument, a missing directory gives an empty loop instead of an exception, and
  // the software hints below are set.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return;
  }
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

SDL_Texture* MakeArrow(SDL_Renderer* renderer) {
  std::vector<std::uint32_t> pixels;
  for (const char* row : ARROW) {
    for (int x = 0; x < ARROW_WIDTH; ++x) {
      const char c = row[x];
      // Outline is opaque black and fill opaque white; blanks have alpha 0, so that blending lets
      // the picture show through around the arrow.
      pixels.push_back(c == 'X' ? 0xFF000000u : c == '.' ? 0xFFFFFFFFu : 0u);
    }
  }
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, ARROW_WIDTH,
                        static_cast<int>(ARROW.size()));
  // A missing arrow is tolerated: DrawPointer checks for null and draws nothing.
  if (texture == nullptr) return nullptr;
  SDL_UpdateTexture(texture, nullptr, pixels.data(), ARROW_WIDTH * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return texture;
}

}  // namespace

// An output of 1280 x 960 gets a border of 19, leaving 1242 x 922. The full width would need a
// height of 932, so the height decides: the picture is 1229 x 922 at (25, 19), and the overscan is
// 1267 x 960 at (6, 0).
PictureLayout LayOutPicture(int outputWidth, int outputHeight) {
  const int fitWidth = std::min(outputWidth, outputHeight * 4 / 3);
  const int border = std::max(1, static_cast<int>(std::lround(fitWidth * OVERSCAN_SHARE)));
  // The lower limits of 4 and 3 keep the picture's sides above zero even for a tiny or empty
  // output; PictureFraction divides by them.
  const int availableWidth = std::max(4, outputWidth - 2 * border);
  const int availableHeight = std::max(3, outputHeight - 2 * border);
  int width = availableWidth;
  int height = static_cast<int>(std::lround(width * 3.0 / 4.0));
  if (height > availableHeight) {
    height = availableHeight;
    width = static_cast<int>(std::lround(height * 4.0 / 3.0));
  }
  PictureLayout layout;
  layout.picture = {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
  layout.overscan = {layout.picture.x - border, layout.picture.y - border, width + 2 * border,
                     height + 2 * border};
  return layout;
}

SdlVideo::SdlVideo() {
  // Must come before the window and the renderer are created, since SDL consults these hints at
  // that time.
  PreferSoftwareWithoutGpu();
  int width = 0;
  int height = 0;
  DefaultWindowSize(width, height);
  window_ = SDL_CreateWindow("Ballista", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) throw VideoError("cannot open the window");
  SDL_SetWindowMinimumSize(window_, MINIMUM_WIDTH, MINIMUM_HEIGHT);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) throw VideoError("cannot draw in the window");
  SDL_RendererInfo info;
  // If the query fails, both flags stay false and Present stretches source_ directly to the
  // picture.
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    targetsSupported_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    scaleOnCpu_ = std::string(info.name) == "software";
  }
  arrow_ = MakeArrow(renderer_);
}

SdlVideo::~SdlVideo() {
  // Textures go before their renderer, because destroying the renderer frees its textures too and
  // would leave these pointers dangling.
  if (arrow_ != nullptr) SDL_DestroyTexture(arrow_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  if (source_ != nullptr) SDL_DestroyTexture(source_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void SdlVideo::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlVideo::InvalidateTextures() {
  sourceValid_ = false;
  scaledValid_ = false;
  pictureValid_ = false;
}

void SdlVideo::Present(const Frame& frame, bool frameChanged, const PointerView& pointer) {
  const PictureLayout layout = CurrentLayout();
  if (scaleOnCpu_) {
    ScaleOnCpu(frame, frameChanged, layout);
  } else {
    // An upload also clears scaledValid_, which makes ScaleUp redraw its copy. The upload has to
    // come first, as ScaleUp reads source_.
    if (frameChanged || !sourceValid_) UploadFrame(frame);
    ScaleUp(frame, layout);
  }

  // The scaling above may switch the render target, so drawing to the window starts after it.
  // Black covers whatever lies outside the overscan.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawColor(renderer_, (frame.border >> 16) & 0xFF, (frame.border >> 8) & 0xFF,
                         frame.border & 0xFF, 255);
  SDL_RenderFillRect(renderer_, &layout.overscan);
  SDL_Texture* shown = scaleOnCpu_ ? picture_ : targetsSupported_ ? scaled_ : source_;
  SDL_RenderCopy(renderer_, shown, nullptr, &layout.picture);
  // The arrow is drawn last and is not part of any frame texture, so moving it needs no new upload
  // or scaling.
  DrawPointer(layout, pointer);
  SDL_RenderPresent(renderer_);
}

void SdlVideo::UploadFrame(const Frame& frame) {
  // A texture's size is fixed at creation, so a frame of another size, as after a mode change,
  // needs a new one.
  if (source_ == nullptr || sourceWidth_ != frame.width || sourceHeight_ != frame.height) {
    if (source_ != nullptr) SDL_DestroyTexture(source_);
    source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                frame.width, frame.height);
    if (source_ == nullptr) throw VideoError("cannot create the screen texture");
    SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
    sourceWidth_ = frame.width;
    sourceHeight_ = frame.height;
  }
  SDL_UpdateTexture(source_, nullptr, frame.pixels.data(), frame.width * 4);
  sourceValid_ = true;
  scaledValid_ = false;
}

// Nearest neighbour up to the smallest integer multiple that is at least the
// picture's size; the final, smooth scale then only shrinks a little.
void SdlVideo::ScaleUp(const Frame& frame, const PictureLayout& layout) {
  if (!targetsSupported_) return;
  // Division rounded up: a 640 x 400 frame in a 1229 x 922 picture gets factors 2 and 3, an
  // intermediate of 1280 x 1200. The axes differ because the frame's pixels need not be square.
  int xFactor = std::max(1, (layout.picture.w + frame.width - 1) / frame.width);
  int yFactor = std::max(1, (layout.picture.h + frame.height - 1) / frame.height);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0) {
    // A multiple above the renderer's texture limit could not be created. With a reduced factor
    // the last step may have to enlarge.
    xFactor = std::max(1, std::min(xFactor, info.max_texture_width / frame.width));
    yFactor = std::max(1, std::min(yFactor, info.max_texture_height / frame.height));
  }
  const int width = frame.width * xFactor;
  const int height = frame.height * yFactor;
  if (scaled_ == nullptr || width != scaledWidth_ || height != scaledHeight_) {
    if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                width, height);
    if (scaled_ == nullptr) throw VideoError("cannot create the scaling texture");
    // The filter belongs to the texture being read: source_ is read with nearest neighbour to fill
    // scaled_, and scaled_ is read smoothly when Present draws the picture.
    SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    scaledWidth_ = width;
    scaledHeight_ = height;
    scaledValid_ = false;
  }
  if (scaledValid_) return;
  SDL_SetRenderTarget(renderer_, scaled_);
  SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
  // Back to the window; otherwise Present would clear and draw into scaled_.
  SDL_SetRenderTarget(renderer_, nullptr);
  scaledValid_ = true;
}

void SdlVideo::ScaleOnCpu(const Frame& frame, bool frameChanged, const PictureLayout& layout) {
  const int width = layout.picture.w;
  const int height = layout.picture.h;
  // The texture has exactly the picture's size, so Present's copy to the window does no further
  // scaling. A resized window therefore needs a new texture and a new pass of the scaler.
  if (picture_ == nullptr || width != pictureWidth_ || height != pictureHeight_) {
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (picture_ == nullptr) throw VideoError("cannot create the screen texture");
    pictureWidth_ = width;
    pictureHeight_ = height;
    pictureValid_ = false;
  }
  if (pictureValid_ && !frameChanged) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return;
  // The pitch is the row length in bytes and may exceed width * 4, so the scaler needs it to find
  // the next row.
  scaler_.Scale(frame, width, height, static_cast<std::uint32_t*>(pixels), pitch);
  SDL_UnlockTexture(picture_);
  pictureValid_ = true;
}

void SdlVideo::DrawPointer(const PictureLayout& layout, const PointerView& pointer) {
  if (!pointer.visible || arrow_ == nullptr) return;
  // A whole factor keeps the arrow's pixels even: a picture 922 high gives 2, and below 800 it
  // stays 1.
  const int scale = std::max(1, layout.picture.h / POINTER_REFERENCE_HEIGHT);
  // The hot spot is the arrow's top-left pixel, so the rectangle starts exactly at the pointer's
  // position.
  const SDL_Rect where{
      layout.picture.x + static_cast<int>(pointer.x * layout.picture.w),
      layout.picture.y + static_cast<int>(pointer.y * layout.picture.h),
      ARROW_WIDTH * scale,
      static_cast<int>(ARROW.size()) * scale,
  };
  SDL_RenderCopy(renderer_, arrow_, nullptr, &where);
}

PictureLayout SdlVideo::CurrentLayout() const {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  return LayOutPicture(width, height);
}

// On a high-density display the output has more pixels than the window has points: 1280 pixels
// over 640 points gives 2.0. A window side of zero yields 1.0 instead of a division by zero.
void SdlVideo::OutputScale(double& sx, double& sy) const {
  int windowWidth = 0;
  int windowHeight = 0;
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  sx = windowWidth > 0 ? static_cast<double>(outputWidth) / windowWidth : 1.0;
  sy = windowHeight > 0 ? static_cast<double>(outputHeight) / windowHeight : 1.0;
}

// Converts points to output pixels before comparing with the picture. The result is not clamped:
// points left of or above the picture give negative values, those beyond it 1 or more.
void SdlVideo::PictureFraction(int windowX, int windowY, double& fx, double& fy) const {
  double sx = 1;
  double sy = 1;
  OutputScale(sx, sy);
  const SDL_Rect picture = CurrentLayout().picture;
  fx = (windowX * sx - picture.x) / picture.w;
  fy = (windowY * sy - picture.y) / picture.h;
}

// The inverse of PictureFraction, except that the cast drops the fraction, so a round trip can end
// slightly off. At scale 1, with a picture 1229 wide at x 25, 0.5 gives 639.5 and so 639.
void SdlVideo::WindowPoint(double fx, double fy, int& windowX, int& windowY) const {
  double sx = 1;
  double sy = 1;
  OutputScale(sx, sy);
  const SDL_Rect picture = CurrentLayout().picture;
  windowX = static_cast<int>((picture.x + fx * picture.w) / sx);
  windowY = static_cast<int>((picture.y + fy * picture.h) / sy);
}

bool SdlVideo::InPicture(int windowX, int windowY) const {
  double fx = 0;
  double fy = 0;
  PictureFraction(windowX, windowY, fx, fy);
  // The upper bound is excluded, since 1 is already the first position past the right or bottom
  // edge.
  return fx >= 0 && fx < 1 && fy >= 0 && fy < 1;
}
