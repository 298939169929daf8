// The alignment entity: its fields, copying and record.
#include "KxDbAlignment.h"
#include "KxAgNoValue.h"

#include "KxAgClassText.h"
#include "KxAgFiling.h"

#include <appearance/KxRsProjectionSourceSet.h>
#include <appearance/KxStAccessors.h>
#include <appearance/KxStFiling.h>
#include <db/DwgFiler.h>
#include <ge/GeTol.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbAlignment, L"KxDbStyleCurve", 33, 4, 0, L"KXDBALIGNMENT", kxagClassAppText(L"Трасса"))

const wchar_t* const KxDbAlignment::kDefaultDescription = L"%def%";
KxDbAlignment::ErasePILabelsFunc KxDbAlignment::s_pErasePILabels = nullptr;

void KxDbAlignment::setErasePILabelsFunc(ErasePILabelsFunc func) { s_pErasePILabels = func; }

namespace {

using KxAg::kNoValue;

// Smallest filed size of an object id (a handle) and of a string (its count).
constexpr std::int64_t kIdBytes = 8;
constexpr std::int64_t kStringBytes = 4;
constexpr std::int64_t kPoint2dBytes = 16;

}  // namespace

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

KxDbAlignment::KxDbAlignment(const KxDbAlignment& other) : KxDbAlignment() { *this = other; }

KxDbAlignment& KxDbAlignment::operator=(const KxDbAlignment& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  setPropertiesFrom(&other, true);
  KxDbStyleCurve::operator=(other);
  copyFields(other);
  return *this;
}

KxDbAlignment::~KxDbAlignment() {
  freeGripRecords();
  freeSubentGripRecords();
  for (int i = 0; i < m_projectionSourceSets.length(); ++i) delete m_projectionSourceSets[i];
  m_projectionSourceSets.setLogicalLength(0);
}

void KxDbAlignment::adoptMembers() {
  m_stationAlignmentPlan.setOwnerDbObject(this);
  m_plan.setOwnerDbObject(this);
  m_labelSet.setOwnerDbObject(this);
  m_superElevation.setOwnerDbObject(this);
  m_superElevation.setAlignment(this);
}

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
  adoptMembers();
  projectionSourceSetRemoveAll();
  for (int i = 0; i < other.m_projectionSourceSets.length(); ++i) {
    auto* set = new KxRsProjectionSourceSet(*other.m_projectionSourceSets[i]);
    set->setOwnerDbObject(this);
    m_projectionSourceSets.append(set);
  }
}

ZcRxObject* KxDbAlignment::clone() const {
  assertReadEnabled();
  return new KxDbAlignment(*this);
}

// --- plain accessors ---

