// The Win32 half's mark of a live temporary file and the removal of those
// without one (see live_temp_file_win32.h).
#include "platform/live_temp_file_win32.h"

#include <charconv>
#include <cstdint>

namespace vellport::win32 {
namespace {

// The name of the mark of the file open as `file`: its identity (the volume
// serial number and the file index, which stay with the file when it is
// renamed) in the namespace that every session shares, so that runs in other
// sessions see it too. Empty when the system does not tell the identity.
std::wstring MarkName(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return {};
  const std::uint64_t index =
      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  char digits[32];
  char* end = std::to_chars(digits, digits + 8, info.dwVolumeSerialNumber, 16).ptr;
  *end++ = '-';
  end = std::to_chars(end, digits + sizeof digits, index, 16).ptr;
  return L"Global\\vellport-temp-" + std::wstring(digits, end);
}

}  // namespace

bool LiveTempFileMark::Make(HANDLE file) {
  Release();
  const std::wstring name = MarkName(file);
  if (name.empty()) return false;
  // An event that is never set: only its name counts.
  mark_ = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  return mark_ != nullptr;
}

void LiveTempFileMark::Release() {
  if (mark_ != nullptr) CloseHandle(mark_);
  mark_ = nullptr;
}

bool RemoveIfLeftover(const std::wstring& path) {
  // A writer holds its temporary file open, sharing nothing, until just
  // before the move, so this open fails while the writer writes; and while
  // this handle is open, no writer's move of the file can happen.
  const HANDLE file = CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool leftover = false;
  if (const std::wstring name = MarkName(file); !name.empty()) {
    const HANDLE mark = OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
    // Only a mark that is not there at all makes a leftover: one that this
    // process may not open is another user's run's.
    if (mark != nullptr) {
      CloseHandle(mark);
    } else {
      leftover = GetLastError() == ERROR_FILE_NOT_FOUND;
    }
  }
  CloseHandle(file);
  // A leftover stays one once let go here: a writer creates only new files,
  // and the name is taken until the file is gone.
  return leftover && DeleteFileW(path.c_str()) != FALSE;
}

}  // namespace vellport::win32
