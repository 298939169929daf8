// The legacy section of older drawings and its point, surface and volume
// records: read, written and copied whole so that the conversion can turn
// them into sources and cross sections.
#include "KxDbSection.h"

#include "KxDbSectionStyleSet.h"
#include "KxScHooks.h"

#include <appearance/KxStConversion.h>
#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>

#include <type_traits>

// Stores a section as a versioned stream: each record writes its version number and then its
// fields, and reading takes only the fields that its version had, leaving the others as
// constructed. Writer and reader must therefore keep the same order of fields, and a new field
// belongs at the end under a higher version. The section owns its points, surfaces and volumes,
// and each record points back to it as owner, which is how a surface finds its points. Copying and
// reading both empty the three lists first and set the owner on every record they make.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSection, L"KxDbStyleEntity", 33, 4, 0, L"KXDBSECTION",
                        kxsc::classAppText(L"KxCrossCutModel", L"Сечение"))

namespace {

Zcad::ErrorStatus LsReadStrings(ZcDbDwgFiler* filer, CStringArray& out) {
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  // A count the bytes left cannot hold (a damaged drawing) is refused rather
  // than sizing the list from it without bound.
  if (!kxst::countFits(filer, count, 4)) return kxst::refuse(filer, Zcad::eInvalidInput);
  // Read into a local list and copied out only on success, so a failed read leaves the caller's
  // strings as they were.
  CStringArray read;
  read.SetSize(count);
  for (std::int32_t i = 0; i < count; ++i) filer->readString(read[i]);
  // The status is checked once after the loop, since a failed filer keeps its error.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  out.Copy(read);
  return Zcad::eOk;
}

// The count comes first, as LsReadStrings expects it.
void LsWriteStrings(ZcDbDwgFiler* filer, const CStringArray& strings) {
  filer->writeInt32(static_cast<std::int32_t>(strings.GetSize()));
  for (int i = 0; i < static_cast<int>(strings.GetSize()); ++i) filer->writeString(strings[i]);
}

ZcCmColor LsByLayer() {
  ZcCmColor color;
  // Index 256 is the color ByLayer.
  color.setColorIndex(256);
  return color;
}

}  // namespace

// --- point ---

KxRsSectionPoint::KxRsSectionPoint(double o, double e, ZcDbObject* owner)
    : KxRsObject(owner), offset(o), elevation(e), color(LsByLayer()) {}

Zcad::ErrorStatus KxRsSectionPoint::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeString(code);
  filer->writeString(description);
  filer->writeDouble(offset);
  filer->writeDouble(elevation);
  filer->writeString(surfaceName);
  filer->writeBoolean(visibility);
  color.dwgOut(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsSectionPoint::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // A record of version 0 has no fields to read, so the point stays as it was constructed.
  if (version == 0) return filer->filerStatus();
  filer->readString(code);
  filer->readString(description);
  filer->readDouble(&offset);
  filer->readDouble(&elevation);
  filer->readString(surfaceName);
  // Version 1 ended before these two; such a point keeps the visibility it had and the color
  // ByLayer from its constructor.
  if (version >= 2) {
    filer->readBoolean(&visibility);
    color.dwgIn(filer);
  }
  return filer->filerStatus();
}

// --- surface ---

KxRsSectionSurface::KxRsSectionSurface(ZcDbObject* owner) : KxRsObject(owner), color(LsByLayer()) {}

int KxRsSectionSurface::contains(const CString& code) const {
  for (int i = 0; i < static_cast<int>(codes.GetSize()); ++i)
    if (isStringEqual(codes[i], code, 1)) return 1;
  return 0;
}

// Appends the positions in the section's point list of the points that belong to this surface,
// either by one of its codes or by its name. A point that matches both ways is added once. The
// array is not emptied first, and the indices hold only until the list of points changes.
void KxRsSectionSurface::getPointIndexArray(ZcArray<int>& indices) const {
  const auto* section = KxDbSection::cast(ownerDbObject());
  // A surface without an owner, or owned by something other than a section, has no points to
  // offer.
  if (section == nullptr) return;
  const auto& points = section->m_points;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const KxRsSectionPoint* p = points[i].get();
    if (contains(p->code) || isStringEqual(name, p->surfaceName, 1)) indices.append(static_cast<int>(i));
  }
}

