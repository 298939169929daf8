/*
 * Moves bytes between callers and a CFile through one buffer, then builds numbers, counts, strings
 * and whole object graphs on top of that. In store mode writeBytes fills the buffer and Flush
 * empties it into the file; in load mode readExact and Read drain it and fillBuffer refills it.
 * Objects and classes share one running index, kept in Maps and m_nMapCount, and both directions
 * must hand out indices in the same order or later references resolve to the wrong entry. Close
 * flushes and detaches the file, after which reads and writes throw.
 */
#include <mfc/Archive.h>

#include <mfc/Utf16.h>

#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// An object reference begins with a WORD tag: 0 is null, a small value is an object index, and
// 0x8000 combined with an index is a class already seen, so 0x8003 means class 3. 0xFFFF announces
// a class description, and 0x7FFF says that a DWORD with the wide form of the tag follows.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000u;
constexpr WORD kBigObjectTag = 0x7FFF;
// Keeps each map index clear of bit 31, which kBigClassTag uses to tell a class from an object in
// the wide form.
constexpr UINT kMaxMapCount = 0x3FFFFFFE;
// Longest class name read from an archive (the name buffer of the format).
constexpr WORD kMaxClassName = 64;
// Deepest nesting of objects read from an archive: each level is a call of
// ReadObject inside a Serialize, and a hostile file must not exhaust the stack.
constexpr int kMaxReadDepth = 2048;
// Longest string read: the in-memory string's length is an int.
constexpr ULONGLONG kMaxStringLength = ULONGLONG(INT_MAX) - 1;

// Windows code page 1251 (Cyrillic), bytes 0x80 to 0xFF.
const char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

}  // namespace

namespace kxp {

// The narrow form carries no encoding mark, so the bytes are tested as UTF-8 first and fall back
// to code page 1251 only when that fails. Plain ASCII passes the first test. In the fallback each
// byte gives one character, so reserve(n) is exact.
CString DecodeAnsiText(const char* bytes, size_t n) {
  std::string_view view(bytes, n);
  if (IsValidUtf8(view)) return Utf8ToCString(view);
  std::wstring out;
  out.reserve(n);
  // The loop variable is unsigned on purpose: as a signed char, a byte from 0x80 up would be
  // negative, pass the test for ASCII and never reach the table.
  for (unsigned char c : view) out.push_back(c < 0x80 ? wchar_t(c) : wchar_t(kCp1251High[c - 0x80]));
  return CString(out);
}

CObject* ArchiveReadObject(CArchive& ar, const CRuntimeClass* pClassRefRequested) {
  return ar.ReadObject(pClassRefRequested);
}

}  // namespace kxp

// Store side: object or class address -> map index. Load side: the entries
// in map order, each remembering whether it is a class or an object.
struct CArchive::Maps {
  // Keys are addresses, so an object must stay alive while the archive is storing; another object
  // created at a reused address would be written as a reference to the first.
  std::unordered_map<const void*, UINT> storeMap;
  struct LoadEntry {
    const void* ptr;
    bool isClass;
  };
  // The position in this vector is the map index. Entry 0 is the null object, and each push goes
  // with an increment of m_nMapCount.
  std::vector<LoadEntry> loadArray;
  // Holds an entry only where the schema in the archive differs from that of the class; a miss in
  // ReadClass therefore means the class's own schema.
  std::unordered_map<const CRuntimeClass*, UINT> schemaMap;  // archive schemas of versionable classes
  // Number of ReadObject calls now inside a Serialize, compared with kMaxReadDepth.
  int readDepth = 0;
};

