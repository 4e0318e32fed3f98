// Every text the window shows in its own words: its title, captions and font, the window menu's
// items, the export's Save As texts, the first lines after a run, an export or a verification, and
// its terms for the run's texts. UTF-8; the run's problems are its own (conversion/problem_text.h).
#pragma once

#include <string>
#include <string_view>

#include "conversion/front_end_terms.h"

namespace vellport::window_text {

/// The window's title, also the caption of its message boxes.
extern const char kTitle[];

/// The captions of the controls: the browse buttons, the run button, the labels of the two folder
/// fields, the note under the output folder's label, and the version label ("Ver. 1.00β").
extern const char kBrowseButton[];
extern const char kRunButton[];
extern const char kWebAutoLabel[];
extern const char kOutputLabel[];
extern const char kOutputNote[];
extern const char kVersionLabel[];

/// The face of the version label's and the note's font.
extern const char kFontFace[];

/// The window menu's item that writes the bookmark export / that verifies the output tree ("&"
/// marks its access key).
extern const char kExportMenuItem[];
extern const char kVerifyMenuItem[];
/// The export's file type as the Save As dialog lists it, patterns included.
extern const char kHtmlFileType[];
/// Asked by the export's Save As dialog when the file `path` exists.
std::string ReplaceQuestion(std::string_view path);

/// The first line of the message box after a run: it did not start / some entry failed / there
/// were notices only.
extern const char kRunNotStarted[];
extern const char kRunFailed[];
extern const char kRunNoticesOnly[];
/// The same after a bookmark export.
extern const char kExportNotStarted[];
extern const char kExportFailed[];
extern const char kExportNoticesOnly[];
/// The first line of the message box or problem list after a verification: it did not start /
/// something is not identical / all is identical, with notices.
extern const char kVerifyNotStarted[];
extern const char kVerifyNotIdentical[];
extern const char kVerifyNoticesOnly[];

/// The settings file `path` could not be saved, with the system's `message` (none when empty) on
/// a line of its own.
std::string SettingsNotSaved(std::string_view path, std::string_view message);

/// The caption of the problem list's button that closes it.
extern const char kCloseListButton[];

/// The window's words where the run's texts name a folder or give advice: the labels of its two
/// fields, and the system code page it reads the names in.
FrontEndTerms Terms();

}  // namespace vellport::window_text
