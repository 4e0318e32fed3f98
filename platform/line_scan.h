// Finding the lines in a block of bytes, the inner loop of every read: an SSE2 routine where the
// processor has it (the 32-bit Windows build asks it once) and a portable one. ForEachLine hands
// each line to its caller inline, while it is in the cache.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__) || (defined(__i386__) && defined(__GNUC__))
#include <emmintrin.h>
#define VELLPORT_SSE2_ROUTINE 1
#if defined(__SSE2__)
#define VELLPORT_SSE2_TARGET
#else
// The 32-bit build runs on processors without SSE2 too: only the SSE2
// routine is compiled for SSE2, and it is called only where the processor
// has it.
#define VELLPORT_SSE2_TARGET __attribute__((target("sse2")))
#endif
#endif

namespace vellport {

/// True when the SSE2 routine is used on this processor.
bool SplitLinesUsesSse2();

namespace line_scan {

// The lines from `start` on whose LF is at or after `p` (there is none in
// [start, p)), a line end at a time with the C library; see ForEachLine.
template <typename OnLine>
const char* EachLinePortable(const char* start, const char* p, const char* end, OnLine& onLine) {
  for (;;) {
    const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    if (found == nullptr) return start;
    const char* const lf = static_cast<const char*>(found);
    std::size_t length = static_cast<std::size_t>(lf - start);
    if (length > 0 && lf[-1] == '\r') --length;
    if (!onLine(std::string_view(start, length))) return start;
    p = start = lf + 1;
  }
}

#if defined(VELLPORT_SSE2_ROUTINE)

// One bit per byte of a block, lowest bit first byte: a machine word's worth
// of bytes, so the masks stay single registers on either build.
using BlockMask = std::size_t;
inline constexpr int kBlock = static_cast<int>(sizeof(BlockMask) * 8);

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

// Every LF of a block is taken from its mask, lowest first; the short rest
// after the last whole block goes the portable way.
template <typename OnLine>
VELLPORT_SSE2_TARGET const char* EachLineSse2(const char* from, const char* end, OnLine& onLine) {
  const char* start = from;
  const char* p = from;
  for (; end - p >= kBlock; p += kBlock) {
    for (BlockMask lfs = ByteMask(p, '\n'); lfs != 0; lfs &= lfs - 1) {
      const char* const lf = p + std::countr_zero(lfs);
      std::size_t length = static_cast<std::size_t>(lf - start);
      if (length > 0 && lf[-1] == '\r') --length;
      if (!onLine(std::string_view(start, length))) return start;
      start = lf + 1;
    }
  }
  return EachLinePortable(start, p, end, onLine);
}

#endif

}  // namespace line_scan

/// Calls `onLine(line)` for each whole line from `from`, where a line starts, to `end`, without its
/// LF and a CR right before it, until `onLine` returns false (that line is not taken). Returns
/// where the first line not taken starts: after the last LF, or at the line refused.
template <typename OnLine>
const char* ForEachLine(const char* from, const char* end, OnLine&& onLine) {
#if defined(__SSE2__)
  return line_scan::EachLineSse2(from, end, onLine);
#elif defined(VELLPORT_SSE2_ROUTINE)
  if (SplitLinesUsesSse2()) return line_scan::EachLineSse2(from, end, onLine);
  return line_scan::EachLinePortable(from, from, end, onLine);
#else
  return line_scan::EachLinePortable(from, from, end, onLine);
#endif
}

/// Views at most `capacity` whole lines from `from`, where a line starts, to `end` in `lines`, as
/// ForEachLine gives them; returns how many, `rest` set to where the first line not taken starts.
std::size_t SplitLines(const char* from, const char* end, std::string_view* lines,
                       std::size_t capacity, const char*& rest);

}  // namespace vellport
