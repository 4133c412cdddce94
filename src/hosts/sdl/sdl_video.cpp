/*
 * Shows the emulated screen in the window, centred at 4:3 inside a border-coloured frame, with
 * black around it and the arrow on top. There are two ways to draw: with a renderer, frames go
 * into a source texture, then an enlarged one, then the window; without one, the changed parts are
 * scaled straight into the window surface. The constructor makes that choice, and a null renderer_
 * marks the surface path from then on. Validity flags tell which stage still holds usable pixels.
 * Both ways, and the mouse conversions, share one layout calculation, so that drawing and pointing
 * agree.
 */
#include "hosts/sdl/sdl_video.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_common/pointer_arrow.h"
#include "hosts/sdl/window_icon.h"
#include "hosts/sdl/window_size.h"

namespace {

constexpr int MINIMUM_WIDTH = 320;
constexpr int MINIMUM_HEIGHT = 240;
// The overscan frame, as a share of the picture's width.
constexpr double OVERSCAN_SHARE = 0.015;
// Rows scaled at a time when the window surface needs a pixel conversion.
constexpr int BAND_ROWS = 32;

// Call this straight after the failing SDL call: SDL_GetError reports the latest error, which a
// further SDL call could replace.
std::runtime_error VideoError(const std::string& what) {
  return std::runtime_error(what + ": " + SDL_GetError());
}

// Sized for the display's usable area; 1x when that is unknown.
WindowSize FirstWindowSize() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return WindowForScale(1);
  return DefaultWindowSize(usable.w, usable.h);
}

// Without a GPU, OpenGL would be a software rasteriser with a large library
// and worker threads; SDL's own software renderer is leaner and as quick for
// one small picture. The environment's SDL settings still take precedence.
void PreferSoftwareWithoutGpu() {
  // With the error_code a missing directory gives an empty loop instead of an exception, so it
  // counts as having no GPU.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return;
  }
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

// Turns the character rows into ARGB pixels: 'X' is opaque black, '.' opaque white, and anything
// else fully transparent. The caller owns the texture; on null the constructor carries on, and
// DrawPointer then draws no arrow.
SDL_Texture* MakeArrow(SDL_Renderer* renderer) {
  std::vector<std::uint32_t> pixels;
  for (const char* row : ARROW) {
    for (int x = 0; x < ARROW_WIDTH; ++x) {
      const char c = row[x];
      pixels.push_back(c == 'X' ? 0xFF000000u : c == '.' ? 0xFFFFFFFFu : 0u);
    }
  }
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, ARROW_WIDTH,
                        static_cast<int>(ARROW.size()));
  if (texture == nullptr) return nullptr;
  SDL_UpdateTexture(texture, nullptr, pixels.data(), ARROW_WIDTH * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return texture;
}

}  // namespace

// Works out the frame's thickness first, then the largest 4:3 picture that leaves room for it. For
// an output of 640x480 the border is 1.5% of 640, rounded to 10, leaving 620x460. A width of 620
// would need 465 rows, so the height becomes 460 and the width 613. The picture then lies at (13,
// 10) and the overscan at (3, 0), sized 633x480.
PictureLayout LayOutPicture(int outputWidth, int outputHeight) {
  const int fitWidth = std::min(outputWidth, outputHeight * 4 / 3);
  const int border = std::max(1, static_cast<int>(std::lround(fitWidth * OVERSCAN_SHARE)));
  // These lower limits keep the picture at least 4x3 even in a tiny or zero-sized output, so later
  // divisions by its width and height cannot be by zero.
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
  // Has to come before the window and the renderer are created, since the hints influence how SDL
  // makes them.
  PreferSoftwareWithoutGpu();
  const WindowSize size = FirstWindowSize();
  window_ = SDL_CreateWindow("Ballista", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) throw VideoError("cannot open the window");
  SDL_SetWindowMinimumSize(window_, MINIMUM_WIDTH, MINIMUM_HEIGHT);
  SetProgramIcon(window_);
  // The software renderer would draw on the window surface anyway; drawing
  // there directly lets a present touch only what changed.
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  // The hint may come from PreferSoftwareWithoutGpu or from the environment. Returning here leaves
  // renderer_ null, which selects the surface path.
  if (driver != nullptr && std::string(driver) == "software") return;
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) throw VideoError("cannot draw in the window");
  SDL_RendererInfo info;
  // SDL can still settle on its software renderer by itself. It is destroyed before the surface
  // path is used, because a window surface must not be combined with a renderer on the same
  // window.
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && std::string(info.name) == "software") {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return;
  }
  targetsSupported_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  arrow_ = MakeArrow(renderer_);
}

