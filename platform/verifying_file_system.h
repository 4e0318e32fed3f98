// A file system for verifying an output tree: a dry run (DryRunFileSystem) whose writers
// compare what they are given, byte for byte as it comes, with the file of that name on disk,
// which is only read. It creates, writes and opens for writing nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/dry_run_file_system.h"
#include "platform/file_system.h"

namespace vellport {

/// The most bytes of a line that an ItemComparison keeps of each side.
inline constexpr std::size_t kMaxKeptLine = 200;

/// How the file on disk compared with what its writer was given.
enum class ItemMatch {
  kIdentical,      // the same bytes
  kDiffers,        // a line differs, or one side has lines the other lacks
  kFolderMissing,  // the file's folder is not there (the run asked to make it)
  kFileMissing,    // the folder is there, the file is not (a dangling link included)
  kUnreadable,     // the file could not be opened or read to its end
};

/// One side's line where the two sides first differ.
struct KeptLine {
  /// False when this side has no such line: it ended before.
  bool present = false;
  /// The line's first bytes as they stand, its line end (CR LF, LF or none)
  /// included, at most kMaxKeptLine of them.
  std::string bytes;
  /// True when the line goes on beyond `bytes`.
  bool cut = false;
};

/// The outcome of one written file, as its Commit tells it.
struct ItemComparison {
  /// The path the writer was created for, as given.
  std::string path;
  ItemMatch match = ItemMatch::kIdentical;
  /// The lines given: one per WriteFields or WriteLine, one per LF of WriteBytes.
  std::uint64_t givenLines = 0;
  /// kDiffers: the first differing line, counted from 1 (line n of the file against line n of
  /// what was given), and that line on each side.
  std::uint64_t firstDifference = 0;
  KeptLine onDisk;
  KeptLine given;
  /// kDiffers: how many lines differ, a line that only one side has included.
  std::uint64_t differingLines = 0;
  /// kUnreadable: why the file could not be opened or read.
  FsResult error;
};

/// A dry run over `underlying` (DryRunFileSystem) but for its writers, whose Commit returns kOk
/// and leaves the outcome for TakeComparison; an uncommitted writer tells nothing.
class VerifyingFileSystem final : public FileSystem {
 public:
  explicit VerifyingFileSystem(FileSystem& underlying)
      : underlying_(underlying), dry_(underlying) {}

  char Separator() const override { return dry_.Separator(); }
  FsResult OpenForRead(const std::string& path, std::unique_ptr<LineReader>& reader) override {
    return dry_.OpenForRead(path, reader);
  }
  /// Always kOk. In a folder made here the outcome is kFolderMissing; elsewhere the file is opened
  /// through `underlying`: kFileMissing when not found, kUnreadable on any other failure.
  FsResult CreateForWrite(const std::string& path, std::unique_ptr<LineWriter>& writer) override;
  FsResult EnterFolder(const std::string& path) override { return dry_.EnterFolder(path); }
  FsResult MakeFolder(const std::string& path) override { return dry_.MakeFolder(path); }
  FsResult ListFolder(const std::string& path, const ListVisitor& visit) override {
    return dry_.ListFolder(path, visit);
  }
  FsResult IdentifyFile(const std::string& path, FileIdentity& identity) override {
    return dry_.IdentifyFile(path, identity);
  }
  FsResult Inspect(const std::string& path, bool followLinks, NodeKind& kind) override {
    return dry_.Inspect(path, followLinks, kind);
  }
  FsResult ResolvePath(const std::string& path, std::string& resolved) override {
    return dry_.ResolvePath(path, resolved);
  }
  FsResult IdentifyFolderOf(const std::string& path, FileIdentity& identity) override {
    return dry_.IdentifyFolderOf(path, identity);
  }
  /// The dry run's: a writer that drops what it is given.
  FsResult CreateForStandardOutput(std::unique_ptr<LineWriter>& writer) override {
    return dry_.CreateForStandardOutput(writer);
  }
  /// Passed on; a comparison not taken yet is forgotten.
  void BeginRun() override;
  bool IsDryRun() const override { return true; }

  /// The outcome of the writer committed last, once; empty before the first
  /// Commit and after it was taken.
  std::optional<ItemComparison> TakeComparison();

 private:
  FileSystem& underlying_;
  DryRunFileSystem dry_;
  std::optional<ItemComparison> told_;
};

}  // namespace vellport
