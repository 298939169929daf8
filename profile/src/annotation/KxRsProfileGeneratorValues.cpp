// What a profile label generator offers to label styles: the values and
// anchor points of each kind of label, and the callbacks that answer them
// from the generation context while a label draws.
#include "KxRsProfileGenerator.h"

#include "KxPfModuleQueries.h"

#include "KxDbProfile.h"
#include "KxPfProfileDrawCalls.h"
#include "KxPfGeneratorFrame.h"
#include "KxPfViewFrame.h"
#include "KxMtProfile.h"
#include "KxRsProfilePVI.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"

#include <appearance/KxStNoValue.h>
#include <KxDbAlignment.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsLabelEntity.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStPlaneGeometry.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <db/HostApplicationServices.h>
#include <ge/BoundBlock2d.h>
#include <ge/CircArc2d.h>
#include <ge/LinearEnt2d.h>
#include <mfc/Variant.h>

#include <cmath>
#include <cwchar>
#include <numbers>
#include <optional>

namespace {

using PfGen = KxRsProfileGenerator;

// The name is both what the style sees and the key it sends back: the value callbacks compare the
// incoming text with their own copy of the same literal. Changing a name here without changing it
// in the callback makes that value fall through to the unknown-name path.
struct PfGenValueDef {
  const wchar_t* name;
  KxSt::ValueType type;
  int editor;
};
// Only the code travels back to layout_FeatureGetLocation, so a caption can be reworded freely
// while a code has to match a case there or an entry of kPfSdLocations.
struct PfGenLocationDef {
  const wchar_t* caption;
  unsigned long code;
};

// Used for major, minor and start/end station labels alike. The last two values are read from the
// drawn profile and are refused with 0 when the context has none.
constexpr PfGenValueDef kPfGenStationValues[] = {{L"Значение пикета", KxSt::kValueStation, 1},
                                                 {L"Отметка на пикете", KxSt::kValueElevation, 1},
                                                 {L"Уклон на пикете", KxSt::kValueGrade, 1}};
constexpr PfGenLocationDef kPfGenStationLocations[] = {
    {L"Точка пикета", 20}, {L"Точка пикета - размер", 21}, {L"Низ окна профиля", 22}};

// The last three values need the context's other profile, and the elevation on the curve needs a
// PVI that has a curve. In either case a missing source gives 0 rather than a made-up number.
constexpr PfGenValueDef kPfGenPVIValues[] = {
    {L"Номер точки перелома", KxSt::kValueInteger, 1},
    {L"Описание точки перелома", KxSt::kValueString, 1},
    {L"Пикет точки перелома", KxSt::kValueStation, 1},
    {L"Отметка точки перелома", KxSt::kValueElevation, 1},
    {L"Отметка на кривой", KxSt::kValueElevation, 1},
    {L"Входной уклон", KxSt::kValueGrade, 1},
    {L"Выходной уклон", KxSt::kValueGrade, 1},
    {L"Разность уклонов", KxSt::kValueGrade, 1},
    {L"Отметка другого профиля", KxSt::kValueElevation, 1},
    {L"Разность отметок Этот - Другой", KxSt::kValueElevation, 1},
    {L"Разность отметок Другой - Этот", KxSt::kValueElevation, 1}};
// Codes 10 and 11 resolve to the same PVI point. They part only at the end of
// layout_FeatureGetLocation, where 11 counts as a dimension location and is moved by the
// generator's dimension setting.
constexpr PfGenLocationDef kPfGenPVILocations[] = {{L"Точка перелома", 10},
                                                   {L"Точка перелома - размер", 11},
                                                   {L"Верх окна профиля", 12},
                                                   {L"Низ окна профиля", 13},
                                                   {L"Точка на другом профиле", 14}};

// layout_FeatureGetValueTangent also answers four names that are not offered here, the station and
// elevation of the previous and of the next PVI.
constexpr PfGenValueDef kPfGenTangentValues[] = {{L"Длина горизонтальной проекции", KxSt::kValueDistance, 1},
                                                 {L"Длина уклона", KxSt::kValueDistance, 1},
                                                 {L"Уклон", KxSt::kValueGrade, 1},
                                                 {L"Пикет начала", KxSt::kValueStation, 1},
                                                 {L"Отметка начала", KxSt::kValueElevation, 1},
                                                 {L"Пикет конца", KxSt::kValueStation, 1},
                                                 {L"Отметка конца", KxSt::kValueElevation, 1},
                                                 {L"Изменение отметки", KxSt::kValueElevation, 1}};
// Each run of three codes must stay consecutive and in the order start, middle, end, because the
// location callback subtracts 30 or 33 to choose the part of the segment. Code 34 gives 34 - 33 =
// 1, the midpoint.
constexpr PfGenLocationDef kPfGenTangentLocations[] = {
    {L"Начало тангенса", 30},           {L"Середина тангенса", 31},          {L"Конец тангенса", 32},
    {L"Начало тангенса - размер", 33}, {L"Середина тангенса - размер", 34}, {L"Конец тангенса - размер", 35}};

// An entry whose last number is 0 is a second name for a value also listed with 1, and the
// callback answers both alike: "Длина кривой" and "Полная длина кривой" both come from
// lengthFull().
constexpr PfGenValueDef kPfGenCurveValues[] = {
    {L"Номер точки перелома", KxSt::kValueInteger, 1},
    {L"Пикет точки перелома", KxSt::kValueStation, 1},
    {L"Отметка точки перелома", KxSt::kValueElevation, 1},
    {L"Отметка на кривой", KxSt::kValueElevation, 1},
    {L"Входной уклон", KxSt::kValueGrade, 1},
    {L"Выходной уклон", KxSt::kValueGrade, 1},
    {L"Разность уклонов", KxSt::kValueGrade, 1},
    {L"Тип кривой", KxSt::kValueString, 1},
    {L"Радиус кривой", KxSt::kValueDistance, 1},
    {L"Полная длина кривой", KxSt::kValueDistance, 1},
    {L"Длина кривой", KxSt::kValueDistance, 0},
    {L"Длина проекции кривой", KxSt::kValueDistance, 1},
    {L"Длина горизонтальной проекции", KxSt::kValueDistance, 0},
    {L"Угол поворота круговой кривой", KxSt::kValueAngle, 1},
    {L"Кривизна", KxSt::kValueDouble, 1},
    {L"Тангенс кривой", KxSt::kValueDistance, 1},
    {L"Тангенс", KxSt::kValueDistance, 0},
    {L"Длина хорды", KxSt::kValueDistance, 1},
    {L"Домер", KxSt::kValueDistance, 1},
    {L"Биссектриса", KxSt::kValueDistance, 1},
    {L"Длина проекции асимметричной кривой 1", KxSt::kValueDistance, 1},
    {L"Длина проекции асимметричной кривой 2", KxSt::kValueDistance, 1},
    {L"Длина асимметричный кривой 1", KxSt::kValueDistance, 0},
    {L"Длина асимметричный кривой 2", KxSt::kValueDistance, 0},
    {L"Пикет начала кривой", KxSt::kValueStation, 1},
    {L"Отметка начала кривой", KxSt::kValueElevation, 1},
    {L"Пикет конца кривой", KxSt::kValueStation, 1},
    {L"Отметка конца кривой", KxSt::kValueElevation, 1},
    {L"Пикет экстремума кривой", KxSt::kValueStation, 1},
    {L"Отметка экстремума кривой", KxSt::kValueElevation, 1}};
// Codes 44 to 46 are start, middle and end of the curve's dimension segment and must stay
// consecutive, since the callback subtracts 44. Code 49 shares its case with 42 and 43, which are
// answered but not offered in this list.
constexpr PfGenLocationDef kPfGenCurveLocations[] = {{L"Точка перелома", 10},
                                                     {L"Верх окна профиля", 12},
                                                     {L"Низ окна профиля", 13},
                                                     {L"Начало кривой", 40},
                                                     {L"Конец кривой", 41},
                                                     {L"Экстремум кривой", 49},
                                                     {L"Начало кривой - размер", 44},
                                                     {L"Середина кривой - размер", 45},
                                                     {L"Конец кривой - размер", 46},
                                                     {L"Начало кривой - низ окна профиля", 47},
                                                     {L"Конец кривой - низ окна профиля", 48}};

// The two coordinates and the two directions come from the alignment held in KxMtProfile, the
// elevation and grade from the drawn profile. One group can therefore be available while the other
// is not.
constexpr PfGenValueDef kPfGenHGPValues[] = {{L"Значение пикета", KxSt::kValueStation, 1},
                                             {L"Координата - Восток", KxSt::kValueCoordinate, 1},
                                             {L"Координата - Север", KxSt::kValueCoordinate, 1},
                                             {L"Направление", KxSt::kValueDirection, 1},
                                             {L"Перпендикуляр", KxSt::kValueDirection, 1},
                                             {L"Отметка на пикете", KxSt::kValueElevation, 1},
                                             {L"Уклон на пикете", KxSt::kValueGrade, 1}};
constexpr PfGenLocationDef kPfGenHGPLocations[] = {{L"Точка на профиле", 160},
                                                   {L"Точка на профиле - размер", 161},
                                                   {L"Верх окна профиля", 162},
                                                   {L"Низ окна профиля", 163}};

// Both profiles are evaluated at the context station. The elevation of either one can be shown
// without the other, but the two differences need both.
constexpr PfGenValueDef kPfGenVGPValues[] = {{L"Значение пикета", KxSt::kValueStation, 1},
                                             {L"Отметка этого профиля", KxSt::kValueElevation, 1},
                                             {L"Отметка другого профиля", KxSt::kValueElevation, 1},
                                             {L"Разность отметок Этот - Другой", KxSt::kValueElevation, 1},
                                             {L"Разность отметок Другой - Этот", KxSt::kValueElevation, 1}};
constexpr PfGenLocationDef kPfGenVGPLocations[] = {{L"Точка на профиле", 50},
                                                   {L"Точка на профиле - размер", 51},
                                                   {L"Точка на другом профиле", 52},
                                                   {L"Верх окна профиля", 53},
                                                   {L"Низ окна профиля", 54}};

// Station data: four positions (point, range start, middle, end), five
// values each; three stored elevations, five values each.
constexpr const wchar_t* kPfSdPositions[] = {L"Пикет - ", L"Пикет начала - ", L"Пикет середины - ",
                                             L"Пикет конца - "};
// The row order is a contract: layout_FeatureGetValueStationData turns the matching row into an
// index and switches on it, 0 for the station, 1 and 2 for the elevations, 3 and 4 for the
// differences. New rows also need the loop bound of 5 changed there.
constexpr PfGenValueDef kPfSdPositionValues[] = {{L"значение", KxSt::kValueStation, 1},
                                                 {L"отметка на профиле", KxSt::kValueElevation, 1},
                                                 {L"отметка другого профиля", KxSt::kValueElevation, 1},
                                                 {L"разность отметок Этот - Другой", KxSt::kValueElevation, 1},
                                                 {L"разность отметок Другой - Этот", KxSt::kValueElevation, 1}};
// Indexes 0, 1 and 2 select the plain, start and end elevation in the value callback, and are
// paired there with the positions point, start and end. The middle position has no stored
// elevation.
constexpr const wchar_t* kPfSdStored[] = {L"Отметка", L"Отметка начала", L"Отметка конца"};
// Serves as the whole name of the first column and as the prefix of numbered names, so the
// callback searches for it and then parses what follows.
constexpr const wchar_t* kPfSdColumnName = L"Значение данных";

// Station data locations by row (point, start, middle, end) and column:
// on the profile, stored elevation, stored start and end elevation,
// dimension, on the other profile, view top, view bottom, column value,
// column value as a depth below the profile. 0: not offered.
constexpr unsigned long kPfSdLocations[4][10] = {{60, 140, 144, 148, 61, 72, 62, 63, 73, 1100},
                                                 {64, 141, 145, 149, 65, 74, 66, 67, 75, 1101},
                                                 {100, 142, 146, 150, 101, 102, 103, 104, 0, 0},
                                                 {68, 143, 147, 151, 69, 76, 70, 71, 77, 1102}};
// Holds a caption for every non-zero code of kPfSdLocations, 38 in all. The two tables have to
// change together: a code given only here would be offered to styles, yet find no row in the
// location callback and place nothing.
constexpr PfGenLocationDef kPfSdLocationCaptions[] = {
    {L"Пикет - точка на профиле", 60},
    {L"Пикет - отметка", 140},
    {L"Пикет - отметка начала", 144},
    {L"Пикет - отметка конца", 148},
    {L"Пикет - размер", 61},
    {L"Пикет - точка на другом профиле", 72},
    {L"Пикет - верх окна профиля", 62},
    {L"Пикет - низ окна профиля", 63},
    {L"Пикет - использовать данные", 73},
    {L"Пикет - использовать данные (заглубление)", 1100},
    {L"Пикет начала - точка на профиле", 64},
    {L"Пикет начала - отметка", 141},
    {L"Пикет начала - отметка начала", 145},
    {L"Пикет начала - отметка конца", 149},
    {L"Пикет начала - размер", 65},
    {L"Пикет начала - точка на другом профиле", 74},
    {L"Пикет начала - верх окна профиля", 66},
    {L"Пикет начала - низ окна профиля", 67},
    {L"Пикет начала - использовать данные", 75},
    {L"Пикет начала - использовать данные (заглубление)", 1101},
    {L"Пикет середины - точка на профиле", 100},
    {L"Пикет середины - отметка", 142},
    {L"Пикет середины - отметка начала", 146},
    {L"Пикет середины - отметка конца", 150},
    {L"Пикет середины - размер", 101},
    {L"Пикет середины - точка на другом профиле", 102},
    {L"Пикет середины - верх окна профиля", 103},
    {L"Пикет середины - низ окна профиля", 104},
    {L"Пикет конца - точка на профиле", 68},
    {L"Пикет конца - отметка", 143},
    {L"Пикет конца - отметка начала", 147},
    {L"Пикет конца - отметка конца", 151},
    {L"Пикет конца - размер", 69},
    {L"Пикет конца - точка на другом профиле", 76},
    {L"Пикет конца - верх окна профиля", 70},
    {L"Пикет конца - низ окна профиля", 71},
    {L"Пикет конца - использовать данные", 77},
    {L"Пикет конца - использовать данные (заглубление)", 1102}};

// Tells which codes receive the generator's dimension offset. A new dimension location must be
// added here as well as to its table, otherwise it is drawn on its base point without the offset.
bool PfGenIsDimension(unsigned long code) {
  for (unsigned long c : {11ul, 21ul, 33ul, 34ul, 35ul, 44ul, 45ul, 46ul, 51ul, 161ul, 61ul, 65ul, 101ul, 69ul})
    if (c == code) return true;
  return false;
}

// Gives null when there are no host services, and callers hand that null straight on to the
// rounding and expression storage functions.
ZcDbDatabase* PfGenWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// Taking the tables by array reference lets the compiler deduce both sizes, so a row added to a
// table is registered with no count to update. The location and direction callbacks are common to
// all kinds filled here; only the value callback and the expression storage number differ.
template <std::size_t N, std::size_t M>
void PfGenFill(KxStFeatureData& data, const PfGenValueDef (&values)[N], const PfGenLocationDef (&locations)[M],
               KxStFeatureData::GetValueFunc valueFunc, int styleType) {
  // Clearing first means that connecting a style again replaces its values and locations instead
  // of appending a second set.
  data.removeAll();
  data.setFeatureGetLocationFunc(&PfGen::layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(valueFunc);
  data.setFeatureGetDirectionFunc(&PfGen::layout_FeatureGetDirection);
  for (const PfGenValueDef& v : values) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), v.editor, 0, 0);
  for (const PfGenLocationDef& l : locations) data.locationAppend(CString(l.caption), l.code, 0);
  data.expressionStorageAttach(kxpfExpressionStorageOf(styleType, PfGenWorkingDatabase()));
}

