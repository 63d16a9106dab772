// Pages and password lock: to be built; the layout binds these handlers already.
#include "app/window/main.h"

void TForm_Main::Button_SetupClick(TObject*) {}
void TForm_Main::Button_SetupReadyClick(TObject*) {}
void TForm_Main::Button_CancelClick(TObject*) {}
void TForm_Main::TabSheet_ConfigPasswordEnter(TObject*) {}
void TForm_Main::PasswordEntered(TObject*) {}
void TForm_Main::Button_TestSetupClick(TObject*) {}
void TForm_Main::Button_TestSetupOKClick(TObject*) {}
void TForm_Main::Button_WerksdateiClick(TObject*) {}
void TForm_Main::CheckGroup_KAMSpeichernClick(TObject*) {}
void TForm_Main::CheckGroup_KAMSpeichernItemClick(TObject*, int) {}
void TForm_Main::RadioGroup_KameraMessFunktionClick(TObject*) {}
void TForm_Main::ScrollBar_borderyChange(TObject*) {}
void TForm_Main::FormMouseMove(TObject*, TShiftState, int, int) {}
void TForm_Main::Label_DriveBackSpeedClick(TObject*) {}
void TForm_Main::Label_LengthDriveRampUp1Click(TObject*) {}
void TForm_Main::Panel_FRADClick(TObject*) {}
void TForm_Main::Panel_LANClick(TObject*) {}

