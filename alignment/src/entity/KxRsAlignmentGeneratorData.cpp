// The values, locations and directions the label generator offers to label
// styles: the feature-data families and the callbacks that answer them from
// the label state of the label being drawn.
#include "KxRsAlignmentGenerator.h"

#include "KxAgGeneratorInternal.h"
#include "KxAgLabelLinks.h"
#include "KxAgNoValue.h"
#include "KxAgStationText.h"
#include "KxDbAlignment.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStPlaneGeometry.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/HostApplicationServices.h>
#include <ge/GeTol.h>
#include <mfc/Variant.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>

namespace {

using Gen = KxRsAlignmentGenerator;

// One row of a value table. The name does two jobs: it is the text registered with the feature
// data, and the key that the value callback compares character by character. A name changed in a
// table must therefore also be changed in the callback, or the row is no longer answered from the
// label state.
struct AgGenValueDef {
  const wchar_t* name;
  KxSt::ValueType type;
};

// The result can be null, when there are no host services. It is then handed on as it is to the
// expression storage link and to the elevation rounding.
ZcDbDatabase* agGenWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// The order of the rows matters: connectToLabelStyleDataProfileVGP takes rows 1 to 11 by index. A
// row inserted or moved here shifts that range, so its bounds have to be adapted together with the
// table.
constexpr AgGenValueDef kAgGenStationValues[] = {
    {L"Номер километра", KxSt::kValueInteger},
    {L"Значение пикета", KxSt::kValueStation},
    {L"Координата - Восток", KxSt::kValueCoordinate},
    {L"Координата - Север", KxSt::kValueCoordinate},
    {L"Направление", KxSt::kValueDirection},
    {L"Перпендикуляр", KxSt::kValueDirection},
    {L"Название Профиля 1", KxSt::kValueString},
    {L"Отметка Профиля 1", KxSt::kValueElevation},
    {L"Уклон Профиля 1", KxSt::kValueGrade},
    {L"Название Профиля 2", KxSt::kValueString},
    {L"Отметка Профиля 2", KxSt::kValueElevation},
    {L"Уклон Профиля 2", KxSt::kValueGrade},
    {L"Разность отметок Профиль 1 - Профиль 2", KxSt::kValueElevation},
    {L"Разность отметок Профиль 2 - Профиль 1", KxSt::kValueElevation},
};

// The names are spelled exactly as layout_FeatureGetValue compares them. Correcting a spelling on
// one side alone would break the match.
constexpr AgGenValueDef kAgGenEquationValues[] = {
    {L"Номер пикета начала", KxSt::kValueInteger},
    {L"Растояние до точки начала", KxSt::kValueDistance},
    {L"Номер пикета конца", KxSt::kValueInteger},
    {L"Растояние до точки конца", KxSt::kValueDistance},
    {L"Длина пикета", KxSt::kValueDistance},
};

// The first seven rows are answered from the current station, the alignment and profile 1. The
// other 17 are answered from the pviValues array by way of kAgGenPVIStateNames, so a row added to
// that part needs a name there and a slot in the array.
constexpr AgGenValueDef kAgGenPVIValues[] = {
    {L"Значение пикета", KxSt::kValueStation},
    {L"Координата - Восток", KxSt::kValueCoordinate},
    {L"Координата - Север", KxSt::kValueCoordinate},
    {L"Направление", KxSt::kValueDirection},
    {L"Перпендикуляр", KxSt::kValueDirection},
    {L"Название профиля", KxSt::kValueString},
    {L"Описание профиля", KxSt::kValueString},
    {L"Отметка точки перелома", KxSt::kValueElevation},
    {L"Входной уклон", KxSt::kValueGrade},
    {L"Выходной уклон", KxSt::kValueGrade},
    {L"Разность уклонов", KxSt::kValueGrade},
    {L"Длина входного уклона", KxSt::kValueDistance},
    {L"Длина выходного уклона", KxSt::kValueDistance},
    {L"Расстояние до предыдущего пикета", KxSt::kValueDistance},
    {L"Расстояние до следующего пикета", KxSt::kValueDistance},
    {L"Отметка на кривой", KxSt::kValueElevation},
    {L"Радиус кривой", KxSt::kValueDistance},
    {L"Длина кривой", KxSt::kValueDistance},
    {L"Угол кривой", KxSt::kValueAngle},
    {L"Кривизна", KxSt::kValueDouble},
    {L"Тангенс", KxSt::kValueDistance},
    {L"Длина хорды", KxSt::kValueDistance},
    {L"Домер", KxSt::kValueDistance},
    {L"Биссектриса", KxSt::kValueDistance},
};

// The names of the 17 PVI values, in the order of the state's pviValues.
constexpr const wchar_t* kAgGenPVIStateNames[17] = {
    L"Отметка точки перелома", L"Входной уклон", L"Выходной уклон", L"Разность уклонов",
    L"Длина входного уклона", L"Длина выходного уклона", L"Расстояние до предыдущего пикета",
    L"Расстояние до следующего пикета", L"Отметка на кривой", L"Радиус кривой", L"Длина кривой",
    L"Угол кривой", L"Кривизна", L"Тангенс", L"Длина хорды", L"Домер", L"Биссектриса",
};

// Rows first to last (exclusive; the whole table when last is out of range) of a value table.
void agGenFill(KxStFeatureData& data, std::span<const AgGenValueDef> values, std::size_t first,
               KxStFeatureData::GetValueFunc valueFunc, KxStFeatureData::GetLocationFunc locationFunc,
               KxStFeatureData::GetDirectionFunc directionFunc, std::size_t last = SIZE_MAX) {
  // The default of SIZE_MAX is cut down to the table size here, which keeps the loop inside the
  // span. A first row at or beyond last appends nothing.
  last = std::min(last, values.size());
  // The old content goes first, so connecting the same feature data again does not pile up the
  // rows. Callers append their locations after this function for the same reason.
  data.removeAll();
  data.setFeatureGetLocationFunc(locationFunc);
  data.setFeatureGetValueFunc(valueFunc);
  data.setFeatureGetDirectionFunc(directionFunc);
  // What is appended is a default value that carries the type and name of the row. The real value
  // is fetched through valueFunc when a label is drawn.
  for (std::size_t i = first; i < last; ++i) data.valueAppend(kxstDefaultValue(values[i].type, values[i].name, nullptr), 1, 0, 0);
}

// Attaches the expression storage of a style type in the working database. The link is optional:
// while no function is registered, the family still works with its plain values and gets no
// storage here.
void agGenAttachStorage(KxStFeatureData& data, KxAg::StyleType styleType) {
  const KxAgLabelLinks& links = kxagLabelLinks();
  if (links.styleExpressionStorage == nullptr) return;
  data.expressionStorageAttach(links.styleExpressionStorage(styleType, agGenWorkingDatabase()));
}

// The point of a plan length on the labelled alignment.
ZcGePoint2d agGenPointAt(double s) { return KxAgGeneratorPass::state().alignment->pointLocation(s, 0.0); }

CString agGenStationText(double s, const KxStValue* format) {
  return kxdbStationToString(s, KxAgGeneratorPass::state().alignment, 0, const_cast<KxStValue*>(format));
}

// Elevation and grade of a profile at a station; false without data.
bool agGenProfileData(KxDbStyleEntity* profile, double s, double& elevation, double& grade) {
  // Both results are preset, so a caller that gets false does not read leftovers. A true result
  // can still leave one of the two at kNoValue, which is why callers test the number they need as
  // well.
  elevation = grade = KxAg::kNoValue;
  const KxAgLabelLinks& links = kxagLabelLinks();
  if (profile == nullptr || links.profileDataAtStation == nullptr) return false;
  return links.profileDataAtStation(profile, s, &elevation, &grade) != 0;
}

// atan2 gives the angle counter-clockwise from the x axis: (1, 0) gives 0 and (0, 1) gives pi/2.
// The conversion receives that angle together with pi/2, the angle of the y axis.
double agGenAzimuth(const ZcGeVector2d& v) {
  return kxgeDirectionToAzimuth(std::atan2(v.y, v.x), false, std::numbers::pi / 2.0, true);
}

// Compare is case-sensitive and returns 0 for equal texts, so a name must match its key exactly.
bool agGenIs(const CString& name, const wchar_t* text) { return name.Compare(text) == 0; }

}  // namespace

