// Self test: ten seconds in which the device is told that a self test runs
// and the message list shows version, own address and ports; then the
// device's diagnosis values are judged.

#include "app/machine/SelfTest.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "devicelink/ZIMP_UDP.h"
#include "utilities/Tools.h"

void TForm_Main::Button_SelfTestClick(TObject*) {
  Panel_MsgSelfTest->SetVisible(true);
  // A second press within the ten seconds does not restart them.
  Timer_10s->SetEnabled(true);
  Machine.Display.Messages.Clear();
  ShowMessages();
  Panel_MsgFatal->SetVisible(false);
  EnsureDefaultIni();
  ReadOwnIP();
  const bool bound = UDPLink->NetCom()->Initialized();
  for (const std::string& line :
       SelfTestLines(GetFileVersionString(), Machine.PCLink.OwnIP, UDPLink->GetDestPort(), UDPLink->GetPort(), bound)) {
    AppendMessage(line);
  }
}

void TForm_Main::Timer_10sTimer(TObject*) {
  Panel_MsgSelfTest->SetVisible(false);
  Timer_10s->SetEnabled(false);
  if (Memo_Log->Visible()) Memo_Log->SetVisible(false);
  const bool noContact = Panel_MsgNoContact->Visible();
  Panel_MsgADCNoReady->SetVisible(ADConverterNotReady(Machine.Measurement.SamplingExtValue, noContact));
  Panel_MsgFCContact->SetVisible(FrequencyConverterFault(Machine.Measurement.TruloStatValue, noContact));
}

void TForm_Main::ReadOwnIP() {
  NoteOwnAddress(Machine.PCLink, OwnAddressText(UDPLink->NetCom()->LocalAddress(), CheckBox_DHCPAuto->Checked(),
                                                {Edit_IP1->Text(), Edit_IP2->Text(), Edit_IP3->Text(), Edit_IP4->Text()}));
}
