#pragma once

#include <memory>

class TApplication;
class TForm;

// The screen: gives forms real top-level windows on the X display (GTK 2)
// and turns the display's pointer, touch and key events into the forms'
// input routing, inside the application's exception boundary. The dialog
// presenter it installs shows real modal dialogs. Only one exists per
// process; it needs a running GLib main loop to deliver events.
class TScreen {
 public:
  // Opens the display; throws when there is none.
  explicit TScreen(TApplication& application);
  ~TScreen();
  TScreen(const TScreen&) = delete;
  TScreen& operator=(const TScreen&) = delete;

  // Gives the form a window (shown when the form is visible).
  void Attach(TForm& form);

  int Width() const;
  int Height() const;

  // Handles pending display events now (tests that drive the X server).
  void ProcessEvents();

  struct TImpl;

 private:
  std::unique_ptr<TImpl> impl_;
};
