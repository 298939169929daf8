// The alignment entity: its fields, copying and record.
#include "KxDbAlignment.h"
#include "KxAgNoValue.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxRsProjectionSourceSet.h>
#include <appearance/KxStFiling.h>
#include <foundation/KxBsUniqueName.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <ge/GeTol.h>

// The runtime class is registered as a child of KxDbStyleCurve under the DXF name KXDBALIGNMENT.
// Saved drawings find the class by its names, so these have to stay as they are, and the parent
// named here has to remain the real base class for runtime casts to work.
ZCRX_DXF_DEFINE_MEMBERS(KxDbAlignment, L"KxDbStyleCurve", 33, 4, 0, L"KXDBALIGNMENT", kxagClassAppText(L"Трасса"))

const wchar_t* const KxDbAlignment::kDefaultDescription = L"%def%";
// One hook serves every alignment in the process. It is null until setErasePILabelsFunc() is
// called, so code that calls through it has to test it first.
KxDbAlignment::ErasePILabelsFunc KxDbAlignment::s_pErasePILabels = nullptr;

// The last function set replaces the one before it; null takes the hook away.
void KxDbAlignment::setErasePILabelsFunc(ErasePILabelsFunc func) { s_pErasePILabels = func; }

namespace {

using KxAg::kNoValue;

// Smallest filed size of an object id (a handle) and of a string (its count).
constexpr std::int64_t kIdBytes = 8;
// This is a lower bound for the check in agCount(): a string is taken at its 4-byte count alone,
// so 100 strings need at least 400 bytes left in the record, whatever their text adds.
constexpr std::int64_t kStringBytes = 4;
// Two doubles of 8 bytes each.
constexpr std::int64_t kPoint2dBytes = 16;

}  // namespace

// The lists start empty and grow by 8 places at a time. The members get their owner in the body,
// when all of them are built, because adoptMembers() calls into them.
KxDbAlignment::KxDbAlignment()
    : m_profiles(0, 8),
      m_views(0, 8),
      m_projectionSourceSets(0, 8),
      m_coordinatesPI(0, 8),
      m_strDescriptionPIFormat(L"ВУ <[Следующий счетчик(Sn)]>"),
      m_errorBorder(0, 8),
      m_strNegativeSymbol(L"-") {
  adoptMembers();
}

// The default constructor runs first, so the assignment finds empty lists and adopted members. The
// object also counts as built by then: should the assignment throw, the destructor still runs and
// deletes the sets copied so far.
KxDbAlignment::KxDbAlignment(const KxDbAlignment& other) : KxDbAlignment() { *this = other; }

// The copy is made in three steps: the general entity properties, the KxDbStyleCurve part, then
// the fields of this class. The copy constructor and clone() come through here as well, so a field
// left out of copyFields() is lost in each kind of copy.
KxDbAlignment& KxDbAlignment::operator=(const KxDbAlignment& other) {
  assertWriteEnabled();
  // Assigning an alignment to itself would delete its projection source
  // sets before copying them from itself, losing them all: it changes
  // nothing instead.
  if (this == &other) return *this;
  setPropertiesFrom(&other, true);
  KxDbStyleCurve::operator=(other);
  copyFields(other);
  return *this;
}

// The alignment owns its projection source sets through plain pointers and has to delete them
// itself. The profile and view lists hold only object ids, so the objects behind them are left
// alone.
KxDbAlignment::~KxDbAlignment() {
  freeGripRecords();
  freeSubentGripRecords();
  for (int i = 0; i < m_projectionSourceSets.length(); ++i) delete m_projectionSourceSets[i];
  m_projectionSourceSets.setLogicalLength(0);
}

// Points the member objects back at this alignment. The superelevation needs two links, its owner
// and its alignment. This runs on construction and again after the members are assigned, and
// readFields() renews the superelevation links after reading that member.
void KxDbAlignment::adoptMembers() {
  m_stationAlignmentPlan.setOwnerDbObject(this);
  m_plan.setOwnerDbObject(this);
  m_labelSet.setOwnerDbObject(this);
  m_superElevation.setOwnerDbObject(this);
  m_superElevation.setAlignment(this);
}