// Textures go before the renderer that made them, and the renderer before its window. The window
// surface belongs to the window and is not freed here.
SdlVideo::~SdlVideo() {
  if (band_ != nullptr) SDL_FreeSurface(band_);
  if (arrow_ != nullptr) SDL_DestroyTexture(arrow_);
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  if (source_ != nullptr) SDL_DestroyTexture(source_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

// Fullscreen is the window manager's to grant. Without one the window would
// keep its size while SDL draws for the whole display, cutting the picture
// off; so the window first covers the display itself, and gets its own place
// back afterwards.
void SdlVideo::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (fullscreen) {
    // Fullscreen ends first, so that the size and position set next apply to the ordinary window.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowedPlace_.w, windowedPlace_.h);
    SDL_SetWindowPosition(window_, windowedPlace_.x, windowedPlace_.y);
    return;
  }
  // The place must be saved before the window is stretched over the display below, or leaving
  // fullscreen would restore the stretched size.
  SDL_GetWindowPosition(window_, &windowedPlace_.x, &windowedPlace_.y);
  SDL_GetWindowSize(window_, &windowedPlace_.w, &windowedPlace_.h);
  SDL_Rect display;
  // A negative display index means SDL could not tell the display; the first one is used then.
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0) {
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
  }
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Only marks the contents as stale and frees nothing. The next Present uploads or repaints
// everything, even if the frame reports no changes.
void SdlVideo::InvalidateTextures() {
  sourceValid_ = false;
  scaledValid_ = false;
  surfaceValid_ = false;
}

void SdlVideo::Present(const Frame& frame, const ScreenRegion& changed, bool whole,
                       const PointerView& pointer) {
  // On the surface path `whole` is passed along; on the renderer path it becomes an invalid source
  // texture, which makes UploadFrame send the full frame.
  if (renderer_ == nullptr) {
    PresentOnSurface(frame, changed, whole, pointer);
    return;
  }
  if (whole) sourceValid_ = false;
  PresentWithRenderer(frame, changed, pointer);
}

// Only the upload is limited to what changed; the window's contents are composed anew each time,
// back to front. UploadFrame must run before ScaleUp, because it is what marks the enlarged copy
// as outdated.
void SdlVideo::PresentWithRenderer(const Frame& frame, const ScreenRegion& changed,
                                   const PointerView& pointer) {
  const PictureLayout layout = CurrentLayout();
  if (!changed.Empty() || !sourceValid_) UploadFrame(frame, changed);
  ScaleUp(frame, layout);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // The border colour is packed as 0xRRGGBB: 0xAA5500 gives red 170, green 85 and blue 0.
  SDL_SetRenderDrawColor(renderer_, (frame.border >> 16) & 0xFF, (frame.border >> 8) & 0xFF,
                         frame.border & 0xFF, 255);
  SDL_RenderFillRect(renderer_, &layout.overscan);
  SDL_RenderCopy(renderer_, targetsSupported_ ? scaled_ : source_, nullptr, &layout.picture);
  DrawPointer(layout, pointer);
  SDL_RenderPresent(renderer_);
}

void SdlVideo::UploadFrame(const Frame& frame, const ScreenRegion& changed) {
  // A texture cannot change its size, so a frame of other dimensions needs a new one. Its contents
  // start out undefined, hence sourceValid_ is cleared to force a full upload.
  if (source_ == nullptr || sourceWidth_ != frame.width || sourceHeight_ != frame.height) {
    if (source_ != nullptr) SDL_DestroyTexture(source_);
    source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                frame.width, frame.height);
    if (source_ == nullptr) throw VideoError("cannot create the screen texture");
    SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
    sourceWidth_ = frame.width;
    sourceHeight_ = frame.height;
    sourceValid_ = false;
  }
  const ScreenRect all{0, 0, frame.width, frame.height};
  for (const ScreenRect& rect : sourceValid_ ? changed : ScreenRegion(all)) {
    // Clipping to the frame keeps the upload from reading outside frame.pixels or writing outside
    // the texture.
    const ScreenRect area = rect.Clipped(all);
    if (area.Empty()) continue;
    const SDL_Rect to{area.left, area.top, area.Width(), area.Height()};
    // The source pointer starts at the rectangle's first pixel, but the pitch stays that of a full
    // frame row. In a frame 640 wide, left 8 and top 2 start at pixel 2 * 640 + 8 = 1288.
    SDL_UpdateTexture(source_, &to,
                      &frame.pixels[static_cast<std::size_t>(area.top) * frame.width + area.left],
                      frame.width * 4);
  }
  sourceValid_ = true;
  scaledValid_ = false;
}

