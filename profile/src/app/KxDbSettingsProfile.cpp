/*
 * Keeps the default styles, snap settings and entity captions that a drawing uses for profiles and
 * profile views. Construction ties the members to stored names, createDefault fills them for a new
 * drawing, upgradeDefault renews the parts an older one lacks, and accessors serve them
 * afterwards. One table of names and style kinds drives registration, defaults, upgrade and
 * lookup, so the position of a row is also the slot of its id. The saved settings version decides
 * which groups are renewed; the version number written by dwgOutFields is a separate constant.
 */
#include "KxDbSettingsProfile.h"

#include "KxPfClassText.h"
#include "KxPfObjectsApp.h"
#include "KxPfStyleManager.h"

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFail.h>
#include <primitives/KxObAccessors.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>

ZCRX_DEFINE_MEMBERS(KxDbSettingsProfile)

namespace {

// The pseudo-constructor: a settings object for the host's working drawing.
ZcRxObject* PsCreate() { return new KxDbSettingsProfile(zcdbHostApplicationServices()->workingDatabase()); }

}  // namespace

// Registers the class without a name-change callback; the overload below does the work.
void KxDbSettingsProfile::rxInit() { rxInit(nullptr); }

void KxDbSettingsProfile::rxInit(AppNameChangeFuncPtr appNameChangeFunc) {
  ::kxp::rxRegisterClass(KxDbSettingsProfile::gpDesc, L"KxDbSettingsProfile", L"KxDbSettings", 33, 4, 0, &PsCreate,
                         L"KXDBSETTINGSPROFILE", kxpfClassAppText(L"Установки профиля"), appNameChangeFunc);
}

namespace {

// Rows 1 to 22: the value names and the style kinds they hold.
struct PsStyleRow {
  // The key under which registerValue files the id held in the slot of the same index.
  const wchar_t* name;
  // A KxPf::StyleType as an int, compared in styleSlot and handed to PsStandard.
  int type;
};
// Row i describes m_styles[i], so rows cannot be moved freely: upgradeDefault renews slots 10 to
// 12 by position, which are kinds 42, 41 and 43 here. The kinds are distinct, so a lookup matches
// at most one row.
const PsStyleRow kPsStyleRows[22] = {
    {L"ProfileObjectStyle", 20},           {L"ProfileLabelSet", 31},
    {L"ProfileLabelStyleStation", 32},     {L"ProfileLabelStylePVI", 33},
    {L"ProfileLabelStyleTangent", 34},     {L"ProfileLabelStyleCurve", 35},
    {L"ProfileLabelStyleHGP", 36},         {L"ProfileLabelStyleVGP", 37},
    {L"ProfileLabelStyleStationData", 38}, {L"ProfileStationDataSet", 50},
    {L"ProfileTableStyleElevation", 42},   {L"ProfileTableStyleEntity", 41},
    {L"ProfileTableStyleStationData", 43}, {L"ViewObjectStyle", 70},
    {L"ViewLabelStyleStationElevation", 81}, {L"ViewLabelStyleDepth", 82},
    {L"ViewBandSet", 91},                  {L"ViewBandStyleProfile", 92},
    {L"ViewBandStyleVG", 93},              {L"ViewBandStyleHG", 94},
    {L"ViewBandStyleSD", 95},              {L"ViewBandStyleError", 96}};
// Index 0 is the start, 1 the middle and 2 the end, the same order in which the accessors below
// address m_faultStyles.
const wchar_t* const kPsFaultNames[3] = {L"ViewStartFaultStyle", L"ViewMidFaultStyle", L"ViewEndFaultStyle"};
// Indexed by KxPf::ProfileEntityType from 0 to 3 and parallel to kPsCaptionDefaults: entry 1 is
// the circular curve in both.
const wchar_t* const kPsCaptionNames[4] = {L"ProfileEntityTangent", L"ProfileEntityCurveCircular",
                                           L"ProfileEntityCurveParabolic", L"ProfileEntityCurveAsymmetric"};
const wchar_t* const kPsCaptionDefaults[4] = {L"Прямая", L"Круговая кривая", L"Параболическая кривая",
                                              L"Асимметричная парабола"};

// The "Стандартный" entry of the node of a style kind (the null id when the
// node has none). A node that does not open stops the host.
ZcDbObjectId PsStandard(int type, ZcDbDatabase* db) {
  // The node is open only inside this function, so callers get an id and have nothing to close.
  KxDbTreeNode* node = nullptr;
  const ZcDbObjectId nodeId = kxpfStyleManager()->styleRoot(static_cast<KxPf::StyleType>(type), db);
  if (const Zcad::ErrorStatus es = zcdbOpenObject(node, nodeId, ZcDb::kForRead); es != Zcad::eOk)
    kxst::failStatus(L"KxPfStyleManager", 654, es);
  // The id is taken before close(), because the node pointer must not be used after it.
  const ZcDbObjectId id = node->at(CString(KxPfStyleManager::s_strNameStandard));
  node->close();
  return id;
}

}  // namespace

