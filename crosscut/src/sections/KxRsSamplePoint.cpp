/*
 * Holds one point of a sample line: its names, codes, plan coordinate, offset and elevation, with
 * drawing and filing. Getters and setters first assert that the object is open for read or write.
 * The point reaches its line through its owner, to keep names apart and to have the line updated
 * when the value that places the point changes. Copying and filing each walk the same fields, so a
 * new field has to be added to copyFields(), dwgOutFields() and dwgInFields() alike.
 */
#include "KxRsSamplePoint.h"

#include "KxDbSampleLine.h"

#include <appearance/KxStConversion.h>
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>


KxRsSamplePoint::KxRsSamplePoint(ZcDbObject* owner) : KxRsObject(owner) {}
// A copy has every field of the point but no owner until a line takes it;
// an assigned point stays with its own line.
KxRsSamplePoint::KxRsSamplePoint(const KxRsSamplePoint& other) : KxRsObject(nullptr) { copyFields(other); }
KxRsSamplePoint& KxRsSamplePoint::operator=(const KxRsSamplePoint& other) {
  if (this != &other) copyFields(other);
  return *this;
}
void KxRsSamplePoint::copyFields(const KxRsSamplePoint& o) {
  m_number = o.m_number;
  m_isValid = o.m_isValid;
  m_type = o.m_type;
  m_name = o.m_name;
  m_stationName = o.m_stationName;
  m_description = o.m_description;
  m_reserved = o.m_reserved;
  m_code = o.m_code;
  m_additionalCodes = o.m_additionalCodes;
  m_coordinate = o.m_coordinate;
  m_offset = o.m_offset;
  m_elevation = o.m_elevation;
}
KxRsSamplePoint::~KxRsSamplePoint() = default;

int KxRsSamplePoint::number() const {
  assertReadEnabled();
  return m_number;
}
void KxRsSamplePoint::setNumber(int number) {
  assertWriteEnabled();
  m_number = number;
}
int KxRsSamplePoint::isValid() const {
  assertReadEnabled();
  return m_isValid;
}
KxSc::SamplePointType KxRsSamplePoint::type() const {
  assertReadEnabled();
  return m_type;
}
CString KxRsSamplePoint::name() const {
  assertReadEnabled();
  return m_name;
}

// A name must be unique among the line's points of the same station; the same name at another
// station is accepted. The search does not leave out the point itself, so giving a point in the
// line its present name also returns 0. Without an owning line every name is taken.
int KxRsSamplePoint::setName(const CString& name) {
  assertWriteEnabled();
  const KxDbSampleLine* line = ownerSampleLine();
  if (line != nullptr) {
    for (int i = 0; i < line->countSamplePoint(); ++i) {
      const KxRsSamplePoint* p = line->samplePointAt(i);
      if (isStringEqual(p->m_stationName, m_stationName, 1) && isStringEqual(p->m_name, name, 1)) return 0;
    }
  }
  m_name = name;
  return 1;
}

CString KxRsSamplePoint::stationName() const {
  assertReadEnabled();
  return m_stationName;
}
int KxRsSamplePoint::setStationName(const CString& name) {
  assertWriteEnabled();
  m_stationName = name;
  return 1;
}
CString KxRsSamplePoint::description() const {
  assertReadEnabled();
  return m_description;
}
void KxRsSamplePoint::setDescription(const CString& text) {
  assertWriteEnabled();
  m_description = text;
}
CString KxRsSamplePoint::code() const {
  assertReadEnabled();
  return m_code;
}

// Returns 1 when the point has the code afterwards as its main one, and 0 when the code is already
// among the additional ones.
int KxRsSamplePoint::setCode(const CString& code) {
  assertWriteEnabled();
  // Has to come before isCodeExist(), which also finds the main code and would turn setting the
  // same code again into a refusal.
  if (isStringEqual(code, m_code, 1)) return 1;
  if (isCodeExist(code)) return 0;
  m_code = code;
  return 1;
}

int KxRsSamplePoint::isCodeExist(const CString& code) const {
  assertReadEnabled();
  if (isStringEqual(code, m_code, 1)) return 1;
  for (const CString& c : m_additionalCodes)
    if (isStringEqual(code, c, 1)) return 1;
  return 0;
}

