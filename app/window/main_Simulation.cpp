// Simulation replay: to be built; the layout binds these handlers already.
#include "app/window/main.h"

void TForm_Main::Panel_MsgSimulateClick(TObject*) {}
void TForm_Main::Button_SelSimFileClick(TObject*) {}
void TForm_Main::FileListBox_TabClick(TObject*) {}