KXST_ACCESSORS(KxDbAlignment, int, isCompound, setIsCompound, m_bIsCompound)
KXST_ACCESSORS(KxDbAlignment, int, startNumberPI, setStartNumberPI, m_nStartNumberPI)
KXST_ACCESSORS(KxDbAlignment, double, startInternalStation, setStartInternalStation, m_startInternalStation)
KXST_ACCESSORS(KxDbAlignment, KxSt::StationOrderType, stationOrder, setStationOrder, m_stationOrder)
KXST_ACCESSORS(KxDbAlignment, int, useEquations, setUseEquations, m_bUseEquations)
KXST_ACCESSORS(KxDbAlignment, int, useStationIndex, setUseStationIndex, m_bUseStationIndex)
KXST_ACCESSORS(KxDbAlignment, double, stationIndex, setStationIndex, m_stationIndex)
KXST_ACCESSORS(KxDbAlignment, int, useStationAlignment, setUseStationAlignment, m_bUseStationAlignment)
KXST_ACCESSORS(KxDbAlignment, int, stationAlignmentUseStationIndex, setStationAlignmentUseStationIndex, m_bStationAlignmentUseStationIndex)
KXST_ACCESSORS(KxDbAlignment, double, stationAlignmentStationIndex, setStationAlignmentStationIndex, m_stationAlignmentStationIndex)
KXST_REF_ACCESSORS(KxDbAlignment, CString, negativeSymbol, setNegativeSymbol, m_strNegativeSymbol)
KXST_REF_ACCESSORS(KxDbAlignment, ZcDbObjectId, sectionsId, setSectionsId, m_idSections)
KXST_ACCESSORS(KxDbAlignment, int, showTooltip, setShowTooltip, m_bShowTooltip)
KXST_REF_ACCESSORS(KxDbAlignment, CString, descriptionPIStart, setDescriptionPIStart, m_strDescriptionPIStart)
KXST_REF_ACCESSORS(KxDbAlignment, CString, descriptionPIEnd, setDescriptionPIEnd, m_strDescriptionPIEnd)
KXST_REF_ACCESSORS(KxDbAlignment, CString, descriptionPIFormatString, setDescriptionPIFormatString, m_strDescriptionPIFormat)
KXST_ACCESSORS(KxDbAlignment, int, skipPIRedefinedDescIndexing, setSkipPIRedefinedDescIndexing, m_bSkipPIRedefinedDescIndexing)
KXST_ACCESSORS(KxDbAlignment, int, showTooltipProfile1, setShowTooltipProfile1, m_bShowTooltipProfile1)
KXST_ACCESSORS(KxDbAlignment, int, showTooltipProfile2, setShowTooltipProfile2, m_bShowTooltipProfile2)
KXST_ACCESSORS(KxDbAlignment, int, showTooltipProfileDifference, setShowTooltipProfileDifference, m_bShowTooltipProfileDifference)
KXST_ACCESSORS(KxDbAlignment, int, checkError, setCheckError, m_bCheckError)
KXST_REF_ACCESSORS(KxDbAlignment, ZcDbObjectId, errorStyleId, setErrorStyleId, m_idErrorStyle)
KXST_REF_ACCESSORS(KxDbAlignment, ZcDbObjectId, errorProfileId, setErrorProfileId, m_idErrorProfile)
KXST_REF_ACCESSORS(KxDbAlignment, ZcDbObjectId, geologyExtendedDataId, setGeologyExtendedDataId, m_idGeologyExtendedData)
KXST_REF_ACCESSORS(KxDbAlignment, ZcDbObjectId, currentProfile, setCurrentProfile, m_idCurrentProfile)
KXST_REF_ACCESSORS(KxDbAlignment, ZcDbObjectId, materialDataId, setMaterialDataId, m_idMaterialData)
KXST_REF_ACCESSORS(KxDbAlignment, ZcDbObjectId, corridorDataId, setCorridorDataId, m_idCorridorData)

ZcDbObjectId KxDbAlignment::surveyObejctId() const {
  assertReadEnabled();
  return m_idSurveyObject;
}

void KxDbAlignment::setSurveyObjectId(const ZcDbObjectId& id) {
  assertWriteEnabled(true, true);
  m_idSurveyObject = id;
}

bool KxDbAlignment::isSurveyAlignment() const { return !surveyObejctId().isNull(); }

ZcDbObjectId KxDbAlignment::idCorridorSurfaceDescTree() const {
  assertReadEnabled();
  return m_idCorridorSurfaceDescTree;
}

void KxDbAlignment::corridorSurfaceDescRemoveId() {
  assertWriteEnabled(true, true);
  m_idCorridorSurfaceDescTree = ZcDbObjectId::kNull;
}

// The tooltip profiles are handed out only while their objects exist.
static ZcDbObjectId OpenableOrNull(const ZcDbObjectId& id) {
  if (id.isNull()) return ZcDbObjectId::kNull;
  ZcDbObject* obj = nullptr;
  if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  obj->close();
  return id;
}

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