// The comparison is exact and case-sensitive, so a stray blank or a different capital makes a name
// unknown.
bool PfGenIs(const CString& name, const wchar_t* text) { return name.Compare(text) == 0; }

// Stations leave the callbacks as formatted text, while elevations, grades and lengths leave as
// numbers. The caller's format therefore has to be applied here, before the variant is filled.
CString PfGenStationText(double station, const KxStValue* format) {
  return KxMtProfile::stationToStringProfile(station, format);
}

double PfGenRound(double elevation) { return kxstRoundProfileElevation(elevation, PfGenWorkingDatabase()); }

// A missing profile turns into kNoValue, which lets callers pass the optional other profile
// without testing it and have the absence carried through to PfGenSetReal or PfGenDifference.
double PfGenElevation(const KxDbProfile* profile, double station) {
  return profile != nullptr ? profile->elevationAt(station) : KxSt::kNoValue;
}

// The rounded difference a - b of two elevations; none when either is none.
double PfGenDifference(double a, double b) {
  if (a == KxSt::kNoValue || b == KxSt::kNoValue) return KxSt::kNoValue;
  // Each elevation is rounded before the subtraction, so the result agrees with the rounded
  // elevations. With rounding to 0.01, 12.344 and 10.336 become 12.34 and 10.34 and differ by
  // 2.00, whereas the raw difference 2.008 would round to 2.01.
  return PfGenRound(a) - PfGenRound(b);
}

