// The Win32 half's mark of a live temporary file and the removal of those
// without one (see live_temp_file_win32.h).
#include "platform/live_temp_file_win32.h"

#include <charconv>
#include <cstdint>

#include "platform/system_function_win32.h"

namespace vellport::win32 {
namespace {

// NtQueryInformationFile of ntdll (every Windows version), looked up at run
// time, and the class of FILE_INTERNAL_INFORMATION, the file index alone.
// GetFileInformationByHandle gives the index too, but asks the volume for
// its serial number each time (0.4 ms under Wine, measured).
using QueryInformationFileFunction = LONG(WINAPI*)(HANDLE file, void* ioStatus, void* info,
                                                   ULONG length, int infoClass);
constexpr int kFileInternalInformation = 6;

QueryInformationFileFunction QueryInformationFile() {
  static const auto function =
      SystemFunction<QueryInformationFileFunction>(L"ntdll.dll", "NtQueryInformationFile");
  return function;
}

// The name of the mark of the file open as `file`: its file index, which
// stays with the file when it is renamed and which no other file of its
// volume has meanwhile (a file of another volume with the same index only
// keeps a leftover there a while longer), in the namespace that every
// session shares, so that runs in other sessions see it too. Empty when the
// system does not tell the index.
std::wstring MarkName(HANDLE file) {
  const QueryInformationFileFunction query = QueryInformationFile();
  if (query == nullptr) return {};
  struct {
    void* status;
    ULONG_PTR information;
  } ioStatus{};  // IO_STATUS_BLOCK
  std::uint64_t index = 0;
  if (query(file, &ioStatus, &index, sizeof index, kFileInternalInformation) < 0) return {};
  char digits[16];
  char* const end = std::to_chars(digits, digits + sizeof digits, index, 16).ptr;
  return L"Global\\vellport-temp-" + std::wstring(digits, end);
}

}  // namespace

bool LiveTempFileMark::Make(HANDLE file) {
  Release();
  const std::wstring name = MarkName(file);
  if (name.empty()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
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
