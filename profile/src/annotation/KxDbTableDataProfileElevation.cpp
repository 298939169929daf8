// The profile elevation schedule: its stations, rows, cell values, default
// style and filing.
#include "KxDbTableDataProfileElevation.h"

#include "KxPfModuleQueries.h"

#include "KxDbProfile.h"
#include "KxPfClassText.h"
#include "KxPfTableDataRefs.h"
#include "KxRsProfileGenerator.h"
#include "KxRsProfilePVI.h"

#include <appearance/KxStNoValue.h>
#include <KxAgStationText.h>
#include <KxDbAlignment.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsTableStyleColumn.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueGrade.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>
#include <db/HostApplicationServices.h>
#include <mfc/Variant.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Builds a table of ground and design elevations along an alignment. startCreateTable takes a
// sorted list of stations from makeStationList, samples the black and red profiles at each one and
// keeps the finished rows in static storage. Cells are then fetched by value name through the
// layout_FeatureGetValue callback, and finishCreateTable empties the storage. Because the rows and
// the open alignment are static, one table of this class can be under construction at a time, and
// a successful start must be followed by a finish before the next start. Changed options mark the
// table for update and are filed in a fixed order.
ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataProfileElevation, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAPROFILEELEVATION",
                        kxpfClassAppText(L"Класс ведомости профиля - Отметки профиля"))

ZcArray<KxDbTableDataProfileElevation::TableItem> KxDbTableDataProfileElevation::feature_table_data;
// Stays open for read from a successful startCreateTable until finishCreateTable, because station
// cells are turned into text with it after the rows are built. Null means there is nothing for
// finishCreateTable to close.
KxDbAlignment* KxDbTableDataProfileElevation::feature_current_alignment = nullptr;

namespace {

// The stations a profile adds to the list.
void PfElProfileStations(const KxDbProfile* profile, int geometry, int extremum, int pvis, std::vector<double>& out) {
  if (profile == nullptr) return;
  // The result is neither sorted nor free of duplicates; makeStationList does both afterwards. For
  // a PVI at 100 with a curve from 80 to 120, geometry adds 80 and 120, extremum adds the station
  // of the curve's extremum, and pvis adds 100 if the PVI is to be used in reports.
  for (int i = 0; i < profile->pviCount(); ++i) {
    const KxRsProfilePVI* pvi = profile->pviAt(i);
    const bool curve = pvi->curveType() != 0;
    if (geometry != 0) {
      // A curve is represented by its two ends, a plain break by the PVI itself, so the PVI
      // station of a curve gets in through the pvis switch below and not from here.
      if (curve) {
        out.push_back(pvi->curveStartPoint().x);
        out.push_back(pvi->curveEndPoint().x);
      } else {
        out.push_back(pvi->station());
      }
    }
    if (extremum != 0 && curve) out.push_back(pvi->curveExtremumPoint().x);
    // A PVI without a curve is pushed twice when both geometry and pvis are on; the equal
    // neighbours are merged after sorting.
    if (pvis != 0 && pvi->useInReport() != 0) out.push_back(pvi->station());
  }
}

// The order of these entries matters as much as the names. layout_FeatureGetValue turns a name
// into its index here, answers indexes 0 to 2 itself and reads index 3 and up from its own array
// at index minus 3, so an entry added or moved here has to be matched there. The default style
// repeats the same names as literals.
const struct {
  const wchar_t* name;
  KxSt::ValueType type;
} kPfElValues[] = {
    {L"Номер строки", KxSt::kValueInteger},
    {L"Пикет", KxSt::kValueStation},
    {L"Расстояние", KxSt::kValueDistance},
    {L"Отметка - Существующая", KxSt::kValueElevation},
    {L"Отметка - Проектная", KxSt::kValueElevation},
    {L"Отметка - Рабочая", KxSt::kValueElevation},
    {L"Отметка - Рабочая насыпь", KxSt::kValueElevation},
    {L"Отметка - Рабочая выемка", KxSt::kValueElevation},
    {L"Уклон - Существующий", KxSt::kValueGrade},
    {L"Уклон - Проектный", KxSt::kValueGrade},
    {L"Уклон - Проектный входной", KxSt::kValueGrade},
    {L"Уклон - Проектный выходной", KxSt::kValueGrade},
    {L"Радиус проектной кривой", KxSt::kValueDistance},
};

}  // namespace

