// The drawing of section view bands: the border and title block every band
// shares, the section data band's offset, point, projection, alignment and
// distance labels, the segment band's cells, and the values and cell
// anchors their label layouts read while they draw.
#include "KxDbSectionView.h"
#include "KxDbSectionViewBandSet.h"
#include "KxDbSectionViewBandStyle.h"
#include "KxDbSectionViewBandStyleSection.h"
#include "KxDbSectionViewBandStyleSegment.h"
#include "KxRsSectionViewAlignmentSet.h"
#include "KxRsSectionViewProjectionSet.h"
#include "KxScViewLineAccess.h"

#include <appearance/KxStNoValue.h>
#include <KxAgExports.h>
#include <KxAgObjectManager.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsStyleSelector.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStConversion.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/HostApplicationServices.h>
#include <dbent/MText.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

KxDbSectionViewBandStyle::LayoutData KxDbSectionViewBandStyle::layout_data;
KxDbSectionViewBandStyleSection::LayoutData KxDbSectionViewBandStyleSection::layout_data;
KxDbSectionViewBandStyleSegment::LayoutData KxDbSectionViewBandStyleSegment::layout_data;

namespace {

bool BdShown(KxRsDisplayStyle* component, ZcDbEntity* entity) {
  return component != nullptr && component->visibleForDraw(entity) != 0;
}

void BdLine(ZcGiWorldDraw* draw, const ZcGePoint2d& a, const ZcGePoint2d& b) {
  const ZcGePoint3d line[2] = {ZcGePoint3d(a.x, a.y, 0.0), ZcGePoint3d(b.x, b.y, 0.0)};
  draw->geometry().polyline(2, line, nullptr, -1);
}

ZcDbDatabase* BdWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

void BdAppendValues(KxStFeatureData& data, std::initializer_list<std::pair<KxSt::ValueType, const wchar_t*>> values) {
  for (const auto& [type, name] : values)
    if (KxStValue* value = kxstDefaultValue(type, name, nullptr); value != nullptr) data.valueAppend(value, 1, 0, 0);
}

const wchar_t* const kBdCellNames[9] = {L"Вверх влево",       L"Вверх по центру",    L"Вверх вправо",
                                        L"Середина влево",    L"Середина по центру", L"Середина вправо",
                                        L"Вниз влево",        L"Вниз по центру",     L"Вниз вправо"};

}  // namespace

// --- base: border, title and cell anchors ---

bool KxDbSectionViewBandStyle::cellPosition(unsigned long code, double left, double right, double top, double bottom,
                                            ZcGePoint2d& point) {
  if (code < 50 || code > 58) return false;
  const int column = static_cast<int>(code - 50) % 3, row = static_cast<int>(code - 50) / 3;
  const double x = column == 0 ? left : column == 1 ? left + std::abs(right - left) * 0.5 : right;
  const double y = row == 0 ? top : row == 1 ? bottom + std::abs(top - bottom) * 0.5 : bottom;
  point.set(x, y);
  return true;
}

void KxDbSectionViewBandStyle::appendCellLocations(KxStFeatureData& data, std::initializer_list<int> codes) {
  for (int code : codes) data.locationAppend(CString(kBdCellNames[code - 50]), static_cast<unsigned long>(code), 0);
}

void KxDbSectionViewBandStyle::connectToTitleData(KxStFeatureData& data) {
  data.removeAll();
  data.setFeatureGetValueFunc(&layout_FeatureGetValue);
  BdAppendValues(data, {{KxSt::kValueString, L"Тип полоски"},
                        {KxSt::kValueString, L"Описание полоски"},
                        {KxSt::kValueString, L"Стиль полоски"}});
}

int KxDbSectionViewBandStyle::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const LayoutData& d = layout_data;
  // The context is empty until a title is drawn: read through it then, the
  // null band or style would be dereferenced (a crash).
  if (name.Compare(L"Тип полоски") == 0) {
    if (d.band != nullptr) value = COleVariant(d.band->typeString());
  } else if (name.Compare(L"Описание полоски") == 0) {
    if (d.band != nullptr) value = COleVariant(d.band->description());
  } else if (name.Compare(L"Стиль полоски") == 0) {
    if (d.style != nullptr) value = COleVariant(d.style->name());
  }
  return 1;
}

