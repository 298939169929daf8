/*
 * Files an older form of corridor description as a database object of its own and turns it into
 * the surface or slope descriptions that KxDbCorridorData holds. Reading accepts earlier record
 * versions and fills the fields by version; isSlope then decides which of the two conversions
 * acts, while the other returns at once. Additional station sets are nested records with their own
 * version and report trouble through the shared filer. The corridor data must already have its
 * intervals when a conversion runs, because the new description is tied to them by number.
 */
#include "KxDbCorridorSurfaceDesc.h"

#include "KxCrHooks.h"
#include "KxDbCorridorData.h"
#include "KxRsCorridorSlopeDescription.h"
#include "KxRsCorridorSurfaceDescription.h"

#include <appearance/KxStFiling.h>
#include <db/DwgFiler.h>


ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorSurfaceDesc, L"KxDbStyleObject", 33, 4, 3071, L"KXDBCORRIDORSURFACEDESC",
                        kxcr::classAppText(L"KxCrObjects", L"Object of KxDbCorridorSurfaceDesc", 6, true))

const unsigned long KxCrAdditionalStationSet::kCurrentVersionNumber = 2;
// Each version adds to the record: 2 the slope fields, 3 priorityLink, 4 useDifferentTypeLinks, 5
// the station sets, 6 formerOwnerId. A further field needs a higher number and a matching branch
// in dwgInFields().
const unsigned long KxDbCorridorSurfaceDesc::kCurrentVersionNumber = 6;

namespace {

constexpr std::int64_t kLegacyMinCodeBytes = 4 + 1 + 1 + 4;
// The least size of a filed station set: 4 bytes of version, 48 for six doubles, 6 for six flags
// and 4 for the station count, 62 in all. The caption is left out because version 1 records have
// none.
constexpr std::int64_t kLegacyMinSetBytes = 4 + 6 * 8 + 6 + 4;

void LegacyWriteTexts(ZcDbDwgFiler* filer, const ZcArray<CString>& texts) {
  filer->writeUInt32(static_cast<std::uint32_t>(texts.length()));
  for (const CString& t : texts) filer->writeString(t);
}

// Counterpart of LegacyWriteTexts(): a count, then that many strings. The list is emptied even if
// the count cannot be read.
void LegacyReadTexts(kxst::FieldReader& in, ZcArray<CString>& texts) {
  std::uint32_t n = 0;
  in.count(n, 4);
  texts.setLogicalLength(0);
  for (std::uint32_t i = 0; in.ok() && i < n; ++i) {
    CString text;
    in.str(text);
    texts.append(text);
  }
}

}  // namespace

// --- additional station set ---

KxCrAdditionalStationSet::KxCrAdditionalStationSet(double start, double end) : stationStart(start), stationEnd(end) {}

// The station count serves both arrays, so they must be equally long: three stations are filed as
// 3, three doubles, then three strings. Without a description for each station the reader would
// take the caption for one.
Zcad::ErrorStatus KxCrAdditionalStationSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
  for (double v : {stationStart, stationEnd, curveStep, tangentStep, spiralStep, verticalCurveStep})
    filer->writeDouble(v);
  for (int f : {usePlanGeomPoints, useProfileGeomPoints, usePVIPoints, useHorisontalTargetGeomPoints,
                useVerticalTargetGeomPoints, interpolate})
    filer->writeBoolean(f);
  filer->writeInt32(additionalStations.length());
  for (double s : additionalStations) filer->writeDouble(s);
  for (const CString& d : additionalStationDescriptions) filer->writeString(d);
  filer->writeString(caption);
  return Zcad::eOk;
}