// Takes over the fields one by one; the caller has already asserted write access and ruled out
// self-assignment. A new field has to be added here as well as in dwgOutFields() and readFields(),
// or copies and saved records will disagree.
void KxDbAlignment::copyFields(const KxDbAlignment& other) {
  m_bIsCompound = other.m_bIsCompound;
  m_nStartNumberPI = other.m_nStartNumberPI;
  m_startInternalStation = other.m_startInternalStation;
  m_stationOrder = other.m_stationOrder;
  m_bUseEquations = other.m_bUseEquations;
  m_bUseStationIndex = other.m_bUseStationIndex;
  m_stationIndex = other.m_stationIndex;
  m_bUseStationAlignment = other.m_bUseStationAlignment;
  m_strNegativeSymbol = other.m_strNegativeSymbol;
  m_stationAlignmentPlan = other.m_stationAlignmentPlan;
  m_stationAlignmentEquations = other.m_stationAlignmentEquations;
  m_bStationAlignmentUseStationIndex = other.m_bStationAlignmentUseStationIndex;
  m_stationAlignmentStationIndex = other.m_stationAlignmentStationIndex;
  m_plan = other.m_plan;
  m_equations = other.m_equations;
  m_profiles = other.m_profiles;
  m_views = other.m_views;
  m_labelSet = other.m_labelSet;
  m_bShowTooltip = other.m_bShowTooltip;
  m_bShowTooltipProfile1 = other.m_bShowTooltipProfile1;
  m_idTooltipProfile1 = other.m_idTooltipProfile1;
  m_bShowTooltipProfile2 = other.m_bShowTooltipProfile2;
  m_idTooltipProfile2 = other.m_idTooltipProfile2;
  m_bShowTooltipProfileDifference = other.m_bShowTooltipProfileDifference;
  // These three lists are copied although dwgOutFields() does not file them: a copy in memory
  // keeps the found errors, while a record read back does not bring them.
  m_errorGsMarkers = other.m_errorGsMarkers;
  m_errorStrings = other.m_errorStrings;
  m_errorBorder = other.m_errorBorder;
  m_bCheckError = other.m_bCheckError;
  m_idErrorStyle = other.m_idErrorStyle;
  m_idErrorProfile = other.m_idErrorProfile;
  m_idSurveyObject = other.m_idSurveyObject;
  m_idGeologyExtendedData = other.m_idGeologyExtendedData;
  m_descriptionPI = other.m_descriptionPI;
  m_coordinatesPI = other.m_coordinatesPI;
  m_strDescriptionPIStart = other.m_strDescriptionPIStart;
  m_strDescriptionPIEnd = other.m_strDescriptionPIEnd;
  m_strDescriptionPIFormat = other.m_strDescriptionPIFormat;
  m_bSkipPIRedefinedDescIndexing = other.m_bSkipPIRedefinedDescIndexing;
  m_idCorridorSurfaceDescTree = other.m_idCorridorSurfaceDescTree;
  m_idCurrentProfile = other.m_idCurrentProfile;
  m_superElevation = other.m_superElevation;
  m_idMaterialData = other.m_idMaterialData;
  m_idSections = other.m_idSections;
  m_idCorridorData = other.m_idCorridorData;
  // The members have just been assigned from the other alignment, so their links are set again
  // here; a link left on the other object would dangle once that object is deleted.
  adoptMembers();
  // The sets are owned, so copying the pointers would make both alignments delete the same
  // objects. The old sets are deleted first, then each one is duplicated and given this alignment
  // as its owner.
  projectionSourceSetRemoveAll();
  for (int i = 0; i < other.m_projectionSourceSets.length(); ++i) {
    auto* set = new KxRsProjectionSourceSet(*other.m_projectionSourceSets[i]);
    set->setOwnerDbObject(this);
    m_projectionSourceSets.append(set);
  }
}

// The result is a new object outside any database, and the caller owns it. Its projection source
// sets are duplicates, while the profile and view ids still name the same objects as the original.
ZcRxObject* KxDbAlignment::clone() const {
  assertReadEnabled();
  return new KxDbAlignment(*this);
}

// --- plain accessors ---

