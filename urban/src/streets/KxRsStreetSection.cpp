/*
 * Holds a street's set of named cross-sections, each with bands on the left and right, and moves
 * it between memory, the drawing record and a template file. The drawing record goes through
 * dwgOutFields and dwgInFields, the template file through Save and Load, which both run Serialize
 * on an archive. The two formats order the band fields differently, so each writer matches only
 * its own reader and must be changed together with it. Names identify cross-sections without
 * regard to case when they are looked up or appended.
 */
#include "KxRsStreetSection.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>
#include <mfc/Archive.h>
#include <mfc/Exceptions.h>
#include <mfc/File.h>
#include <toolkit/KxUtColor.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Smallest filed sizes: a band (two doubles, a word, three strings of at
// least their count) and a cross-section (two strings, two counts).
constexpr std::int64_t kMinBandBytes = 8 + 8 + 4 + 3 * 4;
constexpr std::int64_t kMinSectionBytes = 4 * 4;
// A band of the template file: three strings of at least their length byte,
// two doubles and an int.
constexpr ULONGLONG kMinFileBandBytes = 3 + 8 + 8 + 4;


// The field order here is the one ReadBands expects. The code is filed unsigned and cast back on
// reading, so -1 goes out as 4294967295 and returns as -1.
Zcad::ErrorStatus WriteBand(ZcDbDwgFiler* filer, const KxRsStreetSection::KxBand& band) {
  filer->writeDouble(band.slope);
  filer->writeDouble(band.width);
  filer->writeUInt32(static_cast<std::uint32_t>(band.code));
  filer->writeString(band.label);
  filer->writeString(band.note);
  return filer->writeString(kxedColorToString(band.color));
}

bool ReadBands(ZcDbDwgFiler* filer, CArray<KxRsStreetSection::KxBand>& bands) {
  std::uint32_t count = 0;
  if (filer->readUInt32(&count) != Zcad::eOk) return false;
  // Tested before SetSize, so that a damaged count allocates nothing. At 32 bytes for the smallest
  // band, a count of 3 asks for 96 bytes.
  if (!kxst::countFits(filer, count, kMinBandBytes)) return false;
  bands.SetSize(static_cast<INT_PTR>(count));
  for (KxRsStreetSection::KxBand& band : bands) {
    std::uint32_t code = 0;
    CString color;
    filer->readDouble(&band.slope);
    filer->readDouble(&band.width);
    filer->readUInt32(&code);
    filer->readString(band.label);
    filer->readString(band.note);
    // After a failure the array still has its full size, with the later bands unread; dwgInFields
    // therefore drops the whole cross-section.
    if (filer->readString(color) != Zcad::eOk) return false;
    band.code = static_cast<int>(code);
    band.color = kxedStringToColor(color);
  }
  return true;
}

// Here the colour comes first, not last as in the drawing record, and LoadBands reads in this same
// order.
void StoreBand(CArchive& ar, const KxRsStreetSection::KxBand& band) {
  ar << kxedColorToString(band.color);
  ar << band.slope << band.width << band.code;
  ar << band.label << band.note;
}

void LoadBands(CArchive& ar, CArray<KxRsStreetSection::KxBand>& bands) {
  int count = 0;
  ar >> count;
  bands.RemoveAll();
  for (int i = 0; i < count; ++i) {
    KxRsStreetSection::KxBand band;
    CString color;
    ar >> color;
    ar >> band.slope >> band.width >> band.code;
    ar >> band.label >> band.note;
    band.color = kxedStringToColor(color);
    bands.Add(band);
  }
}

// The file holds no count of cross-sections, so its end closes the list. Both tests are needed
// because the archive reads ahead: a file of 300 bytes fits in the 512-byte buffer, so the file
// position is at the end while the cross-sections still wait in the buffer.
bool AtEnd(CArchive& ar) {
  const CFile* file = ar.GetFile();
  return ar.IsBufferEmpty() && (file == nullptr || file->GetPosition() >= file->GetLength());
}

// The first text of a template file.
constexpr const wchar_t* kFileHeader = L"Ardenta Street sections File.";
// The template file of a set built by the constructor.
constexpr const wchar_t* kDefaultFilePath = L"c:\\StreetTemp.log";

