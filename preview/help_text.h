// What gauge_preview says about itself: the short usage for an empty
// command line, and the whole help for --help (every option with what it
// does, its range and default; the variables with their units; the live
// window's keys; the exit statuses).
#pragma once

#include <string>

namespace preview {

// The usage lines, printed for an empty command line.
extern const char kUsage[];

// The whole --help text; it starts with kUsage.
std::string HelpText();

}  // namespace preview
