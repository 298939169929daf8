/*
 * Stores a tree of registry keys as one checksummed block of bytes and reads it back. Encode
 * writes the tree depth first and WrapPayload puts the header in front; Decode checks that header
 * and then has DecodePayload build the tree through a bounds-checked Reader. EncodeKey and
 * DecodeKey must agree on the order of the fields. Input is taken as possibly damaged: counts and
 * lengths are checked against the bytes left, and a failed decode leaves an empty root.
 */
#include <win/HiveFile.h>

#include "Internal.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kxp::hive {

namespace {

// The line-end bytes reveal a copy that went through a text-mode transfer, since that would change
// them.
constexpr char kMagic[8] = {'K', 'X', 'H', 'V', '\r', '\n', '\x1A', '\n'};

// Low byte first whatever the machine: 0x01020304 is written as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutName(std::string& out, const std::wstring& name) {
  // Counts UTF-16 units, not wchar_t: a character beyond U+FFFF takes two units, four bytes.
  PutU32(out, static_cast<std::uint32_t>(win::Utf16Units(name)));
  win::AppendUtf16(out, name);
}

void EncodeKey(std::string& out, const Key& key) {
  PutName(out, key.name);
  PutU64(out, key.lastWrite);
  PutU32(out, static_cast<std::uint32_t>(key.values.size()));
  for (const Value& v : key.values) {
    PutName(out, v.name);
    PutU32(out, v.type);
    PutU32(out, static_cast<std::uint32_t>(v.data.size()));
    out += v.data;
  }
  // The count stands before the records, so volatile subkeys are left out of it in a pass of their
  // own. A volatile subkey takes its whole subtree with it; the flag on the root is not looked at.
  std::uint32_t kept = 0;
  for (const Key& k : key.subkeys)
    if (!k.isVolatile) ++kept;
  PutU32(out, kept);
  for (const Key& k : key.subkeys)
    if (!k.isVolatile) EncodeKey(out, k);
}

// Bounds-checked cursor over the payload.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : data_(bytes) {}
  // pos_ never passes the end, so this cannot wrap. The reads below test it before they move, and
  // a failed one leaves the position alone.
  std::size_t remaining() const { return data_.size() - pos_; }
  bool u32(std::uint32_t& v) {
    if (remaining() < 4) return false;
    v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data_[pos_ + i]);
    pos_ += 4;
    return true;
  }
  bool u64(std::uint64_t& v) {
    if (remaining() < 8) return false;
    v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data_[pos_ + i]);
    pos_ += 8;
    return true;
  }
  bool bytes(std::size_t n, std::string_view& out) {
    if (remaining() < n) return false;
    out = data_.substr(pos_, n);
    pos_ += n;
    return true;
  }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

DecodeStatus ReadName(Reader& r, std::size_t maxUnits, std::wstring& name) {
  std::uint32_t units = 0;
  if (!r.u32(units)) return DecodeStatus::Truncated;
  // The limit comes before the read, so an oversized name is reported as bad even when the data is
  // also too short.
  if (units > maxUnits) return DecodeStatus::BadName;
  std::string_view raw;
  if (!r.bytes(std::size_t{units} * 2, raw)) return DecodeStatus::Truncated;
  name = win::FromUtf16(reinterpret_cast<const std::uint8_t*>(raw.data()), units);
  if (name.find(L'\0') != std::wstring::npos) return DecodeStatus::BadName;
  return DecodeStatus::Ok;
}

template <class T>
bool HasDuplicateNames(const std::vector<T>& items) {
  // Sorting pointers brings equal names together without copying them or changing the order of the
  // items.
  std::vector<const std::wstring*> names;
  names.reserve(items.size());
  for (const T& item : items) names.push_back(&item.name);
  std::sort(names.begin(), names.end(),
            [](const std::wstring* a, const std::wstring* b) { return win::CompareNoCase(*a, *b) < 0; });
  for (std::size_t i = 1; i < names.size(); ++i)
    if (win::CompareNoCase(*names[i - 1], *names[i]) == 0) return true;
  return false;
}

