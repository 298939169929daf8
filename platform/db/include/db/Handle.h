// The database handle of an object: a 64-bit number that is unique within one
// drawing and kept across saves. Written as upper-case hexadecimal text.
#pragma once

#include <cstdint>
#include <functional>

class ZcDbHandle {
public:
  ZcDbHandle() = default;
  ZcDbHandle(std::uint64_t value) : mValue(value) {}
  ZcDbHandle(int lo, int hi)
      : mValue((static_cast<std::uint64_t>(static_cast<std::uint32_t>(hi)) << 32) |
               static_cast<std::uint32_t>(lo)) {}
  // Parses hexadecimal text (no prefix, at most 16 digits). Text that is not
  // a valid handle gives the null handle.
  explicit ZcDbHandle(const wchar_t* hexText);
  explicit ZcDbHandle(const char* hexText);

  ZcDbHandle& operator=(std::uint64_t value) { mValue = value; return *this; }
  ZcDbHandle& operator=(const wchar_t* hexText) { *this = ZcDbHandle(hexText); return *this; }

  bool isNull() const { return mValue == 0; }
  void setNull() { mValue = 0; }
  std::uint32_t low() const { return static_cast<std::uint32_t>(mValue); }
  std::uint32_t high() const { return static_cast<std::uint32_t>(mValue >> 32); }
  void copyToOldType(std::uint8_t hand[8]) const;
  void copyFromOldType(const std::uint8_t hand[8]);

  // Upper-case hexadecimal without leading zeros ("0" for the null handle).
  // The buffer receives at most 17 characters with the terminator; returns
  // false when nBufLen is too small.
  bool getIntoAsciiBuffer(wchar_t* pBuf, std::size_t nBufLen = 17) const;

  // Parses hexadecimal text; false (and the handle unchanged) for text that is
  // empty, longer than 16 digits or holds a non-hexadecimal character.
  static bool parse(const wchar_t* text, ZcDbHandle& out);

  ZcDbHandle& operator++() { ++mValue; return *this; }
  ZcDbHandle operator++(int) { ZcDbHandle old = *this; ++mValue; return old; }
  void increment() { ++mValue; }
  void decrement() { --mValue; }
  ZcDbHandle operator+(const ZcDbHandle& h) const { return ZcDbHandle(mValue + h.mValue); }
  ZcDbHandle& operator+=(const ZcDbHandle& h) { mValue += h.mValue; return *this; }

  bool operator==(const ZcDbHandle& h) const { return mValue == h.mValue; }
  bool operator!=(const ZcDbHandle& h) const { return mValue != h.mValue; }
  bool operator<(const ZcDbHandle& h) const { return mValue < h.mValue; }
  bool operator>(const ZcDbHandle& h) const { return mValue > h.mValue; }
  bool operator<=(const ZcDbHandle& h) const { return mValue <= h.mValue; }
  bool operator>=(const ZcDbHandle& h) const { return mValue >= h.mValue; }

  std::uint64_t value() const { return mValue; }

private:
  std::uint64_t mValue = 0;
};

template <>
struct std::hash<ZcDbHandle> {
  std::size_t operator()(const ZcDbHandle& h) const noexcept { return std::hash<std::uint64_t>()(h.value()); }
};
