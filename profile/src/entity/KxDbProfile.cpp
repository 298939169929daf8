// The profile entity: fields, copying and the drawing-file record of every
// version.
#include "KxDbProfile.h"

#include "KxDbProfileStyle.h"
#include "KxPfClassText.h"

#include <KxDbAlignment.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <dbent/Polyline.h>

#include <memory>

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfile, L"KxDbStyleEntity", 33, 4, 0, L"KXDBPROFILE", kxpfClassAppText(L"Профиль"))

KxDbProfile::KxDbProfile()
    : m_views(0, 4),
      m_overrides(0, 4),
      m_pvis(0, 16),
      m_pLabelSet(std::make_unique<KxDbProfileLabelSet>()),
      m_pStationDataSet(std::make_unique<KxDbProfileStationDataSet>()) {
  f.midPVIDescription =
      CString(L"ВУ") + kxstDefaultValueFormatString(KxSt::kValueInteger, L"Следующий счетчик", nullptr);
  m_pLabelSet->setOwnerDbObject(this);
  m_pStationDataSet->setOwnerDbObject(this);
}

KxDbProfile::KxDbProfile(const KxDbProfile& other)
    : KxDbStyleEntity(),
      m_views(0, 4),
      m_overrides(0, 4),
      m_pvis(0, 16),
      m_pLabelSet(std::make_unique<KxDbProfileLabelSet>()),
      m_pStationDataSet(std::make_unique<KxDbProfileStationDataSet>()) {
  m_pLabelSet->setOwnerDbObject(this);
  m_pStationDataSet->setOwnerDbObject(this);
  *this = other;
}

KxDbProfile& KxDbProfile::operator=(const KxDbProfile& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  setPropertiesFrom(&other);
  KxDbStyleEntity::operator=(other);
  // The copies of the PVIs are numbered 1, 2, ... in list order.
  pviRemoveAll();
  for (int i = 0; i < other.m_pvis.length(); ++i) {
    auto* copy = new KxRsProfilePVI(*other.m_pvis[i]);
    copy->m_pPrev = copy->m_pNext = nullptr;
    if (!pviAppend(copy)) delete copy;
  }
  const std::uint32_t next = f.nextPVINumber;
  f = other.f;
  f.nextPVINumber = next;
  m_views = other.m_views;
  m_markerFactory = other.m_markerFactory;
  overrideRemoveAll();
  for (int i = 0; i < other.m_overrides.length(); ++i) {
    auto* copy = new KxRsProfileOverride(*other.m_overrides[i]);
    copy->setOwnerDbObject(this);
    m_overrides.append(copy);
  }
  *m_pLabelSet = *other.m_pLabelSet;
  *m_pStationDataSet = *other.m_pStationDataSet;
  return *this;
}

KxDbProfile::~KxDbProfile() {
  m_pStationDataSet.reset();
  m_pLabelSet.reset();
  for (int i = 0; i < m_pvis.length(); ++i) delete m_pvis[i];
  for (int i = 0; i < m_overrides.length(); ++i) delete m_overrides[i];
}

ZcRxObject* KxDbProfile::clone() const {
  assertReadEnabled();
  return new KxDbProfile(*this);
}

CString KxDbProfile::objectTypeName() const { return CString(L"Профиль"); }

void KxDbProfile::setName(const CString& name) {
  assertWriteEnabled();
  if (name != KxDbStyleEntity::name()) KxDbStyleEntity::setName(name);
}

int KxDbProfile::isDrawingOnlyObject() const { return 0; }

