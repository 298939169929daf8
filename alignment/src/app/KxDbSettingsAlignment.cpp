/*
 * Holds the alignment settings of a drawing as one database record: tooltip flags, layer names,
 * style ids, table captions and snap steps. The constructor sets plain start values and registers
 * the address of each setting under a text name with the base class. createDefault then fills in
 * standard styles and Russian layer names and captions, while upgradeDefault brings a record with
 * an older settings version up to the present one. Enum-driven getters and setters find their
 * member through fixed index ranges, so the name tables, default tables, member arrays and enums
 * must keep the same order.
 */
#include "KxDbSettingsAlignment.h"

#include "KxAgClassText.h"
#include "KxAgStyleManager.h"
#include "KxAgAppInternal.h"

#include <primitives/KxObAccessors.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>

// Registers the runtime class together with its DXF name. Drawings identify records by that name,
// so changing it would cut the link to records already saved under it.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSettingsAlignment, L"KxDbSettings", 33, 4, 0, L"KXDBSETTINGSALIGNMENT",
                        kxagClassAppText(L"Установки трассы "))

namespace {

// Index i here is the same i as in m_showTooltip, which showTooltip reads by ObjectType.
// Reordering the strings would attach a name to a different object's flag.
const wchar_t* const kTooltipNames[7] = {
    L"ShowTooltipAlignment",   L"ShowTooltipProfile", L"ShowTooltipProfileView", L"ShowTooltipSampleLine",
    L"ShowTooltipSection",     L"ShowTooltipSectionView", L"ShowTooltipCorridor"};
const wchar_t* const kNewTooltipNames[7] = {
    L"NewObjectTooltipAlignment", L"NewObjectTooltipProfile",    L"NewObjectTooltipProfileView",
    L"NewObjectTooltipSampleLine", L"NewObjectTooltipSection",   L"NewObjectTooltipSectionView",
    L"NewObjectTooltipCorridor"};
// Shares its index with kLayerDefaults and m_layerNames. For example, index 2 ties
// LayerNameProfileView to the default Т_ОКНО_ПРОФИЛЯ and to ObjectType value 2 in layerSlot.
const wchar_t* const kLayerNames[7] = {L"LayerNameAlignment",  L"LayerNameProfile",     L"LayerNameProfileView",
                                       L"LayerNameSampleLine", L"LayerNameSection",     L"LayerNameSectionView",
                                       L"LayerNameCorridor"};
// Defaults are wide literals in Cyrillic, so the file has to be saved and compiled with matching
// encodings or new records would get garbled layer names.
const wchar_t* const kLayerDefaults[7] = {L"Т_ТРАССА",        L"Т_ПРОФИЛЬ", L"Т_ОКНО_ПРОФИЛЯ", L"Т_ЛИНИЯ_СЕЧЕНИЯ",
                                          L"Т_СЕЧЕНИЕ",       L"Т_ОКНО_СЕЧЕНИЯ", L"Т_КОРИДОР"};
// These three entries are reached through ObjectType values 10 to 12, not 0 to 2; layerSlot
// subtracts the 10.
const wchar_t* const kLabelLayerNames[3] = {L"LayerNameLabelAlignment", L"LayerNameLabelProfileView",
                                            L"LayerNameLabelSectionView"};
const wchar_t* const kLabelLayerDefaults[3] = {L"Т_ТРАССА_ПОДПИСИ", L"Т_ОКНО_ПРОФИЛЯ_ПОДПИСИ",
                                               L"Т_ОКНО_СЕЧЕНИЯ_ПОДПИСИ"};
// The order has to follow the StyleType values from kStyleLabelStation to kStyleLabelBreak,
// because createDefault and styleSlot turn a style type into this index by plain arithmetic.
const wchar_t* const kLabelStyleNames[12] = {
    L"AlignmentLabelStyleStation",    L"AlignmentLabelStyleHGP",        L"AlignmentLabelStylePI",
    L"AlignmentLabelStyleEquation",   L"AlignmentLabelStyleProfileVGP", L"AlignmentLabelStyleProfilePVI",
    L"AlignmentLabelStyleSO",         L"AlignmentLabelStylePointOn",    L"AlignmentLabelStyleTangent",
    L"AlignmentLabelStyleCurve",      L"AlignmentLabelStyleSpiral",     L"AlignmentLabelStyleBreak"};
// Reached through ObjectType values 13 to 19. Value 16, for instance, gives index 3, which is
// LayerNameTableAlignmentAlongPoint with the default Т_ВЕДОМОСТИ_ОБЪЕКТЫ_ВДОЛЬ_ТРАССЫ.
const wchar_t* const kTableLayerNames[7] = {
    L"LayerNameTableAlignmentEntity",   L"LayerNameTableAlignmentPI",        L"LayerNameTableAlignmentSegment",
    L"LayerNameTableAlignmentAlongPoint", L"LayerNameTableProfileElevation", L"LayerNameTableProfileEntity",
    L"LayerNameTableProfileStationData"};
const wchar_t* const kTableLayerDefaults[7] = {
    L"Т_ВЕДОМОСТИ_РАЗБИВОЧНАЯ",        L"Т_ВЕДОМОСТИ_УГЛЫ_ПОВОРОТА",   L"Т_ВЕДОМОСТИ_ЭЛЕМЕНТЫ_ПЛАНА",
    L"Т_ВЕДОМОСТИ_ОБЪЕКТЫ_ВДОЛЬ_ТРАССЫ", L"Т_ВЕДОМОСТИ_ОТМЕТКИ_ПРОФИЛЯ", L"Т_ВЕДОМОСТИ_ЭЛЕМЕНТЫ_ПРОФИЛЯ",
    L"Т_ВЕДОМОСТИ_ПИКЕТАЖНЫЕ_ДАННЫЕ"};
const wchar_t* const kTableStyleNames[4] = {L"AlignmentTableStyleEntity", L"AlignmentTableStylePI",
                                            L"AlignmentTableStyleSegment", L"AlignmentTableStyleAlongPoint"};
// Indexed by AlignmentPointType, in step with kPointCaptionDefaults: index 5 is the curve start
// with caption НКК, index 9 the point on curve with ТК.
const wchar_t* const kPointCaptionNames[10] = {
    L"AlignmentTablePointStart",        L"AlignmentTablePointPI",         L"AlignmentTablePointEnd",
    L"AlignmentTablePointTangentStart", L"AlignmentTablePointTangentEnd", L"AlignmentTablePointCurveStart",
    L"AlignmentTablePointCurveEnd",     L"AlignmentTablePointSpiralStart", L"AlignmentTablePointSpiralEnd",
    L"AlignmentTablePointOnCurve"};
const wchar_t* const kPointCaptionDefaults[10] = {L"НТ", L"ВУ",  L"КТ",  L"НП",  L"КП",
                                                  L"НКК", L"ККК", L"НПК", L"КПК", L"ТК"};
const wchar_t* const kEntityCaptionNames[3] = {L"AlignmentTableEntityTangent", L"AlignmentTableEntityCurve",
                                               L"AlignmentTableEntitySpiral"};
const wchar_t* const kEntityCaptionDefaults[3] = {L"Прямая", L"Круговая кривая", L"Переходная кривая"};
const wchar_t* const kCorridorStyleNames[3] = {L"CorridorStyleSet", L"CorridorStylePolyline",
                                               L"CorridorStyleSurface"};

KxAgStyleManager& StyleManager() { return kxag::styles(); }

}  // namespace