KxDbTableDataProfileElevation::KxDbTableDataProfileElevation() {
  KxDbTableData::setName(CString(L"Ведомость отметок профиля"));
}

// The fields of this class are copied by the assignment operator, so a new field has to be added
// there and in both filing methods, but not here.
KxDbTableDataProfileElevation::KxDbTableDataProfileElevation(const KxDbTableDataProfileElevation& other)
    : KxDbTableData(other) {
  *this = other;
}

KxDbTableDataProfileElevation& KxDbTableDataProfileElevation::operator=(const KxDbTableDataProfileElevation& other) {
  if (this == &other) return *this;
  KxDbTableData::operator=(other);
  assertWriteEnabled();
  // The alignment and the profiles are copied as ids, so the copy refers to the same drawing
  // objects as the source.
  m_alignment = other.m_alignment;
  m_profileBlack = other.m_profileBlack;
  m_profileRed = other.m_profileRed;
  m_useMajorStation = other.m_useMajorStation;
  m_useAdditionalStation = other.m_useAdditionalStation;
  m_additionalStationStep = other.m_additionalStationStep;
  m_useHorizontalGeometry = other.m_useHorizontalGeometry;
  m_useBlackGeometry = other.m_useBlackGeometry;
  m_useBlackExtremum = other.m_useBlackExtremum;
  m_useBlackPVI = other.m_useBlackPVI;
  m_useRedGeometry = other.m_useRedGeometry;
  m_useRedExtremum = other.m_useRedExtremum;
  m_useRedPVI = other.m_useRedPVI;
  m_useManualStation = other.m_useManualStation;
  m_arrayManualStation = other.m_arrayManualStation;
  return *this;
}

KxDbTableDataProfileElevation::~KxDbTableDataProfileElevation() = default;

// Common path of the option setters. Write access is asserted before the comparison, so even a
// call that changes nothing needs the object open for write. An equal value leaves the table as it
// is and does not ask for an update.
template <class T>
void KxDbTableDataProfileElevation::setOption(T& field, const T& value) {
  assertWriteEnabled();
  if (field == value) return;
  field = value;
  setNeedUpdate(1);
}

// Readers get the id after KxPfCheckedId has looked at it, while setOption compares, and filing
// writes, the id as stored.
ZcDbObjectId KxDbTableDataProfileElevation::alignmentId() const {
  assertReadEnabled();
  return KxPfCheckedId<KxDbAlignment>(m_alignment);
}
void KxDbTableDataProfileElevation::setAlignmentId(const ZcDbObjectId& id) { setOption(m_alignment, id); }
ZcDbObjectId KxDbTableDataProfileElevation::profileBlackId() const {
  assertReadEnabled();
  return KxPfCheckedId<KxDbProfile>(m_profileBlack);
}
void KxDbTableDataProfileElevation::setProfileBlackId(const ZcDbObjectId& id) { setOption(m_profileBlack, id); }
ZcDbObjectId KxDbTableDataProfileElevation::profileRedId() const {
  assertReadEnabled();
  return KxPfCheckedId<KxDbProfile>(m_profileRed);
}
void KxDbTableDataProfileElevation::setProfileRedId(const ZcDbObjectId& id) { setOption(m_profileRed, id); }

