// The Win32 half of the process services: the program folder from
// GetModuleFileNameW, the working directory and relative paths resolved by
// GetFullPathNameW, lines on the console in UTF-16 or, when redirected, in
// the ANSI code page, and no error dialogs.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/path.h"
#include "platform/process.h"
#include "platform/utf16_win32.h"

namespace vellport {
namespace {

// Each writer returns false when the stream refuses the text, as a pipe
// whose reader has gone does (ERROR_NO_DATA, ERROR_BROKEN_PIPE).
bool WriteToConsole(HANDLE console, std::wstring_view text) {
  // In pieces, as old consoles refuse very long writes; a piece never ends
  // between the two halves of a surrogate pair.
  constexpr std::size_t kPiece = 8192;
  while (!text.empty()) {
    std::size_t size = text.size() < kPiece ? text.size() : kPiece;
    if (size < text.size() && text[size - 1] >= 0xD800 && text[size - 1] <= 0xDBFF) --size;
    DWORD written = 0;
    if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(size), &written, nullptr) ||
        written == 0) {
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}

bool WriteToFile(HANDLE file, std::wstring_view text) {
  // Best effort: a character the code page lacks becomes its default character.
  std::string bytes;
  win32::FromWide(CP_ACP, 0, text, bytes);
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    DWORD written = 0;
    if (!WriteFile(file, data, static_cast<DWORD>(left), &written, nullptr) || written == 0) {
      return false;
    }
    data += written;
    left -= written;
  }
  return true;
}

// The text that `fill(size, buffer)` puts into a buffer of `size` characters,
// as GetCurrentDirectoryW and GetFullPathNameW do: the size asked for
// includes the terminating null, the length returned by a successful call
// does not, and a buffer too small is answered with the size needed. Empty
// when the call fails.
template <typename Fill>
std::string GrownText(Fill fill) {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = fill(static_cast<DWORD>(text.size()), text.data());
    if (length == 0) return std::string();
    if (length < text.size()) {
      text.resize(length);
      return win32::Narrow(text);
    }
    text.resize(length);
  }
}

}  // namespace

std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // the name was cut short
  }
  return std::string(ParentFolder(win32::Narrow(path), '\\'));
}

std::string CurrentFolder() {
  return GrownText([](DWORD size, wchar_t* buffer) { return GetCurrentDirectoryW(size, buffer); });
}

bool SetCurrentFolder(const std::string& folder) {
  std::wstring wide;
  if (folder.empty() || !win32::Widen(folder, wide)) return false;
  return SetCurrentDirectoryW(wide.c_str()) != FALSE;
}

bool PrintLine(ConsoleStream stream, std::string_view text) {
  // The C runtime's own buffers go first, so that output written through
  // stdio and through this function keeps its order.
  std::fflush(stdout);
  std::fflush(stderr);
  const HANDLE handle =
      GetStdHandle(stream == ConsoleStream::kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  // Every line of a message of several ends as the last one does: CR LF.
  std::wstring line;
  for (const wchar_t c : win32::WidenForDisplay(text)) {
    if (c == L'\n') line += L'\r';
    line += c;
  }
  line += L"\r\n";
  // Whether the handle is a console is asked once per handle: under Wine the
  // question is a round trip to the server for every line of progress.
  struct Kind {
    HANDLE handle = nullptr;
    bool console = false;
  };
  static Kind kinds[2];
  Kind& kind = kinds[stream == ConsoleStream::kOut ? 0 : 1];
  if (kind.handle != handle) {
    DWORD mode = 0;
    kind.console = GetConsoleMode(handle, &mode) != FALSE;
    kind.handle = handle;
  }
  return kind.console ? WriteToConsole(handle, line) : WriteToFile(handle, line);
}

std::string AbsolutePath(const std::string& path) {
  if (IsAbsolutePath(path, '\\')) return path;
  std::wstring wide;
  if (path.empty() || path.find('\0') != std::string::npos || !win32::Widen(path, wide)) {
    return std::string();
  }
  return GrownText([&wide](DWORD size, wchar_t* buffer) {
    return GetFullPathNameW(wide.c_str(), size, buffer, nullptr);
  });
}

void SuppressErrorDialogs() {
  const UINT flags = SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX;
  SetErrorMode(SetErrorMode(flags) | flags);
}

}  // namespace vellport