KxDbProfileStyle* KxDbProfile::style() const {
  KxDbProfileStyle* style = nullptr;
  const ZcDbObjectId id = styleId();
  if (id.isNull() || zcdbOpenObject(style, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return style;
}

KxDbAlignment* KxDbProfile::alignment() const {
  KxDbAlignment* alignment = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(alignment, f.alignmentId, ZcDb::kForRead);
  if (es == Zcad::eOk) return alignment;
  // A link that a damaged drawing or another module left without its
  // alignment (null, unknown, erased or of another class) gives null
  // instead of stopping the host, which would lose the user's unsaved work;
  // callers treat it as a failure.
  if (es == Zcad::eNullObjectId || es == Zcad::eUnknownHandle || es == Zcad::eWasErased ||
      es == Zcad::ePermanentlyErased || es == Zcad::eNotThatKindOfClass)
    return nullptr;
  kxst::failStatus(L"KxDbProfile", __LINE__, es);
  return nullptr;
}

// --- fields ---

ZcDbObjectId KxDbProfile::alignmentId() const {
  assertReadEnabled();
  return f.alignmentId;
}
void KxDbProfile::setAlignmentId(const ZcDbObjectId& id) { f.alignmentId = id; }
KXOB_ACCESSORS(KxDbProfile, int, profileNumber, setProfileNumber, f.profileNumber)
KXOB_GETTER(KxDbProfile, ZcDbObjectId, driverId, f.driverId)
void KxDbProfile::setDriverId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  f.driverId = id;
}
KXOB_ACCESSORS(KxDbProfile, int, showTooltip, setShowTooltip, f.showTooltip)
KXOB_GETTER(KxDbProfile, ZcDbObjectId, profileOtherId, f.profileOtherId)
void KxDbProfile::setProfileOtherId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  f.profileOtherId = id;
}
KXOB_ACCESSORS(KxDbProfile, int, showTooltipProfileOther, setShowTooltipProfileOther, f.showTooltipProfileOther)
KXOB_ACCESSORS(KxDbProfile, int, showTooltipProfileDifference, setShowTooltipProfileDifference, f.showTooltipProfileDifference)
KXOB_GETTER(KxDbProfile, CString, surfaceName, f.surfaceName)
void KxDbProfile::setSurfaceName(const CString& name) {
  assertWriteEnabled();
  f.surfaceName = name;
}
KXOB_ACCESSORS(KxDbProfile, int, updateDynamic, setUpdateDynamic, f.updateDynamic)
KXOB_GETTER(KxDbProfile, int, tableFixingNumber, f.tableFixingNumber)
KXOB_GETTER(KxDbProfile, int, isAddPointsFixingTable, f.isAddPointsFixingTable)
void KxDbProfile::setIsAddPointsFixingTable(int flag, int number) {
  assertWriteEnabled();
  f.isAddPointsFixingTable = flag;
  f.tableFixingNumber = number;
}
KXOB_ACCESSORS(KxDbProfile, int, useRangeStation, setUseRangeStation, f.useRangeStation)
KXOB_GETTER(KxDbProfile, double, rangeStartStation, f.rangeStartStation)
KXOB_GETTER(KxDbProfile, double, rangeEndStation, f.rangeEndStation)
void KxDbProfile::setRangeStation(double start, double end) {
  assertWriteEnabled();
  f.rangeStartStation = start;
  f.rangeEndStation = end;
}
KXOB_ACCESSORS(KxDbProfile, std::uint8_t, outBorderMode, setOutBorderMode, f.outBorderMode)
KXOB_ACCESSORS(KxDbProfile, double, outBorderElevation, setOutBorderElevation, f.outBorderElevation)
KXOB_ACCESSORS(KxDbProfile, int, isAddPointsStations, setIsAddPointsStations, f.isAddPointsStations)
KXOB_GETTER(KxDbProfile, int, isAddPointsStartEnd, f.isAddPointsStartEnd)
void KxDbProfile::setIsAddPointsStartEnd(int value) {
  assertReadEnabled();
  f.isAddPointsStartEnd = value;
}
KXOB_GETTER(KxDbProfile, int, isAddPointsByStep, f.isAddPointsByStep)
KXOB_GETTER(KxDbProfile, double, pointsStep, f.pointsStep)
void KxDbProfile::setIsAddPointsByStep(int flag, double step) {
  assertWriteEnabled();
  f.isAddPointsByStep = flag;
  f.pointsStep = step;
}
KXOB_ACCESSORS(KxDbProfile, int, isAddPointsIntersect, setIsAddPointsIntersect, f.isAddPointsIntersect)
KXOB_GETTER(KxDbProfile, int, isAddPointsVGP, f.isAddPointsVGP)
KXOB_GETTER(KxDbProfile, int, profileVGPNumber, f.profileVGPNumber)
void KxDbProfile::setIsAddPointsVGP(int flag, int number) {
  assertWriteEnabled();
  f.isAddPointsVGP = flag;
  f.profileVGPNumber = number;
}
KXOB_GETTER(KxDbProfile, int, isRoundElevation, f.isRoundElevation)
KXOB_GETTER(KxDbProfile, std::uint8_t, roundPrecitionElevation, f.roundPrecitionElevation)
void KxDbProfile::setIsRoundElevation(int flag, std::uint8_t precision) {
  assertWriteEnabled();
  f.isRoundElevation = flag;
  f.roundPrecitionElevation = precision;
}
KXOB_ACCESSORS(KxDbProfile, double, alignmentOffset, setAlignmentOffset, f.alignmentOffset)
KXOB_ACCESSORS(KxDbProfile, int, recreateProfile, setRecreateProfile, f.recreateProfile)
KXOB_ACCESSORS(KxDbProfile, int, isAddPointsHGP, setIsAddPointsHGP, f.isAddPointsHGP)
KXOB_ACCESSORS(KxDbProfile, int, isClearGradePoints, setIsClearGradePoints, f.isClearGradePoints)
KXOB_ACCESSORS(KxDbProfile, int, isClearOffsetPoints, setIsClearOffsetPoints, f.isClearOffsetPoints)
KXOB_ACCESSORS(KxDbProfile, double, clearGradeValue, setClearGradeValue, f.clearGradeValue)
KXOB_ACCESSORS(KxDbProfile, double, clearOffsetValue, setClearOffsetValue, f.clearOffsetValue)
KXOB_ACCESSORS(KxDbProfile, int, isCreatedModeAdvanced, setIsCreatedModeAdvanced, f.isCreatedModeAdvanced)
KXOB_ACCESSORS(KxDbProfile, double, advancedCurveStep, setAdvancedCurveStep, f.advancedCurveStep)
KXOB_ACCESSORS(KxDbProfile, double, superimposedCurveStep, setSuperimposedCurveStep, f.superimposedCurveStep)
KXOB_ACCESSORS(KxDbProfile, double, superimposedStartStation, setSuperimposedStartStation, f.superimposedStartStation)
KXOB_ACCESSORS(KxDbProfile, double, superimposedEndStation, setSuperimposedEndStation, f.superimposedEndStation)
KXOB_ACCESSORS(KxDbProfile, double, superimposedStationStep, setSuperimposedStationStep, f.superimposedStationStep)
KXOB_ACCESSORS(KxDbProfile, double, offset, setOffset, f.offset)
KXOB_ACCESSORS(KxDbProfile, double, offsetStartStation, setOffsetStartStation, f.offsetStartStation)
KXOB_ACCESSORS(KxDbProfile, double, offsetEndStation, setOffsetEndStation, f.offsetEndStation)
KXOB_ACCESSORS(KxDbProfile, int, skipUserPVIDescription, setSkipUserPVIDescription, f.skipUserPVIDescription)