// The database argument is unnamed and ignored, so no styles are looked up here and style ids and
// texts keep their own default state until createDefault or a copy fills them. The settings
// version starts at 0, which upgradeDefault treats as older than both of its version steps.
KxDbSettingsAlignment::KxDbSettingsAlignment(ZcDbDatabase*)
    : m_useCurrentAlignment(0),
      m_useCurrentProfile(0),
      m_checkErrorAlignment(0),
      m_useFullLength(0),
      m_useFullLengthExcludeLast(0),
      m_useStationSnap(0),
      m_stationSnapStep(1.0),
      m_useOffsetSnap(0),
      m_offsetSnapStep(1.0),
      m_savedSettingsVersion(0) {
  for (int i = 0; i < 7; ++i) {
    m_showTooltip[i] = 1;
    m_newObjectTooltip[i] = 1;
  }
  // Registration passes addresses of this object's own members, so it has to run once per
  // constructed object, copies included.
  registerAll();
}

// Delegating to the ordinary constructor first makes the new object register its own addresses;
// only then are the values brought over. Taking over the registrations of the source instead would
// leave pointers into another object.
KxDbSettingsAlignment::KxDbSettingsAlignment(const KxDbSettingsAlignment& other) : KxDbSettingsAlignment() {
  copyValues(other);
}

