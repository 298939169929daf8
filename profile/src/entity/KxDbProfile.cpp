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

// Implements a profile entity that holds links to an alignment and other profiles, an ordered set
// of PVIs, per-view records, offset parts and many creation settings. Simple fields go through
// accessors that assert read or write access before touching the member. Copying runs through the
// assignment operator, which the copy constructor and clone both rely on, and it duplicates the
// owned PVIs, records and data sets while sharing only ids. Filing writes one current layout, and
// reading walks the same order with version tests that skip what older records lack. Views and
// their records are parallel lists matched by index, so both must change together.
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfile, L"KxDbStyleEntity", 33, 4, 0, L"KXDBPROFILE", kxpfClassAppText(L"Профиль"))

KxDbProfile::KxDbProfile()
    : m_views(0, 4),
      m_overrides(0, 4),
      m_pvis(0, 16),
      m_pLabelSet(std::make_unique<KxDbProfileLabelSet>()),
      m_pStationDataSet(std::make_unique<KxDbProfileStationDataSet>()) {
  // The default text for middle PVIs is a literal prefix followed by an integer format string for
  // the running counter. The copy constructor does not build it, because the assignment it ends
  // with brings the text over from the source.
  m_midPVIDescription =
      CString(L"ВУ") + kxstDefaultValueFormatString(KxSt::kValueInteger, L"Следующий счетчик", nullptr);
  // The label set and station data set each keep a link back to the profile that owns them, so
  // this must be repeated in each constructor that creates them.
  m_pLabelSet->setOwnerDbObject(this);
  m_pStationDataSet->setOwnerDbObject(this);
}

// The base is default-constructed on purpose: the assignment at the end copies the base part
// together with the rest. The two data sets have to exist before that assignment, since it
// dereferences both pointers to fill them.
KxDbProfile::KxDbProfile(const KxDbProfile& other)
    : KxDbStyleEntity(),
      m_views(0, 4),
      m_overrides(0, 4),
      m_pvis(0, 16),
      m_pLabelSet(std::make_unique<KxDbProfileLabelSet>()),
      m_pStationDataSet(std::make_unique<KxDbProfileStationDataSet>()) {
  // The owner is this new profile and not the source, even though the contents come from the
  // source a moment later.
  m_pLabelSet->setOwnerDbObject(this);
  m_pStationDataSet->setOwnerDbObject(this);
  *this = other;
}

