// How the printed scale beneath a transparent face is labelled, decided
// from what the module's calibrated needle shows rather than from the
// module's file name, so a renamed module keeps its units:
//   - a needle whose variable is the airspeed (token 61, knots) is printed
//     in km/h, rounded to tens;
//   - a needle whose callback reads the climb rate (token 65, 1/256 m/s)
//     is printed in m/s;
//   - any other needle is printed in the table's own numbers.
#pragma once

#include "frame/elements.h"
#include "standin_host/draw/gauge_renderer.h"
#include "standin_host/host.h"

namespace preview {

// Calls the needle's value callback once to see which host variables it
// reads, with the module's writable data saved before and put back after,
// so the module's state (such as an averaging window) is as it was. A
// fault in that call is left in host.fault() like any other.
draw::ScaleStyle ScaleStyleOf(standin::Host& host, const NeedleElement* needle);

}  // namespace preview