// Keeps the sentinel out of the variant: for kNoValue it returns 0 and leaves the variant as it
// was, otherwise it stores a double and returns 1.
int PfGenSetReal(COleVariant& value, double v) {
  if (v == KxSt::kNoValue) return 0;
  value = v;
  return 1;
}

// Resolves the PVI from the drawn profile and the index in the shared context. A missing profile
// or an index outside 0 to pviCount() - 1 gives null, which the value callbacks answer with 0 and
// the location callback treats as no point.
KxRsProfilePVI* PfGenContextPVI() {
  const PfGen::LayoutData& d = PfGen::layout_data;
  if (d.drawnProfile == nullptr || d.pviIndex < 0 || d.pviIndex >= d.drawnProfile->pviCount()) return nullptr;
  return d.drawnProfile->pviAt(d.pviIndex);
}

// atan2 measures counter-clockwise from the x axis in radians, so a vector pointing along y gives
// pi/2, the same angle that is passed on as the third argument. The vector's length has no
// influence.
double PfGenAzimuth(const ZcGeVector2d& v) {
  return kxgeDirectionToAzimuth(std::atan2(v.y, v.x), false, std::numbers::pi / 2.0, true);
}

// The answers that PVI and curve labels share; nullopt for another name.
std::optional<int> PfGenPVIShared(const KxRsProfilePVI* pvi, const CString& name, COleVariant& value,
                                  const KxStValue* format) {
  const PfGen::LayoutData& d = PfGen::layout_data;
  if (PfGenIs(name, L"Номер точки перелома")) {
    // The stored index counts from zero and the label from one, so index 0 is shown as 1. The cast
    // selects the variant's long assignment; a plain int would be ambiguous among its numeric
    // overloads.
    value = static_cast<long>(d.pviIndex + 1);
    return 1;
  }
  if (PfGenIs(name, L"Пикет точки перелома")) {
    value = PfGenStationText(pvi->station(), format);
    return 1;
  }
  if (PfGenIs(name, L"Отметка точки перелома")) {
    value = pvi->elevation();
    return 1;
  }
  if (PfGenIs(name, L"Отметка на кривой")) {
    // Without a curve this value is refused rather than replaced by the PVI elevation. With one,
    // it is the height of the profile itself at the PVI station, which differs from the height of
    // the PVI where the tangents meet.
    if (pvi->curveType() == KxRsProfilePVI::kCurveNone) return 0;
    // The curve callback can also be called with an explicit PVI while no profile is being drawn;
    // the PVI's own profile then supplies the elevation.
    const KxDbProfile* owner = d.drawnProfile != nullptr ? d.drawnProfile : pvi->ownerProfile();
    return PfGenSetReal(value, PfGenElevation(owner, pvi->station()));
  }
  if (PfGenIs(name, L"Входной уклон")) {
    value = pvi->gradeIn(1);
    return 1;
  }
  if (PfGenIs(name, L"Выходной уклон")) {
    value = pvi->gradeOut(1);
    return 1;
  }
  if (PfGenIs(name, L"Разность уклонов")) {
    value = pvi->gradeChange(1);
    return 1;
  }
  // An empty result means the name does not belong to this group, and the caller goes on to its
  // own names. A 0 means the name was recognised but has no value, and ends the search.
  return std::nullopt;
}

// The station data value's position: 0 point, 1 start, 2 middle, 3 end.
double PfSdStation(const KxRsProfileStationDataValue* v, int position, const KxDbProfile* profile) {
  // The station is resolved against the given profile, so the same value may yield different
  // stations for the drawn and the other profile. Position 3 is handled by the default branch,
  // which means a caller must keep the position within 0 to 3.
  switch (position) {
    case 0: return v->realStation(profile);
    case 1: return v->realStartStation(profile);
    case 2: return v->realMiddleStation(profile);
    default: return v->realEndStation(profile);
  }
}