namespace kxag {

// Answers the profile values of the station family at plan length s. The result has three states:
// 1 means value is set, 0 means the name belongs here but there is no data, and -1 means the name
// is not a profile value. layout_FeatureGetValue depends on the -1 to go on with its other names,
// so missing data must not be reported that way.
int generatorProfileValue(const CString& name, double s, COleVariant& value) {
  Gen::LayoutData& d = KxAgGeneratorPass::state();
  for (int k = 1; k <= 2; ++k) {
    KxDbStyleEntity* profile = k == 1 ? d.profile1 : d.profile2;
    const wchar_t* nameKey = k == 1 ? L"Название Профиля 1" : L"Название Профиля 2";
    const wchar_t* elevationKey = k == 1 ? L"Отметка Профиля 1" : L"Отметка Профиля 2";
    const wchar_t* gradeKey = k == 1 ? L"Уклон Профиля 1" : L"Уклон Профиля 2";
    if (agGenIs(name, nameKey)) {
      if (profile == nullptr) return 0;
      value = COleVariant(profile->name());
      return 1;
    }
    const bool wantElevation = agGenIs(name, elevationKey), wantGrade = agGenIs(name, gradeKey);
    // One lookup yields both numbers, and just the requested one is tested. A profile with an
    // elevation but no grade at s still answers its elevation.
    if (wantElevation || wantGrade) {
      double e = 0.0, g = 0.0;
      if (!agGenProfileData(profile, s, e, g)) return 0;
      const double v = wantElevation ? e : g;
      if (v == KxAg::kNoValue) return 0;
      value = COleVariant(v);
      return 1;
    }
  }
  const bool diff12 = agGenIs(name, L"Разность отметок Профиль 1 - Профиль 2");
  const bool diff21 = agGenIs(name, L"Разность отметок Профиль 2 - Профиль 1");
  if (!diff12 && !diff21) return -1;
  // The grade is filled because the lookup wants a target for it; the differences do not use it.
  double e1 = 0.0, e2 = 0.0, g = 0.0;
  if (d.profile1 == nullptr || d.profile2 == nullptr) return 0;
  if (!agGenProfileData(d.profile1, s, e1, g) || !agGenProfileData(d.profile2, s, e2, g)) return 0;
  if (e1 == KxAg::kNoValue || e2 == KxAg::kNoValue) return 0;
  ZcDbDatabase* db = agGenWorkingDatabase();
  // Both elevations are rounded before they are subtracted, so the difference agrees with the
  // rounded elevations. With rounding to two decimals, 10.004 and 9.996 both become 10.00 and the
  // difference is 0.00, while the raw difference of 0.008 would show as 0.01.
  e1 = kxstRoundProfileElevation(e1, db);
  e2 = kxstRoundProfileElevation(e2, db);
  value = COleVariant(diff12 ? e1 - e2 : e2 - e1);
  return 1;
}

}  // namespace kxag

