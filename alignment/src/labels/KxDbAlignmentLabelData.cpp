// What an alignment label shows: the drawing context prepared per label,
// the values and locations each kind offers to its label style, and the
// answers to the style's value, location and direction questions.
#include "KxAgAlignmentLabelLinks.h"
#include "KxAgLabelLinks.h"
#include "KxAgLabelValues.h"
#include "KxAgNoValue.h"
#include "KxAgStationText.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentLabel.h"
#include "KxRsAlignmentLabel.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxRsPlanEntityBreak.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStPlaneGeometry.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueBase.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ge/CircArc2d.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>
#include <mfc/Variant.h>
#include <numerics/KxGeFillet.h>

#include <cmath>

// One context serves all labels of this class. initLabelDraw fills it, the static layout_
// callbacks answer from it, and endLabelDraw closes what was opened. The callbacks get no label
// pointer, so two labels cannot be between init and end at the same time.
KxDbAlignmentLabel::LayoutData KxDbAlignmentLabel::layout_data;

namespace {

using KxAg::kNoValue;
using PIInfo = KxRsAlignmentPlan::PIInfo;

// These stay null until setAlignmentLabelLinks is called. Each use tests its pointer first:
// without the profile queries the profile values answer no value, and without the storage query no
// expression storage is attached.
kxag::LabelProfileDataFunc g_ldProfileData = nullptr;
kxag::LabelProfileSegmentFunc g_ldProfileSegment = nullptr;
kxag::LabelExpressionStorageFunc g_ldExpressionStorage = nullptr;

// One offered value. The name is also the key: labelValue and the element functions compare it as
// text, so a spelling changed here must be changed there too.
struct LdValue {
  const wchar_t* name;
  KxSt::ValueType type;
};

using VT = KxSt::ValueType;
constexpr VT kI = KxSt::kValueInteger, kS = KxSt::kValueString, kD = KxSt::kValueDouble,
             kL = KxSt::kValueDistance, kC = KxSt::kValueCoordinate, kE = KxSt::kValueElevation,
             kA = KxSt::kValueAngle, kDir = KxSt::kValueDirection, kG = KxSt::kValueGrade,
             kSt = KxSt::kValueStation;

const LdValue kLdPoint[] = {{L"Название точки", kS}, {L"Описание точки", kS}};
const LdValue kLdAlignment[] = {{L"Название трассы", kS}, {L"Описание трассы", kS}};
const LdValue kLdStation[] = {{L"Значение пикета", kSt}, {L"Значение смещения", kL}};
// Offered by PI labels and, outside tables, by curve labels. labelValue recognises a curve label's
// PI names by the "ВУ - " prefix, so a new row here has to keep that prefix.
const LdValue kLdPIHead[] = {{L"ВУ - Номер", kI},
                             {L"ВУ - Пикет", kSt},
                             {L"ВУ - Восток", kC},
                             {L"ВУ - Север", kC},
                             {L"ВУ - Входное направление", kDir},
                             {L"ВУ - Выходное направление", kDir},
                             {L"ВУ - Угол поворота", kA},
                             {L"ВУ - Сторона поворота", kS},
                             {L"ВУ - Описание", kS},
                             {L"ВУ - Радиус", kL},
                             {L"ВУ - Длина", kL},
                             {L"ВУ - Кривизна", kD}};
// For PI labels only. The two tangents and the shift are not answered for curve labels, which get
// kLdPICurveTail with its single tangent instead.
const LdValue kLdPITail[] = {{L"ВУ - Входной тангенс", kL}, {L"ВУ - Выходной тангенс", kL},
                             {L"ВУ - Длина хорды", kL},    {L"ВУ - Домер", kL},
                             {L"ВУ - Биссектриса", kL},    {L"ВУ - Величина сдвижки", kL}};
const LdValue kLdPICurveTail[] = {
    {L"ВУ - Тангенс", kL}, {L"ВУ - Длина хорды", kL}, {L"ВУ - Домер", kL}, {L"ВУ - Биссектриса", kL}};
// The names end in the profile's digit, which labelValue uses to choose between profile1 and
// profile2.
const LdValue kLdProfiles[] = {{L"Название Профиля 1", kS},
                               {L"Отметка Профиля 1", kE},
                               {L"Уклон Профиля 1", kG},
                               {L"Название Профиля 2", kS},
                               {L"Отметка Профиля 2", kE},
                               {L"Уклон Профиля 2", kG},
                               {L"Разность отметок Профиль 1 - Профиль 2", kE},
                               {L"Разность отметок Профиль 2 - Профиль 1", kE}};
// The spiral values, without and with the group prefix.
const LdValue kLdSpiral[] = {{L"Длина", kL},
                             {L"Угол поворота", kA},
                             {L"Смещение", kL},
                             {L"Начало - Пикет", kSt},
                             {L"Начало - Восток", kC},
                             {L"Начало - Север", kC},
                             {L"Начала - Радиус", kL},
                             {L"Начала - Кривизна", kD},
                             {L"Начало - Направление", kDir},
                             {L"Конец - Пикет", kSt},
                             {L"Конец - Восток", kC},
                             {L"Конец - Север", kC},
                             {L"Конец - Радиус", kL},
                             {L"Конец - Кривизна", kD},
                             {L"Конец - Направление", kDir},
                             {L"ВУ - Пикет", kSt},
                             {L"ВУ - Восток", kC},
                             {L"ВУ - Север", kC}};
// Offered with the prefix "Кривая - ", which labelValue cuts off again before it compares the
// rest.
const LdValue kLdCurveAtPI[] = {{L"Радиус", kL},
                                {L"Длина", kL},
                                {L"Угол поворота", kA},
                                {L"Кривизна", kD},
                                {L"Тангенс", kL},
                                {L"Длина хорды", kL},
                                {L"Домер", kL},
                                {L"Биссектриса", kL},
                                {L"ВУ - Пикет", kSt},
                                {L"ВУ - Восток", kC},
                                {L"ВУ - Север", kC},
                                {L"Центр - Восток", kC},
                                {L"Центр - Север", kC},
                                {L"Начало - Пикет", kSt},
                                {L"Начало - Восток", kC},
                                {L"Начало - Север", kC},
                                {L"Начало - Направление", kDir},
                                {L"Конец - Пикет", kSt},
                                {L"Конец - Восток", kC},
                                {L"Конец - Север", kC},
                                {L"Конец - Направление", kDir}};
// Both rows give the same radii; they differ in the text put between them, a comma or a line
// break.
const LdValue kLdRadii[] = {{L"ВУ - Радиусы многорадиусной кривой - Гор.", kL},
                            {L"ВУ - Радиусы многорадиусной кривой - Верт.", kL}};
const LdValue kLdPosition[] = {
    {L"Координата - Восток", kC}, {L"Координата - Север", kC}, {L"Направление", kDir}, {L"Перпендикуляр", kDir}};
const LdValue kLdSegments[] = {{L"Сегмент Профиля 1 - Длина", kL},          {L"Сегмент Профиля 1 - Уклон для тангенса", kG},
                               {L"Сегмент Профиля 1 - Радиус для кривой", kL}, {L"Сегмент Профиля 2 - Длина", kL},
                               {L"Сегмент Профиля 2 - Уклон для тангенса", kG}, {L"Сегмент Профиля 2 - Радиус для кривой", kL}};
// Answered from the second alignment of a point-on label; without one they give no value.
const LdValue kLdOther[] = {{L"Значение междупутья", kL},
                            {L"Другая трасса - Название", kS},
                            {L"Другая трасса - Координата - Восток", kC},
                            {L"Другая трасса - Координата - Север", kC},
                            {L"Другая трасса - Направление", kDir},
                            {L"Другая трасса - Перпендикуляр", kDir}};
// The element number is a string because it is shown as alignment number, underscore, element
// number.
const LdValue kLdTangent[] = {{L"Номер прямой", kS},   {L"Длина", kL},           {L"Направление", kDir},
                              {L"Начало - Пикет", kSt}, {L"Начало - Восток", kC}, {L"Начало - Север", kC},
                              {L"Конец - Пикет", kSt},  {L"Конец - Восток", kC},  {L"Конец - Север", kC}};
const LdValue kLdCurveHead[] = {{L"Номер кривой", kS}, {L"Радиус", kL},          {L"Длина", kL},
                                {L"Угол кривой", kA},  {L"Кривизна", kD},        {L"Тангенс", kL},
                                {L"Длина хорды", kL},  {L"Домер", kL},           {L"Биссектриса", kL},
                                {L"ВУ кривой - Пикет", kSt}, {L"ВУ кривой - Восток", kC}, {L"ВУ кривой - Север", kC}};
const LdValue kLdCurveTail[] = {{L"Центр - Восток", kC},        {L"Центр - Север", kC},  {L"Начало - Пикет", kSt},
                                {L"Начало - Восток", kC},       {L"Начало - Север", kC}, {L"Начало - Направление", kDir},
                                {L"Конец - Пикет", kSt},        {L"Конец - Восток", kC}, {L"Конец - Север", kC},
                                {L"Конец - Направление", kDir}};
const LdValue kLdBreak[] = {{L"Номер излома", kS}, {L"Пикет", kSt}, {L"Восток", kC},
                            {L"Север", kC},        {L"Угол поворота", kA}, {L"Начальное направление", kDir},
                            {L"Конечное направление", kDir}};

// Adds one value per table row in table order. A prefix is put in front of the name, so "Клотоида
// 1 - " and "Длина" make "Клотоида 1 - Длина", and one table can serve both spirals of a PI.
template <std::size_t N>
void ldAppend(KxStFeatureData& data, const LdValue (&values)[N], const wchar_t* prefix = nullptr) {
  for (const LdValue& v : values) {
    CString name = prefix != nullptr ? CString(prefix) + v.name : CString(v.name);
    data.valueAppend(kxstDefaultValue(v.type, name.GetString(), nullptr), 1, 0, 0);
  }
}

// clearData() has to come first, and this function before values or locations are appended, or the
// clearing would take them away again.
void ldCallbacks(KxStFeatureData& data) {
  data.clearData();
  data.setFeatureGetLocationFunc(&KxDbAlignmentLabel::layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&KxDbAlignmentLabel::layout_FeatureGetValue);
  data.setFeatureGetDataObjectInfoFunc(&KxDbAlignmentLabel::layout_FeatureGetDataObjectInfo);
  data.setFeatureGetDirectionFunc(&KxDbAlignmentLabel::layout_FeatureGetDirection);
}

// The storage id depends on the style kind and on the host's current working database, not on the
// database of the style being connected.
void ldStorage(KxStFeatureData& data, KxAg::StyleType kind) {
  if (g_ldExpressionStorage == nullptr) return;
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectId id = g_ldExpressionStorage(kind, db);
  data.expressionStorageAttach(id);
}

// atan2 measures counter-clockwise from the x axis, so (0, 1) gives π/2; kxgeDirectionToAzimuth
// turns that into the azimuth. The length of the vector does not matter.
double ldAzimuth(const ZcGeVector2d& v) { return kxgeDirectionToAzimuth(std::atan2(v.y, v.x), false, M_PI / 2, true); }

// A point counts as undefined only when both coordinates hold the marker; one real coordinate is
// enough to make it defined.
bool ldDefined(const ZcGePoint2d& p) { return p.x != kNoValue || p.y != kNoValue; }

// Applied to raw plan points before their x and y are shown as east and north. Eastings and
// northings taken from an element's own functions are passed on without it.
ZcGePoint2d ldTranslate(const ZcGePoint2d& p) { return KxStFeatureData::coordinateTranslate(p); }

int ldSet(COleVariant& result, double v) {
  result = v;
  return 1;
}

// The values that have a no-value marker (the PI values, profile values):
// -1e20 answers no value.
int ldSetKnown(COleVariant& result, double v) {
  // An exact comparison is enough because the marker is stored unchanged and not calculated.
  if (v == kNoValue) return 0;
  return ldSet(result, v);
}

int ldSetText(COleVariant& result, const CString& text) {
  result = COleVariant(text.GetString());
  return 1;
}

CString ldStationText(double station, KxDbAlignment* a, const KxStValue* format) {
  // The cast is needed because kxdbStationToString takes a non-const pointer.
  return kxdbStationToString(station, a, 0, const_cast<KxStValue*>(format));
}

// Alignment number 2 and element number 5 give "2_5", which tells apart elements of different
// alignments that have the same number.
CString ldElementNumber(const KxRsPlanEntity* e, const KxDbAlignment* a) {
  CString text;
  text.Format(L"%d_%d", a->number(), e->number());
  return text;
}

// The spiral values (with the name after any group prefix).
int ldSpiralValue(const KxRsPlanEntitySpiral* s, KxDbAlignment* a, const CString& n, COleVariant& r,
                  const KxStValue* f) {
  // Expects the name with any "Клотоида 1 - " or "Клотоида 2 - " already removed. Stations are
  // answered as formatted text, the other values as plain doubles.
  if (n == L"Длина") return ldSet(r, s->length(0));
  if (n == L"Угол поворота") return ldSet(r, s->angle());
  if (n == L"Смещение") return ldSet(r, s->offset());
  if (n == L"Начало - Пикет") return ldSetText(r, ldStationText(s->startStation(0), a, f));
  if (n == L"Конец - Пикет") return ldSetText(r, ldStationText(s->endStation(0), a, f));
  if (n == L"Начало - Восток") return ldSet(r, s->startEasting(0));
  if (n == L"Начало - Север") return ldSet(r, s->startNorthing(0));
  if (n == L"Конец - Восток") return ldSet(r, s->endEasting(0));
  if (n == L"Конец - Север") return ldSet(r, s->endNorthing(0));
  if (n == L"Начала - Радиус") return ldSet(r, s->startRadius());
  if (n == L"Конец - Радиус") return ldSet(r, s->endRadius());
  if (n == L"Начала - Кривизна") return ldSet(r, s->startDegree());
  if (n == L"Конец - Кривизна") return ldSet(r, s->endDegree());
  if (n == L"Начало - Направление") return ldSet(r, s->startAzimuth(0));
  if (n == L"Конец - Направление") return ldSet(r, s->endAzimuth(0));
  // Worked out after the simpler names have been tried, as just the last three need it.
  const ZcGePoint2d x = s->intersection();
  // The intersection point lies off the alignment, so its station is found by projecting it: the x
  // of stationOffset() is the station.
  if (n == L"ВУ - Пикет") return ldSetText(r, ldStationText(a->plan().stationOffset(x).x, a, f));
  if (n == L"ВУ - Восток") return ldSet(r, ldTranslate(x).x);
  if (n == L"ВУ - Север") return ldSet(r, ldTranslate(x).y);
  // A name not known here answers 1 and leaves the result untouched, the same convention as
  // labelValue.
  return 1;
}

// The curve values shared by the curve at a PI and curve labels. Radii and
// curvatures keep their sign (positive turning clockwise): the label
// style's value format decides whether the sign shows.
int ldCurveCommon(const KxRsPlanEntityCurve* c, KxDbAlignment* a, const CString& n, COleVariant& r,
                  const KxStValue* f, bool& known) {
  // Set to true up front so that each early return below reports a known name; it is taken back
  // only when no name matched. The caller needs this because an unknown name also returns 1.
  known = true;
  if (n == L"Радиус") return ldSet(r, c->radius());
  if (n == L"Кривизна") return ldSet(r, c->degree());
  if (n == L"Тангенс") return ldSet(r, c->tangent());
  if (n == L"Длина хорды") return ldSet(r, c->chord());
  if (n == L"Домер") return ldSet(r, c->middleOrdinate());
  if (n == L"Биссектриса") return ldSet(r, c->bisectrix());
  if (n == L"Центр - Восток") return ldSet(r, ldTranslate(c->centerPoint()).x);
  if (n == L"Центр - Север") return ldSet(r, ldTranslate(c->centerPoint()).y);
  if (n == L"Начало - Направление") return ldSet(r, c->startAzimuth(0));
  if (n == L"Конец - Направление") return ldSet(r, c->endAzimuth(0));
  if (n == L"Начало - Пикет") return ldSetText(r, ldStationText(c->startStation(1), a, f));
  if (n == L"Конец - Пикет") return ldSetText(r, ldStationText(c->endStation(1), a, f));
  if (n == L"Начало - Восток") return ldSet(r, c->startEasting(1));
  if (n == L"Начало - Север") return ldSet(r, c->startNorthing(1));
  if (n == L"Конец - Восток") return ldSet(r, c->endEasting(1));
  if (n == L"Конец - Север") return ldSet(r, c->endNorthing(1));
  known = false;
  return 1;
}

// A profile's elevation and grade at a station through the installed query.
bool ldProfileAt(KxDbStyleEntity* profile, double station, double& elevation, double& grade) {
  // A station equal to the marker would otherwise be passed to the query as a real number.
  if (profile == nullptr || g_ldProfileData == nullptr || station == kNoValue) return false;
  // Preset so that an output the query leaves untouched reads as no value, not as an elevation or
  // grade of zero.
  elevation = kNoValue;
  grade = kNoValue;
  return g_ldProfileData(profile, station, &elevation, &grade) != 0;
}

}  // namespace

