#pragma once

#include <clocale>
#include <string>

// Switches the process to a German locale (decimal comma) for the lifetime
// of the guard, where the machine has one, to show that the number routines
// do not care.
class TGermanLocaleGuard {
 public:
  TGermanLocaleGuard() : previous_(std::setlocale(LC_ALL, nullptr)) {
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~TGermanLocaleGuard() { std::setlocale(LC_ALL, previous_.c_str()); }
  bool Active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};
