// Typical cross-sections: the list operations, band colours, the filing in
// the drawing and the template file (its exact bytes, loads of short,
// 8-bit and damaged files, atomic saves).
#include "KxRsStreetSection.h"

#include "KxDbStreet3D.h"
#include "UrbanTestSupport.h"

#include <db/MemoryDwgFiler.h>
#include <mfc/Exceptions.h>
#include <toolkit/KxUtColor.h>
#include <win/FileSystem.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// Field-by-field equality of bands and cross-sections, for the assertions.
static bool operator==(const KxRsStreetSection::KxBand& a, const KxRsStreetSection::KxBand& b) {
  return a.code == b.code && a.width == b.width && a.slope == b.slope && a.label == b.label && a.note == b.note &&
         a.color == b.color;
}

static bool operator==(const KxRsStreetSection::COneSection& a, const KxRsStreetSection::COneSection& b) {
  const auto same = [](const CArray<KxRsStreetSection::KxBand>& x, const CArray<KxRsStreetSection::KxBand>& y) {
    if (x.GetSize() != y.GetSize()) return false;
    for (INT_PTR k = 0; k < x.GetSize(); ++k)
      if (!(x[k] == y[k])) return false;
    return true;
  };
  return same(a.leftBands, b.leftBands) && same(a.rightBands, b.rightBands) && a.name == b.name &&
         a.description == b.description;
}

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

KxRsStreetSection::COneSection Section(const wchar_t* name) {
  KxRsStreetSection::COneSection s;
  s.name = name;
  return s;
}

KxRsStreetSection::KxBand ColourBand(int aci, double width = 3.0) {
  KxRsStreetSection::KxBand band;
  band.color.setColorIndex(static_cast<std::uint16_t>(aci));
  band.width = width;
  return band;
}

// A set with every kind of content: Cyrillic texts, a true colour, bands on
// both sides.
KxRsStreetSection RichSet() {
  KxRsStreetSection set;
  KxRsStreetSection::COneSection a = Section(L"Магистраль");
  a.description = L"две полосы";
  a.leftBands = cvtest::Bands({ColourBand(1, 3.5), ColourBand(3, 5.0)});
  a.leftBands[1].color.setRGB(10, 200, 30);
  a.leftBands[0].label = L"Проезд";
  a.leftBands[0].note = L"асфальт";
  a.leftBands[0].code = 7;
  a.leftBands[0].slope = -0.02;
  a.rightBands = cvtest::Bands({ColourBand(5, 4.0)});
  set.appendSection(a);
  set.appendSection(Section(L"Пустой"));
  return set;
}

bool ThrowsInvalidArg(const std::function<void()>& call) {
  try {
    call();
  } catch (CException* e) {
    e->Delete();
    return true;
  }
  return false;
}

