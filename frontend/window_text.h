// Every text the window shows in its own words, in one place: its title, the
// captions of its controls and the font they are drawn in, the window menu's
// export and verify items, the export's file type and the question before its
// Save As dialog replaces a file, the first lines of the message boxes and
// problem lists after a run, an export and a verification, the message about
// settings that could not be saved, the problem list's button, and its terms
// for the run's texts (its two fields, and how the names come to be read as
// CP932). The run's problems are
// the run's words (conversion/problem_text.h); the status label shows the
// entries' names. UTF-8 throughout: the Win32 window widens them.
#pragma once

#include <string>
#include <string_view>

#include "conversion/front_end_terms.h"

namespace vellport::window_text {

/// The window's title, also the caption of its message boxes.
extern const char kTitle[];

/// The captions of the controls: the two browse buttons, the run button,
/// the labels of the two folder fields, the note under the output folder's
/// label, and the version label ("Ver. 1.00β").
extern const char kBrowseButton[];
extern const char kRunButton[];
extern const char kWebAutoLabel[];
extern const char kOutputLabel[];
extern const char kOutputNote[];
extern const char kVersionLabel[];

/// The face of the version label's and the note's font.
extern const char kFontFace[];

/// The window menu's item that writes the bookmark export / that verifies
/// the output tree ("&" marks its access key).
extern const char kExportMenuItem[];
extern const char kVerifyMenuItem[];
/// The export's file type as the Save As dialog lists it, patterns included.
extern const char kHtmlFileType[];
/// Asked by the export's Save As dialog when the file `path` exists.
std::string ReplaceQuestion(std::string_view path);

/// The first line of the message box after a run: it did not start / some
/// entry failed / there were notices only.
extern const char kRunNotStarted[];
extern const char kRunFailed[];
extern const char kRunNoticesOnly[];
/// The same after a bookmark export.
extern const char kExportNotStarted[];
extern const char kExportFailed[];
extern const char kExportNoticesOnly[];
/// The first line of the message box or problem list after a verification:
/// it did not start / something is not identical / all is identical, with
/// notices.
extern const char kVerifyNotStarted[];
extern const char kVerifyNotIdentical[];
extern const char kVerifyNoticesOnly[];

/// The settings file `path` could not be saved, with the system's `message`
/// (none when empty) on a line of its own.
std::string SettingsNotSaved(std::string_view path, std::string_view message);

/// The caption of the problem list's button that closes it.
extern const char kCloseListButton[];

/// The window's words where the run's texts name a folder or give advice:
/// the labels of its two fields, and the system code page it reads the
/// names in.
FrontEndTerms Terms();

}  // namespace vellport::window_text