void kxag::setAlignmentLabelLinks(LabelProfileDataFunc profileData, LabelProfileSegmentFunc profileSegment,
                                  LabelExpressionStorageFunc expressionStorage) {
  // All three are replaced together, so a caller that wants to change one has to pass the other
  // two again.
  g_ldProfileData = profileData;
  g_ldProfileSegment = profileSegment;
  g_ldExpressionStorage = expressionStorage;
}

// --- connecting the style's feature data ---

namespace kxag {

// Fills the vocabulary of one kind; a kind not listed adds nothing. The names offered here and the
// names compared in labelValue and the element functions have to be kept in step, since an
// unmatched name answers 1 with no value set.
void labelAppendValues(KxStFeatureData& data, KxAg::StyleType kind, int forTable) {
  switch (kind) {
    case KxAg::kStyleLabelPI:
      ldAppend(data, kLdPoint);
      ldAppend(data, kLdStation);
      ldAppend(data, kLdAlignment);
      ldAppend(data, kLdPIHead);
      ldAppend(data, kLdPITail);
      ldAppend(data, kLdProfiles);
      // labelValue takes these prefixes apart by position: the digit is character 9 and the prefix
      // is 13 characters long. The curve prefix on the next line is 9 long. Changing either text
      // means changing those numbers.
      ldAppend(data, kLdSpiral, L"Клотоида 1 - ");
      ldAppend(data, kLdCurveAtPI, L"Кривая - ");
      ldAppend(data, kLdSpiral, L"Клотоида 2 - ");
      ldAppend(data, kLdRadii);
      break;
    case KxAg::kStyleLabelSO:
      ldAppend(data, kLdPoint);
      ldAppend(data, kLdAlignment);
      ldAppend(data, kLdStation);
      ldAppend(data, kLdPosition);
      ldAppend(data, kLdProfiles);
      ldAppend(data, kLdSegments);
      break;
    case KxAg::kStyleLabelPointOn:
      ldAppend(data, kLdPoint);
      ldAppend(data, kLdAlignment);
      // The station alone, without the offset row of kLdStation, because initLabelDraw puts a
      // point-on label at offset 0.
      data.valueAppend(kxstDefaultValue(KxSt::kValueStation, L"Значение пикета", nullptr), 1, 0, 0);
      ldAppend(data, kLdPosition);
      ldAppend(data, kLdProfiles);
      ldAppend(data, kLdSegments);
      ldAppend(data, kLdOther);
      break;
    case KxAg::kStyleLabelTangent:
      ldAppend(data, kLdTangent);
      break;
    case KxAg::kStyleLabelCurve:
      ldAppend(data, kLdCurveHead);
      // Tables list the curves' own values only.
      if (forTable == 0) {
        ldAppend(data, kLdPIHead);
        ldAppend(data, kLdPICurveTail);
      }
      ldAppend(data, kLdCurveTail);
      break;
    case KxAg::kStyleLabelSpiral:
      data.valueAppend(kxstDefaultValue(KxSt::kValueString, L"Номер клотоиды", nullptr), 1, 0, 0);
      ldAppend(data, kLdSpiral);
      break;
    case KxAg::kStyleLabelBreak:
      ldAppend(data, kLdBreak);
      break;
    default:
      break;
  }
}

// The numbers are the keys that layout_FeatureGetLocation switches on, so a new location needs a
// case there. With insertionMark set, the first location of the kind gets the mark and a second
// one keeps 0.
void labelAppendLocations(KxStFeatureData& data, KxAg::StyleType kind, bool insertionMark) {
  const int first = insertionMark ? 1 : 0;
  switch (kind) {
    case KxAg::kStyleLabelPI:
      data.locationAppend(L"Вершина угла", 20, first);
      data.locationAppend(L"Точка на трассе", 21, 0);
      break;
    case KxAg::kStyleLabelSO:
      data.locationAppend(L"Точка вставки", 40, first);
      break;
    case KxAg::kStyleLabelPointOn:
      data.locationAppend(L"Точка пикета", 10, first);
      data.locationAppend(L"Точка на другой трассе", 11, 0);
      break;
    case KxAg::kStyleLabelTangent:
    case KxAg::kStyleLabelCurve:
    case KxAg::kStyleLabelSpiral:
    case KxAg::kStyleLabelBreak:
      data.locationAppend(L"Точка на элементе", 50, first);
      break;
    default:
      break;
  }
}

}  // namespace kxag