void KxDbSectionViewBandStyle::referenceUpdate() {
  if (referenceCount() <= 0) return;
  if (KxAgObjectManager* manager = kxagObjectManager(); manager != nullptr)
    manager->updateObjects(static_cast<KxAg::ObjectType>(5), database());
}

void KxDbSectionViewBandStyle::drawBandBorder(ZcGiWorldDraw* draw, KxDbSectionView* view,
                                              KxRsSectionViewBand* band, const ZcGePoint2d& min,
                                              const ZcGePoint2d& max, int& counter, ZcGePoint2dArray& starts,
                                              ZcGePoint2dArray& ends) const {
  assertReadEnabled();
  if (draw == nullptr || isView2D(draw) == 0) return;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  if (KxRsDisplayStyle* border = displayBandBorder(); BdShown(border, view)) {
    border->setSubEntityTraits(traits, view);
    const ZcGePoint2d corners[5] = {min, ZcGePoint2d(min.x, max.y), max, ZcGePoint2d(max.x, min.y), min};
    for (int i = 0; i < 4; ++i) {
      traits.setSelectionMarker(counter++);
      BdLine(draw, corners[i], corners[i + 1]);
      starts.append(corners[i]);
      ends.append(corners[i + 1]);
    }
  }
  const double left = min.x - m_titleOffset - m_titleWidth;
  const double right = min.x - m_titleOffset;
  if (KxRsDisplayStyle* box = displayTitleBorder(); BdShown(box, view)) {
    box->setSubEntityTraits(traits, view);
    BdLine(draw, ZcGePoint2d(left, min.y), ZcGePoint2d(left, max.y));
    BdLine(draw, ZcGePoint2d(left, max.y), ZcGePoint2d(right, max.y));
    BdLine(draw, ZcGePoint2d(right, max.y), ZcGePoint2d(right, min.y));
    BdLine(draw, ZcGePoint2d(right, min.y), ZcGePoint2d(left, min.y));
  }
  KxRsDisplayStyle* title = displayTitleText();
  if (!BdShown(title, view)) return;
  ZcDbMText text;
  ZcDbDatabase* db = view != nullptr ? view->database() : nullptr;
  text.setDatabaseDefaults(db != nullptr ? db : BdWorkingDatabase());
  if (!m_titleTextStyle.isNull()) text.setTextStyle(m_titleTextStyle);
  text.setTextHeight(m_titleTextHeight);
  text.setWidth(m_titleWidth - 4.0);
  const int a = m_titleTextAttachmentType;
  const int column = a % 3, row = a / 3;
  const double x = left + column * m_titleWidth * 0.5 - (column - 1) * m_titleTextOffset;
  const double y = std::max(min.y, max.y) - row * m_height * 0.5 + (row - 1) * m_titleTextOffset;
  text.setLocation(ZcGePoint3d(x, y, 0.0));
  text.setAttachment(static_cast<ZcDbMText::AttachmentPoint>(a + 1));
  title->setSubEntityTraits(traits, view);
  KxStFeatureData data;
  connectToTitleData(data);
  layout_data.band = band;
  layout_data.style = this;
  text.setContents(kxstContentToDisplay(m_titleTextContent, &data));
  kxstDrawMText(draw, &text);
}

// --- section data band ---

