// Small helpers shared by the tests of this component.
#pragma once

#include <mfc/Utf16.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kxtest {

// A fresh folder below the system's temporary folder, removed at the end.
class TempDir {
public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kxcom-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in NUL;
    // the bytes are copied out of the string for that.
    buf.push_back('\0');
    path_ = ::mkdtemp(buf.data());
  }
  ~TempDir() {
    // The error_code overload doesn't throw when something can't be removed, and an exception
    // leaving a destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::wstring wfile(const std::string& name) const { return kxp::Utf8ToWide(file(name)); }

private:
  std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::size_t FileCount(const std::string& dir) {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++n;
  return n;
}

// Deterministic pseudo-random numbers for mutation tests (xorshift64*).
class Rng {
public:
  // A state of 0 would stay 0 through the shifts and xors. The + 1 gives seed 0 the state 1
  // instead.
  explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 0x2545F4914F6CDD1Dull;
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }

private:
  std::uint64_t s_;
};

// Flips, overwrites, deletes or duplicates a few bytes.
inline std::string Mutate(const std::string& in, Rng& rng) {
  std::string s = in;
  int edits = 1 + static_cast<int>(rng.below(8));
  // An erase or a resize to 0 can empty the string early. The loop then stops, because the edits
  // below need an existing byte at index at.
  for (int e = 0; e < edits && !s.empty(); ++e) {
    std::size_t at = rng.below(s.size());
    switch (rng.below(5)) {
      case 0: s[at] = static_cast<char>(s[at] ^ (1u << rng.below(8))); break;
      case 1: s[at] = static_cast<char>(rng.next()); break;
      // The length may run past the end: erase and substr cut it to what is left, so just the
      // start must lie inside the string.
      case 2: s.erase(at, 1 + rng.below(16)); break;
      case 3: s.insert(at, s.substr(rng.below(s.size()), 1 + rng.below(32))); break;
      default: s.resize(at); break;
    }
  }
  return s;
}

}  // namespace kxtest