// --- families ---

void KxRsAlignmentGenerator::connectToLabelStyleDataStation(KxStFeatureData& data) {
  agGenFill(data, kAgGenStationValues, 0, &layout_FeatureGetValue,
            &layout_FeatureGetLocation, &layout_FeatureGetDirection);
  // The number 10 is the code under which layout_FeatureGetLocation returns the point at the
  // state's station. A location appended here needs a matching case in that switch.
  data.locationAppend(CString(L"Точка пикета"), 10, 0);
  agGenAttachStorage(data, KxAg::kStyleLabelStation);
}

// Geometry point labels offer the same rows as station labels and share their expression storage,
// since the whole call is passed on.
void KxRsAlignmentGenerator::connectToLabelStyleDataHGP(KxStFeatureData& data) {
  connectToLabelStyleDataStation(data);
}

void KxRsAlignmentGenerator::connectToLabelStyleDataEquation(KxStFeatureData& data) {
  agGenFill(data, kAgGenEquationValues, 0, &layout_FeatureGetValue,
            &layout_FeatureGetLocation, &layout_FeatureGetDirection);
  // Codes 30, 31 and 32 are resolved from equationStart and equationEnd, which
  // generateLabelEquation sets before it draws a label.
  data.locationAppend(CString(L"Начало резаного пикета"), 30, 0);
  data.locationAppend(CString(L"Середина резаного пикета"), 31, 0);
  data.locationAppend(CString(L"Конец резаного пикета"), 32, 0);
  agGenAttachStorage(data, KxAg::kStyleLabelEquation);
}

