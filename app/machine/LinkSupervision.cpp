/*
 * Counts ticks since the last record, stopping at INT32_MAX so the count never overflows, and
 * judges the device silent.
 */
#include "app/machine/LinkSupervision.h"

#include <climits>

void TLinkSupervisionState::CountTick() {
  if (TicksWithoutMeasurement < INT32_MAX) ++TicksWithoutMeasurement;
}

bool DeviceSilentFor(std::int32_t ticksWithoutMeasurement, bool serialLinkRunning) {
  return ticksWithoutMeasurement >= SilentDeviceTicks || !serialLinkRunning;
}