std::wstring Wide(const CString& text) {
  return std::wstring(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

}  // namespace

KxRsStreetSection::KxRsStreetSection(ZcDbObject* owner) : KxRsObject(owner), m_filePath(kDefaultFilePath) {}

KxRsStreetSection::KxRsStreetSection(const KxRsStreetSection& other) : KxRsObject(nullptr) { *this = other; }

KxRsStreetSection* KxRsStreetSection::operator=(const KxRsStreetSection* other) {
  if (other != nullptr) *this = *other;
  return this;
}

// The owner is taken over along with the cross-sections, but the template file path is not.
void KxRsStreetSection::operator=(const KxRsStreetSection& other) {
  // Without this test, assigning a set to itself would empty it before the copy.
  if (this == &other) return;
  setOwnerDbObject(other.ownerDbObject());
  m_sections.RemoveAll();
  m_sections.Copy(other.m_sections);
}

KxRsStreetSection::~KxRsStreetSection() = default;

void KxRsStreetSection::assertReadEnabled() const { KxRsObject::assertReadEnabled(); }

void KxRsStreetSection::assertWriteEnabled(int autoUndo, int recordModified) {
  KxRsObject::assertWriteEnabled(autoUndo, recordModified);
}

void KxRsStreetSection::setOwnerDbObject(ZcDbObject* owner) { KxRsObject::setOwnerDbObject(owner); }

int KxRsStreetSection::numSections() const { return static_cast<int>(m_sections.GetSize()); }

// Hands out a copy; a change to it reaches the set only through setSectionAt.
KxRsStreetSection::COneSection KxRsStreetSection::getSectionAt(int i) const {
  if (i < 0 || i >= numSections()) AfxThrowInvalidArgException();
  return m_sections[i];
}

void KxRsStreetSection::setSectionAt(COneSection section, int i) {
  if (i < 0 || i >= numSections()) AfxThrowInvalidArgException();
  COneSection& own = m_sections[i];
  own.description = section.description;
  own.name = section.name;
  own.leftBands.Copy(section.leftBands);
  own.rightBands.Copy(section.rightBands);
}

// When the name is already taken, the given cross-section is dropped and the index of the existing
// one returned: appending "main" to a set with "MAIN" at 0 changes nothing and gives 0. Replacing
// the content takes setSectionAt.
int KxRsStreetSection::appendSection(COneSection section) {
  const int existing = getSectionByName(section.name);
  if (existing >= 0) return existing;
  return static_cast<int>(m_sections.Add(section));
}

int KxRsStreetSection::getSectionByName(CString name) const {
  name.MakeUpper();
  for (int i = 0; i < numSections(); ++i) {
    CString own = m_sections[i].name;
    own.MakeUpper();
    if (own == name) return i;
  }
  return -1;
}

// Later cross-sections move down by one, so indexes held by a caller change.
void KxRsStreetSection::removeSectionAt(int i) {
  if (i < 0 || i >= numSections()) AfxThrowInvalidArgException();
  m_sections.RemoveAt(i);
}

// An index past the end falls back to the last entry, and a negative band index to the first: with
// three bands, 7 gives band 2 and -1 gives band 0. A negative section index throws, as does an
// empty list, which has no entry to fall back to. A side of zero counts as right.
ZcCmColor KxRsStreetSection::getBandColor(int sectionIndex, int bandIndex, int side) const {
  if (sectionIndex < 0 || m_sections.IsEmpty()) AfxThrowInvalidArgException();
  if (sectionIndex > numSections() - 1) sectionIndex = numSections() - 1;
  const COneSection section = m_sections[sectionIndex];
  const CArray<KxBand>& bands = side > 0 ? section.leftBands : section.rightBands;
  if (bands.IsEmpty()) AfxThrowInvalidArgException();
  const int last = static_cast<int>(bands.GetSize()) - 1;
  if (bandIndex < 0) bandIndex = 0;
  if (bandIndex > last) bandIndex = last;
  return bands[bandIndex].color;
}

Zcad::ErrorStatus KxRsStreetSection::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeInt32(numSections());
  for (const COneSection& section : m_sections) {
    filer->writeString(section.name);
    filer->writeString(section.description);
    filer->writeUInt32(static_cast<std::uint32_t>(section.leftBands.GetSize()));
    for (const KxBand& band : section.leftBands) WriteBand(filer, band);
    filer->writeUInt32(static_cast<std::uint32_t>(section.rightBands.GetSize()));
    for (const KxBand& band : section.rightBands) WriteBand(filer, band);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxRsStreetSection::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  m_sections.RemoveAll();
  std::uint32_t count = 0;
  if (filer->readUInt32(&count) != Zcad::eOk) return Zcad::eOk;
  // Counts are checked against what is left of the record: a damaged count
  // would otherwise allocate without bound. The owner reports the filer's
  // status; the cross-sections read before a failure are kept.
  if (!kxst::countFits(filer, count, kMinSectionBytes)) {
    kxst::refuse(filer, Zcad::eInvalidInput);
    return Zcad::eOk;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    COneSection section;
    filer->readString(section.name);
    filer->readString(section.description);
    if (filer->filerStatus() != Zcad::eOk) break;
    if (!ReadBands(filer, section.leftBands) || !ReadBands(filer, section.rightBands)) {
      // A count that does not fit fails in ReadBands while the filer still reports success, so the
      // error is set here. An error the filer already has is left as it is.
      if (filer->filerStatus() == Zcad::eOk) kxst::refuse(filer, Zcad::eInvalidInput);
      break;
    }
    // Only a completely read cross-section is added: a failure in the third of five leaves two.
    m_sections.Add(section);
  }
  return Zcad::eOk;
}

void KxRsStreetSection::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << CString(kFileHeader);
    // Must stay a double, since loading reads a double; an int would shift everything after it.
    ar << 1.0;
    for (const COneSection& section : m_sections) {
      ar << section.name << section.description;
      ar << static_cast<int>(section.leftBands.GetSize());
      for (const KxBand& band : section.leftBands) StoreBand(ar, band);
      ar << static_cast<int>(section.rightBands.GetSize());
      for (const KxBand& band : section.rightBands) StoreBand(ar, band);
    }
    return;
  }
  // Neither the header nor the version is compared with anything.
  CString header;
  double version = 0.0;
  ar >> header;
  ar >> version;
  // Cleared only once the header and version are read, so a file that fails before this point
  // leaves the present set untouched.
  m_sections.RemoveAll();
  while (!AtEnd(ar)) {
    COneSection section;
    ar >> section.name >> section.description;
    LoadBands(ar, section.leftBands);
    LoadBands(ar, section.rightBands);
    m_sections.Add(section);
  }
}