// Reads over the present contents, emptying both arrays first. Failure reaches the caller through
// the filer's status, not through the answer, which is eOk throughout.
Zcad::ErrorStatus KxCrAdditionalStationSet::dwgInFields(ZcDbDwgFiler* filer) {
  additionalStations.setLogicalLength(0);
  additionalStationDescriptions.setLogicalLength(0);
  kxst::FieldReader in(filer);
  std::uint32_t version = 0, n = 0;
  in.version(version, kCurrentVersionNumber);
  for (double* v : {&stationStart, &stationEnd, &curveStep, &tangentStep, &spiralStep, &verticalCurveStep}) in.dbl(*v);
  for (int* f : {&usePlanGeomPoints, &useProfileGeomPoints, &usePVIPoints, &useHorisontalTargetGeomPoints,
                 &useVerticalTargetGeomPoints, &interpolate})
    in.boolean(*f);
  // Signed, because the writer files this count with writeInt32(), unlike the unsigned counts of
  // the other lists.
  in.signedCount(n, 12);
  for (std::uint32_t i = 0; in.ok() && i < n; ++i) {
    double s = 0.0;
    in.dbl(s);
    if (in.ok()) additionalStations.append(s);
  }
  for (std::uint32_t i = 0; in.ok() && i < n; ++i) {
    CString d;
    in.str(d);
    if (in.ok()) additionalStationDescriptions.append(d);
  }
  // Version 1 records end before the caption; reading one there would eat into the data that
  // follows the set.
  if (version > 1) in.str(caption);
  // By convention eMakeMeProxy turns down a record so that the host keeps it as a proxy. It is
  // passed to the filer because the enclosing record checks filerStatus() after each set.
  if (in.status() == Zcad::eMakeMeProxy) kxst::refuse(filer, Zcad::eMakeMeProxy);
  return Zcad::eOk;
}

// --- legacy description ---

KxDbCorridorSurfaceDesc::KxDbCorridorSurfaceDesc(const ZcDbObjectId& related) : relatedObjectId(related) {}

// The base starts out default constructed; operator= then copies its state together with the
// fields.
KxDbCorridorSurfaceDesc::KxDbCorridorSurfaceDesc(const KxDbCorridorSurfaceDesc& other) : KxDbStyleObject() {
  *this = other;
}

KxDbCorridorSurfaceDesc& KxDbCorridorSurfaceDesc::operator=(const KxDbCorridorSurfaceDesc& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbStyleObject::operator=(other);
  copyFields(other);
  return *this;
}

// Lists the fields one by one, so a new field has to be added here as well as in dwgOutFields()
// and dwgInFields(), or copies and clones lose it.
void KxDbCorridorSurfaceDesc::copyFields(const KxDbCorridorSurfaceDesc& o) {
  codes = o.codes;
  objectIds = o.objectIds;
  reservedFlag1 = o.reservedFlag1;
  styleId = o.styleId;
  reservedFlag2 = o.reservedFlag2;
  reservedInt1 = o.reservedInt1;
  reservedDouble1 = o.reservedDouble1;
  reservedInt2 = o.reservedInt2;
  reservedInt3 = o.reservedInt3;
  reservedDouble2 = o.reservedDouble2;
  reservedInt4 = o.reservedInt4;
  reservedInt5 = o.reservedInt5;
  reservedDouble3 = o.reservedDouble3;
  reservedInt6 = o.reservedInt6;
  boundaryType = o.boundaryType;
  relatedObjectId = o.relatedObjectId;
  directionType = o.directionType;
  priorityLink = o.priorityLink;
  useDifferentTypeLinks = o.useDifferentTypeLinks;
  isSlope = o.isSlope;
  slopeCodesMin = o.slopeCodesMin;
  slopeDirectionTypeMin = o.slopeDirectionTypeMin;
  slopeCalculateDirectionMin = o.slopeCalculateDirectionMin;
  slopeLineNumberMin = o.slopeLineNumberMin;
  slopeCodesMax = o.slopeCodesMax;
  slopeDirectionTypeMax = o.slopeDirectionTypeMax;
  slopeCalculateDirectionMax = o.slopeCalculateDirectionMax;
  slopeLineNumberMax = o.slopeLineNumberMax;
  stationSets = o.stationSets;
  formerOwnerId = o.formerOwnerId;
}

KxDbCorridorSurfaceDesc::~KxDbCorridorSurfaceDesc() = default;

// The caller owns the new object.
ZcRxObject* KxDbCorridorSurfaceDesc::clone() const {
  assertReadEnabled();
  return new KxDbCorridorSurfaceDesc(*this);
}

