// CArchive: the framework's binary serialization stream over a CFile.
//
// Numbers are little-endian of their fixed sizes (BYTE/char/bool 1, WORD/
// short/wchar_t 2, int/LONG/DWORD/UINT/float 4, double/LONGLONG/ULONGLONG 8;
// note that `long` is 8 bytes on this platform, so 32-bit fields are int/LONG).
//
// Strings: byte 0xFF and WORD 0xFFFE mark UTF-16 text, then the length in
// UTF-16 code units as BYTE (< 0xFF), or 0xFF and WORD (< 0xFFFE), or 0xFF,
// 0xFFFF and DWORD (< 0xFFFFFFFF), or 0xFF, 0xFFFF, 0xFFFFFFFF and a 64-bit
// length; then the UTF-16LE code units. Strings without the mark are 8-bit text
// (UTF-8 when valid, else the Cyrillic Windows code page 1251).
//
// Objects: WriteObject writes a null tag (WORD 0), a reference to an object or
// class written before (its map index; classes with bit 0x8000, indices from
// 0x7FFF on as 0x7FFF and a DWORD, classes then with bit 0x80000000), or a new
// class (0xFFFF, WORD schema, WORD name length, the name) followed by the
// object's data. Classes and objects share one index sequence starting at 1.
//
// A loading archive trusts nothing it reads: a short read throws
// CArchiveException::endOfFile, an index out of the map badIndex, an unknown
// class or one of the wrong kind badClass, a schema other than the class's
// (for a class that is not VERSIONABLE_SCHEMA) badSchema.
#pragma once

#include <mfc/CString.h>
#include <mfc/Exceptions.h>
#include <mfc/File.h>
#include <mfc/Object.h>

#include <memory>

class CArchive {
public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  BOOL IsBufferEmpty() const;
  CFile* GetFile() const { return m_pFile; }
  UINT GetObjectSchema();  // the schema of the object being read, once; then (UINT)-1
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  // Raw bytes. Read returns how many could be read (fewer at the end).
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  void Flush();
  void Close();
  // Closes without flushing and without throwing.
  void Abort();

  // Text lines in UTF-16LE: WriteString writes the text as is (no length);
  // ReadString reads up to "\n" (dropping "\r\n" or "\n"), FALSE at the end.
  void WriteString(LPCTSTR lpsz);
  BOOL ReadString(CString& rString);
  LPTSTR ReadString(LPTSTR lpsz, UINT nMax);

  // Element counts: WORD below 0xFFFF, else 0xFFFF and DWORD (and past that
  // 0xFFFFFFFF and a 64-bit count).
  DWORD_PTR ReadCount();
  void WriteCount(DWORD_PTR dwCount);