// Makes this profile an independent copy: owned objects are cloned one by one, while object ids
// are copied as they are and so go on naming the same alignment, style source and dependent
// profiles.
KxDbProfile& KxDbProfile::operator=(const KxDbProfile& other) {
  // Without this test a self-assignment would empty the PVI and record lists below before copying
  // from them, and all their contents would be lost.
  if (this == &other) return *this;
  assertWriteEnabled();
  setPropertiesFrom(&other);
  KxDbStyleEntity::operator=(other);
  // Fields are copied by name, so a new member must be added here as well as to dwgOutFields and
  // readOwn, or copies will silently keep its default.
  m_alignmentId = other.m_alignmentId;
  m_profileType = other.m_profileType;
  m_profileNumber = other.m_profileNumber;
  m_nextPVINumber = other.m_nextPVINumber;
  m_views = other.m_views;
  m_driverId = other.m_driverId;
  m_showTooltip = other.m_showTooltip;
  m_markerFactory = other.m_markerFactory;
  // The copies of the PVIs are numbered 1, 2, ... in list order (emptying
  // the list starts the counter at 1 again).
  pviRemoveAll();
  // The source list is walked in order and each PVI is cloned, so that the two profiles never
  // delete the same object.
  for (int i = 0; i < other.m_pvis.length(); ++i) {
    auto* copy = new KxRsProfilePVI(*other.m_pvis[i]);
    // The cloned neighbour pointers still lead into the source profile's chain. They are cleared
    // so that the append can link the copy to its new neighbours here.
    copy->m_pPrev = copy->m_pNext = nullptr;
    // A successful append hands ownership to the list. A refused copy belongs to nobody and has to
    // be deleted on the spot.
    if (!pviAppend(copy)) delete copy;
  }
  // The old records are released before new ones are added. The copies keep the source order, so
  // record i still belongs to view i of the view list assigned above.
  overrideRemoveAll();
  for (int i = 0; i < other.m_overrides.length(); ++i) {
    auto* copy = new KxRsProfileOverride(*other.m_overrides[i]);
    // The cloned record has to name this profile as its owner before it joins the list, in place
    // of the one it was cloned from.
    copy->setOwnerDbObject(this);
    m_overrides.append(copy);
  }
  *m_pLabelSet = *other.m_pLabelSet;
  *m_pStationDataSet = *other.m_pStationDataSet;
  // Every other field but the calculated mark, the dragged PVIs and the
  // grip records.
  m_profileOtherId = other.m_profileOtherId;
  m_showTooltipProfileOther = other.m_showTooltipProfileOther;
  m_showTooltipProfileDifference = other.m_showTooltipProfileDifference;
  m_surfaceName = other.m_surfaceName;
  m_updateDynamic = other.m_updateDynamic;
  m_tableFixingNumber = other.m_tableFixingNumber;
  m_useRangeStation = other.m_useRangeStation;
  m_rangeStartStation = other.m_rangeStartStation;
  m_rangeEndStation = other.m_rangeEndStation;
  m_outBorderMode = other.m_outBorderMode;
  m_outBorderElevation = other.m_outBorderElevation;
  m_profileSourceId = other.m_profileSourceId;
  // Only the ids are copied. The copy lists the same dependent profiles as the source; no
  // dependents are cloned.
  m_superimposedDependents = other.m_superimposedDependents;
  m_superimposedCurveStep = other.m_superimposedCurveStep;
  m_superimposedStartStation = other.m_superimposedStartStation;
  m_superimposedEndStation = other.m_superimposedEndStation;
  m_isAddPointsStations = other.m_isAddPointsStations;
  m_isAddPointsStartEnd = other.m_isAddPointsStartEnd;
  m_isAddPointsByStep = other.m_isAddPointsByStep;
  m_pointsStep = other.m_pointsStep;
  m_isAddPointsIntersect = other.m_isAddPointsIntersect;
  m_isAddPointsFixingTable = other.m_isAddPointsFixingTable;
  m_isAddPointsVGP = other.m_isAddPointsVGP;
  m_profileVGPNumber = other.m_profileVGPNumber;
  m_isRoundElevation = other.m_isRoundElevation;
  m_roundPrecitionElevation = other.m_roundPrecitionElevation;
  m_alignmentOffset = other.m_alignmentOffset;
  m_recreateProfile = other.m_recreateProfile;
  m_offset = other.m_offset;
  // The list is taken over whole, already in station order, so the parts need not pass through the
  // overlap test again.
  m_offsetParts = other.m_offsetParts;
  m_offsetStartStation = other.m_offsetStartStation;
  m_offsetEndStation = other.m_offsetEndStation;
  m_offsetDependents = other.m_offsetDependents;
  m_workStationDataName = other.m_workStationDataName;
  m_superimposedSampleType = other.m_superimposedSampleType;
  m_superimposedStationStep = other.m_superimposedStationStep;
  m_isCreatedModeAdvanced = other.m_isCreatedModeAdvanced;
  m_advancedCurveStep = other.m_advancedCurveStep;
  m_startPVIDescription = other.m_startPVIDescription;
  m_endPVIDescription = other.m_endPVIDescription;
  m_midPVIDescription = other.m_midPVIDescription;
  m_skipUserPVIDescription = other.m_skipUserPVIDescription;
  m_isAddPointsHGP = other.m_isAddPointsHGP;
  m_isClearGradePoints = other.m_isClearGradePoints;
  m_isClearOffsetPoints = other.m_isClearOffsetPoints;
  m_clearGradeValue = other.m_clearGradeValue;
  m_clearOffsetValue = other.m_clearOffsetValue;
  return *this;
}

// The two data sets, which point back to this profile, are released first, while the PVIs and
// records still exist. The lists hold raw pointers and would not free their elements themselves,
// hence the explicit loops.
KxDbProfile::~KxDbProfile() {
  m_pStationDataSet.reset();
  m_pLabelSet.reset();
  for (int i = 0; i < m_pvis.length(); ++i) delete m_pvis[i];
  for (int i = 0; i < m_overrides.length(); ++i) delete m_overrides[i];
}

// Builds the result through the copy constructor, so the clone gets its own PVIs, records and data
// sets. The caller owns the returned object.
ZcRxObject* KxDbProfile::clone() const {
  assertReadEnabled();
  return new KxDbProfile(*this);
}

CString KxDbProfile::objectTypeName() const { return CString(L"Профиль"); }

// Calls the base setter only for a different name, so repeating the current name changes nothing.
// Write access is asserted in both cases.
void KxDbProfile::setName(const CString& name) {
  assertWriteEnabled();
  if (name != KxDbStyleEntity::name()) KxDbStyleEntity::setName(name);
}

int KxDbProfile::isDrawingOnlyObject() const { return 0; }

