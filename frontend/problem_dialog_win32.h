// The problem dialog of Vellport.exe on Win32: the dialog box that ends a run, an export or a
// verification with problems, laid out as problem_dialog.h designs it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "frontend/main_window.h"
#include "frontend/twips.h"

namespace vellport {

/// Shows `summary` and `problems` (UTF-8) with the icon of `kind` in the problem dialog, owned by
/// `owner` and laid out at `dpi` within the work area of its screen; returns once it is closed.
void ShowProblemDialog(HWND owner, const std::string& summary,
                       const std::vector<std::string>& problems, MessageKind kind, Dpi dpi);

}  // namespace vellport