class TempFolder {
public:
  TempFolder() {
    m_path = fs::temp_directory_path() / ("kx-urban-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
    fs::create_directories(m_path);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
  }
  CString file(const char* name) const { return CString((m_path / name).wstring().c_str()); }
  const fs::path& path() const { return m_path; }

private:
  static inline int s_count = 0;
  fs::path m_path;
};

Bytes ReadFile(const CString& path) {
  std::ifstream in(fs::path(std::wstring(path.GetString())), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const CString& path, const Bytes& bytes) {
  std::ofstream out(fs::path(std::wstring(path.GetString())), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutArchiveText(Bytes& out, const std::wstring& text) {
  out.insert(out.end(), {0xFF, 0xFE, 0xFF, static_cast<std::uint8_t>(text.size())});
  for (wchar_t c : text) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
}

template <class T>
void PutNumber(Bytes& out, T value) {
  std::uint8_t raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  out.insert(out.end(), raw, raw + sizeof(T));
}

TEST(StreetSection, NamesAreKeptDistinctWithoutRegardToCase) {
  KxRsStreetSection set;
  for (const wchar_t* name : {L"A", L"B", L"MAIN"}) set.appendSection(Section(name));
  EXPECT_EQ(set.appendSection(Section(L"Main")), 2);
  EXPECT_EQ(set.numSections(), 3);
  EXPECT_EQ(set.getSectionByName(L"main"), 2);
  EXPECT_EQ(set.getSectionByName(L"Side"), -1);
  EXPECT_EQ(set.appendSection(Section(L"Side")), 3);
  set.removeSectionAt(0);
  EXPECT_EQ(set.getSectionByName(L"main"), 1);
  EXPECT_TRUE(ThrowsInvalidArg([&] { set.getSectionAt(3); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { set.setSectionAt(Section(L"X"), -1); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { set.removeSectionAt(7); }));
  EXPECT_EQ(set.numSections(), 3);
}

TEST(StreetSection, BandColourClampsSectionAndBand) {
  KxRsStreetSection set;
  EXPECT_TRUE(ThrowsInvalidArg([&] { set.getBandColor(0, 0, 1); }));
  set.appendSection(Section(L"1"));
  set.appendSection(Section(L"2"));
  KxRsStreetSection::COneSection third = Section(L"3");
  third.leftBands = cvtest::Bands({ColourBand(1), ColourBand(3)});
  third.rightBands = cvtest::Bands({ColourBand(5)});
  set.appendSection(third);
  struct Case {
    int section, band, side, aci;
  };
  for (const Case& c : {Case{7, 1, 1, 3}, Case{7, 5, 1, 3}, Case{7, -3, 1, 1}, Case{2, 0, -1, 5}, Case{2, 4, 0, 5}})
    EXPECT_EQ(set.getBandColor(c.section, c.band, c.side).colorIndex(), c.aci) << c.section << " " << c.band;
  EXPECT_TRUE(ThrowsInvalidArg([&] { set.getBandColor(-1, 0, 1); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { set.getBandColor(0, 0, 1); }));  // the first has no bands
}

TEST(StreetSection, DrawingFilingRoundTripsAndRefusesDamage) {
  KxRsStreetSection empty;
  const Bytes zero = cvtest::Filed(empty);
  ASSERT_EQ(zero.size(), 4u);
  EXPECT_EQ(zero, Bytes({0, 0, 0, 0}));

  const KxRsStreetSection rich = RichSet();
  const Bytes good = cvtest::Filed(rich);
  KxRsStreetSection back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  ASSERT_EQ(back.numSections(), 2);
  EXPECT_EQ(back.getSectionAt(0), rich.getSectionAt(0));
  EXPECT_EQ(back.getSectionAt(1), rich.getSectionAt(1));

  // Damaged records: the call answers eOk and the filer carries the
  // failure; the set keeps the cross-sections read before it.
  KxRsStreetSection kept = RichSet();
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 400, 47u, [&](const Bytes& bytes) {
    kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
    EXPECT_EQ(kept.dwgInFields(&in), Zcad::eOk);
    EXPECT_LE(kept.numSections(), 2);
    kept = RichSet();
    return in.filerStatus();
  });
  EXPECT_GE(refused, static_cast<int>(good.size()) - 1);
  EXPECT_GT(ok, 0);
  // Cut inside the second cross-section: the first one is kept.
  const Bytes cut(good.begin(), good.end() - 2);
  kxp::MemoryDwgFiler in(cut.data(), cut.size(), ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(kept.dwgInFields(&in), Zcad::eOk);
  EXPECT_NE(in.filerStatus(), Zcad::eOk);
  ASSERT_EQ(kept.numSections(), 1);
  EXPECT_EQ(kept.getSectionAt(0), rich.getSectionAt(0));
}

TEST(StreetSection, DrawingRecordPutsTheBandColourLast) {
  // One cross-section "A" with one left band and none on the right, written
  // call by call in the record's order: a band is slope, width, code, label,
  // note and the colour text last (the template file puts it first).
  KxRsStreetSection set;
  KxRsStreetSection::COneSection a = Section(L"A");
  a.description = L"d";
  KxRsStreetSection::KxBand band = ColourBand(1, 3.5);
  band.slope = 0.25;
  band.code = 9;
  band.label = L"L";
  band.note = L"N";
  a.leftBands = cvtest::Bands({band});
  set.appendSection(a);

  kxp::MemoryDwgFiler expected;
  expected.writeInt32(1);
  expected.writeString(CString(L"A"));
  expected.writeString(CString(L"d"));
  expected.writeUInt32(1);
  expected.writeDouble(0.25);
  expected.writeDouble(3.5);
  expected.writeUInt32(9);
  expected.writeString(CString(L"L"));
  expected.writeString(CString(L"N"));
  expected.writeString(kxedColorToString(band.color));
  expected.writeUInt32(0);
  EXPECT_EQ(cvtest::Filed(set), expected.buffer());
}

TEST(StreetSection, TemplateFileHasTheArchiveLayout) {
  TempFolder folder;
  KxRsStreetSection set;
  set.setFilePath(folder.file("one.log"));
  KxRsStreetSection::COneSection a = Section(L"A");
  KxRsStreetSection::KxBand band = ColourBand(1, 3.5);
  band.slope = 0.25;
  band.code = 9;
  band.label = L"L";
  a.leftBands = cvtest::Bands({band});
  set.appendSection(a);
  ASSERT_EQ(set.Save(), 1);

  Bytes expected;
  PutArchiveText(expected, L"Ardenta Street sections File.");
  PutNumber(expected, 1.0);
  PutArchiveText(expected, L"A");
  PutArchiveText(expected, L"");
  PutNumber(expected, std::int32_t{1});
  PutArchiveText(expected, std::wstring(kxedColorToString(band.color).GetString()));
  PutNumber(expected, 0.25);
  PutNumber(expected, 3.5);
  PutNumber(expected, std::int32_t{9});
  PutArchiveText(expected, L"L");
  PutArchiveText(expected, L"");
  PutNumber(expected, std::int32_t{0});
  const Bytes written = ReadFile(set.filePath());
  EXPECT_EQ(written, expected);
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 4), Bytes({0xFF, 0xFE, 0xFF, 0x1D}));

  KxRsStreetSection loaded;
  loaded.setFilePath(set.filePath());
  ASSERT_EQ(loaded.Load(), 1);
  ASSERT_EQ(loaded.numSections(), 1);
  EXPECT_EQ(loaded.getSectionAt(0), a);
}

TEST(StreetSection, TemplateLoadsHeaderOnlyEightBitAndOtherVersions) {
  TempFolder folder;
  KxRsStreetSection loaded = RichSet();
  loaded.setFilePath(folder.file("t.log"));

  Bytes headerOnly;
  PutArchiveText(headerOnly, L"Ardenta Street sections File.");
  PutNumber(headerOnly, 1.0);
  WriteFile(loaded.filePath(), headerOnly);
  EXPECT_EQ(loaded.Load(), 1);
  EXPECT_EQ(loaded.numSections(), 0);

  // An 8-bit header and another version: neither is compared.
  Bytes eightBit{5, 'H', 'e', 'l', 'l', 'o'};
  PutNumber(eightBit, 2.5);
  PutArchiveText(eightBit, L"B");
  eightBit.push_back(0);  // an empty 8-bit description
  PutNumber(eightBit, std::int32_t{0});
  PutNumber(eightBit, std::int32_t{0});
  WriteFile(loaded.filePath(), eightBit);
  ASSERT_EQ(loaded.Load(), 1);
  ASSERT_EQ(loaded.numSections(), 1);
  EXPECT_EQ(loaded.getSectionAt(0).name, CString(L"B"));
}

TEST(StreetSection, FailedLoadsKeepWhatWasReadAndFailedSavesChangeNothing) {
  TempFolder folder;
  KxRsStreetSection source = RichSet();
  source.setFilePath(folder.file("rich.log"));
  ASSERT_EQ(source.Save(), 1);
  const Bytes good = ReadFile(source.filePath());

  // Every cut fails. Inside the header or the version the set keeps what it
  // had; after them it holds the cross-sections completed before the cut.
  KxRsStreetSection target;
  target.setFilePath(folder.file("cut.log"));
  int fails = 0;
  const std::size_t headerBytes = 4 + 58 + 8;
  for (std::size_t cutAt = 0; cutAt < good.size(); ++cutAt) {
    target.appendSection(Section(L"Keep"));
    WriteFile(target.filePath(), Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cutAt)));
    if (target.Load() == 0) {
      ++fails;
      if (cutAt < headerBytes) {
        ASSERT_EQ(target.numSections(), 1);
        EXPECT_EQ(target.getSectionAt(0).name, CString(L"Keep"));
      } else {
        EXPECT_LE(target.numSections(), 1);
        if (target.numSections() == 1) {
          EXPECT_EQ(target.getSectionAt(0), source.getSectionAt(0));
        }
      }
    }
    while (target.numSections() > 0) target.removeSectionAt(0);
  }
  // Only the cuts after the version and between the two cross-sections read
  // whole.
  EXPECT_GE(fails, static_cast<int>(good.size()) - 2);

  // A copy has no path: neither call touches a file.
  KxRsStreetSection copy(source);
  EXPECT_TRUE(copy.filePath().IsEmpty());
  EXPECT_EQ(copy.Save(), 0);
  EXPECT_EQ(copy.Load(), 0);
  EXPECT_EQ(copy.numSections(), 2);

  // A save that cannot write leaves the old file and no temporary one.
  fs::create_directories(folder.path() / "taken.log");
  KxRsStreetSection blocked = RichSet();
  blocked.setFilePath(folder.file("taken.log"));
  EXPECT_EQ(blocked.Save(), 0);
  blocked.setFilePath(folder.file("missing/x.log"));
  EXPECT_EQ(blocked.Save(), 0);
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder.path())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u);  // rich.log and cut.log
  EXPECT_EQ(ReadFile(source.filePath()), good);
}

TEST(StreetSection, ASetBuiltByTheConstructorUsesTheFixedTemplatePath) {
  EXPECT_EQ(KxRsStreetSection().filePath(), CString(L"c:\\StreetTemp.log"));
  KxRsStreetSection constructed;
  EXPECT_TRUE(KxRsStreetSection(constructed).filePath().IsEmpty());
  KxRsStreetSection assigned;
  assigned.setFilePath(L"/tmp/x.log");
  assigned = constructed;
  EXPECT_EQ(assigned.filePath(), CString(L"/tmp/x.log"));  // a copy keeps its own path

  // Copies report to the source's owner.
  KxDbStreet3D::rxInit();
  KxDbStreet3D street;
  const KxRsStreetSection owned(&street);
  EXPECT_EQ(KxRsStreetSection(owned).ownerDbObject(), &street);
  assigned = owned;
  EXPECT_EQ(assigned.ownerDbObject(), &street);
}

// A save that runs out of room half-way (here the file-size limit of the
// process, as on a full disk) must not destroy the template it replaces:
// writing straight into the old file would leave it cut short. Run in a
// child process so that the limit does not reach the rest of the tests.
TEST(StreetSection, ASaveThatFailsHalfWayKeepsTheOldFile) {
  TempFolder folder;
  KxRsStreetSection old;
  old.appendSection(Section(L"Old"));
  old.setFilePath(folder.file("t.log"));
  ASSERT_EQ(old.Save(), 1);
  const Bytes before = ReadFile(old.filePath());
  KxRsStreetSection big;
  for (int i = 0; i < 200; ++i) {
    CString name;
    name.Format(L"Section %d", i);
    KxRsStreetSection::COneSection s = Section(name);
    s.leftBands.Add(ColourBand(1 + i % 200));
    big.appendSection(s);
  }
  big.setFilePath(old.filePath());
  const auto saveWithinALimit = [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int saved = big.Save();
    KxRsStreetSection back;
    back.setFilePath(old.filePath());
    const bool intact = back.Load() == 1 && back.numSections() == 1 && back.getSectionAt(0).name == CString(L"Old") &&
                        ReadFile(old.filePath()) == before;
    std::exit(saved == 0 && intact ? 0 : 1);
  };
  EXPECT_EXIT(saveWithinALimit(),
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
