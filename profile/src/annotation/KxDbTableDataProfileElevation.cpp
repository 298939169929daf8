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
#include <ge/GeTol.h>
#include <mfc/Variant.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

ZCRX_DXF_DEFINE_MEMBERS(KxDbTableDataProfileElevation, L"KxDbTableData", 33, 4, 3071, L"KXDBTABLEDATAPROFILEELEVATION",
                        kxpfClassAppText(L"Класс ведомости профиля - Отметки профиля"))

ZcArray<KxDbTableDataProfileElevation::TableItem> KxDbTableDataProfileElevation::feature_table_data;
KxDbAlignment* KxDbTableDataProfileElevation::feature_current_alignment = nullptr;

namespace {

// The stations a profile adds to the list.
void PfElProfileStations(const KxDbProfile* profile, int geometry, int extremum, int pvis, std::vector<double>& out) {
  if (profile == nullptr) return;
  for (int i = 0; i < profile->pviCount(); ++i) {
    const KxRsProfilePVI* pvi = profile->pviAt(i);
    const bool curve = pvi->curveType() != 0;
    if (geometry != 0) {
      if (curve) {
        out.push_back(pvi->curveStartPoint().x);
        out.push_back(pvi->curveEndPoint().x);
      } else {
        out.push_back(pvi->station());
      }
    }
    if (extremum != 0 && curve) out.push_back(pvi->curveExtremumPoint().x);
    if (pvis != 0 && pvi->useInReport() != 0) out.push_back(pvi->station());
  }
}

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

KxDbTableDataProfileElevation::KxDbTableDataProfileElevation(const KxDbTableDataProfileElevation& other)
    : KxDbTableData(other), m(other.m) {}

KxDbTableDataProfileElevation& KxDbTableDataProfileElevation::operator=(const KxDbTableDataProfileElevation& other) {
  if (this == &other) return *this;
  KxDbTableData::operator=(other);
  assertWriteEnabled();
  m = other.m;
  return *this;
}

KxDbTableDataProfileElevation::~KxDbTableDataProfileElevation() = default;

template <class T>
void KxDbTableDataProfileElevation::setOption(T& field, const T& value) {
  assertWriteEnabled();
  if (field == value) return;
  field = value;
  setNeedUpdate(1);
}

ZcDbObjectId KxDbTableDataProfileElevation::alignmentId() const {
  assertReadEnabled();
  return KxPfCheckedId<KxDbAlignment>(m.alignment);
}
void KxDbTableDataProfileElevation::setAlignmentId(const ZcDbObjectId& id) { setOption(m.alignment, id); }
ZcDbObjectId KxDbTableDataProfileElevation::profileBlackId() const {
  assertReadEnabled();
  return KxPfCheckedId<KxDbProfile>(m.black);
}
void KxDbTableDataProfileElevation::setProfileBlackId(const ZcDbObjectId& id) { setOption(m.black, id); }
ZcDbObjectId KxDbTableDataProfileElevation::profileRedId() const {
  assertReadEnabled();
  return KxPfCheckedId<KxDbProfile>(m.red);
}
void KxDbTableDataProfileElevation::setProfileRedId(const ZcDbObjectId& id) { setOption(m.red, id); }

// The setter goes through setOption: a changed option marks the table for update.
#define KX_PF_EL_OPTION(Get, Set, Field, Type)                     \
  KXOB_GETTER(KxDbTableDataProfileElevation, Type, Get, m.Field)   \
  void KxDbTableDataProfileElevation::Set(Type value) { setOption(m.Field, value); }
KX_PF_EL_OPTION(useMajorStation, setUseMajorStation, useMajor, int)
KX_PF_EL_OPTION(useAdditionalStation, setUseAdditionalStation, useAdditional, int)
KX_PF_EL_OPTION(additionalStationStep, setAdditionalStationStep, step, double)
KX_PF_EL_OPTION(useHorizontalGeometry, setUseHorizontalGeometry, useHorizontalGeometry, int)
KX_PF_EL_OPTION(useBlackGeometry, setUseBlackGeometry, useBlackGeometry, int)
KX_PF_EL_OPTION(useBlackExtremum, setUseBlackExtremum, useBlackExtremum, int)
KX_PF_EL_OPTION(useBlackPVI, setUseBlackPVI, useBlackPVI, int)
KX_PF_EL_OPTION(useRedGeometry, setUseRedGeometry, useRedGeometry, int)
KX_PF_EL_OPTION(useRedExtremum, setUseRedExtremum, useRedExtremum, int)
KX_PF_EL_OPTION(useRedPVI, setUseRedPVI, useRedPVI, int)
KX_PF_EL_OPTION(useManualStation, setUseManualStation, useManual, int)
#undef KX_PF_EL_OPTION

ZcArray<double> KxDbTableDataProfileElevation::arrayManualStation() const {
  assertReadEnabled();
  return m.manual;
}

void KxDbTableDataProfileElevation::setArrayManualStation(const ZcArray<double>& stations) {
  assertWriteEnabled();
  m.manual = stations;
  setNeedUpdate(1);
}

// --- table source ---

KxSt::DocumentType KxDbTableDataProfileElevation::documentType() const { return KxSt::kProfileTableElevation; }

int KxDbTableDataProfileElevation::isDataUsingRange() const { return 1; }

double KxDbTableDataProfileElevation::rangeEndValue() const {
  if (useRangeAutoEnd() == 0) return KxDbTableData::rangeEndValue();
  KxDbAlignment* alignment = nullptr;
  if (m.alignment.isNull() || zcdbOpenObject(alignment, m.alignment, ZcDb::kForRead) != Zcad::eOk) return KxSt::kNoValue;
  const double end = alignment->plan().endStation();
  alignment->close();
  return end;
}

void KxDbTableDataProfileElevation::makeStationList(KxDbAlignment* alignment, ZcArray<double>& stations) const {
  std::vector<double> list;
  if (m.useMajor != 0) {
    ZcArray<double> major;
    if (alignment->getStationLength(major, 0, m.useAdditional, m.step, KxSt::kStationDelimiter100) != 0)
      for (int i = 0; i < major.length(); ++i) list.push_back(std::fabs(major[i]));
  } else if (m.useAdditional != 0 && m.step > 0.0) {
    // A step of 0 or less would never reach the end: it adds no station.
    const double end = alignment->plan().endStation();
    for (int i = 0; i * m.step < end; ++i) list.push_back(i * m.step);
    list.push_back(end);
  }
  if (m.useHorizontalGeometry != 0) {
    ZcArray<double> points;
    if (alignment->plan().getHorizontalGeometryPoints(points, nullptr, nullptr, 0) != 0)
      for (int i = 0; i < points.length(); ++i) list.push_back(points[i]);
  }
  if (KxDbProfile* black = KxPfOpenForRead<KxDbProfile>(m.black); black != nullptr) {
    PfElProfileStations(black, m.useBlackGeometry, m.useBlackExtremum, m.useBlackPVI, list);
    black->close();
  }
  if (KxDbProfile* red = KxPfOpenForRead<KxDbProfile>(m.red); red != nullptr) {
    PfElProfileStations(red, m.useRedGeometry, m.useRedExtremum, m.useRedPVI, list);
    red->close();
  }
  if (m.useManual != 0)
    for (int i = 0; i < m.manual.length(); ++i) list.push_back(m.manual[i]);
  list.push_back(rangeStartValue());
  list.push_back(rangeEndValue());
  std::sort(list.begin(), list.end());
  stations.setLogicalLength(0);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (isInsideRange(list[i]) == 0) continue;
    if (i > 0 && list[i] == list[i - 1]) continue;
    stations.append(list[i]);
  }
}

