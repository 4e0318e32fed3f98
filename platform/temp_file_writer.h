// The part of a LineWriter that both file system halves share: writing
// through a buffer to a temporary file that a commit moves over the target,
// and the names of those temporary files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/io_buffer.h"
#include "platform/write_buffer.h"

namespace vellport {

/// The name of a temporary file of a writer: "~vp" + `value` as 8 lowercase
/// hex digits + ".tmp".
std::string TempFileName(std::uint32_t value);

/// True for a name of exactly the shape TempFileName makes (8 hex digits of
/// either case); such files left behind by a killed run are removed.
bool IsTempFileName(std::string_view name);

/// Mixes the bits of a counter-based seed, so that temporary names of
/// consecutive writers and of different processes differ in every digit.
std::uint32_t MixTempValue(std::uint32_t value);

/// Bytes are collected in a WriteBuffer and written to an open temporary
/// file; Commit flushes, closes and moves it over the target, and on any
/// failure removes it. After a failure nothing more is written; the first
/// failure is kept and returned by Commit. After a successful move, leftover
/// temporary files of killed runs in the target's folder are removed. A half
/// supplies the operating system calls, and its destructor calls Abandon (a
/// base destructor cannot reach them).
class TempFileWriter : public LineWriter {
 public:
  explicit TempFileWriter(BufferHome* home = nullptr) : buffer_(home) {}

  void WriteLine(std::string_view text) final;
  void WriteBytes(std::string_view bytes) final;
  void WriteFields(std::string_view first, char between, std::string_view second) final;
  FsResult Commit() final;

 protected:
  /// Writes all `size` bytes to the temporary file.
  virtual FsResult WriteAll(const char* data, std::size_t size) = 0;
  /// Closes the handle the bytes went through, which Commit does before the
  /// move and Abandon before the removal; a second call does nothing.
  virtual FsResult CloseFile() = 0;
  virtual FsResult MoveOverTarget() = 0;
  virtual void RemoveTemporary() = 0;
  /// Removes the temporary files (IsTempFileName) in the target's folder
  /// that no live writer holds; best effort.
  virtual void RemoveLeftovers() = 0;

  /// Closes and removes the temporary file of a writer never committed.
  void Abandon();

 private:
  // What the buffer calls to write: WriteAll, its failure kept.
  class Out final : public ByteSink {
   public:
    explicit Out(TempFileWriter& writer) : writer_(writer) {}
    bool Write(const char* data, std::size_t size) override;

   private:
    TempFileWriter& writer_;
  };

  void Put(std::string_view bytes);
  bool Keep(const FsResult& result);

  WriteBuffer buffer_;
  Out out_{*this};
  FsResult result_;
  bool committed_ = false;
};

}  // namespace vellport