// A buffer passed in lpBuf is used in place and m_ownBuf stays empty, so the archive does not free
// it. Sizes below 16, negative ones included, are raised to 16.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_nMapCount(0), m_nObjectSchema(UINT(-1)), m_pFile(pFile), m_nMode(nMode) {
  if (!pFile) AfxThrowInvalidArgException();
  if (nBufSize < 16) nBufSize = 16;
  m_nBufSize = UINT(nBufSize);
  if (lpBuf) {
    m_lpBufStart = static_cast<BYTE*>(lpBuf);
  } else {
    m_ownBuf.reset(new BYTE[m_nBufSize]);
    m_lpBufStart = m_ownBuf.get();
  }
  m_lpBufCur = m_lpBufStart;
  // m_lpBufMax has two meanings. When loading it ends the valid data, so it starts equal to
  // m_lpBufCur and the first read triggers a fill; when storing it ends the free space.
  m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
  // Copied now because exceptions raised after Close still report the name, when m_pFile is
  // already null.
  m_strFileName = pFile->GetFilePath();
}

// A CException from the final flush is swallowed, since an exception leaving a destructor ends the
// program. Code that must learn of a failed write has to call Close itself. With bNoFlushOnDelete
// set, bytes still buffered are dropped.
CArchive::~CArchive() {
  if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
  Abort();
}

// A null m_pFile means that Close or Abort has run. The cause names the mode of the archive, so
// reading from a storing archive reports writeOnly.
void CArchive::checkLoading() const {
  if (!m_pFile) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
  if (IsStoring()) AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
}

void CArchive::checkStoring() const {
  if (!m_pFile) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
}

// When loading, true means only that the read-ahead is used up; the file may still hold more.
BOOL CArchive::IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }

// Reading the schema consumes it: a second call before the next object gets UINT(-1), so a
// Serialize should keep the value in a local.
UINT CArchive::GetObjectSchema() {
  UINT n = m_nObjectSchema;
  m_nObjectSchema = UINT(-1);
  return n;
}

// ------------------------------------------------------------ raw bytes

void CArchive::writeBytes(const void* p, UINT n) {
  // With a 16-byte buffer holding 10 bytes, a write of 20 copies 6, sends the full 16 to the file,
  // then buffers the remaining 14. A buffer that becomes exactly full is written only when more
  // bytes arrive or on Flush.
  checkStoring();
  const BYTE* src = static_cast<const BYTE*>(p);
  while (n > 0) {
    UINT space = UINT(m_lpBufMax - m_lpBufCur);
    if (space == 0) {
      m_pFile->Write(m_lpBufStart, UINT(m_lpBufCur - m_lpBufStart));
      m_lpBufCur = m_lpBufStart;
      // Bypassing the buffer keeps the byte order only because the earlier bytes were written just
      // above.
      if (n >= m_nBufSize) {  // a large block goes straight to the file
        m_pFile->Write(src, n);
        return;
      }
      continue;
    }
    UINT take = n < space ? n : space;
    std::memcpy(m_lpBufCur, src, take);
    m_lpBufCur += take;
    src += take;
    n -= take;
  }
}

// Moves the unread bytes to the front, then reads until nNeeded bytes are buffered, the buffer is
// full or the file ends. The result says whether any byte arrived, not whether nNeeded was
// reached, so callers loop.
bool CArchive::fillBuffer(UINT nNeeded) {
  UINT avail = UINT(m_lpBufMax - m_lpBufCur);
  if (avail > 0 && m_lpBufCur != m_lpBufStart) std::memmove(m_lpBufStart, m_lpBufCur, avail);
  m_lpBufCur = m_lpBufStart;
  m_lpBufMax = m_lpBufStart + avail;
  bool any = false;
  while (UINT(m_lpBufMax - m_lpBufStart) < nNeeded || !any) {
    UINT room = m_nBufSize - UINT(m_lpBufMax - m_lpBufStart);
    if (room == 0) break;
    UINT got = m_pFile->Read(m_lpBufMax, room);
    if (got == 0) break;
    m_lpBufMax += got;
    any = true;
  }
  return any;
}

