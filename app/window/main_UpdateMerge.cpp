// Update merge: to be built; start-up calls it already.
#include "app/window/main.h"

bool TForm_Main::UpdateIniFile(const std::string&, const std::string&) { return false; }