  // Objects and classes.
  void WriteObject(const CObject* pOb);
  CObject* ReadObject(const CRuntimeClass* pClass);
  void WriteClass(const CRuntimeClass* pClassRef);
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);
  void SerializeClass(const CRuntimeClass* pClassRef);
  // Enters an object written or read by other means into the map, so later
  // references to it resolve.
  void MapObject(const CObject* pOb);
  // Tuning hints of the framework's maps; the maps here size themselves.
  void SetStoreParams(UINT /*nHashSize*/ = 2053, UINT /*nBlockSize*/ = 128) {}
  void SetLoadParams(UINT /*nGrowBy*/ = 1024) {}

  // Strings in the archive string form.
  void WriteArchiveString(const CString& str);
  CString ReadArchiveString();

  // --- storing ---
  CArchive& operator<<(BYTE by) { return writeLE(by, 1); }
  CArchive& operator<<(WORD w) { return writeLE(w, 2); }
  CArchive& operator<<(short w) { return writeLE(WORD(w), 2); }
  CArchive& operator<<(char ch) { return writeLE(BYTE(ch), 1); }
  CArchive& operator<<(signed char ch) { return writeLE(BYTE(ch), 1); }
  CArchive& operator<<(bool b) { return writeLE(BYTE(b ? 1 : 0), 1); }
  CArchive& operator<<(int i) { return writeLE(DWORD(i), 4); }
  CArchive& operator<<(unsigned u) { return writeLE(DWORD(u), 4); }
  CArchive& operator<<(long l) { return writeLE(ULONGLONG(l), 8); }
  CArchive& operator<<(unsigned long l) { return writeLE(ULONGLONG(l), 8); }
  CArchive& operator<<(long long l) { return writeLE(ULONGLONG(l), 8); }
  CArchive& operator<<(unsigned long long l) { return writeLE(ULONGLONG(l), 8); }
  // One UTF-16 code unit; a character outside the basic plane becomes U+FFFD.
  CArchive& operator<<(wchar_t ch);
  CArchive& operator<<(float f);
  CArchive& operator<<(double d);
  CArchive& operator<<(const CString& str) {
    WriteArchiveString(str);
    return *this;
  }
  CArchive& operator<<(LPCTSTR psz) {
    WriteArchiveString(CString(psz));
    return *this;
  }
  CArchive& operator<<(const CObject* pOb) {
    WriteObject(pOb);
    return *this;
  }

  // --- loading ---
  CArchive& operator>>(BYTE& by) { return readLE(by); }
  CArchive& operator>>(WORD& w) { return readLE(w); }
  CArchive& operator>>(short& w) { return readLE(w); }
  CArchive& operator>>(char& ch) { return readLE(ch); }
  CArchive& operator>>(signed char& ch) { return readLE(ch); }
  CArchive& operator>>(bool& b);
  CArchive& operator>>(int& i) { return readLE(i); }
  CArchive& operator>>(unsigned& u) { return readLE(u); }
  CArchive& operator>>(long& l) { return readLE(l); }
  CArchive& operator>>(unsigned long& l) { return readLE(l); }
  CArchive& operator>>(long long& l) { return readLE(l); }
  CArchive& operator>>(unsigned long long& l) { return readLE(l); }
  CArchive& operator>>(wchar_t& ch);
  CArchive& operator>>(float& f);
  CArchive& operator>>(double& d);
  CArchive& operator>>(CString& str) {
    str = ReadArchiveString();
    return *this;
  }
  CArchive& operator>>(CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }
  CArchive& operator>>(const CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }

  // Index of the next entry of the object map (1 after the first use, since
  // entry 0 stands for the null pointer).
  UINT m_nMapCount;
  UINT m_nObjectSchema;
  CString m_strFileName;

private:
  // Per-archive lookup tables of the object reference scheme.
  struct Maps;

  template <class T>
  CArchive& writeLE(T value, int size) {
    unsigned char bytes[8];
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>((ULONGLONG(value) >> (8 * i)) & 0xFF);
    writeBytes(bytes, UINT(size));
    return *this;
  }
  template <class T>
  CArchive& readLE(T& value) {
    unsigned char bytes[sizeof(T)];
    readExact(bytes, sizeof(T));
    ULONGLONG v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= ULONGLONG(bytes[i]) << (8 * i);
    value = static_cast<T>(v);
    return *this;
  }

  void writeBytes(const void* p, UINT n);
  // Reads exactly n bytes or throws endOfFile.
  void readExact(void* p, size_t n);
  bool fillBuffer(UINT nNeeded);
  void checkLoading() const;
  void checkStoring() const;
  void initMaps();
  void checkCount();
  bool readUtf16Line(CString& line, UINT nMax, bool keepNewline);

  CFile* m_pFile;
  UINT m_nMode;
  std::unique_ptr<BYTE[]> m_ownBuf;
  BYTE* m_lpBufStart;
  BYTE* m_lpBufCur;
  BYTE* m_lpBufMax;
  UINT m_nBufSize;
  std::unique_ptr<Maps> m_pMaps;
};

namespace kxp {
// Decodes the bytes of an 8-bit archive string: UTF-8 when they form valid
// UTF-8, otherwise Windows code page 1251.
CString DecodeAnsiText(const char* bytes, size_t n);
}  // namespace kxp
