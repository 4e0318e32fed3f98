// Fuzz target of LineSplitter: a byte stream read into one buffer in chunks
// whose sizes the input chooses, with a read that may fail at a chosen call
// and a line limit the input may make small. The lines must equal the reference
// split of the bytes delivered; a failed read gives kError; a line over the
// limit gives kError with lineTooLong() and no line after it; every later
// call gives the same without reading again. The lines are taken one by one
// or in blocks of whole lines split with ForEachLine.
//
// Input: the stream last; first the way the lines are taken, the buffer capacity (0 = the default
// kIoBufferSize, lent by a BufferHome or not), the line limit (65 = the
// default kMaxLineLength), the read call that fails (0 = none) and the chunk
// sizes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/reference.h"
#include "platform/io_buffer.h"
#include "platform/line_scan.h"
#include "platform/line_splitter.h"

namespace vellport::fuzz {
namespace {

// The stream read into one buffer, each read overwriting the last.
class Source final : public PieceSource {
 public:
  Source(const std::string& stream, std::size_t capacity, BufferHome* home,
         const std::vector<std::size_t>& chunks, int failingCall)
      : stream_(stream), buffer_(capacity, home), chunks_(chunks), failingCall_(failingCall) {}

  bool NextPiece(const char*& data, std::size_t& size) override {
    FUZZ_CHECK(!finished);  // never read again after the end or a failure
    if (++calls_ == failingCall_) {
      finished = failed = true;
      return false;
    }
    size = std::min({chunks_[calls_ % chunks_.size()], buffer_.size(), stream_.size() - delivered});
    stream_.copy(buffer_.data(), size, delivered);
    delivered += size;
    if (size == 0) finished = true;
    data = buffer_.data();
    return true;
  }

  std::size_t delivered = 0;
  bool finished = false;  // the stream ended or a read failed
  bool failed = false;

 private:
  const std::string& stream_;
  IoBuffer buffer_;
  const std::vector<std::size_t>& chunks_;
  int failingCall_;
  int calls_ = 0;
};

// The next line, copied out of the view that is valid only until the next call.
ReadStatus NextLine(LineSplitter& splitter, std::string& line, Source& source) {
  std::string_view view;
  const ReadStatus status = splitter.NextFrom(view, source);
  FUZZ_CHECK(status == ReadStatus::kLine || view.empty());
  line.assign(view);
  return status;
}

// The first line of `rest`, as the splitter cuts it, and its length.
std::size_t FirstLineLength(std::string_view rest) {
  const std::size_t lf = rest.find('\n');
  if (lf == std::string_view::npos) return rest.size();  // a final CR stays in the line
  return lf > 0 && rest[lf - 1] == '\r' ? lf - 1 : lf;
}

void Run(FuzzedDataProvider& input) {
  const bool blocks = input.ConsumeBool();
  const std::size_t capacityChoice = input.ConsumeIntegralInRange<std::size_t>(0, 64);
  const std::size_t capacity = capacityChoice == 0 ? kIoBufferSize : capacityChoice;
  const bool lent = input.ConsumeBool();
  const std::size_t limitChoice = input.ConsumeIntegralInRange<std::size_t>(0, 65);
  const std::size_t maxLine = limitChoice == 65 ? kMaxLineLength : limitChoice;
  const int failingCall = input.ConsumeIntegralInRange<int>(0, 64);
  std::vector<std::size_t> chunks(input.ConsumeIntegralInRange<std::size_t>(1, 16));
  for (std::size_t& chunk : chunks) chunk = 1 + input.ConsumeIntegral<uint8_t>() % capacity;
  const std::string stream = input.ConsumeRemainingBytesAsString();

  BufferHome home;
  Source source(stream, capacity, lent ? &home : nullptr, chunks, failingCall);
  LineSplitter splitter(maxLine);
  const std::size_t& delivered = source.delivered;
  const bool& failed = source.failed;

  std::vector<std::string> lines;
  std::string line;
  ReadStatus status;
  // Every call returns a line or ends; more calls than bytes would be a loop.
  if (!blocks) {
    while ((status = NextLine(splitter, line, source)) == ReadStatus::kLine) {
      lines.push_back(line);
      FUZZ_CHECK(lines.size() <= stream.size());
    }
  } else {
    std::string_view block;
    while ((status = splitter.NextBlockFrom(block, source)) == ReadStatus::kLine) {
      FUZZ_CHECK(!block.empty() && block.back() == '\n');  // whole lines only
      const char* rest =
          ForEachLine(block.data(), block.data() + block.size(), [&](std::string_view each) {
            lines.emplace_back(each);
            return true;
          });
      FUZZ_CHECK(rest == block.data() + block.size());
      FUZZ_CHECK(lines.size() <= stream.size());
    }
    FUZZ_CHECK(block.empty());
  }

  // The lines of the bytes delivered that an LF completed.
  auto completeLines = [&] {
    const std::string_view before = std::string_view(stream).substr(0, delivered);
    const std::size_t lastLf = before.rfind('\n');
    return SplitLines(lastLf == std::string_view::npos ? "" : before.substr(0, lastLf + 1));
  };
  for (const std::string& each : lines) FUZZ_CHECK(each.size() <= maxLine);
  if (splitter.lineTooLong()) {
    // The lines before the long one came out exactly, then nothing more.
    FUZZ_CHECK(status == ReadStatus::kError && !failed);
    const std::vector<std::string> all = SplitLines(stream);
    FUZZ_CHECK(lines.size() < all.size());
    FUZZ_CHECK(std::equal(lines.begin(), lines.end(), all.begin()));
    std::size_t consumed = 0;  // the bytes of the lines handed out, with their LFs
    for (std::size_t i = 0; i < lines.size(); ++i) consumed = stream.find('\n', consumed) + 1;
    FUZZ_CHECK(FirstLineLength(std::string_view(stream).substr(consumed)) > maxLine);
  } else if (failed) {
    // An unfinished line is lost with the failure; it was not yet too long
    // (a byte over the limit may still be the CR of a CR LF).
    FUZZ_CHECK(status == ReadStatus::kError);
    FUZZ_CHECK(lines == completeLines());
    const std::string_view before = std::string_view(stream).substr(0, delivered);
    const std::size_t lastLf = before.rfind('\n');
    const std::size_t partial =
        lastLf == std::string_view::npos ? before.size() : before.size() - lastLf - 1;
    FUZZ_CHECK(partial <= maxLine + 1);
  } else {
    FUZZ_CHECK(status == ReadStatus::kEnd);
    FUZZ_CHECK(delivered == stream.size());
    FUZZ_CHECK(lines == SplitLines(stream));
  }
  for (int again = 0; again < 2; ++again) {
    FUZZ_CHECK(NextLine(splitter, line, source) == status);
  }
}

}  // namespace
}  // namespace vellport::fuzz

VELLPORT_FUZZ_TARGET()
