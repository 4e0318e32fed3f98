// Every text vellport-convert writes in its own words, in one place: the usage
// of --help, the version line, the usage errors and the line after each, the
// refusals of --html, the sentence about a progress that could not be
// shown, and the one about an interrupt. The run's problems and the
// unknown-encoding sentence are the run's words (conversion/problem_text.h);
// the progress shows the entries' names.
#pragma once

#include <string>
#include <string_view>

namespace vellport::cli_text {

/// --help: the usage, the options and the exit codes, several lines without
/// a line end after the last.
extern const char kUsage[];

/// --version: the program's name and its version, "vellport-convert 1.00β".
extern const char kVersionLine[];

/// A line for standard error: the program's name, ": " and `message`.
std::string ErrorLine(std::string_view message);

/// The line after every usage error: where to read more.
extern const char kSeeHelp[];

/// --encoding last, without a name / with an empty one.
extern const char kEncodingMissing[];
extern const char kEncodingEmpty[];
/// --html last, without a file / with an empty one.
extern const char kHtmlMissing[];
extern const char kHtmlEmpty[];

/// An argument that begins with "-" and is no option, as written.
std::string UnknownOption(std::string_view argument);
/// The option `name` after a folder.
std::string OptionAfterFolder(std::string_view name);

/// No folder given / only the WebAuto folder, without --html / more than two.
extern const char kNoWebAutoFolder[];
extern const char kNoOutputFolder[];
extern const char kTooManyFolders[];

/// A relative --html file while the working directory cannot be read.
extern const char kHtmlNotResolved[];
/// A --html file that names the folder list or a bookmark file of the
/// WebAuto folder.
extern const char kHtmlIsWebAutoData[];

/// Said once at the end of a run whose progress could not be written.
extern const char kProgressNotShown[];

/// Said when the user interrupted the program (Ctrl+C, SIGINT, SIGTERM ...).
extern const char kInterrupted[];

}  // namespace vellport::cli_text
