// The profile-data band style: components, settings, copying, filing, the
// layouts' connections and their value and location callbacks.
#include "KxDbProfileViewBandStyleProfile.h"
#include "BandStyleProfileParts.h"

#include "KxDbProfile.h"
#include "KxMtProfile.h"
#include "KxPfClassText.h"
#include "KxRsProfilePVI.h"

#include <appearance/KxStFiling.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <ap/DocManager.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <mfc/Variant.h>

#include <algorithm>
#include <cmath>
#include <iterator>

// Defines a band style that labels profile data: it builds 26 display components and a fixed set
// of label layouts, and files them with its settings. Static tables drive the construction:
// connectAll walks kPdLayouts and gives each layout its value names, cell locations and callbacks.
// When a label is resolved, the static callbacks take a value or location name and answer from the
// shared static layout_data, which has to be filled for the current label beforehand. Reading goes
// by the stored version: readFields picks the field order, then PdUpgradeComponents brings an
// older component list to the current indexes.
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewBandStyleProfile, L"KxDbProfileViewBandStyle", 33, 4, 0,
                        L"KXDBPROFILEVIEWBANDSTYLEPROFILE", kxpfClassAppText(L"Стиль полоски данных профиля"))

KxDbProfileViewBandStyleProfile::LayoutData KxDbProfileViewBandStyleProfile::layout_data;

namespace {

using PdStyle = KxDbProfileViewBandStyleProfile;

// One row of the component table; `visible` is handed to KxRsDisplayStyle as it stands, 1 for
// shown and 0 for hidden.
struct PdComponent {
  const wchar_t* name;
  int visible;
};

// Components 3..28 in index order with their visibility when constructed.
constexpr PdComponent kPdComponents[26] = {
    {L"Точка начала", 1},
    {L"Километры", 1},
    {L"Пикеты", 1},
    {L"Дополнительные точки", 0},
    {L"Резаные пикеты", 1},
    {L"Неправильные пикеты", 0},
    {L"Точка конца", 1},
    {L"Вершины Профиля 1", 0},
    {L"Вершины Профиля 2", 0},
    {L"Точки ВГ Профиля 1", 0},
    {L"Точки ВГ Профиля 2", 0},
    {L"Точки нулевых работ", 0},
    {L"Экстремумы кривых Профиля 1 (+)", 0},
    {L"Экстремумы кривых Профиля 1 (-)", 0},
    {L"Экстремумы кривых Профиля 2 (+)", 0},
    {L"Экстремумы кривых Профиля 2 (-)", 0},
    {L"Пикетажные данные", 0},
    {L"Расстояния", 0},
    {L"Проектная графика \u2013 Километры", 1},
    {L"Проектная графика \u2013 Пикеты", 1},
    {L"Проектная графика \u2013 Отметки", 1},
    {L"Проектная графика \u2013 Рабочие отметки", 1},
    {L"Проектная графика \u2013 Расстояния \u2013 Подписи", 1},
    {L"Проектная графика \u2013 Расстояния \u2013 Границы", 1},
    {L"Проектная графика \u2013 Резаные пикеты \u2013 Подписи", 1},
    {L"Проектная графика \u2013 Резаные пикеты \u2013 Границы", 1},
};
// Takes a component index, not a table position: 3 gives the first row and 28 the last. There is
// no range check, so the caller has to stay within 3..28.
const wchar_t* PdComponentName(int index) { return kPdComponents[index - 3].name; }

// Selects which connectToLayout... method a layout gets in connectAll, and through it the set of
// values the layout offers.
enum PdConnection { kPdStation, kPdKilometre, kPdPoint, kPdEquation, kPdIrregular, kPdPVI, kPdDistance };

// A layout's name together with the kind of connection it receives.
struct PdLayoutDef {
  const wchar_t* name;
  PdConnection connection;
};
// Row i describes m_layoutsOwn[i], so the order has to follow the kLayout... indexes and must not
// be changed on its own. Names run parallel to the components: layout i is called the same as
// component i + 3, for example layout 4 and component 7 are both "Резаные пикеты".
constexpr PdLayoutDef kPdLayouts[kxpfband::kLayoutCount] = {
    {L"Точка начала", kPdStation},
    {L"Километры", kPdKilometre},
    {L"Пикеты", kPdStation},
    {L"Дополнительные точки", kPdPoint},
    {L"Резаные пикеты", kPdEquation},
    {L"Неправильные пикеты", kPdIrregular},
    {L"Точка конца", kPdStation},
    {L"Вершины Профиля 1", kPdPVI},
    {L"Вершины Профиля 2", kPdPVI},
    {L"Точки ВГ Профиля 1", kPdPoint},
    {L"Точки ВГ Профиля 2", kPdPoint},
    {L"Точки нулевых работ", kPdPoint},
    {L"Экстремумы кривых Профиля 1 (+)", kPdPoint},
    {L"Экстремумы кривых Профиля 1 (-)", kPdPoint},
    {L"Экстремумы кривых Профиля 2 (+)", kPdPoint},
    {L"Экстремумы кривых Профиля 2 (-)", kPdPoint},
    {L"Пикетажные данные", kPdPoint},
    {L"Расстояния", kPdDistance},
};

// A value a layout offers. The name is also the key the value callbacks compare with, so a text
// changed here has to be changed in the callback as well.
struct PdValueDef {
  KxSt::ValueType type;
  const wchar_t* name;
};

// Indexed by location id - 80, row by row with three columns each: id 84 is entry 4, the middle of
// the middle line. layout_FeatureGetLocation splits the id by the same scheme.
const wchar_t* const kPdLocationNames[9] = {
    L"Верхняя линия - начало сегмента", L"Верхняя линия - середина сегмента", L"Верхняя линия - конец сегмента",
    L"Средняя линия - начало сегмента", L"Средняя линия - середина сегмента", L"Средняя линия - конец сегмента",
    L"Нижняя линия - начало сегмента",  L"Нижняя линия - середина сегмента",  L"Нижняя линия - конец сегмента"};

// Binds a layout to values and cell locations: the middle three (81, 84,
// 87) for point marks, all nine for interval marks.
void PdBind(KxRsLabelLayout* layout, std::initializer_list<PdValueDef> values, bool allLocations,
            KxStFeatureData::GetValueFunc valueFunc) {
  KxStFeatureData& data = layout->featureData();
  // Clearing first makes the binding repeatable: operator= connects a second time, and without
  // this the values and locations would be appended to those already there.
  data.removeAll();
  data.setFeatureGetLocationFunc(&PdStyle::layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(valueFunc);
  for (const PdValueDef& v : values) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), 1, 0, 0);
  // The ids 81, 84 and 87 are the middle column of the three rows. A point mark has no start or
  // end of a segment to attach to, so only these are offered to it.
  for (unsigned long id = 80; id <= 88; ++id)
    if (allLocations || id == 81 || id == 84 || id == 87) data.locationAppend(CString(kPdLocationNames[id - 80]), id, 0);
}