// Opens the style for read and returns it still open, so the caller must close it. A null id or
// any failure to open gives null, which callers have to check.
KxDbProfileStyle* KxDbProfile::style() const {
  KxDbProfileStyle* style = nullptr;
  const ZcDbObjectId id = styleId();
  if (id.isNull() || zcdbOpenObject(style, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return style;
}

// Opens the linked alignment for read and leaves closing it to the caller. The status decides what
// a failure means: four known cases of a broken link quietly give null, and the rest are reported.
KxDbAlignment* KxDbProfile::alignment() const {
  KxDbAlignment* alignment = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(alignment, m_alignmentId, ZcDb::kForRead);
  if (es == Zcad::eOk) return alignment;
  // A link that a damaged drawing or another module left without its
  // alignment (null, erased, naming an object the drawing does not hold, or
  // of another class) gives null instead of stopping the host, which would
  // lose the user's unsaved work; callers treat it as no alignment.
  if (es == Zcad::eNullObjectId || es == Zcad::eWasErased || es == Zcad::ePermanentlyErased ||
      es == Zcad::eNotThatKindOfClass)
    return nullptr;
  // Reached only for a status outside the cases above, for instance an alignment already open for
  // write elsewhere. If the report returns, the caller still gets null.
  kxst::failStatus(L"KxDbProfile", __LINE__, es);
  return nullptr;
}

// --- fields ---

ZcDbObjectId KxDbProfile::alignmentId() const {
  // Returns the stored id without opening the alignment, so it gives an answer even when the link
  // is broken and alignment() returns null.
  assertReadEnabled();
  return m_alignmentId;
}
void KxDbProfile::setAlignmentId(const ZcDbObjectId& id) { m_alignmentId = id; }
KXOB_ACCESSORS(KxDbProfile, int, profileNumber, setProfileNumber, m_profileNumber)
KXOB_GETTER(KxDbProfile, ZcDbObjectId, driverId, m_driverId)
void KxDbProfile::setDriverId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_driverId = id;
}
KXOB_ACCESSORS(KxDbProfile, int, showTooltip, setShowTooltip, m_showTooltip)
KXOB_GETTER(KxDbProfile, ZcDbObjectId, profileOtherId, m_profileOtherId)
void KxDbProfile::setProfileOtherId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_profileOtherId = id;
}
KXOB_ACCESSORS(KxDbProfile, int, showTooltipProfileOther, setShowTooltipProfileOther, m_showTooltipProfileOther)
KXOB_ACCESSORS(KxDbProfile, int, showTooltipProfileDifference, setShowTooltipProfileDifference, m_showTooltipProfileDifference)
KXOB_GETTER(KxDbProfile, CString, surfaceName, m_surfaceName)
void KxDbProfile::setSurfaceName(const CString& name) {
  assertWriteEnabled();
  m_surfaceName = name;
}
KXOB_ACCESSORS(KxDbProfile, int, updateDynamic, setUpdateDynamic, m_updateDynamic)
KXOB_GETTER(KxDbProfile, int, tableFixingNumber, m_tableFixingNumber)
KXOB_GETTER(KxDbProfile, int, isAddPointsFixingTable, m_isAddPointsFixingTable)
void KxDbProfile::setIsAddPointsFixingTable(int flag, int number) {
  // The switch and the number of the fixing table are set together, so one cannot be changed while
  // the other keeps a value from an earlier choice.
  assertWriteEnabled();
  m_isAddPointsFixingTable = flag;
  m_tableFixingNumber = number;
}
KXOB_ACCESSORS(KxDbProfile, int, useRangeStation, setUseRangeStation, m_useRangeStation)
KXOB_GETTER(KxDbProfile, double, rangeStartStation, m_rangeStartStation)
KXOB_GETTER(KxDbProfile, double, rangeEndStation, m_rangeEndStation)
void KxDbProfile::setRangeStation(double start, double end) {
  // Both ends are set in one call and stored as given, without swapping or clamping. Whether the
  // range applies is a separate switch, useRangeStation.
  assertWriteEnabled();
  m_rangeStartStation = start;
  m_rangeEndStation = end;
}
KXOB_ACCESSORS(KxDbProfile, std::uint8_t, outBorderMode, setOutBorderMode, m_outBorderMode)
KXOB_ACCESSORS(KxDbProfile, double, outBorderElevation, setOutBorderElevation, m_outBorderElevation)
KXOB_ACCESSORS(KxDbProfile, int, isAddPointsStations, setIsAddPointsStations, m_isAddPointsStations)
KXOB_GETTER(KxDbProfile, int, isAddPointsStartEnd, m_isAddPointsStartEnd)
void KxDbProfile::setIsAddPointsStartEnd(int value) {
  assertReadEnabled();
  m_isAddPointsStartEnd = value;
}
KXOB_GETTER(KxDbProfile, int, isAddPointsByStep, m_isAddPointsByStep)
KXOB_GETTER(KxDbProfile, double, pointsStep, m_pointsStep)
void KxDbProfile::setIsAddPointsByStep(int flag, double step) {
  // The step is stored even when the flag is 0, so turning the option off this way still replaces
  // the earlier step.
  assertWriteEnabled();
  m_isAddPointsByStep = flag;
  m_pointsStep = step;
}
KXOB_ACCESSORS(KxDbProfile, int, isAddPointsIntersect, setIsAddPointsIntersect, m_isAddPointsIntersect)
KXOB_GETTER(KxDbProfile, int, isAddPointsVGP, m_isAddPointsVGP)
KXOB_GETTER(KxDbProfile, int, profileVGPNumber, m_profileVGPNumber)
void KxDbProfile::setIsAddPointsVGP(int flag, int number) {
  // Switch and profile number travel together here too; passing a flag of 0 still overwrites the
  // stored number.
  assertWriteEnabled();
  m_isAddPointsVGP = flag;
  m_profileVGPNumber = number;
}
KXOB_GETTER(KxDbProfile, int, isRoundElevation, m_isRoundElevation)
KXOB_GETTER(KxDbProfile, std::uint8_t, roundPrecitionElevation, m_roundPrecitionElevation)
void KxDbProfile::setIsRoundElevation(int flag, std::uint8_t precision) {
  // The precision is a single byte, in memory and in the drawing record, so it can hold 0 to 255.
  assertWriteEnabled();
  m_isRoundElevation = flag;
  m_roundPrecitionElevation = precision;
}
KXOB_ACCESSORS(KxDbProfile, double, alignmentOffset, setAlignmentOffset, m_alignmentOffset)
KXOB_ACCESSORS(KxDbProfile, int, recreateProfile, setRecreateProfile, m_recreateProfile)
KXOB_ACCESSORS(KxDbProfile, int, isAddPointsHGP, setIsAddPointsHGP, m_isAddPointsHGP)
KXOB_ACCESSORS(KxDbProfile, int, isClearGradePoints, setIsClearGradePoints, m_isClearGradePoints)
KXOB_ACCESSORS(KxDbProfile, int, isClearOffsetPoints, setIsClearOffsetPoints, m_isClearOffsetPoints)
KXOB_ACCESSORS(KxDbProfile, double, clearGradeValue, setClearGradeValue, m_clearGradeValue)
KXOB_ACCESSORS(KxDbProfile, double, clearOffsetValue, setClearOffsetValue, m_clearOffsetValue)
KXOB_ACCESSORS(KxDbProfile, int, isCreatedModeAdvanced, setIsCreatedModeAdvanced, m_isCreatedModeAdvanced)
KXOB_ACCESSORS(KxDbProfile, double, advancedCurveStep, setAdvancedCurveStep, m_advancedCurveStep)
KXOB_ACCESSORS(KxDbProfile, double, superimposedCurveStep, setSuperimposedCurveStep, m_superimposedCurveStep)
KXOB_ACCESSORS(KxDbProfile, double, superimposedStartStation, setSuperimposedStartStation, m_superimposedStartStation)
KXOB_ACCESSORS(KxDbProfile, double, superimposedEndStation, setSuperimposedEndStation, m_superimposedEndStation)
KXOB_ACCESSORS(KxDbProfile, double, superimposedStationStep, setSuperimposedStationStep, m_superimposedStationStep)
KXOB_ACCESSORS(KxDbProfile, double, offset, setOffset, m_offset)
KXOB_ACCESSORS(KxDbProfile, double, offsetStartStation, setOffsetStartStation, m_offsetStartStation)
KXOB_ACCESSORS(KxDbProfile, double, offsetEndStation, setOffsetEndStation, m_offsetEndStation)
KXOB_ACCESSORS(KxDbProfile, int, skipUserPVIDescription, setSkipUserPVIDescription, m_skipUserPVIDescription)

