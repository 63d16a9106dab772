// Drive directions and reference switches: the direction bits of the drive
// command, guarded by the reference switches, and the manual drive buttons.

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "devicelink/ZIMP_Serial.h"
#include "utilities/Rounding.h"

namespace {

constexpr std::uint8_t DirectionBits = 0x03;
constexpr std::uint8_t UpBit = 0x01;
constexpr std::uint8_t DownBit = 0x02;

// Ticks without a measurement after which the device counts as silent.
constexpr std::int32_t SilentDeviceTicks = 10;

}  // namespace

bool TForm_Main::DeviceSilent() const {
  if (Simulating) return false;  // a replay drives without a device
  const bool linkOff = SerialLink == nullptr || !SerialLink->Enabled() || SerialLink->UART() == nullptr;
  return TicksWithoutMeasurement >= SilentDeviceTicks || linkOff;
}

void TForm_Main::NoteMeasurementArrived() { TicksWithoutMeasurement = 0; }

bool TForm_Main::DriveMayStart(TDriveStatus Dir) {
  // Nobody drives blind: without records there is no force, no path and no
  // switch to watch.
  if (DeviceSilent()) return false;
  return DirectionAllowed(Dir);
}

void TForm_Main::DriveUp() {
  if (!DriveMayStart(dsUp)) return;
  StoreRegisterBits(RegisterTable[regCommandWord], (RegisterBits(RegisterTable[regCommandWord]) & 0xFFFCu) | 1u);
  DriveStatus = dsUp;
  LastDirection = dsUp;
  CommandByte = static_cast<std::uint8_t>((CommandByte & 0xFC) | UpBit);
  HandWheelDriving = false;
}

void TForm_Main::DriveDown() {
  if (!DriveMayStart(dsDown)) return;
  StoreRegisterBits(RegisterTable[regCommandWord], (RegisterBits(RegisterTable[regCommandWord]) & 0xFFFCu) | 2u);
  DriveStatus = dsDown;
  LastDirection = dsDown;
  CommandByte = static_cast<std::uint8_t>((CommandByte & 0xFC) | DownBit);
  HandWheelDriving = false;
}

// Nothing calls these two; they do what DriveUp and DriveDown do.
void TForm_Main::DriveUp2() { DriveUp(); }
void TForm_Main::DriveDown2() { DriveDown(); }

void TForm_Main::DriveCloseOpen(bool Close) {
  // Any non-zero cross-head flag counts as set.
  const int k = (CheckBox_CrossHead->Checked() && TestParam.HasCrossHead != 0) ? 1 : 0;
  const int t = CheckBox_ToolDirection->Checked() ? 1 : 0;
  if ((k ^ t) == (Close ? 1 : 0)) {
    DriveDown();
  } else {
    DriveUp();
  }
}

void TForm_Main::ClearDirectionBits() { CommandByte &= static_cast<std::uint8_t>(~DirectionBits); }

void TForm_Main::StopDrive() {
  RefBackOff = false;
  ClearDirectionBits();
  DrivePointState = dpsOff;
  AndRegisterBits(RegisterTable[regConfigBits], 0xFFFEu);
  DriveStatus = dsStop;
  // The PC's next register write acts on these bits; left set, it would undo
  // a local stop.
  AndRegisterBits(RegisterTable[regCommandWord], 0xFFFCu);
  HandWheelDriving = false;
}

bool TForm_Main::DirectionAllowed(TDriveStatus Dir) {
  const int mode = RadioGroup_RefPointMode->ItemIndex();
  const std::uint16_t status = DeviceStatus;
  if (RefBackOff && mode == rpBoth1) return false;
  RefHit = false;
  bool allowed = true;
  if (static_cast<int>(Dir) == mode) allowed = (status & 1) == 0;
  if (mode == rpBoth1) {
    allowed = Dir == dsUp ? (status & 1) == 0 : (status & 2) == 0;
  } else if (mode == rpBoth2) {
    allowed = true;
  }
  return allowed;
}

bool TForm_Main::SwitchActiveAt(TDriveStatus Dir) const {
  const int mode = RadioGroup_RefPointMode->ItemIndex();
  const bool first = (DeviceStatus & ds::RefUp) != 0;
  const bool second = (DeviceStatus & ds::RefDown) != 0;
  if (Dir == dsUp) return (mode == rpUp || mode == rpBoth1) && first;
  if (Dir == dsDown) return (mode == rpDn && first) || (mode == rpBoth1 && second);
  return false;
}

bool TForm_Main::RefBackOffUpward() const {
  const bool top = SwitchActiveAt(dsUp);
  const bool bottom = SwitchActiveAt(dsDown);
  if (top && !bottom) return false;
  if (bottom && !top) return true;
  // One input for both switches (or no telling which): away from where the
  // drive was last heading.
  return LastDirection != dsUp;
}

void TForm_Main::RefPointHit() {
  if (RefBackOff) {
    // A back-off that runs onto the other switch stops there; the next
    // record backs off from that one.
    if (SwitchActiveAt(DriveStatus)) StopDrive();
    RefHit = false;
    return;
  }
  SetControlMode(cmNoControl);
  SetSpeed(20.0f);
  ReturnDistance = 0.0f;
  const bool up = RefBackOffUpward();
  StopDrive();
  DriveDistance(up, static_cast<float>(Edit_RefPointBack->Value()));
  RefBackOff = true;
  RefHit = false;
}

// The hold-to-run buttons drive while pressed; the widget layer delivers the
// release however the finger leaves the button.
void TForm_Main::BitBtn_CloseMouseDown(TObject*, TMouseButton, TShiftState, int, int) { DriveCloseOpen(true); }
void TForm_Main::BitBtn_CloseMouseUp(TObject*, TMouseButton, TShiftState, int, int) { StopDrive(); }
void TForm_Main::BitBtn_CloseClick(TObject*) {}
void TForm_Main::BitBtn_OpenMouseDown(TObject*, TMouseButton, TShiftState, int, int) { DriveCloseOpen(false); }
void TForm_Main::BitBtn_OpenMouseUp(TObject*, TMouseButton, TShiftState, int, int) { StopDrive(); }

// "Schalt" starts a move that goes on after the release, at no more than 20 %.
void TForm_Main::itBtn_CloseSchaltMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  if (GetSpeed() > 20.0f) SetSpeed(20.0f);
  DriveCloseOpen(true);
}
void TForm_Main::BitBtn_CloseSchaltClick(TObject*) {}
void TForm_Main::BitBtn_OpenSchaltMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  if (GetSpeed() > 20.0f) SetSpeed(20.0f);
  DriveCloseOpen(false);
}

