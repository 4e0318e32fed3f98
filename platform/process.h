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

/// Writes `text` and a line end as the terminal reads it (POSIX: UTF-8, LF; Windows: UTF-16 to a
/// console, else the ANSI code page, CR LF, also for each "\n"), flushed before it returns. False
/// when not written whole (stream closed, full or missing); never fatal with SIGPIPE ignored.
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
