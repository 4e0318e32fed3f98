// The problem dialog of Vellport.exe on Win32: the dialog box that ends a run
// or an export with problems, laid out as problem_dialog.h designs it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "frontend/main_window.h"
#include "frontend/twips.h"

namespace vellport {

/// Shows `summary` and every one of `problems` (UTF-8) in the problem dialog,
/// owned by `owner` and laid out at `dpi` (LayOutProblemDialog) within the
/// work area of `owner`'s screen, with the icon of `kind`; returns when OK,
/// Enter, Esc or the close box has closed it.
void ShowProblemDialog(HWND owner, const std::string& summary,
                       const std::vector<std::string>& problems, MessageKind kind, Dpi dpi);

}  // namespace vellport