// Nearest neighbour up to the smallest integer multiple that is at least the
// picture's size; the final, smooth scale then only shrinks a little.
void SdlVideo::ScaleUp(const Frame& frame, const PictureLayout& layout) {
  // Without render targets no enlarged copy exists, and PresentWithRenderer draws source_
  // directly.
  if (!targetsSupported_) return;
  // Adding the divisor less one rounds up. A 320x200 frame in a 613x460 picture gets factors 932 /
  // 320 = 2 and 659 / 200 = 3, so the enlarged copy is 640x600.
  int xFactor = std::max(1, (layout.picture.w + frame.width - 1) / frame.width);
  int yFactor = std::max(1, (layout.picture.h + frame.height - 1) / frame.height);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0) {
    // The texture limit takes precedence over the size wanted. If it lowers a factor, the final
    // smooth copy may have to enlarge instead of shrink.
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
    SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    scaledWidth_ = width;
    scaledHeight_ = height;
    scaledValid_ = false;
  }
  // With the same picture and the same size, as when only the pointer moved, the enlarged copy is
  // reused.
  if (scaledValid_) return;
  SDL_SetRenderTarget(renderer_, scaled_);
  SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
  // Drawing has to be pointed back at the window, or the rest of the present would land in the
  // texture.
  SDL_SetRenderTarget(renderer_, nullptr);
  scaledValid_ = true;
}

// Repaints only what differs from the last present, using the shown* fields and pointerDrawn_ as
// its record of what the surface holds. The rectangles touched are gathered in `updates` and
// handed to the window together at the end.
void SdlVideo::PresentOnSurface(const Frame& frame, const ScreenRegion& changed, bool whole,
                                const PointerView& pointer) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const PictureLayout layout = LayOutPicture(surface->w, surface->h);
  const SDL_Rect& picture = layout.picture;
  // A new or resized surface, or a new border, means drawing everything.
  whole = whole || !surfaceValid_ || surface != shownSurface_ ||
          !SDL_RectEquals(&picture, &shownPicture_) || frame.border != shownBorder_;
  std::vector<SDL_Rect> updates;
  if (whole) {
    updates.push_back({0, 0, surface->w, surface->h});
    Repaint(surface, layout, frame, updates.back());
  } else {
    // Output pixels that read from two changed rectangles are scaled once.
    ScreenRegion areas;
    for (const ScreenRect& rect : changed) {
      areas.Include(scaler_.ChangedArea(frame, rect, picture.w, picture.h));
    }
    for (const ScreenRect& area : areas) {
      // The scaler's areas are relative to the picture; adding the picture's corner makes them
      // window surface pixels.
      updates.push_back({picture.x + area.left, picture.y + area.top, area.Width(), area.Height()});
      Repaint(surface, layout, frame, updates.back());
    }
  }
  // The pointer is drawn again where it moved to, or where the picture was
  // drawn over it; elsewhere it stays as it is.
  const bool pointerCovered =
      whole || std::any_of(updates.begin(), updates.end(), [&](const SDL_Rect& update) {
        // pointerDrawn_ still holds the arrow's place from the previous present. It is empty if no
        // arrow was drawn, and an empty rectangle intersects nothing.
        return SDL_HasIntersection(&update, &pointerDrawn_) == SDL_TRUE;
      });
  if (pointerCovered || pointer != shownPointer_) {
    // Erases the old arrow by repainting what lies beneath it. This must happen before
    // pointerDrawn_ is overwritten with the new place; after a whole repaint there is nothing left
    // to erase.
    if (!whole && !SDL_RectEmpty(&pointerDrawn_)) {
      Repaint(surface, layout, frame, pointerDrawn_);
      updates.push_back(pointerDrawn_);
    }
    pointerDrawn_ = DrawPointerOnSurface(surface, layout, pointer);
    // The old and the new place are both sent to the window. A whole repaint already lists the
    // full surface, so nothing is added then.
    if (!whole && !SDL_RectEmpty(&pointerDrawn_)) updates.push_back(pointerDrawn_);
  }
  if (!updates.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, updates.data(), static_cast<int>(updates.size()));
  }
  surfaceValid_ = true;
  shownSurface_ = surface;
  shownPicture_ = picture;
  shownBorder_ = frame.border;
  shownPointer_ = pointer;
}