KxDbSettingsAlignment& KxDbSettingsAlignment::operator=(const KxDbSettingsAlignment& other) {
  if (this == &other) return *this;
  // The write check comes before the first change. The self-assignment test above it returns
  // early, so assigning an object to itself does not need write access.
  assertWriteEnabled();
  // Registrations stay as they are, since the member addresses of this object do not change when
  // values do.
  copyValues(other);
  return *this;
}

KxDbSettingsAlignment::~KxDbSettingsAlignment() = default;

// Ties each text name to the address and type of one member. A new setting needs a line here and
// one in copyValues, plus a start value in the constructor or createDefault. The pointers remain
// valid because they refer to members that live as long as the object itself.
void KxDbSettingsAlignment::registerAll() {
  for (int i = 0; i < 7; ++i) registerValue(CString(kTooltipNames[i]), &m_showTooltip[i]);
  for (int i = 0; i < 7; ++i) registerValue(CString(kNewTooltipNames[i]), &m_newObjectTooltip[i]);
  registerValue(CString(L"UseCurrentAlignment"), &m_useCurrentAlignment);
  registerValue(CString(L"CurrentAlignment"), &m_currentAlignment);
  registerValue(CString(L"UseCurrentProfile"), &m_useCurrentProfile);
  registerValue(CString(L"CheckErrorAlignment"), &m_checkErrorAlignment);
  registerValue(CString(L"UseFullLength"), &m_useFullLength);
  registerValue(CString(L"UseFullLengthExcludeLength"), &m_useFullLengthExcludeLast);
  registerValue(CString(L"NegativeValue"), &m_negativeSymbol);
  for (int i = 0; i < 7; ++i) registerValue(CString(kLayerNames[i]), &m_layerNames[i]);
  for (int i = 0; i < 3; ++i) registerValue(CString(kLabelLayerNames[i]), &m_labelLayerNames[i]);
  registerValue(CString(L"AlignmentObjectStyle"), &m_objectStyle);
  registerValue(CString(L"AlignmentLabelSet"), &m_labelSet);
  for (int i = 0; i < 12; ++i) registerValue(CString(kLabelStyleNames[i]), &m_labelStyles[i]);
  registerValue(CString(L"AlignmentErrorStyle"), &m_errorStyle);
  registerValue(CString(L"AlignmentLabelStyleSOFixed"), &m_labelStyleSOFixed);
  registerValue(CString(L"AlignmentLabelStyleSOSwitch"), &m_labelStyleSOSwitch);
  registerValue(CString(L"AlignmentMarkerStyleSO"), &m_markerStyleSO);
  registerValue(CString(L"AlignmentMarkerStyleSOFixed"), &m_markerStyleSOFixed);
  for (int i = 0; i < 7; ++i) registerValue(CString(kTableLayerNames[i]), &m_tableLayerNames[i]);
  for (int i = 0; i < 4; ++i) registerValue(CString(kTableStyleNames[i]), &m_tableStyles[i]);
  for (int i = 0; i < 10; ++i) registerValue(CString(kPointCaptionNames[i]), &m_pointCaptions[i]);
  for (int i = 0; i < 3; ++i) registerValue(CString(kEntityCaptionNames[i]), &m_entityCaptions[i]);
  for (int i = 0; i < 3; ++i) registerValue(CString(kCorridorStyleNames[i]), &m_corridorStyles[i]);
  registerValue(CString(L"UseStationSnap"), &m_useStationSnap);
  registerValue(CString(L"StationSnapStep"), &m_stationSnapStep);
  registerValue(CString(L"UseOffsetSnap"), &m_useOffsetSnap);
  registerValue(CString(L"OffsetSnapStep"), &m_offsetSnapStep);
  registerValue(CString(L"SavedSettingsVersion"), &m_savedSettingsVersion);
}