KXOB_ACCESSORS(KxDbAlignment, int, isCompound, setIsCompound, m_bIsCompound)
KXOB_ACCESSORS(KxDbAlignment, int, startNumberPI, setStartNumberPI, m_nStartNumberPI)
KXOB_ACCESSORS(KxDbAlignment, double, startInternalStation, setStartInternalStation, m_startInternalStation)
KXOB_ACCESSORS(KxDbAlignment, KxSt::StationOrderType, stationOrder, setStationOrder, m_stationOrder)
KXOB_ACCESSORS(KxDbAlignment, int, useEquations, setUseEquations, m_bUseEquations)
KXOB_ACCESSORS(KxDbAlignment, int, useStationIndex, setUseStationIndex, m_bUseStationIndex)
KXOB_ACCESSORS(KxDbAlignment, double, stationIndex, setStationIndex, m_stationIndex)
KXOB_ACCESSORS(KxDbAlignment, int, useStationAlignment, setUseStationAlignment, m_bUseStationAlignment)
KXOB_ACCESSORS(KxDbAlignment, int, stationAlignmentUseStationIndex, setStationAlignmentUseStationIndex, m_bStationAlignmentUseStationIndex)
KXOB_ACCESSORS(KxDbAlignment, double, stationAlignmentStationIndex, setStationAlignmentStationIndex, m_stationAlignmentStationIndex)
KXOB_REF_ACCESSORS(KxDbAlignment, CString, negativeSymbol, setNegativeSymbol, m_strNegativeSymbol)
KXOB_REF_ACCESSORS(KxDbAlignment, ZcDbObjectId, sectionsId, setSectionsId, m_idSections)
KXOB_ACCESSORS(KxDbAlignment, int, showTooltip, setShowTooltip, m_bShowTooltip)
KXOB_REF_ACCESSORS(KxDbAlignment, CString, descriptionPIStart, setDescriptionPIStart, m_strDescriptionPIStart)
KXOB_REF_ACCESSORS(KxDbAlignment, CString, descriptionPIEnd, setDescriptionPIEnd, m_strDescriptionPIEnd)
KXOB_REF_ACCESSORS(KxDbAlignment, CString, descriptionPIFormatString, setDescriptionPIFormatString, m_strDescriptionPIFormat)
KXOB_ACCESSORS(KxDbAlignment, int, skipPIRedefinedDescIndexing, setSkipPIRedefinedDescIndexing, m_bSkipPIRedefinedDescIndexing)
KXOB_ACCESSORS(KxDbAlignment, int, showTooltipProfile1, setShowTooltipProfile1, m_bShowTooltipProfile1)
KXOB_ACCESSORS(KxDbAlignment, int, showTooltipProfile2, setShowTooltipProfile2, m_bShowTooltipProfile2)
KXOB_ACCESSORS(KxDbAlignment, int, showTooltipProfileDifference, setShowTooltipProfileDifference, m_bShowTooltipProfileDifference)
KXOB_ACCESSORS(KxDbAlignment, int, checkError, setCheckError, m_bCheckError)
KXOB_REF_ACCESSORS(KxDbAlignment, ZcDbObjectId, errorStyleId, setErrorStyleId, m_idErrorStyle)
KXOB_REF_ACCESSORS(KxDbAlignment, ZcDbObjectId, errorProfileId, setErrorProfileId, m_idErrorProfile)
KXOB_REF_ACCESSORS(KxDbAlignment, ZcDbObjectId, geologyExtendedDataId, setGeologyExtendedDataId, m_idGeologyExtendedData)
KXOB_REF_ACCESSORS(KxDbAlignment, ZcDbObjectId, currentProfile, setCurrentProfile, m_idCurrentProfile)
KXOB_REF_ACCESSORS(KxDbAlignment, ZcDbObjectId, materialDataId, setMaterialDataId, m_idMaterialData)
KXOB_REF_ACCESSORS(KxDbAlignment, ZcDbObjectId, corridorDataId, setCorridorDataId, m_idCorridorData)

ZcDbObjectId KxDbAlignment::surveyObejctId() const {
  assertReadEnabled();
  return m_idSurveyObject;
}

// The id is stored without being opened. A null id turns the alignment back into one for which
// isSurveyAlignment() answers false.
void KxDbAlignment::setSurveyObjectId(const ZcDbObjectId& id) {
  assertWriteEnabled(true, true);
  m_idSurveyObject = id;
}

// Only the id is tested, so the answer stays true even if the survey object itself can no longer
// be opened.
bool KxDbAlignment::isSurveyAlignment() const { return !surveyObejctId().isNull(); }

// The id comes only from records of versions 7 to 11 or from a copied alignment; dwgOutFields()
// does not write it again.
ZcDbObjectId KxDbAlignment::idCorridorSurfaceDescTree() const {
  assertReadEnabled();
  return m_idCorridorSurfaceDescTree;
}

// Only the reference is dropped here; the object it names is neither opened nor erased.
void KxDbAlignment::corridorSurfaceDescRemoveId() {
  assertWriteEnabled(true, true);
  m_idCorridorSurfaceDescTree = ZcDbObjectId::kNull;
}

// The tooltip profiles are handed out only while they open as styled
// entities.
static ZcDbObjectId OpenableOrNull(const ZcDbObjectId& id) {
  if (id.isNull()) return ZcDbObjectId::kNull;
  KxDbStyleEntity* obj = nullptr;
  // A failed open covers an object of another class as well as one that is erased or locked by a
  // writer. The stored id is not changed, so the profile is handed out again as soon as it opens.
  if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  // The open was only a test. Without the close the object would stay open for read and block a
  // later open for write.
  obj->close();
  return id;
}

// The result can be null while the field holds an id. Code that needs the stored id itself, such
// as dwgOutFields(), has to read the field.
ZcDbObjectId KxDbAlignment::tooltipProfile1() const {
  assertReadEnabled();
  return OpenableOrNull(m_idTooltipProfile1);
}

void KxDbAlignment::setTooltipProfile1(const ZcDbObjectId& id) {
  assertWriteEnabled(true, true);
  m_idTooltipProfile1 = id;
}

ZcDbObjectId KxDbAlignment::tooltipProfile2() const {
  assertReadEnabled();
  return OpenableOrNull(m_idTooltipProfile2);
}

void KxDbAlignment::setTooltipProfile2(const ZcDbObjectId& id) {
  assertWriteEnabled(true, true);
  m_idTooltipProfile2 = id;
}

// Only read access is asserted, although the reference can be written through. A caller that
// changes the plan has to open the alignment for write itself, as this call records no undo and
// marks nothing modified. The same holds for the other member references below, down to
// superElevation().
KxRsAlignmentPlan& KxDbAlignment::stationAlignmentPlan() {
  assertReadEnabled();
  return m_stationAlignmentPlan;
}

