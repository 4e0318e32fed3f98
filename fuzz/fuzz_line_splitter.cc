// Fuzz target of LineSplitter: a byte stream handed over in chunks whose
// sizes the input chooses, with a read that may fail at a chosen call. The
// lines must equal the reference split of the bytes delivered; a failed read
// gives kError, and every later call gives the same without reading again.
//
// Input: the stream first; from the end, the buffer capacity (0 = the default
// kIoBufferSize), the read call that fails (0 = none) and the chunk sizes.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/reference.h"
#include "platform/buffered_io.h"

namespace vellport::fuzz {
namespace {

// The one place that knows the splitter's interface: the next line, copied.
template <typename Fill>
ReadStatus NextLine(LineSplitter& splitter, std::string& line, Fill&& fill) {
  return splitter.Next(line, fill);
}

void Run(FuzzedDataProvider& input) {
  const std::size_t capacityChoice = input.ConsumeIntegralInRange<std::size_t>(0, 64);
  const std::size_t capacity = capacityChoice == 0 ? kIoBufferSize : capacityChoice;
  const int failingCall = input.ConsumeIntegralInRange<int>(0, 64);
  std::vector<std::size_t> chunks(input.ConsumeIntegralInRange<std::size_t>(1, 16));
  for (std::size_t& chunk : chunks) chunk = 1 + input.ConsumeIntegral<uint8_t>() % capacity;
  const std::string stream = input.ConsumeRemainingBytesAsString();

  LineSplitter splitter = capacityChoice == 0 ? LineSplitter() : LineSplitter(capacity);
  std::size_t delivered = 0;
  int calls = 0;
  bool finished = false;  // the stream ended or a read failed
  bool failed = false;
  auto fill = [&](char* data, std::size_t size, std::size_t& got) {
    FUZZ_CHECK(!finished);  // never read again after the end or a failure
    FUZZ_CHECK(data != nullptr && size == capacity);
    if (++calls == failingCall) {
      finished = failed = true;
      return false;
    }
    got = std::min({chunks[calls % chunks.size()], size, stream.size() - delivered});
    stream.copy(data, got, delivered);
    delivered += got;
    if (got == 0) finished = true;
    return true;
  };

  std::vector<std::string> lines;
  std::string line;
  ReadStatus status;
  // Every call returns a line or ends; more calls than bytes would be a loop.
  while ((status = NextLine(splitter, line, fill)) == ReadStatus::kLine) {
    lines.push_back(line);
    FUZZ_CHECK(lines.size() <= stream.size());
  }

  if (failed) {
    // The lines completed by an LF in the bytes read before the failure;
    // an unfinished line is lost with the failure.
    const std::string_view before = std::string_view(stream).substr(0, delivered);
    const std::size_t lastLf = before.rfind('\n');
    const std::vector<std::string> expected =
        SplitLines(lastLf == std::string_view::npos ? "" : before.substr(0, lastLf + 1));
    FUZZ_CHECK(status == ReadStatus::kError);
    FUZZ_CHECK(lines == expected);
  } else {
    FUZZ_CHECK(status == ReadStatus::kEnd);
    FUZZ_CHECK(delivered == stream.size());
    FUZZ_CHECK(lines == SplitLines(stream));
  }
  for (int again = 0; again < 2; ++again) {
    FUZZ_CHECK(NextLine(splitter, line, fill) == status);
  }
}

}  // namespace
}  // namespace vellport::fuzz

VELLPORT_FUZZ_TARGET()