// Copies member by member and does no access check of its own: operator= checks beforehand, and
// the copy constructor works on an object still being built. A member left out here would silently
// keep its old value after an assignment.
void KxDbSettingsAlignment::copyValues(const KxDbSettingsAlignment& o) {
  // These four arrays share the length 7, which is why one loop can serve them; changing the size
  // of one means splitting the loop.
  for (int i = 0; i < 7; ++i) {
    m_showTooltip[i] = o.m_showTooltip[i];
    m_newObjectTooltip[i] = o.m_newObjectTooltip[i];
    m_layerNames[i] = o.m_layerNames[i];
    m_tableLayerNames[i] = o.m_tableLayerNames[i];
  }
  m_useCurrentAlignment = o.m_useCurrentAlignment;
  m_currentAlignment = o.m_currentAlignment;
  m_useCurrentProfile = o.m_useCurrentProfile;
  m_checkErrorAlignment = o.m_checkErrorAlignment;
  m_useFullLength = o.m_useFullLength;
  m_useFullLengthExcludeLast = o.m_useFullLengthExcludeLast;
  m_negativeSymbol = o.m_negativeSymbol;
  for (int i = 0; i < 3; ++i) {
    m_labelLayerNames[i] = o.m_labelLayerNames[i];
    m_entityCaptions[i] = o.m_entityCaptions[i];
    m_corridorStyles[i] = o.m_corridorStyles[i];
  }
  m_objectStyle = o.m_objectStyle;
  m_labelSet = o.m_labelSet;
  for (int i = 0; i < 12; ++i) m_labelStyles[i] = o.m_labelStyles[i];
  m_errorStyle = o.m_errorStyle;
  m_labelStyleSOFixed = o.m_labelStyleSOFixed;
  m_labelStyleSOSwitch = o.m_labelStyleSOSwitch;
  m_markerStyleSO = o.m_markerStyleSO;
  m_markerStyleSOFixed = o.m_markerStyleSOFixed;
  for (int i = 0; i < 4; ++i) m_tableStyles[i] = o.m_tableStyles[i];
  for (int i = 0; i < 10; ++i) m_pointCaptions[i] = o.m_pointCaptions[i];
  m_useStationSnap = o.m_useStationSnap;
  m_stationSnapStep = o.m_stationSnapStep;
  m_useOffsetSnap = o.m_useOffsetSnap;
  m_offsetSnapStep = o.m_offsetSnapStep;
  // The version travels with the values, so a copy of an old record still goes through the same
  // steps in upgradeDefault as its source would.
  m_savedSettingsVersion = o.m_savedSettingsVersion;
}

// Overwrites existing settings with the defaults, so it suits a new record or a full reset;
// upgradeDefault is the gentler route for a record already in use. Style ids are requested from
// the style manager for the database passed in.
void KxDbSettingsAlignment::createDefault(ZcDbDatabase* db) {
  assertWriteEnabled();
  KxAgStyleManager& styles = StyleManager();
  for (int i = 0; i < 7; ++i) {
    m_showTooltip[i] = 1;
    m_newObjectTooltip[i] = 1;
  }
  m_useCurrentAlignment = 0;
  // Paired with the cleared use flag above: the record neither asks for a current alignment nor
  // refers to one.
  m_currentAlignment = ZcDbObjectId::kNull;
  m_useCurrentProfile = 0;
  m_checkErrorAlignment = 0;
  m_useFullLength = 0;
  m_useFullLengthExcludeLast = 0;
  m_negativeSymbol = CString(L"-");
  for (int i = 0; i < 7; ++i) m_layerNames[i] = CString(kLayerDefaults[i]);
  for (int i = 0; i < 3; ++i) m_labelLayerNames[i] = CString(kLabelLayerDefaults[i]);
  m_objectStyle = styles.styleStandard(KxAg::kStyleAlignmentObject, db);
  m_labelSet = styles.styleStandard(KxAg::kStyleLabelSet, db);
  // Needs the twelve label style types to be consecutive enum values. With i = 3 the type is
  // kStyleLabelStation + 3, and the id lands in slot 3, registered as AlignmentLabelStyleEquation;
  // styleSlot reverses this by subtracting kStyleLabelStation.
  for (int i = 0; i < 12; ++i)
    m_labelStyles[i] = styles.styleStandard(static_cast<KxAg::StyleType>(KxAg::kStyleLabelStation + i), db);
  m_errorStyle = styles.styleStandard(KxAg::kStyleError, db);
  // The fixed and switch variants both start from the same standard style, kStyleLabelSO, but are
  // separate members and can be set apart later.
  m_labelStyleSOFixed = styles.styleStandard(KxAg::kStyleLabelSO, db);
  m_labelStyleSOSwitch = styles.styleStandard(KxAg::kStyleLabelSO, db);
  // Marker styles start as null ids, so code that reads them must be ready for no style being set.
  m_markerStyleSO = ZcDbObjectId::kNull;
  m_markerStyleSOFixed = ZcDbObjectId::kNull;
  for (int i = 0; i < 7; ++i) m_tableLayerNames[i] = CString(kTableLayerDefaults[i]);
  // The same arithmetic as for label styles: i runs from 0 to 3, covering kStyleTableEntity up to
  // kStyleTableAlongPoint.
  for (int i = 0; i < 4; ++i)
    m_tableStyles[i] = styles.styleStandard(static_cast<KxAg::StyleType>(KxAg::kStyleTableEntity + i), db);
  for (int i = 0; i < 10; ++i) m_pointCaptions[i] = CString(kPointCaptionDefaults[i]);
  for (int i = 0; i < 3; ++i) m_entityCaptions[i] = CString(kEntityCaptionDefaults[i]);
  m_useStationSnap = 0;
  m_stationSnapStep = 1.0;
  m_useOffsetSnap = 0;
  m_offsetSnapStep = 1.0;
  // Stamping the current version makes a later upgradeDefault return at once and leave these
  // values untouched.
  m_savedSettingsVersion = kCurrentSettingsVersion;
}

