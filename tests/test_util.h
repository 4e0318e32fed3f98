// The helpers every test shares: UTF-8 text of a path and back, the bytes of
// a file read or written whole, the lines of a text, a snapshot of a folder tree, and a scoped
// temporary folder for real-disk tests that also gives the working directory back, because folder
// creation moves it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vellport::fakes {

/// UTF-8 text of a path, and a path from UTF-8 text, without the narrow-string
/// conversions that misread non-ASCII names on some platforms.
inline std::string Utf8(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}
inline std::filesystem::path FromUtf8(std::string_view s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}
/// The bytes of a u8"" literal as the program's native text.
inline std::string Utf8Text(std::u8string_view s) { return std::string(s.begin(), s.end()); }

/// The whole content of a file; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The lines of `text`, split at each "\n" (without it); a last line without
/// one counts too, an empty text has none.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// Writes `bytes` as the whole content of a file; false when that failed.
inline bool WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

/// Every file and folder below `root` by its path relative to `root` (UTF-8,
/// the platform's separators): a file's content, or "<dir>" for a folder. Empty
/// when `root` does not exist.
inline std::map<std::string, std::string> TreeSnapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  if (!std::filesystem::exists(root)) return tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string key = Utf8(entry.path().lexically_relative(root));
    tree[key] = entry.is_directory() ? "<dir>" : ReadBytes(entry.path());
  }
  return tree;
}

/// A fresh folder under the system's temporary folder, removed again with
/// everything in it; the working directory at construction is restored.
class ScopedTempDir {
 public:
  ScopedTempDir() : savedCwd_(std::filesystem::current_path()) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = std::filesystem::temp_directory_path() /
              ("vellport-test-" + std::to_string(random()) + std::to_string(random()));
      if (std::filesystem::create_directory(path_)) return;
    }
  }
  ~ScopedTempDir() {
    std::error_code ignored;
    std::filesystem::current_path(savedCwd_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// The folder as native text, with a trailing separator.
  std::string Folder() const { return Utf8(path_ / ""); }

 private:
  std::filesystem::path savedCwd_;
  std::filesystem::path path_;
};

}  // namespace vellport::fakes