KxPf::ProfileType KxDbProfile::profileType() const {
  assertReadEnabled();
  return static_cast<KxPf::ProfileType>(f.profileType);
}
void KxDbProfile::setProfileType(KxPf::ProfileType type) {
  assertWriteEnabled();
  f.profileType = type;
}
KxPf::ProfileSamplePointType KxDbProfile::superimposedSampleType() const {
  assertReadEnabled();
  return static_cast<KxPf::ProfileSamplePointType>(f.superimposedSampleType);
}
void KxDbProfile::setSuperimposedSampleType(KxPf::ProfileSamplePointType type) {
  assertWriteEnabled();
  f.superimposedSampleType = type;
}
KXOB_GETTER(KxDbProfile, ZcDbObjectId, profileSourceId, f.profileSourceId)
void KxDbProfile::setProfileSourceId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  f.profileSourceId = id;
}

KXOB_REF_ACCESSORS(KxDbProfile, CString, workStationDataName, setWorkStationDataName, f.workStationDataName)
KXOB_REF_ACCESSORS(KxDbProfile, CString, startPVIDescription, setStartPVIDescription, f.startPVIDescription)
KXOB_REF_ACCESSORS(KxDbProfile, CString, endPVIDescription, setEndPVIDescription, f.endPVIDescription)
KXOB_REF_ACCESSORS(KxDbProfile, CString, midPVIDescription, setMidPVIDescription, f.midPVIDescription)

