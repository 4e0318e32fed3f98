// A test tool of the Windows build: holds a file open as a virus scanner, the
// search indexer or a program reading the tree would, so that the end-to-end
// tests can show what vellport-convert.exe does meanwhile.
//
// Usage: vellport-hold-file FILE READY MILLISECONDS [TEMPORARIES]
//
// Opens FILE for reading, sharing only reading with others (no
// FILE_SHARE_DELETE, so nobody may delete or replace it), then creates the
// empty file READY. With TEMPORARIES, it next waits until that many
// temporary files of a writer (~vp*.tmp) are in FILE's folder at once. Then
// it holds FILE for MILLISECONDS more, closes it and exits with 0; with 1
// when FILE does not open or READY cannot be made, 2 on a usage error and 3
// when the temporary files have not come within a minute.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// The number of temporary files of a writer in `folder` (ending in '\').
int TemporariesIn(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"~vp*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) ++count;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: vellport-hold-file FILE READY MILLISECONDS [TEMPORARIES]\n");
    return 2;
  }
  const std::wstring file = argv[1];
  const DWORD milliseconds = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
  const int temporaries = argc == 5 ? static_cast<int>(std::wcstol(argv[4], nullptr, 10)) : 0;
  const HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "vellport-hold-file: cannot open the file (error %lu)\n", GetLastError());
    return 1;
  }
  const HANDLE ready =
      CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "vellport-hold-file: cannot make READY (error %lu)\n", GetLastError());
    return 1;
  }
  CloseHandle(ready);
  if (temporaries > 0) {
    const std::wstring folder = file.substr(0, file.find_last_of(L"\\/") + 1);
    const DWORD start = GetTickCount();
    while (TemporariesIn(folder) < temporaries) {
      if (GetTickCount() - start > 60000) {
        std::fprintf(stderr, "vellport-hold-file: the temporary files did not come\n");
        return 3;
      }
      Sleep(2);
    }
  }
  Sleep(milliseconds);
  CloseHandle(held);
  return 0;
}
