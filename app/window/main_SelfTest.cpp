// Self test: to be built; the layout binds these handlers already.
#include "app/window/main.h"

void TForm_Main::Button_SelfTestClick(TObject*) {}
void TForm_Main::Timer_10sTimer(TObject*) {}
void TForm_Main::ReadOwnIP() {}