namespace {

// Callbacks go first because they clear the data. For a table just the values and the expression
// storage are added: nothing is cleared, and no callbacks or locations are set.
void ldConnect(KxStFeatureData& data, KxAg::StyleType kind, int forTable) {
  if (forTable == 0) ldCallbacks(data);
  kxag::labelAppendValues(data, kind, forTable);
  if (forTable == 0) kxag::labelAppendLocations(data, kind, true);
  ldStorage(data, kind);
}

}  // namespace

void KxDbAlignmentLabel::connectToLabelStyleDataPI(KxStFeatureData& data) { ldConnect(data, KxAg::kStyleLabelPI, 0); }

void KxDbAlignmentLabel::connectToLabelStyleDataSO(KxStFeatureData& data) { ldConnect(data, KxAg::kStyleLabelSO, 0); }

void KxDbAlignmentLabel::connectToLabelStyleDataPointOn(KxStFeatureData& data) {
  ldConnect(data, KxAg::kStyleLabelPointOn, 0);
}

void KxDbAlignmentLabel::connectToLabelStyleDataTangent(KxStFeatureData& data, int forTable) {
  ldConnect(data, KxAg::kStyleLabelTangent, forTable);
}

void KxDbAlignmentLabel::connectToLabelStyleDataCurve(KxStFeatureData& data, int forTable) {
  ldConnect(data, KxAg::kStyleLabelCurve, forTable);
}

void KxDbAlignmentLabel::connectToLabelStyleDataSpiral(KxStFeatureData& data, int forTable) {
  ldConnect(data, KxAg::kStyleLabelSpiral, forTable);
}

void KxDbAlignmentLabel::connectToLabelStyleDataBreak(KxStFeatureData& data, int forTable) {
  ldConnect(data, KxAg::kStyleLabelBreak, forTable);
}

