// Finding the lines in a block of bytes (see line_scan.h).
#include "platform/line_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || (defined(__i386__) && defined(__GNUC__))
#include <emmintrin.h>
#define VELLPORT_SSE2_ROUTINE 1
#if defined(__SSE2__)
#define VELLPORT_SSE2_TARGET
#else
// The 32-bit build runs on processors without SSE2 too: only this routine
// is compiled for SSE2, and it is called only where the processor has it.
#define VELLPORT_SSE2_TARGET __attribute__((target("sse2")))
#endif
#endif

namespace vellport {

namespace {

// Takes the lines from `start` on whose LF is found at or after `p` (there
// is none in [start, p)), a line end at a time.
std::size_t SplitOn(const char* start, const char* p, const char* end, std::string_view* lines,
                    std::size_t n, std::size_t capacity, const char*& rest) {
  while (n < capacity) {
    const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    if (found == nullptr) break;
    const char* lf = static_cast<const char*>(found);
    std::size_t length = static_cast<std::size_t>(lf - start);
    if (length > 0 && lf[-1] == '\r') --length;
    lines[n++] = std::string_view(start, length);
    p = start = lf + 1;
  }
  rest = start;
  return n;
}

#if defined(VELLPORT_SSE2_ROUTINE)

// One bit per byte of a block, lowest bit first byte: a machine word's worth
// of bytes, so the masks stay single registers on either build.
using BlockMask = std::size_t;
constexpr int kBlock = static_cast<int>(sizeof(BlockMask) * 8);

// The bits of the bytes equal to `c` in the kBlock bytes at `p`.
VELLPORT_SSE2_TARGET inline BlockMask ByteMask(const char* p, char c) {
  const __m128i wanted = _mm_set1_epi8(c);
  BlockMask mask = 0;
  for (int i = 0; i < kBlock; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
    mask |= static_cast<BlockMask>(bits) << i;
  }
  return mask;
}

// Every LF of a block is taken from its mask, lowest first. Lines are
// short, so the work per line matters more than the search.
VELLPORT_SSE2_TARGET std::size_t SplitLinesSse2(const char* from, const char* end,
                                                std::string_view* lines, std::size_t capacity,
                                                const char*& rest) {
  std::size_t n = 0;
  const char* start = from;
  const char* p = from;
  for (; end - p >= kBlock; p += kBlock) {
    for (BlockMask lfs = ByteMask(p, '\n'); lfs != 0; lfs &= lfs - 1) {
      if (n == capacity) {
        rest = start;
        return n;
      }
      const char* const lf = p + std::countr_zero(lfs);
      std::size_t length = static_cast<std::size_t>(lf - start);
      if (length > 0 && lf[-1] == '\r') --length;
      lines[n++] = std::string_view(start, length);
      start = lf + 1;
    }
  }
  return SplitOn(start, p, end, lines, n, capacity, rest);
}

#endif

}  // namespace

std::size_t SplitLinesPortable(const char* from, const char* end, std::string_view* lines,
                               std::size_t capacity, const char*& rest) {
  return SplitOn(from, from, end, lines, 0, capacity, rest);
}

#if defined(__SSE2__)

bool SplitLinesUsesSse2() { return true; }

std::size_t SplitLines(const char* from, const char* end, std::string_view* lines,
                       std::size_t capacity, const char*& rest) {
  return SplitLinesSse2(from, end, lines, capacity, rest);
}

#elif defined(VELLPORT_SSE2_ROUTINE)

bool SplitLinesUsesSse2() {
  static const bool has = __builtin_cpu_supports("sse2");
  return has;
}

std::size_t SplitLines(const char* from, const char* end, std::string_view* lines,
                       std::size_t capacity, const char*& rest) {
  if (SplitLinesUsesSse2()) return SplitLinesSse2(from, end, lines, capacity, rest);
  return SplitLinesPortable(from, end, lines, capacity, rest);
}

#else

bool SplitLinesUsesSse2() { return false; }

std::size_t SplitLines(const char* from, const char* end, std::string_view* lines,
                       std::size_t capacity, const char*& rest) {
  return SplitLinesPortable(from, end, lines, capacity, rest);
}

#endif

}  // namespace vellport