int KxDbTableDataProfileElevation::approximateItemCount() const {
  KxDbAlignment* alignment = nullptr;
  if (m.alignment.isNull() || zcdbOpenObject(alignment, m.alignment, ZcDb::kForRead) != Zcad::eOk) return 0;
  ZcArray<double> stations;
  makeStationList(alignment, stations);
  alignment->close();
  return stations.length();
}

void KxDbTableDataProfileElevation::connectToTableStyle(KxDbTableStyle* style) {
  if (style != nullptr) connectToTableStyleData(style->featureData());
}

int KxDbTableDataProfileElevation::startCreateTable(KxDbTableStyle*) {
  KxDbAlignment* alignment = nullptr;
  if (m.alignment.isNull() || zcdbOpenObject(alignment, m.alignment, ZcDb::kForRead) != Zcad::eOk) return 0;
  ZcArray<double> stations;
  makeStationList(alignment, stations);
  KxDbProfile* black = KxPfOpenForRead<KxDbProfile>(m.black);
  KxDbProfile* red = KxPfOpenForRead<KxDbProfile>(m.red);
  feature_table_data.setLogicalLength(0);
  int redCursor = 0, pviCursor = 0;
  for (int i = 0; i < stations.length(); ++i) {
    TableItem row;
    const double s = stations[i];
    row.number = i + 1;
    row.station = s;
    if (i + 1 < stations.length()) row.distance = stations[i + 1] - s;
    if (black != nullptr) {
      row.blackElevation = black->elevationAt(s);
      row.blackGrade = black->gradeAt(s, -1);
    }
    if (red != nullptr) {
      // The first PVI whose piece covers the station, asked in list order.
      // Rows run up the stations and the pieces along them, so the search
      // resumes one PVI before the last hit; a station off the profile
      // (no elevation there) is not searched.
      const int pvis = red->pviCount();
      if (red->elevationAt(s) != KxSt::kNoValue) {
        for (int pass = 0; pass < 2 && row.redElevation == KxSt::kNoValue; ++pass) {
          for (int k = pass == 0 ? redCursor : 0; k < (pass == 0 ? pvis : redCursor); ++k) {
            double elevation = 0.0, grade = 0.0, radius = KxSt::kNoValue;
            if (red->pviAt(k)->getDataAt(s, elevation, grade, &radius) == 0) continue;
            row.redElevation = elevation;
            row.redGrade = grade;
            row.redRadius = radius;
            redCursor = k > 0 ? k - 1 : 0;
            break;
          }
        }
      }
      // A PVI at the station (within the geometric tolerance).
      while (pviCursor < pvis && red->pviAt(pviCursor)->station() < s - 1.0) ++pviCursor;
      for (int k = pviCursor; k < pvis && red->pviAt(k)->station() <= s + 1.0; ++k) {
        const KxRsProfilePVI* pvi = red->pviAt(k);
        if (std::fabs(pvi->station() - s) > ZcGeContext::gTol.equalPoint()) continue;
        row.redGradeIn = pvi->gradeIn(0);
        row.redGradeOut = pvi->gradeOut(0);
        break;
      }
    }
    if (row.blackElevation != KxSt::kNoValue && row.redElevation != KxSt::kNoValue) {
      row.workElevation = row.redElevation - row.blackElevation;
      if (row.workElevation >= 0.0) row.fill = row.workElevation;
      else row.cut = row.workElevation;
    }
    feature_table_data.append(row);
  }
  if (black != nullptr) black->close();
  if (red != nullptr) red->close();
  feature_current_alignment = alignment;
  return 1;
}

