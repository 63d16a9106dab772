// Positioning moves: to be built; the layout binds these handlers already.
#include "app/main.h"

void TForm_Main::Button_Drive10mmUpClick(TObject*) {}
void TForm_Main::Button_Drive10mmDownClick(TObject*) {}
