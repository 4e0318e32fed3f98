// The entry point of the command-line programs on Windows: wmain receives the
// arguments in UTF-16 (linked with -municode on MinGW), which become native
// UTF-8 text for VellportMain; an interrupt asked for meanwhile is taken up
// when it returns.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/interrupt_win32.h"
#include "platform/process.h"
#include "platform/utf16_win32.h"

int wmain(int argc, wchar_t** argv) {
  vellport::SuppressErrorDialogs();
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(vellport::win32::Narrow(argv[i]));
  const int code = VellportMain(args);
  // An interrupt that came after the last file operation still ends the
  // program as interrupted (with EndOnInterrupt; otherwise none is asked for).
  vellport::win32::StopIfInterrupted();
  return code;
}
