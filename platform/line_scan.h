// Finding the lines in a block of bytes: the inner loop of every read. Where
// the processor has SSE2 the line ends are found 64 bytes at a time (the
// 32-bit Windows build asks the processor once and otherwise uses the
// portable routine), because a library search per line costs more than the
// lines themselves and the Windows C library under Wine searches byte by byte.
#pragma once

#include <cstddef>
#include <string_view>

namespace vellport {

/// Views the whole lines at the start of [`from`, `end`): at most `capacity`
/// of them go to `lines`, each without its LF and without a CR right before
/// that LF. `from` must be where a line starts. Returns how many were taken
/// and sets `rest` to the start of the first line not taken (its LF is not in
/// the range, or `capacity` was reached).
std::size_t SplitLines(const char* from, const char* end, std::string_view* lines,
                       std::size_t capacity, const char*& rest);

/// The same without SSE2, a line end at a time with the C library; used on a
/// processor without SSE2, and by tests to check that both agree.
std::size_t SplitLinesPortable(const char* from, const char* end, std::string_view* lines,
                               std::size_t capacity, const char*& rest);

/// True when SplitLines uses the SSE2 routine on this processor.
bool SplitLinesUsesSse2();

}  // namespace vellport