// Dependents lists.
#define KXPF_IDLIST(Count, At, Append, Remove, RemoveAll, list)                    \
  int KxDbProfile::Count() const {                                                 \
    assertReadEnabled();                                                           \
    return f.list.length();                                                        \
  }                                                                                \
  ZcDbObjectId KxDbProfile::At(int index) const {                                  \
    assertReadEnabled();                                                           \
    return index >= 0 && index < f.list.length() ? f.list[index] : ZcDbObjectId(); \
  }                                                                                \
  void KxDbProfile::Append(const ZcDbObjectId& id) {                               \
    assertWriteEnabled();                                                          \
    f.list.append(id);                                                             \
  }                                                                                \
  void KxDbProfile::Remove(int index) {                                            \
    assertWriteEnabled();                                                          \
    if (index >= 0 && index < f.list.length()) f.list.removeAt(index);             \
  }                                                                                \
  void KxDbProfile::Remove(const ZcDbObjectId& id) {                               \
    assertWriteEnabled();                                                          \
    for (int i = 0; i < f.list.length(); ++i)                                      \
      if (f.list[i] == id) {                                                       \
        f.list.removeAt(i);                                                        \
        return;                                                                    \
      }                                                                            \
  }                                                                                \
  void KxDbProfile::RemoveAll() {                                                  \
    assertWriteEnabled();                                                          \
    f.list.setLogicalLength(0);                                                    \
  }
KXPF_IDLIST(profileSuperimposedCount, profileSuperimposedAt, profileSuperimposedAppend, profileSuperimposedRemove,
            profileSuperimposedRemoveAll, superimposed)
KXPF_IDLIST(profileOffsetCount, profileOffsetAt, profileOffsetAppend, profileOffsetRemove, profileOffsetRemoveAll,
            offsetDependents)

KxRsLabelMarkerFactory& KxDbProfile::markerFactory() {
  assertReadEnabled();
  return m_markerFactory;
}
KxDbProfileLabelSet& KxDbProfile::labelSet() {
  assertReadEnabled();
  return *m_pLabelSet;
}
const KxDbProfileLabelSet& KxDbProfile::labelSet() const {
  assertReadEnabled();
  return *m_pLabelSet;
}
KxDbProfileStationDataSet& KxDbProfile::stationDataSet() {
  assertReadEnabled();
  return *m_pStationDataSet;
}
const KxDbProfileStationDataSet& KxDbProfile::stationDataSet() const {
  assertReadEnabled();
  return *m_pStationDataSet;
}

// --- offset parts ---

namespace {

int PfOffsetPartAppend(ZcArray<KxPf::ProfileOffsetPart>& parts, const KxPf::ProfileOffsetPart& part) {
  auto inside = [](double s, const KxPf::ProfileOffsetPart& p) { return s >= p.startStation && s <= p.endStation; };
  int at = parts.length();
  for (int i = 0; i < parts.length(); ++i) {
    if (inside(part.startStation, parts[i]) || inside(part.endStation, parts[i])) return 0;
    if (at == parts.length() && parts[i].startStation > part.startStation) at = i;
  }
  parts.insertAt(at, part);
  return 1;
}

}  // namespace

int KxDbProfile::offsetPartCount() const {
  assertReadEnabled();
  return f.offsetParts.length();
}

KxPf::ProfileOffsetPart KxDbProfile::offsetPartGetAt(int index) const {
  assertReadEnabled();
  return f.offsetParts[index];
}

void KxDbProfile::offsetPartSetAt(int index, const KxPf::ProfileOffsetPart& part) {
  assertWriteEnabled();
  f.offsetParts[index] = part;
}

int KxDbProfile::offsetPartAppend(const KxPf::ProfileOffsetPart& part) {
  assertWriteEnabled();
  return PfOffsetPartAppend(f.offsetParts, part);
}

void KxDbProfile::offsetPartRemoveAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < f.offsetParts.length()) f.offsetParts.removeAt(index);
}

void KxDbProfile::offsetPartRemoveAll() {
  assertWriteEnabled();
  f.offsetParts.setLogicalLength(0);
}

// --- filing ---

