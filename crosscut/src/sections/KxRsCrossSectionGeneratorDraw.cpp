// The drawing of cross-section label generators inside a section view: main
// and minor offset labels, break-point labels and segment labels, and the
// values and locations the labelling context answers while they draw.
#include "KxRsCrossSectionGenerator.h"

#include "KxDbCrossSection.h"
#include "KxDbSampleLine.h"
#include "KxDbSectionView.h"
#include "KxRsCrossSectionPoint.h"
#include "KxScHooks.h"
#include "KxScTypes.h"

#include <KxAgStationText.h>
#include <KxDbAlignment.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabel.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStLabelMarker.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/HostApplicationServices.h>
#include <ge/GeTol.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>

#include <cmath>
#include <vector>

// Draws one generator's labels by loading a shared static context that the label callbacks read
// back. generateLabels fills the context, connects the style's feature data to CsgLocation,
// CsgValue and CsgDirection, and stores the current offset, point or segment before each drawLabel
// call, since the callbacks receive just a code or a name. A visible style goes through connect,
// draw, disconnect and close in that order. The context is a single object, so one run has to end
// before another begins.
KxRsCrossSectionGenerator::LayoutData KxRsCrossSectionGenerator::layout_data;

namespace {

// The labelling context of the generator that is drawing.
KxRsCrossSectionGenerator::LayoutData& g_csg = KxRsCrossSectionGenerator::layout_data;

// These names are keys as well as captions: the connect methods register values under them, and
// CsgValue and CsgLineValue match them by exact, case-sensitive comparison. Both sides must keep
// using the same constant, or the label gets no value.
const wchar_t* const kCsgOffset = L"Смещение точки";
const wchar_t* const kCsgElevation = L"Отметка точки";
const wchar_t* const kCsgGrade = L"Уклон";
const wchar_t* const kCsgCode = L"Код точки";
const wchar_t* const kCsgDescription = L"Описание точки";
const wchar_t* const kCsgLineName = L"Название линии сечения";
const wchar_t* const kCsgLineDescription = L"Описание линии сечения";
const wchar_t* const kCsgLineStation = L"Пикет линии сечения";
const wchar_t* const kCsgSurfaceCode = L"Код поверхности";
const wchar_t* const kCsgSurfaceDescription = L"Описание поверхности";
const wchar_t* const kCsgHorizontal = L"Длина горизонтальной проекции";
const wchar_t* const kCsgSlopeLength = L"Длина уклона";
const wchar_t* const kCsgStartOffset = L"Смещение начала";
const wchar_t* const kCsgStartElevation = L"Отметка начала";
const wchar_t* const kCsgEndOffset = L"Смещение конца";
const wchar_t* const kCsgEndElevation = L"Отметка конца";
const wchar_t* const kCsgElevationChange = L"Изменение отметки";

// The window is closed at both ends and widened by 1e-10, so rounding noise does not drop a label
// on the edge. With a left offset of -20, an offset of -20.00000000005 still passes.
bool CsgInWindow(KxDbSectionView* view, double offset) {
  return offset >= view->leftOffset() - 1e-10 && offset <= view->rightOffset() + 1e-10;
}

// While minor offsets are drawn the context still holds the main generator, so this reports the
// main kind for them too; -1 means that no generator is drawing.
int CsgKind() { return g_csg.generator != nullptr ? g_csg.generator->generatorType() : -1; }

// Turns a location code into a drawing point and returns 1, or returns 0 when there is no context,
// the code is unknown, the position is unset or the result lies outside the view. Codes 20 to 22
// and 100 use the current point, the others the current segment.
int CsgLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity*) {
  if (g_csg.section == nullptr || g_csg.view == nullptr) return 0;
  const bool isPoint = CsgKind() == KxRsCrossSectionGenerator::kBreakPoint;
  // A break point carries its own position. Offset labels take the pair that CsgDrawOffsets stored
  // just before drawing.
  const ZcGePoint2d current = isPoint && g_csg.point != nullptr ? g_csg.point->position()
                                                                 : ZcGePoint2d(g_csg.offset, g_csg.elevation);
  const ZcGePoint2d& s = g_csg.segmentStart;
  const ZcGePoint2d& e = g_csg.segmentEnd;
  const ZcGePoint2d m((s.x + e.x) / 2.0, (s.y + e.y) / 2.0);
  ZcGePoint2d at;
  switch (code) {
    // Codes 100 to 103 share their base point with an ordinary code; the dimension settings below
    // are what move them apart.
    case 20: case 100: at = current; break;
    case 21: at = ZcGePoint2d(current.x, g_csg.view->maximumElevation()); break;
    case 22: at = ZcGePoint2d(current.x, g_csg.view->datumElevation()); break;
    case 30: case 101: at = s; break;
    case 31: case 102: at = m; break;
    case 32: case 103: at = e; break;
    // The top and bottom used here are the section's own boundaries, loaded in the segment branch
    // of generateLabels, unlike codes 21 and 22, which use the view's elevations.
    case 33: at = ZcGePoint2d(s.x, g_csg.top); break;
    case 34: at = ZcGePoint2d(m.x, g_csg.top); break;
    case 35: at = ZcGePoint2d(e.x, g_csg.top); break;
    case 36: at = ZcGePoint2d(s.x, g_csg.bottom); break;
    case 37: at = ZcGePoint2d(m.x, g_csg.bottom); break;
    case 38: at = ZcGePoint2d(e.x, g_csg.bottom); break;
    default: return 0;
  }
  const double tol = ZcGeContext::gTol.equalPoint();
  // This test must come before the dimension step, which may overwrite y and so hide an unset
  // position. Both coordinates have to equal the no-value mark for the point to be refused.
  if (std::fabs(at.x - KxSt::kNoValue) <= tol && std::fabs(at.y - KxSt::kNoValue) <= tol) return 0;
  const bool dimension = code >= 100 && code <= 103;
  const int dimensionType = g_csg.generator->dimensionType();
  const double value = g_csg.generator->dimensionValue();
  // A fixed elevation is a section coordinate, so it replaces y before the transform. The above
  // and below distances are added afterwards, in drawing units: if a point lands at y 40 and the
  // value is 3, above gives 43 and below gives 37.
  if (dimension && dimensionType == KxRsCrossSectionGenerator::kDimensionAtElevation) at.y = value;
  ZcGePoint3d drawn = g_csg.view->transToAcad(at, 0);
  if (dimension && dimensionType == KxRsCrossSectionGenerator::kDimensionAbove) drawn.y += value;
  if (dimension && dimensionType == KxRsCrossSectionGenerator::kDimensionBelow) drawn.y -= value;
  point = ZcGePoint2d(drawn.x, drawn.y);
  return g_csg.view->acadBound().contains(point) ? 1 : 0;
}