// The letterbox, the overscan frame and the picture within `area` of the
// window. The picture is scaled from the frame straight into the window
// surface when the surface holds 0xXXRRGGBB pixels (as the scaler writes
// them), else through a band of a few rows; either way no copy of the whole
// scaled picture is kept.
void SdlVideo::Repaint(SDL_Surface* surface, const PictureLayout& layout, const Frame& frame,
                       const SDL_Rect& area) {
  // Paints from the outside in, skipping a fill wherever the next layer covers the area
  // completely.
  const std::uint32_t border = frame.border;
  const std::uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
  const std::uint32_t overscan =
      SDL_MapRGB(surface->format, (border >> 16) & 0xFF, (border >> 8) & 0xFF, border & 0xFF);
  SDL_Rect part;
  if (!SDL_IntersectRect(&area, &layout.overscan, &part)) {
    SDL_FillRect(surface, &area, black);
    return;
  }
  if (!SDL_RectEquals(&part, &area)) SDL_FillRect(surface, &area, black);
  SDL_Rect picture;
  if (!SDL_IntersectRect(&area, &layout.picture, &picture)) {
    SDL_FillRect(surface, &part, overscan);
    return;
  }
  if (!SDL_RectEquals(&picture, &part)) SDL_FillRect(surface, &part, overscan);
  // The scaler wants coordinates within the picture. In the 640x480 layout, an area at (0, 0)
  // sized 20x480 meets the picture at (13, 10) with 7x460 pixels, which become left 0, top 0,
  // right 7, bottom 460.
  const ScreenRect wanted{picture.x - layout.picture.x, picture.y - layout.picture.y,
                          picture.x + picture.w - layout.picture.x,
                          picture.y + picture.h - layout.picture.y};
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // The pitch counts bytes, so the row offset is added to a byte pointer; the column is added
    // after the cast, in whole pixels.
    auto* first =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                         static_cast<std::size_t>(picture.y) * surface->pitch) +
        picture.x;
    scaler_.ScaleArea(frame, wanted, layout.picture.w, layout.picture.h, first, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return;
  }
  ScaleThroughBand(surface, layout, frame, wanted);
}

void SdlVideo::ScaleThroughBand(SDL_Surface* surface, const PictureLayout& layout,
                                const Frame& frame, const ScreenRect& wanted) {
  // The band is made as wide as the full picture, not just this area, so it is replaced only when
  // an area wider than the band comes along.
  if (band_ == nullptr || band_->w < wanted.Width()) {
    if (band_ != nullptr) SDL_FreeSurface(band_);
    band_ = SDL_CreateRGBSurfaceWithFormat(0, layout.picture.w, BAND_ROWS, 32,
                                           SDL_PIXELFORMAT_ARGB8888);
    if (band_ == nullptr) throw VideoError("cannot create the scaling band");
    // SDL gives surfaces with an alpha channel blending by default; turned off, the pixels are
    // copied whatever their top byte holds.
    SDL_SetSurfaceBlendMode(band_, SDL_BLENDMODE_NONE);
  }
  // An area of 460 rows takes 15 rounds: 14 full bands, then the 12 rows from 448 to 459.
  for (int top = wanted.top; top < wanted.bottom; top += BAND_ROWS) {
    const ScreenRect rows{wanted.left, top, wanted.right, std::min(wanted.bottom, top + BAND_ROWS)};
    scaler_.ScaleArea(frame, rows, layout.picture.w, layout.picture.h,
                      static_cast<std::uint32_t*>(band_->pixels), band_->pitch);
    SDL_Rect from{0, 0, rows.Width(), rows.Height()};
    SDL_Rect to{layout.picture.x + rows.left, layout.picture.y + rows.top, rows.Width(),
                rows.Height()};
    // Each strip is written at the band's top left corner, and the blit converts it to the
    // surface's pixel format.
    SDL_BlitSurface(band_, &from, surface, &to);
  }
}

