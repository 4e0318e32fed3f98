// How a command-line program ends when the user interrupts it (Ctrl+C, Ctrl+Break or its
// console closed; SIGINT, SIGTERM or SIGHUP): its open writers' temporary files are removed,
// a prepared line goes to standard error, and it ends with the platform's interrupted code.
#pragma once

#include <string>

namespace vellport {

/// From now on an interrupt ends the process so, saying `line` (native text, no line end) first;
/// false when no handler could be installed. Called once, early, by a command-line program. On
/// Windows it waits for the working thread's next file operation, 5 s at most (then no line).
bool EndOnInterrupt(const std::string& line);

/// From now on an interrupt says `line` instead (how far the program got). Called on the thread
/// working with the files; an interrupt meanwhile says the old line or this one, whole.
void SetInterruptLine(const std::string& line);

}  // namespace vellport