// Only ties names to members; the default styles and captions come from createDefault.
KxDbSettingsProfile::KxDbSettingsProfile(ZcDbDatabase*) { registerAll(); }

// Delegates first so that the new object registers the addresses of its own members, then takes
// over the values. Copying the registrations instead would leave the names pointing into the other
// object.
KxDbSettingsProfile::KxDbSettingsProfile(const KxDbSettingsProfile& other) : KxDbSettingsProfile(nullptr) {
  copyValues(other);
}

KxDbSettingsProfile& KxDbSettingsProfile::operator=(const KxDbSettingsProfile& other) {
  // Self-assignment leaves before the write assertion, so it does not mark the object as modified.
  if (this == &other) return *this;
  assertWriteEnabled();
  copyValues(other);
  return *this;
}

KxDbSettingsProfile::~KxDbSettingsProfile() = default;

// Binds each stored name to the address of a member. A new setting needs a line here, one in
// copyValues and a value in createDefault, or it is missing from copies or left unset in new
// drawings.
void KxDbSettingsProfile::registerAll() {
  for (int i = 0; i < 22; ++i) registerValue(CString(kPsStyleRows[i].name), &m_styles[i]);
  registerValue(CString(L"ViewLabelStyleSEOnProfile"), &m_viewLabelStyleSEOnProfile);
  registerValue(CString(L"ViewMarkerStyleSE"), &m_viewMarkerStyleSE);
  registerValue(CString(L"ViewMarkerStyleSEOnProfile"), &m_viewMarkerStyleSEOnProfile);
  registerValue(CString(L"UseStationSnap"), &m_useStationSnap);
  registerValue(CString(L"StationSnapStep"), &m_stationSnapStep);
  registerValue(CString(L"UseElevationSnap"), &m_useElevationSnap);
  registerValue(CString(L"ElevationSnapStep"), &m_elevationSnapStep);
  for (int i = 0; i < 3; ++i) registerValue(CString(kPsFaultNames[i]), &m_faultStyles[i]);
  for (int i = 0; i < 4; ++i) registerValue(CString(kPsCaptionNames[i]), &m_captions[i]);
  registerValue(CString(L"ProfileSavedSettingsVersion"), &m_savedSettingsVersion);
}

// Copies values only and asserts nothing; operator= asserts write access before the call, and the
// copy constructor works on a new object.
void KxDbSettingsProfile::copyValues(const KxDbSettingsProfile& o) {
  for (int i = 0; i < 22; ++i) m_styles[i] = o.m_styles[i];
  m_viewLabelStyleSEOnProfile = o.m_viewLabelStyleSEOnProfile;
  m_viewMarkerStyleSE = o.m_viewMarkerStyleSE;
  m_viewMarkerStyleSEOnProfile = o.m_viewMarkerStyleSEOnProfile;
  m_useStationSnap = o.m_useStationSnap;
  m_stationSnapStep = o.m_stationSnapStep;
  m_useElevationSnap = o.m_useElevationSnap;
  m_elevationSnapStep = o.m_elevationSnapStep;
  for (int i = 0; i < 3; ++i) m_faultStyles[i] = o.m_faultStyles[i];
  for (int i = 0; i < 4; ++i) m_captions[i] = o.m_captions[i];
  m_savedSettingsVersion = o.m_savedSettingsVersion;
}

// Overwrites every registered member, so it also serves as a full reset. Style ids are looked up
// in db, whose style nodes must already exist, since PsStandard does not tolerate a node that
// fails to open.
void KxDbSettingsProfile::createDefault(ZcDbDatabase* db) {
  assertWriteEnabled();
  for (int i = 0; i < 22; ++i) m_styles[i] = PsStandard(kPsStyleRows[i].type, db);
  // The three fault styles have no kinds of their own and start out sharing one id, the standard
  // entry of the view object kind.
  for (ZcDbObjectId& id : m_faultStyles) id = PsStandard(KxPf::kStyleViewObject, db);
  m_viewLabelStyleSEOnProfile = PsStandard(KxPf::kStyleViewLabelStationElevation, db);
  // Null means that no marker style is chosen.
  m_viewMarkerStyleSE = ZcDbObjectId::kNull;
  m_viewMarkerStyleSEOnProfile = ZcDbObjectId::kNull;
  m_useStationSnap = 0;
  m_stationSnapStep = 1.0;
  m_useElevationSnap = 0;
  m_elevationSnapStep = 1.0;
  for (int i = 0; i < 4; ++i) m_captions[i] = CString(kPsCaptionDefaults[i]);
  m_savedSettingsVersion = kCurrentSettingsVersion;
}