// Delivers exactly n bytes or throws endOfFile; bytes copied before the throw stay in the
// destination.
void CArchive::readExact(void* p, size_t n) {
  checkLoading();
  BYTE* dst = static_cast<BYTE*>(p);
  while (n > 0) {
    size_t avail = size_t(m_lpBufMax - m_lpBufCur);
    if (avail == 0) {
      if (n >= m_nBufSize) {  // a large block comes straight from the file
        // CFile::Read counts in UINT while n is a size_t, so a larger request is cut here and the
        // loop fetches the rest.
        UINT chunk = n > UINT_MAX ? UINT_MAX : UINT(n);
        UINT got = m_pFile->Read(dst, chunk);
        if (got == 0) AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
        dst += got;
        n -= got;
        continue;
      }
      // The narrowing of n loses nothing, because n is below m_nBufSize on this path.
      if (!fillBuffer(UINT(n))) AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
      continue;
    }
    size_t take = n < avail ? n : avail;
    std::memcpy(dst, m_lpBufCur, take);
    m_lpBufCur += take;
    dst += take;
    n -= take;
  }
}

// Unlike readExact, the end of the file is no error here: the count returned is simply smaller
// than nMax, and callers must compare it.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
  checkLoading();
  if (nMax == 0) return 0;
  if (!lpBuf) AfxThrowInvalidArgException();
  BYTE* dst = static_cast<BYTE*>(lpBuf);
  UINT done = 0;
  while (done < nMax) {
    UINT avail = UINT(m_lpBufMax - m_lpBufCur);
    if (avail == 0) {
      if (nMax - done >= m_nBufSize) {
        UINT got = m_pFile->Read(dst + done, nMax - done);
        if (got == 0) break;
        done += got;
        continue;
      }
      // Asking for one byte makes fillBuffer stop after the first successful read, though that
      // read may fill the whole buffer.
      if (!fillBuffer(1)) break;
      continue;
    }
    UINT take = (nMax - done) < avail ? (nMax - done) : avail;
    std::memcpy(dst + done, m_lpBufCur, take);
    m_lpBufCur += take;
    done += take;
  }
  return done;
}

// A zero count returns before the pointer and mode checks, so a null pointer is accepted with it.
void CArchive::Write(const void* lpBuf, UINT nMax) {
  if (nMax == 0) return;
  if (!lpBuf) AfxThrowInvalidArgException();
  writeBytes(lpBuf, nMax);
}

void CArchive::Flush() {
  if (!m_pFile) return;
  if (IsStoring()) {
    if (m_lpBufCur != m_lpBufStart) {
      UINT n = UINT(m_lpBufCur - m_lpBufStart);
      // Reset before the write: if Write throws, the Close in the destructor finds an empty buffer
      // and does not send the same bytes again.
      m_lpBufCur = m_lpBufStart;
      m_pFile->Write(m_lpBufStart, n);
    }
  } else if (m_lpBufMax != m_lpBufCur) {
    // Give the bytes read ahead back to the file.
    LONGLONG unread = LONGLONG(m_lpBufMax - m_lpBufCur);
    // The unread count is taken before this line collapses the pointers. With 100 bytes read ahead
    // and 30 consumed, the file moves back 70, to the position the caller has logically reached.
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
    m_pFile->Seek(-unread, CFile::current);
  }
}

// The CFile is only detached, not closed. If Flush throws, m_pFile stays set; once it is null, a
// further Close does nothing.
void CArchive::Close() {
  if (!m_pFile) return;
  Flush();
  m_pFile = nullptr;
}

// Drops buffered bytes and the maps without writing. ReadObject tests m_pMaps in its handler
// because a Serialize may have called this.
void CArchive::Abort() {
  m_pFile = nullptr;
  m_pMaps.reset();
}

// ------------------------------------------------------------ numbers

CArchive& CArchive::operator<<(wchar_t ch) {
  // The format has one 16-bit unit per character, so a wider wchar_t value is replaced by U+FFFD
  // instead of being cut to an unrelated character.
  WORD w = (ULONG(ch) > 0xFFFF) ? WORD(0xFFFD) : WORD(ch);
  return writeLE(w, 2);
}

