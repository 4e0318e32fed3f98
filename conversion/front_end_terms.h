// The words of a front end that the run's and the export's texts take from
// it: where a text names a folder field or tells the user what to do, the
// command line and the window each have their own words for it.
#pragma once

#include <string>

namespace vellport {

/// What a front end calls its two folders and how its user has the names
/// read as WebAuto writes them; the command line fills it from cli/cli_text.h,
/// the window from frontend/window_text.h.
struct FrontEndTerms {
  std::string webAutoFolder;  // the WebAuto folder, as a field or an argument
  std::string outputFolder;   // the output folder
  std::string encodingFix;    // whole sentences: how to have the names read as CP932
};

}  // namespace vellport