// Renews only what the saved version lacks, so values chosen by the user in the other members
// survive. The steps are cumulative: a saved 0 passes through all three branches, a saved 1
// through the last two, and a saved 2 gets only the table styles and captions.
void KxDbSettingsProfile::upgradeDefault(ZcDbDatabase* db) {
  assertWriteEnabled();
  const int saved = m_savedSettingsVersion;
  if (saved == kCurrentSettingsVersion) return;
  if (saved <= 0)
    for (ZcDbObjectId& id : m_faultStyles) id = PsStandard(KxPf::kStyleViewObject, db);
  if (saved < 2) {
    m_viewLabelStyleSEOnProfile = PsStandard(KxPf::kStyleViewLabelStationElevation, db);
    m_viewMarkerStyleSE = ZcDbObjectId::kNull;
    m_viewMarkerStyleSEOnProfile = ZcDbObjectId::kNull;
  }
  if (saved < 3) {
    // Slots 10 to 12 are the three profile table styles of kPsStyleRows.
    for (int i = 10; i < 13; ++i) m_styles[i] = PsStandard(kPsStyleRows[i].type, db);
    for (int i = 0; i < 4; ++i) m_captions[i] = CString(kPsCaptionDefaults[i]);
  }
  // Stamped last, so that the next call returns early.
  m_savedSettingsVersion = kCurrentSettingsVersion;
}

// Searches the table by kind, not by index: kind 42 is found in row 10 and yields &m_styles[10]. A
// kind without a row yields nullptr, which styleId turns into the null id.
const ZcDbObjectId* KxDbSettingsProfile::styleSlot(KxPf::StyleType type) const {
  for (int i = 0; i < 22; ++i)
    if (kPsStyleRows[i].type == static_cast<int>(type)) return &m_styles[i];
  return nullptr;
}

ZcDbObjectId KxDbSettingsProfile::styleId(KxPf::StyleType type) const {
  assertReadEnabled();
  const ZcDbObjectId* slot = styleSlot(type);
  return slot != nullptr ? *slot : ZcDbObjectId::kNull;
}

// A kind without a row changes no slot, though write access has been asserted by then.
void KxDbSettingsProfile::setStyleId(KxPf::StyleType type, const ZcDbObjectId& id) {
  assertWriteEnabled();
  for (int i = 0; i < 22; ++i)
    if (kPsStyleRows[i].type == static_cast<int>(type)) m_styles[i] = id;
}

// Each line names the value type, the getter, the setter and the member; ids use the REF form.
KXOB_ACCESSORS(KxDbSettingsProfile, int, useStationSnap, setUseStationSnap, m_useStationSnap)
KXOB_ACCESSORS(KxDbSettingsProfile, double, stationSnapStep, setStationSnapStep, m_stationSnapStep)
KXOB_ACCESSORS(KxDbSettingsProfile, int, useElevationSnap, setUseElevationSnap, m_useElevationSnap)
KXOB_ACCESSORS(KxDbSettingsProfile, double, elevationSnapStep, setElevationSnapStep, m_elevationSnapStep)
KXOB_REF_ACCESSORS(KxDbSettingsProfile, ZcDbObjectId, startFaultStyleId, setStartFaultStyleId, m_faultStyles[0])
KXOB_REF_ACCESSORS(KxDbSettingsProfile, ZcDbObjectId, midFaultStyleId, setMidFaultStyleId, m_faultStyles[1])
KXOB_REF_ACCESSORS(KxDbSettingsProfile, ZcDbObjectId, endFaultStyleId, setEndFaultStyleId, m_faultStyles[2])
KXOB_REF_ACCESSORS(KxDbSettingsProfile, ZcDbObjectId, viewLabelStyleSEOnProfile, setViewLabelStyleSEOnProfile,
                   m_viewLabelStyleSEOnProfile)
KXOB_REF_ACCESSORS(KxDbSettingsProfile, ZcDbObjectId, viewMarkerStyleSE, setViewMarkerStyleSE, m_viewMarkerStyleSE)
KXOB_REF_ACCESSORS(KxDbSettingsProfile, ZcDbObjectId, viewMarkerStyleSEOnProfile, setViewMarkerStyleSEOnProfile,
                   m_viewMarkerStyleSEOnProfile)

CString KxDbSettingsProfile::profileEntityTypeCaption(KxPf::ProfileEntityType type) const {
  assertReadEnabled();
  // An entity type outside 0 to 3 gives an empty caption, and the setter ignores it, so the array
  // is not indexed out of range.
  return type >= 0 && type < 4 ? m_captions[type] : CString();
}

void KxDbSettingsProfile::setProfileEntityTypeCaption(KxPf::ProfileEntityType type, const CString& caption) {
  assertWriteEnabled();
  if (type >= 0 && type < 4) m_captions[type] = caption;
}

// The base part goes first and a version number follows; dwgInFields must read in this same order.
Zcad::ErrorStatus KxDbSettingsProfile::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSettingsProfile::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // version receives the stored number; no field follows it here, so nothing branches on it.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}