// The bits are copied with memcpy, which avoids aliasing trouble and lets the integer writer fix
// the byte order.
CArchive& CArchive::operator<<(float f) {
  DWORD bits;
  std::memcpy(&bits, &f, 4);
  return writeLE(bits, 4);
}

CArchive& CArchive::operator<<(double d) {
  ULONGLONG bits;
  std::memcpy(&bits, &d, 8);
  return writeLE(bits, 8);
}

CArchive& CArchive::operator>>(bool& b) {
  BYTE by;
  readLE(by);
  b = by != 0;
  return *this;
}

CArchive& CArchive::operator>>(wchar_t& ch) {
  WORD w;
  readLE(w);
  ch = wchar_t(w);
  return *this;
}

CArchive& CArchive::operator>>(float& f) {
  DWORD bits;
  readLE(bits);
  std::memcpy(&f, &bits, 4);
  return *this;
}

CArchive& CArchive::operator>>(double& d) {
  ULONGLONG bits;
  readLE(bits);
  std::memcpy(&d, &bits, 8);
  return *this;
}

// ------------------------------------------------------------ counts and strings

DWORD_PTR CArchive::ReadCount() {
  // The largest value of each width is an escape to the next one: WORD, then DWORD, then 64 bits.
  WORD w;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD d;
  *this >> d;
  if (d != 0xFFFFFFFFu) return d;
  ULONGLONG q;
  *this >> q;
  return DWORD_PTR(q);
}

// The bound is strict since 0xFFFF itself is the escape: 65535 is written as WORD 0xFFFF and DWORD
// 65535. A count of 70000 becomes 0xFFFF followed by 0x00011170.
void CArchive::WriteCount(DWORD_PTR dwCount) {
  if (dwCount < 0xFFFF) {
    *this << WORD(dwCount);
    return;
  }
  *this << WORD(0xFFFF);
  if (ULONGLONG(dwCount) < 0xFFFFFFFFull) {
    *this << DWORD(dwCount);
    return;
  }
  *this << DWORD(0xFFFFFFFFu) << ULONGLONG(dwCount);
}

void CArchive::WriteArchiveString(const CString& str) {
  // The length stored is in UTF-16 units, not bytes or wchar_t, so the conversion has to come
  // first.
  std::u16string units = kxp::WideToUtf16(str);
  ULONGLONG n = units.size();
  *this << BYTE(0xFF) << WORD(0xFFFE);
  // A text of 5 units gets the prefix FF FE FF 05 and then 10 bytes; one of 300 gets FF FE FF FF
  // 2C 01. The WORD form stops below 0xFFFE, the value that marks Unicode.
  if (n < 0xFF) {
    *this << BYTE(n);
  } else if (n < 0xFFFE) {
    *this << BYTE(0xFF) << WORD(n);
  } else if (n < 0xFFFFFFFFull) {
    *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(n);
  } else {
    *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(0xFFFFFFFFu) << ULONGLONG(n);
  }
  // UTF-16LE bytes in bounded chunks.
  unsigned char chunk[4096];
  size_t i = 0;
  while (i < units.size()) {
    size_t k = 0;
    // The chunk size is even and units go in whole, at most 2048 per chunk.
    while (i < units.size() && k + 2 <= sizeof chunk) {
      char16_t u = units[i++];
      chunk[k++] = static_cast<unsigned char>(u & 0xFF);
      chunk[k++] = static_cast<unsigned char>(u >> 8);
    }
    writeBytes(chunk, UINT(k));
  }
}

