// A fresh folder under the system's temporary folder for real-disk tests,
// removed again with everything in it; the working directory is restored too,
// because folder creation moves it.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace vellport::testing {

/// UTF-8 text of a path, and a path from UTF-8 text, without the narrow-string
/// conversions that misread non-ASCII names on some platforms.
inline std::string Utf8(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}
inline std::filesystem::path FromUtf8(const std::string& s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

class ScopedTempDir {
 public:
  ScopedTempDir() : savedCwd_(std::filesystem::current_path()) {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("vellport-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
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

}  // namespace vellport::testing