// Null when there are no host services or no working database, so callers have to allow for both.
ZcDbDatabase* PdWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// A missing profile is turned into kNoValue, so callers have a single case to test with PdIsNone
// instead of a null pointer and a missing elevation.
double PdElevation(const KxDbProfile* profile, double station) {
  return profile != nullptr ? profile->elevationAt(station) : KxSt::kNoValue;
}

// The area counterpart of PdElevation: without a profile the answer is kNoValue, which PdSetReal
// and PdSetDifference then turn into "no value".
double PdArea(const KxDbProfile* profile, double from, double to) {
  return profile != nullptr ? profile->areaAt(from, to, 0.0) : KxSt::kNoValue;
}

// The tolerance is relative to the size of kNoValue, so a marker that has picked up a small
// rounding error is still recognised.
bool PdIsNone(double v) { return std::fabs(v - KxSt::kNoValue) <= 1e-10 * std::fabs(KxSt::kNoValue); }

// Returns 1 when the value was set and 0 when there is none; in the second case `value` is left as
// it was. The callbacks pass this result straight on.
int PdSetReal(COleVariant& value, double v) {
  if (PdIsNone(v)) return 0;
  value = v;
  return 1;
}

// Both operands are tested before subtracting. Otherwise one missing elevation would leave the
// marker in the result, and it would no longer look like kNoValue.
int PdSetDifference(COleVariant& value, double a, double b) {
  if (PdIsNone(a) || PdIsNone(b)) return 0;
  value = a - b;
  return 1;
}

// The marker is kept out of the rounding so that it stays recognisable to PdSetDifference
// afterwards.
double PdRounded(double elevation) {
  return PdIsNone(elevation) ? KxSt::kNoValue : kxstRoundProfileElevation(elevation, PdWorkingDatabase());
}

}  // namespace

// --- construction and copying ---

KxDbProfileViewBandStyleProfile::KxDbProfileViewBandStyleProfile() {
  setHeight(10.0);
  setTitleTextContent(CString(L"Данные профиля"));
  // Appends behind what the base constructor has put in the list. The numbering 3..28 used by
  // PdComponentName and the upgrade code holds only if three components are there already.
  for (const PdComponent& c : kPdComponents)
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(c.name), this, c.visible, 0));
  // Runs in the body, after the base class is built, because PdRegister reads this style's own
  // textStyle().
  connectAll();
  ZcDbDatabase* db = PdWorkingDatabase();
  // The formats come from the drawing's settings only when there is a working database and a
  // current document. Otherwise the four settings-based kinds below are skipped and the members
  // keep their initial contents.
  if (db != nullptr && zcDocManager != nullptr && zcDocManager->curDocument() != nullptr) {
    auto format = [db](KxSt::ValueType type) {
      // A setting that is not found gives an empty format string instead of a null access.
      KxStValue* value = kxstSettingsValue(type, db, nullptr);
      return value != nullptr ? value->formatString() : CString();
    };
    m_projKilometreFormat = format(KxSt::kValueInteger);
    m_projElevationFormat = format(KxSt::kValueElevation);
    // Elevation differences start with the elevation format, and equations below with the distance
    // format; afterwards each can be set separately.
    m_projElevationDifferenceFormat = m_projElevationFormat;
    m_projDistanceFormat = format(KxSt::kValueDistance);
    m_projEquationFormat = m_projDistanceFormat;
  }
  // Set outside the condition, so the station format is the same with or without an open drawing.
  m_projStationFormat = L"Uds_m|Fst_s|P2|Rn|Sn|Ap|En|B2|Tp|Dn|W0|Ol_s";
}

// The base is default constructed and the assignment does the copying. The 26 components are not
// appended here, so the component list holds just what the base constructor and the base
// assignment put into it.
KxDbProfileViewBandStyleProfile::KxDbProfileViewBandStyleProfile(const KxDbProfileViewBandStyleProfile& other)
    : KxDbProfileViewBandStyle() {
  *this = other;
}

KxDbProfileViewBandStyleProfile& KxDbProfileViewBandStyleProfile::operator=(
    const KxDbProfileViewBandStyleProfile& other) {
  // The write check comes before the test for self-assignment, so an object that is not open for
  // write is reported even when it is assigned to itself.
  assertWriteEnabled();
  if (this == &other) return *this;
  // The base part goes first because connectAll below reads textStyle(), which must already be the
  // copied one.
  KxDbProfileViewBandStyle::operator=(other);
  for (int i = 0; i < kLayoutCount; ++i) m_layoutsOwn[i] = other.m_layoutsOwn[i];
  // The copied layouts have to belong to this style, not to the source: connecting again sets the
  // owner, the values, the locations and the callbacks. PdRegister also resets each layout's scale
  // use and text style, so those two do not come from the copied layout.
  connectAll();
  copyOwnFields(other);
  return *this;
}

KxDbProfileViewBandStyleProfile::~KxDbProfileViewBandStyleProfile() = default;