KxPf::ProfileType KxDbProfile::profileType() const {
  assertReadEnabled();
  // The cast does no range check, so a number read from a drawing comes back unchanged even if the
  // enumeration has no such value. Code that switches on the type should allow for that.
  return static_cast<KxPf::ProfileType>(m_profileType);
}
void KxDbProfile::setProfileType(KxPf::ProfileType type) {
  assertWriteEnabled();
  m_profileType = type;
}
KxPf::ProfileSamplePointType KxDbProfile::superimposedSampleType() const {
  assertReadEnabled();
  return static_cast<KxPf::ProfileSamplePointType>(m_superimposedSampleType);
}
void KxDbProfile::setSuperimposedSampleType(KxPf::ProfileSamplePointType type) {
  assertWriteEnabled();
  m_superimposedSampleType = type;
}
KXOB_GETTER(KxDbProfile, ZcDbObjectId, profileSourceId, m_profileSourceId)
void KxDbProfile::setProfileSourceId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_profileSourceId = id;
}

KXOB_REF_ACCESSORS(KxDbProfile, CString, workStationDataName, setWorkStationDataName, m_workStationDataName)
KXOB_REF_ACCESSORS(KxDbProfile, CString, startPVIDescription, setStartPVIDescription, m_startPVIDescription)
KXOB_REF_ACCESSORS(KxDbProfile, CString, endPVIDescription, setEndPVIDescription, m_endPVIDescription)
KXOB_REF_ACCESSORS(KxDbProfile, CString, midPVIDescription, setMidPVIDescription, m_midPVIDescription)

