/*
 * Holds one stretch of a trench with the records of the pipes lying in it, and gives setters,
 * property access, copying and filing for both. The segment owns its pipe records and its drawing
 * outlines and deletes them. A pipe's work zone follows from its diameter, its joint and the
 * segment's laying through minBottomWidthByParams(), and the setters for joint and laying work it
 * out anew. Areas and volumes are only stored here, not calculated. Values kept per pipe are read
 * as arrays, those of the whole segment as single properties.
 */
#include "KxRsNetTrenchSegment.h"

#include "KxDbNetTrench.h"
#include "KxNtFiling.h"
#include "KxNtTrenchGeometry.h"

#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <dbent/Polyline.h>
#include <toolkit/KxUtConversion.h>

#include <algorithm>

using Params = KxRsNetTrenchSegment::KxRsNetTrenchSegmentParams;

namespace {

// The number of property types (0 to the description).
constexpr int kPropertyTypes = KxRsNetTrenchSegment::kDescription + 1;

// The work zone on each side of a pipe: half of what the least bottom
// width exceeds the diameter by.
double kxntWorkZone(double diameter, int laying, int joint) {
  // A 0.3 pipe with kPilling0 and kJoint0 needs a bottom of 0.7, so (0.7 - 0.3) / 2 = 0.2 is left
  // on each side. Where the rule returns the diameter itself, the work zone is 0.
  return (KxRsNetTrenchSegment::minBottomWidthByParams(diameter, laying, joint) - diameter) / 2.0;
}

}  // namespace

// --- the pipe record ---

Params::KxRsNetTrenchSegmentParams() { resetAll(); }

Params::~KxRsNetTrenchSegmentParams() = default;

void Params::resetInputParams() {
  assertWriteEnabled();
  m_netName.Empty();
  m_pipeInscription.Empty();
  // -1 marks the ids as not set.
  m_ownerSegmentId = m_startVertexId = m_endVertexId = -1;
  m_startStation = m_endStation = m_startParam = 0.0;
  // The parameters run from 0 to 1 by default.
  m_endParam = 1.0;
  m_startPipeCoordinate = m_endPipeCoordinate = ZcGePoint3d::kOrigin;
  m_pipeDiameter = m_pipeWallWidth = m_startElevation = m_endElevation = 0.0;
}

void Params::resetUserParams() {
  assertWriteEnabled();
  m_jointConnection = kJointNone;
  m_pouringHeight = m_filingUpHeight = m_workZone = 0.0;
}

void Params::resetAll() {
  resetInputParams();
  resetUserParams();
}

// Turns the pipe's direction round by exchanging every start value with its end value. Diameter,
// wall, names and user settings have no direction and stay. Calling it twice restores the record.
// A new start/end pair must be swapped here too.
void Params::revert() {
  assertWriteEnabled();
  std::swap(m_startVertexId, m_endVertexId);
  std::swap(m_startStation, m_endStation);
  std::swap(m_startParam, m_endParam);
  std::swap(m_startPipeCoordinate, m_endPipeCoordinate);
  std::swap(m_startElevation, m_endElevation);
}

Params* Params::getCopy() const {
  assertReadEnabled();
  // Copies every field through the copy constructor, then drops the owner, so that the copy does
  // not claim to belong to the original's owner. The caller owns the result.
  auto* copy = new Params(*this);
  copy->setOwnerDbObject(nullptr);
  return copy;
}

void Params::copyUserParams(const Params& other) {
  assertWriteEnabled();
  m_pouringHeight = other.m_pouringHeight;
  m_filingUpHeight = other.m_filingUpHeight;
  m_jointConnection = other.m_jointConnection;
  // Copied as it stands and not derived from the joint, so a work zone set by hand survives.
  m_workZone = other.m_workZone;
}

KXOB_REF_ACCESSORS(Params, CString, netName, setNetName, m_netName)
KXOB_ACCESSORS(Params, int, ownerSegmentId, setOwnerSegmentId, m_ownerSegmentId)
KXOB_ACCESSORS(Params, int, startVertexId, setStartVertexId, m_startVertexId)
KXOB_ACCESSORS(Params, int, endVertexId, setEndVertexId, m_endVertexId)
KXOB_ACCESSORS(Params, double, startStation, setStartStation, m_startStation)
KXOB_ACCESSORS(Params, double, endStation, setEndStation, m_endStation)
KXOB_ACCESSORS(Params, double, startParam, setStartParam, m_startParam)
KXOB_ACCESSORS(Params, double, endParam, setEndParam, m_endParam)
KXOB_REF_ACCESSORS(Params, ZcGePoint3d, startPipeCoordinate, setStartPipeCoordinate, m_startPipeCoordinate)
KXOB_REF_ACCESSORS(Params, ZcGePoint3d, endPipeCoordinate, setEndPipeCoordinate, m_endPipeCoordinate)
KXOB_ACCESSORS(Params, double, pipeDiameter, setPipeDiameter, m_pipeDiameter)
KXOB_ACCESSORS(Params, double, pipeWallWidth, setPipeWallWidth, m_pipeWallWidth)
KXOB_REF_ACCESSORS(Params, CString, pipeInscription, setPipeInscription, m_pipeInscription)
KXOB_ACCESSORS(Params, double, startElevation, setStartElevation, m_startElevation)
KXOB_ACCESSORS(Params, double, endElevation, setEndElevation, m_endElevation)
KXOB_ACCESSORS(Params, double, pouringHeight, setPouringHeight, m_pouringHeight)
KXOB_ACCESSORS(Params, double, filingUpHeight, setFilingUpHeight, m_filingUpHeight)
KXOB_ACCESSORS(Params, int, jointConnection, setJointConnection, m_jointConnection)
KXOB_ACCESSORS(Params, double, workZone, setWorkZone, m_workZone)