// The connector is chosen by the kind of the style itself (the folder it is
// filed in), not by the label's kind: a style of another label kind shows
// its own vocabulary, and a style of no label kind is left unconnected.
void KxDbAlignmentLabel::connectToLabelStyle(KxDbLabelStyle* style) {
  // A null style would be read through for its id and its feature data.
  if (style == nullptr) return;
  const KxAgLabelLinks& links = kxagLabelLinks();
  // Without an installed styleType query the kind is unknown, and the switch then leaves the style
  // as it was.
  const KxAg::StyleType kind =
      links.styleType != nullptr ? links.styleType(style->objectId()) : KxAg::kStyleUnknown;
  KxStFeatureData& data = style->featureData();
  switch (kind) {
    case KxAg::kStyleLabelPI: connectToLabelStyleDataPI(data); break;
    case KxAg::kStyleLabelSO: connectToLabelStyleDataSO(data); break;
    case KxAg::kStyleLabelPointOn: connectToLabelStyleDataPointOn(data); break;
    case KxAg::kStyleLabelTangent: connectToLabelStyleDataTangent(data, 0); break;
    case KxAg::kStyleLabelCurve: connectToLabelStyleDataCurve(data, 0); break;
    case KxAg::kStyleLabelSpiral: connectToLabelStyleDataSpiral(data, 0); break;
    case KxAg::kStyleLabelBreak: connectToLabelStyleDataBreak(data, 0); break;
    default: break;
  }
}

// --- the drawing context ---

namespace {

}  // namespace

namespace kxag {

// Leaves alignment, label and ownsOtherAlignment alone; initLabelDraw sets those right after the
// call. It drops pointers without closing anything, so objects opened for an earlier label must be
// closed by endLabelDraw before this runs.
template <class Label>
void labelResetLayout(KxAgLabelLayout<Label>& d) {
  d.otherAlignment = nullptr;
  d.profile1 = nullptr;
  d.profile2 = nullptr;
  d.planEntity = nullptr;
  // The marker lets the station, offset and location questions answer no value until the kind's
  // branch has filled them in.
  d.stationOffset.set(kNoValue, kNoValue);
  d.location.set(kNoValue, kNoValue);
  d.otherStationOffset.set(kNoValue, kNoValue);
  d.otherLocation.set(kNoValue, kNoValue);
  d.piNumber = 0;
  d.piPoint.set(0.0, 0.0);
  // These start at 0 and not at the marker, and labelValue passes them on without a marker test.
  d.piStation = d.piDirectionIn = d.piDirectionOut = d.piDeflection = 0.0;
  d.piTurnSide = 0;
  // These are answered through ldSetKnown, so a value that does not apply to the PI's elements
  // gives no value instead of a number.
  d.piRadius = d.piLength = d.piCurvature = d.piTangent = d.piTangentIn = d.piTangentOut = kNoValue;
  d.piChord = d.piMiddleOrdinate = d.piBisectrix = d.piShift = kNoValue;
  d.piRadii.setLogicalLength(0);
  d.piSpiralIn = nullptr;
  d.piCurve = nullptr;
  d.piSpiralOut = nullptr;
  d.piDescription.Empty();
}

}  // namespace kxag

