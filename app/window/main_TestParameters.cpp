// Test parameters: to be built; the layout binds these handlers already.
#include "app/window/main.h"

void TForm_Main::TestParamsFromGui() {}
void TForm_Main::TestParamsToGui() {}
void TForm_Main::PageControl_VersuchsdatenChange(TObject*) {}
void TForm_Main::PageControl_VersuchsdatenChanging(TObject*, bool&) {}
void TForm_Main::TabSheet_VD_FahrenShow(TObject*) {}
void TForm_Main::Edit_L0Change(TObject*) {}
void TForm_Main::Edit_S0Change(TObject*) {}
void TForm_Main::RadioGroup_StartDriveStatusClick(TObject*) {}
void TForm_Main::RadioGroup_DriveBackClick(TObject*) {}
void TForm_Main::CheckBox_Sets0Change(TObject*) {}
void TForm_Main::CheckBox_ExitFChange(TObject*) {}
void TForm_Main::CheckBox_ExitsChange(TObject*) {}
void TForm_Main::CheckBox_ExitBruchChange(TObject*) {}

