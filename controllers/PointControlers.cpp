/*
 * Two switching steps: the two-point one holds Output between the limits and reports only changes,
 * while the three-point one recomputes both outputs and always reports.
 */
#include "controllers/PointControlers.h"

void T2PktControler::Calculate() {
  if (Input > UpperLimit) Output = 0.0f;
  if (Input < LowerLimit) Output = 1.0f;
  if (Output != LastOutput) {
    OutputChanged();
    LastOutput = Output;
  }
}

void T3PktControler::Calculate3() {
  Output = 0.0f;
  Output2 = 0.0f;
  if (Input < Limit2) Output2 = 1.0f;
  if (Input < LowerLimit) Output = 1.0f;
  OutputChanged();
}