// A value without a parent record counts as a single point, so only position 0 applies to it.
bool PfSdIsRange(const KxRsProfileStationDataValue* v) {
  return v->parentData() != nullptr && v->parentData()->isValueRange() != 0;
}

}  // namespace

// --- feature data ---

void KxRsProfileGenerator::connectToLabelStyle(KxDbLabelStyle* style) const {
  assertReadEnabled();
  KxStFeatureData& data = style->featureData();
  // Kinds that share a case offer the same values and locations and differ only in how they are
  // generated. A type with no case leaves the style's feature data untouched.
  switch (generatorType()) {
    case kStationMajor:
    case kStationMinor:
    case kStartEnd: connectToLabelStyleDataStation(data); break;
    case kPVI: connectToLabelStyleDataPVI(data); break;
    // Mode 0 asks for the full label setup with callbacks and locations; any other mode registers
    // values only.
    case kTangent: connectToLabelStyleDataTangent(data, 0); break;
    case kCurveCrest:
    case kCurveSag: connectToLabelStyleDataCurve(data, 0); break;
    case kHGP: connectToLabelStyleDataHGP(data); break;
    case kVGPPositive:
    case kVGPNegative:
    case kWorkElevation: connectToLabelStyleDataVGP(data); break;
    // No style is passed on this route, so the view scales are not written to the style's layout
    // here.
    case kStationData: connectToLabelStyleDataStationData(data, nullptr); break;
    default: break;
  }
}

// A null style is accepted and ignored, so callers need no test of their own.
void KxRsProfileGenerator::disconnectFromLabelStyle(KxDbLabelStyle* style) {
  if (style != nullptr) style->disconnectFeatureData();
}

// The last argument picks the expression storage that belongs to this kind of label. Each connect
// function uses a number of its own, which keeps expressions written for one kind from being
// attached to another.
void KxRsProfileGenerator::connectToLabelStyleDataStation(KxStFeatureData& data) {
  PfGenFill(data, kPfGenStationValues, kPfGenStationLocations, &layout_FeatureGetValueStation, 32);
}

void KxRsProfileGenerator::connectToLabelStyleDataPVI(KxStFeatureData& data) {
  PfGenFill(data, kPfGenPVIValues, kPfGenPVILocations, &layout_FeatureGetValuePVI, 33);
}

// A non-zero table mode appends the value names and attaches the expressions, but clears nothing
// and sets neither callbacks nor locations. Whatever the caller already put into the data stays,
// and the caller has to obtain the values itself, for which the overload taking a PVI can be used.
void KxRsProfileGenerator::connectToLabelStyleDataTangent(KxStFeatureData& data, int tableMode) {
  if (tableMode == 0) {
    PfGenFill(data, kPfGenTangentValues, kPfGenTangentLocations, &layout_FeatureGetValueTangent, 34);
    return;
  }
  for (const PfGenValueDef& v : kPfGenTangentValues) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), v.editor, 0, 0);
  data.expressionStorageAttach(kxpfExpressionStorageOf(34, PfGenWorkingDatabase()));
}

// Follows the same two modes as the tangent version: full setup for labels, bare value names added
// to existing data for tables.
void KxRsProfileGenerator::connectToLabelStyleDataCurve(KxStFeatureData& data, int tableMode) {
  if (tableMode == 0) {
    PfGenFill(data, kPfGenCurveValues, kPfGenCurveLocations, &layout_FeatureGetValueCurve, 35);
    return;
  }
  for (const PfGenValueDef& v : kPfGenCurveValues) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), v.editor, 0, 0);
  data.expressionStorageAttach(kxpfExpressionStorageOf(35, PfGenWorkingDatabase()));
}

void KxRsProfileGenerator::connectToLabelStyleDataHGP(KxStFeatureData& data) {
  PfGenFill(data, kPfGenHGPValues, kPfGenHGPLocations, &layout_FeatureGetValueHGP, 36);
}

void KxRsProfileGenerator::connectToLabelStyleDataVGP(KxStFeatureData& data) {
  PfGenFill(data, kPfGenVGPValues, kPfGenVGPLocations, &layout_FeatureGetValueVGP, 37);
}

// Does the work of PfGenFill by hand because most names are composed from parts and because this
// kind needs two more callbacks, one for column data and one for the reversed graph.
void KxRsProfileGenerator::connectToLabelStyleDataStationData(KxStFeatureData& data, KxDbLabelStyle* style) {
  data.removeAll();
  data.setFeatureGetLocationFunc(&layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&layout_FeatureGetValueStationData);
  data.setFeatureGetStationDataFunc(&layout_FeatureGetStationData);
  data.setFeatureGetDirectionFunc(&layout_FeatureGetDirection);
  data.setFeatureGetIsGraphReversedFunc(&layout_FeatureGetIsGraphReversed);
  // The scales come from the frame of the view being drawn, so they are set only while the context
  // has a view and the caller supplied a style.
  if (layout_data.view != nullptr && style != nullptr) {
    const KxPfViewFrame& view = kxpfGeneratorViewFrame();
    style->layout().setViewScaleSD(view.scaleHorizontal, view.scaleVertical);
  }
  // Builds 4 x 5 = 20 names, for example "Пикет начала - " plus "отметка на профиле". The value
  // callback takes a name apart by the same two tables, so the strings must be joined with nothing
  // added between them.
  for (const wchar_t* position : kPfSdPositions)
    for (const PfGenValueDef& v : kPfSdPositionValues) {
      const CString name = CString(position) + v.name;
      data.valueAppend(kxstDefaultValue(v.type, name.GetString(), nullptr), 1, 0, 0);
    }
  // Adds 3 x 5 = 15 names: each stored elevation and its differences from this and from the other
  // profile, in both directions. The callback rebuilds the same five texts, so the wording must be
  // kept identical in both places.
  for (const wchar_t* stored : kPfSdStored) {
    const CString s(stored);
    for (const CString& name : {s, L"Разность отметок " + s + L" - Этот", L"Разность отметок Этот - " + s,
                                L"Разность отметок " + s + L" - Другой", L"Разность отметок Другой - " + s})
      data.valueAppend(kxstDefaultValue(KxSt::kValueElevation, name.GetString(), nullptr), 1, 0, 0);
  }
  data.valueAppend(kxstDefaultValue(KxSt::kValueString, kPfSdColumnName, nullptr), 1, 0, 0);
  // Offers twenty numbered columns whether or not a record has that many, since no record is known
  // when the style is connected. A number beyond the record's columns is refused later, when the
  // value is requested.
  for (int n = 1; n <= 20; ++n) {
    CString name;
    name.Format(L"%s %d", kPfSdColumnName, n);
    data.valueAppend(kxstDefaultValue(KxSt::kValueString, name.GetString(), nullptr), 1, 0, 0);
  }
  for (const PfGenLocationDef& l : kPfSdLocationCaptions) data.locationAppend(CString(l.caption), l.code, 0);
  data.expressionStorageAttach(kxpfExpressionStorageOf(38, PfGenWorkingDatabase()));
}

// --- values ---

