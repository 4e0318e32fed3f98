// The entry point of the command-line programs on Windows: wmain receives the
// arguments in UTF-16 (linked with -municode on MinGW), which become native
// UTF-8 text for VellportMain.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/utf16_win32.h"

int wmain(int argc, wchar_t** argv) {
  vellport::SuppressErrorDialogs();
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(vellport::win32::Narrow(argv[i]));
  return VellportMain(args);
}
