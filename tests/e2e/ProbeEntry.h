#pragma once

#include <functional>
#include <string>

class TForm_Main;

// What a probe does with one line of its standard input.
using TProbeLine = std::function<void(TForm_Main& form, const std::string& line)>;

// The program's start-up as its entry does it, for a probe: the real event
// loop, the application under the program's title, the main form made for
// the probe's own file and shown; on the screen (with the number pad beside
// it) when onScreen. Each line on standard input goes to onLine; the end of
// the input ends the run.
void RunProbe(bool onScreen, const TProbeLine& onLine);
