// A file system for dry runs: it reads through another file system (the real
// one) but creates and writes nothing. Folders it is asked to make are only
// remembered, files it is asked to write are dropped, and the operations on
// them succeed as they would on a disk where everything can be written. It
// makes no operating-system calls of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace vellport {

/// What a dry run did, and how it answers:
/// - OpenForRead: asked of the underlying file system, except below a folder
///   only this one made, which holds nothing (kNotFound), and of such a
///   folder itself (kNotRegularFile).
/// - MakeFolder: remembered and kOk, when the parent is a folder only this one
///   made or anything else (the underlying file system is not asked: a real
///   run calls it only where entering the folder failed). kNotFound when the
///   parent lies below a made folder and was not made itself; kOther with an
///   empty message when the folder was made already.
/// - CreateForWrite: a writer that drops what it is given; its Commit
///   returns kOk. kNotFound below a made folder when the file's folder was
///   not made; in a folder of the underlying file system that cannot be
///   entered, the failure of identifying the file there (which the system
///   words as it words creating a file there), or else of entering it.
/// - EnterFolder: a made folder becomes a virtual working folder, and the
///   process's working directory stays as it was. Any other folder is entered
///   through the underlying file system, which changes the process's working
///   directory exactly as a real run would; entering a folder writes nothing.
/// - ListFolder: a made folder lists nothing (kOk), a folder below one that
///   was not made is kNotFound; any other folder is listed by the underlying
///   file system, without the folders made in it (a run knows its own).
/// - IdentifyFile: kNotFound at and below a made folder, where no file of the
///   underlying file system is; elsewhere asked of the underlying one.
/// - Inspect: a made folder is kFolder, below one is kNothing; ResolvePath
///   and IdentifyFolderOf are kNotFound at and below a made folder; all three
///   are asked of the underlying file system elsewhere.
/// - CreateForStandardOutput: a writer that drops what it is given.
/// - BeginRun: passed on; the made folders are still remembered, as a real
///   run leaves its folders on the disk for the next one.
/// Every kNotFound and kOther of its own carries an empty message: below a
/// made folder there is no operating system to describe the failure (a run
/// never shows the message of a missing folder it then makes).
/// A path relative to the working folder is taken from the virtual working
/// folder while one is entered, otherwise it is given to the underlying file
/// system as it is.
/// Paths are compared as the system compares them: level by level, every
/// separator the platform takes ("/" as well as "\\" on Windows) and a run of
/// them alike, trailing ones dropped, "." dropped and ".." going up a level
/// (as Windows folds a path), and names compared by the underlying file
/// system's SameName (on Windows without case). A path that goes up out of
/// a folder only this one made is given to the underlying file system so
/// folded, as the system could not find the made folder.
/// Not foreseen: refusals that only an attempt to write shows (no permission,
/// a full disk, a folder in the way of a file being written); and, on POSIX,
/// where a ".." right after a link leads: the system goes up from where the
/// link points, the dry run from the link, so a folder it would make is
/// known by that spelling only.
class DryRunFileSystem final : public FileSystem {
 public:
  explicit DryRunFileSystem(FileSystem& underlying) : underlying_(underlying) {}

  char Separator() const override { return underlying_.Separator(); }
  FsResult OpenForRead(const std::string& path, std::unique_ptr<LineReader>& reader) override;
  FsResult CreateForWrite(const std::string& path, std::unique_ptr<LineWriter>& writer) override;
  FsResult EnterFolder(const std::string& path) override;
  FsResult MakeFolder(const std::string& path) override;
  FsResult ListFolder(const std::string& path, const ListVisitor& visit) override;
  FsResult IdentifyFile(const std::string& path, FileIdentity& identity) override;
  FsResult Inspect(const std::string& path, bool followLinks, NodeKind& kind) override;
  FsResult ResolvePath(const std::string& path, std::string& resolved) override;
  FsResult IdentifyFolderOf(const std::string& path, FileIdentity& identity) override;
  FsResult CreateForStandardOutput(std::unique_ptr<LineWriter>& writer) override;
  void BeginRun() override;
  bool SameName(std::string_view a, std::string_view b) const override {
    return underlying_.SameName(a, b);
  }

  /// True when `path` lies in a folder that only this file system made, so
  /// nothing of the underlying one is there.
  bool InMadeFolder(const std::string& path) const { return BelowMade(PlaceOf(path)); }

 private:
  // A path as the dry run compares it: what it is taken from (a root, with
  // its separators written as the platform's own; "X:" or "\\" of a drive-
  // or root-relative path; empty for one relative to a real working folder),
  // then its levels, folded.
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
