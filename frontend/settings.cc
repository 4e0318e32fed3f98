// The settings file "config.ini": reading the two folder paths at start and
// writing them at close (see settings.h).
#include "frontend/settings.h"

#include <optional>
#include <string_view>

#include "common/routines.h"
#include "platform/text_codec.h"

namespace vellport {

namespace {

constexpr std::string_view kInputKey = "InputFolder=";
constexpr std::string_view kOutputKey = "OutputFolder=";
// The UTF-8 byte-order mark. A file that starts with it holds UTF-8 text
// rather than text in the ANSI code page.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

std::string SettingsPath(const FileSystem& fs, const std::string& programFolder) {
  // A program in a drive's root ("C:\\") or in "/" has its separator already.
  const bool hasSeparator = !programFolder.empty() && programFolder.back() == fs.Separator();
  return programFolder + (hasSeparator ? "" : std::string(1, fs.Separator())) + "config.ini";
}

void LoadSettings(FileSystem& fs, const std::string& path, std::string& inputFolder,
                  std::string& outputFolder) {
  std::unique_ptr<LineReader> reader;
  if (!fs.OpenForRead(path, reader).ok()) return;  // missing or unreadable: nothing to apply

  // The values are gathered first and applied only once the whole file has
  // been read, so a read that fails halfway never leaves one field from the
  // file and the other from before.
  std::optional<std::string> input;
  std::optional<std::string> output;
  bool utf8 = false;
  bool first = true;
  std::string line;
  for (;;) {
    ReadStatus status = reader->ReadLine(line);
    if (status == ReadStatus::kError) return;
    if (status == ReadStatus::kEnd) break;
    if (first) {
      first = false;
      if (line.starts_with(kUtf8Bom)) {
        utf8 = true;
        line.erase(0, kUtf8Bom.size());
      }
    }
    // The keys are ASCII and matched on the file's bytes: in the ANSI code
    // pages a byte below 0x80 at the start of a line is always a character
    // of its own, never the second byte of a double-byte character.
    std::optional<std::string>* target = nullptr;
    if (MatchKey(line, kInputKey)) {
      target = &input;
    } else if (MatchKey(line, kOutputKey)) {
      target = &output;
    } else {
      continue;
    }
    *target = utf8 ? line : AnsiToNative(line);
  }

  if (input) inputFolder = std::move(*input);
  if (output) outputFolder = std::move(*output);
}

FsResult SaveSettings(FileSystem& fs, const std::string& path, const std::string& inputFolder,
                      const std::string& outputFolder) {
  // Where the ANSI code page is UTF-8 the native text is written as it is.
  // Elsewhere both values go to the ANSI code page; if either has a character
  // that the code page cannot hold, the whole file is written as UTF-8 behind
  // a byte-order mark instead, so no path is lost or altered.
  std::string input;
  std::string output;
  bool bom = false;
  if (AnsiIsUtf8()) {
    input = inputFolder;
    output = outputFolder;
  } else if (!NativeToAnsi(inputFolder, input) || !NativeToAnsi(outputFolder, output)) {
    input = inputFolder;
    output = outputFolder;
    bom = true;
  }

  std::unique_ptr<LineWriter> writer;
  FsResult created = fs.CreateForWrite(path, writer);
  if (!created.ok()) return created;
  if (bom) writer->WriteBytes(kUtf8Bom);
  writer->WriteLine(std::string(kInputKey) + input);
  writer->WriteLine(std::string(kOutputKey) + output);
  writer->WriteLine("");
  // Until this moves the new file over the old one, the old one is intact.
  return writer->Commit();
}

}  // namespace vellport