Zcad::ErrorStatus Params::dwgOutFields(ZcDbDwgFiler* filer) const {
  // Fields are filed in a fixed order without tags. dwgInFields() has to mirror each change made
  // here, and the version number has to tell the two layouts apart.
  assertReadEnabled();
  if (filer->writeUInt32(kCurrentVersionNumber) != Zcad::eOk) return filer->filerStatus();
  filer->writeString(m_netName);
  filer->writeString(m_pipeInscription);
  filer->writeInt32(m_ownerSegmentId);
  filer->writeInt32(m_startVertexId);
  filer->writeInt32(m_endVertexId);
  filer->writeDouble(m_startStation);
  filer->writeDouble(m_endStation);
  filer->writeDouble(m_startParam);
  filer->writeDouble(m_endParam);
  filer->writePoint3d(m_startPipeCoordinate);
  filer->writePoint3d(m_endPipeCoordinate);
  filer->writeDouble(m_pipeDiameter);
  filer->writeDouble(m_pipeWallWidth);
  filer->writeDouble(m_pouringHeight);
  filer->writeDouble(m_filingUpHeight);
  filer->writeInt32(m_jointConnection);
  filer->writeDouble(m_workZone);
  filer->writeDouble(m_startElevation);
  filer->writeDouble(m_endElevation);
  return filer->filerStatus();
}

Zcad::ErrorStatus Params::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  // The locals start from the current members, so a read that delivers nothing leaves the member
  // at its old value.
  std::int32_t owner = m_ownerSegmentId, start = m_startVertexId, end = m_endVertexId, joint = m_jointConnection;
  filer->readString(m_netName);
  filer->readString(m_pipeInscription);
  filer->readInt32(&owner);
  m_ownerSegmentId = owner;
  filer->readInt32(&start);
  m_startVertexId = start;
  filer->readInt32(&end);
  m_endVertexId = end;
  filer->readDouble(&m_startStation);
  filer->readDouble(&m_endStation);
  filer->readDouble(&m_startParam);
  filer->readDouble(&m_endParam);
  filer->readPoint3d(&m_startPipeCoordinate);
  filer->readPoint3d(&m_endPipeCoordinate);
  filer->readDouble(&m_pipeDiameter);
  filer->readDouble(&m_pipeWallWidth);
  filer->readDouble(&m_pouringHeight);
  filer->readDouble(&m_filingUpHeight);
  filer->readInt32(&joint);
  m_jointConnection = joint;
  filer->readDouble(&m_workZone);
  filer->readDouble(&m_startElevation);
  filer->readDouble(&m_endElevation);
  return filer->filerStatus();
}

// --- the segment ---

KxRsNetTrenchSegment::KxRsNetTrenchSegment() {
  // There are no pipe records yet, so these resets touch only the segment's own fields.
  resetInputParams();
  resetUserParams();
  resetOutputParams();
  m_selectedPipeColor.setColorIndex(5);
}

// Both lists hold owning pointers. Records given to addParams() and outlines given to
// setDrawingEntities() are deleted here and must not be deleted by whoever passed them in.
KxRsNetTrenchSegment::~KxRsNetTrenchSegment() {
  for (Params* p : m_params) delete p;
  clearDrawingEntities();
}

KxDbNetTrench* KxRsNetTrenchSegment::trench() const { return KxDbNetTrench::cast(ownerDbObject()); }

// Flags the trench for an update. The method is const because the segment itself does not change,
// but its trench does and must be open for write. Without a trench nothing happens.
void KxRsNetTrenchSegment::markTrench() const {
  if (KxDbNetTrench* t = trench()) {
    t->assertWriteEnabled();
    t->setNeedToUpdate(1);
  }
}

void KxRsNetTrenchSegment::clearDrawingEntities() {
  for (ZcDbPolyline* p : m_drawingEntities) delete p;
  // The list is emptied along with the deletion, so that no later call or the destructor meets the
  // freed pointers.
  m_drawingEntities.clear();
}