const KxRsAlignmentPlan& KxDbAlignment::stationAlignmentPlan() const {
  assertReadEnabled();
  return m_stationAlignmentPlan;
}

KxStStationEquations& KxDbAlignment::stationAlignmentEquations() {
  assertReadEnabled();
  return m_stationAlignmentEquations;
}

const KxStStationEquations& KxDbAlignment::stationAlignmentEquations() const {
  assertReadEnabled();
  return m_stationAlignmentEquations;
}

KxRsAlignmentPlan& KxDbAlignment::plan() {
  assertReadEnabled();
  return m_plan;
}

const KxRsAlignmentPlan& KxDbAlignment::plan() const {
  assertReadEnabled();
  return m_plan;
}

KxDbAlignmentLabelSet& KxDbAlignment::labelSet() {
  assertReadEnabled();
  return m_labelSet;
}

const KxDbAlignmentLabelSet& KxDbAlignment::labelSet() const {
  assertReadEnabled();
  return m_labelSet;
}

KxRsSuperElevation& KxDbAlignment::superElevation() {
  assertReadEnabled();
  return m_superElevation;
}

const KxRsSuperElevation& KxDbAlignment::superElevation() const {
  assertReadEnabled();
  return m_superElevation;
}

// The three error lists can be written even through a const alignment, with no access assertion,
// which lets code that holds it only for read refill them. They are working data: nothing marks
// the alignment modified, and the record does not include them.
ZcArray<int>& KxDbAlignment::errorGsMarkerArray() const { return m_errorGsMarkers; }
ZcArray<CString>& KxDbAlignment::errorStringArray() const { return m_errorStrings; }
ZcArray<ZcGePoint3d>& KxDbAlignment::errorBorderArray() const { return m_errorBorder; }

// --- profiles, views, projection source sets ---

int KxDbAlignment::profileCount() const {
  assertReadEnabled();
  return m_profiles.length();
}

// The index has to lie between 0 and profileCount() - 1; the caller keeps to that range.
ZcDbObjectId KxDbAlignment::profileAt(int index) const {
  assertReadEnabled();
  return m_profiles[index];
}

// The id is added at the end without a look at the rest of the list, so the same id appended twice
// is listed twice.
void KxDbAlignment::profileAppend(const ZcDbObjectId& id) {
  assertWriteEnabled(true, true);
  m_profiles.append(id);
}

// Takes out the first entry equal to the id and closes the gap: from A, B, A the removal of A
// leaves B, A. An id that is not listed changes nothing.
void KxDbAlignment::profileRemove(const ZcDbObjectId& id) {
  assertWriteEnabled(true, true);
  m_profiles.remove(id);
}

void KxDbAlignment::profileRemoveAll() { m_profiles.setLogicalLength(0); }

// The caller gets a copy of the list, replacing whatever the array held, and can go on to append
// or remove profiles while walking through it.
void KxDbAlignment::profileGetObjectIdArray(ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  ids = m_profiles;
}

int KxDbAlignment::viewCount() const {
  assertReadEnabled();
  return m_views.length();
}

ZcDbObjectId KxDbAlignment::viewAt(int index) const {
  assertReadEnabled();
  return m_views[index];
}

// The views follow the same rules as the profiles: added at the end, duplicates kept, and the
// first equal entry taken out on removal.
void KxDbAlignment::viewAppend(const ZcDbObjectId& id) {
  assertWriteEnabled(true, true);
  m_views.append(id);
}

void KxDbAlignment::viewRemove(const ZcDbObjectId& id) {
  assertWriteEnabled(true, true);
  m_views.remove(id);
}

void KxDbAlignment::viewRemoveAll() { m_views.setLogicalLength(0); }

void KxDbAlignment::viewGetObjectIdArray(ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  ids = m_views;
}

// Fills the array with the children of one kind and returns 1 if there are any, else 0. Profiles
// and views come from the lists held here; sample groups and sample lines are collected by their
// own methods. Earlier contents of the array do not survive, not even for an unknown kind.
int KxDbAlignment::getChildObjects(long kind, ZcDbObjectIdArray& ids) const {
  switch (kind) {
    case KxAg::kObjectProfile:
      ids = m_profiles;
      break;
    case KxAg::kObjectProfileView:
      ids = m_views;
      break;
    case KxAg::kObjectSampleGroup:
      groupGetObjectIdArray(ids);
      break;
    case KxAg::kObjectSampleLine:
      lineGetObjectIdArray(ids);
      break;
    default:
      // The array is emptied so that a caller who passes a used one does not take its old ids for
      // children, and the result becomes 0.
      ids.setLogicalLength(0);
      break;
  }
  return ids.isEmpty() ? 0 : 1;
}

int KxDbAlignment::projectionSourceSetCount() const {
  assertReadEnabled();
  return m_projectionSourceSets.length();
}

// The pointer stays owned by the alignment and is valid until the set is removed, the alignment is
// assigned to or read again, or it is destroyed.
KxRsProjectionSourceSet* KxDbAlignment::projectionSourceSetAt(int index) const {
  assertReadEnabled();
  return m_projectionSourceSets[index];
}