void KxDbSectionViewBandStyleSection::connectLayout(int index, KxStFeatureData& data) {
  data.removeAll();
  data.setFeatureGetValueFunc(&layout_FeatureGetValue);
  data.setFeatureGetLocationFunc(&layout_FeatureGetLocation);
  switch (index) {
    case 0: case 1: case 2: case 3:
      BdAppendValues(data, {{KxSt::kValueDistance, L"Значение смещения"},
                            {KxSt::kValueElevation, L"Отметка Сечения 1"},
                            {KxSt::kValueElevation, L"Отметка Сечения 2"},
                            {KxSt::kValueElevation, L"Разность отметок Сечение 1 - Сечение 2"},
                            {KxSt::kValueElevation, L"Разность отметок Сечение 2 - Сечение 1"}});
      appendCellLocations(data, {51, 54, 57});
      break;
    case 4:
      BdAppendValues(data, {{KxSt::kValueDistance, L"Смещение начала"},
                            {KxSt::kValueDistance, L"Смещение конца"},
                            {KxSt::kValueDistance, L"Расстояние"}});
      appendCellLocations(data, {50, 51, 52, 53, 54, 55, 56, 57, 58});
      break;
    case 5:
      BdAppendValues(data, {{KxSt::kValueDistance, L"Смещение"},
                            {KxSt::kValueElevation, L"Отметка"},
                            {KxSt::kValueString, L"Название проекции"},
                            {KxSt::kValueString, L"Описание проекции"},
                            {KxSt::kValueString, L"Тип объекта"},
                            {KxSt::kValueString, L"Семантика - Материал"},
                            {KxSt::kValueDistance, L"Семантика - Диаметр"},
                            {KxSt::kValueInteger, L"Семантика - Количество"},
                            {KxSt::kValueString, L"Семантика - Примечание"},
                            {KxSt::kValueString, L"Название слоя"}});
      appendCellLocations(data, {51, 54, 57});
      break;
    default:
      BdAppendValues(data, {{KxSt::kValueDistance, L"Смещение оси"},
                            {KxSt::kValueElevation, L"Отметка профиля"},
                            {KxSt::kValueElevation, L"Отметка другого профиля"},
                            {KxSt::kValueElevation, L"Разность отметок"},
                            {KxSt::kValueString, L"Трасса - Название"},
                            {KxSt::kValueString, L"Трасса - Описание"},
                            {KxSt::kValueString, L"Профиль - Название"},
                            {KxSt::kValueString, L"Другой профиль - Название"}});
      appendCellLocations(data, {51, 54, 57});
      break;
  }
}

namespace {

const wchar_t* const kBdObjectTypes[14] = {L"Пользовательский", L"Точка платформы", L"Блок платформы",
                                           L"2Д полилиния",     L"3Д полилиня",     L"Сплайн",
                                           L"Геоточка",         L"Геолиния",        L"Линия платформы",
                                           L"Линия",            L"Дуга платформы",  L"Дуга",
                                           L"Клотоида",         L"Инженерная сеть"};

// Section k's elevation at an offset, read through the answers start-up
// installs (cross sections live in a higher area); -1e20 without one.
double BdElevationAt(const KxDbCrossSection* section, double offset) {
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  if (section == nullptr || access.sectionElevationAt == nullptr) return KxSt::kNoValue;
  return access.sectionElevationAt(section, offset);
}

// Section k's elevation at the current offset: the preset one when set.
double BdSectionElevation(int k) {
  const auto& d = KxDbSectionViewBandStyleSection::layout_data;
  const double preset = k == 1 ? d.elevation1 : d.elevation2;
  if (preset != KxSt::kNoValue) return preset;
  return BdElevationAt(k == 1 ? d.section1 : d.section2, d.offset);
}

// Section k's elevation at the current offset, rounded as section
// elevations are shown; -1e20 without one.
double BdRoundedElevation(int k) {
  const auto& d = KxDbSectionViewBandStyleSection::layout_data;
  const double e = BdElevationAt(k == 1 ? d.section1 : d.section2, d.offset);
  if (e == KxSt::kNoValue) return KxSt::kNoValue;
  return kxstRoundSectionElevation(e, BdWorkingDatabase());
}

// The used points of an open cross section as (offset, elevation), in
// point order.
std::vector<ZcGePoint2d> BdUsedPoints(const KxDbCrossSection* section) {
  std::vector<ZcGePoint2d> points;
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  ZcArray<ZcGePoint2d> found;
  if (section != nullptr && access.sectionUsedPoints != nullptr) access.sectionUsedPoints(section, found);
  for (int i = 0; i < found.length(); ++i) points.push_back(found[i]);
  return points;
}

double BdAcadX(KxDbSectionView* view, double offset) { return view->transToAcad(offset, 0.0, 0).x; }

// A number, or no value for -1e20 (a missing elevation), which would
// otherwise be shown as a huge negative number.
void BdSetNumber(COleVariant& value, double number) {
  if (number != KxSt::kNoValue && std::isfinite(number)) value = COleVariant(number);
}

}  // namespace