// Labels run along the X axis unless a segment is being drawn.
int CsgDirection(ZcGeVector2d& direction) {
  if (g_csg.section == nullptr) return 0;
  direction = ZcGeVector2d::kXAxis;
  if (CsgKind() == KxRsCrossSectionGenerator::kSegment && g_csg.view != nullptr) {
    // Both ends are transformed first, so the direction follows the line as it appears in the
    // view, including any vertical scaling. A drawn vector of (3, 4) gives (0.6, 0.8).
    const ZcGePoint3d a = g_csg.view->transToAcad(g_csg.segmentStart, 0);
    const ZcGePoint3d b = g_csg.view->transToAcad(g_csg.segmentEnd, 0);
    const ZcGeVector2d d(b.x - a.x, b.y - a.y);
    // A segment of zero length has no direction and keeps the X axis.
    if (d.length() > 0.0) direction = d.normal();
  }
  return 1;
}

// The sample line's name, description and station; 0 for other names.
int CsgLineValue(const CString& name, COleVariant& value, const KxStValue* format) {
  KxDbSampleLine* line = g_csg.line;
  if (line == nullptr) return 0;
  if (name.Compare(kCsgLineName) == 0) value = COleVariant(line->name());
  else if (name.Compare(kCsgLineDescription) == 0) value = COleVariant(line->description());
  else if (name.Compare(kCsgLineStation) == 0) {
    KxDbAlignment* alignment = line->alignment(ZcDb::kForRead);
    if (alignment == nullptr) return 0;
    // The station is passed on as ready text, because its formatting needs the alignment. The cast
    // is there because the formatter takes a non-const format.
    value = COleVariant(kxdbStationToString(line->station(), alignment, 0, const_cast<KxStValue*>(format)));
    alignment->close();
  } else return 0;
  return 1;
}