Zcad::ErrorStatus KxRsSectionSurface::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeString(name);
  filer->writeString(secondText);
  LsWriteStrings(filer, codes);
  filer->writeBoolean(flag);
  color.dwgOut(filer);
  filer->writeBoolean(autoUpdate);
  filer->writeBoolean(updateOnlyInterpolation);
  filer->writeString(reliefSurfaceName);
  filer->writeSoftPointerId(objectId);
  filer->writeInt32(createdObject);
  LsWriteStrings(filer, linkCodes);
  filer->writeInt32(integer);
  filer->writeBoolean(addThisAlignPoint);
  filer->writeBoolean(markPointType);
  // Stored in one byte, as is the precision below, so values outside -128 to 127 would not survive
  // saving.
  filer->writeInt8(static_cast<std::int8_t>(outBorderMode));
  filer->writeDouble(outBorderElevation);
  filer->writeBoolean(roundElevation);
  filer->writeInt8(static_cast<std::int8_t>(precisionElevation));
  return filer->filerStatus();
}

// The version tests add up: a record of version 3 passes the first three blocks and keeps its
// present values for everything from createdObject on.
Zcad::ErrorStatus KxRsSectionSurface::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version >= 1) {
    filer->readString(name);
    filer->readString(secondText);
    // Leaves at once, because after a refused list the position in the stream is unknown and the
    // later fields would be read from the wrong bytes.
    if (const Zcad::ErrorStatus es = LsReadStrings(filer, codes); es != Zcad::eOk) return es;
  }
  if (version >= 2) {
    filer->readBoolean(&flag);
    color.dwgIn(filer);
  }
  if (version >= 3) {
    ZcDbSoftPointerId id;
    filer->readBoolean(&autoUpdate);
    filer->readBoolean(&updateOnlyInterpolation);
    filer->readString(reliefSurfaceName);
    filer->readSoftPointerId(&id);
    objectId = id;
  }
  if (version >= 4) {
    // Read through a local of exactly 32 bits, the width that was written, whatever the type of
    // the member.
    std::int32_t type = 0;
    filer->readInt32(&type);
    createdObject = type;
    if (const Zcad::ErrorStatus es = LsReadStrings(filer, linkCodes); es != Zcad::eOk) return es;
  }
  if (version >= 5) {
    std::int32_t value = 0;
    filer->readInt32(&value);
    integer = value;
  }
  if (version >= 6) {
    std::int8_t mode = 0, precision = 2;
    filer->readBoolean(&addThisAlignPoint);
    filer->readBoolean(&markPointType);
    filer->readInt8(&mode);
    filer->readDouble(&outBorderElevation);
    filer->readBoolean(&roundElevation);
    filer->readInt8(&precision);
    outBorderMode = mode;
    precisionElevation = precision;
  }
  return filer->filerStatus();
}

// --- volume ---

KxRsSectionVolume::KxRsSectionVolume(ZcDbObject* owner) : KxRsObject(owner), color(LsByLayer()) {}

Zcad::ErrorStatus KxRsSectionVolume::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeUInt32(kCurrentVersionNumber);
  // No count is written before the texts, so their number is part of the format: changing it would
  // shift the flag and the color for drawings already saved.
  for (const CString& text : texts) filer->writeString(text);
  filer->writeBoolean(flag);
  color.dwgOut(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsSectionVolume::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version >= 1)
    for (CString& text : texts) filer->readString(text);
  if (version >= 2) {
    filer->readBoolean(&flag);
    color.dwgIn(filer);
  }
  return filer->filerStatus();
}

// --- section ---

KxDbSection::KxDbSection() : m_styleSet(std::make_unique<KxDbSectionStyleSet>()) {
  // The style set is owned by the section, like the records in the lists.
  m_styleSet->setOwnerDbObject(this);
}

// Runs the default constructor first, because the assignment writes into the style set, which must
// already exist.
KxDbSection::KxDbSection(const KxDbSection& other) : KxDbSection() { *this = other; }

KxDbSection& KxDbSection::operator=(const KxDbSection& other) {
  assertWriteEnabled();
  // Has to come before the lists are emptied: assigning a section to itself would otherwise
  // destroy the records it is about to copy.
  if (this == &other) return *this;
  setPropertiesFrom(&other);
  KxDbStyleEntity::operator=(other);
  pointRemoveAll();
  surfaceRemoveAll();
  volumeRemoveAll();
  for (const auto& p : other.m_points) {
    // Each record is duplicated, not shared, so the two sections can be changed and deleted
    // independently.
    m_points.push_back(std::make_unique<KxRsSectionPoint>(*p));
    m_points.back()->setOwnerDbObject(this);
  }
  for (const auto& s : other.m_surfaces) {
    m_surfaces.push_back(std::make_unique<KxRsSectionSurface>(*s));
    // With the owner set to this section, getPointIndexArray on the copied surface searches the
    // copied points and not those of the source.
    m_surfaces.back()->setOwnerDbObject(this);
  }
  for (const auto& v : other.m_volumes) {
    m_volumes.push_back(std::make_unique<KxRsSectionVolume>(*v));
    m_volumes.back()->setOwnerDbObject(this);
  }
  *m_styleSet = *other.m_styleSet;
  m_flag = other.m_flag;
  m_objectId = other.m_objectId;
  return *this;
}