// Dependents lists.
#define KXPF_IDLIST(Count, At, Append, Remove, RemoveAll, list)                    \
  int KxDbProfile::Count() const {                                                 \
    assertReadEnabled();                                                           \
    return list.length();                                                        \
  }                                                                                \
  ZcDbObjectId KxDbProfile::At(int index) const {                                  \
    assertReadEnabled();                                                           \
    return index >= 0 && index < list.length() ? list[index] : ZcDbObjectId(); \
  }                                                                                \
  void KxDbProfile::Append(const ZcDbObjectId& id) {                               \
    assertWriteEnabled();                                                          \
    list.append(id);                                                             \
  }                                                                                \
  void KxDbProfile::Remove(int index) {                                            \
    assertWriteEnabled();                                                          \
    if (index >= 0 && index < list.length()) list.removeAt(index);             \
  }                                                                                \
  void KxDbProfile::Remove(const ZcDbObjectId& id) {                               \
    assertWriteEnabled();                                                          \
    for (int i = 0; i < list.length(); ++i)                                      \
      if (list[i] == id) {                                                       \
        list.removeAt(i);                                                        \
        return;                                                                    \
      }                                                                            \
  }                                                                                \
  void KxDbProfile::RemoveAll() {                                                  \
    assertWriteEnabled();                                                          \
    list.setLogicalLength(0);                                                    \
  }
KXPF_IDLIST(profileSuperimposedCount, profileSuperimposedAt, profileSuperimposedAppend, profileSuperimposedRemove,
            profileSuperimposedRemoveAll, m_superimposedDependents)
KXPF_IDLIST(profileOffsetCount, profileOffsetAt, profileOffsetAppend, profileOffsetRemove, profileOffsetRemoveAll,
            m_offsetDependents)

KxRsLabelMarkerFactory& KxDbProfile::markerFactory() {
  assertReadEnabled();
  return m_markerFactory;
}
KxDbProfileLabelSet& KxDbProfile::labelSet() {
  // Assignment and reading fill the set in place rather than replacing it, so a reference obtained
  // here stays valid through both and ends with the profile. The same holds for the station data
  // set below.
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

// Inserts a part so that the list stays sorted by start station, and returns 1, or returns 0 and
// leaves the list alone when either end of the new part falls within an existing one. With parts 0
// to 100 and 200 to 300, a part 120 to 180 is inserted at index 1, while 90 to 150 is refused
// because 90 lies in the first part.
int PfOffsetPartAppend(ZcArray<KxPf::ProfileOffsetPart>& parts, const KxPf::ProfileOffsetPart& part) {
  // Both bounds count as inside, so parts may not even touch: after 0 to 100, a part starting at
  // exactly 100 is refused.
  auto inside = [](double s, const KxPf::ProfileOffsetPart& p) { return s >= p.startStation && s <= p.endStation; };
  // The length serves both as the default position, the end of the list, and as the mark that no
  // later part has been found yet.
  int at = parts.length();
  for (int i = 0; i < parts.length(); ++i) {
    if (inside(part.startStation, parts[i]) || inside(part.endStation, parts[i])) return 0;
    // Only the first part with a greater start sets the position. The loop still runs on, because
    // a later part may contain the new part's end and cause a refusal.
    if (at == parts.length() && parts[i].startStation > part.startStation) at = i;
  }
  parts.insertAt(at, part);
  return 1;
}

}  // namespace

int KxDbProfile::offsetPartCount() const {
  assertReadEnabled();
  return m_offsetParts.length();
}

KxPf::ProfileOffsetPart KxDbProfile::offsetPartGetAt(int index) const {
  assertReadEnabled();
  // The index is not checked here, so it must lie between 0 and offsetPartCount() - 1.
  return m_offsetParts[index];
}

void KxDbProfile::offsetPartSetAt(int index, const KxPf::ProfileOffsetPart& part) {
  assertWriteEnabled();
  // Replaces the part in place, without the overlap test or the sorting that offsetPartAppend
  // does. The caller must pass a valid index and a part that fits between its neighbours.
  m_offsetParts[index] = part;
}

int KxDbProfile::offsetPartAppend(const KxPf::ProfileOffsetPart& part) {
  assertWriteEnabled();
  // The result has to be checked: 0 means that the part was refused and the list is unchanged.
  return PfOffsetPartAppend(m_offsetParts, part);
}

void KxDbProfile::offsetPartRemoveAt(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < m_offsetParts.length()) m_offsetParts.removeAt(index);
}

void KxDbProfile::offsetPartRemoveAll() {
  assertWriteEnabled();
  m_offsetParts.setLogicalLength(0);
}

// --- filing ---