// The setter goes through setOption: a changed option marks the table for update.
#define KX_PF_EL_OPTION(Get, Set, Type)                     \
  KXOB_GETTER(KxDbTableDataProfileElevation, Type, Get, m_##Get)   \
  void KxDbTableDataProfileElevation::Set(Type value) { setOption(m_##Get, value); }
KX_PF_EL_OPTION(useMajorStation, setUseMajorStation, int)
KX_PF_EL_OPTION(useAdditionalStation, setUseAdditionalStation, int)
KX_PF_EL_OPTION(additionalStationStep, setAdditionalStationStep, double)
KX_PF_EL_OPTION(useHorizontalGeometry, setUseHorizontalGeometry, int)
KX_PF_EL_OPTION(useBlackGeometry, setUseBlackGeometry, int)
KX_PF_EL_OPTION(useBlackExtremum, setUseBlackExtremum, int)
KX_PF_EL_OPTION(useBlackPVI, setUseBlackPVI, int)
KX_PF_EL_OPTION(useRedGeometry, setUseRedGeometry, int)
KX_PF_EL_OPTION(useRedExtremum, setUseRedExtremum, int)
KX_PF_EL_OPTION(useRedPVI, setUseRedPVI, int)
KX_PF_EL_OPTION(useManualStation, setUseManualStation, int)
#undef KX_PF_EL_OPTION

ZcArray<double> KxDbTableDataProfileElevation::arrayManualStation() const {
  assertReadEnabled();
  return m_arrayManualStation;
}

// Unlike the other setters this one does not compare first: setting the same list again still
// marks the table for update.
void KxDbTableDataProfileElevation::setArrayManualStation(const ZcArray<double>& stations) {
  assertWriteEnabled();
  m_arrayManualStation = stations;
  setNeedUpdate(1);
}

// --- table source ---

KxSt::DocumentType KxDbTableDataProfileElevation::documentType() const { return KxSt::kProfileTableElevation; }

int KxDbTableDataProfileElevation::isDataUsingRange() const { return 1; }

// With the automatic end switched on, the range follows the alignment's current end station
// instead of the stored number. An unset or unopenable alignment gives kNoValue, which callers
// must not take for a station.
double KxDbTableDataProfileElevation::rangeEndValue() const {
  if (useRangeAutoEnd() == 0) return KxDbTableData::rangeEndValue();
  KxDbAlignment* alignment = nullptr;
  if (m_alignment.isNull() || zcdbOpenObject(alignment, m_alignment, ZcDb::kForRead) != Zcad::eOk) return KxSt::kNoValue;
  const double end = alignment->plan().endStation();
  alignment->close();
  return end;
}

// Collects candidates from every source that is switched on into one unsorted list, then sorts,
// filters by range and merges equal values. The caller keeps the alignment open; the profiles are
// opened and closed here. Both approximateItemCount and startCreateTable use it, which keeps the
// count and the rows in agreement.
void KxDbTableDataProfileElevation::makeStationList(KxDbAlignment* alignment, ZcArray<double>& stations) const {
  std::vector<double> list;
  // With major stations on, the additional step is handed to getStationLength together with them,
  // so the branch below handles additional stations just for the case where major ones are off.
  // The sign of a returned station is dropped before it goes into the list.
  if (m_useMajorStation != 0) {
    ZcArray<double> major;
    if (alignment->getStationLength(major, 0, m_useAdditionalStation, m_additionalStationStep, KxSt::kStationDelimiter100) != 0)
      for (int i = 0; i < major.length(); ++i) list.push_back(std::fabs(major[i]));
  } else if (m_useAdditionalStation != 0 && m_additionalStationStep > 0.0) {
    // A step of 0 or less would never reach the end: it adds no station.
    const double end = alignment->plan().endStation();
    // Each station is computed as i times the step, not by repeated addition, so rounding errors
    // do not pile up. The end is appended separately because the loop stops short of it: a step of
    // 20 on a length of 50 gives 0, 20, 40 and then 50.
    for (int i = 0; i * m_additionalStationStep < end; ++i) list.push_back(i * m_additionalStationStep);
    list.push_back(end);
  }
  if (m_useHorizontalGeometry != 0) {
    ZcArray<double> points;
    if (alignment->plan().getHorizontalGeometryPoints(points, nullptr, nullptr, 0) != 0)
      for (int i = 0; i < points.length(); ++i) list.push_back(points[i]);
  }
  // Either profile may be missing, in which case it adds no stations. The profile can be closed
  // straight away because the list holds plain numbers and no pointers into it.
  if (KxDbProfile* black = KxPfOpenForRead<KxDbProfile>(m_profileBlack); black != nullptr) {
    PfElProfileStations(black, m_useBlackGeometry, m_useBlackExtremum, m_useBlackPVI, list);
    black->close();
  }
  if (KxDbProfile* red = KxPfOpenForRead<KxDbProfile>(m_profileRed); red != nullptr) {
    PfElProfileStations(red, m_useRedGeometry, m_useRedExtremum, m_useRedPVI, list);
    red->close();
  }
  if (m_useManualStation != 0)
    for (int i = 0; i < m_arrayManualStation.length(); ++i) list.push_back(m_arrayManualStation[i]);
  // The bounds of the range are candidates too, so a table can begin and end exactly there even if
  // no other source has a station at those places. rangeEndValue may open the alignment once more
  // for read, which is allowed beside the caller's own read open.
  list.push_back(rangeStartValue());
  list.push_back(rangeEndValue());
  std::sort(list.begin(), list.end());
  stations.setLogicalLength(0);
  // Sorting has put equal values side by side, so a look at the previous entry is enough: 0, 80,
  // 100, 100, 120 becomes 0, 80, 100, 120. Comparing with the previous candidate, even one that
  // was skipped, is correct because equal stations get the same answer from the range test. The
  // comparison is exact, with no tolerance.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (isInsideRange(list[i]) == 0) continue;
    if (i > 0 && list[i] == list[i - 1]) continue;
    stations.append(list[i]);
  }
}

// Builds the same list as startCreateTable, which makes one row per station, and samples no
// profile. Without an alignment the count is 0.
int KxDbTableDataProfileElevation::approximateItemCount() const {
  KxDbAlignment* alignment = nullptr;
  if (m_alignment.isNull() || zcdbOpenObject(alignment, m_alignment, ZcDb::kForRead) != Zcad::eOk) return 0;
  ZcArray<double> stations;
  makeStationList(alignment, stations);
  alignment->close();
  return stations.length();
}

void KxDbTableDataProfileElevation::connectToTableStyle(KxDbTableStyle* style) const {
  if (style != nullptr) connectToTableStyleData(style->featureData());
}

// Computes every row up front, so that later cell requests just read stored numbers. A return of 0
// means the alignment could not be opened; nothing has been stored or left open then. On success
// the alignment stays open and finishCreateTable has to close it.
int KxDbTableDataProfileElevation::startCreateTable(KxDbTableStyle*) const {
  KxDbAlignment* alignment = nullptr;
  if (m_alignment.isNull() || zcdbOpenObject(alignment, m_alignment, ZcDb::kForRead) != Zcad::eOk) return 0;
  ZcArray<double> stations;
  makeStationList(alignment, stations);
  // Both profiles are optional. Without one, the row fields that depend on it keep the defaults of
  // TableItem, and the table is still built.
  KxDbProfile* black = KxPfOpenForRead<KxDbProfile>(m_profileBlack);
  KxDbProfile* red = KxPfOpenForRead<KxDbProfile>(m_profileRed);
  for (int i = 0; i < stations.length(); ++i) {
    TableItem row;
    const double s = stations[i];
    row.number = i + 1;
    row.station = s;
    // The distance belongs to the row where the interval starts: stations 0, 20, 50 store 20 in
    // the first row and 30 in the second. The last row has no following station, so nothing is
    // assigned there.
    if (i + 1 < stations.length()) row.distance = stations[i + 1] - s;
    if (black != nullptr) {
      row.blackElevation = black->elevationAt(s);
      row.blackGrade = black->gradeAt(s, -1);
    }
    if (red != nullptr) {
      // The first PVI, in order, whose piece covers the station.
      double elevation = 0.0, grade = 0.0, radius = KxSt::kNoValue;
      // Locals receive the answer and are copied on success alone, so a station the red profile
      // does not cover leaves the row's defaults in place.
      if (red->getProfileDataAtStation(s, elevation, grade, &radius) != 0) {
        row.redElevation = elevation;
        row.redGrade = grade;
        row.redRadius = radius;
      }
      if (const KxRsProfilePVI* pvi = red->pviAt(s); pvi != nullptr) {
        row.redGradeIn = pvi->gradeIn(0);
        row.redGradeOut = pvi->gradeOut(0);
      }
    }
    // Work elevation is design minus ground and needs both. Design 101.5 over ground 100.0 gives
    // 1.5, stored as fill as well; design 99.2 gives -0.8, stored as cut with its minus sign. A
    // difference of exactly 0 counts as fill, and the field not chosen keeps its default.
    if (row.blackElevation != KxSt::kNoValue && row.redElevation != KxSt::kNoValue) {
      row.workElevation = row.redElevation - row.blackElevation;
      if (row.workElevation >= 0.0) row.fill = row.workElevation;
      else row.cut = row.workElevation;
    }
    feature_table_data.append(row);
  }
  // The rows hold copies of all profile values, so the profiles need not stay open as the
  // alignment does.
  if (black != nullptr) black->close();
  if (red != nullptr) red->close();
  feature_current_alignment = alignment;
  return 1;
}

int KxDbTableDataProfileElevation::itemCount() const { return feature_table_data.length(); }

// Ends what startCreateTable began. Emptying the array matters because the next start appends to
// it without clearing. The null test and the reset of the pointer make a second call, or one after
// a failed start, harmless.
void KxDbTableDataProfileElevation::finishCreateTable(KxDbTableStyle*) const {
  if (feature_current_alignment != nullptr) feature_current_alignment->close();
  feature_current_alignment = nullptr;
  feature_table_data.setLogicalLength(0);
}

// Callback that answers one cell: the row comes from currentItem, the value from the name. A
// return of 0 reports that there is no value to show, for a row index out of range or for a number
// that is kNoValue.
int KxDbTableDataProfileElevation::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                         const KxStValue* format) {
  const int index = currentItem();
  if (index < 0 || index >= feature_table_data.length()) return 0;
  const TableItem& r = feature_table_data[index];
  int which = -1;
  // Names are compared whole and case-sensitively; which stays -1 if none matches.
  for (int k = 0; k < static_cast<int>(std::size(kPfElValues)); ++k)
    if (name.Compare(kPfElValues[k].name) == 0) which = k;
  // Must list the fields in the order of kPfElValues from index 3 on. Index 3, the existing
  // elevation, reads reals[0], and index 12, the design radius, reads reals[9].
  const double reals[] = {r.blackElevation, r.redElevation, r.workElevation, r.fill,     r.cut,
                          r.blackGrade,     r.redGrade,     r.redGradeIn,    r.redGradeOut, r.redRadius};
  switch (which) {
    case 0: value = static_cast<long>(r.number); return 1;
    case 1: {
      // The caller's format is const, so a clone is passed to the text conversion and freed on
      // return. Without a format a null pointer is passed.
      std::unique_ptr<KxStValue> copy(format != nullptr ? format->clone() : nullptr);
      value = COleVariant(kxdbStationToString(r.station, feature_current_alignment, 0, copy.get()));
      return 1;
    }
    case 2: value = r.distance; return 1;
    // An unknown name is reported as handled, with value left as the caller passed it.
    case -1: return 1;
    default: {
      const double v = reals[which - 3];
      if (v == KxSt::kNoValue) return 0;
      value = v;
      return 1;
    }
  }
}

// Registers the value names and the callback that answers them. Both sides use kPfElValues, so a
// name offered by the style can be found again when a cell is filled. Clearing comes first because
// the calls below append.
void KxDbTableDataProfileElevation::connectToTableStyleData(KxStFeatureData& data) {
  data.clearData();
  data.setFeatureGetValueFunc(&KxDbTableDataProfileElevation::layout_FeatureGetValue);
  for (const auto& v : kPfElValues) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), 1, 0, 0);
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  data.expressionStorageAttach(kxpfExpressionStorageOf(42, services != nullptr ? services->workingDatabase() : nullptr));
}