// Case is ignored, so with a set named "Road" present the name "ROAD" counts as taken.
int KxDbAlignment::projectionSourceSetIsNameExist(const CString& name) const {
  assertReadEnabled();
  for (int i = 0; i < m_projectionSourceSets.length(); ++i)
    if (m_projectionSourceSets[i]->name().CompareNoCase(name) == 0) return 1;
  return 0;
}

// The lambda makes the naming helper use the same case-blind test as
// projectionSourceSetIsNameExist(), so a proposed name that differs from a used one only in case
// is not accepted as free.
CString KxDbAlignment::projectionSourceSetNextName(const CString& name) const {
  return kxbs::uniqueName(
      name, [this](const CString& candidate) { return projectionSourceSetIsNameExist(candidate) != 0; }, 999999);
}

// The set may end up with another name than the one passed in, since a taken name is replaced by a
// free one; read it back from the returned set. The alignment owns the set, so the caller must not
// delete it.
KxRsProjectionSourceSet* KxDbAlignment::projectionSourceSetAppend(const CString& name, const CString& description) {
  assertWriteEnabled(true, true);
  auto* set = new KxRsProjectionSourceSet(this);
  // The name is settled before the set joins the list, so the new set cannot clash with itself.
  set->setName(projectionSourceSetNextName(name));
  set->setDescription(description);
  m_projectionSourceSets.append(set);
  return set;
}

void KxDbAlignment::projectionSourceSetRemoveAt(int index) {
  assertWriteEnabled(true, true);
  // The set is deleted before its entry goes, because removeAt() drops only the pointer and moves
  // the later sets down by one index.
  delete m_projectionSourceSets[index];
  m_projectionSourceSets.removeAt(index);
}

// Deletes every set and then clears the list, so no dangling pointer remains for the destructor or
// a later call. Assignment and reading use this before they append new sets.
void KxDbAlignment::projectionSourceSetRemoveAll() {
  for (int i = 0; i < m_projectionSourceSets.length(); ++i) delete m_projectionSourceSets[i];
  m_projectionSourceSets.setLogicalLength(0);
}

// --- host protocol ---

Zcad::ErrorStatus KxDbAlignment::getClassID(GUID* classId) const {
  // A null pointer is refused instead of being written through.
  if (classId == nullptr) return Zcad::eInvalidInput;
  // {859a2c57-d30d-4149-b58c-5264e8c995b2}
  *classId = GUID{0x859a2c57, 0xd30d, 0x4149, {0xb5, 0x8c, 0x52, 0x64, 0xe8, 0xc9, 0x95, 0xb2}};
  return Zcad::eOk;
}

bool KxDbAlignment::isPlanar() const {
  assertReadEnabled();
  return true;
}

bool KxDbAlignment::isClosed() const { return false; }
bool KxDbAlignment::isPeriodic() const { return false; }

void KxDbAlignment::list() const { KxDbStyleCurve::list(); }

