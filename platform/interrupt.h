// How a command-line program ends when the user interrupts it (Ctrl+C,
// Ctrl+Break or its console closed on Windows; SIGINT, SIGTERM or SIGHUP on
// POSIX): the temporary files of its open writers are removed, a prepared
// line goes to standard error, and the process ends with the platform's code
// for an interrupted program. An Item.dat is never left partial either way,
// as each is moved into place whole.
#pragma once

#include <string>

namespace vellport {

/// From now on the user's interrupt ends the process as described above,
/// with `line` (native text, without a line end) said on standard error
/// until SetInterruptLine gives another. Called once, early, by a
/// command-line program; the window does not.
///
/// POSIX: the handler of SIGINT, SIGTERM and SIGHUP (each unless the process
/// was started with it ignored, as under nohup: it then stays ignored)
/// unlinks the temporary files, writes the line and LF with write(2), both
/// prepared beforehand, so that it makes only async-signal-safe calls, and
/// raises the signal again with its default action: the process ends by that
/// signal, which a shell reports as 128 + its number (130 for SIGINT) and
/// takes as the user's interrupt, so a script loop around the program stops
/// as well (an exit with code 130 would read as an ordinary failure, and the
/// loop would go on).
///
/// Windows: the console's Ctrl+C, Ctrl+Break and close events, which come on
/// a thread of their own, ask the thread that works with the files to stop.
/// That thread takes the request up at its next file operation, at each
/// piece it reads or writes (so also while it only reads, as a dry run
/// does), and when the program's body returns: it abandons the open writers
/// (which removes their temporary files: they are open without sharing, so
/// no other thread could), writes the line to standard error and ends the
/// process with STATUS_CONTROL_C_EXIT (0xC000013A), or with 130 under Wine,
/// whose Unix parent would see only the low byte (58). The event's thread
/// waits for that at most 5 seconds, then ends the process itself, without
/// the line.
///
/// False when no handler could be installed.
bool EndOnInterrupt(const std::string& line);

/// From now on an interrupt says `line` (as for EndOnInterrupt) instead, so
/// that the line can tell how far the program got. Called on the thread that
/// works with the files; an interrupt meanwhile says the line before or this
/// one, whole. Costs a copy of the line, nothing per file operation.
void SetInterruptLine(const std::string& line);

}  // namespace vellport