Zcad::ErrorStatus KxDbProfile::dwgOutFields(ZcDbDwgFiler* filer) const {
  // Writes the record in the current layout only. The order and the type of each value must match
  // what readOwn expects for that version, since the record carries no field names; a new field
  // needs a higher version number and a matching version test in readOwn.
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // Switches are held as int, and any nonzero value is written as 1, so a switch set to 2 comes
  // back as 1.
  auto flag = [filer](int v) { filer->writeBoolean(v != 0 ? 1 : 0); };
  // Objects this profile depends on are written as hard pointers, which protect them from purging.
  // Views and dependent profiles are written as soft pointers, so being listed here does not keep
  // them alive.
  filer->writeHardPointerId(m_alignmentId);
  filer->writeInt32(m_profileType);
  filer->writeInt32(m_profileNumber);
  flag(m_showTooltip);
  filer->writeHardPointerId(m_driverId);
  filer->writeUInt32(m_nextPVINumber);
  // One count covers two lists, as each view id is followed directly by its record. This needs the
  // record list to be at least as long as the view list.
  filer->writeInt32(m_views.length());
  for (int i = 0; i < m_views.length(); ++i) {
    filer->writeSoftPointerId(m_views[i]);
    m_overrides[i]->dwgOutFields(filer);
  }
  filer->writeInt32(m_pvis.length());
  for (int i = 0; i < m_pvis.length(); ++i) m_pvis[i]->dwgOutFields(filer);
  // The data sets file themselves, and a failure in either ends the writing at once. The results
  // of the simple writes are not tested one by one; the filer status returned at the end covers
  // them.
  if (const Zcad::ErrorStatus es = m_pLabelSet->dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = m_pStationDataSet->dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeHardPointerId(m_profileOtherId);
  flag(m_showTooltipProfileOther);
  flag(m_showTooltipProfileDifference);
  filer->writeString(m_workStationDataName);
  filer->writeString(m_surfaceName);
  flag(m_updateDynamic);
  filer->writeInt32(m_tableFixingNumber);
  flag(m_useRangeStation);
  filer->writeDouble(m_rangeStartStation);
  filer->writeDouble(m_rangeEndStation);
  filer->writeUInt8(m_outBorderMode);
  filer->writeDouble(m_outBorderElevation);
  filer->writeDouble(m_alignmentOffset);
  filer->writeHardPointerId(m_profileSourceId);
  filer->writeInt32(m_superimposedDependents.length());
  for (int i = 0; i < m_superimposedDependents.length(); ++i) filer->writeSoftPointerId(m_superimposedDependents[i]);
  filer->writeInt32(m_superimposedSampleType);
  filer->writeDouble(m_superimposedCurveStep);
  filer->writeDouble(m_superimposedStationStep);
  filer->writeDouble(m_superimposedStartStation);
  filer->writeDouble(m_superimposedEndStation);
  flag(m_isAddPointsStations);
  flag(m_isAddPointsStartEnd);
  flag(m_isAddPointsFixingTable);
  flag(m_isAddPointsByStep);
  filer->writeDouble(m_pointsStep);
  flag(m_isAddPointsIntersect);
  flag(m_isAddPointsVGP);
  filer->writeInt32(m_profileVGPNumber);
  flag(m_isRoundElevation);
  filer->writeUInt8(m_roundPrecitionElevation);
  flag(m_recreateProfile);
  filer->writeDouble(m_offset);
  // Each part takes three doubles: start station, end station and value. Reading must take them in
  // the same order.
  filer->writeInt32(m_offsetParts.length());
  for (int i = 0; i < m_offsetParts.length(); ++i) {
    filer->writeDouble(m_offsetParts[i].startStation);
    filer->writeDouble(m_offsetParts[i].endStation);
    filer->writeDouble(m_offsetParts[i].value);
  }
  filer->writeDouble(m_offsetStartStation);
  filer->writeDouble(m_offsetEndStation);
  filer->writeInt32(m_offsetDependents.length());
  for (int i = 0; i < m_offsetDependents.length(); ++i) filer->writeSoftPointerId(m_offsetDependents[i]);
  flag(m_isCreatedModeAdvanced);
  filer->writeDouble(m_advancedCurveStep);
  filer->writeString(m_startPVIDescription);
  filer->writeString(m_endPVIDescription);
  filer->writeString(m_midPVIDescription);
  flag(m_skipUserPVIDescription);
  flag(m_isAddPointsHGP);
  flag(m_isClearGradePoints);
  flag(m_isClearOffsetPoints);
  filer->writeDouble(m_clearGradeValue);
  filer->writeDouble(m_clearOffsetValue);
  return filer->filerStatus();
}

// Reads the base part, then this class's own version number, and only then the fields. An error in
// the first two steps returns before any field of this class is changed.
Zcad::ErrorStatus KxDbProfile::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return readOwn(filer, version);
}