// The bounds 1 and 12 leave out the kilometre number in row 0 and the two elevation differences in
// rows 12 and 13.
void KxRsAlignmentGenerator::connectToLabelStyleDataProfileVGP(KxStFeatureData& data) {
  // Rows "Значение пикета" to "Уклон Профиля 2" of the station family.
  agGenFill(data, kAgGenStationValues, 1, &layout_FeatureGetValue,
            &layout_FeatureGetLocation, &layout_FeatureGetDirection, 12);
  data.locationAppend(CString(L"Точка пикета"), 10, 0);
  agGenAttachStorage(data, KxAg::kStyleLabelProfileVGP);
}

void KxRsAlignmentGenerator::connectToLabelStyleDataProfilePVI(KxStFeatureData& data) {
  agGenFill(data, kAgGenPVIValues, 0, &layout_FeatureGetValue,
            &layout_FeatureGetLocation, &layout_FeatureGetDirection);
  data.locationAppend(CString(L"Точка пикета"), 10, 0);
  agGenAttachStorage(data, KxAg::kStyleLabelProfilePVI);
}

// Offers a style the values that suit the type of this generator and installs the callbacks. The
// labelling passes call it before drawing and pair it with disconnectFeatureData afterwards. A
// type without a case leaves the feature data as it was.
void KxRsAlignmentGenerator::connectToLabelStyle(KxDbLabelStyle* style) const {
  // A null style would be dereferenced for its layout: nothing is connected.
  if (style == nullptr) return;
  KxRsLabelLayout& layout = style->layout();
  // The coordinate rows are later passed through the static coordinateTranslate, so the reference
  // and UCS name of this style are set up before its labels are drawn.
  KxStFeatureData::coordinateReferenceInit(layout.coordinateReference(), layout.coordinateUCSName());
  KxStFeatureData& data = layout.featureData();
  switch (generatorType()) {
    case kStartEnd:
    case kMajorStations:
    case kMinorStations:
    case kGeometryPoints: connectToLabelStyleDataStation(data); break;
    case kPIs: connectToLabelStyleDataPI(data); break;
    case kStationEquations: connectToLabelStyleDataEquation(data); break;
    case kProfileGeometryPoints:
    case kProfileExtremes: connectToLabelStyleDataProfileVGP(data); break;
    case kProfilePVIs: connectToLabelStyleDataProfilePVI(data); break;
    default: break;
  }
}

// --- callbacks ---

int KxRsAlignmentGenerator::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point,
                                                      const KxRsLabelEntity*) {
  // The callbacks are registered as plain functions and get no generator object. The shared
  // layout_data is their link to the label being drawn, so a pass has to fill it before it calls
  // drawLabel.
  const LayoutData& d = layout_data;
  if (d.alignment == nullptr) return 0;
  switch (code) {
    case 10: point = agGenPointAt(d.station); break;
    case 30: point = agGenPointAt(d.equationStart); break;
    // The middle is half the block length past its start: lengths of 120 and 180 give 120 + 60 *
    // 0.5 = 150.
    case 31: point = agGenPointAt(d.equationStart + std::fabs(d.equationEnd - d.equationStart) * 0.5); break;
    case 32: point = agGenPointAt(d.equationEnd); break;
    case 21: point = agGenPointAt(d.piStation); break;
    // Both codes return the stored point itself, which need not lie on the alignment. Code 21
    // instead gives the point on the alignment at piStation.
    case 20:
    case 41: point = d.piPoint; break;
    default: break;
  }
  // A state field that was not filled can lead to an undefined point; it is reported as no
  // location instead of being used for placement.
  return KxAg::isUndefinedPoint(point) ? 0 : 1;
}

int KxRsAlignmentGenerator::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  const LayoutData& d = layout_data;
  if (d.generator == nullptr) return 0;
  const GeneratorType type = d.generator->m_type;
  // For these two types the direction comes as an angle in labelDirection; generateLabelHGP stores
  // it for each point. The other types take the direction of the plan.
  if (type == kGeometryPoints || type == kPIs) {
    direction = ZcGeVector2d(std::cos(d.labelDirection), std::sin(d.labelDirection));
    return 1;
  }
  // The plan direction needs the alignment; without one there is none to give.
  if (d.alignment == nullptr) return 0;
  // The equation pass sets no station, so its labels are aligned at the start of the block.
  direction = d.alignment->plan().direction(type == kStationEquations ? d.equationStart : d.station);
  return 1;
}

