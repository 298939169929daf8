// Files: CFile (unbuffered binary file over a POSIX descriptor), CStdioFile
// (text lines) and CMemFile (a growable block of memory).
//
// Paths are wide strings, converted to UTF-8 for the operating system.
// Failures throw CFileException (cause, errno in m_lOsError, file name);
// Open returns FALSE instead and fills the exception when one is passed.
#pragma once

#include <mfc/CString.h>
#include <mfc/Exceptions.h>
#include <mfc/Object.h>

#include <string>

#ifndef INVALID_HANDLE_VALUE
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#endif

// File status as GetStatus reports it. Times are seconds since 1970-01-01 UTC.
struct CFileStatus {
  LONGLONG m_ctime = 0;  // status change time
  LONGLONG m_mtime = 0;  // last modification
  LONGLONG m_atime = 0;  // last access
  ULONGLONG m_size = 0;
  BYTE m_attribute = 0;  // CFile::Attribute bits
  wchar_t m_szFullName[MAX_PATH] = {};
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
public:
  enum OpenFlags : UINT {
    modeRead = 0x00000,
    modeWrite = 0x00001,
    modeReadWrite = 0x00002,
    shareCompat = 0x00000,
    shareExclusive = 0x00010,
    shareDenyWrite = 0x00020,
    shareDenyRead = 0x00030,
    shareDenyNone = 0x00040,
    modeNoInherit = 0x00080,
    typeUnicode = 0x00400,
    modeCreate = 0x01000,
    modeNoTruncate = 0x02000,
    typeText = 0x04000,
    typeBinary = 0x08000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
  };
  enum Attribute : BYTE {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20,
  };
  enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

  static const HANDLE hFileNull;

  CFile();
  explicit CFile(HANDLE hFile);                  // adopts an open descriptor (not closed on delete)
  CFile(LPCTSTR lpszFileName, UINT nOpenFlags);  // throws CFileException
  ~CFile() override;

  // The descriptor as a handle; hFileNull when closed.
  HANDLE m_hFile;
  operator HANDLE() const { return m_hFile; }

  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual void Flush();
  virtual void Close();
  // Closes without throwing, whatever the state.
  virtual void Abort();
  virtual CFile* Duplicate() const;
  virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
  virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);

  virtual CString GetFileName() const;   // the last path component
  virtual CString GetFileTitle() const;  // the file name without its extension
  virtual CString GetFilePath() const;   // the path as given to Open
  virtual void SetFilePath(LPCTSTR lpszNewName);

  virtual BOOL GetStatus(CFileStatus& rStatus) const;
  static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
  static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
  static void Remove(LPCTSTR lpszFileName);

  // The file's descriptor, -1 when none.
  int GetDescriptor() const;

protected:
  [[noreturn]] void ThrowErrno(int err) const;

  CString m_strFileName;
  BOOL m_bCloseOnDelete;
};

// Text file. Lines end in CR LF when written; CR LF and LF are both accepted
// when read. The text is UTF-8 unless the file starts with the UTF-16LE byte
// order mark, or is opened with typeUnicode (then a new or empty file gets the
// mark and text is UTF-16LE). A UTF-8 byte order mark is skipped when read.
// The file is in text mode unless opened with typeBinary; in binary mode line
// ends are written as LF and read without dropping a CR. Read and Write move
// raw bytes in both modes.
class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
public:
  CStdioFile();
  CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  ~CStdioFile() override;

  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

  // Writes the text, each "\n" becoming CR LF in text mode.
  virtual void WriteString(LPCTSTR lpsz);
  // Reads the next line without its line end; FALSE at the end of the file.
  virtual BOOL ReadString(CString& rString);
  // Reads up to nMax - 1 characters of a line, keeping "\n" (as MFC does);
  // null at the end of the file.
  virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override;
  ULONGLONG GetLength() const override;
  void SetLength(ULONGLONG dwNewLen) override;
  void Flush() override;
  void Close() override;
  void Abort() override;

  BOOL IsUnicode() const { return m_bUnicode; }

private:
  // Gives the unread read-ahead back to the descriptor's position.
  void dropReadAhead();
  // Makes at least n bytes available in the read-ahead unless the file ends
  // first; returns how many are available.
  UINT ensure(UINT n);
  // Decodes the character at the read position; false at the end of the
  // file. `consume` advances past it.
  bool nextChar(wchar_t& ch, bool consume);
  void writeText(const wchar_t* text, size_t n);

  BOOL m_bText = TRUE;
  BOOL m_bUnicode = FALSE;
  unsigned char m_readBuf[4096];
  UINT m_readPos = 0;
  UINT m_readLen = 0;
};

// A file in memory. The block grows by nGrowBytes as written; an attached
// caller buffer with nGrowBytes 0 cannot grow. Closing frees an owned block.
class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  // Uses the caller's buffer; with nGrowBytes 0 its content is the file (of
  // length nBufferSize), otherwise it is empty space that may be reallocated.
  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  // Gives the block to the caller (who frees it with free()) and empties the
  // file; returns null when empty.
  BYTE* Detach();

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override { return m_nPosition; }
  ULONGLONG GetLength() const override { return m_nFileSize; }
  void SetLength(ULONGLONG dwNewLen) override;
  void Flush() override {}
  void Close() override;
  void Abort() override;
  CFile* Duplicate() const override;
  void LockRange(ULONGLONG, ULONGLONG) override;
  void UnlockRange(ULONGLONG, ULONGLONG) override;
  using CFile::GetStatus;
  BOOL GetStatus(CFileStatus& rStatus) const override;

  SIZE_T GetBufferSize() const { return m_nBufferSize; }

protected:
  virtual BYTE* Alloc(SIZE_T nBytes);
  virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
  virtual void Free(BYTE* lpMem);
  void GrowFile(SIZE_T dwNewLen);

  UINT m_nGrowBytes;
  SIZE_T m_nPosition = 0;
  SIZE_T m_nBufferSize = 0;
  SIZE_T m_nFileSize = 0;
  BYTE* m_lpBuffer = nullptr;
  BOOL m_bAutoDelete = TRUE;
};
