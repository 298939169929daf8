// CFile, CStdioFile and CMemFile against the real file system.
#include <mfc/Archive.h>
#include <mfc/File.h>
#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs the disk file classes on real files in a fresh directory for each test, so that what a
// handle reports can be compared with the bytes on disk. path() builds the wide names those
// classes take, while bytesOf() and writeBytes() use standard streams and so do not lean on the
// code under test. A file written through the classes is closed, by scope or by Close, before
// bytesOf() looks at it. causeOf() turns a thrown CFileException into a number to compare. The
// memory file tests at the end need no directory.
class TempDir : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kxp_file_test_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_dir = pattern;
  }
  void TearDown() override {
    // The error_code overload reports through ec, so a failed removal does not throw out of
    // TearDown.
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

  CString path(const char* name) const { return CString(kxp::Utf8ToWide(m_dir + "/" + name)); }
  std::string bytesOf(const char* name) const {
    std::ifstream in(m_dir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void writeBytes(const char* name, const std::string& bytes) const {
    std::ofstream(m_dir + "/" + name, std::ios::binary) << bytes;
  }

  std::string m_dir;
};

using FileTest = TempDir;
using StdioFileTest = TempDir;

// Gives -1 when fn returns normally, a value the tests tell apart from every cause they expect.
// The cause is copied out before Delete, since the exception object must not be read afterwards.
int causeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (CFileException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

}  // namespace

TEST_F(FileTest, WriteSeekReadAndLength) {
  CFile f;
  ASSERT_TRUE(f.Open(path("data.bin"), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
  const char text[] = "0123456789";
  f.Write(text, 10);
  EXPECT_EQ(f.GetLength(), 10u);
  EXPECT_EQ(f.GetPosition(), 10u);
  // Offsets from the end are negative to move back: 10 - 4 = 6.
  EXPECT_EQ(f.Seek(-4, CFile::end), 6u);
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, 8), 4u);  // only four bytes left
  EXPECT_EQ(std::string(buf, 4), "6789");
  f.SeekToBegin();
  EXPECT_EQ(f.Read(buf, 3), 3u);
  EXPECT_EQ(std::string(buf, 3), "012");
  // Cuts the file from 10 bytes to 5, so the end, the status size and the bytes on disk must all
  // agree on 5.
  f.SetLength(5);
  EXPECT_EQ(f.SeekToEnd(), 5u);
  EXPECT_TRUE(f.GetFileName() == L"data.bin");
  EXPECT_TRUE(f.GetFileTitle() == L"data");
  EXPECT_TRUE(f.GetFilePath() == path("data.bin"));
  CFileStatus st;
  ASSERT_TRUE(f.GetStatus(st));
  EXPECT_EQ(st.m_size, 5u);
  f.Close();
  EXPECT_EQ(bytesOf("data.bin"), "01234");
  EXPECT_EQ(f.m_hFile, CFile::hFileNull);
}

TEST_F(FileTest, OpenModesKeepOrTruncate) {
  writeBytes("keep.txt", "abcdef");
  {
    // With modeNoTruncate the old contents stay and writing starts at offset 0, so only "ab" is
    // overwritten.
    CFile f(path("keep.txt"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    f.Write("XY", 2);
  }
  EXPECT_EQ(bytesOf("keep.txt"), "XYcdef");
  {
    // The same flags without modeNoTruncate empty an existing file on opening, before anything is
    // written.
    CFile f(path("keep.txt"), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(f.GetLength(), 0u);
  }
  EXPECT_EQ(bytesOf("keep.txt"), "");
}

TEST_F(FileTest, FailuresCarryCauseErrnoAndName) {
  CFileException e;
  CFile f;
  EXPECT_FALSE(f.Open(path("missing/none.bin"), CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(e.m_lOsError, ENOENT);
  EXPECT_TRUE(e.m_strFileName == path("missing/none.bin"));
  EXPECT_TRUE(e.GetErrorMessage().Find(L"was not found") >= 0);

  ::mkdir((m_dir + "/sub").c_str(), 0755);
  // The same exception object is passed again, so the cause must change from fileNotFound. A
  // directory exists but cannot be opened as a file.
  EXPECT_FALSE(f.Open(path("sub"), CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::accessDenied);

  EXPECT_EQ(causeOf([&] { CFile g(path("nothing"), CFile::modeRead); }), CFileException::fileNotFound);
  EXPECT_EQ(causeOf([&] { CFile::Remove(path("nothing")); }), CFileException::fileNotFound);
  EXPECT_EQ(causeOf([&] { CFile::Remove(path("sub")); }), CFileException::accessDenied);

  writeBytes("ro.txt", "x");
  CFile ro(path("ro.txt"), CFile::modeRead);
  // Any cause will do here: 0 or more only shows that a CFileException was thrown, as causeOf
  // returns -1 otherwise.
  EXPECT_GE(causeOf([&] { ro.Write("y", 1); }), 0);  // writing a read-only descriptor
  EXPECT_EQ(causeOf([&] { ro.Seek(-5, CFile::begin); }), CFileException::badSeek);
  ro.Close();
  // &e merely serves as a one-byte destination; the closed handle must be refused before anything
  // is stored there.
  EXPECT_EQ(causeOf([&] { ro.Read(&e, 1); }), CFileException::invalidFile);
}

TEST_F(FileTest, RenameNeverReplacesAndRemoveDeletes) {
  writeBytes("a.txt", "A");
  writeBytes("b.txt", "B");
  // POSIX rename() would silently replace b.txt, so an existing target has to be refused, with
  // both files left as they were.
  EXPECT_EQ(causeOf([&] { CFile::Rename(path("a.txt"), path("b.txt")); }), CFileException::accessDenied);
  EXPECT_EQ(bytesOf("b.txt"), "B");
  CFile::Rename(path("a.txt"), path("c.txt"));
  CFileStatus st;
  EXPECT_FALSE(CFile::GetStatus(path("a.txt"), st));
  ASSERT_TRUE(CFile::GetStatus(path("c.txt"), st));
  EXPECT_EQ(st.m_size, 1u);
  CFile::Remove(path("c.txt"));
  EXPECT_FALSE(CFile::GetStatus(path("c.txt"), st));
}

TEST_F(FileTest, WidePathsBecomeUtf8) {
  // Four Cyrillic letters of two UTF-8 bytes each, hence the eight escaped bytes before ".bin" in
  // the name checked below.
  CString name = path("\u0444\u0430\u0439\u043b.bin");
  {
    CFile f(name, CFile::modeCreate | CFile::modeWrite);
    f.Write("z", 1);
  }
  EXPECT_EQ(bytesOf("\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.bin"), "z");
}

TEST_F(FileTest, ArchiveOverARealFile) {
  {
    CFile f(path("doc.bin"), CFile::modeCreate | CFile::modeWrite);
    // Declared after f and therefore destroyed first, so the flush still finds the file open.
    CArchive ar(&f, CArchive::store);
    ar << CString(L"\u0416") << 12;
  }  // the archive flushes as it goes out of scope
  // Three marker bytes for a wide string, a length of 1, U+0416 as 16 04, then 12 as a four-byte
  // little-endian int: 3 + 1 + 2 + 4 = 10. The explicit length keeps std::string from stopping at
  // the first zero byte.
  EXPECT_EQ(bytesOf("doc.bin"), std::string("\xFF\xFE\xFF\x01\x16\x04\x0C\x00\x00\x00", 10));
  CFile f(path("doc.bin"), CFile::modeRead);
  CArchive ar(&f, CArchive::load);
  CString s;
  int i;
  ar >> s >> i;
  EXPECT_TRUE(s == L"\u0416");
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(ar.m_strFileName == path("doc.bin"));
}

TEST_F(StdioFileTest, TextModeWritesCrLfAndReadsBothLineEnds) {
  {
    CStdioFile f(path("t.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    f.WriteString(L"[Grid]\nStep = 5\n\u0416\n");
  }
  EXPECT_EQ(bytesOf("t.txt"), "[Grid]\r\nStep = 5\r\n\xD0\x96\r\n");

  // Covers CR LF, a bare LF, a lone CR that must stay inside its line, an empty line, and a last
  // line with no line end, which still counts as a line.
  writeBytes("mixed.txt", "one\r\ntwo\nthree\rstill three\n\nlast");
  CStdioFile f(path("mixed.txt"), CFile::modeRead | CFile::typeText);
  std::vector<std::wstring> lines;
  CString line;
  while (f.ReadString(line)) lines.emplace_back(line.GetString());
  std::vector<std::wstring> expected = {L"one", L"two", L"three\rstill three", L"", L"last"};
  EXPECT_EQ(lines, expected);
  EXPECT_FALSE(f.ReadString(line));
}

TEST_F(StdioFileTest, RoundTripThroughWriteAndRead) {
  // An empty line must not be taken for the end of the file, the emoji needs four UTF-8 bytes, and
  // the 5000-character line must come back in one piece.
  std::vector<std::wstring> lines = {L"alpha", L"", L"\u0431\u0435\u0442\u0430 \U0001F600", std::wstring(5000, L'x')};
  {
    CStdioFile f(path("r.txt"), CFile::modeCreate | CFile::modeWrite);
    for (const auto& l : lines) f.WriteString((l + L"\n").c_str());
  }
  CStdioFile f(path("r.txt"), CFile::modeRead);
  CString line;
  for (const auto& l : lines) {
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(std::wstring(line.GetString()), l);
  }
  EXPECT_FALSE(f.ReadString(line));
}

TEST_F(StdioFileTest, Utf16WithByteOrderMark) {
  {
    CStdioFile f(path("u.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeUnicode);
    EXPECT_TRUE(f.IsUnicode());
    f.WriteString(L"A\u0416\n");
  }
  // The literal is split because A is a hex digit and would otherwise be read as part of the \xFE
  // escape. The mark plus four two-byte units make 10 bytes.
  EXPECT_EQ(bytesOf("u.txt"), std::string("\xFF\xFE"
                                          "A\x00\x16\x04\r\x00\n\x00",
                                          10));
  CStdioFile f(path("u.txt"), CFile::modeRead);  // found by its mark
  EXPECT_TRUE(f.IsUnicode());
  CString line;
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_TRUE(line == L"A\u0416");
  EXPECT_FALSE(f.ReadString(line));
}

TEST_F(StdioFileTest, BufferedLimitAndPosition) {
  writeBytes("p.txt", "abcdef\r\nxyz\n");
  CStdioFile f(path("p.txt"), CFile::modeRead);
  wchar_t buf[4];
  // A limit of 4 includes the terminator, so each call returns at most three characters and a long
  // line arrives in pieces.
  ASSERT_NE(f.ReadString(buf, 4), nullptr);
  EXPECT_STREQ(buf, L"abc");
  EXPECT_EQ(f.GetPosition(), 3u);  // read-ahead is not counted
  ASSERT_NE(f.ReadString(buf, 4), nullptr);
  EXPECT_STREQ(buf, L"def");
  ASSERT_NE(f.ReadString(buf, 4), nullptr);
  // Unlike the CString overload, this one keeps the line end, with CR LF delivered as a single
  // newline.
  EXPECT_STREQ(buf, L"\n");
  // The file has 12 bytes, so this lands on offset 8, the x of "xyz". Read-ahead from the old
  // position must be dropped for the next read to start there.
  f.Seek(-4, CFile::end);
  CString line;
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_TRUE(line == L"xyz");
}

TEST_F(StdioFileTest, MalformedUtf8BecomesReplacementCharacters) {
  writeBytes("bad.txt", "a\xFF\xC3\n\xE2\x82");
  CStdioFile f(path("bad.txt"), CFile::modeRead);
  CString line;
  ASSERT_TRUE(f.ReadString(line));
  // 0xFF can never occur in UTF-8 and 0xC3 lacks its second byte; each gives one U+FFFD, and the
  // newline after them still ends the line.
  EXPECT_TRUE(line == L"a\uFFFD\uFFFD");
  ASSERT_TRUE(f.ReadString(line));
  // A three-byte sequence cut off by the end of the file gives one U+FFFD for each of its two
  // bytes.
  EXPECT_TRUE(line == L"\uFFFD\uFFFD");
  EXPECT_FALSE(f.ReadString(line));
}

TEST(MemFile, GrowsSeeksAndDetaches) {
  CMemFile f(16);
  std::string data(100, 'q');
  f.Write(data.data(), 100);
  EXPECT_EQ(f.GetLength(), 100u);
  // Only a lower bound, as the buffer may grow past what the data needs.
  EXPECT_GE(f.GetBufferSize(), 100u);
  f.Seek(120, CFile::begin);
  f.Write("z", 1);  // the gap reads as zeros
  EXPECT_EQ(f.GetLength(), 121u);
  char buf[21];
  f.Seek(100, CFile::begin);
  // Asks for 30, but only 121 - 100 = 21 bytes remain, exactly what buf holds: 20 zeros from the
  // gap, then the z.
  EXPECT_EQ(f.Read(buf, 30), 21u);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[20], 'z');
  EXPECT_EQ(causeOf([&] { f.Seek(-1, CFile::begin); }), CFileException::badSeek);
  // Detach hands the block to the caller, who must free it, and leaves the file empty.
  BYTE* block = f.Detach();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[0], 'q');
  std::free(block);
  EXPECT_EQ(f.GetLength(), 0u);
}

TEST(MemFile, AttachedFixedBufferCannotGrow) {
  BYTE buffer[4] = {'a', 'b', 'c', 'd'};
  CMemFile f(buffer, 4);
  EXPECT_EQ(f.GetLength(), 4u);
  char c;
  f.Seek(2, CFile::begin);
  EXPECT_EQ(f.Read(&c, 1), 1u);
  EXPECT_EQ(c, 'c');
  f.SeekToBegin();
  f.Write("AB", 2);
  EXPECT_EQ(buffer[0], 'A');
  f.SeekToEnd();
  try {
    // The position is 4, the end of the attached array, so one more byte would need growth and
    // must throw.
    f.Write("x", 1);
    FAIL();
  } catch (CMemoryException* e) {
    e->Delete();
  }
  EXPECT_EQ(f.Detach(), buffer);  // the caller's own buffer back
}