void KxRsNetTrenchSegment::resetInputParams() {
  assertWriteEnabled();
  m_number = m_indexInGroup = -1;
  m_length = m_startHeight = m_endHeight = m_bottomWidth = m_startElevation = m_endElevation = 0.0;
  // The reset reaches into the pipe records but keeps them: their number is the same afterwards,
  // only their input values are cleared.
  for (Params* p : m_params) p->resetInputParams();
}

void KxRsNetTrenchSegment::resetUserParams() {
  assertWriteEnabled();
  m_pipePilling = kPillingNone;
  m_grade = 2.0;
  m_density = 0.0;
  // Type 3 makes setBucketType() look up the shortage by m_bucketVolume, and 5 is the volume type
  // that setBucketVolume() stores, so the defaults describe a bucket given by its volume.
  m_bucketType = 3;
  m_bucketVolumeType = 5;
  m_bucketVolume = 0.0;
  m_shortage = 0.0;
  m_description.Empty();
  for (Params* p : m_params) p->resetUserParams();
}

void KxRsNetTrenchSegment::resetOutputParams() {
  assertWriteEnabled();
  m_bottomArea = m_sandVolume = m_filingUpVolume = m_pipesVolume = m_trenchVolume = 0.0;
  m_startSectionArea = m_endSectionArea = m_manualDiggingVolume = m_mechanizedDiggingVolume = 0.0;
  m_excessVolume = m_excessWeight = 0.0;
  // The section outlines belong to the results. Emptying them with the areas prevents old contours
  // from standing next to zeroed values.
  m_startSectionContour.reset(false, 0);
  m_endSectionContour.reset(false, 0);
}

void KxRsNetTrenchSegment::resetAll() {
  resetInputParams();
  resetUserParams();
  resetOutputParams();
}


// Returns a new segment that the caller owns, with its own copy of each pipe record. The
// calculated areas and volumes stay at zero, and the drawing outlines are not copied, so both have
// to be produced anew for the copy.
KxRsNetTrenchSegment* KxRsNetTrenchSegment::getCopy() const {
  assertReadEnabled();
  auto* c = new KxRsNetTrenchSegment;
  c->m_number = m_number;
  c->m_startElevation = m_startElevation;
  c->m_endElevation = m_endElevation;
  c->m_length = m_length;
  c->m_startHeight = m_startHeight;
  c->m_endHeight = m_endHeight;
  c->m_bottomWidth = m_bottomWidth;
  kxnttr::copyPolyline(m_startSectionContour, c->m_startSectionContour);
  kxnttr::copyPolyline(m_endSectionContour, c->m_endSectionContour);
  c->m_grade = m_grade;
  c->m_density = m_density;
  c->m_pipePilling = m_pipePilling;
  c->m_bucketType = m_bucketType;
  c->m_bucketVolumeType = m_bucketVolumeType;
  c->m_bucketVolume = m_bucketVolume;
  c->m_shortage = m_shortage;
  c->m_description = m_description;
  c->m_color = m_color;
  // A deep copy is needed because each segment deletes its records; shared pointers would be freed
  // twice.
  for (const Params* p : m_params) c->m_params.push_back(p->getCopy());
  return c;
}

void KxRsNetTrenchSegment::copyUserParams(const KxRsNetTrenchSegment& other) {
  assertWriteEnabled();
  m_grade = other.m_grade;
  // Assigned directly, since setPipePilling() would recalculate the work zones of the pipes. Those
  // come from the other segment's records below.
  m_density = other.m_density;
  m_pipePilling = other.m_pipePilling;
  m_bucketType = other.m_bucketType;
  m_bucketVolumeType = other.m_bucketVolumeType;
  m_bucketVolume = other.m_bucketVolume;
  m_shortage = other.m_shortage;
  m_description = other.m_description;
  m_color = other.m_color;
  // Pipes are paired by their position. With 3 records here and 2 in the other segment, the first
  // two take over settings and the third keeps its own.
  const std::size_t n = std::min(m_params.size(), other.m_params.size());
  for (std::size_t i = 0; i < n; ++i) m_params[i]->copyUserParams(*other.m_params[i]);
}

KXOB_ACCESSORS(KxRsNetTrenchSegment, int, number, setNumber, m_number)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, length, setLength, m_length)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, startHeight, setStartHeight, m_startHeight)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, endHeight, setEndHeight, m_endHeight)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, startElevation, setStartElevation, m_startElevation)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, endElevation, setEndElevation, m_endElevation)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, bottomWidth, setBottomWidth, m_bottomWidth)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, density, setDensity, m_density)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, shortage, setShortage, m_shortage)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, startSectionArea, setStartSectionArea, m_startSectionArea)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, endSectionArea, setEndSectionArea, m_endSectionArea)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, bottomArea, setBottomArea, m_bottomArea)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, sandVolume, setSandVolume, m_sandVolume)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, filingUpVolume, setFilingUpVolume, m_filingUpVolume)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, pipesVolume, setPipesVolume, m_pipesVolume)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, trenchVolume, setTrenchVolume, m_trenchVolume)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, manualDiggingVolume, setManualDiggingVolume, m_manualDiggingVolume)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, mechanizedDiggingVolume, setMechanizedDiggingVolume,
               m_mechanizedDiggingVolume)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, excessVolume, setExcessVolume, m_excessVolume)