int KxDbSectionViewBandStyleSection::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                           const KxStValue*) {
  // Projection and alignment values need the record being labelled; asked
  // while there is none (another layout), they give no value instead of
  // reading through a null record.
  const LayoutData& d = layout_data;
  const auto is = [&name](const wchar_t* text) { return name.Compare(text) == 0; };
  if (is(L"Значение смещения")) value = COleVariant(d.offset);
  else if (is(L"Отметка Сечения 1") || is(L"Отметка Сечения 2")) {
    const double e = BdSectionElevation(is(L"Отметка Сечения 1") ? 1 : 2);
    if (e == KxSt::kNoValue) return 0;
    value = COleVariant(e);
  } else if (is(L"Разность отметок Сечение 1 - Сечение 2") || is(L"Разность отметок Сечение 2 - Сечение 1")) {
    const double e1 = BdRoundedElevation(1), e2 = BdRoundedElevation(2);
    if (e1 == KxSt::kNoValue || e2 == KxSt::kNoValue) return 0;
    value = COleVariant(is(L"Разность отметок Сечение 1 - Сечение 2") ? e1 - e2 : e2 - e1);
  } else if (is(L"Смещение начала")) value = COleVariant(d.startOffset);
  else if (is(L"Смещение конца")) value = COleVariant(d.endOffset);
  else if (is(L"Расстояние")) {
    const double distance = d.endOffset - d.startOffset;
    if (std::abs(distance - d.muteDistance) <= d.tolerance) return 0;
    value = COleVariant(distance);
  } else if (const KxRsSectionViewProjection* p = d.projection;
             p != nullptr && (is(L"Смещение") || is(L"Отметка") || is(L"Название проекции") ||
                              is(L"Описание проекции") || is(L"Тип объекта") || is(L"Семантика - Материал") ||
                              is(L"Семантика - Диаметр") || is(L"Семантика - Количество") ||
                              is(L"Семантика - Примечание") || is(L"Название слоя"))) {
    const int type = static_cast<int>(p->objectType());
    if (is(L"Смещение")) value = COleVariant(p->offset());
    else if (is(L"Отметка")) BdSetNumber(value, p->elevation());
    else if (is(L"Название проекции")) value = COleVariant(p->name());
    else if (is(L"Описание проекции")) value = COleVariant(p->description());
    else if (is(L"Тип объекта")) value = COleVariant(CString(type >= 0 && type < 14 ? kBdObjectTypes[type] : L""));
    else if (is(L"Семантика - Материал")) value = COleVariant(p->semanticMaterial());
    else if (is(L"Семантика - Диаметр")) value = COleVariant(p->semanticDiameter());
    else if (is(L"Семантика - Количество")) value = COleVariant(static_cast<long>(p->semanticCount()));
    else if (is(L"Семантика - Примечание")) value = COleVariant(p->semanticNote());
    else value = COleVariant(p->objectLayerName());
  } else if (const KxRsSectionViewAlignment* a = d.alignment; a != nullptr) {
    if (is(L"Смещение оси")) value = COleVariant(a->offset());
    else if (is(L"Отметка профиля")) BdSetNumber(value, a->elevation());
    else if (is(L"Отметка другого профиля")) BdSetNumber(value, a->profileOtherElevation());
    else if (is(L"Разность отметок")) BdSetNumber(value, a->elevationDifference());
    else if (is(L"Трасса - Название")) value = COleVariant(a->name());
    else if (is(L"Трасса - Описание")) value = COleVariant(a->description());
    else if (is(L"Профиль - Название")) value = COleVariant(a->profileName());
    else if (is(L"Другой профиль - Название")) value = COleVariant(a->profileOtherName());
    else return 0;
  } else {
    return 0;
  }
  return 1;
}

int KxDbSectionViewBandStyleSection::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point,
                                                              const KxRsLabelEntity*) {
  const LayoutData& d = layout_data;
  return cellPosition(code, d.left, d.right, d.top, d.bottom, point) ? 1 : 0;
}

