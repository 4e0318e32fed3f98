// Tests of the line scan: SplitLines, the SSE2 routine and the portable one
// give the lines of the reading rule, wherever the line ends fall in the
// blocks the SSE2 routine looks at, and stop at the capacity.
#include "platform/line_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellport {
namespace {

struct Split {
  std::vector<std::string> lines;
  std::size_t restOffset = 0;
};

using Routine = std::size_t (*)(const char*, const char*, std::string_view*, std::size_t,
                                const char*&);

// The lines `scan(take)` hands to `take`, at most `capacity` of them, into
// `lines`, as SplitLines takes them from ForEachLine.
template <typename Scan>
std::size_t Take(Scan scan, std::string_view* lines, std::size_t capacity, const char*& rest) {
  std::size_t n = 0;
  auto take = [&](std::string_view line) {
    if (n == capacity) return false;
    lines[n++] = line;
    return true;
  };
  rest = scan(take);
  return n;
}

// SplitLines with each of the two routines ForEachLine chooses from.
std::size_t PortableSplit(const char* from, const char* end, std::string_view* lines,
                          std::size_t capacity, const char*& rest) {
  return Take([&](auto& take) { return line_scan::EachLinePortable(from, from, end, take); }, lines,
              capacity, rest);
}

#if defined(VELLPORT_SSE2_ROUTINE)
std::size_t Sse2Split(const char* from, const char* end, std::string_view* lines,
                      std::size_t capacity, const char*& rest) {
  return Take([&](auto& take) { return line_scan::EachLineSse2(from, end, take); }, lines, capacity,
              rest);
}
#endif

// The routines to compare: what the build uses, the portable one, and the
// SSE2 one where the processor has it.
std::vector<std::pair<const char*, Routine>> Routines() {
  std::vector<std::pair<const char*, Routine>> routines = {{"SplitLines", SplitLines},
                                                           {"portable", PortableSplit}};
#if defined(VELLPORT_SSE2_ROUTINE)
  if (SplitLinesUsesSse2()) routines.push_back({"SSE2", Sse2Split});
#endif
  return routines;
}

Split Run(Routine routine, const std::string& bytes, std::size_t capacity) {
  std::vector<std::string_view> views(capacity + 1);
  const char* rest = nullptr;
  const std::size_t n =
      routine(bytes.data(), bytes.data() + bytes.size(), views.data(), capacity, rest);
  Split split;
  for (std::size_t i = 0; i < n; ++i) split.lines.emplace_back(views[i]);
  split.restOffset = static_cast<std::size_t>(rest - bytes.data());
  return split;
}

// The rule written out plainly: whole lines only, a CR right before the LF
// dropped.
Split Reference(const std::string& bytes, std::size_t capacity) {
  Split split;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size() && split.lines.size() < capacity; ++i) {
    if (bytes[i] != '\n') continue;
    std::string line = bytes.substr(start, i - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    split.lines.push_back(line);
    start = i + 1;
  }
  split.restOffset = start;
  return split;
}

void ExpectBothGive(const std::string& bytes, std::size_t capacity, const Split& expected,
                    const std::string& what) {
  for (const auto& [name, routine] : Routines()) {
    const Split got = Run(routine, bytes, capacity);
    EXPECT_EQ(got.lines, expected.lines) << name << ": " << what;
    EXPECT_EQ(got.restOffset, expected.restOffset) << name << ": " << what;
  }
}

TEST(SplitLinesTest, Table) {
  const std::string x64(64, 'x');
  const std::string x63(63, 'x');
  const std::string x62(62, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t capacity;
    std::vector<std::string> lines;
    std::size_t restOffset;
  };
  const Case cases[] = {
      {"nothing", "", 8, {}, 0},
      {"no line end", "abc", 8, {}, 0},
      {"CR LF and LF", "a\r\nb\n", 8, {"a", "b"}, 5},
      {"empty lines", "\n\r\n\n", 8, {"", "", ""}, 4},
      {"only the last CR goes", "a\r\r\n", 8, {"a\r"}, 4},
      {"a lone CR stays", "a\rb\n", 8, {"a\rb"}, 4},
      {"NUL and TAB stay", std::string("a\0\tb\n", 5), 8, {std::string("a\0\tb", 4)}, 5},
      {"the rest after the last line end", "a\nbc", 8, {"a"}, 2},
      {"capacity reached", "a\nb\nc\n", 2, {"a", "b"}, 4},
      {"capacity zero", "a\n", 0, {}, 0},
      {"CR as the last byte of a block", x63 + "\r\n" + "y\n", 8, {x63, "y"}, 67},
      {"LF as the first byte of a block", x64 + "\n", 8, {x64}, 65},
      {"CR LF across 32 bytes",
       std::string(31, 'x') + "\r\nz\n",
       8,
       {std::string(31, 'x'), "z"},
       35},
      {"empty line after a CR ending a block", x62 + "\r\n\n", 8, {x62, ""}, 65},
      {"a CR ending a block, no LF after it", x63 + "\ry\n", 8, {x63 + "\ry"}, 66},
      {"capacity reached inside a block", "a\nb\nc\nd\n" + x64 + "\n", 3, {"a", "b", "c"}, 6},
  };
  for (const Case& c : cases) {
    const Split expected{c.lines, c.restOffset};
    ASSERT_EQ(Reference(c.bytes, c.capacity).lines, expected.lines) << c.what;
    ExpectBothGive(c.bytes, c.capacity, expected, c.what);
    // The same followed by a block without line ends, so that the line
    // ends above fall in whole blocks rather than in the short tail.
    ExpectBothGive(c.bytes + x64, c.capacity, expected, std::string(c.what) + ", block after");
  }
}

// Every placement of CR, LF and other bytes over a few blocks, from a fixed
// generator: both routines agree with the plain rule.
TEST(SplitLinesTest, AgreesWithThePlainRuleOnGeneratedBytes) {
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  const char alphabet[] = {'\n', '\r', 'a', '\0', '\r', '\n', 'b', '\xff'};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(next() % 300, 'x');
    for (char& c : bytes) c = alphabet[next() % 8];
    const std::size_t capacity = round % 5 == 0 ? next() % 10 : 1000;
    ExpectBothGive(bytes, capacity, Reference(bytes, capacity), "round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

TEST(SplitLinesTest, TheFastRoutineIsUsedWhereTheProcessorHasIt) {
#if defined(__x86_64__) || defined(__i386__)
  // Every machine the tests run on (x86-64, and Wine on it) has SSE2, so the
  // comparisons above include the SSE2 routine.
  EXPECT_TRUE(SplitLinesUsesSse2());
  EXPECT_EQ(Routines().size(), 3u);
#else
  GTEST_SKIP() << "not an x86 processor";
#endif
}

}  // namespace
}  // namespace vellport