namespace {

// Returns the profile open for read, or null. Whoever calls it has to close it; for the label
// entity endLabelDraw does.
KxDbStyleEntity* ldOpenProfile(const ZcDbObjectId& id) {
  KxDbStyleEntity* p = nullptr;
  if (id.isNull() || zcdbOpenObject(p, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return p;
}

}  // namespace

// Fills the pi… fields in steps: find the PI, take its point and directions, sort its elements
// into spiral, curve and spiral, then derive shift, curvature, length, tangents, chord and
// bisector. If no PI is found it returns early and leaves the context as it was. The spiral and
// curve pointers belong to the plan of A, so A must stay open while the context is in use.
template <class Label>
void kxag::labelPreparePIData(KxAgLabelLayout<Label>& d, KxDbAlignment* A, KxDbAlignment* D, int k, int forCurve) {
  const KxRsAlignmentPlan& plan = A->plan();
  ZcArray<PIInfo> pis;
  if (plan.getTangentIntersectionPoints(pis, 1, 0, 0) == 0) return;
  if (forCurve != 0) {
    // k is the element number of the labelled curve.
    int n = -1;
    // PI groups are given as positions in the plan, so the element number is first turned into a
    // position. If number 7 sits at position 3, n becomes 3, and a PI with firstIndex 2 and
    // lastIndex 4 holds it.
    for (int i = 0; i < plan.count(); ++i)
      if (plan.at(i)->number() == k) {
        n = i;
        break;
      }
    // From here k is the PI's index. It stays -1 if the element was not found or no group holds
    // it, and the range check below then ends the function.
    k = -1;
    for (int i = 0; n >= 0 && i < pis.length(); ++i)
      if (pis[i].firstIndex <= n && pis[i].lastIndex >= n) {
        k = i;
        break;
      }
  }
  // Guards both routes: a curve without a PI, and an index from the caller that lies outside the
  // list.
  if (k < 0 || k >= pis.length()) return;
  const PIInfo& pi = pis[k];
  // Only a PI label sits at the PI. A curve label is placed on its element, so its station and
  // location are left alone.
  if (forCurve == 0) {
    // Station and offset are measured on the drawn alignment, while pi.station further down
    // belongs to the alignment that owns the PI. The two can differ when A and D are different
    // alignments.
    d.stationOffset = D->stationOffset(pi.point);
    d.location = pi.point;
  }
  // k counts from 0, so with a start number of 1 the third PI, k = 2, is shown as 3.
  d.piNumber = A->startNumberPI() + k;
  d.piPoint = pi.point;
  d.piStation = pi.station;
  // Both vectors point along the direction of travel, from the back point to the PI and from the
  // PI to the ahead point, so their azimuths are the incoming and outgoing directions.
  const ZcGeVector2d in = pi.point - pi.backPoint;
  const ZcGeVector2d out = pi.aheadPoint - pi.point;
  d.piDirectionIn = ldAzimuth(in);
  d.piDirectionOut = ldAzimuth(out);
  // angleTo gives an unsigned angle between 0 and π: (1, 0) followed by (1, 1) gives π/4 whether
  // the turn is left or right. The side is kept separately in piTurnSide.
  d.piDeflection = in.normal().angleTo(out.normal());
  // descriptionPI is called with a number counted from 1, hence k + 1.
  d.piDescription = A->descriptionPI(k + 1);
  d.piTurnSide = pi.isCounterClockWise;
  // Cleared again here because the branches below set just what applies to this PI, and a function
  // that fills the context twice must not mix two PIs.
  d.piRadius = d.piLength = d.piCurvature = d.piTangent = d.piChord = d.piMiddleOrdinate = d.piBisectrix = kNoValue;
  if (forCurve == 0) d.piTangentIn = d.piTangentOut = d.piShift = kNoValue;
  d.piSpiralIn = nullptr;
  d.piCurve = nullptr;
  d.piSpiralOut = nullptr;
  d.piRadii.setLogicalLength(0);

  // i and j are the first and last plan positions of the PI's elements, both included. The known
  // patterns are a lone curve, two elements, and spiral, curve, spiral; any other group keeps the
  // radius at the marker.
  const int i = pi.firstIndex, j = pi.lastIndex;
  if (i == j && plan.at(i)->asCurve() != nullptr) {
    d.piCurve = plan.at(i)->asCurve();
    d.piRadius = d.piCurve->radius();
  } else if (j == i + 1) {
    KxRsPlanEntity* e0 = plan.at(i);
    KxRsPlanEntity* e1 = plan.at(i + 1);
    if (e0->asSpiral() && e1->asSpiral()) {
      d.piSpiralIn = e0->asSpiral();
      d.piSpiralOut = e1->asSpiral();
      // With no curve between the two spirals, the radius is the one at which the first spiral
      // ends.
      d.piRadius = d.piSpiralIn->endRadius();
    } else if (e0->asCurve() && e1->asSpiral()) {
      d.piCurve = e0->asCurve();
      d.piSpiralOut = e1->asSpiral();
      d.piRadius = d.piCurve->radius();
    } else if (e0->asSpiral() && e1->asCurve()) {
      d.piSpiralIn = e0->asSpiral();
      d.piCurve = e1->asCurve();
      d.piRadius = d.piCurve->radius();
    }
  } else if (j == i + 2 && plan.at(i)->asSpiral() && plan.at(i + 1)->asCurve() && plan.at(i + 2)->asSpiral()) {
    d.piSpiralIn = plan.at(i)->asSpiral();
    d.piCurve = plan.at(i + 1)->asCurve();
    d.piSpiralOut = plan.at(i + 2)->asSpiral();
    d.piRadius = d.piCurve->radius();
  }
  // The curvature and the shift need a radius, so groups that matched no pattern keep both at the
  // marker.
  if (d.piRadius != kNoValue) {
    ZcGeCircArc2d arc;
    // Builds the plain arc of the same radius that touches both tangents directly, as if there
    // were no spirals. fabs is needed because a radius carries its turning side as a sign. If no
    // such arc exists, the shift stays without a value.
    if (KxGeFillet::math_fillet_TT_arc_radius(pi.backPoint, pi.point, pi.aheadPoint, std::fabs(d.piRadius), arc, nullptr)) {
      ZcGePoint2d probe;
      if (d.piCurve != nullptr) {
        ZcArray<ZcGePoint2d> samples;
        d.piCurve->getSamplePoints(samples, KxSt::kFixingCount, 0.0, 3, 0);
        // The second of the three requested points, taken as the place where the real curve is
        // compared with the plain arc.
        probe = samples[1];
      } else {
        // No curve means the spiral-spiral case, the only other pattern that sets a radius, so
        // piSpiralIn is set here. The point where the first spiral ends is used for the
        // comparison.
        probe = d.piSpiralIn->endPoint(0);
      }
      // The shift is how far the real element lies from the plain arc: zero if the probe point is
      // on it, larger the more the spirals move the curve inwards.
      d.piShift = arc.closestPointTo(probe).distanceTo(probe);
    }
    // Keeps the sign of the radius: -200 gives -0.005.
    d.piCurvature = 1.0 / d.piRadius;
  }
  // A PI label gets these lengths for any group of elements; a curve label just when its group
  // gave a radius.
  if (forCurve == 0 || d.piRadius != kNoValue) {
    double length = 0.0;
    // Adds up all elements of the group, spirals included, so lengths of 40, 100 and 40 give 180.
    for (int e = i; e <= j; ++e) length += plan.at(e)->length(1);
    d.piLength = length;
    // Uses the back leg alone. On a PI with unequal legs the ahead leg differs and is kept in
    // piTangentOut.
    d.piTangent = pi.backPoint.distanceTo(pi.point);
    d.piChord = pi.backPoint.distanceTo(pi.aheadPoint);
    // Despite the field's name this is the two tangents less the length along the elements: a
    // tangent of 50 and a length of 96 give 4. It counts the back tangent twice, not the sum of
    // both legs.
    d.piMiddleOrdinate = std::fabs(2.0 * d.piTangent) - std::fabs(d.piLength);
    if (forCurve == 0) {
      d.piTangentIn = d.piTangent;
      d.piTangentOut = pi.point.distanceTo(pi.aheadPoint);
    }
    // Adding two vectors of length 1 gives the direction that halves the angle between the legs;
    // without normal() the longer leg would pull the line to its side. Legs towards (-1, 0) and
    // (0, 1) give (-1, 1).
    const ZcGeVector2d bis = (pi.backPoint - pi.point).normal() + (pi.aheadPoint - pi.point).normal();
    const ZcGeLine2d line(pi.point, bis);
    // Follows the group in order and stops at the first curve or spiral the bisector line meets;
    // its distance from the PI is the bisector length. If none is met the value stays at the
    // marker.
    for (int e = i; e <= j; ++e) {
      KxRsPlanEntity* x = plan.at(e);
      ZcArray<ZcGePoint2d> hits;
      if (x->asCurve() == nullptr && x->asSpiral() == nullptr) continue;
      if (x->intersectWith(line, hits) && !hits.isEmpty()) {
        d.piBisectrix = hits[0].distanceTo(pi.point);
        break;
      }
    }
  }
  // Lists the radius of each curve in the group in plan order and skips the spirals. For other PI
  // types the list stays empty.
  if (pi.type == KxSt::kPIGroup)
    for (int e = i; e <= j; ++e)
      if (KxRsPlanEntity* x = plan.at(e); x->asCurve() != nullptr) d.piRadii.append(x->asCurve()->radius());
}

// Prepares the shared context for one label and leaves the profiles and a second alignment open
// for read. Each call therefore needs a matching endLabelDraw, also when it returned early.
void KxDbAlignmentLabel::initLabelDraw(KxDbLabelStyle*, ZcDbEntity* entity) {
  LayoutData& d = layout_data;
  // The reset comes before the fields below are set, and before the early return, so a label
  // without an alignment cannot show what the previous one left.
  kxag::labelResetLayout(d);
  d.ownsOtherAlignment = 1;
  d.alignment = KxDbAlignment::cast(entity);
  d.label = this;
  KxDbAlignment* D = d.alignment;
  // A label whose labelled object is missing (a null id read from a file) or
  // is no alignment is drawn with a null entity: every kind would read its
  // plan through the null pointer, so the context stays empty.
  if (D == nullptr) return;
  const KxAg::StyleType kind = type();
  // Only these three kinds offer profile values, so element labels do not open any profile.
  if (kind == KxAg::kStyleLabelPI || kind == KxAg::kStyleLabelSO || kind == KxAg::kStyleLabelPointOn) {
    d.profile1 = ldOpenProfile(profile1());
    d.profile2 = ldOpenProfile(profile2());
  }
  switch (kind) {
    case KxAg::kStyleLabelPI: {
      const ZcDbObjectId other = alignment();
      KxDbAlignment* A = D;
      // 0 means otherAlignment is the drawn alignment itself. It was opened by the caller, so
      // endLabelDraw must not close it.
      d.ownsOtherAlignment = 0;
      // The PI may belong to another alignment. One that cannot be opened falls back to the drawn
      // alignment, and the drawn alignment is not opened a second time through its own id.
      if (!other.isNull() && other != D->objectId()) {
        KxDbAlignment* opened = nullptr;
        if (zcdbOpenObject(opened, other, ZcDb::kForRead) == Zcad::eOk) {
          A = opened;
          d.ownsOtherAlignment = 1;
        }
      }
      d.otherAlignment = A;
      ZcArray<PIInfo> pis;
      const int k = placement().vertexIndex();
      const bool isPI = placement().placementType() == KxSt::kPlacementPIIndex;
      // The list is fetched here to check the index; labelPreparePIData fetches its own. The index
      // must lie inside the current list, since the alignment may have fewer PIs now than when the
      // label was made.
      if (isPI && A->plan().getTangentIntersectionPoints(pis, 1, 0, 0) != 0 && k >= 0 && k < pis.length()) {
        kxag::labelPreparePIData(layout_data, A, D, k, 0);
      } else if (d.ownsOtherAlignment == 1) {
        // No PI to show: the PI alignment opened here is closed at once.
        A->close();
        // Cleared after the close so that endLabelDraw does not close it again.
        d.otherAlignment = nullptr;
      }
      break;
    }
    case KxAg::kStyleLabelSO:
      // A label fixed in XY keeps its point and has its station worked out from it, so the shown
      // station follows when the alignment changes. Otherwise station and offset are kept and the
      // point moves.
      if (placement().placementType() == KxSt::kPlacementCoordinate) {
        d.location = placement().coordinate();
        d.stationOffset = D->plan().stationOffset(d.location);
      } else {
        d.stationOffset.set(placement().station(), placement().offset());
        d.location = D->pointLocation(d.stationOffset);
      }
      break;
    case KxAg::kStyleLabelPointOn: {
      const ZcDbObjectId other = alignment();
      KxDbAlignment* opened = nullptr;
      // If the second alignment cannot be opened, otherAlignment stays null and the values about
      // it answer no value, while the label's own values still work.
      if (!other.isNull() && zcdbOpenObject(opened, other, ZcDb::kForRead) == Zcad::eOk) {
        d.otherAlignment = opened;
        d.ownsOtherAlignment = 1;
      }
      d.stationOffset.set(placement().distance(), 0.0);
      d.location = D->pointLocation(placement().distance(), 0.0);
      if (d.otherAlignment != nullptr) {
        // The distance is converted from the drawn plan to the other one, and the result is used
        // as the station there, at offset 0. Both otherStationOffset and otherLocation come from
        // this one number.
        const double s = kxdbConvertLength(placement().distance(), D->plan(), d.otherAlignment->plan(), 1);
        d.otherStationOffset.set(s, 0.0);
        d.otherLocation = d.otherAlignment->plan().pointLocation(s, 0.0);
      }
      break;
    }
    case KxAg::kStyleLabelTangent:
    case KxAg::kStyleLabelCurve:
    case KxAg::kStyleLabelSpiral:
    case KxAg::kStyleLabelBreak:
      // The element is looked up by its number at each draw. If it is gone the pointer is null,
      // and location, direction and values then answer 0.
      d.planEntity = D->plan().atNumber(placement().elementIndex());
      if (d.planEntity != nullptr && kind == KxAg::kStyleLabelCurve) {
        // The curve belongs to the drawn alignment, so it is passed as both alignments. The
        // element number goes in as k, and the 1 makes the function search for the PI around it.
        kxag::labelPreparePIData(layout_data, D, D, placement().elementIndex(), 1);
      }
      break;
    default:
      break;
  }
}

// Closes what initLabelDraw opened and empties the pointers that the callbacks test, so a question
// asked between two labels gets no answer from closed objects.
void KxDbAlignmentLabel::endLabelDraw(KxDbLabelStyle*, ZcDbEntity*) {
  LayoutData& d = layout_data;
  d.alignment = nullptr;
  // The flag is what separates an alignment opened here from the drawn one, which its caller still
  // has open.
  if (d.ownsOtherAlignment == 1 && d.otherAlignment != nullptr) d.otherAlignment->close();
  d.otherAlignment = nullptr;
  if (d.profile1 != nullptr) d.profile1->close();
  if (d.profile2 != nullptr) d.profile2->close();
  d.profile1 = nullptr;
  d.profile2 = nullptr;
  d.label = nullptr;
  d.planEntity = nullptr;
  d.ownsOtherAlignment = 1;
}

// --- answers ---

int KxDbAlignmentLabel::layout_FeatureGetLocation(unsigned long number, ZcGePoint2d& point, const KxRsLabelEntity*) {
  const LayoutData& d = layout_data;
  if (d.alignment == nullptr) return 0;
  // Starts from the caller's point, so an unknown number hands the same point back.
  ZcGePoint2d p = point;
  switch (number) {
    case 10: case 20: case 50:
      if (number == 50 && d.planEntity == nullptr) return 0;
      // For a PI, point-on or element label the point comes straight from the placement and the
      // drawn alignment, not from the location stored in the context.
      p = d.label->placement().locationFromPlacement(d.alignment);
      break;
    case 11: p = d.otherLocation; break;
    case 21: {
      // piStation is measured along the alignment that owns the PI, so the point has to be found
      // on that same alignment. Using the drawn one would give a different place when the two
      // differ.
      KxDbAlignment* A = d.otherAlignment != nullptr ? d.otherAlignment : d.alignment;
      p = A->pointLocation(d.piStation, 0.0);
      break;
    }
    case 40: case 41: p = d.location; break;
    default: break;
  }
  point = p;
  // The point is written in either case; the return value tells whether it is usable.
  return ldDefined(p) ? 1 : 0;
}

// The direction comes from the placement for a PI label, from the station for station/offset and
// point-on labels, and from the parameter along the element for the others.
int KxDbAlignmentLabel::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  const LayoutData& d = layout_data;
  if (d.alignment == nullptr || d.label == nullptr) return 0;
  const KxAg::StyleType kind = d.label->type();
  if (kind == KxAg::kStyleLabelPI) {
    direction = d.label->placement().directionFromPlacement(d.alignment);
  } else if (kind == KxAg::kStyleLabelSO || kind == KxAg::kStyleLabelPointOn) {
    direction = d.alignment->direction(d.stationOffset.x);
  } else {
    if (d.planEntity == nullptr) return 0;
    direction = d.planEntity->directionAtParam(d.label->placement().elementParam());
  }
  return 1;
}

int KxDbAlignmentLabel::layout_FeatureGetDataObjectInfo(ZcDbObjectId& id) {
  // Answers 1 even without an alignment; the caller then gets a null id.
  id = layout_data.alignment != nullptr ? layout_data.alignment->objectId() : ZcDbObjectId::kNull;
  return 1;
}

int KxDbAlignmentLabel::layout_FeatureGetValueTangent(KxRsPlanEntityTangent* t, KxDbAlignment* a, const CString& n,
                                                      COleVariant& r, const KxStValue* f) {
  if (t == nullptr || a == nullptr) return 0;
  if (n == L"Номер прямой") return ldSetText(r, ldElementNumber(t, a));
  // The "full" names give the same numbers as the plain ones, here and in the lines below.
  if (n == L"Длина" || n == L"Полная длина") return ldSet(r, t->length(1));
  if (n == L"Направление") return ldSet(r, t->azimuth());
  if (n == L"Начало - Пикет" || n == L"Начало полной прямой - Пикет")
    return ldSetText(r, ldStationText(t->startStation(1), a, f));
  if (n == L"Конец - Пикет" || n == L"Конец полной прямой - Пикет")
    return ldSetText(r, ldStationText(t->endStation(1), a, f));
  if (n == L"Начало - Восток" || n == L"Начало полной прямой - Восток") return ldSet(r, t->startEasting(1));
  if (n == L"Начало - Север" || n == L"Начало полной прямой - Север") return ldSet(r, t->startNorthing(1));
  if (n == L"Конец - Восток" || n == L"Конец полной прямой - Восток") return ldSet(r, t->endEasting(1));
  if (n == L"Конец - Север" || n == L"Конец полной прямой - Север") return ldSet(r, t->endNorthing(1));
  return 1;
}

int KxDbAlignmentLabel::layout_FeatureGetValueCurve(KxRsPlanEntityCurve* c, KxDbAlignment* a, const CString& n,
                                                    COleVariant& r, const KxStValue* f) {
  return kxag::labelCurveValue(layout_data, c, a, n, r, f);
}

template <class Label>
int kxag::labelCurveValue(KxAgLabelLayout<Label>& context, KxRsPlanEntityCurve* c, KxDbAlignment* a, const CString& n,
                          COleVariant& r, const KxStValue* f) {
  if (c == nullptr || a == nullptr) return 0;
  if (n == L"Номер кривой") return ldSetText(r, ldElementNumber(c, a));
  if (n == L"Длина" || n == L"Полная длина") return ldSet(r, c->length(1));
  if (n == L"Угол кривой" || n == L"Угол поворота") return ldSet(r, c->angle());
  // The curve's own intersection point is projected onto the alignment to get a station. It can
  // differ from the PI station of the group when spirals surround the curve.
  if (n == L"ВУ кривой - Пикет") return ldSetText(r, ldStationText(a->plan().stationOffset(c->intersection(0)).x, a, f));
  if (n == L"ВУ кривой - Восток") return ldSet(r, ldTranslate(c->intersection(0)).x);
  if (n == L"ВУ кривой - Север") return ldSet(r, ldTranslate(c->intersection(0)).y);
  // Taken from the PI found by labelPreparePIData, so it covers the whole group and not the curve
  // alone.
  if (n == L"ВУ кривой - Угол поворота") return ldSet(r, context.piDeflection);
  // "Начало полной кривой - Пикет" is "Начало - Пикет", and so on.
  CString name = n;
  name.Replace(L" полной кривой - ", L" - ");
  bool known = false;
  const int answer = ldCurveCommon(c, a, name, r, f, known);
  if (known) return answer;
  // The PI values of the curve's PI come from the context of the label.
  if (n.Find(L"ВУ - ") == 0 && context.alignment != nullptr)
    return labelValue(context, KxAg::kStyleLabelCurve, CString(), CString(), n, r, f);
  return 1;
}

int KxDbAlignmentLabel::layout_FeatureGetValueSpiral(KxRsPlanEntitySpiral* s, KxDbAlignment* a, const CString& n,
                                                     COleVariant& r, const KxStValue* f) {
  if (s == nullptr || a == nullptr) return 0;
  if (n == L"Номер клотоиды") return ldSetText(r, ldElementNumber(s, a));
  return ldSpiralValue(s, a, n, r, f);
}

int KxDbAlignmentLabel::layout_FeatureGetValueBreak(KxRsPlanEntityBreak* b, KxDbAlignment* a, const CString& n,
                                                    COleVariant& r, const KxStValue* f) {
  if (b == nullptr || a == nullptr) return 0;
  if (n == L"Номер излома") return ldSetText(r, ldElementNumber(b, a));
  // A break is a single point, so its start station and start coordinates are its position.
  if (n == L"Пикет") return ldSetText(r, ldStationText(b->startStation(0), a, f));
  if (n == L"Восток") return ldSet(r, b->startEasting(0));
  if (n == L"Север") return ldSet(r, b->startNorthing(0));
  if (n == L"Угол поворота") return ldSet(r, b->angle());
  if (n == L"Начальное направление") return ldSet(r, b->startAzimuth());
  if (n == L"Конечное направление") return ldSet(r, b->endAzimuth());
  return 1;
}

int KxDbAlignmentLabel::layout_FeatureGetValue(const CString& n, COleVariant& r, const KxStValue* f) {
  const LayoutData& d = layout_data;
  if (d.alignment == nullptr || d.label == nullptr) return 0;
  return kxag::labelValue(layout_data, d.label->type(), d.label->name(), d.label->description(), n, r, f);
}

// Takes a name through four stages: element labels go to their element's function, then come the
// names of the point, alignment and station, then the PI with its spirals and curve, and last the
// profiles and the other alignment. A curve label's PI names join at the second stage.
template <class Label>
int kxag::labelValue(KxAgLabelLayout<Label>& d, KxAg::StyleType kind, const CString& pointName,
                     const CString& pointDescription, const CString& n, COleVariant& r, const KxStValue* f) {
  KxDbAlignment* a = d.alignment;
  if (a == nullptr) return 0;
  const bool piKind = kind == KxAg::kStyleLabelPI;
  const bool curveKind = kind == KxAg::kStyleLabelCurve;

  // Element labels: without their element no value; the PI names of a
  // curve label come back here from the curve's element function.
  if (!piKind && kind != KxAg::kStyleLabelSO && kind != KxAg::kStyleLabelPointOn) {
    KxRsPlanEntity* e = d.planEntity;
    if (e == nullptr) return 0;
    // The exception has to match the prefix test in labelCurveValue, or the two functions would
    // call each other without end.
    if (!(curveKind && n.Find(L"ВУ - ") == 0)) {
      // The real type of the element decides, not the kind of the label, so a label whose element
      // number now belongs to another type is answered with that type's names.
      if (KxRsPlanEntityTangent* t = e->asTangent())
        return KxDbAlignmentLabel::layout_FeatureGetValueTangent(t, a, n, r, f);
      if (KxRsPlanEntityCurve* c = e->asCurve()) return labelCurveValue(d, c, a, n, r, f);
      if (KxRsPlanEntitySpiral* s = e->asSpiral())
        return KxDbAlignmentLabel::layout_FeatureGetValueSpiral(s, a, n, r, f);
      if (KxRsPlanEntityBreak* b = e->asBreak()) return KxDbAlignmentLabel::layout_FeatureGetValueBreak(b, a, n, r, f);
      return 1;
    }
  }

  if (n == L"Название точки") return ldSetText(r, pointName);
  if (n == L"Описание точки") return ldSetText(r, pointDescription);
  if (n == L"Название трассы") return ldSetText(r, a->name());
  if (n == L"Описание трассы") return ldSetText(r, a->description());
  // The station and offset of station/offset and point-on labels answer
  // no value when they are not defined (-1e20).
  const double station = d.stationOffset.x;
  if (n == L"Значение пикета") {
    // A PI label answers its station without this test.
    if (!piKind && station == kNoValue) return 0;
    return ldSetText(r, ldStationText(station, a, f));
  }
  if (n == L"Значение смещения") return piKind ? ldSet(r, d.stationOffset.y) : ldSetKnown(r, d.stationOffset.y);
  if (n == L"Координата - Восток" || n == L"Координата - Север") {
    const ZcGePoint2d p = ldTranslate(d.location);
    return ldSet(r, n == L"Координата - Восток" ? p.x : p.y);
  }
  if (n == L"Направление" || n == L"Перпендикуляр") {
    if (station == kNoValue) return 0;
    const ZcGeVector2d v = a->direction(station);
    // perpVector turns the direction a quarter turn counter-clockwise: (1, 0) becomes (0, 1).
    return ldSet(r, ldAzimuth(n == L"Направление" ? v : v.perpVector()));
  }

  // PI values.
  KxDbAlignment* A = piKind && d.otherAlignment != nullptr ? d.otherAlignment : a;
  if (n == L"ВУ - Номер") {
    // Stored as a long so that the variant holds an integer, in line with the type offered in
    // kLdPIHead.
    r = static_cast<long>(d.piNumber);
    return 1;
  }
  // A is the alignment that owns the PI, and the station text has to be made with the one the
  // station was measured on.
  if (n == L"ВУ - Пикет") return ldSetText(r, ldStationText(d.piStation, A, f));
  if (n == L"ВУ - Восток") return ldSet(r, ldTranslate(d.piPoint).x);
  if (n == L"ВУ - Север") return ldSet(r, ldTranslate(d.piPoint).y);
  if (n == L"ВУ - Входное направление") return ldSet(r, d.piDirectionIn);
  if (n == L"ВУ - Выходное направление") return ldSet(r, d.piDirectionOut);
  if (n == L"ВУ - Угол поворота") return ldSet(r, d.piDeflection);
  if (n == L"ВУ - Сторона поворота") return ldSetText(r, d.piTurnSide == 0 ? L"Вправо" : L"Влево");
  if (n == L"ВУ - Описание") return ldSetText(r, d.piDescription);
  if (n == L"ВУ - Радиус") return ldSetKnown(r, d.piRadius);
  if (n == L"ВУ - Длина") return ldSetKnown(r, d.piLength);
  if (n == L"ВУ - Кривизна") return ldSetKnown(r, d.piCurvature);
  if (n == L"ВУ - Тангенс") return ldSetKnown(r, d.piTangent);
  if (n == L"ВУ - Длина хорды") return ldSetKnown(r, d.piChord);
  if (n == L"ВУ - Домер") return ldSetKnown(r, d.piMiddleOrdinate);
  if (n == L"ВУ - Биссектриса") return ldSetKnown(r, d.piBisectrix);
  // For a curve label these three names match nothing further down either and end at the last
  // return, with 1 and no value set.
  if (!curveKind) {
    if (n == L"ВУ - Входной тангенс") return ldSetKnown(r, d.piTangentIn);
    if (n == L"ВУ - Выходной тангенс") return ldSetKnown(r, d.piTangentOut);
    if (n == L"ВУ - Величина сдвижки") return ldSetKnown(r, d.piShift);
  }
  if (n == L"ВУ - Радиусы многорадиусной кривой - Гор." || n == L"ВУ - Радиусы многорадиусной кривой - Верт.") {
    // Radii written as 100 and 200 come out as "100, 200" for the horizontal name and on two lines
    // for the vertical one. A PI with no listed radii gives an empty text, which still counts as a
    // value.
    const wchar_t* joint = n.Find(L"Гор.") >= 0 ? L", " : L"\n";
    CString text;
    for (int i = 0; i < d.piRadii.length(); ++i) {
      if (i > 0) text += joint;
      // An expression asks for a value by name with no value definition: the
      // radii are then written without one instead of read through a null.
      text += f != nullptr ? const_cast<KxStValue*>(f)->valueString(d.piRadii[i]) : CString();
    }
    return ldSetText(r, text);
  }
  if (n.Find(L"Клотоида 1 - ") == 0 || n.Find(L"Клотоида 2 - ") == 0) {
    // Character 9 is the digit after "Клотоида ": 1 picks the incoming spiral, 2 the outgoing one.
    const KxRsPlanEntitySpiral* s = n[9] == L'1' ? d.piSpiralIn : d.piSpiralOut;
    // A PI without that spiral, such as a plain curve, answers no value.
    if (s == nullptr) return 0;
    // Mid(13) drops the whole prefix, so "Клотоида 1 - Длина" is looked up as "Длина".
    return ldSpiralValue(s, a, n.Mid(13), r, f);
  }
  if (n.Find(L"Кривая - ") == 0) {
    if (d.piCurve == nullptr) return 0;
    const CString rest = n.Mid(9);
    // The length, the angle and the three intersection names are handled here because
    // ldCurveCommon does not know them.
    if (rest == L"Длина") return ldSet(r, d.piCurve->length(1));
    if (rest == L"Угол поворота") return ldSet(r, d.piCurve->angle());
    if (rest == L"ВУ - Пикет")
      return ldSetText(r, ldStationText(a->plan().stationOffset(d.piCurve->intersection(0)).x, a, f));
    if (rest == L"ВУ - Восток") return ldSet(r, ldTranslate(d.piCurve->intersection(0)).x);
    if (rest == L"ВУ - Север") return ldSet(r, ldTranslate(d.piCurve->intersection(0)).y);
    bool known = false;
    // The flag is not needed here: an unknown name returns 1 with nothing set, which is also what
    // this function answers for one.
    return ldCurveCommon(d.piCurve, a, rest, r, f, known);
  }

  // Profiles.
  const double profileStation = piKind ? d.piStation : station;
  // Profiles are read at the PI's station for a PI label and at the label's own station otherwise;
  // the names alone need no station, just an open profile.
  if (n == L"Название Профиля 1") return d.profile1 != nullptr ? ldSetText(r, d.profile1->name()) : 0;
  if (n == L"Название Профиля 2") return d.profile2 != nullptr ? ldSetText(r, d.profile2->name()) : 0;
  if (n == L"Отметка Профиля 1" || n == L"Уклон Профиля 1" || n == L"Отметка Профиля 2" || n == L"Уклон Профиля 2") {
    // The last character of these four names is the profile's digit.
    KxDbStyleEntity* p = n.Right(1) == L"1" ? d.profile1 : d.profile2;
    double elevation = kNoValue, grade = kNoValue;
    if (!ldProfileAt(p, profileStation, elevation, grade)) return 0;
    return ldSetKnown(r, n.Find(L"Отметка") == 0 ? elevation : grade);
  }
  if (n == L"Разность отметок Профиль 1 - Профиль 2" || n == L"Разность отметок Профиль 2 - Профиль 1") {
    double e1 = kNoValue, e2 = kNoValue, g = kNoValue;
    // Both profiles must answer. The grade is not used, so one variable takes it for both calls.
    if (!ldProfileAt(d.profile1, profileStation, e1, g) || !ldProfileAt(d.profile2, profileStation, e2, g)) return 0;
    if (e1 == kNoValue || e2 == kNoValue) return 0;
    ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
    // Rounded before subtracting, so the difference agrees with the two elevations as shown. With
    // two decimals, 10.004 and 9.996 both become 10.00 and the difference is 0, where the raw
    // values would show 0.01.
    e1 = kxstRoundProfileElevation(e1, db);
    e2 = kxstRoundProfileElevation(e2, db);
    // The text "1 - Профиль 2" occurs in just one of the two names, which gives first minus
    // second; the other name gives the opposite sign.
    return ldSet(r, n.Find(L"1 - Профиль 2") > 0 ? e1 - e2 : e2 - e1);
  }
  if (n.Find(L"Сегмент Профиля ") == 0) {
    // Character 16 is the digit that follows "Сегмент Профиля ".
    KxDbStyleEntity* p = n[16] == L'1' ? d.profile1 : d.profile2;
    if (p == nullptr || g_ldProfileSegment == nullptr || profileStation == kNoValue) return 0;
    // Preset to the marker so that an output the query does not fill, such as a radius on a
    // straight segment, gives no value.
    double length = kNoValue, grade = kNoValue, radius = kNoValue;
    if (g_ldProfileSegment(p, profileStation, &length, &grade, &radius) == 0) return 0;
    if (n.Find(L"Длина") > 0) return ldSetKnown(r, length);
    if (n.Find(L"Уклон") > 0) return ldSetKnown(r, grade);
    return ldSetKnown(r, radius);
  }

  // The other alignment of a point-on label.
  if (n == L"Значение междупутья") {
    if (d.otherAlignment == nullptr) return 0;
    // The straight distance between the two points at matching stations, which is not the same as
    // the perpendicular offset unless the alignments run parallel there.
    return ldSet(r, d.location.distanceTo(d.otherLocation));
  }
  if (n.Find(L"Другая трасса - ") == 0) {
    if (d.otherAlignment == nullptr) return 0;
    if (n == L"Другая трасса - Название") return ldSetText(r, d.otherAlignment->name());
    if (n == L"Другая трасса - Координата - Восток") return ldSet(r, ldTranslate(d.otherLocation).x);
    if (n == L"Другая трасса - Координата - Север") return ldSet(r, ldTranslate(d.otherLocation).y);
    // The name and the coordinates above do not need a station; the two directions do.
    if (d.otherStationOffset.x == kNoValue) return 0;
    const ZcGeVector2d v = d.otherAlignment->direction(d.otherStationOffset.x);
    return ldSet(r, ldAzimuth(n == L"Другая трасса - Направление" ? v : v.perpVector()));
  }
  // An unknown name is reported as answered with nothing set, so it is not treated as a missing
  // value.
  return 1;
}

// The two contexts: the label entity's and the label records'.
#define KXAG_LABEL_LAYOUT_FUNCTIONS(Label)                                                                        \
  template void kxag::labelResetLayout(KxAgLabelLayout<Label>&);                                               \
  template void kxag::labelPreparePIData(KxAgLabelLayout<Label>&, KxDbAlignment*, KxDbAlignment*, int, int);   \
  template int kxag::labelValue(KxAgLabelLayout<Label>&, KxAg::StyleType, const CString&, const CString&,      \
                                const CString&, COleVariant&, const KxStValue*);                               \
  template int kxag::labelCurveValue(KxAgLabelLayout<Label>&, KxRsPlanEntityCurve*, KxDbAlignment*,            \
                                     const CString&, COleVariant&, const KxStValue*);
// The template bodies are in a source file and the header just declares them, so each label type
// has to be instantiated here. A further type without its own line would compile in its users and
// fail at link time.
KXAG_LABEL_LAYOUT_FUNCTIONS(KxDbAlignmentLabel)
KXAG_LABEL_LAYOUT_FUNCTIONS(KxRsAlignmentLabel)
#undef KXAG_LABEL_LAYOUT_FUNCTIONS