namespace {

// 0 and the multiples of the interval inside (left, right), in the order
// 0, -I, -2I, ..., I, 2I, ...; none for an interval of 0 or less.
std::vector<double> BdOffsetSeries(double interval, double left, double right) {
  std::vector<double> series;
  if (!(interval > 0.0) || !std::isfinite(left) || !std::isfinite(right)) return series;
  // A range of more than ten million intervals gives no series: a tiny
  // interval would otherwise fill memory and hang the drawing (and one below
  // the spacing of doubles near the view's edge never reaches it).
  if ((std::max(std::abs(left), std::abs(right))) / interval > 1.0e7) return series;
  // The two runs share only their start, 0.
  if (left < 0.0)
    for (double s = 0.0; s > left; s -= interval) series.push_back(s);
  if (right > 0.0)
    for (double s = left < 0.0 ? interval : 0.0; s < right; s += interval) series.push_back(s);
  return series;
}

// Keeps the first offset and each later one at least `weeding` from the
// last kept; all of them for a weeding of 0.
std::vector<double> BdWeedOffsets(const std::vector<double>& offsets, double weeding) {
  if (weeding == 0.0 || offsets.size() < 2) return offsets;
  std::vector<double> kept{offsets.front()};
  for (std::size_t i = 1; i < offsets.size(); ++i)
    if (!(std::abs(offsets[i] - kept.back()) < weeding)) kept.push_back(offsets[i]);
  return kept;
}

// The exact values already listed: found by == as a hash set of doubles
// finds them (0 and -0 are one value, a NaN is never found), kept in one
// open-addressed table, so that listing thousands of offsets costs no
// allocation per value and no walk through scattered nodes.
class BdValueSet {
public:
  bool contains(double v) const {
    if (m_count == 0) return false;
    for (std::size_t i = slot(v);; i = (i + 1) & (m_values.size() - 1)) {
      if (m_used[i] == 0) return false;
      if (m_values[i] == v) return true;
    }
  }
  void insert(double v) {
    // A NaN equals nothing, not even itself: keeping it would change no answer.
    if (std::isnan(v)) return;
    if ((m_count + 1) * 2 > m_values.size()) grow();
    for (std::size_t i = slot(v);; i = (i + 1) & (m_values.size() - 1)) {
      if (m_used[i] == 0) {
        m_used[i] = 1;
        m_values[i] = v;
        ++m_count;
        return;
      }
      if (m_values[i] == v) return;
    }
  }

private:
  std::size_t slot(double v) const {
    // -0 hashes as 0, being equal to it.
    const double key = v == 0.0 ? 0.0 : v;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &key, sizeof bits);
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdULL;
    bits ^= bits >> 33;
    return static_cast<std::size_t>(bits) & (m_values.size() - 1);
  }
  void grow() {
    std::vector<double> values;
    std::vector<unsigned char> used;
    values.swap(m_values);
    used.swap(m_used);
    const std::size_t size = values.empty() ? 64 : values.size() * 2;
    m_values.assign(size, 0.0);
    m_used.assign(size, 0);
    m_count = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
      if (used[i] != 0) insert(values[i]);
  }
  std::vector<double> m_values;
  std::vector<unsigned char> m_used;
  std::size_t m_count = 0;
};

// Sorts the offsets into the order std::sort gives. Values that compare
// equal have the same bits unless they are 0 and -0 (and a NaN has no place
// in the order), so without those any correct sort gives the very same
// list; then a merge sort is used: the list is a few sorted runs (the
// offset series, then the sorted projections), on which the introsort of
// std::sort runs out of depth and falls back to a heap sort that jumps
// across the whole list at every step.
void BdSortOffsets(std::vector<double>& values) {
  bool nan = false, zero = false, negativeZero = false;
  for (double v : values) {
    if (std::isnan(v)) nan = true;
    else if (v == 0.0) (std::signbit(v) ? negativeZero : zero) = true;
  }
  if (nan || (zero && negativeZero)) std::sort(values.begin(), values.end());
  else std::stable_sort(values.begin(), values.end());
}

