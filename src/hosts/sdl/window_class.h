#pragma once

// The class the desktop knows the window by: "ballista", the desktop entry's
// StartupWMClass, so launchers and task bars match the window to the entry
// whatever the binary is called. Must come before the video starts; a class
// given in the environment is kept.
constexpr const char* WINDOW_CLASS = "ballista";
void NameWindowClass();
