#pragma once

#include <cstdint>

// The PC mouse driver, in pixels of the current screen mode. The host moves
// the pointer and presses buttons; the game calls the driver functions.
class MouseDriver {
 public:
  // What the game has set through the driver functions (not the buttons,
  // which belong to the user's hand).
  struct Settings {
    int showCounter;
    int width;
    int height;
    int x;
    int y;
    int minX;
    int maxX;
    int minY;
    int maxY;
  };

  // Host side: whether a pointing device exists at all.
  void SetInstalled(bool installed) { installed_ = installed; }
  bool Installed() const { return installed_; }
  // The mode's pixel size; resets the limits to the whole screen.
  void SetScreenSize(int width, int height);

  // Driver function 0: -1 when a mouse is installed, else 0. Hides the
  // pointer, centres it and opens the limits to the whole screen.
  int Reset();
  // Functions 1 and 2, with the driver's show counter (visible at 0).
  void Show();
  void Hide();
  bool PointerVisible() const { return showCounter_ == 0; }
  // Function 3. A press that was released before this reading is still
  // reported once, so that no quick click is lost between two polls.
  void Read(int& buttons, int& x, int& y);
  // Forgets presses already released, as a flush empties the keyboard: a
  // click made before a wait began must not act in it. Buttons still held
  // are kept, so holding one down goes on repeating.
  void DropReleasedPresses() { latched_ = 0; }
  // Function 4: the host warps its own pointer when PlacementPending().
  void SetPosition(int x, int y);
  // Functions 7 and 8.
  void SetHorizontalLimits(int minX, int maxX);
  void SetVerticalLimits(int minY, int maxY);

  // The user's hand on the mouse. Hosts move and press through Pc::Receive,
  // which brings the input here.
  void Move(int x, int y);         // clamped to the limits
  void ButtonDown(int buttonBit);  // 1 left, 2 right, 4 middle
  void ButtonUp(int buttonBit);
  // The show counter (the pointer is visible at 0), for a set's replay to
  // start from the driver as it was.
  int ShowCounter() const { return showCounter_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int Buttons() const { return buttons_; }
  bool TakePlacementPending();
  Settings SaveSettings() const;
  // Puts the settings back; the host moves its own pointer to the saved spot.
  void RestoreSettings(const Settings& settings);
  std::uint64_t Version() const { return version_; }

 private:
  void Clamp();
  bool installed_ = false;
  int showCounter_ = -1;
  int width_ = 640;
  int height_ = 200;
  int x_ = 0;
  int y_ = 0;
  int minX_ = 0;
  int maxX_ = 639;
  int minY_ = 0;
  int maxY_ = 199;
  int buttons_ = 0;
  int latched_ = 0;
  bool placementPending_ = false;
  std::uint64_t version_ = 0;
};