// The sorted distance offsets of a style's sources in a view, neighbours
// within 10^-precision merged.
std::vector<double> BdDistanceOffsets(const KxDbSectionViewBandStyleSection& style, KxDbSectionView* view,
                                      const KxDbCrossSection* section1, const KxDbCrossSection* section2,
                                      double weeding) {
  std::vector<double> list;
  if (view == nullptr) return list;
  BdValueSet present;  // exact values already listed
  const auto add = [&](double v) {
    list.push_back(v);
    present.insert(v);
  };
  const auto addNew = [&](double v) {
    if (!present.contains(v)) add(v);
  };
  if (style.centerlineUse() != 0) add(0.0);
  if (style.alignmentExistingUse() != 0 || style.alignmentDesignedUse() != 0) {
    const KxRsSectionViewAlignmentSet& alignments = view->alignmentSet();
    for (int i = 0; i < alignments.count(); ++i) {
      const KxRsSectionViewAlignment* a = alignments.at(i);
      const int type = static_cast<int>(a->alignmentType());
      const bool existing = type == 0 || type == 2;
      const bool designed = type == 1 || type == 2;
      if ((style.alignmentExistingUse() != 0 && existing) || (style.alignmentDesignedUse() != 0 && designed))
        add(a->offset());
    }
  }
  const double left = view->leftOffset(), right = view->rightOffset();
  if (style.majorOffsetUse() != 0 && style.majorOffsetInterval() > 0.0)
    for (double v : BdOffsetSeries(style.majorOffsetInterval(), left, right)) addNew(v);
  if (style.minorOffsetUse() != 0 && style.minorOffsetInterval() > 0.0)
    for (double v : BdOffsetSeries(style.minorOffsetInterval(), left, right)) addNew(v);
  const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
  for (const auto& [section, use] :
       {std::pair{section1, style.surface1UsePoint()}, std::pair{section2, style.surface2UsePoint()}}) {
    if (section == nullptr || use == 0 || access.sectionPointOffsets == nullptr) continue;
    ZcArray<double> offsets;
    access.sectionPointOffsets(section, offsets, weeding);
    for (int i = 0; i < offsets.length(); ++i) addNew(offsets[i]);
  }
  if (style.projectionUse() != 0) {
    std::vector<double> offsets;
    const KxRsSectionViewProjectionSet& projections = view->projectionSet();
    for (int i = 0; i < projections.count(); ++i) offsets.push_back(projections.at(i)->offset());
    BdSortOffsets(offsets);
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    for (double v : BdWeedOffsets(offsets, weeding)) addNew(v);
  }
  BdSortOffsets(list);
  const double tolerance = std::pow(10.0, -static_cast<double>(style.precision()));
  std::vector<double> merged;
  for (double v : list)
    if (merged.empty() || !(std::abs(v - merged.back()) <= tolerance)) merged.push_back(v);
  return merged;
}

}  // namespace

