#pragma once

#include <cstdint>

// The page's side of the web host, written in JavaScript (web_page.js).
extern "C" {
// Finds the canvases and builds the arrow from `arrow` (RGBA, width x height).
void ballista_page_open(const std::uint32_t* arrow, int width, int height);
// Sleeps until input arrives or `seconds` pass; the program's stack is set
// aside meanwhile (Asyncify).
void ballista_wait(double seconds);
// Ends the current wait once the running event handler has returned.
void ballista_wake();
// Calls ballista_present at the first display frame after `seconds`, unless
// a call is already on its way no later than that.
void ballista_request_present(double seconds);
// Puts `pixels` (RGBA, width x height) at (x, y) of a canvas of the frame's
// size.
void ballista_put(const std::uint32_t* pixels, int frameWidth, int frameHeight, int x, int y,
                  int width, int height);
// The overscan colour (0xRRGGBB).
void ballista_set_border(std::uint32_t rgb);
// The host-drawn arrow at a fraction of the picture, or hidden.
void ballista_set_pointer(int visible, double fx, double fy);
void ballista_toggle_fullscreen();
// Downloads the picture as ballista_NNN.png.
void ballista_save_picture();
// Sample rate of the page's sound, 0 until a gesture has started it or
// where the browser has none.
int ballista_audio_rate();
// Plays `count` mono samples at `rate` after those sent before.
void ballista_audio_push(const float* samples, int count, int rate);
// Runs the page's sound, or suspends it while nothing is to be heard.
void ballista_audio_run(int running);
// Mounts the persistent store at the working directory and loads it (Asyncify).
void ballista_mount_store();
// Shows that the program ended, with `message` when it failed, and offers a restart.
void ballista_ended(const char* message);
}