// Answers a value by name according to the kind of generator, returning 0 for a name that the kind
// does not offer. Break points and segments pass names they do not know on to CsgLineValue; offset
// labels do not.
int CsgValue(const CString& name, COleVariant& value, const KxStValue* format) {
  KxDbCrossSection* section = g_csg.section;
  if (section == nullptr) return 0;
  const int kind = CsgKind();
  if (kind == KxRsCrossSectionGenerator::kOffsetMain || kind == KxRsCrossSectionGenerator::kOffsetMinor) {
    if (name.Compare(kCsgOffset) == 0) value = COleVariant(g_csg.offset);
    else if (name.Compare(kCsgElevation) == 0) value = COleVariant(g_csg.elevation);
    else if (name.Compare(kCsgGrade) == 0) value = COleVariant(section->gradeAt(g_csg.offset));
    else return 0;
    return 1;
  }
  if (kind == KxRsCrossSectionGenerator::kBreakPoint) {
    const KxRsCrossSectionPoint* p = g_csg.point;
    if (p == nullptr) return 0;
    if (name.Compare(kCsgCode) == 0) value = COleVariant(p->code());
    else if (name.Compare(kCsgDescription) == 0) value = COleVariant(p->description());
    else if (name.Compare(kCsgOffset) == 0) value = COleVariant(p->offset());
    else if (name.Compare(kCsgElevation) == 0) value = COleVariant(p->elevation());
    else return CsgLineValue(name, value, format);
    return 1;
  }
  if (kind == KxRsCrossSectionGenerator::kSegment) {
    const ZcGePoint2d& s = g_csg.segmentStart;
    const ZcGePoint2d& e = g_csg.segmentEnd;
    ZcDbDatabase* db = section->database();
    // For a segment, the surface code and description are the section's own name and description.
    if (name.Compare(kCsgSurfaceCode) == 0) value = COleVariant(section->name());
    else if (name.Compare(kCsgSurfaceDescription) == 0) value = COleVariant(section->description());
    else if (name.Compare(kCsgHorizontal) == 0) value = COleVariant(e.x - s.x);
    else if (name.Compare(kCsgSlopeLength) == 0) value = COleVariant(s.distanceTo(e));
    else if (name.Compare(kCsgGrade) == 0) {
      const double dx = e.x - s.x;
      // The grade comes from rounded elevations, so that it agrees with the rounding set in the
      // section's database. If rounding leaves 100 and 99.5 unchanged over a run of 10, the result
      // is -0.05: a fall towards the end is negative.
      value = COleVariant((kxstRoundSectionGradeElevation(e.y, db) - kxstRoundSectionGradeElevation(s.y, db)) / dx);
    } else if (name.Compare(kCsgStartOffset) == 0) value = COleVariant(s.x);
    else if (name.Compare(kCsgStartElevation) == 0) value = COleVariant(s.y);
    else if (name.Compare(kCsgEndOffset) == 0) value = COleVariant(e.x);
    else if (name.Compare(kCsgEndElevation) == 0) value = COleVariant(e.y);
    else if (name.Compare(kCsgElevationChange) == 0)
      value = COleVariant(kxstRoundSectionElevation(s.y, db) - kxstRoundSectionElevation(e.y, db));
    else return CsgLineValue(name, value, format);
    return 1;
  }
  return 0;
}

