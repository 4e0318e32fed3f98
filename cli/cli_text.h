// Every text vellport-convert writes in its own words: --help, --version, the usage errors, the
// encoding hint, the lines about a lost progress and an interrupt, its terms for the run's texts.
// The run's problems and summaries are the run's words (conversion/problem_text.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion/front_end_terms.h"
#include "platform/text_codec.h"

namespace vellport::cli_text {

/// --help: the usage, the options and the exit codes, in lines of at most 80 columns (a wide
/// character counting two), without a line end after the last.
std::string Usage();

/// --version: the program's name and its version, "vellport-convert 1.00β".
extern const char kVersionLine[];

/// `message` for standard error: the program's name and ": " before it and after every "\n" in it.
std::string ErrorLine(std::string_view message);

/// The line after every usage error: where to read more.
extern const char kSeeHelp[];

/// --encoding last, without a name / with an empty one.
extern const char kEncodingMissing[];
extern const char kEncodingEmpty[];
/// --html last, without a file / with an empty one.
extern const char kHtmlMissing[];
extern const char kHtmlEmpty[];

// The texts that name an argument or a path show it as ShownText does (conversion/folder_list.h):
// a control character or a byte that is no text as \xNN, so that the message stays one line.

/// An argument that begins with "-" and is no option, as written (a letter of a group of short
/// options as "-x").
std::string UnknownOption(std::string_view argument);

/// `name` ("--h"), the start of the names of several long options
/// (`candidates`, as "--help").
std::string AmbiguousOption(std::string_view name, const std::vector<std::string>& candidates);

/// No folder given / only the WebAuto folder, without --html.
extern const char kNoWebAutoFolder[];
extern const char kNoOutputFolder[];
/// Only the WebAuto folder, with --verify.
extern const char kVerifyNoOutputFolder[];
/// --verify given with `option` ("--html", "--dry-run"), which it does not take.
std::string NotWithVerify(std::string_view option);
/// A third folder, `argument` as written.
std::string TooManyFolders(std::string_view argument);

/// Said once at the end of a run / a verification whose progress could not be written.
extern const char kProgressNotShown[];
extern const char kVerifyProgressNotShown[];

/// An empty string given as the WebAuto folder / as the output folder.
extern const char kWebAutoFolderEmpty[];
extern const char kOutputFolderEmpty[];

/// A relative `path` (a folder or the --html file) while the working directory cannot be read:
/// the path, ": " and why it cannot be followed.
std::string NotResolved(std::string_view path);

/// Said after an unknown encoding: the names people use, and where the whole list of names that
/// this build takes (`names`) comes from.
std::string EncodingHint(EncodingNames names);

/// The command line's words where the run's texts name a folder or give advice: its two folder
/// arguments, and leaving out --encoding or giving the usual name of WebAuto's code page.
FrontEndTerms Terms();

/// Said when the user interrupted the program without a run (the export alone, a verification);
/// with `dryRun`, that nothing was written.
std::string Interrupted(bool dryRun);
/// The same after a run had written the Item.dat of `folders` folders (its own count, its whole
/// when the export after it was interrupted); with `dryRun`, would have, and nothing was written.
std::string InterruptedRun(int folders, bool dryRun);

}  // namespace vellport::cli_text