int KxDbTableDataProfileElevation::itemCount() const { return feature_table_data.length(); }

void KxDbTableDataProfileElevation::finishCreateTable(KxDbTableStyle*) {
  if (feature_current_alignment != nullptr) feature_current_alignment->close();
  feature_current_alignment = nullptr;
  feature_table_data.setLogicalLength(0);
}

int KxDbTableDataProfileElevation::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                         const KxStValue* format) {
  const int index = currentItem();
  if (index < 0 || index >= feature_table_data.length()) return 0;
  const TableItem& r = feature_table_data[index];
  int which = -1;
  for (int k = 0; k < static_cast<int>(std::size(kPfElValues)); ++k)
    if (name.Compare(kPfElValues[k].name) == 0) which = k;
  const double reals[] = {r.blackElevation, r.redElevation, r.workElevation, r.fill,     r.cut,
                          r.blackGrade,     r.redGrade,     r.redGradeIn,    r.redGradeOut, r.redRadius};
  switch (which) {
    case 0: value = static_cast<long>(r.number); return 1;
    case 1: {
      std::unique_ptr<KxStValue> copy(format != nullptr ? format->clone() : nullptr);
      value = COleVariant(kxdbStationToString(r.station, feature_current_alignment, 0, copy.get()));
      return 1;
    }
    case 2: value = r.distance; return 1;
    case -1: return 1;
    default: {
      const double v = reals[which - 3];
      if (v == KxSt::kNoValue) return 0;
      value = v;
      return 1;
    }
  }
}