// Fills a style with the standard columns; a null style is ignored. The content names are literals
// that must match kPfElValues letter for letter, or layout_FeatureGetValue will not recognise
// them.
void KxDbTableDataProfileElevation::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;
  style->makeDefault();
  // Sorting is off: each distance refers to the following row, so it has meaning only while the
  // rows stay in station order.
  style->setCanBeSorted(0);
  style->setCanBeShifted(1);
  const wchar_t* const design = L"Проектный профиль";
  // The new column is handed to the style by append and is not deleted here. A null upper header
  // leaves the column without one.
  auto add = [&](const wchar_t* upper, const wchar_t* header, const CString& content, int shifted) {
    auto* column = new KxRsTableStyleColumn();
    if (upper != nullptr) column->setUpperHeaderText(CString(upper));
    column->setHeaderText(CString(header));
    if (shifted != 0) column->setIsShifted(1);
    column->setContentValue(content);
    style->append(column);
  };
  auto content = [](KxSt::ValueType type, const wchar_t* name) { return kxstDefaultValueFormatString(type, name, nullptr); };
  add(nullptr, L"№", content(KxSt::kValueInteger, L"Номер строки"), 0);
  add(nullptr, L"Пикет", content(KxSt::kValueStation, L"Пикет"), 0);
  // The one shifted column: its value describes the interval between this row's station and the
  // next, not the station itself.
  add(nullptr, L"Расстояние, м", content(KxSt::kValueDistance, L"Расстояние"), 1);
  add(nullptr, L"Отметка земли, м", content(KxSt::kValueElevation, L"Отметка - Существующая"), 0);
  add(design, L"отметка, м", content(KxSt::kValueElevation, L"Отметка - Проектная"), 0);
  add(design, L"рабочая отметка, м", content(KxSt::kValueElevation, L"Отметка - Рабочая"), 0);
  add(design, L"насыпь, м", content(KxSt::kValueElevation, L"Отметка - Рабочая насыпь"), 0);
  add(design, L"выемка, м", content(KxSt::kValueElevation, L"Отметка - Рабочая выемка"), 0);
  // The grade column sets its own format and precision instead of taking the default text. If the
  // default value is not a KxStValueGrade, the string stays empty and the column is added with
  // empty content.
  CString grade;
  std::unique_ptr<KxStValue> value(kxstDefaultValue(KxSt::kValueGrade, L"Уклон - Проектный", nullptr));
  if (auto* g = dynamic_cast<KxStValueGrade*>(value.get()); g != nullptr) {
    g->setFormat(static_cast<KxSt::GradeFormatType>(3));
    g->setPrecision(static_cast<KxSt::PrecisionType>(1));
    grade = g->formatString();
  }
  add(design, L"уклон, \u2030", grade, 0);
  add(design, L"радиус, м", content(KxSt::kValueDistance, L"Радиус проектной кривой"), 0);
}