// Accepts both forms: a narrow string whose length counts bytes, and a Unicode one, marked by FF
// and 0xFFFE, whose length counts UTF-16 units. After the marker, the length starts over with a
// BYTE that widens as needed.
CString CArchive::ReadArchiveString() {
  bool unicode = false;
  ULONGLONG n;
  BYTE b;
  *this >> b;
  if (b < 0xFF) {
    n = b;
  } else {
    WORD w;
    *this >> w;
    if (w == 0xFFFE) {
      unicode = true;
      *this >> b;
      if (b < 0xFF) {
        n = b;
        goto haveLength;
      }
      *this >> w;
    }
    if (w < 0xFFFF) {
      n = w;
    } else {
      DWORD d;
      *this >> d;
      if (d < 0xFFFFFFFFu) {
        n = d;
      } else {
        *this >> n;
      }
    }
  }
haveLength:
  // Tested before the doubling below: at most 2147483646 units make 4294967292 bytes, which still
  // fits a 32-bit size_t.
  if (n > kMaxStringLength) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
  // Read in bounded chunks: a length larger than the data ends in endOfFile
  // after reading what is there, never in one huge allocation.
  size_t total = size_t(n) * (unicode ? 2 : 1);
  std::vector<unsigned char> bytes;
  bytes.reserve(total < 65536 ? total : 65536);
  unsigned char chunk[8192];
  while (bytes.size() < total) {
    size_t take = total - bytes.size();
    if (take > sizeof chunk) take = sizeof chunk;
    readExact(chunk, take);
    bytes.insert(bytes.end(), chunk, chunk + take);
  }
  if (!unicode) return kxp::DecodeAnsiText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  CString out;
  kxp::Utf16LEToCString(bytes.data(), bytes.size(), out);
  return out;
}

// Writes bare UTF-16LE units with no length and no added line end. ReadString can find the end of
// the line only if the text itself contains '\n'.
void CArchive::WriteString(LPCTSTR lpsz) {
  if (!lpsz) AfxThrowInvalidArgException();
  std::vector<std::uint8_t> bytes = kxp::WideToUtf16LE(std::wstring_view(lpsz));
  size_t done = 0;
  while (done < bytes.size()) {
    size_t take = bytes.size() - done;
    if (take > 0x40000000) take = 0x40000000;
    writeBytes(bytes.data() + done, UINT(take));
    done += take;
  }
}

// Returns false only if no byte was read, which tells the end of data from an empty line. nMax
// counts units kept: with nMax 3 and "abc\n" the newline stays unread, and the next call returns
// an empty line with true.
bool CArchive::readUtf16Line(CString& line, UINT nMax, bool keepNewline) {
  std::u16string units;
  bool any = false;
  while (units.size() < nMax) {
    unsigned char two[2];
    if (Read(two, 1) == 0) break;
    if (Read(two + 1, 1) == 0) {  // a stray last byte is not a character
      any = true;
      break;
    }
    any = true;
    char16_t u = char16_t(two[0] | (two[1] << 8));
    if (u == u'\n') {
      // Drops a '\r' only directly before the '\n'; one elsewhere in the line is kept.
      if (!units.empty() && units.back() == u'\r') units.pop_back();
      if (keepNewline) units.push_back(u'\n');
      break;
    }
    units.push_back(u);
  }
  line = CString(kxp::Utf16ToWide(units));
  return any;
}

BOOL CArchive::ReadString(CString& rString) {
  checkLoading();
  return readUtf16Line(rString, UINT_MAX, false) ? TRUE : FALSE;
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
  checkLoading();
  if (!lpsz || nMax == 0) AfxThrowInvalidArgException();
  CString line;
  // nMax includes the terminator: with nMax 4, at most 3 characters are read and the zero lands at
  // lpsz[3] or earlier.
  bool any = readUtf16Line(line, nMax - 1, false);
  UINT n = UINT(line.GetLength());
  if (n > nMax - 1) n = nMax - 1;
  std::wmemcpy(lpsz, line.GetString(), n);
  lpsz[n] = 0;
  return any ? lpsz : nullptr;
}

// ------------------------------------------------------------ objects