ZcArray<int>& KxDbAlignment::errorGsMarkerArray() const { return m_errorGsMarkers; }
ZcArray<CString>& KxDbAlignment::errorStringArray() const { return m_errorStrings; }
ZcArray<ZcGePoint3d>& KxDbAlignment::errorBorderArray() const { return m_errorBorder; }

// --- profiles, views, projection source sets ---

int KxDbAlignment::profileCount() const {
  assertReadEnabled();
  return m_profiles.length();
}

ZcDbObjectId KxDbAlignment::profileAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_profiles.length() ? m_profiles[index] : ZcDbObjectId::kNull;
}

void KxDbAlignment::profileAppend(const ZcDbObjectId& id) {
  assertWriteEnabled(true, true);
  m_profiles.append(id);
}

void KxDbAlignment::profileRemove(const ZcDbObjectId& id) {
  assertWriteEnabled(true, true);
  m_profiles.remove(id);
}

void KxDbAlignment::profileRemoveAll() { m_profiles.setLogicalLength(0); }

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
  return index >= 0 && index < m_views.length() ? m_views[index] : ZcDbObjectId::kNull;
}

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
      ids.setLogicalLength(0);
      break;
  }
  return ids.isEmpty() ? 0 : 1;
}

int KxDbAlignment::projectionSourceSetCount() const {
  assertReadEnabled();
  return m_projectionSourceSets.length();
}

KxRsProjectionSourceSet* KxDbAlignment::projectionSourceSetAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_projectionSourceSets.length() ? m_projectionSourceSets[index] : nullptr;
}

int KxDbAlignment::projectionSourceSetIsNameExist(const CString& name) const {
  assertReadEnabled();
  for (int i = 0; i < m_projectionSourceSets.length(); ++i)
    if (m_projectionSourceSets[i]->name().CompareNoCase(name) == 0) return 1;
  return 0;
}

CString KxDbAlignment::projectionSourceSetNextName(const CString& name) const {
  if (projectionSourceSetIsNameExist(name) == 0) return name;
  CString candidate;
  for (int i = 1; i <= 999999; ++i) {
    candidate.Format(L"%s (%d)", name.GetString(), i);
    if (projectionSourceSetIsNameExist(candidate) == 0) return candidate;
  }
  return candidate;
}

KxRsProjectionSourceSet* KxDbAlignment::projectionSourceSetAppend(const CString& name, const CString& description) {
  assertWriteEnabled(true, true);
  auto* set = new KxRsProjectionSourceSet(this);
  set->setName(projectionSourceSetNextName(name));
  set->setDescription(description);
  m_projectionSourceSets.append(set);
  return set;
}

void KxDbAlignment::projectionSourceSetRemoveAt(int index) {
  assertWriteEnabled(true, true);
  if (index < 0 || index >= m_projectionSourceSets.length()) return;
  delete m_projectionSourceSets[index];
  m_projectionSourceSets.removeAt(index);
}

void KxDbAlignment::projectionSourceSetRemoveAll() {
  for (int i = 0; i < m_projectionSourceSets.length(); ++i) delete m_projectionSourceSets[i];
  m_projectionSourceSets.setLogicalLength(0);
}

// --- host protocol ---

Zcad::ErrorStatus KxDbAlignment::getClassID(GUID* classId) const {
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
  if (!direction.isEqualTo(ZcGeVector3d::kZAxis, ZcGeContext::gTol)) return Zcad::eNotImplemented;
  return getClosestPointTo(givenPnt, pointOnCurve, extend);
}