int KxRsProfileGenerator::layout_FeatureGetValueStation(const CString& name, COleVariant& value,
                                                        const KxStValue* format) {
  // The callbacks are plain function pointers with no object behind them, so all they know about
  // the label comes from layout_data. It has to describe the current label before the style asks
  // for a value.
  const LayoutData& d = layout_data;
  if (PfGenIs(name, L"Значение пикета")) {
    value = PfGenStationText(d.station, format);
    return 1;
  }
  if (PfGenIs(name, L"Отметка на пикете")) {
    const double e = PfGenElevation(d.drawnProfile, d.station);
    if (e == KxSt::kNoValue) return 0;
    value = e;
    return 1;
  }
  if (PfGenIs(name, L"Уклон на пикете")) {
    if (d.drawnProfile == nullptr) return 0;
    value = d.drawnProfile->gradeAt(d.station, kxstRoundProfileGradePrecision(PfGenWorkingDatabase()));
    return 1;
  }
  // A name that matches nothing is not reported as unavailable: the result is 1 and the variant
  // keeps what it held. The other value callbacks end in the same way.
  return 1;
}

int KxRsProfileGenerator::layout_FeatureGetValuePVI(const CString& name, COleVariant& value,
                                                    const KxStValue* format) {
  const LayoutData& d = layout_data;
  KxRsProfilePVI* pvi = PfGenContextPVI();
  if (pvi == nullptr) return 0;
  // The test is for the presence of an answer, not for its value, so a shared name answered with 0
  // also returns here and is not compared any further.
  if (const std::optional<int> shared = PfGenPVIShared(pvi, name, value, format)) return *shared;
  if (PfGenIs(name, L"Описание точки перелома")) {
    value = pvi->description();
    return 1;
  }
  const double s = pvi->station();
  if (PfGenIs(name, L"Отметка другого профиля")) return PfGenSetReal(value, PfGenElevation(d.otherProfile, s));
  const bool thisOther = PfGenIs(name, L"Разность отметок Этот - Другой");
  if (thisOther || PfGenIs(name, L"Разность отметок Другой - Этот")) {
    // Both elevations are taken at the PVI station. When either profile is missing its elevation
    // is kNoValue, the difference becomes kNoValue too, and the value is refused.
    const double e1 = PfGenElevation(d.drawnProfile, s), e2 = PfGenElevation(d.otherProfile, s);
    return PfGenSetReal(value, thisOther ? PfGenDifference(e1, e2) : PfGenDifference(e2, e1));
  }
  return 1;
}

// Supplies the PVI of the current context, while the overload does the work for any PVI it is
// given and so does not depend on a label being drawn.
int KxRsProfileGenerator::layout_FeatureGetValueTangent(const CString& name, COleVariant& value,
                                                        const KxStValue* format) {
  return layout_FeatureGetValueTangent(PfGenContextPVI(), name, value, format);
}

int KxRsProfileGenerator::layout_FeatureGetValueTangent(KxRsProfilePVI* pvi, const CString& name,
                                                        COleVariant& value, const KxStValue* format) {
  if (pvi == nullptr) return 0;
  // The segment lies in profile coordinates, x being the station and y the elevation. From (100,
  // 50) to (200, 53) the horizontal length is 100, the slope length about 100.045 and the
  // elevation change 3, all without the view's vertical exaggeration.
  const ZcGeLineSeg2d t = pvi->tangentBefore(0);
  const ZcGePoint2d a = t.startPoint(), b = t.endPoint();
  if (PfGenIs(name, L"Длина горизонтальной проекции")) value = b.x - a.x;
  else if (PfGenIs(name, L"Длина уклона")) value = t.length();
  else if (PfGenIs(name, L"Уклон")) value = pvi->gradeIn(1);
  else if (PfGenIs(name, L"Пикет начала")) value = PfGenStationText(a.x, format);
  else if (PfGenIs(name, L"Отметка начала")) value = a.y;
  else if (PfGenIs(name, L"Пикет конца")) value = PfGenStationText(b.x, format);
  else if (PfGenIs(name, L"Отметка конца")) value = b.y;
  else if (PfGenIs(name, L"Изменение отметки")) value = b.y - a.y;
  else {
    const bool prevStation = PfGenIs(name, L"Пикет предыдущей точки перелома");
    const bool prevElevation = PfGenIs(name, L"Отметка предыдущей точки перелома");
    const bool nextStation = PfGenIs(name, L"Пикет следующей точки перелома");
    const bool nextElevation = PfGenIs(name, L"Отметка следующей точки перелома");
    // Unknown names leave before the neighbour is looked up; otherwise they would get 0 whenever
    // the next PVI is absent.
    if (!prevStation && !prevElevation && !nextStation && !nextElevation) return 1;
    const KxRsProfilePVI* other = prevStation || prevElevation ? pvi->prevPVI() : pvi->nextPVI();
    // The first PVI has no predecessor and the last no successor, so their neighbour values are
    // refused.
    if (other == nullptr) return 0;
    if (prevStation || nextStation) value = PfGenStationText(other->station(), format);
    else value = other->elevation();
  }
  return 1;
}

int KxRsProfileGenerator::layout_FeatureGetValueCurve(const CString& name, COleVariant& value,
                                                      const KxStValue* format) {
  return layout_FeatureGetValueCurve(PfGenContextPVI(), name, value, format);
}