// Steps are cumulative: each test asks whether the record is older than a given version, so a
// record at version 0 goes through both blocks and one at version 1 just the second. A later step
// should follow the same pattern and raise kCurrentSettingsVersion, or up-to-date records would
// return before reaching it.
void KxDbSettingsAlignment::upgradeDefault(ZcDbDatabase* db) {
  assertWriteEnabled();
  if (m_savedSettingsVersion == kCurrentSettingsVersion) return;
  KxAgStyleManager& styles = StyleManager();
  // Runs for whichever version got past the early return, yet fills in empty names only, so layer
  // names already chosen are kept.
  for (int i = 0; i < 3; ++i)
    if (m_labelLayerNames[i].IsEmpty()) m_labelLayerNames[i] = CString(kLabelLayerDefaults[i]);
  // Unlike the layer names above, these members are overwritten without looking at what they hold.
  if (m_savedSettingsVersion < 1) {
    m_labelStyleSOFixed = styles.styleStandard(KxAg::kStyleLabelSO, db);
    m_labelStyleSOSwitch = styles.styleStandard(KxAg::kStyleLabelSO, db);
    m_markerStyleSO = ZcDbObjectId::kNull;
    m_markerStyleSOFixed = ZcDbObjectId::kNull;
  }
  // Replaces table layers, table styles and captions as a group with the same defaults as
  // createDefault. If a default changes, both methods pick it up through the shared tables.
  if (m_savedSettingsVersion < 2) {
    for (int i = 0; i < 7; ++i) m_tableLayerNames[i] = CString(kTableLayerDefaults[i]);
    for (int i = 0; i < 4; ++i)
      m_tableStyles[i] = styles.styleStandard(static_cast<KxAg::StyleType>(KxAg::kStyleTableEntity + i), db);
    for (int i = 0; i < 10; ++i) m_pointCaptions[i] = CString(kPointCaptionDefaults[i]);
    for (int i = 0; i < 3; ++i) m_entityCaptions[i] = CString(kEntityCaptionDefaults[i]);
  }
  // Set last, after the steps that test the old number. Moving it up would make both comparisons
  // see the new version and skip their work.
  m_savedSettingsVersion = kCurrentSettingsVersion;
}

// --- accessors ---

int KxDbSettingsAlignment::showTooltip(KxAg::ObjectType type) const {
  // An out-of-range type gives 0, which a caller cannot tell apart from a tooltip that is switched
  // off.
  assertReadEnabled();
  return type >= 0 && type < 7 ? m_showTooltip[type] : 0;
}