Zcad::ErrorStatus KxDbProfile::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  auto flag = [filer](int v) { filer->writeBoolean(v != 0 ? 1 : 0); };
  filer->writeHardPointerId(f.alignmentId);
  filer->writeInt32(f.profileType);
  filer->writeInt32(f.profileNumber);
  flag(f.showTooltip);
  filer->writeHardPointerId(f.driverId);
  filer->writeUInt32(f.nextPVINumber);
  filer->writeInt32(m_views.length());
  for (int i = 0; i < m_views.length(); ++i) {
    filer->writeSoftPointerId(m_views[i]);
    m_overrides[i]->dwgOutFields(filer);
  }
  filer->writeInt32(m_pvis.length());
  for (int i = 0; i < m_pvis.length(); ++i) m_pvis[i]->dwgOutFields(filer);
  if (const Zcad::ErrorStatus es = m_pLabelSet->dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = m_pStationDataSet->dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeHardPointerId(f.profileOtherId);
  flag(f.showTooltipProfileOther);
  flag(f.showTooltipProfileDifference);
  filer->writeString(f.workStationDataName);
  filer->writeString(f.surfaceName);
  flag(f.updateDynamic);
  filer->writeInt32(f.tableFixingNumber);
  flag(f.useRangeStation);
  filer->writeDouble(f.rangeStartStation);
  filer->writeDouble(f.rangeEndStation);
  filer->writeUInt8(f.outBorderMode);
  filer->writeDouble(f.outBorderElevation);
  filer->writeDouble(f.alignmentOffset);
  filer->writeHardPointerId(f.profileSourceId);
  filer->writeInt32(f.superimposed.length());
  for (int i = 0; i < f.superimposed.length(); ++i) filer->writeSoftPointerId(f.superimposed[i]);
  filer->writeInt32(f.superimposedSampleType);
  filer->writeDouble(f.superimposedCurveStep);
  filer->writeDouble(f.superimposedStationStep);
  filer->writeDouble(f.superimposedStartStation);
  filer->writeDouble(f.superimposedEndStation);
  flag(f.isAddPointsStations);
  flag(f.isAddPointsStartEnd);
  flag(f.isAddPointsFixingTable);
  flag(f.isAddPointsByStep);
  filer->writeDouble(f.pointsStep);
  flag(f.isAddPointsIntersect);
  flag(f.isAddPointsVGP);
  filer->writeInt32(f.profileVGPNumber);
  flag(f.isRoundElevation);
  filer->writeUInt8(f.roundPrecitionElevation);
  flag(f.recreateProfile);
  filer->writeDouble(f.offset);
  filer->writeInt32(f.offsetParts.length());
  for (int i = 0; i < f.offsetParts.length(); ++i) {
    filer->writeDouble(f.offsetParts[i].startStation);
    filer->writeDouble(f.offsetParts[i].endStation);
    filer->writeDouble(f.offsetParts[i].value);
  }
  filer->writeDouble(f.offsetStartStation);
  filer->writeDouble(f.offsetEndStation);
  filer->writeInt32(f.offsetDependents.length());
  for (int i = 0; i < f.offsetDependents.length(); ++i) filer->writeSoftPointerId(f.offsetDependents[i]);
  flag(f.isCreatedModeAdvanced);
  filer->writeDouble(f.advancedCurveStep);
  filer->writeString(f.startPVIDescription);
  filer->writeString(f.endPVIDescription);
  filer->writeString(f.midPVIDescription);
  flag(f.skipUserPVIDescription);
  flag(f.isAddPointsHGP);
  flag(f.isClearGradePoints);
  flag(f.isClearOffsetPoints);
  filer->writeDouble(f.clearGradeValue);
  filer->writeDouble(f.clearOffsetValue);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfile::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return readOwn(filer, version);
}

namespace {

// The reading steps of the profile's own record, on the profile's fields
// (a type private to the profile, hence the template parameter).
template <class ProfileFields>
class PfRecordReader {
public:
  PfRecordReader(ZcDbDwgFiler* filer, std::uint32_t version, ProfileFields& fields)
      : m_filer(filer), m_v(version), g(fields) {}

  bool bad() const { return m_filer->filerStatus() != Zcad::eOk; }

  // Alignment, type, number, tooltip switch, driver and next PVI number.
  void readHead() {
    if (m_v >= 2) {
      ZcDbHardPointerId id;
      if (m_filer->readHardPointerId(&id) == Zcad::eOk) g.alignmentId = id;
    }
    if (m_v >= 5) {
      std::int32_t n = 0;
      if (m_filer->readInt32(&n) == Zcad::eOk) g.profileType = static_cast<KxPf::ProfileType>(n);
    }
    if (m_v >= 2) {
      std::int32_t n = 0;
      if (m_filer->readInt32(&n) == Zcad::eOk) g.profileNumber = n;
    }
    flag(g.showTooltip);
    ZcDbHardPointerId id;
    if (m_filer->readHardPointerId(&id) == Zcad::eOk) g.driverId = id;
    m_filer->readUInt32(&g.nextPVINumber);
  }

