// A file system for dry runs: it reads through another file system but creates and writes
// nothing. Folders it is asked to make are remembered, files written are dropped, and both
// succeed as they would on a disk where everything can be written.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace vellport {

/// A dry run over `underlying`: paths are folded and compared as the system does (separators,
/// ".", "..", SameName), and its own kNotFound and kOther carry no message. Refusals that only a
/// write shows (no permission, a full disk) are not foreseen.
class DryRunFileSystem final : public FileSystem {
 public:
  explicit DryRunFileSystem(FileSystem& underlying) : underlying_(underlying) {}

  char Separator() const override { return underlying_.Separator(); }
  /// A made folder is kNotRegularFile, a path below one kNotFound; else the underlying one's.
  FsResult OpenForRead(const std::string& path, std::unique_ptr<LineReader>& reader) override;
  /// A writer that drops its bytes. Below a made folder kNotFound unless its folder was made; a
  /// real folder that cannot be entered gives IdentifyFile's failure for `path`, else entering's.
  FsResult CreateForWrite(const std::string& path, std::unique_ptr<LineWriter>& writer) override;
  /// A made folder becomes the virtual working folder that relative paths are taken from (the
  /// process's stays); kNotFound below one; any other is entered through the underlying one.
  FsResult EnterFolder(const std::string& path) override;
  /// Remembers the folder, kOk, without asking the underlying one; kOther when it was made
  /// already, kNotFound when its parent lies below a made folder and was not made.
  FsResult MakeFolder(const std::string& path) override;
  /// A made folder lists nothing, a path below one is kNotFound; else the underlying listing,
  /// which has none of the made folders.
  FsResult ListFolder(const std::string& path, const ListVisitor& visit) override;
  /// kNotFound at and below a made folder; else the underlying one's.
  FsResult IdentifyFile(const std::string& path, FileIdentity& identity) override;
  /// A made folder is kFolder, a path below one kNothing; else the underlying one's.
  FsResult Inspect(const std::string& path, bool followLinks, NodeKind& kind) override;
  /// kNotFound at and below a made folder; else the underlying one's.
  FsResult ResolvePath(const std::string& path, std::string& resolved) override;
  /// kNotFound when the folder of `path` was made or lies below one; else the underlying one's.
  FsResult IdentifyFolderOf(const std::string& path, FileIdentity& identity) override;
  /// A writer that drops its bytes.
  FsResult CreateForStandardOutput(std::unique_ptr<LineWriter>& writer) override;
  /// Passed on; the made folders stay remembered, as a real run's stay on the disk.
  void BeginRun() override;
  bool SameName(std::string_view a, std::string_view b) const override {
    return underlying_.SameName(a, b);
  }
  bool IsDryRun() const override { return true; }

  /// True when `path` lies in a folder that only this file system made, so
  /// nothing of the underlying one is there.
  bool InMadeFolder(const std::string& path) const { return BelowMade(PlaceOf(path)); }

 private:
  // A path as the dry run compares it: what it is taken from (AnchorLength's text, separators
  // the platform's own; empty when relative to a real working folder), then its levels, folded.
  struct Place {
    std::string root;
    std::vector<std::string> levels;
    bool upOutOfMade = false;  // a ".." went up out of a made folder
  };

  // `path` as a place, taken from the virtual working folder when relative.
  Place PlaceOf(const std::string& path) const;
  // True when `a` and `b` have one root and their first `count` levels are
  // the same names.
  bool SameUpTo(const Place& a, const Place& b, std::size_t count) const;
  bool IsMade(const Place& place) const;
  // True when `place` lies below a made folder (not the folder itself).
  bool BelowMade(const Place& place) const;
  // The place's text: its root and its levels between separators.
  std::string Spelt(const Place& place) const;
  // What to give the underlying file system for `path`, at `place`.
  std::string ForUnderlying(const std::string& path, const Place& place) const;

  FileSystem& underlying_;
  std::vector<Place> made_;
  std::optional<Place> virtualFolder_;  // none while in a folder of the underlying file system
};

}  // namespace vellport
