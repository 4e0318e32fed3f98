// The Win32 half's mark of a writer's temporary file while its writer lives:
// a named kernel object per file, so that a clean-up of the leftovers of
// killed runs, in this process or another, leaves alone a temporary file that
// its writer has closed but not yet moved over the target. The system drops
// the mark with the process, so a killed run's temporary files carry none.
#pragma once

#include <windows.h>

#include <string>

namespace vellport::win32 {

/// The mark of one temporary file, held from Make until Release or the end
/// of its scope.
class LiveTempFileMark {
 public:
  LiveTempFileMark() = default;
  LiveTempFileMark(const LiveTempFileMark&) = delete;
  LiveTempFileMark& operator=(const LiveTempFileMark&) = delete;
  ~LiveTempFileMark() { Release(); }

  /// Marks the file open as `file` (whatever name it has) as live; false,
  /// with GetLastError set, when the system cannot.
  bool Make(HANDLE file);
  /// Drops the mark; a second call does nothing.
  void Release();

 private:
  HANDLE mark_ = nullptr;
};

/// Removes the temporary file `path` when it is a leftover: no writer holds
/// it open (it opens for deletion, sharing nothing) and it carries no mark.
/// True when it was removed.
bool RemoveIfLeftover(const std::wstring& path);

}  // namespace vellport::win32
