// What the program learns from, and tells to, its own process: the program
// folder (Windows), the working directory and relative paths resolved
// against it, the console streams and the start-up of a command-line program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellport {

#if defined(_WIN32)
/// The folder that holds the running executable, without a trailing separator
/// (a root such as "C:\\" keeps its own); empty if it cannot be found. Only
/// on Windows, where the window keeps its settings beside the program.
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

/// `path` as an absolute path, resolved against the working directory now,
/// as the system resolves a relative name. An absolute path ("/x" on POSIX;
/// "C:\x", "C:/x" or "\\server\share\x" on Windows) is returned as it is.
/// On POSIX any other path is joined to the working directory with a "/",
/// its own spelling kept ("." and ".." levels too). On Windows
/// GetFullPathNameW resolves it: a drive-relative "Z:name" against that
/// drive's working directory, a root-relative "\name" against the root of
/// the working directory's drive, with "/", "." and ".." levels and trailing
/// dots and blanks folded as the system folds them. Empty when the working
/// directory cannot be read or the system cannot resolve the path (also "").
std::string AbsolutePath(const std::string& path);

}  // namespace vellport

/// The body of a command-line program, given its arguments (argv[0] first) as
/// native text. The platform's entry point (entry_posix.cc / entry_win32.cc)
/// converts the arguments and calls it; the program defines it.
int VellportMain(const std::vector<std::string>& args);
