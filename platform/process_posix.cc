// The POSIX half of the process services: the working directory and relative
// paths joined to it, and lines of UTF-8 text on stdout and stderr.
#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/process.h"

namespace vellport {

std::string CurrentFolder() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

bool SetCurrentFolder(const std::string& folder) {
  return !folder.empty() && chdir(folder.c_str()) == 0;
}

bool PrintLine(ConsoleStream stream, std::string_view text) {
  std::FILE* file = stream == ConsoleStream::kOut ? stdout : stderr;
  // Every line is out before the call returns, so lines on both streams
  // stay in the order they were printed.
  // A stream that failed once (EPIPE) keeps its error flag; each line is
  // judged on its own.
  std::clearerr(file);
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                       std::fputc('\n', file) != EOF;
  return std::fflush(file) == 0 && written && !std::ferror(file);
}

void SuppressErrorDialogs() {}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return std::string();
  if (IsAbsolutePath(path, '/')) return path;
  const std::string working = CurrentFolder();
  if (working.empty()) return std::string();
  return IsPathSeparator(working.back(), '/') ? working + path : working + '/' + path;
}

}  // namespace vellport
