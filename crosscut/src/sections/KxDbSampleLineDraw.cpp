// The drawing of a sample line in plan through its style, and its own label
// with the values and locations the line offers to label styles.
#include "KxDbSampleLine.h"

#include "KxDbSampleLineStyle.h"
#include "KxRsSamplePoint.h"
#include "KxScHooks.h"
#include "KxScTypes.h"

#include <KxAgStationText.h>
#include <KxDbAlignment.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabel.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStLabelMarker.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <mfc/Variant.h>
#include <db/HostApplicationServices.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <vector>

namespace {

// The line whose label was drawn last (kept after the drawing), and the
// last location asked for.
const KxDbSampleLine* g_slLabelLine = nullptr;
long g_slLabelLocation = -1;

const wchar_t* const kSlValueName = L"Название линии сечения";
const wchar_t* const kSlValueDescription = L"Описание линии сечения";
const wchar_t* const kSlValueStation = L"Пикет линии сечения";
const wchar_t* const kSlValueLength = L"Длина линии сечения";
const wchar_t* const kSlValueLeft = L"Левое смещение";
const wchar_t* const kSlValueRight = L"Правое смещение";

// Applies a component when it is visible for the line; 1 when it is.
int SlApply(KxRsDisplayStyle* display, ZcGiWorldDraw* draw, const KxDbSampleLine* line) {
  if (display == nullptr || !display->visibleForDraw(line)) return 0;
  display->setSubEntityTraits(draw->subEntityTraits(), line);
  return 1;
}

}  // namespace

bool KxDbSampleLine::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  if (!m_isValid || draw == nullptr) return false;
  std::vector<ZcGePoint3d> points;
  for (int i = 0; i < m_linePoints.length(); ++i) points.emplace_back(m_linePoints[i].x, m_linePoints[i].y, 0);
  KxDbSampleLineStyle* style = nullptr;
  const ZcDbObjectId styleId = this->styleId();
  if (styleId.isNull() || zcdbOpenObject(style, styleId, ZcDb::kForRead) != Zcad::eOk) return false;
  if (SlApply(style->displayLine(draw), draw, this))
    draw->geometry().polyline(static_cast<std::uint32_t>(points.size()), points.data());
  if (SlApply(style->displayVertex(draw), draw, this))
    for (const ZcGePoint3d& p : points) KxDbObjectStyle::worldDrawCross(draw, p, nullptr, 0.0);
  if (SlApply(style->displayPosition(draw), draw, this))
    KxDbObjectStyle::worldDrawCross(draw, ZcGePoint3d(m_coordinate.x, m_coordinate.y, 0), nullptr, 0.0);
  if (SlApply(style->displayPoint(draw), draw, this))
    for (const KxRsSamplePoint* point : m_samplePoints)
      if (point->isValid()) point->draw(draw);
  style->close();

  // The own label, in plan views only. A label style that does not open (an
  // erased style, a dangling id read from the drawing) leaves the line
  // without its label: stopping the host there would stop it on bad data
  // from the file at every redraw.
  if (!m_labelStyleId.isNull() && kxutIsPlanView(draw)) {
    g_slLabelLine = this;
    KxDbLabelStyle* labelStyle = nullptr;
    if (zcdbOpenObject(labelStyle, m_labelStyleId, ZcDb::kForRead) == Zcad::eOk) {
      KxRsLabel label(nullptr);
      if (labelStyle->visibility().value() == 1) {
        connectToLabelStyleDataLine(labelStyle->featureData());
        draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(KxSt::kLabelMarker));
        label.drawLabel(draw, labelStyle, this);
        disconnectFromLabelStyle(labelStyle);
      }
      labelStyle->close();
    }
  }
  return true;
}

void KxDbSampleLine::connectToLabelStyleDataLine(KxStFeatureData& data) {
  data.removeAll();
  data.setFeatureGetLocationFunc(&KxDbSampleLine::layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&KxDbSampleLine::layout_FeatureGetValue);
  data.setFeatureGetDirectionFunc(&KxDbSampleLine::layout_FeatureGetDirection);
  data.valueAppend(kxstDefaultValue(KxSt::kValueString, kSlValueName, nullptr), 1, 0, 0);
  data.valueAppend(kxstDefaultValue(KxSt::kValueString, kSlValueDescription, nullptr), 1, 0, 0);
  data.valueAppend(kxstDefaultValue(KxSt::kValueStation, kSlValueStation, nullptr), 1, 0, 0);
  data.valueAppend(kxstDefaultValue(KxSt::kValueDistance, kSlValueLength, nullptr), 1, 0, 0);
  data.valueAppend(kxstDefaultValue(KxSt::kValueDistance, kSlValueLeft, nullptr), 1, 0, 0);
  data.valueAppend(kxstDefaultValue(KxSt::kValueDistance, kSlValueRight, nullptr), 1, 0, 0);
  data.locationAppend(CString(L"Начало"), 10, 0);
  data.locationAppend(CString(L"Середина"), 11, 0);
  data.locationAppend(CString(L"Конец"), 12, 0);
  data.expressionStorageAttach(
      kxsc::styleStorage(KxSc::kLineLabelStyleLine, zcdbHostApplicationServices()->workingDatabase()));
}

namespace kxsc {
// A line that is deleted stops being the current label line: the label
// callbacks would otherwise read the freed line.
void forgetLabelLine(const KxDbSampleLine* line) {
  if (g_slLabelLine == line) g_slLabelLine = nullptr;
}
}  // namespace kxsc

void KxDbSampleLine::disconnectFromLabelStyle(KxDbLabelStyle* style) {
  if (style != nullptr) style->disconnectFeatureData();
}

int KxDbSampleLine::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity*) {
  const KxDbSampleLine* line = g_slLabelLine;
  if (line == nullptr) return 0;
  g_slLabelLocation = static_cast<long>(code);
  if (code == 10) point = line->startPoint();
  else if (code == 11) point = line->m_coordinate;
  else if (code == 12) point = line->endPoint();
  return 1;
}

int KxDbSampleLine::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format) {
  const KxDbSampleLine* line = g_slLabelLine;
  if (line == nullptr) return 0;
  if (name.Compare(kSlValueName) == 0) {
    value = COleVariant(line->name());
  } else if (name.Compare(kSlValueDescription) == 0) {
    value = COleVariant(line->description());
  } else if (name.Compare(kSlValueStation) == 0) {
    KxDbAlignment* alignment = line->alignment(ZcDb::kForRead);
    if (alignment == nullptr) return 0;
    value = COleVariant(kxdbStationToString(line->m_station, alignment, 0, const_cast<KxStValue*>(format)));
    alignment->close();
  } else if (name.Compare(kSlValueLength) == 0) {
    value = COleVariant(line->rightOffset() - line->leftOffset());
  } else if (name.Compare(kSlValueLeft) == 0) {
    value = COleVariant(line->leftOffset());
  } else if (name.Compare(kSlValueRight) == 0) {
    value = COleVariant(line->rightOffset());
  }
  return 1;
}

int KxDbSampleLine::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  const KxDbSampleLine* line = g_slLabelLine;
  if (line == nullptr) return 0;
  switch (g_slLabelLocation) {
    case 10: direction = line->startDirection(); break;
    case 11: direction = line->middleDirection(); break;
    case 12: direction = line->endDirection(); break;
    default: direction = ZcGeVector2d::kXAxis; break;
  }
  return 1;
}