  // Everything after the embedded sets, in the order of the versions that
  // added it.
  void readOptions() {
    readComparison();
    if (m_v >= 4) readSurfaceOptions();
    if (m_v >= 5) readPointOptions();
    if (m_v >= 6) flag(g.recreateProfile);
    if (m_v >= 7) readOffsets();
    readLateOptions();
  }

private:
  // Integers stored as Booleans by versions 4 to 10.
  bool asFlags() const { return m_v >= 4 && m_v <= 10; }

  void flag(int& field) {
    int b = 0;
    if (m_filer->readBoolean(&b) == Zcad::eOk) field = b != 0 ? 1 : 0;
  }

  void intOrFlag(int& field, bool asFlag) {
    if (asFlag) {
      int b = 0;
      if (m_filer->readBoolean(&b) == Zcad::eOk) field = b;
    } else {
      std::int32_t n = 0;
      if (m_filer->readInt32(&n) == Zcad::eOk) field = n;
    }
  }

  void byteOrFlag(std::uint8_t& field, bool asFlag) {
    if (asFlag) {
      int b = 0;
      if (m_filer->readBoolean(&b) == Zcad::eOk) field = static_cast<std::uint8_t>(b & 0xFF);
    } else {
      m_filer->readUInt8(&field);
    }
  }

  // A counted list of ids appended to LIST.
  void idList(ZcDbObjectIdArray& list) {
    std::int32_t n = 0;
    m_filer->readInt32(&n);
    for (std::int32_t i = 0; i < n; ++i) {
      ZcDbSoftPointerId id;
      // Stops at the first failed read: a damaged count would otherwise
      // spin through up to 2^31 reads and fill the list with null ids.
      if (m_filer->readSoftPointerId(&id) != Zcad::eOk) return;
      list.append(id);
    }
  }

  // The comparison profile (from version 3), the old drawing line of
  // versions 3 and 4, no longer kept, and the work station data (from 8).
  void readComparison() {
    if (m_v >= 3) {
      ZcDbHardPointerId id;
      if (m_filer->readHardPointerId(&id) == Zcad::eOk) g.profileOtherId = id;
      flag(g.showTooltipProfileOther);
      flag(g.showTooltipProfileDifference);
    }
    if (m_v == 3 || m_v == 4) {
      ZcDbPolyline dropped;
      dropped.dwgInFields(m_filer);
    }
    if (m_v >= 8) m_filer->readString(g.workStationDataName);
  }

  // The surface, the fixing table and the station range with the outer
  // border (from version 4).
  void readSurfaceOptions() {
    m_filer->readString(g.surfaceName);
    flag(g.updateDynamic);
    intOrFlag(g.tableFixingNumber, asFlags());
    flag(g.useRangeStation);
    m_filer->readDouble(&g.rangeStartStation);
    m_filer->readDouble(&g.rangeEndStation);
    byteOrFlag(g.outBorderMode, asFlags());
    m_filer->readDouble(&g.outBorderElevation);
  }

  // The source and superimposed profiles with their sampling and the
  // points to add (from version 5).
  void readPointOptions() {
    m_filer->readDouble(&g.alignmentOffset);
    ZcDbHardPointerId source;
    if (m_filer->readHardPointerId(&source) == Zcad::eOk) g.profileSourceId = source;
    if (m_v >= 7) g.superimposed.setLogicalLength(0);
    idList(g.superimposed);
    if (m_v >= 9) {
      std::int32_t n = 0;
      if (m_filer->readInt32(&n) == Zcad::eOk) g.superimposedSampleType = static_cast<KxPf::ProfileSamplePointType>(n);
    }
    m_filer->readDouble(&g.superimposedCurveStep);
    if (m_v >= 9) m_filer->readDouble(&g.superimposedStationStep);
    m_filer->readDouble(&g.superimposedStartStation);
    m_filer->readDouble(&g.superimposedEndStation);
    flag(g.isAddPointsStations);
    flag(g.isAddPointsStartEnd);
    flag(g.isAddPointsFixingTable);
    flag(g.isAddPointsByStep);
    m_filer->readDouble(&g.pointsStep);
    flag(g.isAddPointsIntersect);
    flag(g.isAddPointsVGP);
    intOrFlag(g.profileVGPNumber, asFlags());
    flag(g.isRoundElevation);
    byteOrFlag(g.roundPrecitionElevation, asFlags());
  }

