// How the printed scale beneath a transparent face is labelled, decided
// from what the module's calibrated needle shows rather than from the
// module's file name, so a renamed module keeps its units:
//   - a needle whose own variable is the airspeed (token 61, knots) is
//     printed in km/h, rounded to tens;
//   - a needle of a gauge that reads the climb rate (token 65, 1/256 m/s)
//     through a variable of its own is printed in m/s;
//   - any other needle is printed in the table's own numbers.
#pragma once

#include "standin_host/draw/gauge_renderer.h"
#include "standin_host/host.h"

namespace preview {

// For a gauge that has been installed and initialised, so that it has set
// up its own variables; nothing of the module is called.
draw::ScaleStyle ScaleStyleOf(const standin::Host& host, const NeedleElement* needle);

}  // namespace preview
