// Hand wheel: to be built; the layout binds these handlers already.
#include "app/main.h"

void TForm_Main::HandWheelStep() {}
void TForm_Main::Panel_MsgBadContactClick(TObject*) {}
void TForm_Main::CheckBox_FuehlradTestClick(TObject*) {}
void TForm_Main::TrackBar_FuehlradChange(TObject*) {}