Zcad::ErrorStatus KxDbAlignment::getSecondDeriv(double, ZcGeVector3d&) const {
  assertReadEnabled();
  return Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus KxDbAlignment::getSecondDeriv(const ZcGePoint3d&, ZcGeVector3d&) const {
  assertReadEnabled();
  return Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus KxDbAlignment::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                                   ZcGePoint3d& pointOnCurve, bool extend) const {
  assertReadEnabled();
  // Only the direction (0, 0, 1) is accepted, within the global tolerance. Both (0, 0, -1) and the
  // unnormalised (0, 0, 2) are refused, and the output point is then left untouched. The search
  // itself is done by the overload without a direction.
  if (!direction.isEqualTo(ZcGeVector3d::kZAxis, ZcGeContext::gTol)) return Zcad::eNotImplemented;
  return getClosestPointTo(givenPnt, pointOnCurve, extend);
}

Zcad::ErrorStatus KxDbAlignment::getOrthoProjectedCurve(const ZcGePlane&, ZcDbCurve*&) const {
  assertReadEnabled();
  return Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus KxDbAlignment::getProjectedCurve(const ZcGePlane&, const ZcGeVector3d&, ZcDbCurve*& projCrv) const {
  assertReadEnabled();
  // The clone is a new object that the caller takes over and has to delete or add to a database.
  // The cast holds because clone() creates a KxDbAlignment, which is itself a curve.
  projCrv = static_cast<ZcDbCurve*>(clone());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbAlignment::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d&, double,
                                                                 ZcDbVoidPtrArray&) const {
  assertReadEnabled();
  return Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus KxDbAlignment::getSpline(ZcDbSpline*&) const {
  assertReadEnabled();
  return Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus KxDbAlignment::extend(double) {
  assertWriteEnabled();
  return Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus KxDbAlignment::extend(bool, const ZcGePoint3d&) {
  assertWriteEnabled();
  return Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus KxDbAlignment::getArea(double&) const {
  assertReadEnabled();
  return Zcad::eNotImplementedYet;
}

CString KxDbAlignment::typeString() const { return CString(L"Трасса"); }
KxSt::EntityType KxDbAlignment::entityType() const { return KxSt::kEntityAlignment; }
CString KxDbAlignment::objectTypeName() const { return CString(L"Трасса"); }
int KxDbAlignment::isDrawingOnlyObject() const { return 0; }

// --- record ---

Zcad::ErrorStatus KxDbAlignment::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The order of the writes is the file format, and readFields() has to read in the same order. A
  // new field needs a higher kCurrentVersionNumber and a matching version test there, or older
  // records would be read out of step.
  assertReadEnabled();
  Zcad::ErrorStatus es = KxDbStyleCurve::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  if ((es = filer->writeUInt32(kCurrentVersionNumber)) != Zcad::eOk) return es;
  // Single values are written without a check after each one; the filer's status returned at the
  // end stands for them.
  filer->writeBoolean(m_bIsCompound);
  filer->writeInt32(m_nStartNumberPI);
  filer->writeDouble(m_startInternalStation);
  // The order is filed as one byte, so its enumerators have to keep their values and stay within 0
  // to 255.
  filer->writeUInt8(static_cast<std::uint8_t>(m_stationOrder));
  filer->writeBoolean(m_bUseEquations);
  filer->writeBoolean(m_bUseStationIndex);
  filer->writeDouble(m_stationIndex);
  filer->writeString(m_strNegativeSymbol);
  filer->writeBoolean(m_bUseStationAlignment);
  if ((es = m_stationAlignmentPlan.dwgOutFields(filer)) != Zcad::eOk) return es;
  if ((es = m_stationAlignmentEquations.dwgOutFields(filer)) != Zcad::eOk) return es;
  filer->writeBoolean(m_bStationAlignmentUseStationIndex);
  filer->writeDouble(m_stationAlignmentStationIndex);
  if ((es = m_plan.dwgOutFields(filer)) != Zcad::eOk) return es;
  // The equations are filed as held: their derived start station, order,
  // length and switch are whatever the last use refreshed them to.
  if ((es = m_equations.dwgOutFields(filer)) != Zcad::eOk) return es;
  if ((es = m_labelSet.dwgOutFields(filer)) != Zcad::eOk) return es;
  // Each list is filed as its count followed by its items, the form that agCount() and the reading
  // loops expect. Profiles and views go out as hard pointers, which protect the objects from being
  // purged.
  filer->writeInt32(m_profiles.length());
  for (int i = 0; i < m_profiles.length(); ++i) filer->writeHardPointerId(m_profiles[i]);
  filer->writeInt32(m_views.length());
  for (int i = 0; i < m_views.length(); ++i) filer->writeHardPointerId(m_views[i]);
  filer->writeBoolean(m_bShowTooltip);
  filer->writeBoolean(m_bShowTooltipProfile1);
  // A soft pointer does not protect the profile from being purged, so the id may name nothing
  // later; tooltipProfile1() tests for that. The stored id is written, not the tested one.
  filer->writeSoftPointerId(m_idTooltipProfile1);
  filer->writeBoolean(m_bShowTooltipProfile2);
  filer->writeSoftPointerId(m_idTooltipProfile2);
  filer->writeBoolean(m_bShowTooltipProfileDifference);
  filer->writeBoolean(m_bCheckError);
  filer->writeHardPointerId(m_idErrorStyle);
  filer->writeSoftPointerId(m_idErrorProfile);
  filer->writeHardPointerId(m_idSurveyObject);
  filer->writeInt32(m_descriptionPI.length());
  for (int i = 0; i < m_descriptionPI.length(); ++i) filer->writeString(m_descriptionPI[i]);
  filer->writeSoftPointerId(m_idGeologyExtendedData);
  filer->writeSoftPointerId(m_idCurrentProfile);
  m_superElevation.dwgOutFields(filer);
  // Hard ownership makes the material data part of this alignment: it is saved and deep-cloned
  // along with it.
  filer->writeHardOwnershipId(m_idMaterialData);
  filer->writeInt32(m_coordinatesPI.length());
  for (int i = 0; i < m_coordinatesPI.length(); ++i) filer->writePoint2d(m_coordinatesPI[i]);
  filer->writeString(m_strDescriptionPIStart);
  filer->writeString(m_strDescriptionPIEnd);
  filer->writeString(m_strDescriptionPIFormat);
  filer->writeBoolean(m_bSkipPIRedefinedDescIndexing);
  filer->writeHardPointerId(m_idSections);
  filer->writeInt32(m_projectionSourceSets.length());
  for (int i = 0; i < m_projectionSourceSets.length(); ++i) m_projectionSourceSets[i]->dwgOutFields(filer);
  filer->writeHardPointerId(m_idCorridorData);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbAlignment::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  Zcad::ErrorStatus es = KxDbStyleCurve::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if ((es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version)) != Zcad::eOk) return es;
  // readFields() appends the sets it reads, so the old ones have to go first; otherwise reading
  // into an alignment already in use, as undo does, would double them. Records older than version
  // 13 leave the alignment without sets.
  projectionSourceSetRemoveAll();
  // Versions 12 and 0 hold nothing after the version.
  if (version != 0 && version != 12 && (es = readFields(filer, version)) != Zcad::eOk) return es;
  // This step is also reached for the empty records of versions 0 and 12, but not when a read
  // above has returned early.
  updateInfoPI(0);
  // A refused count does not make readFields() return an error; it shows only in the filer's
  // status, so that is what has to be returned.
  return filer->filerStatus();
}

namespace {

// A field takes what the filer gives for it.
template <class T, class Field, class Read>
void agTake(ZcDbDwgFiler* filer, Field& field, Read read) {
  // T is the type the filer reads and may differ from the field's, as with a hard pointer id
  // stored in a plain object id. It starts at zero or null, so a read that delivers nothing does
  // not put an undefined value in the field.
  T value{};
  (filer->*read)(&value);
  field = value;
}

// A text field takes what the filer gives for it.
void agTakeString(ZcDbDwgFiler* filer, CString& field) {
  // Reading into a local text replaces the old one as a whole, and a read that delivers nothing
  // leaves the field empty.
  CString text;
  filer->readString(text);
  field = text;
}

// The count of a list: a negative one is taken as 0. A count larger than
// the rest of the record could hold is refused (the filer fails): sizing the
// list by it would allocate without bound and stop the host on a damaged
// record. -1 when the count is refused.
std::int32_t agCount(ZcDbDwgFiler* filer, std::int64_t itemBytes) {
  std::int32_t n = 0;
  filer->readInt32(&n);
  if (n < 0) n = 0;
  // With 80 bytes left and 8 bytes an id, a count of 10 can be held and 11 cannot. The test uses
  // the smallest size of an item, so it limits the allocation but does not prove that the items
  // are all there.
  if (!kxag::countFits(filer, n, itemBytes)) {
    kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
    return -1;
  }
  return n;
}

// A list of ids, resized to the stored count and filled id by id.
void agReadIds(ZcDbDwgFiler* filer, ZcDbObjectIdArray& ids) {
  // A refused count leaves the list as it was, while a stored count of 0 empties it.
  const std::int32_t n = agCount(filer, kIdBytes);
  if (n < 0) return;
  ids.setLogicalLength(n);
  for (std::int32_t i = 0; i < n; ++i) agTake<ZcDbHardPointerId>(filer, ids[i], &ZcDbDwgFiler::readHardPointerId);
}

}  // namespace

// Reads the fields in the order dwgOutFields() writes them, with a version test around each one
// added later. A field the record lacks keeps its value: version 3 has the tooltip profiles but no
// station index, so m_stationIndex is left alone. Versions 0 and 12 do not get here, so the tests
// for up to 11 and from 13 leave no gap.
Zcad::ErrorStatus KxDbAlignment::readFields(ZcDbDwgFiler* filer, std::uint32_t v) {
  Zcad::ErrorStatus es = Zcad::eOk;
  agTake<int>(filer, m_bIsCompound, &ZcDbDwgFiler::readBoolean);
  if (v >= 2) agTake<std::int32_t>(filer, m_nStartNumberPI, &ZcDbDwgFiler::readInt32);
  agTake<double>(filer, m_startInternalStation, &ZcDbDwgFiler::readDouble);
  std::uint8_t order = 0;
  filer->readUInt8(&order);
  m_stationOrder = static_cast<KxSt::StationOrderType>(order);
  agTake<int>(filer, m_bUseEquations, &ZcDbDwgFiler::readBoolean);
  if (v >= 4) {
    agTake<int>(filer, m_bUseStationIndex, &ZcDbDwgFiler::readBoolean);
    agTake<double>(filer, m_stationIndex, &ZcDbDwgFiler::readDouble);
  }
  if (v >= 8) agTakeString(filer, m_strNegativeSymbol);
  agTake<int>(filer, m_bUseStationAlignment, &ZcDbDwgFiler::readBoolean);
  // The member records carry no length here to skip by, so after a failed one the position of the
  // next field is unknown and reading has to stop.
  if ((es = m_stationAlignmentPlan.dwgInFields(filer)) != Zcad::eOk) return es;
  if ((es = m_stationAlignmentEquations.dwgInFields(filer)) != Zcad::eOk) return es;
  if (v >= 4) {
    agTake<int>(filer, m_bStationAlignmentUseStationIndex, &ZcDbDwgFiler::readBoolean);
    agTake<double>(filer, m_stationAlignmentStationIndex, &ZcDbDwgFiler::readDouble);
  }
  if ((es = m_plan.dwgInFields(filer)) != Zcad::eOk) return es;
  if ((es = m_equations.dwgInFields(filer)) != Zcad::eOk) return es;
  if ((es = m_labelSet.dwgInFields(filer)) != Zcad::eOk) return es;
  agReadIds(filer, m_profiles);
  agReadIds(filer, m_views);
  // Records up to version 11 hold a third id list at this place. It is read into a local array and
  // dropped, only to bring the filer to the next field.
  if (v <= 11) {
    ZcDbObjectIdArray legacy;
    agReadIds(filer, legacy);
  }
  agTake<int>(filer, m_bShowTooltip, &ZcDbDwgFiler::readBoolean);
  if (v >= 3) {
    agTake<int>(filer, m_bShowTooltipProfile1, &ZcDbDwgFiler::readBoolean);
    agTake<ZcDbSoftPointerId>(filer, m_idTooltipProfile1, &ZcDbDwgFiler::readSoftPointerId);
    agTake<int>(filer, m_bShowTooltipProfile2, &ZcDbDwgFiler::readBoolean);
    agTake<ZcDbSoftPointerId>(filer, m_idTooltipProfile2, &ZcDbDwgFiler::readSoftPointerId);
    agTake<int>(filer, m_bShowTooltipProfileDifference, &ZcDbDwgFiler::readBoolean);
  }
  if (v >= 5) {
    agTake<int>(filer, m_bCheckError, &ZcDbDwgFiler::readBoolean);
    agTake<ZcDbHardPointerId>(filer, m_idErrorStyle, &ZcDbDwgFiler::readHardPointerId);
    agTake<ZcDbSoftPointerId>(filer, m_idErrorProfile, &ZcDbDwgFiler::readSoftPointerId);
    agTake<ZcDbHardPointerId>(filer, m_idSurveyObject, &ZcDbDwgFiler::readHardPointerId);
    const std::int32_t n = agCount(filer, kStringBytes);
    // On a refused count the loop is skipped and the old descriptions stay; the later reads still
    // run, and the failed filer status ends up as the result of dwgInFields().
    if (n >= 0) {
      m_descriptionPI.setLogicalLength(n);
      for (std::int32_t i = 0; i < n; ++i) agTakeString(filer, m_descriptionPI[i]);
    }
  }
  if (v >= 6) agTake<ZcDbSoftPointerId>(filer, m_idGeologyExtendedData, &ZcDbDwgFiler::readSoftPointerId);
  // Only versions 7 to 11 contain this id, so both bounds are needed: reading it from a newer
  // record would take the next field's data for it.
  if (v >= 7 && v <= 11)
    agTake<ZcDbSoftOwnershipId>(filer, m_idCorridorSurfaceDescTree, &ZcDbDwgFiler::readSoftOwnershipId);
  if (v >= 9) agTake<ZcDbSoftPointerId>(filer, m_idCurrentProfile, &ZcDbDwgFiler::readSoftPointerId);
  if (v >= 10) {
    es = m_superElevation.dwgInFields(filer);
    // The links are renewed before the status is tested, so they are right even when the method
    // returns early.
    m_superElevation.setOwnerDbObject(this);
    m_superElevation.setAlignment(this);
    // A design record this reader refuses (a newer version) leaves the filer
    // in the middle of it: the rest of the record would be read from the
    // wrong place and reported as read, so the read ends with its status.
    if (es != Zcad::eOk && filer->filerStatus() == Zcad::eOk) return es;
  }
  if (v >= 11) {
    agTake<ZcDbHardOwnershipId>(filer, m_idMaterialData, &ZcDbDwgFiler::readHardOwnershipId);
    // Each point takes 16 bytes, so a count of 3 needs 48 bytes left in the record.
    const std::int32_t n = agCount(filer, kPoint2dBytes);
    if (n >= 0) {
      m_coordinatesPI.setLogicalLength(n);
      for (std::int32_t i = 0; i < n; ++i) agTake<ZcGePoint2d>(filer, m_coordinatesPI[i], &ZcDbDwgFiler::readPoint2d);
    }
    agTakeString(filer, m_strDescriptionPIStart);
    agTakeString(filer, m_strDescriptionPIEnd);
    agTakeString(filer, m_strDescriptionPIFormat);
    agTake<int>(filer, m_bSkipPIRedefinedDescIndexing, &ZcDbDwgFiler::readBoolean);
  }
  if (v >= 13) {
    agTake<ZcDbHardPointerId>(filer, m_idSections, &ZcDbDwgFiler::readHardPointerId);
    const std::int32_t n = agCount(filer, kStringBytes);
    // A refused count is -1, so the loop does not run and no set is created.
    for (std::int32_t i = 0; i < n; ++i) {
      auto* set = new KxRsProjectionSourceSet(this);
      // The set joins the list before it is read. If its record fails, the alignment already owns
      // it and deletes it later, so the early return below leaks nothing.
      m_projectionSourceSets.append(set);
      es = set->dwgInFields(filer);
      // As with the design record: a set record refused on its own would
      // leave the rest of the record to be misread.
      if (es != Zcad::eOk && filer->filerStatus() == Zcad::eOk) return es;
    }
    agTake<ZcDbHardPointerId>(filer, m_idCorridorData, &ZcDbDwgFiler::readHardPointerId);
  }
  // This says only that no part refused its record; dwgInFields() adds the filer's own status.
  return Zcad::eOk;
}