KXOB_ACCESSORS(KxRsNetTrenchSegment, double, excessWeight, setExcessWeight, m_excessWeight)

double KxRsNetTrenchSegment::grade() const {
  assertReadEnabled();
  return m_grade;
}
void KxRsNetTrenchSegment::setGrade(double v) {
  assertWriteEnabled();
  // A grade of 0 or below is stored as 1e-10, the same lower limit that the pit's setGrade() uses.
  m_grade = std::max(v, 1e-10);
}
int KxRsNetTrenchSegment::pipePilling() const {
  assertReadEnabled();
  return m_pipePilling;
}
// The laying is part of the width rule, so each pipe's work zone is worked out again, replacing
// values set by hand. The diameters and joints are used as they are now; set them first and any
// special work zone last.
void KxRsNetTrenchSegment::setPipePilling(int v) {
  assertWriteEnabled();
  m_pipePilling = v;
  for (Params* p : m_params) p->setWorkZone(kxntWorkZone(p->pipeDiameter(), v, p->jointConnection()));
}
int KxRsNetTrenchSegment::bucketType() const {
  assertReadEnabled();
  return m_bucketType;
}
// Derives the shortage again and overwrites one set through setShortage(). Type 3 uses the
// bucket's volume, every other type the volume type.
void KxRsNetTrenchSegment::setBucketType(int v) {
  assertWriteEnabled();
  m_bucketType = v;
  m_shortage = v == 3 ? KxDbNetTrench::shortageByBucketParams(static_cast<KxDbNetTrench::BucketType>(3), m_bucketVolume)
                      : KxDbNetTrench::shortageByBucketParams(
                            static_cast<KxDbNetTrench::BucketType>(v),
                            static_cast<KxDbNetTrench::BucketVolumeType>(m_bucketVolumeType));
}
int KxRsNetTrenchSegment::bucketVolumeType() const {
  assertReadEnabled();
  return m_bucketVolumeType;
}
// Casting v to the enum keeps it from being converted to double, which would select the overload
// that looks up by volume.
void KxRsNetTrenchSegment::setBucketVolumeType(int v) {
  assertWriteEnabled();
  m_bucketVolumeType = v;
  m_shortage = KxDbNetTrench::shortageByBucketParams(static_cast<KxDbNetTrench::BucketType>(m_bucketType),
                                                     static_cast<KxDbNetTrench::BucketVolumeType>(v));
}
double KxRsNetTrenchSegment::bucketVolume() const {
  assertReadEnabled();
  return m_bucketVolume;
}
// A volume given directly sets the volume type to 5, which replaces a class chosen earlier, and
// the shortage follows from the volume.
void KxRsNetTrenchSegment::setBucketVolume(double v) {
  assertWriteEnabled();
  m_bucketVolumeType = 5;
  m_bucketVolume = v;
  m_shortage = KxDbNetTrench::shortageByBucketParams(static_cast<KxDbNetTrench::BucketType>(m_bucketType), v);
}
double KxRsNetTrenchSegment::middleHeight() const {
  assertReadEnabled();
  return (m_startHeight + m_endHeight) / 2.0;
}
// The mean of the two end areas, not the area of a section halfway along: ends of 4 and 6 give 5.
// It is only as current as the two stored areas.
double KxRsNetTrenchSegment::middleSectionArea() const {
  assertReadEnabled();
  return (m_startSectionArea + m_endSectionArea) / 2.0;
}

ZcCmColor KxRsNetTrenchSegment::color() const {
  assertReadEnabled();
  return m_color;
}
// The second argument is ignored; the colour applies to the segment only and is not passed on to
// its parts.
Zcad::ErrorStatus KxRsNetTrenchSegment::setColor(const ZcCmColor& color, int) {
  assertWriteEnabled();
  m_color = color;
  return Zcad::eOk;
}
Zcad::ErrorStatus KxRsNetTrenchSegment::setColorIndex(std::uint16_t index, int) {
  assertWriteEnabled();
  m_color.setColorIndex(index);
  return Zcad::eOk;
}

// --- pipes ---

int KxRsNetTrenchSegment::numberPipes() const {
  assertReadEnabled();
  return static_cast<int>(m_params.size());
}