void KxDbSettingsAlignment::setShowTooltip(KxAg::ObjectType type, int value) {
  assertWriteEnabled();
  // A type outside 0 to 6 is ignored without any error, though the write check above has already
  // run by then.
  if (type >= 0 && type < 7) m_showTooltip[type] = value;
}

int KxDbSettingsAlignment::newObjectTooltip(KxAg::ObjectType type) const {
  assertReadEnabled();
  return type >= 0 && type < 7 ? m_newObjectTooltip[type] : 0;
}

void KxDbSettingsAlignment::setNewObjectTooltip(KxAg::ObjectType type, int value) {
  assertWriteEnabled();
  if (type >= 0 && type < 7) m_newObjectTooltip[type] = value;
}

// Each entry lists value type, getter, setter and member in that order. The plain form serves int
// and double, the REF form ZcDbObjectId and CString.
KXOB_ACCESSORS(KxDbSettingsAlignment, int, useCurrentAlignment, setUseCurrentAlignment, m_useCurrentAlignment)
KXOB_REF_ACCESSORS(KxDbSettingsAlignment, ZcDbObjectId, currentAlignment, setCurrentAlignment, m_currentAlignment)
KXOB_ACCESSORS(KxDbSettingsAlignment, int, useCurrentProfile, setUseCurrentProfile, m_useCurrentProfile)
KXOB_ACCESSORS(KxDbSettingsAlignment, int, checkErrorAlignment, setCheckErrorAlignment, m_checkErrorAlignment)
KXOB_ACCESSORS(KxDbSettingsAlignment, int, useFullLength, setUseFullLength, m_useFullLength)
KXOB_ACCESSORS(KxDbSettingsAlignment, int,
    useFullLengthExcludeLast, setUseFullLengthExcludeLast, m_useFullLengthExcludeLast)
KXOB_REF_ACCESSORS(KxDbSettingsAlignment, CString, negativeSymbol, setNegativeSymbol, m_negativeSymbol)
KXOB_REF_ACCESSORS(KxDbSettingsAlignment, ZcDbObjectId,
    alignmentLabelStyleSOFixed, setAlignmentLabelStyleSOFixed, m_labelStyleSOFixed)
KXOB_REF_ACCESSORS(KxDbSettingsAlignment, ZcDbObjectId,
    alignmentLabelStyleSOSwitch, setAlignmentLabelStyleSOSwitch, m_labelStyleSOSwitch)
KXOB_REF_ACCESSORS(KxDbSettingsAlignment, ZcDbObjectId,
    alignmentMarkerStyleSO, setAlignmentMarkerStyleSO, m_markerStyleSO)
KXOB_REF_ACCESSORS(KxDbSettingsAlignment, ZcDbObjectId,
    alignmentMarkerStyleSOFixed, setAlignmentMarkerStyleSOFixed, m_markerStyleSOFixed)
KXOB_ACCESSORS(KxDbSettingsAlignment, int, useStationSnap, setUseStationSnap, m_useStationSnap)
KXOB_ACCESSORS(KxDbSettingsAlignment, double, stationSnapStep, setStationSnapStep, m_stationSnapStep)
KXOB_ACCESSORS(KxDbSettingsAlignment, int, useOffsetSnap, setUseOffsetSnap, m_useOffsetSnap)
KXOB_ACCESSORS(KxDbSettingsAlignment, double, offsetSnapStep, setOffsetSnapStep, m_offsetSnapStep)

int KxDbSettingsAlignment::savedSettingsVersion() const {
  // No setter accompanies this getter; in the methods here the number changes through
  // createDefault, upgradeDefault and copyValues.
  assertReadEnabled();
  return m_savedSettingsVersion;
}

// Maps one enum onto three arrays by range: 0 to 6 for object layers, 10 to 12 for label layers,
// 13 to 19 for table layers. Type 11 gives m_labelLayerNames[1], the profile view labels. Values 7
// to 9 and others outside the ranges give null, which callers have to test. The pointer refers
// into this object, so it must not outlive it.
const CString* KxDbSettingsAlignment::layerSlot(KxAg::ObjectType type) const {
  if (type >= 0 && type <= 6) return &m_layerNames[type];
  if (type >= 10 && type <= 12) return &m_labelLayerNames[type - 10];
  if (type >= 13 && type <= 19) return &m_tableLayerNames[type - 13];
  return nullptr;
}