// Copies the plain settings one by one; layouts and components are handled by operator=. A new
// setting has to be added here, in dwgOutFields and in readFields, or it is lost on copying or on
// saving.
void KxDbProfileViewBandStyleProfile::copyOwnFields(const KxDbProfileViewBandStyleProfile& o) {
  m_precision = o.m_precision;
  m_kilometreRatio = o.m_kilometreRatio;
  m_kilometreShift = o.m_kilometreShift;
  m_stationDigit = o.m_stationDigit;
  m_stationShift = o.m_stationShift;
  m_pointInterval = o.m_pointInterval;
  m_stationUse = o.m_stationUse;
  m_pointUse = o.m_pointUse;
  m_profile1UsePVI = o.m_profile1UsePVI;
  m_profile2UsePVI = o.m_profile2UsePVI;
  m_profile1UseVGP = o.m_profile1UseVGP;
  m_profile2UseVGP = o.m_profile2UseVGP;
  m_stationDataUse = o.m_stationDataUse;
  m_equationUse = o.m_equationUse;
  m_muteDistance = o.m_muteDistance;
  m_useProjectGraphic = o.m_useProjectGraphic;
  m_projectGraphicMode = o.m_projectGraphicMode;
  m_projMinTextDist = o.m_projMinTextDist;
  m_projKilometreTextHeight = o.m_projKilometreTextHeight;
  m_projStationTextHeight = o.m_projStationTextHeight;
  m_projKilometreFormat = o.m_projKilometreFormat;
  m_projStationFormat = o.m_projStationFormat;
  m_projElevationTextHeight = o.m_projElevationTextHeight;
  m_projElevationFormat = o.m_projElevationFormat;
  m_projElevationDifferenceTextHeight = o.m_projElevationDifferenceTextHeight;
  m_projElevationDifferenceFormat = o.m_projElevationDifferenceFormat;
  m_projPointStart = o.m_projPointStart;
  m_projPointEnd = o.m_projPointEnd;
  m_projPointKilometre = o.m_projPointKilometre;
  m_projPointStationMajor = o.m_projPointStationMajor;
  m_projPointStationMinor = o.m_projPointStationMinor;
  m_projPointStationMinorStep = o.m_projPointStationMinorStep;
  m_projPointPVIProfile1 = o.m_projPointPVIProfile1;
  m_projPointPVIProfile2 = o.m_projPointPVIProfile2;
  m_projPointVGProfile1 = o.m_projPointVGProfile1;
  m_projPointVGProfile2 = o.m_projPointVGProfile2;
  m_projPointStationData = o.m_projPointStationData;
  m_projPointIntersect = o.m_projPointIntersect;
  m_projPointExtremumProfile1 = o.m_projPointExtremumProfile1;
  m_projPointExtremumProfile2 = o.m_projPointExtremumProfile2;
  m_projDistanceTextHeight = o.m_projDistanceTextHeight;
  m_projEquationTextHeight = o.m_projEquationTextHeight;
  m_projDistanceFormat = o.m_projDistanceFormat;
  m_projEquationFormat = o.m_projEquationFormat;
  m_projMinTextHeight = o.m_projMinTextHeight;
  m_irregularPrecision = o.m_irregularPrecision;
  m_distanceSDPercent = o.m_distanceSDPercent;
  m_roundDistance = o.m_roundDistance;
  m_roundDistancePrecision = o.m_roundDistancePrecision;
}

// Goes through the copy constructor, so the new object has its layouts connected to itself. The
// caller receives the new object.
ZcRxObject* KxDbProfileViewBandStyleProfile::clone() const {
  assertReadEnabled();
  return new KxDbProfileViewBandStyleProfile(*this);
}

// Checks the runtime class and leaves the copying to operator=, so copying an object onto itself
// changes nothing.
Zcad::ErrorStatus KxDbProfileViewBandStyleProfile::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const auto* style = KxDbProfileViewBandStyleProfile::cast(other);
  // An object of another class would be read as this one, past its end:
  // it is refused instead.
  if (style == nullptr) return Zcad::eWrongObjectType;
  *this = *style;
  return Zcad::eOk;
}

// Answers null for an index outside the list, negative ones included, so the result has to be
// tested before use.
KxRsDisplayStyle* KxDbProfileViewBandStyleProfile::displayAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_arrDisplayStyles2d.length() ? m_arrDisplayStyles2d[index] : nullptr;
}

// --- settings ---

KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, precision, setPrecision, m_precision)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, kilometreRatio, setKilometreRatio, m_kilometreRatio)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, kilometreShift, setKilometreShift, m_kilometreShift)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, stationDigit, setStationDigit, m_stationDigit)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, stationShift, setStationShift, m_stationShift)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, double, pointInterval, setPointInterval, m_pointInterval)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, stationUse, setStationUse, m_stationUse)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, pointUse, setPointUse, m_pointUse)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, profile1UsePVI, setProfile1UsePVI, m_profile1UsePVI)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, profile2UsePVI, setProfile2UsePVI, m_profile2UsePVI)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, profile1UseVGP, setProfile1UseVGP, m_profile1UseVGP)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, profile2UseVGP, setProfile2UseVGP, m_profile2UseVGP)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, stationDataUse, setStationDataUse, m_stationDataUse)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, equationUse, setEquationUse, m_equationUse)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, double, muteDistance, setMuteDistance, m_muteDistance)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, useProjectGraphic, setUseProjectGraphic, m_useProjectGraphic)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, KxDbProfileViewBandStyleProfile::ProjectGraphicMode,
               projectGraphicMode, setProjectGraphicMode, m_projectGraphicMode)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, double, projMinTextDist, setProjMinTextDist, m_projMinTextDist)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, double, projKilometreTextHeight, setProjKilometreTextHeight,
               m_projKilometreTextHeight)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, double, projStationTextHeight, setProjStationTextHeight,
               m_projStationTextHeight)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleProfile, CString, projKilometreFormat, setProjKilometreFormat,
                   m_projKilometreFormat)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleProfile, CString, projStationFormat, setProjStationFormat,
                   m_projStationFormat)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, double, projElevationTextHeight, setProjElevationTextHeight,
               m_projElevationTextHeight)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleProfile, CString, projElevationFormat, setProjElevationFormat,
                   m_projElevationFormat)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, double, projElevationDifferenceTextHeight,
               setProjElevationDifferenceTextHeight, m_projElevationDifferenceTextHeight)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleProfile, CString, projElevationDifferenceFormat,
                   setProjElevationDifferenceFormat, m_projElevationDifferenceFormat)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, projPointStart, setProjPointStart, m_projPointStart)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, projPointEnd, setProjPointEnd, m_projPointEnd)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, projPointKilometre, setProjPointKilometre, m_projPointKilometre)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, projPointStationMajor, setProjPointStationMajor,
               m_projPointStationMajor)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, projPointStationMinor, setProjPointStationMinor,
               m_projPointStationMinor)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, double, projPointStationMinorStep, setProjPointStationMinorStep,
               m_projPointStationMinorStep)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, projPointPVIProfile1, setProjPointPVIProfile1,
               m_projPointPVIProfile1)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, projPointPVIProfile2, setProjPointPVIProfile2,
               m_projPointPVIProfile2)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, projPointVGProfile1, setProjPointVGProfile1, m_projPointVGProfile1)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, projPointVGProfile2, setProjPointVGProfile2, m_projPointVGProfile2)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, projPointStationData, setProjPointStationData,
               m_projPointStationData)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, projPointIntersect, setProjPointIntersect, m_projPointIntersect)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, projPointExtremumProfile1, setProjPointExtremumProfile1,
               m_projPointExtremumProfile1)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, projPointExtremumProfile2, setProjPointExtremumProfile2,
               m_projPointExtremumProfile2)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, double, projDistanceTextHeight, setProjDistanceTextHeight,
               m_projDistanceTextHeight)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, double, projEquationTextHeight, setProjEquationTextHeight,
               m_projEquationTextHeight)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleProfile, CString, projDistanceFormat, setProjDistanceFormat,
                   m_projDistanceFormat)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleProfile, CString, projEquationFormat, setProjEquationFormat,
                   m_projEquationFormat)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, double, projMinTextHeight, setProjMinTextHeight, m_projMinTextHeight)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, double, irregularPrecision, setIrregularPrecision, m_irregularPrecision)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, double, distanceSDPercent, setDistanceSDPercent, m_distanceSDPercent)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, roundDistance, setRoundDistance, m_roundDistance)