// Creates an empty record and keeps ownership of it. The returned pointer stays valid while other
// records are added, because the list stores pointers, and ends with the removal of this record or
// the segment.
Params* KxRsNetTrenchSegment::addParams() {
  assertWriteEnabled();
  auto* p = new Params;
  // The record's owner is the segment's own owner, not the segment.
  p->setOwnerDbObject(ownerDbObject());
  m_params.push_back(p);
  return p;
}

// Takes over the record, which must not be null, since the loops over m_params use each entry
// unchecked. It must not be in a segment already either, or it would be deleted twice.
void KxRsNetTrenchSegment::addParams(Params* record) {
  assertWriteEnabled();
  m_params.push_back(record);
}

// Returns null for an index out of range. The accessors per pipe below rely on this instead of
// checking the index themselves.
Params* KxRsNetTrenchSegment::params(int index) const {
  assertReadEnabled();
  return index >= 0 && index < static_cast<int>(m_params.size()) ? m_params[static_cast<std::size_t>(index)] : nullptr;
}

// Deletes the record, so pointers to it become invalid, and moves the later ones down by one
// index. An index out of range changes nothing and does not flag the trench.
void KxRsNetTrenchSegment::removeParam(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= static_cast<int>(m_params.size())) return;
  delete m_params[static_cast<std::size_t>(index)];
  m_params.erase(m_params.begin() + index);
  markTrench();
}

// Goes through removeParam() for each record, so the trench is flagged as well, unless there was
// nothing to remove.
void KxRsNetTrenchSegment::removeAllParams() {
  assertWriteEnabled();
  while (!m_params.empty()) removeParam(0);
}

CString KxRsNetTrenchSegment::netName(int i) const {
  const Params* p = params(i);
  return p != nullptr ? p->netName() : CString();
}
// The setters per pipe do nothing for an index without a pipe, and they report no failure.
void KxRsNetTrenchSegment::setNetName(int i, const CString& name) {
  assertWriteEnabled();
  if (Params* p = params(i)) p->setNetName(name);
}
double KxRsNetTrenchSegment::pouringHeight(int i) const {
  const Params* p = params(i);
  return p != nullptr ? p->pouringHeight() : 0.0;
}
void KxRsNetTrenchSegment::setPouringHeight(int i, double v) {
  assertWriteEnabled();
  if (Params* p = params(i)) p->setPouringHeight(v);
}
double KxRsNetTrenchSegment::filingUpHeight(int i) const {
  const Params* p = params(i);
  return p != nullptr ? p->filingUpHeight() : 0.0;
}
void KxRsNetTrenchSegment::setFilingUpHeight(int i, double v) {
  assertWriteEnabled();
  if (Params* p = params(i)) p->setFilingUpHeight(v);
}
double KxRsNetTrenchSegment::workZone(int i) const {
  const Params* p = params(i);
  return p != nullptr ? p->workZone() : 0.0;
}
// Holds only until the next setPipePilling() or setJointConnection(), both of which derive the
// work zone again.
void KxRsNetTrenchSegment::setWorkZone(int i, double v) {
  assertWriteEnabled();
  if (Params* p = params(i)) p->setWorkZone(v);
}
int KxRsNetTrenchSegment::jointConnection(int i) const {
  const Params* p = params(i);
  return p != nullptr ? p->jointConnection() : kJointNone;
}
// Changes the joint of one pipe and its work zone with it. For a 0.5 pipe with kPilling0, kJoint0
// gives (0.8 - 0.5) / 2 = 0.15 and kJoint1 gives 0.
void KxRsNetTrenchSegment::setJointConnection(int i, int kind) {
  assertWriteEnabled();
  Params* p = params(i);
  if (p == nullptr) return;
  p->setJointConnection(kind);
  p->setWorkZone(kxntWorkZone(p->pipeDiameter(), m_pipePilling, kind));
}

// --- properties ---

CString KxRsNetTrenchSegment::propertyName(int type) {
  // The names are indexed by property type, so their order must follow the types from 0 to the
  // description. A type outside the range gives an empty string.
  static const wchar_t* const names[kPropertyTypes] = {
      L"Номер", L"Сеть", L"Труба", L"Пикет начала", L"Пикет конца", L"Длина", L"Глубина от, м",
      L"Отметка земли в начале", L"Глубина до, м", L"Отметка земли в конце", L"Средняя глубина",
      L"Площадь начального сечения", L"Площадь конечного сечения", L"Среднее сечение", L"Откос",
      L"Рабочая зона", L"Толщина недобора", L"Объем труб", L"Объем", L"Высота подсыпки", L"Высота засыпки",
      L"Объем подсыпки песка", L"Местный грунт", L"Объем ручной копки", L"Объем механизированной копки",
      L"Объем лишнего грунта", L"Вес лишнего грунта", L"Плотность грунта", L"Описание"};
  return type >= 0 && type < kPropertyTypes ? CString(names[type]) : CString();
}