Zcad::ErrorStatus KxDbCorridorSurfaceDesc::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  KxDbStyleObject::dwgOutFields(filer);
  // The version is checked at once; later writes are judged together by the filer's status at the
  // end.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
      es != Zcad::eOk)
    return es;
  filer->writeUInt32(static_cast<std::uint32_t>(codes.length()));
  for (const KxCrSelectedCode& c : codes) c.dwgOutFields(filer);
  filer->writeUInt32(static_cast<std::uint32_t>(objectIds.length()));
  for (const ZcDbObjectId& id : objectIds) filer->writeHardPointerId(id);
  // The reserved values are read, copied and filed again to hold their places in the record;
  // neither conversion uses them.
  filer->writeBoolean(reservedFlag1);
  filer->writeBoolean(reservedFlag2);
  filer->writeInt32(reservedInt1);
  filer->writeDouble(reservedDouble1);
  filer->writeInt32(reservedInt2);
  filer->writeInt32(reservedInt3);
  filer->writeDouble(reservedDouble2);
  filer->writeInt32(reservedInt4);
  filer->writeInt32(reservedInt5);
  filer->writeDouble(reservedDouble3);
  filer->writeInt32(reservedInt6);
  filer->writeInt32(boundaryType);
  filer->writeHardPointerId(relatedObjectId);
  // The owner is filed among the fields as well, since dwgInFields() restores it from here and,
  // for records before version 6, derives formerOwnerId from it.
  filer->writeHardPointerId(ownerId());
  filer->writeHardPointerId(styleId);
  filer->writeInt32(directionType);
  filer->writeBoolean(isSlope);
  LegacyWriteTexts(filer, slopeCodesMin);
  filer->writeInt32(slopeDirectionTypeMin);
  filer->writeInt32(slopeCalculateDirectionMin);
  filer->writeInt32(slopeLineNumberMin);
  LegacyWriteTexts(filer, slopeCodesMax);
  filer->writeInt32(slopeDirectionTypeMax);
  filer->writeInt32(slopeCalculateDirectionMax);
  filer->writeInt32(slopeLineNumberMax);
  filer->writeInt32(priorityLink);
  filer->writeBoolean(useDifferentTypeLinks);
  filer->writeUInt32(static_cast<std::uint32_t>(stationSets.length()));
  for (const KxCrAdditionalStationSet& s : stationSets) s.dwgOutFields(filer);
  filer->writeHardPointerId(formerOwnerId);
  // A failed write answers the filer's status, not 0: 0 would report a
  // record cut short as written.
  return filer->filerStatus();
}

// The fields come in the order dwgOutFields() files them, with branches for what older versions
// lack. Each list is emptied only after its count was read, so a break before that point leaves
// its former contents.
Zcad::ErrorStatus KxDbCorridorSurfaceDesc::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  KxDbStyleObject::dwgInFields(filer);
  kxst::FieldReader in(filer);
  std::uint32_t version = 0, n = 0;
  in.version(version, kCurrentVersionNumber);
  if (!in.ok()) return in.status();
  in.count(n, kLegacyMinCodeBytes);
  if (in.ok()) codes.setLogicalLength(0);
  for (std::uint32_t i = 0; in.ok() && i < n; ++i) {
    KxCrSelectedCode code;
    code.dwgInFields(filer);
    // The nested record reads from the filer directly, so its failure has to be carried over into
    // this reader to stop the loop.
    in.fail(filer->filerStatus());
    if (in.ok()) codes.append(code);
  }
  in.count(n, 1);
  if (in.ok()) objectIds.setLogicalLength(0);
  for (std::uint32_t i = 0; in.ok() && i < n; ++i) {
    ZcDbObjectId id;
    in.id(id);
    if (in.ok()) objectIds.append(id);
  }
  in.boolean(reservedFlag1)
      .boolean(reservedFlag2)
      .i32(reservedInt1)
      .dbl(reservedDouble1)
      .i32(reservedInt2)
      .i32(reservedInt3)
      .dbl(reservedDouble2)
      .i32(reservedInt4)
      .i32(reservedInt5)
      .dbl(reservedDouble3)
      .i32(reservedInt6)
      .i32(boundaryType)
      .id(relatedObjectId);
  ZcDbObjectId owner;
  in.id(owner);
  if (in.ok()) setOwnerId(owner);
  in.id(styleId).i32(directionType);
  if (version >= 2) {
    in.boolean(isSlope);
    LegacyReadTexts(in, slopeCodesMin);
    in.i32(slopeDirectionTypeMin).i32(slopeCalculateDirectionMin).i32(slopeLineNumberMin);
    LegacyReadTexts(in, slopeCodesMax);
    in.i32(slopeDirectionTypeMax).i32(slopeCalculateDirectionMax).i32(slopeLineNumberMax);
  }
  if (version >= 3) in.i32(priorityLink);
  // Only version 4 files a flag and a double here. They are read and dropped, as otherwise
  // useDifferentTypeLinks would be taken from the wrong place.
  if (version == 4) {
    int dropped = 0;
    double droppedValue = 0.0;
    in.boolean(dropped).dbl(droppedValue);
  }
  if (version >= 4) in.boolean(useDifferentTypeLinks);
  if (version >= 5) {
    in.count(n, kLegacyMinSetBytes);
    if (in.ok()) stationSets.setLogicalLength(0);
    for (std::uint32_t i = 0; in.ok() && i < n; ++i) {
      KxCrAdditionalStationSet set;
      set.dwgInFields(filer);
      in.fail(filer->filerStatus());
      if (in.ok()) stationSets.append(set);
    }
  }
  if (version >= 6) in.id(formerOwnerId);
  // Before version 6 the record has no former owner, so the owner it names takes that role: a
  // version 5 record with owner A ends with formerOwnerId A and a null owner.
  if (version < 6) {
    formerOwnerId = ownerId();
    setOwnerId(ZcDbObjectId::kNull);
  }
  // A damaged record answers the filer's status, not 0: 0 would report it
  // as read.
  return in.ok() ? Zcad::eOk : in.status();
}