// --- filing ---

Zcad::ErrorStatus KxDbTableDataProfileElevation::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version goes right after the base class data, because dwgInFields needs it before it can
  // interpret what follows. The order of the writes below is the file format and must match the
  // reads one for one.
  filer->writeUInt32(kCurrentVersionNumber);
  // Soft pointers neither own their targets nor protect them from being purged, so a stored id may
  // lead nowhere later; the code that opens them allows for that.
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_alignment));
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_profileBlack));
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_profileRed));
  filer->writeBoolean(m_useMajorStation);
  filer->writeBoolean(m_useAdditionalStation);
  filer->writeDouble(m_additionalStationStep);
  // These eight flags are written without any tag. Their order here must equal the order of the
  // pointer list in dwgInFields, otherwise options would change places after loading.
  for (int flag : {m_useHorizontalGeometry, m_useBlackGeometry, m_useBlackExtremum, m_useBlackPVI, m_useRedGeometry,
                   m_useRedExtremum, m_useRedPVI, m_useManualStation})
    filer->writeBoolean(flag);
  ZcGeDwgIO::outFields(filer, m_arrayManualStation);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbTableDataProfileElevation::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Fields are read for version 1 alone; for another number the method stops here and the members
  // keep the values they had.
  if (version != 1) return filer->filerStatus();
  ZcDbSoftPointerId id;
  filer->readSoftPointerId(&id);
  m_alignment = id;
  filer->readSoftPointerId(&id);
  m_profileBlack = id;
  filer->readSoftPointerId(&id);
  m_profileRed = id;
  filer->readBoolean(&m_useMajorStation);
  filer->readBoolean(&m_useAdditionalStation);
  filer->readDouble(&m_additionalStationStep);
  for (int* flag : {&m_useHorizontalGeometry, &m_useBlackGeometry, &m_useBlackExtremum, &m_useBlackPVI,
                    &m_useRedGeometry, &m_useRedExtremum, &m_useRedPVI, &m_useManualStation})
    filer->readBoolean(flag);
  // The status is checked before the array is read, so that inFields does not start on a filer
  // that has already failed.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (const Zcad::ErrorStatus es = ZcGeDwgIO::inFields(filer, m_arrayManualStation); es != Zcad::eOk) return es;
  return filer->filerStatus();
}