void CsgCommon(KxStFeatureData& data) {
  // Clearing first lets a style be connected again without piling up duplicate values and
  // locations, so this call has to precede the appends.
  data.removeAll();
  data.setFeatureGetLocationFunc(&CsgLocation);
  data.setFeatureGetValueFunc(&CsgValue);
  data.setFeatureGetDirectionFunc(&CsgDirection);
}

void CsgValues(KxStFeatureData& data, std::initializer_list<std::pair<KxSt::ValueType, const wchar_t*>> values) {
  for (const auto& [type, name] : values) data.valueAppend(kxstDefaultValue(type, name, nullptr), 1, 0, 0);
}

void CsgLineValues(KxStFeatureData& data) {
  CsgValues(data, {{KxSt::kValueString, kCsgLineName},
                   {KxSt::kValueString, kCsgLineDescription},
                   {KxSt::kValueStation, kCsgLineStation}});
}

// Each code appended here needs a case in CsgLocation, otherwise the location can be chosen in a
// style but never resolves.
void CsgPointLocations(KxStFeatureData& data) {
  data.locationAppend(CString(L"Точка вставки"), 20, 1);
  data.locationAppend(CString(L"Точка вставки - размер"), 100, 0);
  data.locationAppend(CString(L"Верх окна сечения"), 21, 0);
  data.locationAppend(CString(L"Низ окна сечения"), 22, 0);
}

ZcDbDatabase* CsgDatabase() { return zcdbHostApplicationServices()->workingDatabase(); }

// Opens a generator's label style; null when it does not open, and its labels
// are left out instead of stopping the host: the id comes from the drawing,
// and a dangling or erased one would stop it at every redraw.
KxDbLabelStyle* CsgOpenStyle(const ZcDbObjectId& id) {
  KxDbLabelStyle* style = nullptr;
  if (id.isNull() || zcdbOpenObject(style, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  // The style is returned open for read, and the caller has to close it.
  return style;
}

void CsgDrawOne(ZcGiWorldDraw* draw, KxDbLabelStyle* style, KxDbCrossSection* section) {
  // The marker is set before drawing because subentity traits apply to the geometry that follows.
  draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(KxSt::kLabelMarker));
  KxRsLabel label(nullptr);
  label.drawLabel(draw, style, section);
}

// Offsets inside the view's window where the section has an elevation.
void CsgDrawOffsets(ZcGiWorldDraw* draw, KxDbLabelStyle* style, const std::vector<double>& offsets) {
  for (double o : offsets) {
    if (!CsgInWindow(g_csg.view, o)) continue;
    const double e = g_csg.section->elevationAt(o);
    // The section reports a missing elevation with the exact no-value mark, so plain equality is
    // enough here.
    if (e == KxSt::kNoValue) continue;
    // Both fields must be set before the draw, since the callbacks read them during it.
    g_csg.offset = o;
    g_csg.elevation = e;
    CsgDrawOne(draw, style, g_csg.section);
  }
}

}  // namespace

// Returns null when the id is null or the open fails. On success the section is open in the
// requested mode and the caller closes it.
KxDbCrossSection* KxRsCrossSectionGenerator::section(ZcDb::OpenMode mode) const {
  KxDbCrossSection* section = nullptr;
  const ZcDbObjectId id = sectionId();
  if (id.isNull() || zcdbOpenObject(section, id, mode) != Zcad::eOk) return nullptr;
  return section;
}

// Picks the set of values and locations by generator kind; a null style or another kind is left
// untouched.
void KxRsCrossSectionGenerator::connectToLabelStyle(KxDbLabelStyle* style) const {
  if (style == nullptr) return;
  switch (generatorType()) {
    case kOffsetMain:
    case kOffsetMinor: connectToLabelStyleDataOffset(style->featureData()); break;
    case kBreakPoint: connectToLabelStyleDataPoint(style->featureData()); break;
    case kSegment: connectToLabelStyleDataTangent(style->featureData()); break;
  }
}