void KxRsSamplePoint::getAdditionalCodes(std::vector<CString>& codes) const {
  assertReadEnabled();
  codes = m_additionalCodes;
}
void KxRsSamplePoint::setAdditionalCodes(const std::vector<CString>& codes) {
  assertWriteEnabled();
  m_additionalCodes = codes;
}
ZcGePoint2d KxRsSamplePoint::coordinate() const {
  assertReadEnabled();
  return m_coordinate;
}
void KxRsSamplePoint::setCoordinate(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_coordinate = point;
  // Only a point placed by coordinate moves the line with it. The value is stored first, so the
  // line is updated from the new one.
  if (m_type == KxSc::kSamplePointByCoordinate)
    if (KxDbSampleLine* line = ownerSampleLine()) line->updateLine();
}
double KxRsSamplePoint::offset() const {
  assertReadEnabled();
  return m_offset;
}
void KxRsSamplePoint::setOffset(double value) {
  assertWriteEnabled();
  m_offset = value;
  // The counterpart of setCoordinate(): the line is updated only for points placed by offset, and
  // for others the number is just stored.
  if (m_type == KxSc::kSamplePointByOffset)
    if (KxDbSampleLine* line = ownerSampleLine()) line->updateLine();
}
double KxRsSamplePoint::elevation() const {
  assertReadEnabled();
  return m_elevation;
}
void KxRsSamplePoint::setElevation(double value) {
  assertWriteEnabled();
  m_elevation = value;
}
ZcGePoint3d KxRsSamplePoint::position() const {
  assertReadEnabled();
  return ZcGePoint3d(m_coordinate.x, m_coordinate.y, m_elevation);
}
KxDbSampleLine* KxRsSamplePoint::ownerSampleLine() const { return KxDbSampleLine::cast(ownerDbObject()); }

void KxRsSamplePoint::draw(ZcGiWorldDraw* draw) const {
  if (draw == nullptr) return;
  // Fill is switched off before the circle is drawn, so that only its outline appears. The radius
  // is 1.0 drawing unit.
  draw->subEntityTraits().setFillType(kZcGiFillNever);
  draw->geometry().circle(position(), 1.0, ZcGeVector3d(0, 0, 1));
}

Zcad::ErrorStatus KxRsSamplePoint::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_number);
  filer->writeBoolean(m_isValid);
  filer->writeUInt8(static_cast<std::uint8_t>(m_type));
  filer->writeString(m_name);
  filer->writeString(m_stationName);
  filer->writeString(m_description);
  filer->writeBoolean(m_reserved);
  filer->writeString(m_code);
  // The count tells the reader how many code strings follow; without it the coordinate could not
  // be found behind them.
  filer->writeInt32(static_cast<std::int32_t>(m_additionalCodes.size()));
  for (const CString& c : m_additionalCodes) filer->writeString(c);
  filer->writePoint2d(m_coordinate);
  filer->writeDouble(m_offset);
  filer->writeDouble(m_elevation);
  return filer->filerStatus();
}

// Reads field by field into the point: a record that breaks off keeps what
// was read before the break.
Zcad::ErrorStatus KxRsSamplePoint::dwgInFields(ZcDbDwgFiler* filer) {
  std::uint32_t version = 0;
  // A newer point also marks the filer as failed: its owning line reads on,
  // and would otherwise take the rest of the newer point as its own fields.
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  // Version 0 is taken as a record without fields, and the point keeps its values.
  if (version == 0) return filer->filerStatus();
  std::int32_t number = m_number;
  if (filer->readInt32(&number) == Zcad::eOk) m_number = number;
  filer->readBoolean(&m_isValid);
  std::uint8_t type = 0;
  if (filer->readUInt8(&type) == Zcad::eOk) m_type = static_cast<KxSc::SamplePointType>(type);
  // Reads into a local string first, so that a failed read leaves the field's earlier text whole.
  auto text = [filer](CString& field) {
    CString read;
    if (filer->readString(read) == Zcad::eOk) field = read;
  };
  text(m_name);
  text(m_stationName);
  text(m_description);
  filer->readBoolean(&m_reserved);
  text(m_code);
  std::int32_t count = 0;
  // Without a count the place of the coordinate is unknown, so reading ends here.
  if (const Zcad::ErrorStatus es = filer->readInt32(&count); es != Zcad::eOk) return es;
  // A damaged count is refused: read as given it would allocate without
  // bound. Every code takes at least its length.
  if (!kxst::countFits(filer, count, 4)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  // The old codes are dropped only after the new count is accepted. If the record breaks off at
  // the third of three codes, the first two stay.
  m_additionalCodes.clear();
  for (std::int32_t i = 0; i < count; ++i) {
    CString c;
    if (const Zcad::ErrorStatus es = filer->readString(c); es != Zcad::eOk) return es;
    m_additionalCodes.push_back(c);
  }
  filer->readPoint2d(&m_coordinate);
  filer->readDouble(&m_offset);
  filer->readDouble(&m_elevation);
  return filer->filerStatus();
}