int KxRsProfileGenerator::layout_FeatureGetValueCurve(KxRsProfilePVI* pvi, const CString& name, COleVariant& value,
                                                      const KxStValue* format) {
  if (pvi == nullptr) return 0;
  if (const std::optional<int> shared = PfGenPVIShared(pvi, name, value, format)) return *shared;
  const int type = pvi->curveType();
  if (PfGenIs(name, L"Тип кривой")) {
    static const wchar_t* const kinds[] = {L"Нет кривой", L"Круговая кривая", L"Парабола", L"Асимметричная парабола"};
    // The curve type is used directly as an index, so the order of the four texts has to follow
    // the type values 0 to 3. Any other type gives empty text instead of reading past the array.
    value = CString(type >= 0 && type <= 3 ? kinds[type] : L"");
    return 1;
  }
  const bool none = type == KxRsProfilePVI::kCurveNone;
  // Pairs each name with the getter that answers it, so that the test for a missing curve is
  // written once for all of them. Two names may share a getter, which is how the short names stay
  // equal to the full ones.
  const struct {
    const wchar_t* name;
    double (KxRsProfilePVI::*get)() const;
  } measures[] = {{L"Полная длина кривой", &KxRsProfilePVI::lengthFull},
                  {L"Длина кривой", &KxRsProfilePVI::lengthFull},
                  {L"Длина проекции кривой", &KxRsProfilePVI::lengthProjection},
                  {L"Длина горизонтальной проекции", &KxRsProfilePVI::lengthProjection},
                  {L"Тангенс кривой", &KxRsProfilePVI::curveTangent},
                  {L"Тангенс", &KxRsProfilePVI::curveTangent},
                  {L"Длина хорды", &KxRsProfilePVI::curveChord},
                  {L"Домер", &KxRsProfilePVI::curveDomer},
                  {L"Биссектриса", &KxRsProfilePVI::curveBisector}};
  for (const auto& m : measures) {
    if (!PfGenIs(name, m.name)) continue;
    if (none) return 0;
    value = (pvi->*m.get)();
    return 1;
  }
  if (PfGenIs(name, L"Радиус кривой")) {
    if (none) return 0;
    // The radius is shown without its sign, but the curvature below keeps it: a radius of -500
    // gives 500 here and a curvature of -0.002.
    value = std::fabs(pvi->curveRadius());
    return 1;
  }
  if (PfGenIs(name, L"Кривизна")) {
    if (none) return 0;
    const double r = pvi->curveRadius();
    // A zero radius gives zero curvature and so avoids a division by zero.
    value = r != 0.0 ? 1.0 / r : 0.0;
    return 1;
  }
  for (int half = 1; half <= 2; ++half) {
    const bool first = half == 1;
    if (!PfGenIs(name, first ? L"Длина проекции асимметричной кривой 1" : L"Длина проекции асимметричной кривой 2") &&
        !PfGenIs(name, first ? L"Длина асимметричный кривой 1" : L"Длина асимметричный кривой 2"))
      continue;
    if (none) return 0;
    // Only an asymmetric parabola has two separate halves. For other curves the variant receives
    // kNoValue itself together with a result of 1, unlike a PVI without a curve, which returns 0.
    if (type != KxRsProfilePVI::kCurveAsymmetric) value = KxSt::kNoValue;
    else value = first ? pvi->lengthProjectionAsymmetric1() : pvi->lengthProjectionAsymmetric2();
    return 1;
  }
  if (PfGenIs(name, L"Угол поворота круговой кривой") || PfGenIs(name, L"Угол поворота")) {
    // The angle is the span of the arc in radians, made positive so that the direction of the arc
    // does not matter. For other curve types the variant is left as it was and the result is still
    // 1.
    if (type == KxRsProfilePVI::kCurveCircular) {
      const ZcGeCircArc2d arc = pvi->curveCircular();
      value = std::fabs(arc.endAng() - arc.startAng());
    }
    return 1;
  }
  // One row serves two names, because a single getter returns both coordinates: x becomes the
  // station text and y the elevation.
  const struct {
    const wchar_t* station;
    const wchar_t* elevation;
    ZcGePoint2d (KxRsProfilePVI::*get)() const;
  } points[] = {{L"Пикет начала кривой", L"Отметка начала кривой", &KxRsProfilePVI::curveStartPoint},
                {L"Пикет конца кривой", L"Отметка конца кривой", &KxRsProfilePVI::curveEndPoint},
                {L"Пикет экстремума кривой", L"Отметка экстремума кривой", &KxRsProfilePVI::curveExtremumPoint}};
  for (const auto& p : points) {
    if (PfGenIs(name, p.station)) {
      value = PfGenStationText((pvi->*p.get)().x, format);
      return 1;
    }
    if (PfGenIs(name, p.elevation)) {
      value = (pvi->*p.get)().y;
      return 1;
    }
  }
  return 1;
}

int KxRsProfileGenerator::layout_FeatureGetValueHGP(const CString& name, COleVariant& value,
                                                    const KxStValue* format) {
  const LayoutData& d = layout_data;
  // The alignment is not part of the layout context but a static of KxMtProfile, so it must be set
  // separately before coordinates or directions can be answered.
  const KxDbAlignment* alignment = KxMtProfile::s_pAlignmentProfile;
  if (PfGenIs(name, L"Значение пикета")) {
    value = PfGenStationText(d.station, format);
    return 1;
  }
  if (PfGenIs(name, L"Отметка на пикете")) return PfGenSetReal(value, PfGenElevation(d.drawnProfile, d.station));
  if (PfGenIs(name, L"Уклон на пикете")) {
    if (d.drawnProfile == nullptr) return 0;
    value = d.drawnProfile->gradeAt(d.station, kxstRoundProfileGradePrecision(PfGenWorkingDatabase()));
    return 1;
  }
  const bool east = PfGenIs(name, L"Координата - Восток"), north = PfGenIs(name, L"Координата - Север");
  const bool direction = PfGenIs(name, L"Направление"), normal = PfGenIs(name, L"Перпендикуляр");
  // Unknown names are sorted out before the alignment is tested, so a missing alignment gives 0
  // only for the four names that depend on it.
  if (!east && !north && !direction && !normal) return 1;
  if (alignment == nullptr) return 0;
  if (east || north) {
    // Offset 0.0 takes the point on the alignment itself, with x as the east and y as the north
    // coordinate.
    const ZcGePoint2d p = alignment->pointLocation(d.station, 0.0);
    value = east ? p.x : p.y;
    return 1;
  }
  const ZcGeVector2d v = alignment->direction(d.station);
  // The perpendicular is the direction turned a quarter to the left: (1, 0), pointing east,
  // becomes (0, 1), pointing north.
  value = PfGenAzimuth(direction ? v : ZcGeVector2d(-v.y, v.x));
  return 1;
}

int KxRsProfileGenerator::layout_FeatureGetValueVGP(const CString& name, COleVariant& value,
                                                    const KxStValue* format) {
  const LayoutData& d = layout_data;
  if (PfGenIs(name, L"Значение пикета")) {
    value = PfGenStationText(d.station, format);
    return 1;
  }
  const double e1 = PfGenElevation(d.drawnProfile, d.station), e2 = PfGenElevation(d.otherProfile, d.station);
  if (PfGenIs(name, L"Отметка этого профиля")) return PfGenSetReal(value, e1);
  if (PfGenIs(name, L"Отметка другого профиля")) return PfGenSetReal(value, e2);
  if (PfGenIs(name, L"Разность отметок Этот - Другой")) return PfGenSetReal(value, PfGenDifference(e1, e2));
  if (PfGenIs(name, L"Разность отметок Другой - Этот")) return PfGenSetReal(value, PfGenDifference(e2, e1));
  return 1;
}

