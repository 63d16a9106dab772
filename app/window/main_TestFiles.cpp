// Test-parameter files: to be built; the layout binds these handlers already.
#include "app/window/main.h"

void TForm_Main::FileListBox_LadenSpeichernMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm_Main::FileListBox_LadenSpeichernMouseMove(TObject*, TShiftState, int, int) {}
void TForm_Main::FileListBox_LadenSpeichernMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm_Main::FileListBox_SpeichernClick(TObject*) {}
void TForm_Main::FileListBox_LadenClick(TObject*) {}
void TForm_Main::FileListBox_SpeichernLadenMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm_Main::FileListBox_SpeichernMouseMove(TObject*, TShiftState, int, int) {}
void TForm_Main::FileListBox_SpeichernMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm_Main::Button_SpeichernBestClick(TObject*) {}
void TForm_Main::Timer_VersuchSpeichernTimer(TObject*) {}
void TForm_Main::Timer_VersuchSpeichernStartTimer(TObject*) {}

