// The verifying file system (see verifying_file_system.h): a dry run whose
// writers compare what they are given with the file on disk.
#include "platform/verifying_file_system.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace vellport {

namespace {

// True when the `size` bytes at `a` and at `b` are the same. A field of a
// line is short: compared a machine word at a time, the last word
// overlapping, with no library call (the Windows C library under Wine
// compares a byte at a time).
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  if (size >= 8) {
    for (std::size_t i = 0; i + 8 < size; i += 8) {
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) return false;
    }
    std::memcpy(&x, a + size - 8, 8);
    std::memcpy(&y, b + size - 8, 8);
    return x == y;
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// How many bytes `a` and `b` have alike from their start, of the first `size`.
std::size_t SamePrefix(const char* a, const char* b, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size && SameBytes(a + i, b + i, 8); i += 8) {
  }
  while (i < size && a[i] == b[i]) ++i;
  return i;
}

// How many of `bytes` (not empty) belong to the line they begin with: up
// to and with its LF, or all of them.
std::size_t ThroughLineEnd(std::string_view bytes) {
  const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
  return lf == nullptr ? bytes.size()
                       : static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
}

// Appends `bytes` to `line` up to kMaxKeptLine bytes, marking it cut when
// some do not fit.
void Keep(KeptLine& line, std::string_view bytes) {
  const std::size_t room = kMaxKeptLine - line.bytes.size();
  if (bytes.size() > room) {
    line.cut = true;
    bytes = bytes.substr(0, room);
  }
  line.bytes.append(bytes);
}

// A writer that compares what it is given with the file on disk, line n
// against line n. While the two agree both sides advance together; at the
// first byte that differs the line pair is marked differing, the disk side
// is read on to its next LF and the given side skipped to its own, and from
// the next line on they are compared alike again. Without a file to compare
// with it only counts the lines it is given.
class ComparingWriter final : public LineWriter {
 public:
  ComparingWriter(std::optional<ItemComparison>& told, std::string path,
                  std::unique_ptr<LineReader> disk, ItemMatch match, FsResult error)
      : told_(told), disk_(std::move(disk)), comparing_(disk_ != nullptr) {
    outcome_.path = std::move(path);
    outcome_.match = match;
    outcome_.error = std::move(error);
    fast_ = comparing_;
  }

  void WriteLine(std::string_view text) override {
    outcome_.givenLines +=
        1 + static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
    Expect(text);
    Expect("\r\n");
  }

  void WriteBytes(std::string_view bytes) override {
    outcome_.givenLines += static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    Expect(bytes);
  }

  // A run's fields are parts of one line: each call is one line. While both
  // sides agree and the whole line is in the piece of the file at hand, it
  // is compared in place; anything else goes the general way.
  void WriteFields(std::string_view first, char between, std::string_view second) override {
    ++outcome_.givenLines;
    const std::size_t size = first.size() + second.size() + 3;
    if (fast_ && size <= piece_.size()) {
      const char* at = piece_.data();
      if (at[first.size()] == between && at[size - 2] == '\r' && at[size - 1] == '\n' &&
          SameBytes(at, first.data(), first.size()) &&
          SameBytes(at + first.size() + 1, second.data(), second.size())) {
        piece_.remove_prefix(size);
        lineStart_ = piece_.data();
        ++line_;
        return;
      }
    }
    if (!comparing_) return;
    Expect(first);
    Expect(std::string_view(&between, 1));
    Expect(second);
    Expect("\r\n");
  }

  FsResult Commit() override {
    if (committed_) return FsResult::Ok();
    committed_ = true;
    ExpectEnd();
    if (comparing_) {
      outcome_.match = found_ ? ItemMatch::kDiffers : ItemMatch::kIdentical;
      outcome_.firstDifference = firstDifference_;
      outcome_.differingLines = differing_;
    }
    disk_.reset();
    told_ = std::move(outcome_);
    return FsResult::Ok();
  }

 private:
  // Compares the next given bytes.
  void Expect(std::string_view bytes) {
    while (!bytes.empty() && comparing_) {
      if (skipping_) {
        SkipGiven(bytes);
        continue;
      }
      if (piece_.empty()) {
        if (!diskEnded_) {
          Pull();
        } else {
          StartDifference(true);
        }
        continue;
      }
      const std::size_t n = std::min(bytes.size(), piece_.size());
      const std::size_t same = SamePrefix(bytes.data(), piece_.data(), n);
      bytes.remove_prefix(same);
      Matched(same);
      if (same < n) StartDifference(true);
    }
  }

  // The given bytes have ended: the rest of the file is compared with nothing.
  void ExpectEnd() {
    while (comparing_) {
      if (skipping_) {
        givenDone_ = true;  // the given line ends with the bytes, without a LF
        EndPair();
      } else if (!piece_.empty()) {
        StartDifference(false);
      } else if (!diskEnded_) {
        Pull();
      } else {
        return;
      }
    }
  }

