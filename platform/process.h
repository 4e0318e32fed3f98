// What the program learns from, and tells to, its own process: the program
// folder (Windows), the working directory and relative paths resolved
// against it, the console streams and the start-up of a command-line program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellport {

#if defined(_WIN32)
/// The folder that holds the running executable, without a trailing separator (a root such as
/// "C:\\" keeps its own); empty if it cannot be found.
std::string ProgramFolder();
#endif

/// The process's working directory as native text; empty if it cannot be
/// read (it was removed, or is longer than the system reports).
std::string CurrentFolder();

/// Makes `folder` the working directory again, as CurrentFolder gave it.
/// False when it cannot be entered (the working directory is then unchanged).
bool SetCurrentFolder(const std::string& folder);

enum class ConsoleStream { kOut, kErr };

/// Writes `text` (native text) and a line end to standard output or error, in
/// the form the terminal reads: UTF-8 and LF on POSIX; on Windows UTF-16 to a
/// console window, or the ANSI code page when the stream is redirected, and
/// CR LF, also for each "\n" in `text` (a message of several lines). The
/// line is flushed before the call returns, so lines on the two streams keep
/// their order.
/// False when the line could not be written whole: the stream is closed (a
/// pipe whose reader has gone), full or missing. The process is never
/// stopped by it; command-line programs ignore SIGPIPE (entry_posix.cc).
bool PrintLine(ConsoleStream stream, std::string_view text);

/// Keeps a crashing or failing process from waiting on an error dialog
/// (Windows); does nothing elsewhere. Test mains call it first.
void SuppressErrorDialogs();

/// `path` made absolute against the working directory now; an absolute one as it is. POSIX joins
/// with "/", spelling kept; Windows resolves as GetFullPathNameW ("Z:x", "\x", ".." and trailing
/// dots folded). Empty when the working directory cannot be read or the path not resolved ("" too).
std::string AbsolutePath(const std::string& path);

}  // namespace vellport

/// The body of a command-line program, given its arguments (argv[0] first) as native text; the
/// program defines it, and entry_posix.cc / entry_win32.cc call it.
int VellportMain(const std::vector<std::string>& args);