int KxDbSectionViewBandStyleSection::drawBand(ZcGiWorldDraw* draw, double bandBottom, KxDbSectionView* view,
                                              KxDbCrossSection* section1, KxDbCrossSection* section2,
                                              double weeding, const KxRsStyleSelector* selector) const {
  assertReadEnabled();
  // Without a view nothing can be placed: the cells would be read through a
  // null view.
  if (draw == nullptr || view == nullptr || isView2D(draw) == 0) return 1;
  // The context starts afresh, so no value of this call depends on an
  // earlier one: a projection or alignment record an earlier call left may
  // belong to a view that is gone, and a layout asking such a value before
  // this call sets its own record would read freed memory.
  LayoutData& d = layout_data;
  d = LayoutData();
  d.tolerance = std::pow(10.0, -static_cast<double>(m_precision));
  d.section1 = section1;
  d.section2 = section2;
  d.top = bandBottom + height();
  d.bottom = bandBottom;
  const double leftOffset = view->leftOffset(), rightOffset = view->rightOffset();
  const auto point = [&](double offset) {
    d.offset = d.startOffset = d.endOffset = offset;
    d.left = d.right = BdAcadX(view, offset);
  };
  // Offsets.
  for (const auto& [component, interval, layout] :
       {std::tuple{3, m_majorOffsetInterval, &m_layouts[0]}, std::tuple{4, m_minorOffsetInterval, &m_layouts[1]}}) {
    if (!BdShown(display(component), view)) continue;
    for (double v : BdOffsetSeries(interval, leftOffset, rightOffset)) {
      if (view->isOffsetValid(v) == 0) continue;
      point(v);
      layout->drawLayout(draw, view);
    }
  }
  // Section points.
  for (int k = 1; k <= 2; ++k) {
    const KxDbCrossSection* section = k == 1 ? section1 : section2;
    if (section == nullptr || !BdShown(display(k == 1 ? 5 : 6), view)) continue;
    const std::vector<ZcGePoint2d> used = BdUsedPoints(section);
    // Weeding keeps points by offset; their elevations follow.
    std::vector<ZcGePoint2d> kept;
    for (const ZcGePoint2d& p : used) {
      if (weeding != 0.0 && !kept.empty() && std::abs(p.x - kept.back().x) < weeding && used.size() > 1) continue;
      kept.push_back(p);
    }
    for (const ZcGePoint2d& p : kept) {
      if (view->isOffsetValid(p.x) == 0) continue;
      point(p.x);
      d.elevation1 = k == 1 ? p.y : KxSt::kNoValue;
      d.elevation2 = k == 2 ? p.y : KxSt::kNoValue;
      m_layouts[k + 1].drawLayout(draw, view);
    }
  }
  // Projections and alignment axes.
  if (BdShown(display(8), view)) {
    const KxRsSectionViewProjectionSet& projections = view->projectionSet();
    for (int i = 0; i < projections.count(); ++i) {
      KxRsSectionViewProjection* p = projections.at(i);
      if (view->isOffsetValid(p->offset()) == 0 || p->visibility() == 0) continue;
      // Only the record and the cell's x change: offset and preset
      // elevations stay as the points left them.
      d.projection = p;
      d.left = d.right = BdAcadX(view, p->offset());
      m_layouts[5].drawLayout(draw, view);
    }
  }
  if (BdShown(display(9), view)) {
    const KxRsSectionViewAlignmentSet& alignments = view->alignmentSet();
    for (int i = 0; i < alignments.count(); ++i) {
      KxRsSectionViewAlignment* a = alignments.at(i);
      if (view->isOffsetValid(a->offset()) == 0 || a->visibility() == 0) continue;
      d.alignment = a;
      d.left = d.right = BdAcadX(view, a->offset());
      m_layouts[6].drawLayout(draw, view);
    }
  }
  // Distance cells.
  if (BdShown(display(7), view)) {
    d.muteDistance = m_muteDistance;
    const std::vector<double> offsets = BdDistanceOffsets(*this, view, section1, section2, weeding);
    for (std::size_t i = 0; i + 1 < offsets.size(); ++i) {
      double start = offsets[i], end = offsets[i + 1];
      const double width = std::abs(BdAcadX(view, end) - BdAcadX(view, start));
      if (width <= 0.001) continue;
      if (view->isOffsetValid(start) == 0 && view->isOffsetValid(end) == 0) continue;
      start = std::max(start, leftOffset);
      end = std::min(end, rightOffset);
      d.startOffset = start;
      d.endOffset = end;
      d.left = BdAcadX(view, start);
      d.right = BdAcadX(view, end);
      ZcDbObjectId otherId;
      if (selector != nullptr && selector->useSelector() != 0 && selector->getStyleId(width, otherId) != 0) {
        KxDbSectionViewBandStyleSection* other = nullptr;
        if (zcdbOpenObject(other, otherId, ZcDb::kForRead) == Zcad::eOk) {
          other->layoutDistance().drawLayout(draw, view);
          other->close();
        }
      } else {
        m_layouts[4].drawLayout(draw, view);
      }
    }
  }
  return 1;
}

// --- segment band ---

void KxDbSectionViewBandStyleSegment::connectLayout(int, KxStFeatureData& data) {
  data.removeAll();
  data.setFeatureGetValueFunc(&layout_FeatureGetValue);
  data.setFeatureGetLocationFunc(&layout_FeatureGetLocation);
  BdAppendValues(data, {{KxSt::kValueDistance, L"Длина горизонтальной проекции"},
                        {KxSt::kValueDistance, L"Длина уклона"},
                        {KxSt::kValueGrade, L"Уклон"},
                        {KxSt::kValueDistance, L"Смещение начала"},
                        {KxSt::kValueElevation, L"Отметка начала"},
                        {KxSt::kValueDistance, L"Смещение конца"},
                        {KxSt::kValueElevation, L"Отметка конца"},
                        {KxSt::kValueElevation, L"Изменение отметки"}});
  appendCellLocations(data, {50, 51, 52, 53, 54, 55, 56, 57, 58});
}