KXOB_ACCESSORS(KxDbProfileViewBandStyleProfile, int, roundDistancePrecision, setRoundDistancePrecision,
               m_roundDistancePrecision)

// --- connections ---

void KxDbProfileViewBandStyleProfile::connectAll() {
  // Pairs each layout with the table row of the same index. It is called from the constructor and
  // again from operator=, so whatever the connect methods do must bear repeating.
  for (int i = 0; i < kLayoutCount; ++i) {
    KxRsLabelLayout* layout = &m_layoutsOwn[i];
    const CString name(kPdLayouts[i].name);
    // There is no default branch: a new PdConnection value needs its own case, or its layouts
    // would stay without registration, values and callbacks.
    switch (kPdLayouts[i].connection) {
      case kPdStation: connectToLayoutStation(layout, name); break;
      case kPdKilometre: connectToLayoutKilometre(layout, name); break;
      case kPdPoint: connectToLayout(layout, name); break;
      case kPdEquation: connectToLayoutEquation(layout, name); break;
      case kPdIrregular: connectToLayoutIrregular(layout, name); break;
      case kPdPVI: connectToLayoutPVI(layout, name); break;
      case kPdDistance: connectToLayoutDistance(layout, name); break;
    }
  }
}

namespace {

// The part every connection shares: registration and the layout's own
// settings.
void PdRegister(PdStyle* style, KxRsLabelLayout* layout, const CString& name) {
  // Registers the layout under its display name with this style.
  style->layoutAppend(layout, name, KxPf::kDrawLabelBoth);
  layout->useScale().setValue(0);
  layout->setOwnerStyle(style);
  // The text style is taken over at the moment of connecting; a later change of the style's own
  // text style does not pass through here.
  layout->textStyle().setValue(style->textStyle());
}

// The elevation values shared by the station, kilometre and plain point connections: the two
// elevations, then the difference in both directions. They are listed one by one at each use
// because an initializer list cannot take in a whole array.
constexpr PdValueDef kPdStationDiff[4] = {
    {KxSt::kValueElevation, L"Отметка Профиля 1"},
    {KxSt::kValueElevation, L"Отметка Профиля 2"},
    {KxSt::kValueElevation, L"Разность отметок Профиль 1 - Профиль 2"},
    {KxSt::kValueElevation, L"Разность отметок Профиль 2 - Профиль 1"}};

}  // namespace

// Connects a point mark at a station. In addition to the values of connectToLayout it offers
// "Значение разности длин", which layout_FeatureGetValue derives from Profile 1.
void KxDbProfileViewBandStyleProfile::connectToLayoutStation(KxRsLabelLayout* layout, const CString& name) {
  assertWriteEnabled();
  PdRegister(this, layout, name);
  PdBind(layout,
         {{KxSt::kValueStation, L"Значение пикета"}, kPdStationDiff[0], kPdStationDiff[1], kPdStationDiff[2],
          kPdStationDiff[3], {KxSt::kValueDistance, L"Значение разности длин"}},
         false, &layout_FeatureGetValue);
}

// The station set plus the kilometre number, which comes from labelKilometre in layout_data and is
// not worked out from the station.
void KxDbProfileViewBandStyleProfile::connectToLayoutKilometre(KxRsLabelLayout* layout, const CString& name) {
  assertWriteEnabled();
  PdRegister(this, layout, name);
  PdBind(layout,
         {{KxSt::kValueStation, L"Значение пикета"}, {KxSt::kValueInteger, L"Номер километра"}, kPdStationDiff[0],
          kPdStationDiff[1], kPdStationDiff[2], kPdStationDiff[3], {KxSt::kValueDistance, L"Значение разности длин"}},
         false, &layout_FeatureGetValue);
}

// The plain point connection, used for instance by the additional points, the VGP points, the
// zero-work points, the extremes and the station data. Every value it offers depends on
// labelStation alone and on the two profiles.
void KxDbProfileViewBandStyleProfile::connectToLayout(KxRsLabelLayout* layout, const CString& name) {
  assertWriteEnabled();
  PdRegister(this, layout, name);
  PdBind(layout,
         {{KxSt::kValueStation, L"Значение пикета"}, kPdStationDiff[0], kPdStationDiff[1], kPdStationDiff[2],
          kPdStationDiff[3]},
         false, &layout_FeatureGetValue);
}

// An interval mark: its two stations come from labelStartStation and labelEndStation, not from
// labelStation, and labels may sit in any of the nine cells.
void KxDbProfileViewBandStyleProfile::connectToLayoutEquation(KxRsLabelLayout* layout, const CString& name) {
  assertWriteEnabled();
  PdRegister(this, layout, name);
  PdBind(layout,
         {{KxSt::kValueStation, L"Пикет начала"}, {KxSt::kValueStation, L"Пикет конца"},
          {KxSt::kValueDistance, L"Длина резаного пикета"}},
         true, &layout_FeatureGetValue);
}

// Also an interval mark. The three lengths are separate fields of layout_data that the callback
// hands out unchanged, so they have to be filled consistently with each other before drawing.
void KxDbProfileViewBandStyleProfile::connectToLayoutIrregular(KxRsLabelLayout* layout, const CString& name) {
  assertWriteEnabled();
  PdRegister(this, layout, name);
  PdBind(layout,
         {{KxSt::kValueStation, L"Пикет начала"}, {KxSt::kValueStation, L"Пикет конца"},
          {KxSt::kValueDistance, L"Длина неправильного пикета"}, {KxSt::kValueDistance, L"Разница длин пикетов"},
          {KxSt::kValueDistance, L"Длина пикета по главной трассе"}},
         true, &layout_FeatureGetValue);
}

