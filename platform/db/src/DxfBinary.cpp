// Binary DXF read as the DXF text it stands for.
#include "DxfBinary.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

#include <db/Resbuf.h>

namespace kxp {

BinaryDxfValue BinaryDxfValueOf(int code) {
  using V = BinaryDxfValue;
  if (code < 0 || code > 1071) return V::kNone;
  if (code >= 290 && code <= 299) return V::kByte;  // booleans
  // Every coordinate is a group of its own (the text reader's value kinds
  // gather them into points, and leave the y and z codes without a kind).
  if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
      (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
    return V::kDouble;
  switch (resbufKind(code)) {
    case ResbufKind::kString:
    case ResbufKind::kName: return V::kString;
    case ResbufKind::kReal:
    case ResbufKind::kPoint: return V::kDouble;
    case ResbufKind::kInt16: return V::kInt16;
    case ResbufKind::kInt32: return V::kInt32;
    case ResbufKind::kInt64: return V::kInt64;
    case ResbufKind::kBinary: return V::kChunk;
    case ResbufKind::kNone:
    case ResbufKind::kUnknown: break;
  }
  return V::kNone;
}

namespace {

// One group of the bytes: its code, where its value lies.
struct BinaryDxfGroup {
  int code = 0;
  BinaryDxfValue kind = BinaryDxfValue::kNone;
  std::size_t at = 0;     // the group's first byte
  std::size_t value = 0;  // the value's first byte (a chunk: after its length)
  std::size_t size = 0;   // the value's bytes (a text: without its NUL)
};

// Walks the groups after the sentinel.
class BinaryDxfGroupWalk {
public:
  BinaryDxfGroupWalk(std::string_view bytes, int codeBytes) : mBytes(bytes), mWidth(codeBytes) {}

  std::size_t position() const { return mPos; }
  bool atEnd() const { return mPos >= mBytes.size(); }

  // The next group; false (status and message set) when the bytes do not
  // hold one.
  bool next(BinaryDxfGroup& g) {
    g.at = mPos;
    std::size_t p = mPos;
    if (mWidth == 2) {
      if (!has(p, 2)) return fail(Zcad::eBadDxfSequence, g.at, L"the group code is cut off");
      g.code = byte(p) | (byte(p + 1) << 8);
      p += 2;
    } else {
      g.code = byte(p++);
      if (g.code == 255) {  // a code of two bytes follows
        if (!has(p, 2)) return fail(Zcad::eBadDxfSequence, g.at, L"the group code is cut off");
        g.code = byte(p) | (byte(p + 1) << 8);
        p += 2;
      }
    }
    g.kind = BinaryDxfValueOf(g.code);
    std::size_t fixed = 0;
    switch (g.kind) {
      case BinaryDxfValue::kNone:
        return fail(Zcad::eInvalidDxfCode, g.at, L"invalid group code " + std::to_wstring(g.code));
      case BinaryDxfValue::kString: {
        const void* nul = p < mBytes.size() ? std::memchr(mBytes.data() + p, 0, mBytes.size() - p) : nullptr;
        if (nul == nullptr) return fail(Zcad::eBadDxfSequence, g.at, L"a text value without its end (NUL)");
        g.value = p;
        g.size = static_cast<std::size_t>(static_cast<const char*>(nul) - mBytes.data()) - p;
        mPos = p + g.size + 1;
        return true;
      }
      case BinaryDxfValue::kChunk:
        if (!has(p, 1)) return fail(Zcad::eBadDxfSequence, g.at, L"a binary chunk without its length");
        g.size = byte(p++);
        if (!has(p, g.size)) return fail(Zcad::eBadDxfSequence, g.at, L"a binary chunk is cut off");
        g.value = p;
        mPos = p + g.size;
        return true;
      case BinaryDxfValue::kDouble:
      case BinaryDxfValue::kInt64: fixed = 8; break;
      case BinaryDxfValue::kInt32: fixed = 4; break;
      case BinaryDxfValue::kInt16: fixed = 2; break;
      case BinaryDxfValue::kByte: fixed = 1; break;
    }
    if (!has(p, fixed))
      return fail(Zcad::eBadDxfSequence, g.at, L"the value of group code " + std::to_wstring(g.code) + L" is cut off");
    g.value = p;
    g.size = fixed;
    mPos = p + fixed;
    return true;
  }

  // A little-endian integer of the value's bytes.
  std::uint64_t unsignedValue(const BinaryDxfGroup& g) const {
    std::uint64_t v = 0;
    for (std::size_t k = g.size; k-- > 0;) v = (v << 8) | byte(g.value + k);
    return v;
  }

  Zcad::ErrorStatus status() const { return mStatus; }
  const std::wstring& message() const { return mMessage; }

private:
  bool has(std::size_t p, std::size_t n) const { return p <= mBytes.size() && mBytes.size() - p >= n; }
  int byte(std::size_t p) const { return static_cast<unsigned char>(mBytes[p]); }
  bool fail(Zcad::ErrorStatus status, std::size_t at, const std::wstring& what) {
    mStatus = status;
    mMessage = L"\nError: binary DXF, byte " + std::to_wstring(at) + L": " + what;
    return false;
  }

  std::string_view mBytes;
  int mWidth;
  std::size_t mPos = kBinaryDxfSentinel.size();
  Zcad::ErrorStatus mStatus = Zcad::eOk;
  std::wstring mMessage;
};

void appendBinaryNumber(std::string& text, auto value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  text.append(buf, r.ptr);
}

// Texts keep their bytes; a line end inside a text (which a text line
// cannot hold) is written in its caret form, which the reader turns back.
void appendBinaryText(std::string& text, std::string_view v) {
  std::size_t run = 0;
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (v[k] != '\n' && v[k] != '\r') continue;
    text.append(v.substr(run, k - run));
    text += v[k] == '\n' ? "^J" : "^M";
    run = k + 1;
  }
  text.append(v.substr(run));
}

void appendBinaryValue(std::string& text, std::string_view bytes, const BinaryDxfGroupWalk& groups, const BinaryDxfGroup& g) {
  const std::uint64_t u = g.kind == BinaryDxfValue::kString ? 0 : groups.unsignedValue(g);
  switch (g.kind) {
    case BinaryDxfValue::kString: appendBinaryText(text, bytes.substr(g.value, g.size)); break;
    case BinaryDxfValue::kDouble: {
      double d;
      std::memcpy(&d, &u, sizeof d);
      // The shortest text that reads back to the same double, with a
      // decimal point as text files write reals ("2.0", not "2"): values
      // the drawing keeps as read (header variables it does not model)
      // then read the same from either form.
      const std::size_t from = text.size();
      appendBinaryNumber(text, d);
      if (text.find_first_of(".eEni", from) == std::string::npos) text += ".0";
      break;
    }
    case BinaryDxfValue::kInt16: appendBinaryNumber(text, static_cast<std::int16_t>(u)); break;
    case BinaryDxfValue::kInt32: appendBinaryNumber(text, static_cast<std::int32_t>(u)); break;
    case BinaryDxfValue::kInt64: appendBinaryNumber(text, static_cast<std::int64_t>(u)); break;
    case BinaryDxfValue::kByte: appendBinaryNumber(text, static_cast<unsigned>(u)); break;
    case BinaryDxfValue::kChunk: {
      static constexpr char kHex[] = "0123456789ABCDEF";
      for (std::size_t k = 0; k < g.size; ++k) {
        const auto b = static_cast<unsigned char>(bytes[g.value + k]);
        text += kHex[b >> 4];
        text += kHex[b & 15];
      }
      break;
    }
    case BinaryDxfValue::kNone: break;
  }
}

// Reads all groups with codes of the given width.
BinaryDxfText binaryToTextWith(std::string_view bytes, int codeBytes, std::string& text, std::size_t maxText) {
  BinaryDxfText out;
  out.codeBytes = codeBytes;
  text.clear();
  BinaryDxfGroupWalk groups(bytes, codeBytes);
  BinaryDxfGroup g;
  while (!groups.atEnd()) {
    if (!groups.next(g)) {
      out.status = groups.status();
      out.message = groups.message();
      return out;
    }
    appendBinaryNumber(text, g.code);
    text += '\n';
    appendBinaryValue(text, bytes, groups, g);
    text += '\n';
    if (text.size() > maxText) {
      out.status = Zcad::eFileTooLarge;
      out.message = L"\nError: the binary DXF is too large";
      return out;
    }
    if (g.code == 0 && bytes.substr(g.value, g.size) == "EOF") {
      out.bytesAfterEof = !groups.atEnd();
      break;
    }
  }
  return out;
}

}  // namespace

BinaryDxfText BinaryDxfToText(std::string_view bytes, std::string& text, std::size_t maxText) {
  BinaryDxfText out;
  if (bytes.compare(0, kBinaryDxfSentinel.size(), kBinaryDxfSentinel) != 0) {
    out.status = Zcad::eInvalidInput;
    out.message = L"\nError: binary DXF without its sentinel";
    return out;
  }
  try {
    // Text is about twice the bytes (reals take 8 bytes and some 18 digits).
    text.reserve(std::min(maxText, 2 * bytes.size()) + 64);
    // A file starts with the group 0 SECTION: 00 00 'S' with codes of two
    // bytes, 00 'S' with codes of one. A file that starts otherwise is read
    // with either width, the one that reads first.
    const std::size_t s = kBinaryDxfSentinel.size();
    const bool zeroCode = bytes.size() > s + 1 && bytes[s] == 0;
    if (zeroCode) return binaryToTextWith(bytes, bytes[s + 1] == 0 ? 2 : 1, text, maxText);
    out = binaryToTextWith(bytes, 2, text, maxText);
    if (out.status == Zcad::eOk) return out;
    BinaryDxfText narrow = binaryToTextWith(bytes, 1, text, maxText);
    if (narrow.status == Zcad::eOk) return narrow;
    text.clear();
    return out;
  } catch (const std::bad_alloc&) {
    text.clear();
    text.shrink_to_fit();
    out = BinaryDxfText();
    out.status = Zcad::eOutOfMemory;
    out.message = L"\nError: no memory for the text of the binary DXF";
    return out;
  }
}

std::size_t BinaryDxfGroupOffset(std::string_view bytes, int codeBytes, std::size_t group) {
  BinaryDxfGroupWalk groups(bytes, codeBytes);
  BinaryDxfGroup g;
  for (std::size_t k = 0; !groups.atEnd(); ++k) {
    if (!groups.next(g)) break;
    if (k == group) return g.at;
  }
  return bytes.size();
}

}  // namespace kxp