// Returns 1 when the type was answered and 0 when it was not, as the other overloads do. The
// segment's number is the only integer property.
int KxRsNetTrenchSegment::getProperty(int type, int& value) const {
  assertReadEnabled();
  if (type != kNumber) return 0;
  if (m_indexInGroup != -1) {
    value = m_indexInGroup;
  } else {
    const KxDbNetTrench* t = trench();
    // The trench's index is raised by one for display. Without a trench, -1 + 1 gives 0.
    value = (t != nullptr ? t->segmentIndexByNumber(m_number) : -1) + 1;
  }
  return 1;
}


// Covers values that belong to the segment as a whole. Stations, work zones and the pouring and
// filing-up heights differ from pipe to pipe and are refused here; getPropertyArray() returns
// them.
int KxRsNetTrenchSegment::getProperty(int type, double& value) const {
  assertReadEnabled();
  switch (type) {
    case kLength: value = m_length; return 1;
    case kStartHeight: value = m_startHeight; return 1;
    case kStartElevation: value = m_startElevation; return 1;
    case kEndHeight: value = m_endHeight; return 1;
    case kEndElevation: value = m_endElevation; return 1;
    case kMiddleHeight: value = (m_startHeight + m_endHeight) / 2.0; return 1;
    case kStartSectionArea: value = m_startSectionArea; return 1;
    case kEndSectionArea: value = m_endSectionArea; return 1;
    case kMiddleSectionArea: value = (m_startSectionArea + m_endSectionArea) / 2.0; return 1;
    case kGrade: value = m_grade; return 1;
    case kShortage: value = m_shortage; return 1;
    case kPipesVolume: value = m_pipesVolume; return 1;
    case kTrenchVolume: value = m_trenchVolume; return 1;
    case kSandVolume: value = m_sandVolume; return 1;
    case kFilingUpVolume: value = m_filingUpVolume; return 1;
    case kManualDiggingVolume: value = m_manualDiggingVolume; return 1;
    case kMechanizedDiggingVolume: value = m_mechanizedDiggingVolume; return 1;
    case kExcessVolume: value = m_excessVolume; return 1;
    case kExcessWeight: value = m_excessWeight; return 1;
    case kDensity: value = m_density; return 1;
    default: return 0;
  }
}

int KxRsNetTrenchSegment::getProperty(int type, CString& value) const {
  assertReadEnabled();
  if (type != kDescription) return 0;
  value = m_description;
  return 1;
}

// No property has an integer per pipe, so the list is only emptied and the type reported as not
// answered.
int KxRsNetTrenchSegment::getPropertyArray(int, ZcArray<int>& values) const {
  assertReadEnabled();
  values.setLogicalLength(0);
  return 0;
}

int KxRsNetTrenchSegment::getPropertyArray(int type, ZcArray<double>& values) const {
  assertReadEnabled();
  // Emptied before the type is looked at, so a refused type cannot leave values of an earlier call
  // in the list.
  values.setLogicalLength(0);
  // The switch picks the getter once as a member function pointer, and a single loop then reads it
  // from each record. The values keep the order of the pipes, so index i matches params(i).
  double (Params::*get)() const = nullptr;
  switch (type) {
    case kStartStation: get = &Params::startStation; break;
    case kEndStation: get = &Params::endStation; break;
    case kWorkZone: get = &Params::workZone; break;
    case kPouringHeight: get = &Params::pouringHeight; break;
    case kFilingUpHeight: get = &Params::filingUpHeight; break;
    default: return 0;
  }
  for (const Params* p : m_params) values.append((p->*get)());
  return 1;
}

// Gives one text per pipe, in pipe order, for the network name and the pipe inscription. The
// segment's description is a single value and comes from getProperty().
int KxRsNetTrenchSegment::getPropertyArray(int type, ZcArray<CString>& values) const {
  assertReadEnabled();
  values.setLogicalLength(0);
  if (type != kNetName && type != kPipeInscription) return 0;
  for (const Params* p : m_params) values.append(type == kNetName ? p->netName() : p->pipeInscription());
  return 1;
}

// Tries the description, then the number, then the double properties. For a type that none of
// these answers, such as a value kept per pipe, text stays as the caller passed it.
int KxRsNetTrenchSegment::getPropertyAsString(int type, CString& text) const {
  assertReadEnabled();
  if (type == kDescription) {
    text = m_description;
    return 1;
  }
  if (type == kNumber) {
    int n = 0;
    getProperty(type, n);
    text = kxutIntToStr(n, 0);
    return 1;
  }
  double v = 0.0;
  if (getProperty(type, v) != 0) text = kxutDoubleToStr(v, 2, TRUE);
  return 1;
}

// The number shown for a segment is derived from its group or its place in the trench, so no
// integer property can be set.
int KxRsNetTrenchSegment::setProperty(int, int) { return 0; }

