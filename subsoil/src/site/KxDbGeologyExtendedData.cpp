// The section source data: the base, the boreholes and the ground line.
#include "KxDbGeologyExtendedData.h"
#include "KxGoSampleBase.h"

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologySampleLine.h"
#include "KxDbGeologySite.h"
#include "KxGoFiling.h"
#include "KxGoGroundCrossing.h"
#include "KxGoHooks.h"

#include "KxDbAlignment.h"
#include "KxDbCrossSection.h"
#include "KxDbProfile.h"
#include "KxDbSampleLine.h"
#include "KxRsProfilePVI.h"

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStNoValue.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <dbent/Polyline.h>

// Ties a geological section to its source: a base line, a list of boreholes and a ground line. The
// base may be a geology sample line, an alignment or a road sample line, and a stored type code of
// 0, 1 or 2 selects the class used to turn plan points into station and offset and back. The
// ground line comes from a named surface or, for an alignment, from a profile. Other objects are
// held by id and opened for each call. After construction, updateReferences must run to make the
// site and the base aware of this object.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyExtendedData, L"KxDbStyleEntity", 33, 4, 0, L"KXDBGEOLOGYEXTENDEDDATA",
                        kxgo::classAppText(L"Геологические данные"))

namespace {

// Answer of stationOffset and pointLocation when the base does not open. It differs from (0, 0),
// which they give when the base opens but does not match its type code.
const ZcGePoint2d kGeoNoPoint(KxSt::kNoValue, KxSt::kNoValue);

}  // namespace