// The distance between two marks and the areas over the same interval. The distance can be
// withheld by the mute test in layout_FeatureGetValue, while the areas are not affected by it.
void KxDbProfileViewBandStyleProfile::connectToLayoutDistance(KxRsLabelLayout* layout, const CString& name) {
  assertWriteEnabled();
  PdRegister(this, layout, name);
  PdBind(layout,
         {{KxSt::kValueStation, L"Пикет начала"}, {KxSt::kValueStation, L"Пикет конца"},
          {KxSt::kValueDistance, L"Расстояние"}, {KxSt::kValueDouble, L"Площадь Профиля 1"},
          {KxSt::kValueDouble, L"Площадь Профиля 2"}, {KxSt::kValueDouble, L"Разность площади Профиль 1 - Профиль 2"},
          {KxSt::kValueDouble, L"Разность площади Профиль 2 - Профиль 1"}},
         true, &layout_FeatureGetValue);
}

// A PVI's values need the profile and the index of the PVI, so this connection alone uses
// layout_FeatureGetValuePVI. The general callback does not know these names, apart from none
// shared with it, and would answer 0.
void KxDbProfileViewBandStyleProfile::connectToLayoutPVI(KxRsLabelLayout* layout, const CString& name) {
  assertWriteEnabled();
  PdRegister(this, layout, name);
  PdBind(layout,
         {{KxSt::kValueInteger, L"Номер точки перелома"}, {KxSt::kValueStation, L"Пикет точки перелома"},
          {KxSt::kValueElevation, L"Отметка точки перелома"}, {KxSt::kValueElevation, L"Отметка на кривой"},
          {KxSt::kValueGrade, L"Входной уклон"}, {KxSt::kValueGrade, L"Выходной уклон"},
          {KxSt::kValueGrade, L"Разность уклонов"}, {KxSt::kValueElevation, L"Отметка другого профиля"},
          {KxSt::kValueElevation, L"Разность отметок Этот - Другой"},
          {KxSt::kValueElevation, L"Разность отметок Другой - Этот"}},
         false, &layout_FeatureGetValuePVI);
}

// --- callbacks ---

int KxDbProfileViewBandStyleProfile::layout_FeatureGetLocation(unsigned long location, ZcGePoint2d& point,
                                                               const KxRsLabelEntity*) {
  // Answers 0 for an id this style did not define and leaves the point untouched; 1 means the
  // point was set.
  if (location < 80 || location > 88) return 0;
  const LayoutData& d = layout_data;
  // Splits the id into a cell of the 3 by 3 grid. For 87 the offset is 7, so the column is 7 % 3 =
  // 1 and the row 7 / 3 = 2: the middle of the bottom line.
  const int column = static_cast<int>(location - 80) % 3;
  const int row = static_cast<int>(location - 80) / 3;
  // The middle is half the width added to the left edge: with edges 10 and 30 it is 20 * 0.5 + 10
  // = 20. This requires the left edge not to exceed the right one, and the line for y likewise
  // needs the bottom not to exceed the top.
  point.x = column == 0 ? d.labelLeftX : column == 1 ? std::fabs(d.labelRightX - d.labelLeftX) * 0.5 + d.labelLeftX
                                                     : d.labelRightX;
  point.y = row == 0 ? d.labelTopY : row == 1 ? std::fabs(d.labelTopY - d.labelBottomY) * 0.5 + d.labelBottomY
                                              : d.labelBottomY;
  return 1;
}

// Finds the value by its display name and returns 1 when `value` was set, 0 when there is nothing
// to show. The figures come from layout_data, so the answer is only as current as the last filling
// of that structure.
int KxDbProfileViewBandStyleProfile::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                            const KxStValue* definition) {
  const LayoutData& d = layout_data;
  // An exact, case-sensitive comparison: the texts here and those in the connect methods must
  // agree to the last character.
  auto is = [&name](const wchar_t* text) { return name.Compare(text) == 0; };
  auto text = [&](double station) {
    // A station is delivered as finished text, formatted according to the value's definition,
    // where the other values are delivered as numbers.
    value = COleVariant(KxMtProfile::stationToStringView(station, definition));
    return 1;
  };
  if (is(L"Значение пикета")) return text(d.labelStation);
  if (is(L"Пикет начала")) return text(d.labelStartStation);
  if (is(L"Пикет конца")) return text(d.labelEndStation);
  if (is(L"Номер километра")) {
    // The cast selects the variant's assignment from long.
    value = static_cast<long>(d.labelKilometre);
    return 1;
  }
  // Without the profile, or where it has no elevation at the station, the result is 0 and no text
  // value is produced.
  if (is(L"Отметка Профиля 1")) return PdSetReal(value, PdElevation(d.labelProfile1, d.labelStation));
  if (is(L"Отметка Профиля 2")) return PdSetReal(value, PdElevation(d.labelProfile2, d.labelStation));
  const bool diff12 = is(L"Разность отметок Профиль 1 - Профиль 2");
  if (diff12 || is(L"Разность отметок Профиль 2 - Профиль 1")) {
    // The profiles are called directly below, so both have to exist; a difference with only one
    // profile has no value.
    if (d.labelProfile1 == nullptr || d.labelProfile2 == nullptr) return 0;
    // Each elevation is rounded before subtracting, so the difference agrees with the two rounded
    // elevations. If the rounding were to two decimals, 10.004 and 9.996 would both become 10.00
    // and give 0.00, while the raw difference 0.008 would show as 0.01.
    const double r1 = PdRounded(d.labelProfile1->elevationAt(d.labelStation));
    const double r2 = PdRounded(d.labelProfile2->elevationAt(d.labelStation));
    return diff12 ? PdSetDifference(value, r1, r2) : PdSetDifference(value, r2, r1);
  }
  // Areas are taken between the start and end stations of the interval; labelStation plays no
  // part.
  if (is(L"Площадь Профиля 1")) return PdSetReal(value, PdArea(d.labelProfile1, d.labelStartStation, d.labelEndStation));
  if (is(L"Площадь Профиля 2")) return PdSetReal(value, PdArea(d.labelProfile2, d.labelStartStation, d.labelEndStation));
  // Unlike the elevation differences, the areas are subtracted without rounding.
  const bool area12 = is(L"Разность площади Профиль 1 - Профиль 2");
  if (area12 || is(L"Разность площади Профиль 2 - Профиль 1")) {
    if (d.labelProfile1 == nullptr || d.labelProfile2 == nullptr) return 0;
    const double a1 = PdArea(d.labelProfile1, d.labelStartStation, d.labelEndStation);
    const double a2 = PdArea(d.labelProfile2, d.labelStartStation, d.labelEndStation);
    return area12 ? PdSetDifference(value, a1, a2) : PdSetDifference(value, a2, a1);
  }
  if (is(L"Расстояние")) {
    // Withholds a distance that equals the mute distance within the tolerance, not every distance
    // below it. With a mute distance of 100 and a tolerance of 0.01, 100.005 gives no value, while
    // 100.02 and 50 are both shown.
    if (std::fabs(d.labelDistance - d.labelMuteDistance) <= d.labelMuteTolerance) return 0;
    value = d.labelDistance;
    return 1;
  }
  // These lengths need no calculation, so the name only selects the field; a null pointer means
  // that none of the four matched.
  const double* plain = is(L"Длина резаного пикета")            ? &d.labelCutLength
                        : is(L"Длина неправильного пикета")     ? &d.labelIrregularLength
                        : is(L"Разница длин пикетов")           ? &d.labelLengthDifference
                        : is(L"Длина пикета по главной трассе") ? &d.labelMainLength
                                                                : nullptr;
  if (plain != nullptr) {
    value = *plain;
    return 1;
  }
  if (is(L"Значение разности длин")) {
    const double e = PdElevation(d.labelProfile1, d.labelStation);
    if (PdIsNone(e)) return 0;
    // Based on the elevation of Profile 1 at the station: zero and positive numbers pass
    // unchanged, a negative one is counted back from 100. So 3.0 stays 3.0 and -2.5 becomes 100 -
    // 2.5 = 97.5.
    value = e < 0.0 ? 100.0 - std::fabs(e) : e;
    return 1;
  }
  // An unknown name gives 0 here, whereas layout_FeatureGetValuePVI answers 1 for a name it does
  // not know.
  return 0;
}