// Returns 1 on success and 0 otherwise. A failure in the middle of the file also gives 0, but the
// set then holds the cross-sections read up to there instead of the former ones.
int KxRsStreetSection::Load() {
  if (m_filePath.IsEmpty()) return 0;
  CFile file;
  if (!file.Open(m_filePath.GetString(), CFile::modeRead | CFile::shareDenyWrite)) return 0;
  try {
    CArchive ar(&file, CArchive::load, 512);
    Serialize(ar);
    ar.Close();
    file.Close();
  } catch (CException* e) {
    e->Delete();
    // Abort closes the file without throwing, unlike Close.
    file.Abort();
    return 0;
  }
  return 1;
}

int KxRsStreetSection::Save() {
  const CString path = m_filePath;
  if (path.IsEmpty()) return 0;
  // Written next to the file and renamed into place: a save that fails
  // half-way would otherwise destroy the file it replaces.
  const fs::path target(Wide(path));
  fs::path temp = target;
  // The process id keeps two processes that save to the same path from writing into one temporary
  // file: process 4711 appends ".tmp4711".
  temp += L".tmp" + std::to_wstring(::getpid());
  bool ok = false;
  CFile file;
  if (file.Open(temp.wstring().c_str(), CFile::modeCreate | CFile::modeWrite)) {
    try {
      CArchive ar(&file, CArchive::store, 512);
      Serialize(ar);
      // Closing writes out what is still buffered and can fail, so success is noted only after
      // both the archive and the file are closed.
      ar.Close();
      file.Close();
      ok = true;
    } catch (CException* e) {
      e->Delete();
      file.Abort();
    }
  }
  std::error_code ec;
  if (ok) {
    fs::rename(temp, target, ec);
    ok = !ec;
  }
  // Reached after a failed open, write or rename alike; the result is already in ok, so the
  // outcome of the removal does not matter.
  if (!ok) fs::remove(temp, ec);
  return ok ? 1 : 0;
}