// Answers one value by its name: 1 stands for answered, 0 for no data. The names are tested one
// after the other and the first match returns, so a name shared by several families, such as the
// station value, has a single meaning here.
int KxRsAlignmentGenerator::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                   const KxStValue* format) {
  const LayoutData& d = layout_data;
  if (d.alignment == nullptr) return 0;
  auto number = [&value](double v) {
    value = COleVariant(v);
    return 1;
  };
  if (agGenIs(name, L"Значение пикета")) {
    value = COleVariant(agGenStationText(d.station, format));
    return 1;
  }
  if (agGenIs(name, L"Координата - Восток") || agGenIs(name, L"Координата - Север")) {
    // The point is translated before it is split, because both results may depend on both
    // coordinates.
    const ZcGePoint2d t = KxStFeatureData::coordinateTranslate(agGenPointAt(d.station));
    value = COleVariant(agGenIs(name, L"Координата - Восток") ? t.x : t.y);
    return 1;
  }
  if (agGenIs(name, L"Направление") || agGenIs(name, L"Перпендикуляр")) {
    ZcGeVector2d v = d.alignment->direction(d.station);
    // Turns the direction by 90 degrees counter-clockwise: (1, 0) becomes (0, 1).
    if (agGenIs(name, L"Перпендикуляр")) v = ZcGeVector2d(-v.y, v.x);
    value = COleVariant(agGenAzimuth(v));
    return 1;
  }
  if (agGenIs(name, L"Номер километра")) {
    value = COleVariant(d.kilometreNumber);
    return 1;
  }
  // A result of 0 also ends the search here: the name was a profile value, but the profile or its
  // data is absent. With -1 the tests below go on.
  if (const int r = kxag::generatorProfileValue(name, d.station, value); r >= 0) return r;
  if (agGenIs(name, L"ВУ - Номер")) {
    value = COleVariant(d.piNumber);
    return 1;
  }
  if (agGenIs(name, L"ВУ - Пикет")) {
    value = COleVariant(agGenStationText(d.piStation, format));
    return 1;
  }
  if (agGenIs(name, L"ВУ - Восток") || agGenIs(name, L"ВУ - Север")) {
    const ZcGePoint2d t = KxStFeatureData::coordinateTranslate(d.piPoint);
    value = COleVariant(agGenIs(name, L"ВУ - Восток") ? t.x : t.y);
    return 1;
  }
  if (agGenIs(name, L"ВУ - Входное направление")) return number(d.piDirectionIn);
  if (agGenIs(name, L"ВУ - Выходное направление")) return number(d.piDirectionOut);
  if (agGenIs(name, L"ВУ - Угол поворота")) return number(d.piDeflection);
  if (agGenIs(name, L"Номер пикета начала")) {
    value = COleVariant(d.equationStartBlock);
    return 1;
  }
  if (agGenIs(name, L"Растояние до точки начала")) return number(d.equationStart);
  if (agGenIs(name, L"Номер пикета конца")) {
    value = COleVariant(d.equationEndBlock);
    return 1;
  }
  // Both spellings lead to the same number. The value table offers the first; a style that uses
  // the second is answered as well.
  if (agGenIs(name, L"Растояние до точки конца") || agGenIs(name, L"Растояние точки конца"))
    return number(d.equationEnd);
  // The absolute value makes the length independent of the order of the two ends: 120 and 180 give
  // 60 either way.
  if (agGenIs(name, L"Длина пикета")) return number(std::fabs(d.equationEnd - d.equationStart));
  if (agGenIs(name, L"Название профиля")) {
    if (d.profile1 == nullptr) return 0;
    value = COleVariant(d.profile1->name());
    return 1;
  }
  if (agGenIs(name, L"Описание профиля")) {
    if (d.profile1 == nullptr) return 0;
    value = COleVariant(d.profile1->description());
    return 1;
  }
  // The position of a name is the index into pviValues, so names and slots must be kept in step.
  // The PVI pass marks empty slots with KxSt::kNoValue while this test reads KxAg::kNoValue; the
  // two constants have to stay equal for an empty slot to be reported as 0.
  for (int i = 0; i < 17; ++i)
    if (agGenIs(name, kAgGenPVIStateNames[i])) return d.pviValues[i] == KxAg::kNoValue ? 0 : number(d.pviValues[i]);
  return 1;
}