int KxRsProfileGenerator::layout_FeatureGetValueStationData(const CString& name, COleVariant& value,
                                                            const KxStValue* format) {
  const LayoutData& d = layout_data;
  const KxRsProfileStationDataValue* v = d.stationDataValue;
  if (v == nullptr) return 0;
  const KxRsProfileStationData* record = v->parentData();
  const bool range = PfSdIsRange(v);
  // Position values.
  for (int position = 0; position < 4; ++position) {
    const CString prefix(kPfSdPositions[position]);
    // The prefixes cannot be mistaken for one another: "Пикет - " has the dash where "Пикет начала
    // - " already has a letter. The order of the positions therefore does not matter to the match.
    if (name.Left(prefix.GetLength()).Compare(prefix) != 0) continue;
    const CString rest = name.Mid(prefix.GetLength());
    int which = -1;
    for (int k = 0; k < 5; ++k)
      if (rest.Compare(kPfSdPositionValues[k].name) == 0) which = k;
    if (which < 0) continue;
    // The point position belongs to single-station records and the other three to range records.
    // Position 0 with a range compares true with true and is refused, as is position 2 without
    // one, false with false; position 1 with a range passes.
    if ((position == 0) == range) return 0;
    // The station is resolved against the drawn profile and used for both elevations, so the two
    // heights and their difference refer to one place. The stored-elevation group further down
    // resolves a station for each profile instead.
    const double s = PfSdStation(v, position, d.drawnProfile);
    const double e1 = PfGenElevation(d.drawnProfile, s), e2 = PfGenElevation(d.otherProfile, s);
    switch (which) {
      case 0: value = PfGenStationText(s, format); return 1;
      case 1: return PfGenSetReal(value, e1);
      case 2: return PfGenSetReal(value, e2);
      case 3: return PfGenSetReal(value, PfGenDifference(e1, e2));
      default: return PfGenSetReal(value, PfGenDifference(e2, e1));
    }
  }
  // Stored elevations and their differences from both profiles.
  for (int k = 0; k < 3; ++k) {
    const CString s(kPfSdStored[k]);
    const CString names[] = {s, L"Разность отметок " + s + L" - Этот", L"Разность отметок Этот - " + s,
                             L"Разность отметок " + s + L" - Другой", L"Разность отметок Другой - " + s};
    int which = -1;
    for (int n = 0; n < 5; ++n)
      if (name.Compare(names[n]) == 0) which = n;
    if (which < 0) continue;
    const int use = record == nullptr ? 0
                    : k == 0          ? record->useElevation()
                    : k == 1          ? record->useStartElevation()
                                      : record->useEndElevation();
    // The record decides which stored elevations are in use. One that is switched off, or a value
    // without a record, is refused before the stored number is read.
    if (use == 0) return 0;
    const double stored = k == 0 ? v->elevation() : k == 1 ? v->startElevation() : v->endElevation();
    if (which == 0) {
      value = stored;
      return 1;
    }
    // The four differences need the stored value and both profiles'
    // elevations at the group's station (each resolved against its profile).
    const int position = k == 0 ? 0 : k == 1 ? 1 : 3;
    // A missing profile, like a missing elevation two steps on, ends with 1 and an untouched
    // variant, whereas a switched-off stored elevation ended with 0 above. Both profiles are
    // required even for a difference that involves only one of them.
    if (d.drawnProfile == nullptr || d.otherProfile == nullptr) return 1;
    const double e1 = d.drawnProfile->elevationAt(PfSdStation(v, position, d.drawnProfile));
    const double e2 = d.otherProfile->elevationAt(PfSdStation(v, position, d.otherProfile));
    if (stored == KxSt::kNoValue || e1 == KxSt::kNoValue || e2 == KxSt::kNoValue) return 1;
    // Texts 1 and 2 concern this profile, 3 and 4 the other; the odd ones subtract the profile
    // from the stored value, the even ones the reverse. With 101.50 stored and 100.00 on the
    // profile, text 1 gives 1.50 and text 2 gives -1.50.
    const double e = which <= 2 ? e1 : e2;
    value = which == 1 || which == 3 ? PfGenRound(stored) - PfGenRound(e) : PfGenRound(e) - PfGenRound(stored);
    return 1;
  }
  // Column values: "Значение данных" alone is the first column, followed by
  // blanks and a number n the n-th.
  const int at = name.Find(kPfSdColumnName);
  // A name without the column text is unknown and gives 1, while one that has it anywhere but at
  // the start is refused with 0.
  if (at < 0) return 1;
  if (at > 0) return 0;
  CString rest = name.Mid(static_cast<int>(std::wcslen(kPfSdColumnName)));
  rest.Trim();
  int column = 0;
  if (!rest.IsEmpty()) {
    wchar_t* tail = nullptr;
    const long n = std::wcstol(rest.GetString(), &tail, 10);
    // The remainder must be one whole number of at least 1. "Значение данных 3" leaves "3" and
    // selects column index 2; "3a" stops at the letter and "0" is too small, so both are refused.
    if (tail == rest.GetString() || *tail != L'\0' || n < 1) return 0;
    column = static_cast<int>(n - 1);
  }
  if (column >= record->columnCount()) return 0;
  const CString text = v->valueDisplay(column);
  // A column text of a single dot stands for no value and is refused, so the dot does not appear
  // in the label.
  if (text == L".") return 0;
  value = text;
  return 1;
}

int KxRsProfileGenerator::layout_FeatureGetStationData(const CString& caption, KxSt::ValueType type,
                                                       COleVariant& value) {
  const KxRsProfileStationDataValue* v = layout_data.stationDataValue;
  if (v == nullptr || v->parentData() == nullptr) return 0;
  const KxRsProfileStationData* record = v->parentData();
  const int column = record->columnIndex(caption);
  // The column is found by caption and must also have the requested type, so a text column that
  // happens to carry the right caption is not read as an elevation.
  if (column < 0 || record->valueType(column) != type) return 0;
  v->getValue(column, value);
  return 1;
}

int KxRsProfileGenerator::layout_FeatureGetIsGraphReversed(int& reversed) {
  // Cleared before any test, so the caller has a defined answer on every early return. The result
  // is 1 only when the graph is reversed; otherwise both the result and the flag are 0.
  reversed = 0;
  const LayoutData& d = layout_data;
  if (d.generator == nullptr || d.view == nullptr || d.generator->generatorType() != kStationData) return 0;
  const KxPfViewFrame& view = kxpfGeneratorViewFrame();
  // Both settings of the view frame are needed: a reversed view that does not negate offsets is
  // reported as not reversed.
  if (view.reversed == 0 || view.negateOffset == 0) return 0;
  reversed = 1;
  return 1;
}

// --- locations and direction ---

