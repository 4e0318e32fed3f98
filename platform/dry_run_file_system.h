// A file system for dry runs: it reads through another file system (the real
// one) but creates and writes nothing. Folders it is asked to make are only
// remembered, files it is asked to write are dropped, and the operations on
// them succeed as they would on a disk where everything can be written. It
// makes no operating-system calls of its own.
#pragma once

#include <memory>
#include <string>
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
/// A relative path is taken from the virtual working folder while one is
/// entered, otherwise it is given to the underlying file system as it is.
/// Paths are compared as text, with every separator the platform takes ("/"
/// as well as "\\" on Windows) written as its own, a run of them as one
/// (but for the two that begin a UNC path) and trailing ones dropped; the
/// core hands out absolute paths spelt the same way each time.
/// Not foreseen: refusals that only an attempt to write shows (no permission,
/// a full disk, a folder in the way of a file being written).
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

  /// True when `path` lies in a folder that only this file system made, so
  /// nothing of the underlying one is there.
  bool InMadeFolder(const std::string& path) const { return BelowMade(Key(path)); }

 private:
  // `path` with its separators as compared, resolved against the virtual
  // working folder and without trailing separators.
  std::string Key(const std::string& path) const;
  bool IsMade(const std::string& key) const;
  // True when `key` lies below a made folder (not the folder itself).
  bool BelowMade(const std::string& key) const;
  // The folder that holds `key`, or empty when it has none.
  std::string ParentOf(const std::string& key) const;

  FileSystem& underlying_;
  std::vector<std::string> made_;  // as Key gives them
  std::string virtualFolder_;      // empty while in a folder of the underlying file system
};

}  // namespace vellport