// Appends a surface description and fills it; data must be open for write, as
// createSurfaceDescription() asserts. Slopes are left to the other conversion, so a caller may run
// both on any object.
void KxDbCorridorSurfaceDesc::convertToCoridorSurfaceDescription(KxDbCorridorData* data) const {
  if (isSlope) return;
  KxRsCorridorSurfaceDescription* d = data->surfaceDescriptionAt(data->createSurfaceDescription());
  d->setName(name());
  d->setDescription(description());
  d->setStyleId(styleId);
  // The casts rest on the filed integers having the same numbering as the enumerations.
  d->setBoundaryType(static_cast<KxRsCorridorSurfaceDescription::BoundaryType>(boundaryType));
  d->setDirectionType(static_cast<KxRsCorridorSurfaceDescription::DirectionType>(directionType));
  d->setPriorityLink(static_cast<KxRsCorridorSurfaceDescription::LinkPriority>(priorityLink));
  d->appendCode(codes);
  // One flag serves all intervals. With one station set and intervals numbered 4 and 7, the calls
  // are addInterval(4, 1) and addInterval(7, 1); without station sets the flag is 0. Numbers are
  // passed rather than positions, because positions shift.
  const int flag = stationSets.isEmpty() ? 0 : 1;
  for (int i = 0; i < data->intervalCount(); ++i)
    d->addInterval(static_cast<int>(data->intervalAt(i)->number()), flag);
  d->setUseDifferentTypeLinks(useDifferentTypeLinks);
}

// Counterpart for slopes, which take their codes from the separate minimum and maximum lists
// instead of from codes.
void KxDbCorridorSurfaceDesc::convertToCoridorSlopeDescription(KxDbCorridorData* data) const {
  if (!isSlope) return;
  KxRsCorridorSlopeDescription* d = data->slopeDescriptionAt(data->createSlopeDescription());
  d->setName(name());
  d->setDescription(description());
  d->setStyleId(styleId);
  d->setDirectionType(static_cast<KxRsCorridorSlopeDescription::DirectionType>(directionType));
  d->setPriorityLink(static_cast<KxRsCorridorSlopeDescription::LinkPriority>(priorityLink));
  using Slope = KxRsCorridorSlopeDescription;
  d->setSlopeDirectionTypeMin(static_cast<Slope::DirectionType>(slopeDirectionTypeMin));
  d->setSlopeCalculateDirectionMin(static_cast<Slope::SlopeCalculateDirection>(slopeCalculateDirectionMin));
  d->setSlopeLineNumberMin(slopeLineNumberMin);
  d->setSlopeDirectionTypeMax(static_cast<Slope::DirectionType>(slopeDirectionTypeMax));
  d->setSlopeCalculateDirectionMax(static_cast<Slope::SlopeCalculateDirection>(slopeCalculateDirectionMax));
  d->setSlopeLineNumberMax(slopeLineNumberMax);
  d->appendSlopeCodeMin(slopeCodesMin);
  d->appendSlopeCodeMax(slopeCodesMax);
  const int flag = stationSets.isEmpty() ? 0 : 1;
  // Ties the slope to the intervals present at this moment; those added later are not included by
  // this call.
  for (int i = 0; i < data->intervalCount(); ++i)
    d->addInterval(static_cast<int>(data->intervalAt(i)->number()), flag);
}