void CArchive::initMaps() {
  // Runs on the first use of an object or class. Index 0 goes to null on both sides, so the first
  // real entry is 1.
  if (m_pMaps) return;
  m_pMaps = std::make_unique<Maps>();
  if (IsStoring())
    m_pMaps->storeMap.emplace(nullptr, kNullTag);
  else
    m_pMaps->loadArray.push_back({nullptr, false});
  m_nMapCount = 1;
}

void CArchive::checkCount() {
  if (m_nMapCount >= kMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
}

// Gives an object an index without writing or reading anything. Storing and loading code must call
// it at the same point of the sequence, or the indices that follow differ.
void CArchive::MapObject(const CObject* pOb) {
  initMaps();
  if (IsStoring()) {
    if (pOb && m_pMaps->storeMap.find(pOb) == m_pMaps->storeMap.end()) {
      checkCount();
      m_pMaps->storeMap.emplace(pOb, m_nMapCount++);
    }
  } else {
    checkCount();
    m_pMaps->loadArray.push_back({pOb, false});
    ++m_nMapCount;
  }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  checkStoring();
  if (!pClassRef) AfxThrowInvalidArgException();
  if (pClassRef->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();  // not a serializable class
  initMaps();
  auto it = m_pMaps->storeMap.find(pClassRef);
  if (it != m_pMaps->storeMap.end()) {
    UINT index = it->second;
    // Index 0x7FFF cannot use the short form, since 0x8000 | 0x7FFF is 0xFFFF, the tag for a new
    // class. It is written as WORD 0x7FFF and DWORD 0x80007FFF.
    if (index < kBigObjectTag)
      *this << WORD(kClassTag | index);
    else
      *this << kBigObjectTag << DWORD(kBigClassTag | index);
    return;
  }
  *this << kNewClassTag;
  pClassRef->Store(*this);
  checkCount();
  m_pMaps->storeMap.emplace(pClassRef, m_nMapCount++);
}

// In a fresh archive the first object gives its class index 1 and itself index 2. A second object
// of that class is written with class tag 0x8001 and gets index 3; storing the first one again
// writes just the WORD 2.
void CArchive::WriteObject(const CObject* pOb) {
  checkStoring();
  initMaps();
  if (!pOb) {
    *this << kNullTag;
    return;
  }
  auto it = m_pMaps->storeMap.find(pOb);
  if (it != m_pMaps->storeMap.end()) {
    UINT index = it->second;
    if (index < kBigObjectTag)
      *this << WORD(index);
    else
      *this << kBigObjectTag << DWORD(index);
    return;
  }
  WriteClass(pOb->GetRuntimeClass());
  checkCount();
  // Mapped before Serialize so that a cycle back to this object writes its index instead of
  // recursing without end, and so that its index precedes those of nested objects, as in
  // ReadObject.
  m_pMaps->storeMap.emplace(pOb, m_nMapCount++);
  const_cast<CObject*>(pOb)->Serialize(*this);
}

// Returns the class whose tag comes next, or null when the tag refers to an object; the widened
// tag is then left in pObTag for ReadObject to resolve.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  checkLoading();
  initMaps();
  WORD wTag;
  *this >> wTag;
  DWORD obTag;
  if (wTag == kBigObjectTag)
    *this >> obTag;
  else
    obTag = (DWORD(wTag & kClassTag) << 16) | DWORD(wTag & ~kClassTag);
  if (pObTag) *pObTag = obTag;

  CRuntimeClass* pClassRef = nullptr;
  UINT nSchema = 0;
  if (wTag == kNewClassTag) {
    pClassRef = CRuntimeClass::Load(*this, &nSchema);
    if (!pClassRef || pClassRef->m_wSchema == 0xFFFF)
      AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    // A differing schema is accepted only for a versionable class, and is remembered because later
    // references to the class carry an index alone.
    if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema) {
      if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
        AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
      m_pMaps->schemaMap[pClassRef] = nSchema;
    }
    checkCount();
    m_pMaps->loadArray.push_back({pClassRef, true});
    ++m_nMapCount;
  } else {
    if (!(obTag & kBigClassTag)) return nullptr;  // a reference to an object
    DWORD index = obTag & ~kBigClassTag;
    // The index comes from the file. Without the isClass test, an object's address could be used
    // as a CRuntimeClass.
    if (index == 0 || index >= m_pMaps->loadArray.size() || !m_pMaps->loadArray[index].isClass)
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    pClassRef = const_cast<CRuntimeClass*>(static_cast<const CRuntimeClass*>(m_pMaps->loadArray[index].ptr));
    auto it = m_pMaps->schemaMap.find(pClassRef);
    nSchema = it != m_pMaps->schemaMap.end() ? it->second : (pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA);
  }
  if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
    AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
  // With no place given for it, the schema is left for GetObjectSchema to pick up.
  if (pSchema)
    *pSchema = nSchema;
  else
    m_nObjectSchema = nSchema;
  return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring())
    WriteClass(pClassRef);
  else
    ReadClass(pClassRef);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  checkLoading();
  initMaps();
  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
  if (!pClassRef) {
    // Tag 0 passes this test and finds the null entry, which is how a stored null pointer comes
    // back.
    if (obTag >= m_pMaps->loadArray.size() || m_pMaps->loadArray[obTag].isClass)
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    CObject* pOb = const_cast<CObject*>(static_cast<const CObject*>(m_pMaps->loadArray[obTag].ptr));
    if (pOb && pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
      AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    return pOb;
  }
  if (m_pMaps->readDepth >= kMaxReadDepth) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
  CObject* pOb = pClassRef->CreateObject();
  if (!pOb) AfxThrowMemoryException();
  checkCount();
  // Registered before Serialize, so a reference from a nested object back to this one resolves
  // even while it is half read.
  m_pMaps->loadArray.push_back({pOb, false});
  ++m_nMapCount;
  // Nested reads replace the pending schema, so the outer value is put back on both ways out.
  UINT nSchemaSave = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  ++m_pMaps->readDepth;
  // An index, not a pointer to the entry, because nested reads can make the vector reallocate.
  const std::size_t slot = m_pMaps->loadArray.size() - 1;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // The half-read object is the archive's to free; its map entry is
    // cleared so that nothing later hands out the freed address.
    if (m_pMaps) {
      --m_pMaps->readDepth;
      if (slot < m_pMaps->loadArray.size() && m_pMaps->loadArray[slot].ptr == pOb) m_pMaps->loadArray[slot].ptr = nullptr;
    }
    m_nObjectSchema = nSchemaSave;
    delete pOb;
    throw;
  }
  --m_pMaps->readDepth;
  m_nObjectSchema = nSchemaSave;
  return pOb;
}

// ------------------------------------------------------------ run-time class form

void CRuntimeClass::Store(CArchive& ar) const {
  // Writes the schema's low 16 bits, the length and the name without a terminator, the order in
  // which Load reads them.
  size_t len = std::strlen(m_lpszClassName);
  if (len >= kMaxClassName) AfxThrowNotSupportedException();  // could not be read back
  ar << WORD(m_wSchema) << WORD(len);
  ar.Write(m_lpszClassName, UINT(len));
}

// A null result stands for a name that is too long or malformed, or a class not found; ReadClass
// turns it into badClass.
CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  WORD wSchema, nLen;
  ar >> wSchema >> nLen;
  if (pwSchemaNum) *pwSchemaNum = wSchema;
  if (nLen >= kMaxClassName) return nullptr;
  char name[kMaxClassName + 1];
  if (ar.Read(name, nLen) != nLen) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  name[nLen] = 0;
  // FromName sees a string that ends at the first zero, so an embedded one would let a longer name
  // pass for the class named by its beginning.
  if (std::memchr(name, 0, nLen)) return nullptr;
  return FromName(static_cast<LPCSTR>(name));
}