KxDbGeologyExtendedData::KxDbGeologyExtendedData() = default;
// Stores both ids and opens the base just long enough to learn its type. If the base does not
// open, the type keeps its initial value until updateReferences sets it. Nothing is registered
// with the site or the base here.
KxDbGeologyExtendedData::KxDbGeologyExtendedData(const ZcDbObjectId& siteId, const ZcDbObjectId& sampleObjectId)
    : m_siteId(siteId), m_sampleObjectId(sampleObjectId) {
  ZcDbObject* base = nullptr;
  if (zcdbOpenObject(base, sampleObjectId, ZcDb::kForRead) == Zcad::eOk) {
    m_sampleType = kxgo::sampleTypeOf(base);
    base->close();
  }
}
// The assignment copies the members, so the list of fields is kept in one place, operator=.
KxDbGeologyExtendedData::KxDbGeologyExtendedData(const KxDbGeologyExtendedData& other) : KxDbStyleEntity(other) {
  *this = other;
}
KxDbGeologyExtendedData& KxDbGeologyExtendedData::operator=(const KxDbGeologyExtendedData& other) {
  assertWriteEnabled();
  // Self-assignment stops here, before the base class and the borehole list are copied onto
  // themselves. copyFrom relies on this too.
  if (this == &other) return *this;
  KxDbStyleEntity::operator=(other);
  m_sampleType = other.m_sampleType;
  m_siteId = other.m_siteId;
  m_boreholes = other.m_boreholes;
  m_sectionId = other.m_sectionId;
  m_sampleObjectId = other.m_sampleObjectId;
  m_surfaceName = other.m_surfaceName;
  m_profileId = other.m_profileId;
  m_recalculate = other.m_recalculate;
  return *this;
}
KxDbGeologyExtendedData::~KxDbGeologyExtendedData() = default;
// The new object belongs to the caller and names the same site, section and base; neither site nor
// base is told of it.
ZcRxObject* KxDbGeologyExtendedData::clone() const {
  assertReadEnabled();
  return new KxDbGeologyExtendedData(*this);
}
Zcad::ErrorStatus KxDbGeologyExtendedData::copyFrom(const ZcRxObject* other) {
  // Only another source-data object is assigned: taking an object of another
  // class as one would read fields it does not have (foreign memory).
  const KxDbGeologyExtendedData* data = KxDbGeologyExtendedData::cast(other);
  if (data == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *data;
  return Zcad::eOk;
}

// Gives the station in x and the offset in y. The offset is a distance and so never negative: it
// does not tell the left side from the right. For a plan point (3, 4) whose closest point on the
// line is (0, 0) the offset is 5.
ZcGePoint2d kxgo::sampleLineStationOffset(const KxDbSampleLine* sample, const ZcGePoint2d& planPoint) {
  // The station from the alignment crossing; the offset is the plan distance
  // to the closest point of the line (0 when there is none).
  double offset = 0.0;
  ZcGePoint3d closest;
  // The point is put at height 0, and only x and y of the closest point are used, so heights do
  // not enter the offset.
  const ZcGePoint3d given(planPoint.x, planPoint.y, 0.0);
  if (sample->getClosestPointTo(given, closest, false) == Zcad::eOk)
    offset = ZcGePoint2d(closest.x, closest.y).distanceTo(planPoint);
  return ZcGePoint2d(sample->pointOffset(planPoint), offset);
}

// Maps a base object to the code that is stored and filed: 0 geology sample line, 1 alignment, 2
// sample line, -1 anything else or null. The codes are in saved drawings, so they must not be
// renumbered. The test is for the exact class; an object of a derived class gives -1.
int kxgo::sampleTypeOf(const ZcDbObject* object) {
  if (object == nullptr) return -1;
  if (object->isA() == KxDbGeologySampleLine::desc()) return 0;
  if (object->isA() == KxDbAlignment::desc()) return 1;
  if (object->isA() == KxDbSampleLine::desc()) return 2;
  return -1;
}

// Registers this object with its site and its base. It needs a valid objectId(), so it must run
// after the object is added to a database. The two steps are independent: a site that does not
// open does not prevent the link from the base.
void KxDbGeologyExtendedData::updateReferences() {
  assertWriteEnabled();
  KxDbGeologySite* site = nullptr;
  if (zcdbOpenObject(site, m_siteId, ZcDb::kForWrite) == Zcad::eOk) {
    site->extendedDataAppend(objectId());
    site->close();
  }
  ZcDbObject* base = nullptr;
  if (zcdbOpenObject(base, m_sampleObjectId, ZcDb::kForWrite) != Zcad::eOk) return;
  // The type is taken afresh from the open object, which is what makes the unchecked static_casts
  // below correct.
  m_sampleType = kxgo::sampleTypeOf(base);
  if (m_sampleType == 0) static_cast<KxDbGeologySampleLine*>(base)->setGeologyExtendedDataId(objectId());
  else if (m_sampleType == 1) static_cast<KxDbAlignment*>(base)->setGeologyExtendedDataId(objectId());
  else if (m_sampleType == 2) static_cast<KxDbSampleLine*>(base)->setGeologyExtendedDataId(objectId());
  base->close();
}

// The site, the base and its type have getters but no setters, since they belong together: they
// come from the constructor, assignment or filing, and updateReferences refreshes the type.
KXOB_GETTER(KxDbGeologyExtendedData, ZcDbObjectId, geologySiteId, m_siteId)
KXOB_GETTER(KxDbGeologyExtendedData, ZcDbObjectId, sectionId, m_sectionId)
KXOB_SETTER(KxDbGeologyExtendedData, const ZcDbObjectId&, setSecionId, m_sectionId)
KXOB_GETTER(KxDbGeologyExtendedData, int, sampleObjectType, m_sampleType)
KXOB_GETTER(KxDbGeologyExtendedData, ZcDbObjectId, sampleObjectId, m_sampleObjectId)
ZcDbEntity* KxDbGeologyExtendedData::sampleObject() const {
  assertReadEnabled();
  ZcDbEntity* base = nullptr;
  if (zcdbOpenObject(base, m_sampleObjectId, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  // The base is returned open for reading, and the caller must close it. While it stays open,
  // nobody can open it for writing. Null means it did not open.
  return base;
}
KXOB_GETTER(KxDbGeologyExtendedData, CString, surfaceName, m_surfaceName)
KXOB_SETTER(KxDbGeologyExtendedData, const CString&, setSurfaceName, m_surfaceName)
KXOB_GETTER(KxDbGeologyExtendedData, ZcDbObjectId, alignmentProfileId, m_profileId)
KXOB_SETTER(KxDbGeologyExtendedData, const ZcDbObjectId&, setAlignmentProfileId, m_profileId)
KXOB_GETTER(KxDbGeologyExtendedData, int, isNeedRecalculateSection, m_recalculate)
KXOB_SETTER(KxDbGeologyExtendedData, int, setIsNeedRecalculateSection, m_recalculate)

int KxDbGeologyExtendedData::boreholeCount() const {
  assertReadEnabled();
  return m_boreholes.length();
}
// Appends without looking for duplicates; a caller that wants each borehole once should ask
// boreholeContains first.
void KxDbGeologyExtendedData::boreholeAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_boreholes.append(id);
}
void KxDbGeologyExtendedData::boreholeAppend(const ZcDbObjectIdArray& ids) {
  assertWriteEnabled();
  for (int i = 0; i < ids.length(); ++i) m_boreholes.append(ids[i]);
}
void KxDbGeologyExtendedData::boreholeSetAt(int index, const ZcDbObjectId& id) {
  assertWriteEnabled();
  // An index outside the list is ignored: writing there would corrupt memory.
  if (index >= 0 && index < m_boreholes.length()) m_boreholes[index] = id;
}
// Linear search that gives the first match, so with a borehole listed at 1 and 3 the answer is 1.
// An absent id gives -1, on which boreholeContains relies.
int KxDbGeologyExtendedData::boreholeFind(const ZcDbObjectId& id) const {
  assertReadEnabled();
  for (int i = 0; i < m_boreholes.length(); ++i)
    if (m_boreholes[i] == id) return i;
  return -1;
}
bool KxDbGeologyExtendedData::boreholeContains(const ZcDbObjectId& id) const { return boreholeFind(id) >= 0; }
ZcDbObjectId KxDbGeologyExtendedData::boreholeId(int index) const {
  assertReadEnabled();
  // An index outside the list gives the null id: reading there would crash.
  return index >= 0 && index < m_boreholes.length() ? m_boreholes[index] : ZcDbObjectId::kNull;
}
void KxDbGeologyExtendedData::boreholeRemoveAt(int index) {
  assertWriteEnabled();
  // Later boreholes move down one place: after removing index 1 of four, the old index 2 is 1.
  // Loops that remove should run from the end. An index outside the list does nothing.
  if (index >= 0 && index < m_boreholes.length()) m_boreholes.removeAt(index);
}
void KxDbGeologyExtendedData::boreholeRemoveAll() {
  assertWriteEnabled();
  m_boreholes.setLogicalLength(0);
}

// Here and below the base is taken as the class its stored type names only
// when it is one (cast): a record whose type does not match its base would
// otherwise call the wrong class's members on it.
ZcGePoint2d KxDbGeologyExtendedData::stationOffset(const ZcGePoint2d& planPoint) const {
  assertReadEnabled();
  ZcDbObject* base = nullptr;
  if (zcdbOpenObject(base, m_sampleObjectId, ZcDb::kForRead) != Zcad::eOk) return kGeoNoPoint;
  // Stays (0, 0) when the type code is unknown or the cast fails.
  ZcGePoint2d result(0, 0);
  if (m_sampleType == 0) {
    if (auto* line = KxDbGeologySampleLine::cast(base)) result = line->stationOffset(planPoint);
  } else if (m_sampleType == 1) {
    if (auto* alignment = KxDbAlignment::cast(base)) result = alignment->stationOffset(planPoint);
  } else if (m_sampleType == 2) {
    if (auto* sample = KxDbSampleLine::cast(base)) result = kxgo::sampleLineStationOffset(sample, planPoint);
  }
  // Each branch comes through here, so the base is closed whether or not its cast succeeded.
  base->close();
  return result;
}
// Splits the point form into two values: x is the station, y the offset.
void KxDbGeologyExtendedData::stationOffset(const ZcGePoint2d& planPoint, double& station, double& offset) const {
  const ZcGePoint2d so = stationOffset(planPoint);
  station = so.x;
  offset = so.y;
}
// The way back from station and offset to a plan point, using the same type code and the same two
// fallback results as stationOffset.
ZcGePoint2d KxDbGeologyExtendedData::pointLocation(double station, double offset) const {
  assertReadEnabled();
  ZcDbObject* base = nullptr;
  if (zcdbOpenObject(base, m_sampleObjectId, ZcDb::kForRead) != Zcad::eOk) return kGeoNoPoint;
  ZcGePoint2d result(0, 0);
  if (m_sampleType == 0) {
    if (auto* line = KxDbGeologySampleLine::cast(base)) result = line->pointLocation(station, offset);
  } else if (m_sampleType == 1) {
    if (auto* alignment = KxDbAlignment::cast(base)) result = alignment->pointLocation(station, offset);
  } else if (m_sampleType == 2) {
    if (auto* sample = KxDbSampleLine::cast(base)) {
      // Here the station runs from the first vertex of the line's plan
      // polyline, not from the alignment crossing as in stationOffset.
      KxRsAlignmentPlan plan;
      const ZcGePolyline2d line = sample->polyline();
      // A line with no vertices adds nothing to the plan.
      if (line.numControlPoints() > 0) plan.append(line);
      result = plan.pointLocation(station, offset);
    }
  }
  base->close();
  return result;
}
ZcGePoint2d KxDbGeologyExtendedData::pointLocation(const ZcGePoint2d& so) const { return pointLocation(so.x, so.y); }

// Appends the ground line to points, which is not cleared first. Returns 0 when the base does not
// open or the surface provider is missing or fails. Otherwise it returns 1, even if no points were
// added, for example with an empty surface name or a profile that does not open; callers should
// test the array as well.
int KxDbGeologyExtendedData::getSectionProfile(ZcArray<ZcGePoint2d>& points) const {
  assertReadEnabled();
  ZcDbObject* base = nullptr;
  if (zcdbOpenObject(base, m_sampleObjectId, ZcDb::kForRead) != Zcad::eOk) return 0;
  // Uses the type of the object actually opened, not the stored code, so the static_cast to the
  // sample line further down is correct even if the record disagrees.
  const int type = kxgo::sampleTypeOf(base);
  if (type == 0 && !m_surfaceName.IsEmpty()) {
    // The ground under a geology sample line is computed by a registered callback; without one
    // there is no way to get it here.
    const KxGoGetSampleLineProfileBySurfaceFunc provider = kxgo::callbacks().sampleLineProfile;
    if (provider == nullptr || provider(this, points) == 0) {
      // This early return needs its own close, or the base would stay open.
      base->close();
      return 0;
    }
  } else if (type == 1) {
    KxDbProfile* profile = nullptr;
    if (zcdbOpenObject(profile, m_profileId, ZcDb::kForRead) == Zcad::eOk) {
      // Takes just the vertices of the profile, so the ground line is straight between them.
      for (int i = 0; i < profile->pviCount(); ++i) points.append(profile->pviAt(i)->position());
      profile->close();
    }
  } else if (type == 2 && !m_surfaceName.IsEmpty()) {
    // The cross section of that surface on the sample line: (offset, elevation).
    const ZcDbObjectId sectionId = static_cast<KxDbSampleLine*>(base)->sectionAtName(m_surfaceName);
    KxDbCrossSection* section = nullptr;
    if (zcdbOpenObject(section, sectionId, ZcDb::kForRead) == Zcad::eOk) {
      // The section fills a local array, and its points are then added to whatever the caller
      // already had.
      ZcArray<ZcGePoint2d> ground;
      section->polyline(ground, 0);
      section->close();
      for (int i = 0; i < ground.length(); ++i) points.append(ground[i]);
    }
  }
  base->close();
  return 1;
}

double KxDbGeologyExtendedData::boreholeStation(int index) const {
  // The 1 asks for the borehole's own position. With 0, boreholePosition would call this method
  // again for the station and the two would never end.
  const ZcGePoint3d p = boreholePosition(index, 1);
  return stationOffset(ZcGePoint2d(p.x, p.y)).x;
}

// Gives the plan position of the borehole's mouth, with its own height or, when
// useBoreholeElevation is 0, the ground line's height at its station. With the mouth at (10, 20,
// 105) and the ground at 103.5 there, 1 gives (10, 20, 105) and 0 gives (10, 20, 103.5).
ZcGePoint3d KxDbGeologyExtendedData::boreholePosition(int index, int useBoreholeElevation) const {
  assertReadEnabled();
  // Result for a bad index or a borehole that does not open. The no-value mark is in x and y while
  // z is 0, so test x or y, not z.
  const ZcGePoint3d none(KxSt::kNoValue, KxSt::kNoValue, 0);
  if (index < 0 || index >= m_boreholes.length()) return none;
  KxDbGeologyBorehole* borehole = nullptr;
  if (zcdbOpenObject(borehole, m_boreholes[index], ZcDb::kForRead) != Zcad::eOk) return none;
  const ZcGePoint3d mouth = borehole->position();
  borehole->close();
  if (useBoreholeElevation) return mouth;
  ZcArray<ZcGePoint2d> profile;
  // Without a ground line the mouth's own height is used, as it is below when the line gives no
  // height at this station.
  if (!getSectionProfile(profile)) return mouth;
  const double station = boreholeStation(index);
  double z = 0.0;
  if (kxgo::groundElevationAt(profile, station, z)) return ZcGePoint3d(mouth.x, mouth.y, z);
  return mouth;
}

// For an index outside the list this gives 0, the z of the no-value position, which looks the same
// as a real height of 0.
double KxDbGeologyExtendedData::boreholeElevation(int index, int useBoreholeElevation) const {
  return boreholePosition(index, useBoreholeElevation).z;
}

CString KxDbGeologyExtendedData::sampleObjectName() const {
  assertReadEnabled();
  // The question marks remain as the name when the base does not open or is not of the class its
  // type code names.
  CString name(L"?????");
  ZcDbObject* base = nullptr;
  if (zcdbOpenObject(base, m_sampleObjectId, ZcDb::kForRead) != Zcad::eOk) return name;
  // Both kinds of sample line take their name through the common base KxDbStyleEntity, while the
  // alignment is cast to its own class.
  if (m_sampleType == 0 || m_sampleType == 2) {
    if (auto* entity = KxDbStyleEntity::cast(base)) name = entity->name();
  } else if (m_sampleType == 1) {
    if (auto* alignment = KxDbAlignment::cast(base)) name = alignment->name();
  }
  base->close();
  return name;
}

CString KxDbGeologyExtendedData::sampleObjectDescription() const {
  assertReadEnabled();
  // Same placeholder and same choice of class as in sampleObjectName; a new base type has to be
  // added to both.
  CString text(L"?????");
  ZcDbObject* base = nullptr;
  if (zcdbOpenObject(base, m_sampleObjectId, ZcDb::kForRead) != Zcad::eOk) return text;
  if (m_sampleType == 0 || m_sampleType == 2) {
    if (auto* entity = KxDbStyleEntity::cast(base)) text = entity->description();
  } else if (m_sampleType == 1) {
    if (auto* alignment = KxDbAlignment::cast(base)) text = alignment->description();
  }
  base->close();
  return text;
}

// Collects the ids of the views of the base, asking the class that the type code names.
int KxDbGeologyExtendedData::sampleObjectViewArray(ZcDbObjectIdArray& views) const {
  assertReadEnabled();
  ZcDbObject* base = nullptr;
  if (zcdbOpenObject(base, m_sampleObjectId, ZcDb::kForRead) == Zcad::eOk) {
    if (m_sampleType == 0) {
      if (auto* line = KxDbGeologySampleLine::cast(base)) line->viewGetObjectIdArray(views);
    } else if (m_sampleType == 1) {
      if (auto* alignment = KxDbAlignment::cast(base)) alignment->viewGetObjectIdArray(views);
    } else if (m_sampleType == 2) {
      if (auto* sample = KxDbSampleLine::cast(base)) sample->viewGetObjectIdArray(views, 0);
    }
    base->close();
  }
  // Tests the array rather than the call: ids the caller left in it give 1 even if the base did
  // not open.
  return views.isEmpty() ? 0 : 1;
}

Zcad::ErrorStatus KxDbGeologyExtendedData::subErase(bool erasing) {
  // The base class decides first; if it refuses, the site, the base line and the section are left
  // alone.
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::subErase(erasing); es != Zcad::eOk) return es;
  // When the site drives the erase it is the parent, and it is neither opened again nor asked to
  // change its list from here.
  if (idParenForErase() != m_siteId) {
    KxDbGeologySite* site = nullptr;
    if (zcdbOpenObject(site, m_siteId, ZcDb::kForWrite) == Zcad::eOk) {
      site->extendedDataRemove(objectId());
      site->close();
    }
  }
  // Applies to alignments and sample lines, and is skipped when that object is itself the one
  // driving the erase.
  if ((m_sampleType == 1 || m_sampleType == 2) && idParenForErase() != m_sampleObjectId) {
    ZcDbObject* base = nullptr;
    if (zcdbOpenObject(base, m_sampleObjectId, ZcDb::kForRead) == Zcad::eOk) {
      // Opened for reading first and then raised to writing; if the upgrade is refused, the link
      // is left as it is and the object is still closed.
      if (base->upgradeOpen() == Zcad::eOk) {
        if (auto* alignment = KxDbAlignment::cast(base)) alignment->setGeologyExtendedDataId(ZcDbObjectId::kNull);
        else if (auto* sample = KxDbSampleLine::cast(base)) sample->setGeologyExtendedDataId(ZcDbObjectId::kNull);
      }
      base->close();
    }
  }
  // The general entity class is enough, because only the erase and its parent mark are needed.
  KxDbStyleEntity* section = nullptr;
  if (zcdbOpenObject(section, m_sectionId, ZcDb::kForWrite) == Zcad::eOk) {
    // Names this object as the parent, so the section can tell through idParenForErase who drives
    // its erase. The mark is taken off afterwards, or a later erase of the section on its own
    // would look as if it came from here.
    section->setParentForErase(this);
    section->erase(erasing);
    section->resetParentForErase();
    section->close();
  }
  return Zcad::eOk;
}

// Order of the record: type, site, boreholes, section, base, surface name, profile, recalculate
// flag. dwgInFields depends on exactly this order.
Zcad::ErrorStatus KxDbGeologyExtendedData::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_sampleType);
  filer->writeHardPointerId(ZcDbHardPointerId(m_siteId));
  kxgo::writeIdList(filer, m_boreholes, false);
  filer->writeHardPointerId(ZcDbHardPointerId(m_sectionId));
  filer->writeHardPointerId(ZcDbHardPointerId(m_sampleObjectId));
  filer->writeString(static_cast<const wchar_t*>(m_surfaceName));
  // The profile is a soft pointer, unlike the site, section and base: this reference alone does
  // not keep it from being purged. The reader must use the matching soft call.
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_profileId));
  filer->writeBoolean(m_recalculate);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyExtendedData::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Starts at -1, the code sampleTypeOf uses for no supported base.
  std::int32_t type = -1;
  filer->readInt32(&type);
  // Taken as filed and not checked against the base, because other objects may not be loaded yet
  // while this one is being read. The casts in the methods above deal with a code that does not
  // match.
  m_sampleType = type;
  ZcDbHardPointerId site;
  filer->readHardPointerId(&site);
  m_siteId = site;
  // The list has a variable length, so a failure in it leaves the position of the later fields
  // unknown; reading stops and they keep their values. The last argument must equal the one given
  // to writeIdList.
  if (const Zcad::ErrorStatus es = kxgo::readIdList(filer, m_boreholes, false); es != Zcad::eOk) return es;
  ZcDbHardPointerId section, sample;
  filer->readHardPointerId(&section);
  m_sectionId = section;
  filer->readHardPointerId(&sample);
  m_sampleObjectId = sample;
  filer->readString(m_surfaceName);
  ZcDbSoftPointerId profile;
  filer->readSoftPointerId(&profile);
  m_profileId = profile;
  filer->readBoolean(&m_recalculate);
  // Reports an error from any of the single reads above, which are not checked where they happen.
  return filer->filerStatus();
}
