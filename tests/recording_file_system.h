// A file system for tests that passes every operation on to another one and
// records what reached it: every call, the folders made and the files
// committed with the number of bytes written to them. Over the dry-run file
// system it shows what a run asked and was told; under it, what the dry run
// passed on.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace vellport::fakes {

class RecordingFileSystem final : public FileSystem {
 public:
  explicit RecordingFileSystem(FileSystem& inner) : inner_(inner) {}

  /// A file whose Commit succeeded: its path as given ("-" for standard
  /// output) and the bytes written.
  struct Committed {
    std::string path;
    std::size_t bytes = 0;
  };

  /// Every call in order: "open PATH", "create PATH", "enter PATH", "make PATH",
  /// "list PATH", "identify PATH", "inspect PATH" (links not followed), "follow
  /// PATH" (Inspect, links followed), "resolve PATH", "identify-folder PATH",
  /// "create -" (standard output), "begin run".
  std::vector<std::string> log;
  /// The folders whose MakeFolder succeeded, in order, as given.
  std::vector<std::string> made;
  /// The files committed, in order.
  std::vector<Committed> committed;

  char Separator() const override { return inner_.Separator(); }

  FsResult OpenForRead(const std::string& path, std::unique_ptr<LineReader>& reader) override {
    log.push_back("open " + path);
    return inner_.OpenForRead(path, reader);
  }

  FsResult CreateForWrite(const std::string& path, std::unique_ptr<LineWriter>& writer) override {
    log.push_back("create " + path);
    std::unique_ptr<LineWriter> inner;
    const FsResult result = inner_.CreateForWrite(path, inner);
    return Recorded(path, result, std::move(inner), writer);
  }

  FsResult EnterFolder(const std::string& path) override {
    log.push_back("enter " + path);
    return inner_.EnterFolder(path);
  }

  FsResult MakeFolder(const std::string& path) override {
    log.push_back("make " + path);
    FsResult result = inner_.MakeFolder(path);
    if (result.ok()) made.push_back(path);
    return result;
  }

  FsResult ListFolder(const std::string& path, const ListVisitor& visit) override {
    log.push_back("list " + path);
    return inner_.ListFolder(path, visit);
  }

  FsResult IdentifyFile(const std::string& path, FileIdentity& identity) override {
    log.push_back("identify " + path);
    return inner_.IdentifyFile(path, identity);
  }

  FsResult Inspect(const std::string& path, bool followLinks, NodeKind& kind) override {
    log.push_back((followLinks ? "follow " : "inspect ") + path);
    return inner_.Inspect(path, followLinks, kind);
  }

  FsResult ResolvePath(const std::string& path, std::string& resolved) override {
    log.push_back("resolve " + path);
    return inner_.ResolvePath(path, resolved);
  }

  FsResult IdentifyFolderOf(const std::string& path, FileIdentity& identity) override {
    log.push_back("identify-folder " + path);
    return inner_.IdentifyFolderOf(path, identity);
  }

  FsResult CreateForStandardOutput(std::unique_ptr<LineWriter>& writer) override {
    log.push_back("create -");
    std::unique_ptr<LineWriter> inner;
    const FsResult result = inner_.CreateForStandardOutput(inner);
    return Recorded("-", result, std::move(inner), writer);
  }

  void BeginRun() override {
    log.push_back("begin run");
    inner_.BeginRun();
  }

  bool SameName(std::string_view a, std::string_view b) const override {
    return inner_.SameName(a, b);
  }

  bool IsDryRun() const override { return inner_.IsDryRun(); }

 private:
  // The writer of `path` that records the `inner` one, when there is one.
  FsResult Recorded(const std::string& path, FsResult result, std::unique_ptr<LineWriter> inner,
                    std::unique_ptr<LineWriter>& writer);

  // Counts the bytes on their way to the inner writer.
  class Writer final : public LineWriter {
   public:
    Writer(RecordingFileSystem& fs, std::string path, std::unique_ptr<LineWriter> inner)
        : fs_(fs), path_(std::move(path)), inner_(std::move(inner)) {}
    void WriteLine(std::string_view text) override {
      bytes_ += text.size() + 2;  // and CR LF
      inner_->WriteLine(text);
    }
    void WriteBytes(std::string_view bytes) override {
      bytes_ += bytes.size();
      inner_->WriteBytes(bytes);
    }
    void WriteFields(std::string_view first, char between, std::string_view second) override {
      bytes_ += first.size() + 1 + second.size() + 2;
      inner_->WriteFields(first, between, second);
    }
    FsResult Commit() override {
      FsResult result = inner_->Commit();
      if (result.ok() && !committed_) fs_.committed.push_back({path_, bytes_});
      committed_ = true;
      return result;
    }

   private:
    RecordingFileSystem& fs_;
    std::string path_;
    std::unique_ptr<LineWriter> inner_;
    std::size_t bytes_ = 0;
    bool committed_ = false;
  };

  FileSystem& inner_;
};

inline FsResult RecordingFileSystem::Recorded(const std::string& path, FsResult result,
                                              std::unique_ptr<LineWriter> inner,
                                              std::unique_ptr<LineWriter>& writer) {
  writer.reset();
  if (inner) writer = std::make_unique<Writer>(*this, path, std::move(inner));
  return result;
}

}  // namespace vellport::fakes
