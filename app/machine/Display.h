#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/machine/MachineTypes.h"
#include "app/machine/MessageList.h"

// What the one-second timer keeps between its ticks, and the texts and
// visibilities it derives for the display.
struct TDisplayState {
  bool StateChanged = false;   // the next tick makes a full refresh
  bool Blink = false;          // toggled every second, read by the status lights
  std::string CameraIPShown;   // the camera address last announced
  TMessageList Messages;

  // A change the display shows with its next full refresh.
  void AskForRefresh() { StateChanged = true; }
  void NoteRefreshed() { StateChanged = false; }
  void ToggleBlink() { Blink = !Blink; }
  // Whether the camera address changed since it was last announced; it
  // counts as announced now.
  bool TakeCameraIP(const std::string& cameraIP);
};

// Fixed-point text with a point, no grouping, a minus sign for negative
// values, and no sign for a value that shows as zero ("0.00", not "-0.00").
std::string DisplayFixed(double value, int decimals);

// Link supervision by the serial frames of the last second (a measurement
// record counts twice): none is a missing interface, 1 to 4 a slow one.
struct TLinkPanels {
  bool NoContact = false;   // "Schnittstelle fehlt"
  bool BadContact = false;  // "Schnittstelle langsam"
};
TLinkPanels LinkPanelsForFrameCount(std::int32_t frameCount);

// The manual drive controls work outside a test and in a test started with
// manual drive.
bool ManualDriveControlsEnabled(bool testRunning, TTestDriveMode startDriveMode);

// The reference lamps show the switch inputs that the reference mode
// watches: "Ref o" the top switch on bit 0; "Ref u" the bottom switch, on
// bit 0 when it is the only one, else on bit 1.
struct TReferenceLamps {
  bool Upper = false;  // "Ref o"
  bool Lower = false;  // "Ref u"
};
TReferenceLamps ReferenceLamps(int refMode, std::uint16_t deviceStatus);

// The gauge's high zone for the force limit: from the limit's share of the
// gauge (yellow) while a limit is set; from 95 % (red) while force
// limitation is off; otherwise, or on a gauge without a maximum, unchanged.
enum class TZoneColour { Yellow, Red };
struct THighZone {
  std::uint8_t StartPercent = 0;
  TZoneColour Colour = TZoneColour::Yellow;
};
std::optional<THighZone> ForceLimitHighZone(float forceLimit, double gaugeMax, double maximumForceSetting);

// Lines of the message list.
std::string ConverterFaultLine(std::uint16_t code);                          // "F/U:<code>"
std::string CameraAddressLine(const std::string& cameraIP);                  // "CAM-IP:<address>"
std::string CameraVersionLine(std::uint8_t version);                         // "CAM-Ver:<version>"
