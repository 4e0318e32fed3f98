// Force-included into GoogleTest and the tests of the MinGW build. GoogleTest
// builds its Notification on std::mutex, which MinGW's win32 thread model
// lacks; this one waits on a Win32 event instead. The shipped programs keep
// the win32 thread model, so they need no newer Windows than the code asks
// for (the posix model's runtime imports Vista-only kernel32 functions).
#pragma once

#define GTEST_HAS_NOTIFICATION_ 1
#include <windows.h>

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Notification() { CloseHandle(event_); }
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { SetEvent(event_); }
  void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

 private:
  HANDLE event_;
};

}  // namespace internal
}  // namespace testing