Zcad::ErrorStatus KxDbAlignment::getOrthoProjectedCurve(const ZcGePlane&, ZcDbCurve*&) const {
  assertReadEnabled();
  return Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus KxDbAlignment::getProjectedCurve(const ZcGePlane&, const ZcGeVector3d&, ZcDbCurve*& projCrv) const {
  assertReadEnabled();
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
  assertReadEnabled();
  Zcad::ErrorStatus es = KxDbStyleCurve::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  if ((es = filer->writeUInt32(kCurrentVersionNumber)) != Zcad::eOk) return es;
  filer->writeBoolean(m_bIsCompound);
  filer->writeInt32(m_nStartNumberPI);
  filer->writeDouble(m_startInternalStation);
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
  // The equations carry the start station, order and length that they are
  // refreshed with as they are used (drawing uses them): they are filed
  // refreshed, so that drawing never changes what is filed.
  if ((es = refreshedEquations().dwgOutFields(filer)) != Zcad::eOk) return es;
  if ((es = m_labelSet.dwgOutFields(filer)) != Zcad::eOk) return es;
  filer->writeInt32(m_profiles.length());
  for (int i = 0; i < m_profiles.length(); ++i) filer->writeHardPointerId(m_profiles[i]);
  filer->writeInt32(m_views.length());
  for (int i = 0; i < m_views.length(); ++i) filer->writeHardPointerId(m_views[i]);
  filer->writeBoolean(m_bShowTooltip);
  filer->writeBoolean(m_bShowTooltipProfile1);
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
  // A record that cannot be read must leave the alignment as it was; only the
  // new record refreshes the PIs, the saved one read back does not.
  return kxst::readOrRestore(*this, filer, [this, filer](ZcDbDwgFiler* f) { return readFields(f, f == filer); });
}

Zcad::ErrorStatus KxDbAlignment::readFields(ZcDbDwgFiler* filer, bool refreshPI) {
  Zcad::ErrorStatus es = KxDbStyleCurve::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if ((es = filer->readUInt32(&version)) != Zcad::eOk) return es;
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  projectionSourceSetRemoveAll();

  // A count is taken as 0 when negative and refused when the record cannot
  // hold that many items.
  auto readCount = [filer](std::int32_t& count, std::int64_t itemBytes) {
    count = 0;
    if (filer->readInt32(&count) != Zcad::eOk) return false;
    if (count < 0) count = 0;
    if (!kxag::countFits(filer, count, itemBytes)) {
      filer->setFilerStatus(Zcad::eDwgObjectImproperlyRead);
      return false;
    }
    return true;
  };
  auto readIds = [&](ZcDbObjectIdArray& ids) {
    std::int32_t n = 0;
    if (!readCount(n, kIdBytes)) return false;
    ids.setLogicalLength(0);
    for (std::int32_t i = 0; i < n; ++i) {
      ZcDbHardPointerId id;
      if (filer->readHardPointerId(&id) != Zcad::eOk) return false;
      ids.append(id);
    }
    return true;
  };

  if (version != 0 && version != 12) {
    const std::uint32_t v = version;
    filer->readBoolean(&m_bIsCompound);
    if (v >= 2) filer->readInt32(&m_nStartNumberPI);
    filer->readDouble(&m_startInternalStation);
    std::uint8_t order = 0;
    filer->readUInt8(&order);
    m_stationOrder = order == 1 ? KxSt::kStationDecreasing : KxSt::kStationIncreasing;
    filer->readBoolean(&m_bUseEquations);
    if (v >= 4) {
      filer->readBoolean(&m_bUseStationIndex);
      filer->readDouble(&m_stationIndex);
    }
    if (v >= 8) filer->readString(m_strNegativeSymbol);
    filer->readBoolean(&m_bUseStationAlignment);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if ((es = m_stationAlignmentPlan.dwgInFields(filer)) != Zcad::eOk) return es;
    if ((es = m_stationAlignmentEquations.dwgInFields(filer)) != Zcad::eOk) return es;
    if (v >= 4) {
      filer->readBoolean(&m_bStationAlignmentUseStationIndex);
      filer->readDouble(&m_stationAlignmentStationIndex);
    }
    if ((es = m_plan.dwgInFields(filer)) != Zcad::eOk) return es;
    if ((es = m_equations.dwgInFields(filer)) != Zcad::eOk) return es;
    if ((es = m_labelSet.dwgInFields(filer)) != Zcad::eOk) return es;
    if (!readIds(m_profiles) || !readIds(m_views)) return filer->filerStatus();
    if (v <= 11) {
      ZcDbObjectIdArray legacy;
      if (!readIds(legacy)) return filer->filerStatus();
    }
    filer->readBoolean(&m_bShowTooltip);
    if (v >= 3) {
      ZcDbSoftPointerId id1, id2;
      filer->readBoolean(&m_bShowTooltipProfile1);
      filer->readSoftPointerId(&id1);
      filer->readBoolean(&m_bShowTooltipProfile2);
      filer->readSoftPointerId(&id2);
      filer->readBoolean(&m_bShowTooltipProfileDifference);
      m_idTooltipProfile1 = id1;
      m_idTooltipProfile2 = id2;
    }
    if (v >= 5) {
      ZcDbHardPointerId errorStyle, survey;
      ZcDbSoftPointerId errorProfile;
      filer->readBoolean(&m_bCheckError);
      filer->readHardPointerId(&errorStyle);
      filer->readSoftPointerId(&errorProfile);
      filer->readHardPointerId(&survey);
      m_idErrorStyle = errorStyle;
      m_idErrorProfile = errorProfile;
      m_idSurveyObject = survey;
      std::int32_t n = 0;
      if (!readCount(n, kStringBytes)) return filer->filerStatus();
      m_descriptionPI.setLogicalLength(0);
      for (std::int32_t i = 0; i < n; ++i) {
        CString text;
        if (filer->readString(text) != Zcad::eOk) return filer->filerStatus();
        m_descriptionPI.append(text);
      }
    }
    if (v >= 6) {
      ZcDbSoftPointerId id;
      filer->readSoftPointerId(&id);
      m_idGeologyExtendedData = id;
    }
    if (v >= 7 && v <= 11) {
      ZcDbSoftOwnershipId id;
      filer->readSoftOwnershipId(&id);
      m_idCorridorSurfaceDescTree = id;
    }
    if (v >= 9) {
      ZcDbSoftPointerId id;
      filer->readSoftPointerId(&id);
      m_idCurrentProfile = id;
    }
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (v >= 10) {
      // A superelevation record this reader cannot take would leave the rest
      // of the record unreadable: it fails the whole read.
      es = m_superElevation.dwgInFields(filer);
      m_superElevation.setOwnerDbObject(this);
      m_superElevation.setAlignment(this);
      if (es != Zcad::eOk) return es;
    }
    if (v >= 11) {
      ZcDbHardOwnershipId material;
      filer->readHardOwnershipId(&material);
      m_idMaterialData = material;
      std::int32_t n = 0;
      if (!readCount(n, kPoint2dBytes)) return filer->filerStatus();
      m_coordinatesPI.setLogicalLength(0);
      for (std::int32_t i = 0; i < n; ++i) {
        ZcGePoint2d p;
        if (filer->readPoint2d(&p) != Zcad::eOk) return filer->filerStatus();
        m_coordinatesPI.append(p);
      }
      filer->readString(m_strDescriptionPIStart);
      filer->readString(m_strDescriptionPIEnd);
      filer->readString(m_strDescriptionPIFormat);
      filer->readBoolean(&m_bSkipPIRedefinedDescIndexing);
    }
    if (v >= 13) {
      ZcDbHardPointerId sections, corridor;
      filer->readHardPointerId(&sections);
      m_idSections = sections;
      std::int32_t n = 0;
      if (!readCount(n, kStringBytes)) return filer->filerStatus();
      for (std::int32_t i = 0; i < n; ++i) {
        auto* set = new KxRsProjectionSourceSet(this);
        m_projectionSourceSets.append(set);
        if ((es = set->dwgInFields(filer)) != Zcad::eOk) return es;
      }
      filer->readHardPointerId(&corridor);
      m_idCorridorData = corridor;
    }
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  }
  if (refreshPI) updateInfoPI(0);
  return filer->filerStatus();
}