// The PVI counterpart of layout_FeatureGetValue. It reads the labelled PVI through labelPVIProfile
// and labelPVIIndex, and the other profile's elevations at labelStation.
int KxDbProfileViewBandStyleProfile::layout_FeatureGetValuePVI(const CString& name, COleVariant& value,
                                                               const KxStValue* definition) {
  const LayoutData& d = layout_data;
  auto is = [&name](const wchar_t* text) { return name.Compare(text) == 0; };
  if (is(L"Номер точки перелома")) {
    // The index counts from zero and the shown number from one, so index 0 is labelled 1. This is
    // answered before the profile is examined and needs nothing but the index.
    value = static_cast<long>(d.labelPVIIndex + 1);
    return 1;
  }
  // Has to list every name handled by the branches below. A name missing here would be answered by
  // the early return and never reach its branch.
  static const wchar_t* const kKnown[] = {L"Пикет точки перелома", L"Отметка точки перелома", L"Отметка на кривой",
                                          L"Входной уклон", L"Выходной уклон", L"Разность уклонов",
                                          L"Отметка другого профиля", L"Разность отметок Этот - Другой",
                                          L"Разность отметок Другой - Этот"};
  // A name the layout does not define sets nothing and still answers 1.
  if (std::none_of(std::begin(kKnown), std::end(kKnown), is)) return 1;
  // Without a labelled PVI the PVI's values are not given (no crash on a
  // context the drawing has not filled).
  const KxDbProfile* profile = d.labelPVIProfile;
  // The index is checked against the profile's current count, since layout_data only holds a
  // number and not the PVI itself.
  if (profile == nullptr || d.labelPVIIndex < 0 || d.labelPVIIndex >= profile->pviCount()) return 0;
  const KxRsProfilePVI* pvi = profile->pviAt(d.labelPVIIndex);
  if (pvi == nullptr) return 0;
  // The one of the two profiles that is not being labelled. It may be null when only one profile
  // is present, which the uses below allow for.
  const KxDbProfile* other = d.labelProfile1 == profile ? d.labelProfile2 : d.labelProfile1;
  if (is(L"Пикет точки перелома")) {
    value = COleVariant(KxMtProfile::stationToStringView(pvi->station(), definition));
    return 1;
  }
  if (is(L"Отметка точки перелома")) {
    // The elevation of the PVI itself; the elevation of the profile line at that station is the
    // separate value that follows.
    value = pvi->elevation();
    return 1;
  }
  if (is(L"Отметка на кривой")) {
    // A PVI with curve type 0 has no value here. For the others the profile is evaluated at the
    // PVI's station, which on a curve differs from the elevation of the PVI.
    if (pvi->curveType() == 0) return 0;
    value = profile->elevationAt(pvi->station());
    return 1;
  }
  if (is(L"Входной уклон")) {
    value = pvi->gradeIn(1);
    return 1;
  }
  if (is(L"Выходной уклон")) {
    value = pvi->gradeOut(1);
    return 1;
  }
  if (is(L"Разность уклонов")) {
    value = pvi->gradeChange(1);
    return 1;
  }
  if (is(L"Отметка другого профиля")) return PdSetReal(value, PdElevation(other, d.labelStation));
  const bool thisOther = is(L"Разность отметок Этот - Другой");
  if (thisOther || is(L"Разность отметок Другой - Этот")) {
    // The labelled profile is known to exist at this point, so only the other one needs testing.
    if (other == nullptr) return 0;
    // Both elevations are taken at labelStation, so this is the distance between the two profile
    // lines, not from the PVI's own elevation. No rounding is applied, unlike in
    // layout_FeatureGetValue.
    const double mine = profile->elevationAt(d.labelStation);
    const double theirs = other->elevationAt(d.labelStation);
    return thisOther ? PdSetDifference(value, mine, theirs) : PdSetDifference(value, theirs, mine);
  }
  // Reached only if a name is added to kKnown without a branch of its own.
  return 0;
}

// --- filing ---