// Defined here, where KxDbSectionStyleSet is a complete type, as the unique pointer needs in order
// to delete it.
KxDbSection::~KxDbSection() = default;

// Destroys the records as well, so plain pointers to points taken earlier become invalid.
void KxDbSection::pointRemoveAll() {
  assertWriteEnabled();
  m_points.clear();
}
void KxDbSection::surfaceRemoveAll() {
  assertWriteEnabled();
  m_surfaces.clear();
}
void KxDbSection::volumeRemoveAll() {
  assertWriteEnabled();
  m_volumes.clear();
}

// One value shared by all sections of the process, not a property of a single section; it starts
// as 0.
int KxDbSection::isEraseEnable = 0;

int KxDbSection::eraseEnable() { return isEraseEnable; }
void KxDbSection::setEraseEnable(int value) { isEraseEnable = value; }

Zcad::ErrorStatus KxDbSection::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(static_cast<std::int32_t>(m_points.size()));
  // The results of the single records are not looked at; an error stays in the filer and is
  // returned at the end.
  for (const auto& p : m_points) p->dwgOutFields(filer);
  filer->writeInt32(static_cast<std::int32_t>(m_surfaces.size()));
  for (const auto& s : m_surfaces) s->dwgOutFields(filer);
  filer->writeInt32(static_cast<std::int32_t>(m_volumes.size()));
  for (const auto& v : m_volumes) v->dwgOutFields(filer);
  if (const Zcad::ErrorStatus es = m_styleSet->dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeBoolean(m_flag);
  // A hard pointer, so the object referred to is kept from being purged while the section refers
  // to it.
  filer->writeHardPointerId(m_objectId);
  return filer->filerStatus();
}

namespace {

// Appends to a list the records of its count, each made, owned by the
// section and then read: a break keeps the records read before it.
template <class Record, class Make>
Zcad::ErrorStatus LsReadList(ZcDbDwgFiler* filer, std::vector<std::unique_ptr<Record>>& list, Make make) {
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  // A record takes at least its version: a count the bytes left cannot hold
  // (a damaged drawing) is refused rather than read on without bound.
  if (!kxst::countFits(filer, count, 4)) return kxst::refuse(filer, Zcad::eInvalidInput);
  for (std::int32_t i = 0; i < count; ++i) {
    // The record joins the list before it is read, so when its reading fails it stays there as the
    // last one, partly filled.
    list.push_back(make());
    if (const Zcad::ErrorStatus es = list.back()->dwgInFields(filer); es != Zcad::eOk) return es;
  }
  return Zcad::eOk;
}

}  // namespace

// The fields are read in place: version 1 empties the three lists and
// appends each record as it is read.
Zcad::ErrorStatus KxDbSection::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // For another version only the base fields have been read, and the lists, the style set and the
  // flag keep what they had.
  if (version != 1) return filer->filerStatus();
  // The lists must be emptied here because LsReadList only appends; reading into a section already
  // filled would otherwise double its records.
  pointRemoveAll();
  surfaceRemoveAll();
  volumeRemoveAll();
  // The lists follow in the order in which dwgOutFields writes them: points, surfaces, volumes.
  // Each new record gets this section as its owner before its fields are read.
  if (const Zcad::ErrorStatus es =
          LsReadList(filer, m_points, [this] { return std::make_unique<KxRsSectionPoint>(0.0, 0.0, this); });
      es != Zcad::eOk)
    return es;
  if (const Zcad::ErrorStatus es =
          LsReadList(filer, m_surfaces, [this] { return std::make_unique<KxRsSectionSurface>(this); });
      es != Zcad::eOk)
    return es;
  if (const Zcad::ErrorStatus es =
          LsReadList(filer, m_volumes, [this] { return std::make_unique<KxRsSectionVolume>(this); });
      es != Zcad::eOk)
    return es;
  // The style set reads its own part of the stream, so an error inside it ends the reading before
  // the flag and the id are taken from a wrong position.
  if (const Zcad::ErrorStatus es = m_styleSet->dwgInFields(filer); es != Zcad::eOk) return es;
  ZcDbHardPointerId id;
  filer->readBoolean(&m_flag);
  filer->readHardPointerId(&id);
  m_objectId = id;
  return filer->filerStatus();
}