// The style counterpart of layerSlot, built on enum names instead of numbers. Each range check
// also guards an array index, so adding an enumerator inside a range requires enlarging the
// matching array and its name table.
const ZcDbObjectId* KxDbSettingsAlignment::styleSlot(KxAg::StyleType type) const {
  if (type == KxAg::kStyleAlignmentObject) return &m_objectStyle;
  if (type == KxAg::kStyleLabelSet) return &m_labelSet;
  if (type >= KxAg::kStyleLabelStation && type <= KxAg::kStyleLabelBreak)
    return &m_labelStyles[type - KxAg::kStyleLabelStation];
  if (type >= KxAg::kStyleTableEntity && type <= KxAg::kStyleTableAlongPoint)
    return &m_tableStyles[type - KxAg::kStyleTableEntity];
  if (type == KxAg::kStyleError) return &m_errorStyle;
  if (type >= KxAg::kStyleCorridorSet && type <= KxAg::kStyleCorridorSurface)
    return &m_corridorStyles[type - KxAg::kStyleCorridorSet];
  return nullptr;
}

CString KxDbSettingsAlignment::layerName(KxAg::ObjectType type) const {
  assertReadEnabled();
  const CString* slot = layerSlot(type);
  // An unknown type yields an empty string, the same result as a known layer whose name has not
  // been set.
  return slot != nullptr ? *slot : CString();
}

void KxDbSettingsAlignment::setLayerName(KxAg::ObjectType type, const CString& name) {
  assertWriteEnabled();
  // The lookup is const so that getter and setter can share it. Casting the const away is valid
  // here because this method is non-const and the slot is a member of this object. A type without
  // a slot changes nothing.
  if (const CString* slot = layerSlot(type)) *const_cast<CString*>(slot) = name;
}

ZcDbObjectId KxDbSettingsAlignment::styleId(KxAg::StyleType type) const {
  assertReadEnabled();
  const ZcDbObjectId* slot = styleSlot(type);
  // A null id can mean either a type without a slot or a slot with no style assigned.
  return slot != nullptr ? *slot : ZcDbObjectId::kNull;
}

void KxDbSettingsAlignment::setStyleId(KxAg::StyleType type, const ZcDbObjectId& id) {
  assertWriteEnabled();
  // Stores the id as given, without checking that it refers to a style of the requested type.
  if (const ZcDbObjectId* slot = styleSlot(type)) *const_cast<ZcDbObjectId*>(slot) = id;
}

CString KxDbSettingsAlignment::alignmentTablePointTypeCaption(KxAg::AlignmentPointType type) const {
  assertReadEnabled();
  // Valid types run from 0 to 9; anything else returns an empty caption instead of reading past
  // the array.
  return type >= 0 && type < 10 ? m_pointCaptions[type] : CString();
}

void KxDbSettingsAlignment::setAlignmentTablePointTypeCaption(KxAg::AlignmentPointType type,
                                                              const CString& caption) {
  assertWriteEnabled();
  if (type >= 0 && type < 10) m_pointCaptions[type] = caption;
}

CString KxDbSettingsAlignment::alignmentTableEntityTypeCaption(KxSt::PlanEntityType type) const {
  assertReadEnabled();
  // Three captions exist, for tangent, curve and spiral in that order, so an entity type of 3 or
  // more gets an empty text.
  return type >= 0 && type < 3 ? m_entityCaptions[type] : CString();
}

void KxDbSettingsAlignment::setAlignmentTableEntityTypeCaption(KxSt::PlanEntityType type, const CString& caption) {
  assertWriteEnabled();
  if (type >= 0 && type < 3) m_entityCaptions[type] = caption;
}

// --- record ---

Zcad::ErrorStatus KxDbSettingsAlignment::dwgOutFields(ZcDbDwgFiler* filer) const {
  // Writes the base class part first, then this class's own version number. That number describes
  // the layout in the filer and is separate from kCurrentSettingsVersion, which tracks the content
  // of the settings. An error from the base part ends the method before anything is added.
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSettingsAlignment::dwgInFields(ZcDbDwgFiler* filer) {
  // Must read in exactly the order dwgOutFields writes: base part, then version. A field added to
  // one method without the other would shift every read after it.
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbSettings::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // A version the helper rejects ends reading with its error, which is passed on to the caller
  // unchanged.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}