void KxRsCrossSectionGenerator::connectToLabelStyleDataOffset(KxStFeatureData& data) {
  CsgCommon(data);
  CsgValues(data, {{KxSt::kValueDistance, kCsgOffset}, {KxSt::kValueElevation, kCsgElevation},
                   {KxSt::kValueGrade, kCsgGrade}});
  CsgPointLocations(data);
  data.expressionStorageAttach(kxsc::styleStorage(KxSc::kSectionLabelStyleOffset, CsgDatabase()));
}

// Unlike the offset set, this one also offers the sample line's values, matching the fallback to
// CsgLineValue in CsgValue.
void KxRsCrossSectionGenerator::connectToLabelStyleDataPoint(KxStFeatureData& data) {
  CsgCommon(data);
  CsgValues(data, {{KxSt::kValueString, kCsgCode}, {KxSt::kValueString, kCsgDescription},
                   {KxSt::kValueDistance, kCsgOffset}, {KxSt::kValueElevation, kCsgElevation}});
  CsgLineValues(data);
  CsgPointLocations(data);
  data.expressionStorageAttach(kxsc::styleStorage(KxSc::kSectionLabelStylePoint, CsgDatabase()));
}

void KxRsCrossSectionGenerator::connectToLabelStyleDataTangent(KxStFeatureData& data) {
  CsgCommon(data);
  CsgValues(data, {{KxSt::kValueString, kCsgSurfaceCode}, {KxSt::kValueString, kCsgSurfaceDescription},
                   {KxSt::kValueDistance, kCsgHorizontal}, {KxSt::kValueDistance, kCsgSlopeLength},
                   {KxSt::kValueGrade, kCsgGrade}, {KxSt::kValueDistance, kCsgStartOffset},
                   {KxSt::kValueElevation, kCsgStartElevation}, {KxSt::kValueDistance, kCsgEndOffset},
                   {KxSt::kValueElevation, kCsgEndElevation}, {KxSt::kValueElevation, kCsgElevationChange}});
  CsgLineValues(data);
  // Codes 101 to 103 repeat the start, middle and end as dimension locations, while 33 to 38
  // project the same three offsets onto the section's top and bottom.
  const struct {
    const wchar_t* name;
    unsigned long code;
  } locations[] = {{L"Начало сегмента", 30},          {L"Середина сегмента", 31},
                   {L"Конец сегмента", 32},           {L"Начало сегмента - размер", 101},
                   {L"Середина сегмента - размер", 102}, {L"Конец сегмента - размер", 103},
                   {L"Верх - Начало сегмента", 33},   {L"Верх - Середина сегмента", 34},
                   {L"Верх - Конец сегмента", 35},    {L"Низ - Начало сегмента", 36},
                   {L"Низ - Середина сегмента", 37},  {L"Низ - Конец сегмента", 38}};
  for (const auto& l : locations) data.locationAppend(CString(l.name), l.code, 0);
  data.expressionStorageAttach(kxsc::styleStorage(KxSc::kSectionLabelStyleTangent, CsgDatabase()));
}

void KxRsCrossSectionGenerator::disconnectFromLabelStyle(KxDbLabelStyle* style) {
  if (style != nullptr) style->disconnectFeatureData();
}