// Draws the arrow, pixel block by pixel block; returns the window surface
// pixels it covers (empty when the pointer is hidden).
SDL_Rect SdlVideo::DrawPointerOnSurface(SDL_Surface* surface, const PictureLayout& layout,
                                        const PointerView& pointer) const {
  // The empty rectangle tells the next present that there is no arrow to erase.
  if (!pointer.visible) return {};
  // Whole-number scaling keeps the arrow's pixels square and equally large; a small picture still
  // gets at least 1. DrawPointer uses the same arithmetic, so the arrow has the same size and
  // place on either path.
  const int scale = std::max(1, layout.picture.h / POINTER_REFERENCE_HEIGHT);
  const int left = layout.picture.x + static_cast<int>(pointer.x * layout.picture.w);
  const int top = layout.picture.y + static_cast<int>(pointer.y * layout.picture.h);
  const std::uint32_t outline = SDL_MapRGB(surface->format, 0, 0, 0);
  const std::uint32_t fill = SDL_MapRGB(surface->format, 255, 255, 255);
  for (int row = 0; row < static_cast<int>(ARROW.size()); ++row) {
    for (int column = 0; column < ARROW_WIDTH; ++column) {
      const char c = ARROW[row][column];
      if (c != 'X' && c != '.') continue;
      const SDL_Rect block{left + column * scale, top + row * scale, scale, scale};
      SDL_FillRect(surface, &block, c == 'X' ? outline : fill);
    }
  }
  // Near the right or bottom edge the arrow may reach beyond the picture, even beyond the window.
  // The result is cut to the window, since it is used later as a rectangle to repaint and update.
  const SDL_Rect arrow{left, top, ARROW_WIDTH * scale, static_cast<int>(ARROW.size()) * scale};
  const SDL_Rect window{0, 0, surface->w, surface->h};
  SDL_Rect shown{};
  SDL_IntersectRect(&arrow, &window, &shown);
  return shown;
}

// Returns no covered area, unlike the surface version, because the renderer path redraws the
// window on every present and never has to erase an arrow.
void SdlVideo::DrawPointer(const PictureLayout& layout, const PointerView& pointer) {
  if (!pointer.visible || arrow_ == nullptr) return;
  const int scale = std::max(1, layout.picture.h / POINTER_REFERENCE_HEIGHT);
  const SDL_Rect where{
      layout.picture.x + static_cast<int>(pointer.x * layout.picture.w),
      layout.picture.y + static_cast<int>(pointer.y * layout.picture.h),
      ARROW_WIDTH * scale,
      static_cast<int>(ARROW.size()) * scale,
  };
  SDL_RenderCopy(renderer_, arrow_, nullptr, &where);
}

// The size is in pixels, which on a high-DPI display can exceed the window's size in the units
// that SDL uses for window coordinates.
void SdlVideo::OutputSize(int& width, int& height) const {
  if (renderer_ != nullptr) {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
  } else {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
  }
}

PictureLayout SdlVideo::CurrentLayout() const {
  int width = 0;
  int height = 0;
  OutputSize(width, height);
  return LayOutPicture(width, height);
}

// Gives output pixels per window unit: a window 640 units wide with 1280 pixels yields 2.0. A
// window size of zero yields 1.0 instead of a division by zero.
void SdlVideo::OutputScale(double& sx, double& sy) const {
  int windowWidth = 0;
  int windowHeight = 0;
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  OutputSize(outputWidth, outputHeight);
  sx = windowWidth > 0 ? static_cast<double>(outputWidth) / windowWidth : 1.0;
  sy = windowHeight > 0 ? static_cast<double>(outputHeight) / windowHeight : 1.0;
}

// Scales the window point to pixels before measuring it against the picture. Points outside are
// not clamped: they give values below 0, or 1 and above, which InPicture relies on.
void SdlVideo::PictureFraction(int windowX, int windowY, double& fx, double& fy) const {
  double sx = 1;
  double sy = 1;
  OutputScale(sx, sy);
  const SDL_Rect picture = CurrentLayout().picture;
  fx = (windowX * sx - picture.x) / picture.w;
  fy = (windowY * sy - picture.y) / picture.h;
}

// The reverse of PictureFraction, cut to whole window units. With the picture at x 13 and 613
// wide, at scale 1, a fraction of 0.5 gives 319.5 and so 319; a round trip can therefore end one
// unit lower.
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
  // The right and bottom edges are exclusive: with that same picture, x 625 is the last column
  // inside, while 626 gives exactly 1 and is outside.
  return fx >= 0 && fx < 1 && fy >= 0 && fy < 1;
}