int KxRsNetTrenchSegment::setProperty(int type, double value) {
  assertWriteEnabled();
  // All entries start as null, and only the types assigned below can be written. Those left null
  // return 0, for example the middle height and middle section, which are calculated from the two
  // ends on each read.
  double* fields[kPropertyTypes] = {};
  fields[kLength] = &m_length;
  fields[kStartHeight] = &m_startHeight;
  fields[kEndHeight] = &m_endHeight;
  fields[kStartSectionArea] = &m_startSectionArea;
  fields[kEndSectionArea] = &m_endSectionArea;
  fields[kGrade] = &m_grade;
  fields[kShortage] = &m_shortage;
  fields[kPipesVolume] = &m_pipesVolume;
  fields[kTrenchVolume] = &m_trenchVolume;
  fields[kSandVolume] = &m_sandVolume;
  fields[kFilingUpVolume] = &m_filingUpVolume;
  fields[kManualDiggingVolume] = &m_manualDiggingVolume;
  fields[kMechanizedDiggingVolume] = &m_mechanizedDiggingVolume;
  fields[kExcessVolume] = &m_excessVolume;
  fields[kExcessWeight] = &m_excessWeight;
  fields[kDensity] = &m_density;
  double* slot = type >= 0 && type < kPropertyTypes ? fields[type] : nullptr;
  if (slot == nullptr) return 0;
  *slot = value;
  // Nothing is recalculated and the trench is not flagged; that is left to the caller.
  return 1;
}

int KxRsNetTrenchSegment::setProperty(int type, const CString& value) {
  assertWriteEnabled();
  if (type != kDescription) return 0;
  m_description = value;
  return 1;
}

// --- filing ---