// Reads the fields in stored order, with v choosing which are present. A field missing from an
// older record keeps the value it had before the call: a version 4 record, for example, leaves the
// profile type and all offset settings as they were. Version 1 ends after the two data sets. The
// tests must stay in stream order, because reading one value too many or too few shifts everything
// after it.
Zcad::ErrorStatus KxDbProfile::readOwn(ZcDbDwgFiler* filer, std::uint32_t v) {
  auto bad = [filer] { return filer->filerStatus() != Zcad::eOk; };
  // Normalises the stored switch to 0 or 1, and leaves the field as it was if the read fails.
  auto flag = [filer](int& field) {
    int b = 0;
    if (filer->readBoolean(&b) == Zcad::eOk) field = b != 0 ? 1 : 0;
  };
  // Integers stored as Booleans by versions 4 to 10.
  const bool asFlags = v >= 4 && v <= 10;
  // Versions 4 to 10 can only give back 0 or 1 here; a number such as 3 survives from version 11
  // on, where a full 32-bit integer is read. That is the only change version 11 brings.
  auto intOrFlag = [filer, asFlags](int& field) {
    if (asFlags) {
      int b = 0;
      if (filer->readBoolean(&b) == Zcad::eOk) field = b;
    } else {
      std::int32_t n = 0;
      if (filer->readInt32(&n) == Zcad::eOk) field = n;
    }
  };
  // The same rule for one-byte fields: a Boolean in versions 4 to 10, and a whole byte from
  // version 11.
  auto byteOrFlag = [filer, asFlags](std::uint8_t& field) {
    if (asFlags) {
      int b = 0;
      if (filer->readBoolean(&b) == Zcad::eOk) field = static_cast<std::uint8_t>(b & 0xFF);
    } else {
      filer->readUInt8(&field);
    }
  };
  // A counted list of ids appended to the list.
  auto idList = [filer](ZcDbObjectIdArray& list) {
    // Starting from 0 means that a failed read of the count adds nothing, and a negative count
    // likewise skips the loop.
    std::int32_t n = 0;
    filer->readInt32(&n);
    for (std::int32_t i = 0; i < n; ++i) {
      ZcDbSoftPointerId id;
      // Stops at the first failed read: a damaged count would otherwise
      // spin through up to 2^31 reads and fill the list with null ids.
      if (filer->readSoftPointerId(&id) != Zcad::eOk) return;
      list.append(id);
    }
  };

  // Alignment, type, number, tooltip switch, driver and next PVI number.
  if (v >= 2) {
    ZcDbHardPointerId id;
    if (filer->readHardPointerId(&id) == Zcad::eOk) m_alignmentId = id;
  }
  // The type lies between the alignment and the number in the stream, which is why the version 2
  // test is split in two around it. Versions 2 to 4 go straight from alignment to number.
  if (v >= 5) {
    std::int32_t n = 0;
    if (filer->readInt32(&n) == Zcad::eOk) m_profileType = static_cast<KxPf::ProfileType>(n);
  }
  if (v >= 2) {
    std::int32_t n = 0;
    if (filer->readInt32(&n) == Zcad::eOk) m_profileNumber = n;
  }
  flag(m_showTooltip);
  {
    ZcDbHardPointerId id;
    if (filer->readHardPointerId(&id) == Zcad::eOk) m_driverId = id;
  }
  filer->readUInt32(&m_nextPVINumber);

  // The views, each with its record (version 1 held them by hard pointer).
  viewRemoveAll();
  // Starts at 0 so that a failed count read leaves the profile without views instead of looping on
  // a random value.
  std::int32_t viewCount = 0;
  filer->readInt32(&viewCount);
  for (std::int32_t i = 0; i < viewCount; ++i) {
    ZcDbObjectId id;
    // The pointer kind must match the one used in writing, so version 1 needs its own branch; both
    // branches end in a plain object id.
    if (v == 1) {
      ZcDbHardPointerId hard;
      filer->readHardPointerId(&hard);
      id = hard;
    } else {
      ZcDbSoftPointerId soft;
      filer->readSoftPointerId(&soft);
      id = soft;
    }
    // The record is created with this profile as its owner before it is read. Until it joins the
    // list nothing else holds it, so the failure path below has to delete it.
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
  const std::uint32_t next = m_nextPVINumber;
  pviRemoveAll();
  m_nextPVINumber = next;
  std::int32_t pviCount = 0;
  filer->readInt32(&pviCount);
  for (std::int32_t i = 0; i < pviCount; ++i) {
    // The two zeros only satisfy the constructor; the actual data comes from dwgInFields below.
    auto* pvi = new KxRsProfilePVI(0.0, 0.0);
    pvi->setOwnerDbObject(this);
    if (const Zcad::ErrorStatus es = pvi->dwgInFields(filer); es != Zcad::eOk) {
      // The PVI is not in the list yet, so it is freed here. Those read before it stay in the list
      // and are released with the profile.
      delete pvi;
      return es;
    }
    // Links the PVI to its neighbours and passes ownership to the list. Assignment uses pviAppend
    // instead, which numbers the PVIs afresh and would discard the numbers just read.
    linkAndAppend(pvi);
  }

  if (const Zcad::ErrorStatus es = m_pLabelSet->dwgInFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = m_pStationDataSet->dwgInFields(filer); es != Zcad::eOk) return es;

  // The comparison profile (from version 3), the old drawing line of
  // versions 3 and 4, no longer kept, and the work station data (from 8).
  if (v >= 3) {
    ZcDbHardPointerId id;
    if (filer->readHardPointerId(&id) == Zcad::eOk) m_profileOtherId = id;
    flag(m_showTooltipProfileOther);
    flag(m_showTooltipProfileDifference);
  }
  if (v == 3 || v == 4) {
    // The polyline is read only to move the filer past its data, and is destroyed at the end of
    // this block. Skipping the read would make the following fields start in the middle of the old
    // line.
    ZcDbPolyline dropped;
    dropped.dwgInFields(filer);
  }
  if (v >= 8) filer->readString(m_workStationDataName);

  // The surface, the fixing table and the station range with the outer
  // border (from version 4).
  if (v >= 4) {
    filer->readString(m_surfaceName);
    flag(m_updateDynamic);
    // This number and the border mode below are among the values held as Booleans up to version
    // 10, hence the special readers.
    intOrFlag(m_tableFixingNumber);
    flag(m_useRangeStation);
    filer->readDouble(&m_rangeStartStation);
    filer->readDouble(&m_rangeEndStation);
    byteOrFlag(m_outBorderMode);
    filer->readDouble(&m_outBorderElevation);
  }

  // The source and superimposed profiles with their sampling and the
  // points to add (from version 5).
  if (v >= 5) {
    filer->readDouble(&m_alignmentOffset);
    ZcDbHardPointerId source;
    if (filer->readHardPointerId(&source) == Zcad::eOk) m_profileSourceId = source;
    if (v >= 7) m_superimposedDependents.setLogicalLength(0);
    idList(m_superimposedDependents);
    // The sample type and the station step came in version 9 and sit among older fields, so each
    // has its own test. Versions 5 to 8 hold curve step, start and end in a row; later ones hold
    // type, curve step, station step, start and end.
    if (v >= 9) {
      std::int32_t n = 0;
      if (filer->readInt32(&n) == Zcad::eOk) m_superimposedSampleType = static_cast<KxPf::ProfileSamplePointType>(n);
    }
    filer->readDouble(&m_superimposedCurveStep);
    if (v >= 9) filer->readDouble(&m_superimposedStationStep);
    filer->readDouble(&m_superimposedStartStation);
    filer->readDouble(&m_superimposedEndStation);
    flag(m_isAddPointsStations);
    flag(m_isAddPointsStartEnd);
    flag(m_isAddPointsFixingTable);
    flag(m_isAddPointsByStep);
    filer->readDouble(&m_pointsStep);
    flag(m_isAddPointsIntersect);
    flag(m_isAddPointsVGP);
    intOrFlag(m_profileVGPNumber);
    flag(m_isRoundElevation);
    byteOrFlag(m_roundPrecitionElevation);
  }
  if (v >= 6) flag(m_recreateProfile);

  // The offset with its parts (overlapping parts are dropped), its station
  // range and the profiles offset from this one (from version 7).
  if (v >= 7) {
    filer->readDouble(&m_offset);
    // A failed count read leaves 0 and thus an empty part list, since the old parts are cleared
    // either way.
    std::int32_t parts = 0;
    filer->readInt32(&parts);
    m_offsetParts.setLogicalLength(0);
    // Stops at the first failed read: a damaged count would otherwise spin
    // through up to 2^31 failed reads.
    for (std::int32_t i = 0; i < parts && !bad(); ++i) {
      KxPf::ProfileOffsetPart part;
      filer->readDouble(&part.startStation);
      filer->readDouble(&part.endStation);
      filer->readDouble(&part.value);
      // The status is tested again after the three reads, so that a part cut off halfway is not
      // stored with incomplete values. Complete parts go through the same ordered insertion as
      // those added by callers, and a refused one is skipped without an error.
      if (!bad()) PfOffsetPartAppend(m_offsetParts, part);
    }
    filer->readDouble(&m_offsetStartStation);
    filer->readDouble(&m_offsetEndStation);
    m_offsetDependents.setLogicalLength(0);
    idList(m_offsetDependents);
  }

  // The advanced creation mode (10), the PVI descriptions (12), the
  // horizontal geometry points (13) and the clearing of points (14).
  if (v >= 10) {
    // These last groups were each added at the end of the record, so an older record simply stops
    // before them and the current values stay.
    flag(m_isCreatedModeAdvanced);
    filer->readDouble(&m_advancedCurveStep);
  }
  if (v >= 12) {
    filer->readString(m_startPVIDescription);
    filer->readString(m_endPVIDescription);
    filer->readString(m_midPVIDescription);
    flag(m_skipUserPVIDescription);
  }
  if (v >= 13) flag(m_isAddPointsHGP);
  if (v >= 14) {
    flag(m_isClearGradePoints);
    flag(m_isClearOffsetPoints);
    filer->readDouble(&m_clearGradeValue);
    filer->readDouble(&m_clearOffsetValue);
  }
  // Versions 5 to 9 kept the intersection switch for both.
  if (v >= 5 && v <= 9) m_isAddPointsFixingTable = m_isAddPointsIntersect;
  // Most single reads above are not checked, so a failure among them reaches the caller only
  // through this status. The fields read before the failure keep their new values.
  return filer->filerStatus();
}