int KxRsProfileGenerator::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point,
                                                    const KxRsLabelEntity* part) {
  const LayoutData& d = layout_data;
  const KxPfViewFrame& view = kxpfGeneratorViewFrame();
  const KxRsProfilePVI* pvi = PfGenContextPVI();
  const double top = view.endElevation, bottom = view.startElevation;
  // Starts as the sentinel, so a case that lacks its PVI, profile, curve or record simply leaves
  // the switch, and the one test after it turns that into a 0.
  ZcGePoint2d p(KxSt::kNoValue, KxSt::kNoValue);
  const bool curve = pvi != nullptr && pvi->curveType() != KxRsProfilePVI::kCurveNone;
  // Takes 0 for the start and 1 for the middle; anything else is the end.
  auto onSegment = [&](const ZcGeLineSeg2d& seg, int which) {
    p = which == 0 ? seg.startPoint() : which == 1 ? seg.midPoint() : seg.endPoint();
  };
  switch (code) {
    case 10:
    case 11:
      if (pvi != nullptr) p = ZcGePoint2d(pvi->station(), pvi->elevation());
      break;
    case 12:
    case 13:
      if (pvi != nullptr) p = ZcGePoint2d(pvi->station(), code == 12 ? top : bottom);
      break;
    case 14:
      if (pvi != nullptr && d.otherProfile != nullptr)
        p = ZcGePoint2d(pvi->station(), d.otherProfile->elevationAt(pvi->station()));
      break;
    // All of these codes share the point on the drawn profile. The dimension ones among them are
    // shifted only after the switch, so the base point is computed once for both uses.
    case 20: case 50: case 160: case 21: case 51: case 161:
      p = ZcGePoint2d(d.station, PfGenElevation(d.drawnProfile, d.station));
      break;
    case 52: p = ZcGePoint2d(d.station, PfGenElevation(d.otherProfile, d.station)); break;
    case 22: case 54: case 163: p = ZcGePoint2d(d.station, bottom); break;
    case 53: case 162: p = ZcGePoint2d(d.station, top); break;
    case 30: case 31: case 32:
      // The first PVI has no tangent in front of it, hence the test for a predecessor before the
      // segment is requested.
      if (pvi != nullptr && pvi->prevPVI() != nullptr) onSegment(pvi->tangentBefore(0), static_cast<int>(code - 30));
      break;
    case 33: case 34: case 35:
      if (pvi != nullptr && pvi->prevPVI() != nullptr)
        onSegment(pvi->tangentBeforeDimension(0), static_cast<int>(code - 33));
      break;
    case 40: case 41:
      if (curve) p = code == 40 ? pvi->curveStartPoint() : pvi->curveEndPoint();
      break;
    case 42: case 43: case 49:
      // The extremum depends on the curve's side: the low point of a sag, the high point of a
      // crest. A curve on neither side gets no location.
      if (curve && pvi->curveSide() == KxRsProfilePVI::kSideSag) p = pvi->curveLowPoint();
      else if (curve && pvi->curveSide() == KxRsProfilePVI::kSideCrest) p = pvi->curveHighPoint();
      break;
    case 44: case 45: case 46:
      if (curve) onSegment(pvi->curveDimension(), static_cast<int>(code - 44));
      break;
    case 47: case 48:
      if (curve) p = ZcGePoint2d(code == 47 ? pvi->curveStartStation() : pvi->curveEndStation(), bottom);
      break;
    default: {
      // Station data rows.
      const KxRsProfileStationDataValue* v = d.stationDataValue;
      int row = -1, column = -1;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 10; ++c)
          if (kPfSdLocations[r][c] == code) row = r, column = c;
      if (v == nullptr || row < 0) break;
      // Applies the same rule as the value callback: the point row only for single stations, the
      // other rows only for ranges. A style can thus carry both sorts of parts, and those that do
      // not fit the record are left out.
      if ((row == 0) == PfSdIsRange(v)) break;
      const KxRsProfileStationData* record = v->parentData();
      const double s = PfSdStation(v, row, d.drawnProfile);
      switch (column) {
        case 0:
        case 4: p = ZcGePoint2d(s, PfGenElevation(d.drawnProfile, s)); break;
        case 1:
        case 2:
        case 3: {
          // The middle row offers these but places nothing.
          if (row == 2 || record == nullptr) break;
          // Columns 1 to 3 choose which stored elevation is used, the row chooses the station. An
          // end elevation can therefore be placed at the start station, as code 149 does.
          const int use = column == 1 ? record->useElevation()
                          : column == 2 ? record->useStartElevation()
                                        : record->useEndElevation();
          if (use != 0)
            p = ZcGePoint2d(s, column == 1 ? v->elevation() : column == 2 ? v->startElevation() : v->endElevation());
          break;
        }
        case 5:
          // The station was resolved against the drawn profile, so the point on the other profile
          // stands directly above or below it.
          if (d.otherProfile != nullptr) p = ZcGePoint2d(s, d.otherProfile->elevationAt(s));
          break;
        case 6: p = ZcGePoint2d(s, top); break;
        case 7: p = ZcGePoint2d(s, bottom); break;
        default: {
          // The last two columns take their height from a data column that the label part names by
          // caption, so they cannot be placed without the part.
          if (part == nullptr) break;
          const CString caption = row == 0 ? part->elevationSDString()
                                  : row == 1 ? part->startElevationSDString()
                                             : part->endElevationSDString();
          COleVariant column_value;
          // The column must exist, be of elevation type and deliver a real number. An empty
          // caption or a blank cell that yields another variant type leaves the location unset.
          if (caption.IsEmpty() || layout_FeatureGetStationData(caption, KxSt::kValueElevation, column_value) == 0 ||
              column_value.vt != VT_R8)
            break;
          const double depth = column_value.dblVal;
          if (column == 8) p = ZcGePoint2d(s, depth);
          else {
            const double e = PfGenElevation(d.drawnProfile, s);
            // Here the column value is a depth, measured down from the profile: 120.0 on the
            // profile and a value of 1.5 give 118.5. In the other column the same number is taken
            // as the elevation itself.
            if (e != KxSt::kNoValue) p = ZcGePoint2d(s, e - depth);
          }
          break;
        }
      }
      break;
    }
  }
  if (p.x == KxSt::kNoValue || p.y == KxSt::kNoValue) return 0;
  const bool dimension = PfGenIsDimension(code);
  // Without a generator the dimension is treated as upward with an offset of zero, which leaves
  // the point where it is.
  const int dimensionType = d.generator != nullptr ? d.generator->dimensionType() : kDimensionUp;
  const double dimensionValue = d.generator != nullptr ? d.generator->dimensionValue() : 0.0;
  // A dimension elevation replaces y while the point is still in profile coordinates, so it has to
  // come before the transformation. The up and down offsets are applied after it, in drawing
  // units, and so are not stretched by the view's vertical scale.
  if (dimension && dimensionType == kDimensionElevation) p.y = dimensionValue;
  const ZcGePoint3d at = view.transToAcad(p, 0);
  point.set(at.x, at.y);
  if (dimension && dimensionType == kDimensionUp) point.y += dimensionValue;
  if (dimension && dimensionType == kDimensionDown) point.y -= dimensionValue;
  // The test comes last so that it sees the shifted point: a dimension pushed beyond the view is
  // rejected even if its base point lies inside. The point has already been written when 0 is
  // returned.
  return view.acadBound().contains(point) ? 1 : 0;
}

int KxRsProfileGenerator::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  const LayoutData& d = layout_data;
  if (d.generator == nullptr) return 1;
  switch (d.generator->generatorType()) {
    case kStationMajor:
    case kStationMinor:
    case kStartEnd:
      // The view is passed along and required, as in the tangent case, where the direction is that
      // of the line as drawn and not its grade in profile units.
      if (d.drawnProfile != nullptr && d.view != nullptr)
        direction = d.drawnProfile->directionAt(d.station, d.view);
      break;
    case kPVI:
    case kCurveCrest:
    case kCurveSag:
    case kStationData: direction = ZcGeVector2d(1.0, 0.0); break;
    case kTangent:
      if (const KxRsProfilePVI* pvi = PfGenContextPVI(); pvi != nullptr && d.view != nullptr) {
        const KxPfViewFrame& view = kxpfGeneratorViewFrame();
        const ZcGeLineSeg2d t = pvi->tangentBefore(0);
        // Both ends are transformed before the vector is formed, so the text follows the drawn
        // line. A tangent of 100 rising by 3 in a view that stretches heights tenfold gives the
        // direction (100, 30).
        const ZcGePoint3d a = view.transToAcad(t.startPoint(), 0), b = view.transToAcad(t.endPoint(), 0);
        direction = ZcGeVector2d(b.x - a.x, b.y - a.y);
      }
      break;
    // The remaining kinds leave the caller's direction unchanged, and the result is still 1.
    default: break;
  }
  return 1;
}