DecodeStatus DecodeKey(Reader& r, Key& key, std::size_t depth, bool isRoot) {
  if (depth > kMaxDepth) return DecodeStatus::TooDeep;
  // The root must be nameless, which a limit of 0 units enforces.
  DecodeStatus s = ReadName(r, isRoot ? 0 : kMaxKeyNameUnits, key.name);
  if (s != DecodeStatus::Ok) return s;
  if (!isRoot && (key.name.empty() || key.name.find(L'\\') != std::wstring::npos)) return DecodeStatus::BadName;
  if (!r.u64(key.lastWrite)) return DecodeStatus::Truncated;
  std::uint32_t count = 0;
  // The twelve bytes used below are three four-byte fields: name length, type and data length.
  if (!r.u32(count)) return DecodeStatus::Truncated;
  // A value record takes at least 12 bytes: never trust the count beyond that.
  if (count > r.remaining() / 12) return DecodeStatus::Truncated;
  // Grow as records are actually read, so a forged count cannot reserve memory.
  key.values.reserve(std::min<std::uint32_t>(count, 64));
  for (std::uint32_t i = 0; i < count; ++i) {
    Value& v = key.values.emplace_back();
    s = ReadName(r, kMaxValueNameUnits, v.name);
    if (s != DecodeStatus::Ok) return s;
    std::uint32_t len = 0;
    if (!r.u32(v.type) || !r.u32(len)) return DecodeStatus::Truncated;
    std::string_view raw;
    if (!r.bytes(len, raw)) return DecodeStatus::Truncated;
    v.data.assign(raw);
  }
  if (HasDuplicateNames(key.values)) return DecodeStatus::DuplicateName;
  // The twenty bytes used below are the name length (4), the time (8) and the two counts (4 each);
  // with 100 bytes left, a count above 5 is refused.
  if (!r.u32(count)) return DecodeStatus::Truncated;
  // A key record takes at least 20 bytes.
  if (count > r.remaining() / 20) return DecodeStatus::Truncated;
  key.subkeys.reserve(std::min<std::uint32_t>(count, 64));
  for (std::uint32_t i = 0; i < count; ++i) {
    s = DecodeKey(r, key.subkeys.emplace_back(), depth + 1, false);
    if (s != DecodeStatus::Ok) return s;
  }
  // Subkeys come out sorted without regard to case whatever the file's order, which also puts
  // duplicates side by side; values keep the file's order.
  std::stable_sort(key.subkeys.begin(), key.subkeys.end(),
                   [](const Key& a, const Key& b) { return win::CompareNoCase(a.name, b.name) < 0; });
  for (std::size_t i = 1; i < key.subkeys.size(); ++i)
    if (win::CompareNoCase(key.subkeys[i - 1].name, key.subkeys[i].name) == 0) return DecodeStatus::DuplicateName;
  return DecodeStatus::Ok;
}

// Does no bounds check; Decode calls it only after testing for a full header.
std::uint32_t ReadU32At(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

}  // namespace

const wchar_t* DecodeStatusText(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::Ok: return L"no error";
    case DecodeStatus::TooShort: return L"the file is shorter than its header";
    case DecodeStatus::BadMagic: return L"the file is not a registry hive";
    case DecodeStatus::NewerVersion: return L"the hive was written by a newer version";
    case DecodeStatus::BadLength: return L"the payload length does not match the file size";
    case DecodeStatus::BadChecksum: return L"the checksum does not match";
    case DecodeStatus::Truncated: return L"a record runs past the end of the data";
    case DecodeStatus::BadName: return L"a key or value name is invalid";
    case DecodeStatus::DuplicateName: return L"a key holds two entries of the same name";
    case DecodeStatus::TooDeep: return L"keys are nested too deeply";
    case DecodeStatus::TrailingBytes: return L"unexpected bytes follow the root key";
  }
  return L"unknown error";
}

// The common reflected CRC-32, a byte at a time from a table built on the first call. The text
// 123456789 gives 0xCBF43926.
std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char ch : bytes) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// The header is 8 magic bytes, then version at 8, zero at 12, payload length at 16 and checksum at
// 20, 24 bytes in all. The checksum covers the payload alone.
std::string WrapPayload(std::string_view payload) {
  std::string out(kMagic, sizeof kMagic);
  PutU32(out, kFormatVersion);
  PutU32(out, 0);
  PutU32(out, static_cast<std::uint32_t>(payload.size()));
  PutU32(out, Crc32(payload));
  out += payload;
  return out;
}

std::string Encode(const Key& root) {
  std::string payload;
  EncodeKey(payload, root);
  return WrapPayload(payload);
}

DecodeStatus DecodePayload(std::string_view payload, Key& root) {
  root = Key{};
  Reader r(payload);
  DecodeStatus s = DecodeKey(r, root, 0, true);
  if (s == DecodeStatus::Ok && r.remaining() != 0) s = DecodeStatus::TrailingBytes;
  if (s != DecodeStatus::Ok) root = Key{};
  return s;
}

DecodeStatus Decode(std::string_view bytes, Key& root) {
  root = Key{};
  if (bytes.size() < kHeaderSize) return DecodeStatus::TooShort;
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return DecodeStatus::BadMagic;
  // The version is tested before length and checksum, so a newer file is named as such even if
  // those fields do not fit.
  if (ReadU32At(bytes, 8) > kFormatVersion) return DecodeStatus::NewerVersion;
  if (ReadU32At(bytes, 8) == 0) return DecodeStatus::BadMagic;
  std::uint32_t length = ReadU32At(bytes, 16);
  // The size test above keeps this subtraction from wrapping.
  if (length != bytes.size() - kHeaderSize) return DecodeStatus::BadLength;
  std::string_view payload = bytes.substr(kHeaderSize);
  if (Crc32(payload) != ReadU32At(bytes, 20)) return DecodeStatus::BadChecksum;
  return DecodePayload(payload, root);
}

}  // namespace kxp::hive