Zcad::ErrorStatus KxDbProfileViewBandStyleProfile::dwgOutFields(ZcDbDwgFiler* filer) const {
  // Writes the base part, the version, the layouts and then the settings. The order is the file
  // format: readFields must take the fields in exactly this sequence for the current version, and
  // any change here calls for a new version number and a matching branch there.
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // Comes before everything that belongs to this class, because the reader needs it to know which
  // layouts and fields follow.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // All layouts in index order, which readFields matches with kAll. Their results are not
  // examined; the filer's status at the end covers them.
  for (const KxRsLabelLayout& layout : m_layoutsOwn) layout.dwgOutFields(filer);
  filer->writeInt32(m_precision);
  filer->writeInt32(m_kilometreRatio);
  filer->writeBoolean(m_kilometreShift);
  filer->writeInt32(m_stationDigit);
  filer->writeBoolean(m_stationShift);
  filer->writeDouble(m_pointInterval);
  // The order inside the braces is the order in the file. Both PVI flags come before both VGP
  // flags, as the reader expects for versions from 4 on.
  for (int b : {m_stationUse, m_pointUse, m_profile1UsePVI, m_profile2UsePVI, m_profile1UseVGP, m_profile2UseVGP,
                m_stationDataUse, m_equationUse})
    filer->writeBoolean(b);
  filer->writeDouble(m_muteDistance);
  filer->writeDouble(m_distanceSDPercent);
  filer->writeBoolean(m_roundDistance);
  filer->writeInt32(m_roundDistancePrecision);
  filer->writeBoolean(m_useProjectGraphic);
  // Stored as a plain integer, so the numeric values of ProjectGraphicMode are part of the file
  // format and must not be renumbered.
  filer->writeInt32(static_cast<int>(m_projectGraphicMode));
  filer->writeDouble(m_projMinTextDist);
  filer->writeDouble(m_projKilometreTextHeight);
  filer->writeDouble(m_projStationTextHeight);
  filer->writeString(m_projKilometreFormat);
  filer->writeString(m_projStationFormat);
  filer->writeDouble(m_projElevationTextHeight);
  filer->writeString(m_projElevationFormat);
  filer->writeDouble(m_projElevationDifferenceTextHeight);
  filer->writeString(m_projElevationDifferenceFormat);
  for (int b : {m_projPointStart, m_projPointEnd, m_projPointKilometre, m_projPointStationMajor,
                m_projPointStationMinor})
    filer->writeBoolean(b);
  filer->writeDouble(m_projPointStationMinorStep);
  // The intersection flag is written before the station data flag, the reverse of their order in
  // copyOwnFields; the reader uses the same order as here.
  for (int b : {m_projPointPVIProfile1, m_projPointPVIProfile2, m_projPointVGProfile1, m_projPointVGProfile2,
                m_projPointIntersect, m_projPointStationData, m_projPointExtremumProfile1,
                m_projPointExtremumProfile2})
    filer->writeBoolean(b);
  filer->writeDouble(m_projDistanceTextHeight);
  filer->writeDouble(m_projEquationTextHeight);
  filer->writeString(m_projDistanceFormat);
  filer->writeString(m_projEquationFormat);
  filer->writeDouble(m_projMinTextHeight);
  filer->writeDouble(m_irregularPrecision);
  // The single writes are not checked one by one; an error among them is reported through the
  // filer's status.
  return filer->filerStatus();
}

namespace {

// Inserts a new component at `index` (appends past the end).
void PdInsertComponent(ZcArray<KxRsDisplayStyle*>& list, ZcDbObject* owner, int index, int component, int visible) {
  // `index` is the place in the list and `component` the number that supplies the name. They
  // differ while an old list is being built up: version 1 first puts component 4 at place 3.
  auto* style = new KxRsDisplayStyle(CString(PdComponentName(component)), owner, visible, 0);
  if (index >= list.length()) list.append(style);
  else list.insertAt(index, style);
}

// Changes only the name, so the component keeps the display settings it was stored with. A place
// beyond the end of a short list is passed over.
void PdRename(ZcArray<KxRsDisplayStyle*>& list, int index, int component) {
  if (index < list.length()) list[index]->setName(CString(PdComponentName(component)));
}

// The components of the current list that a stored version lacks, made in
// the steps of the versions that added them.
void PdUpgradeComponents(ZcArray<KxRsDisplayStyle*>& list, ZcDbObject* owner, std::uint32_t version) {
  // Puts component 8 in its place. It has to run before crossingsAndExtremes, whose places 14 to
  // 18 are right only once this one has moved the later components up.
  const auto irregular = [&] {
    PdInsertComponent(list, owner, 8, 8, 1);
  };
  const auto crossingsAndExtremes = [&] {
    PdInsertComponent(list, owner, 14, 14, 0);
    // Inserted in rising order, so each new component lands on its own index and pushes the
    // station data and everything after it further back.
    for (int i = 15; i <= 18; ++i) PdInsertComponent(list, owner, i, i, 0);
  };
  // Taking a stored list of seven, places 3 to 6 are stations, points and the two VGP kinds. The
  // kilometres go in at 3, the equations at 6, and the station data and distances at the end,
  // which gives components 4, 5, 6, 7, 12, 13, 19, 20 at places 3 to 10.
  if (version == 1) {
    PdInsertComponent(list, owner, 3, 4, 1);
    PdRename(list, 4, 5);
    PdRename(list, 5, 6);
    PdInsertComponent(list, owner, 6, 7, 1);
    PdRename(list, 7, 12);
    PdRename(list, 8, 13);
    PdInsertComponent(list, owner, list.length(), 19, 1);
    PdInsertComponent(list, owner, list.length(), 20, 1);
  }
  // The steps build on each other: version 1 continues here with the list just made, versions 2
  // and 3 start here. The two PVI components go in front of the VGP ones, at places 7 and 8.
  if (version >= 1 && version <= 3) {
    PdInsertComponent(list, owner, 7, 10, 0);
    PdInsertComponent(list, owner, 8, 11, 0);
  }
  // Start and end point. Inserting component 3 at the front moves the rest by one, which is why
  // the end point then belongs at place 8, directly after the equations.
  if (version >= 1 && version <= 4) {
    PdInsertComponent(list, owner, 3, 3, 1);
    PdInsertComponent(list, owner, 8, 9, 1);
  }
  // The last step for versions 1 to 5. A list of 15 grows by one, then by the eight project
  // graphic components and then by five, giving 29 entries in which every component sits at its
  // own index.
  if (version >= 1 && version <= 5) {
    irregular();
    // Added hidden, although a newly constructed style shows these components, so project graphics
    // do not appear in a drawing merely because it was upgraded.
    for (int i = 21; i <= 28; ++i) PdInsertComponent(list, owner, list.length(), i, 0);
    crossingsAndExtremes();
  }
  // These versions already hold the project graphic components and lack only the other six, so
  // nothing is appended at the end. From version 8 on the list is left as it is.
  if (version == 6 || version == 7) {
    irregular();
    crossingsAndExtremes();
  }
}

}  // namespace