void KxDbTableDataProfileElevation::connectToTableStyleData(KxStFeatureData& data) {
  data.clearData();
  data.setFeatureGetValueFunc(&KxDbTableDataProfileElevation::layout_FeatureGetValue);
  for (const auto& v : kPfElValues) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), 1, 0, 0);
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  data.expressionStorageAttach(kxpfExpressionStorageOf(42, services != nullptr ? services->workingDatabase() : nullptr));
}

void KxDbTableDataProfileElevation::makeDefaultTableStyle(KxDbTableStyle* style) {
  if (style == nullptr) return;
  style->makeDefault();
  style->setCanBeSorted(0);
  style->setCanBeShifted(1);
  const wchar_t* const design = L"Проектный профиль";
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
  add(nullptr, L"Расстояние, м", content(KxSt::kValueDistance, L"Расстояние"), 1);
  add(nullptr, L"Отметка земли, м", content(KxSt::kValueElevation, L"Отметка - Существующая"), 0);
  add(design, L"отметка, м", content(KxSt::kValueElevation, L"Отметка - Проектная"), 0);
  add(design, L"рабочая отметка, м", content(KxSt::kValueElevation, L"Отметка - Рабочая"), 0);
  add(design, L"насыпь, м", content(KxSt::kValueElevation, L"Отметка - Рабочая насыпь"), 0);
  add(design, L"выемка, м", content(KxSt::kValueElevation, L"Отметка - Рабочая выемка"), 0);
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
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m.alignment));
  filer->writeSoftPointerId(ZcDbSoftPointerId(m.black));
  filer->writeSoftPointerId(ZcDbSoftPointerId(m.red));
  filer->writeBoolean(m.useMajor);
  filer->writeBoolean(m.useAdditional);
  filer->writeDouble(m.step);
  for (int flag : {m.useHorizontalGeometry, m.useBlackGeometry, m.useBlackExtremum, m.useBlackPVI, m.useRedGeometry,
                   m.useRedExtremum, m.useRedPVI, m.useManual})
    filer->writeBoolean(flag);
  ZcGeDwgIO::outFields(filer, m.manual);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbTableDataProfileElevation::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version != 1) return filer->filerStatus();
  ZcDbSoftPointerId id;
  filer->readSoftPointerId(&id);
  m.alignment = id;
  filer->readSoftPointerId(&id);
  m.black = id;
  filer->readSoftPointerId(&id);
  m.red = id;
  filer->readBoolean(&m.useMajor);
  filer->readBoolean(&m.useAdditional);
  filer->readDouble(&m.step);
  for (int* flag : {&m.useHorizontalGeometry, &m.useBlackGeometry, &m.useBlackExtremum, &m.useBlackPVI,
                    &m.useRedGeometry, &m.useRedExtremum, &m.useRedPVI, &m.useManual})
    filer->readBoolean(flag);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (const Zcad::ErrorStatus es = ZcGeDwgIO::inFields(filer, m.manual); es != Zcad::eOk) return es;
  return filer->filerStatus();
}
