#pragma once

// A control of the main window by its form name, as tests, benchmarks and
// probes reach it: the window keeps its controls private. A name the window
// does not have, or a control of another kind, throws with the name and the
// asking line, so that the test fails there instead of following a null
// pointer.

#include <source_location>
#include <stdexcept>
#include <string>

#include "app/window/main.h"

class ENoSuchControl : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <typename TKind>
TKind* ControlOf(const TForm_Main& form, const std::string& name,
                 std::source_location asker = std::source_location::current()) {
  if (TKind* control = form.FindControl<TKind>(name)) return control;
  throw ENoSuchControl(std::string(asker.file_name()) + ":" + std::to_string(asker.line()) +
                       ": the window has no control \"" + name + "\" of the kind asked for");
}
