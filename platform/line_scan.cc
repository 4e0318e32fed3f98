// Finding the lines in a block of bytes (see line_scan.h).
#include "platform/line_scan.h"

namespace vellport {

namespace {

// The lines taken by SplitLines: into `lines` until `capacity` is reached.
struct Store {
  std::string_view* lines;
  std::size_t capacity;
  std::size_t n = 0;
  bool operator()(std::string_view line) {
    if (n == capacity) return false;
    lines[n++] = line;
    return true;
  }
};

}  // namespace

std::size_t SplitLines(const char* from, const char* end, std::string_view* lines,
                       std::size_t capacity, const char*& rest) {
  Store store{lines, capacity};
  rest = ForEachLine(from, end, store);
  return store.n;
}

#if defined(__SSE2__)

bool SplitLinesUsesSse2() { return true; }

#elif defined(VELLPORT_SSE2_ROUTINE)

bool SplitLinesUsesSse2() {
  static const bool has = __builtin_cpu_supports("sse2");
  return has;
}

#else

bool SplitLinesUsesSse2() { return false; }

#endif

}  // namespace vellport