// The section and the view must not be null, as they are used without a test; a null line merely
// leaves the sample line values unanswered.
void KxRsCrossSectionGenerator::generateLabels(ZcGiWorldDraw* draw, KxDbCrossSection* section, KxDbSampleLine* line,
                                               KxDbSectionView* view) {
  if (visibility() == 0) return;
  // Starting from a blank context keeps a point or segment of the previous run from reaching these
  // labels.
  g_csg = KxRsCrossSectionGenerator::LayoutData();
  g_csg.generator = this;
  g_csg.section = section;
  g_csg.line = line;
  g_csg.view = view;
  KxDbLabelStyle* style = nullptr;
  switch (generatorType()) {
    case kBreakPoint:
      if ((style = CsgOpenStyle(styleId())) == nullptr) break;
      if (style->visibility().value() != 0) {
        connectToLabelStyle(style);
        for (int i = 0; i < section->pointCount(); ++i) {
          const KxRsCrossSectionPoint* p = section->pointAt(i);
          const double o = p->offset();
          if (p->visibility() == 0 || !CsgInWindow(view, o)) continue;
          // A zero flag means that the generator's own limit applies. With a start of -10, a point
          // at -12 is skipped and one at -10 is kept.
          if (useStart() == 0 && o < start()) continue;
          if (useEnd() == 0 && o > end()) continue;
          g_csg.point = p;
          CsgDrawOne(draw, style, section);
        }
        disconnectFromLabelStyle(style);
      }
      style->close();
      break;
    case kSegment: {
      std::vector<ZcGePoint2d> points;
      for (int i = 0; i < section->pointCount(); ++i) points.push_back(section->pointAt(i)->position());
      // The empty check comes first, so no style is opened that this early exit would leave open.
      if (points.empty() || (style = CsgOpenStyle(styleId())) == nullptr) break;
      if (style->visibility().value() != 0) {
        double left = 0, right = 0;
        // Just the bottom and top are needed, for location codes 33 to 38; left and right are
        // discarded.
        section->getBoundaries(left, right, g_csg.bottom, g_csg.top);
        connectToLabelStyle(style);
        draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(KxSt::kLabelMarker));
        // Writing the bound as i + 1 avoids unsigned wraparound, and a single point yields no
        // segment.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
          g_csg.segmentStart = points[i];
          g_csg.segmentEnd = points[i + 1];
          // The middle decides for the whole segment. With a start of -10, a segment from -12 to
          // -6 has its middle at -9 and is labelled, although it begins before the limit. The view
          // window is not tested here; CsgLocation refuses points outside it.
          const double middle = (points[i].x + points[i + 1].x) / 2.0;
          if ((useStart() == 1 || !(middle < start())) && (useEnd() == 1 || !(middle > end()))) {
            KxRsLabel label(nullptr);
            label.drawLabel(draw, style, section);
          }
        }
        disconnectFromLabelStyle(style);
      }
      style->close();
      break;
    }
    case kOffsetMain: {
      if ((style = CsgOpenStyle(styleId())) == nullptr) break;
      const int count = section->pointCount();
      // A section without points gives a range of 0 to 0.
      const double first = count > 0 ? section->pointAt(0)->offset() : 0.0;
      const double last = count > 0 ? section->pointAt(count - 1)->offset() : 0.0;
      std::vector<double> mains;
      if (style->visibility().value() != 0) {
        mains = mainOffsets(first, last, step());
        connectToLabelStyle(style);
        CsgDrawOffsets(draw, style, mains);
        disconnectFromLabelStyle(style);
      }
      style->close();
      // The list stays empty when the main style is hidden, so hiding the main labels hides the
      // minors as well.
      if (mains.empty()) break;
      // Each minor labels only offsets that no main or earlier minor took.
      std::vector<double> taken = mains;
      for (const auto& minor : m_minors) {
        const std::vector<double> own = minorOffsets(mains, step(), minor->step(), taken);
        // The offsets are reserved before the style is opened, so a minor with a hidden or missing
        // style still keeps later minors off them. The order of m_minors is therefore their
        // priority.
        taken.insert(taken.end(), own.begin(), own.end());
        KxDbLabelStyle* minorStyle = CsgOpenStyle(minor->styleId());
        if (minorStyle == nullptr) continue;
        if (minorStyle->visibility().value() != 0) {
          // Called directly because connectToLabelStyle would choose by this generator's kind, not
          // the minor's. The context keeps the main generator, so its dimension settings apply to
          // the minor labels too.
          connectToLabelStyleDataOffset(minorStyle->featureData());
          CsgDrawOffsets(draw, minorStyle, own);
          disconnectFromLabelStyle(minorStyle);
        }
        minorStyle->close();
      }
      break;
    }
    // A minor offset generator draws nothing by itself; its labels come from the loop of the main
    // generator that holds it.
    default: break;
  }
  // The breaks above all lead here. Blanking the context drops pointers that may not outlive this
  // call and makes the callbacks answer 0 until the next run.
  g_csg = KxRsCrossSectionGenerator::LayoutData();
}