  // The offset with its parts (overlapping parts are dropped), its station
  // range and the profiles offset from this one (from version 7).
  void readOffsets() {
    m_filer->readDouble(&g.offset);
    std::int32_t parts = 0;
    m_filer->readInt32(&parts);
    g.offsetParts.setLogicalLength(0);
    // Stops at the first failed read: a damaged count would otherwise spin
    // through up to 2^31 failed reads.
    for (std::int32_t i = 0; i < parts && !bad(); ++i) {
      KxPf::ProfileOffsetPart part;
      m_filer->readDouble(&part.startStation);
      m_filer->readDouble(&part.endStation);
      m_filer->readDouble(&part.value);
      if (!bad()) PfOffsetPartAppend(g.offsetParts, part);
    }
    m_filer->readDouble(&g.offsetStartStation);
    m_filer->readDouble(&g.offsetEndStation);
    g.offsetDependents.setLogicalLength(0);
    idList(g.offsetDependents);
  }

  // The advanced creation mode (10), the PVI descriptions (12), the
  // horizontal geometry points (13) and the clearing of points (14).
  void readLateOptions() {
    if (m_v >= 10) {
      flag(g.isCreatedModeAdvanced);
      m_filer->readDouble(&g.advancedCurveStep);
    }
    if (m_v >= 12) {
      m_filer->readString(g.startPVIDescription);
      m_filer->readString(g.endPVIDescription);
      m_filer->readString(g.midPVIDescription);
      flag(g.skipUserPVIDescription);
    }
    if (m_v >= 13) flag(g.isAddPointsHGP);
    if (m_v >= 14) {
      flag(g.isClearGradePoints);
      flag(g.isClearOffsetPoints);
      m_filer->readDouble(&g.clearGradeValue);
      m_filer->readDouble(&g.clearOffsetValue);
    }
  }

  ZcDbDwgFiler* m_filer;
  std::uint32_t m_v;
  ProfileFields& g;
};

}  // namespace

Zcad::ErrorStatus KxDbProfile::readOwn(ZcDbDwgFiler* filer, std::uint32_t v) {
  PfRecordReader<Fields> in(filer, v, f);
  in.readHead();

  // The views, each with its record (version 1 held them by hard pointer).
  viewRemoveAll();
  std::int32_t viewCount = 0;
  filer->readInt32(&viewCount);
  for (std::int32_t i = 0; i < viewCount; ++i) {
    ZcDbObjectId id;
    if (v == 1) {
      ZcDbHardPointerId hard;
      filer->readHardPointerId(&hard);
      id = hard;
    } else {
      ZcDbSoftPointerId soft;
      filer->readSoftPointerId(&soft);
      id = soft;
    }
    auto* record = new KxRsProfileOverride(this);
    if (const Zcad::ErrorStatus es = record->dwgInFields(filer); es != Zcad::eOk) {
      delete record;
      // The view is listed only with its record: a view without one would
      // leave the two lists of unequal length and its record read past the
      // end of the records.
      return es;
    }
    m_views.append(id);
    m_overrides.append(record);
  }

  // The PVIs keep their stored numbers, and the counter keeps the value
  // read above.
  const std::uint32_t next = f.nextPVINumber;
  pviRemoveAll();
  f.nextPVINumber = next;
  std::int32_t pviCount = 0;
  filer->readInt32(&pviCount);
  for (std::int32_t i = 0; i < pviCount; ++i) {
    auto* pvi = new KxRsProfilePVI(0.0, 0.0);
    pvi->setOwnerDbObject(this);
    if (const Zcad::ErrorStatus es = pvi->dwgInFields(filer); es != Zcad::eOk) {
      delete pvi;
      return es;
    }
    linkAndAppend(pvi);
  }

  if (const Zcad::ErrorStatus es = m_pLabelSet->dwgInFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = m_pStationDataSet->dwgInFields(filer); es != Zcad::eOk) return es;
  in.readOptions();
  // Versions 5 to 9 kept the intersection switch for both.
  if (v >= 5 && v <= 9) f.isAddPointsFixingTable = f.isAddPointsIntersect;
  return filer->filerStatus();
}