Zcad::ErrorStatus KxRsNetTrenchSegment::dwgOutFields(ZcDbDwgFiler* filer) const {
  // Writes a fixed sequence that dwgInFields() must follow step by step: number, two contours, 20
  // doubles, bucket and laying, description, then two lists and the colour.
  assertReadEnabled();
  if (filer->writeUInt32(kCurrentVersionNumber) != Zcad::eOk) return filer->filerStatus();
  filer->writeInt32(m_number);
  // The contours file themselves with their own layout. An error ends the writing at once, since
  // anything after it would be out of step.
  if (const Zcad::ErrorStatus es = m_startSectionContour.dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = m_endSectionContour.dwgOutFields(filer); es != Zcad::eOk) return es;
  for (double v : {m_startElevation, m_endElevation, m_length, m_startHeight, m_endHeight, m_grade, m_bottomWidth,
                   m_bottomArea, m_sandVolume, m_filingUpVolume, m_pipesVolume, m_trenchVolume, m_density, m_shortage,
                   m_startSectionArea, m_endSectionArea, m_manualDiggingVolume, m_mechanizedDiggingVolume,
                   m_excessVolume, m_excessWeight})
    filer->writeDouble(v);
  filer->writeInt32(m_pipePilling);
  filer->writeInt32(m_bucketType);
  filer->writeInt32(m_bucketVolumeType);
  filer->writeDouble(m_bucketVolume);
  filer->writeString(m_description);
  // Each list is preceded by its length, the only way the reader knows where the records end and
  // the outlines begin.
  filer->writeInt32(static_cast<std::int32_t>(m_params.size()));
  for (const Params* p : m_params)
    if (const Zcad::ErrorStatus es = p->dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt32(static_cast<std::int32_t>(m_drawingEntities.size()));
  for (const ZcDbPolyline* p : m_drawingEntities)
    if (const Zcad::ErrorStatus es = p->dwgOutFields(filer); es != Zcad::eOk) return es;
  m_color.dwgOut(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsNetTrenchSegment::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  std::int32_t number = m_number;
  filer->readInt32(&number);
  m_number = number;
  // The contours are emptied first, so vertices from before the read cannot mix with the filed
  // ones.
  m_startSectionContour.reset(false, 0);
  m_endSectionContour.reset(false, 0);
  if (const Zcad::ErrorStatus es = m_startSectionContour.dwgInFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = m_endSectionContour.dwgInFields(filer); es != Zcad::eOk) return es;
  // Same order as the list in dwgOutFields(). An exchange of two entries would go unnoticed by the
  // filer, as they are all plain doubles.
  for (double* v : {&m_startElevation, &m_endElevation, &m_length, &m_startHeight, &m_endHeight, &m_grade,
                    &m_bottomWidth, &m_bottomArea, &m_sandVolume, &m_filingUpVolume, &m_pipesVolume, &m_trenchVolume,
                    &m_density, &m_shortage, &m_startSectionArea, &m_endSectionArea, &m_manualDiggingVolume,
                    &m_mechanizedDiggingVolume, &m_excessVolume, &m_excessWeight})
    filer->readDouble(v);
  std::int32_t pilling = m_pipePilling, bucket = m_bucketType, volumeType = m_bucketVolumeType;
  filer->readInt32(&pilling);
  m_pipePilling = pilling;
  filer->readInt32(&bucket);
  m_bucketType = bucket;
  filer->readInt32(&volumeType);
  m_bucketVolumeType = volumeType;
  filer->readDouble(&m_bucketVolume);
  filer->readString(m_description);
  // Reading into a segment that already has pipes must replace them; without this the filed
  // records would be added behind the old ones.
  for (Params* p : m_params) delete p;
  m_params.clear();
  std::int32_t count = 0;
  // Without a valid count the position of everything after it is unknown, so reading stops here
  // with an empty pipe list.
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  for (std::int32_t i = 0; i < count; ++i) {
    auto* p = new Params;
    // Stored before it is read, so that a record whose read fails already belongs to the segment
    // and is freed with it.
    m_params.push_back(p);
    if (const Zcad::ErrorStatus es = p->dwgInFields(filer); es != Zcad::eOk) return es;
  }
  // The old outlines are deleted only now, after the pipes have been read; an error before this
  // point leaves them in place.
  clearDrawingEntities();
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  for (std::int32_t i = 0; i < count; ++i) {
    auto* p = new ZcDbPolyline;
    m_drawingEntities.push_back(p);
    if (const Zcad::ErrorStatus es = p->dwgInFields(filer); es != Zcad::eOk) return es;
  }
  m_color.dwgIn(filer);
  return filer->filerStatus();
}

// --- drawing outline ---

void KxRsNetTrenchSegment::getDrawingEntities(ZcArray<ZcDbPolyline*>& list) const {
  assertReadEnabled();
  // Entities of this segment's own (handed out by an earlier call) are not
  // deleted: freeing them would leave the segment with dangling outlines.
  for (int i = 0; i < list.length(); ++i)
    if (std::find(m_drawingEntities.begin(), m_drawingEntities.end(), list[i]) == m_drawingEntities.end())
      delete list[i];
  // Only the length is reset; the entries themselves were either deleted above or still belong to
  // the segment.
  list.setLogicalLength(0);
  // The list receives the segment's own pointers, not copies. The caller must not delete them, and
  // they become invalid when setDrawingEntities() or dwgInFields() replaces the outlines or the
  // segment is destroyed.
  for (ZcDbPolyline* p : m_drawingEntities) list.append(p);
}

// Takes ownership of the outlines in the list. The present ones are deleted first, so the list has
// to hold new entities.
void KxRsNetTrenchSegment::setDrawingEntities(const ZcArray<ZcDbPolyline*>& list) {
  assertWriteEnabled();
  clearDrawingEntities();
  for (int i = 0; i < list.length(); ++i) m_drawingEntities.push_back(list[i]);
}

// --- the width rule ---

double KxRsNetTrenchSegment::minBottomWidthByParams(double d, int laying, int joint) {
  // Joints kJoint1 and kJoint2 call for no extra width except under kPilling4, which has its own
  // allowance for each joint. The result is then the bare diameter and the work zone is 0.
  if ((joint == kJoint1 || joint == kJoint2) && laying != kPilling4) return d;
  switch (laying) {
    case kPilling0:
      if (joint != kJoint0) return d;
      // Small pipes get a fixed bottom of 0.7. Above that, 0.5 gives 0.8, 0.7 gives 1.0, and a
      // pipe of 1.0 is over the limit and gives 1.5.
      if (d < 0.4) return 0.7;
      return d <= 0.7 ? d + 0.3 : 1.5 * d;
    case kPilling1:
      return joint == kJoint0 && d < 219.0 ? d + 0.2 : d;
    case kPilling2:
      // The width grows in proportion to the pipe: 0.5 gives 1.1 here and 0.75 with the factor 1.5
      // of kPilling3.
      return joint == kJoint0 ? 2.2 * d : d;
    case kPilling3:
      return joint == kJoint0 ? 1.5 * d : d;
    case kPilling4: {
      // The joint is used as an index into the two tables below, so values outside their three
      // entries have to leave here.
      if (joint < kJoint0 || joint > kJoint2) return d;
      const double small[3] = {0.5, 0.6, 0.8};
      const double large[3] = {0.8, 1.0, 1.2};
      // The limits belong to the lower step. With kJoint1 a pipe of 0.5 gives 1.1 and one of 0.6
      // gives 1.6. From above 1.6 up to 3.5 the joint no longer matters: 2.0 gives 3.4. Larger
      // pipes get no allowance.
      if (d <= 0.5) return d + small[joint];
      if (d <= 1.6) return d + large[joint];
      if (d <= 3.5) return d + 1.4;
      return d;
    }
    default:
      // A laying without a case of its own adds nothing, which makes the work zone 0.
      return d;
  }
}