// Reads what follows the version number, for a version of 1 or more. Settings that a version does
// not hold are not touched and keep the values the object had before.
Zcad::ErrorStatus KxDbProfileViewBandStyleProfile::readFields(ZcDbDwgFiler* filer, std::uint32_t v) {
  kxst::FieldReader r(filer);
  // The layouts each version holds, in its order.
  static constexpr int kV1[] = {kLayoutStation, kLayoutPoint, kLayoutProfile1VGP, kLayoutProfile2VGP};
  // Used for versions 2 and 3.
  static constexpr int kV2[] = {kLayoutKilometre,   kLayoutStation,     kLayoutPoint,       kLayoutEquation,
                                kLayoutProfile1VGP, kLayoutProfile2VGP, kLayoutStationData, kLayoutDistance};
  static constexpr int kV4[] = {kLayoutKilometre,   kLayoutStation,     kLayoutPoint,       kLayoutEquation,
                                kLayoutProfile1PVI, kLayoutProfile2PVI, kLayoutProfile1VGP, kLayoutProfile2VGP,
                                kLayoutStationData, kLayoutDistance};
  // Versions 5 and 6 share this list; it adds the start and end points to that of version 4.
  static constexpr int kV5[] = {kLayoutStartPoint,  kLayoutKilometre,   kLayoutStation,     kLayoutPoint,
                                kLayoutEquation,    kLayoutEndPoint,    kLayoutProfile1PVI, kLayoutProfile2PVI,
                                kLayoutProfile1VGP, kLayoutProfile2VGP, kLayoutStationData, kLayoutDistance};
  // Adds the irregular stations. The zero-work points and the extremes are still absent and come
  // with kAll.
  static constexpr int kV7[] = {kLayoutStartPoint,  kLayoutKilometre,   kLayoutStation,     kLayoutPoint,
                                kLayoutEquation,    kLayoutIrregular,   kLayoutEndPoint,    kLayoutProfile1PVI,
                                kLayoutProfile2PVI, kLayoutProfile1VGP, kLayoutProfile2VGP, kLayoutStationData,
                                kLayoutDistance};
  // The layouts' own results are not looked at: the filer's status at the
  // end reports a failed read.
  auto layouts = [&](const int* list, std::size_t n) {
    // Each layout is read into its present index, so the stored order may differ from the order of
    // m_layoutsOwn.
    for (std::size_t i = 0; i < n; ++i) m_layoutsOwn[list[i]].dwgInFields(filer);
  };
  // The current order, the same as the loop over m_layoutsOwn in dwgOutFields.
  static constexpr int kAll[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  if (v == 1) {
    layouts(kV1, std::size(kV1));
    // Version 1 stores a number here that has no field any more. It still has to be read, or the
    // point interval after it would be taken from the wrong position.
    double dropped = 0.0;
    r.dbl(dropped);
    r.dbl(m_pointInterval);
    return filer->filerStatus();
  }
  if (v <= 3) {
    layouts(kV2, std::size(kV2));
    r.i32(m_precision);
    r.i32(m_kilometreRatio);
    // The two shift flags exist from version 3 on; reading them for version 2 would displace every
    // field after them.
    if (v == 3) r.boolean(m_kilometreShift);
    r.i32(m_stationDigit);
    if (v == 3) r.boolean(m_stationShift);
    r.dbl(m_pointInterval);
    // In versions 2 and 3 the flags alternate by profile, VGP before PVI. Later versions store
    // both PVI flags and then both VGP flags, so this list must not be merged with the one further
    // down.
    for (int* b : {&m_stationUse, &m_pointUse, &m_profile1UseVGP, &m_profile1UsePVI, &m_profile2UseVGP,
                   &m_profile2UsePVI, &m_stationDataUse, &m_equationUse})
      r.boolean(*b);
    r.dbl(m_muteDistance);
    return filer->filerStatus();
  }
  if (v == 4) layouts(kV4, std::size(kV4));
  else if (v <= 6) layouts(kV5, std::size(kV5));
  else if (v == 7) layouts(kV7, std::size(kV7));
  else layouts(kAll, std::size(kAll));
  // S
  r.i32(m_precision);
  r.i32(m_kilometreRatio);
  r.boolean(m_kilometreShift);
  r.i32(m_stationDigit);
  r.boolean(m_stationShift);
  r.dbl(m_pointInterval);
  for (int* b : {&m_stationUse, &m_pointUse, &m_profile1UsePVI, &m_profile2UsePVI, &m_profile1UseVGP,
                 &m_profile2UseVGP, &m_stationDataUse, &m_equationUse})
    r.boolean(*b);
  r.dbl(m_muteDistance);
  // Versions 4 and 5 end here; the project graphic settings begin with version 6.
  if (v <= 5) return filer->filerStatus();
  // The later additions sit in the middle of the record, between the mute distance and the project
  // graphic settings, so these tests must stay at this point.
  if (v >= 9) r.dbl(m_distanceSDPercent);
  if (v >= 10) {
    r.boolean(m_roundDistance);
    r.i32(m_roundDistancePrecision);
  }
  // P (versions 6, 7) or T (8 and later)
  r.boolean(m_useProjectGraphic);
  // Read through an int because the reader fills an integer and not the enumeration; it starts
  // from the present mode.
  int mode = m_projectGraphicMode;
  r.i32(mode);
  m_projectGraphicMode = static_cast<ProjectGraphicMode>(mode);
  r.dbl(m_projMinTextDist);
  r.dbl(m_projKilometreTextHeight);
  r.dbl(m_projStationTextHeight);
  r.str(m_projKilometreFormat);
  r.str(m_projStationFormat);
  r.dbl(m_projElevationTextHeight);
  r.str(m_projElevationFormat);
  r.dbl(m_projElevationDifferenceTextHeight);
  r.str(m_projElevationDifferenceFormat);
  // Versions 6 and 7 go directly from the elevation difference format to the distance text height,
  // so their point flags keep the values already in the object.
  if (v >= 8) {
    for (int* b : {&m_projPointStart, &m_projPointEnd, &m_projPointKilometre, &m_projPointStationMajor,
                   &m_projPointStationMinor})
      r.boolean(*b);
    r.dbl(m_projPointStationMinorStep);
    for (int* b : {&m_projPointPVIProfile1, &m_projPointPVIProfile2, &m_projPointVGProfile1, &m_projPointVGProfile2,
                   &m_projPointIntersect, &m_projPointStationData, &m_projPointExtremumProfile1,
                   &m_projPointExtremumProfile2})
      r.boolean(*b);
  }
  r.dbl(m_projDistanceTextHeight);
  r.dbl(m_projEquationTextHeight);
  r.str(m_projDistanceFormat);
  r.str(m_projEquationFormat);
  r.dbl(m_projMinTextHeight);
  // The last field of the record, present from version 7 on.
  if (v >= 7) r.dbl(m_irregularPrecision);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileViewBandStyleProfile::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // What is read stays read: a failure leaves the fields read before it.
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // A failure here ends the read before any layout or setting of this class has been touched.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 has no field order in readFields, so nothing more is read and the components are
  // left alone.
  if (version == 0) return filer->filerStatus();
  // The returned status is not needed, since the filer keeps it and it is returned at the end.
  readFields(filer, version);
  // Has to follow the base class's read, because it works by position on the component list as
  // that read left it. Running it twice on one list would insert the components again.
  PdUpgradeComponents(m_arrDisplayStyles2d, this, version);
  return filer->filerStatus();
}