int KxDbSectionViewBandStyleSegment::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                           const KxStValue*) {
  const ZcGeLineSeg2d& segment = layout_data.segment;
  const ZcGePoint2d s = segment.startPoint(), e = segment.endPoint();
  const auto is = [&name](const wchar_t* text) { return name.Compare(text) == 0; };
  ZcDbDatabase* db = BdWorkingDatabase();
  if (is(L"Длина горизонтальной проекции")) value = COleVariant(e.x - s.x);
  else if (is(L"Длина уклона")) value = COleVariant(segment.length());
  else if (is(L"Уклон")) {
    value = COleVariant((kxstRoundSectionGradeElevation(e.y, db) - kxstRoundSectionGradeElevation(s.y, db)) /
                        (e.x - s.x));
  } else if (is(L"Смещение начала")) value = COleVariant(s.x);
  else if (is(L"Отметка начала")) value = COleVariant(s.y);
  else if (is(L"Смещение конца")) value = COleVariant(e.x);
  else if (is(L"Отметка конца")) value = COleVariant(e.y);
  else if (is(L"Изменение отметки"))
    value = COleVariant(kxstRoundSectionElevation(e.y, db) - kxstRoundSectionElevation(s.y, db));
  else return 0;
  return 1;
}

int KxDbSectionViewBandStyleSegment::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point,
                                                              const KxRsLabelEntity*) {
  const LayoutData& d = layout_data;
  if (d.view == nullptr) return 0;
  const double left = d.view->transToAcad(d.segment.startPoint(), 0).x;
  const double right = d.view->transToAcad(d.segment.endPoint(), 0).x;
  return cellPosition(code, left, right, d.top, d.bottom, point) ? 1 : 0;
}

namespace {

// 0 uphill, 1 downhill, 2 horizontal: the sign of the grade rounded to
// `precision` decimals (not rounded for -1).
int BdSegmentKind(long precision, const ZcGePoint2d& start, const ZcGePoint2d& end) {
  double grade = (end.y - start.y) / (end.x - start.x);
  if (precision != -1 && std::isfinite(grade)) {
    double rounded = grade;
    const CString text = kxstDoubleToString(grade, static_cast<int>(precision), 0, L'0');
    if (kxstStringToDouble(text, rounded) != 0) grade = rounded;
  }
  return grade > 0.0 ? 0 : grade < 0.0 ? 1 : 2;
}

}  // namespace

int KxDbSectionViewBandStyleSegment::drawBand(ZcGiWorldDraw* draw, double bandBottom, KxDbSectionView* view,
                                              KxDbCrossSection* section, const KxRsStyleSelector* selector) const {
  assertReadEnabled();
  // Without a view nothing can be placed: the cells would be read through a
  // null view.
  if (draw == nullptr || view == nullptr || isView2D(draw) == 0) return 0;
  const std::vector<ZcGePoint2d> points = BdUsedPoints(section);
  if (points.empty()) return 0;
  LayoutData& d = layout_data;
  d = LayoutData();
  d.view = view;
  d.top = bandBottom + height();
  d.bottom = bandBottom;
  const double leftOffset = view->leftOffset(), rightOffset = view->rightOffset();
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const ZcGePoint2d& s = points[i];
    const ZcGePoint2d& e = points[i + 1];
    const double width = std::abs(BdAcadX(view, e.x) - BdAcadX(view, s.x));
    if (width <= 0.001) continue;
    if (!(leftOffset - 1e-10 <= s.x && s.x <= rightOffset + 1e-10) || view->isOffsetValid(e.x) == 0) continue;
    const int kind = BdSegmentKind(m_gradePrecision, s, e);
    if (!BdShown(display(3 + kind), view)) continue;
    d.segment.set(s, e);
    ZcDbObjectId otherId;
    if (selector != nullptr && selector->useSelector() != 0 && selector->getStyleId(width, otherId) != 0) {
      KxDbSectionViewBandStyleSegment* other = nullptr;
      if (zcdbOpenObject(other, otherId, ZcDb::kForRead) == Zcad::eOk) {
        other->m_layouts[kind].drawLayout(draw, view);
        other->close();
      }
    } else {
      m_layouts[kind].drawLayout(draw, view);
    }
  }
  return 1;
}