  // Both sides went through the next `size` bytes of the piece alike: the
  // lines ended there are counted, and the current line starts after the
  // last LF.
  void Matched(std::size_t size) {
    if (size == 0) return;
    const char* p = piece_.data();
    const char* const end = p + size;
    const char* afterLast = nullptr;
    while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
      ++line_;
      p = afterLast = static_cast<const char*>(lf) + 1;
    }
    if (afterLast != nullptr) {
      head_ = {};
      lineStart_ = afterLast;
    }
    inLine_ = afterLast != end;
    piece_.remove_prefix(size);
    fast_ = !inLine_;
  }

  // The current line pair differs: one side has a byte the other has not
  // (`givenHasMore` tells whether the given side has bytes left).
  void StartDifference(bool givenHasMore) {
    const bool givenHere = inLine_ || givenHasMore;
    const bool diskHere = inLine_ || !piece_.empty();
    if (!found_) {
      found_ = true;
      capturing_ = true;
      firstDifference_ = line_;
      // Alike up to here: the line so far is the start of both.
      KeptLine common = head_;
      Keep(common,
           std::string_view(lineStart_, static_cast<std::size_t>(piece_.data() - lineStart_)));
      outcome_.onDisk = outcome_.given = common;
      outcome_.onDisk.present = diskHere;
      outcome_.given.present = givenHere;
    }
    skipping_ = true;
    fast_ = false;
    givenDone_ = !givenHere;
    SkipDisk(diskHere);
    if (comparing_ && givenDone_) EndPair();
  }

  // Reads the file on to the LF that ends its current line (or to its end).
  void SkipDisk(bool here) {
    if (!here) return;
    while (comparing_) {
      if (piece_.empty()) {
        if (diskEnded_) return;
        Pull();
        continue;
      }
      const std::size_t through = ThroughLineEnd(piece_);
      const bool ended = piece_[through - 1] == '\n';
      if (capturing_) Keep(outcome_.onDisk, piece_.substr(0, through));
      piece_.remove_prefix(through);
      if (ended) return;
    }
  }

  // Skips the given bytes to the LF that ends the given line.
  void SkipGiven(std::string_view& bytes) {
    const std::size_t through = ThroughLineEnd(bytes);
    const bool ended = bytes[through - 1] == '\n';
    if (capturing_) Keep(outcome_.given, bytes.substr(0, through));
    bytes.remove_prefix(through);
    if (!ended) return;
    givenDone_ = true;
    EndPair();
  }

  // Both sides are through the differing line pair: the next one starts alike.
  void EndPair() {
    ++differing_;
    ++line_;
    skipping_ = false;
    capturing_ = false;
    inLine_ = false;
    head_ = {};
    lineStart_ = piece_.data();
    fast_ = comparing_;
  }

  // The next piece of the file; what of the current line the old piece held
  // is kept first, while both sides still agree on it.
  void Pull() {
    if (!skipping_) {
      Keep(head_,
           std::string_view(lineStart_, static_cast<std::size_t>(piece_.data() - lineStart_)));
    }
    for (;;) {
      std::string_view piece;
      const ReadStatus status = disk_->ReadPiece(piece);
      if (status == ReadStatus::kLine && piece.empty()) continue;
      if (status == ReadStatus::kLine) {
        piece_ = piece;
        lineStart_ = piece_.data();
        return;
      }
      piece_ = {};
      lineStart_ = nullptr;
      if (status == ReadStatus::kEnd) {
        diskEnded_ = true;
        return;
      }
      // Read part-way only: nothing about the file can be told.
      outcome_.match = ItemMatch::kUnreadable;
      outcome_.error = disk_->error();
      outcome_.onDisk = {};
      outcome_.given = {};
      disk_.reset();
      comparing_ = fast_ = false;
      return;
    }
  }

  std::optional<ItemComparison>& told_;
  std::unique_ptr<LineReader> disk_;
  ItemComparison outcome_;
  bool committed_ = false;

  // The file's side: the piece at hand (what of it is not compared yet),
  // whether the file has ended, and the start of the current line in the
  // piece, what of it earlier pieces held being in `head_`.
  std::string_view piece_;
  bool diskEnded_ = false;
  const char* lineStart_ = nullptr;
  KeptLine head_;

  bool comparing_;
  bool fast_ = false;       // comparing, alike so far and at the start of a line
  bool inLine_ = false;     // alike so far, and the current line has begun
  bool skipping_ = false;   // the current line pair differs
  bool givenDone_ = false;  // skipping, and the given side's line has ended
  bool found_ = false;
  bool capturing_ = false;  // the line pair differing first is being kept
  std::uint64_t line_ = 1;  // the current line pair's number
  std::uint64_t firstDifference_ = 0;
  std::uint64_t differing_ = 0;
};

}  // namespace

FsResult VerifyingFileSystem::CreateForWrite(const std::string& path,
                                             std::unique_ptr<LineWriter>& writer) {
  writer.reset();
  std::unique_ptr<LineReader> disk;
  ItemMatch match = ItemMatch::kIdentical;
  FsResult error;
  if (dry_.InMadeFolder(path)) {
    match = ItemMatch::kFolderMissing;
  } else if (FsResult opened = underlying_.OpenForRead(path, disk); !opened.ok()) {
    match = opened.status == FsStatus::kNotFound ? ItemMatch::kFileMissing : ItemMatch::kUnreadable;
    error = std::move(opened);
  }
  writer = std::make_unique<ComparingWriter>(told_, path, std::move(disk), match, std::move(error));
  return FsResult::Ok();
}

void VerifyingFileSystem::BeginRun() {
  told_.reset();
  dry_.BeginRun();
}

std::optional<ItemComparison> VerifyingFileSystem::TakeComparison() {
  std::optional<ItemComparison> taken = std::move(told_);
  told_.reset();
  return taken;
}

}  // namespace vellport
