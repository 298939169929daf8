/*
 * Prints the settings of four named styles, and draws the first section view again, frame and two
 * bands, as plain lines and texts. The styles draw into one recording instead of the screen, and
 * SvsExMaterialize turns it into model-space entities after the source objects are closed.
 * Positions come from a copy of the view's frame moved down by 250, so the view itself is not
 * changed. The check command prints the settings alone.
 */
#include "KxExampleSectionViewStyles.h"
#include "KxExampleSupport.h"

#include <KxDbCrossSection.h>
#include <KxDbGroupPlotStyle.h>
#include <KxDbSampleLine.h>
#include <KxDbSectionView.h>
#include <KxDbSectionViewBandSet.h>
#include <KxDbSectionViewBandStyleSection.h>
#include <KxDbSectionViewBandStyleSegment.h>
#include <KxDbSectionViewStyle.h>
#include <KxScExports.h>
#include <KxScStyleManager.h>
#include <KxScViewFrameOf.h>
#include <appearance/KxDbTreeNode.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Line.h>
#include <dbent/Text.h>
#include <gi/RecordingDraw.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// A named style of a style code's node, open for read; null when missing.
template <class T>
T* SvsExOpen(ZcDbDatabase* db, int code, const wchar_t* name) {
  ZcDbObjectId id;
  KxDbTreeNode* node = nullptr;
  // The style manager is used without a null test, so callers have to check it first, as both
  // commands do.
  if (zcdbOpenObject(node, kxscStyleManager()->styleRoot(static_cast<KxSc::StyleType>(code), db), ZcDb::kForRead) !=
      Zcad::eOk)
    return nullptr;
  id = node->at(CString(name));
  node->close();
  T* style = nullptr;
  // A name not in the node, or one whose object is not a T, fails to open and gives null. A
  // non-null result is open and must be closed by the caller.
  return zcdbOpenObject(style, id, ZcDb::kForRead) == Zcad::eOk ? style : nullptr;
}

// Each of the four styles is handled on its own: a missing one prints nothing and does not stop
// the rest. `command` is the prefix that tells the output of the two commands apart.
void SvsExDescribe(const wchar_t* command, ZcDbDatabase* db) {
  if (auto* style = SvsExOpen<KxDbSectionViewStyle>(db, KxSc::kViewObjectStyle, L"Стандартный")) {
    Say(std::wstring(command) + L": view style " + std::to_wstring(style->displayStyle2dCount()) +
        L" components, majors every " + Fixed(style->axeLeft().majorInterval, 1) + L" and minors every " +
        Fixed(style->axeLeft().minorInterval, 1) + L", title gap " + Fixed(style->titleBorderGap()) +
        L", grid clipped " + std::to_wstring(style->clipHorizontalGrid()) + L"/" +
        std::to_wstring(style->clipVerticalGrid()) + L".");
    style->close();
  }
  if (auto* band = SvsExOpen<KxDbSectionViewBandStyleSection>(db, KxSc::kViewBandStyleSection, L"Отметки")) {
    Say(std::wstring(command) + L": data band style height " + Fixed(band->height(), 0) + L", precision " +
        std::to_wstring(band->precision()) + L", majors every " + Fixed(band->majorOffsetInterval(), 0) + L".");
    band->close();
  }
  if (auto* band = SvsExOpen<KxDbSectionViewBandStyleSegment>(db, KxSc::kViewBandStyleSegment, L"Стандартный")) {
    Say(std::wstring(command) + L": segment band style height " + Fixed(band->height(), 0) + L", grade precision " +
        std::to_wstring(band->gradePrecision()) + L".");
    band->close();
  }
  if (auto* plot = SvsExOpen<KxDbGroupPlotStyle>(db, KxSc::kViewGroupPlotStyle, L"Стандартный")) {
    Say(std::wstring(command) + L": group plot style rule " + std::to_wstring(plot->plotRule()) + L", " +
        std::to_wstring(plot->inRowCount()) + L" in a row, spaces " + Fixed(plot->rowSpace(), 1) + L".");
    plot->close();
  }
}

// The lines and texts of a recorded drawing as model-space entities.
int SvsExMaterialize(const kxp::RecordingDraw& rec) {
  int made = 0;
  for (const kxp::RecordedCall& call : rec.calls()) {
    ZcDbEntity* entity = nullptr;
    // Only polylines of exactly two points become lines; longer ones, and calls that are neither
    // polylines nor texts, leave `entity` null and are dropped.
    if (call.kind == kxp::GiCall::Polyline && call.worldPoints.size() == 2) {
      entity = new ZcDbLine(call.worldPoints[0], call.worldPoints[1]);
    } else if ((call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText) && !call.points.empty()) {
      auto* text = new ZcDbText(call.worldPoints[0], call.text.c_str());
      // A recorded height of zero or less is replaced by 1.0.
      text->setHeight(call.height > 0 ? call.height : 1.0);
      // The angle is in radians: a direction of (1, 0) gives 0 and (0, 1) gives pi/2.
      text->setRotation(std::atan2(call.direction.y, call.direction.x));
      entity = text;
    }
    if (entity == nullptr) continue;
    entity->setDatabaseDefaults(zcdbHostApplicationServices()->workingDatabase());
    // Index 0 means by block, and there is no block to follow in model space, so it becomes 7.
    entity->setColorIndex(call.traits.colorIndex() == 0 ? 7 : call.traits.colorIndex());
    ZcDbObjectId id;
    if (kxdbAppendEntityWithID(entity, id, 1) != Zcad::eOk) continue;
    entity->close();
    ++made;
  }
  return made;
}

}  // namespace

void SectionViewStylesCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || kxscStyleManager() == nullptr) return;
  SvsExDescribe(L"KXDEMOSECTIONVIEWSTYLES", db);
  KxDbSectionView* view = nullptr;
  if (zcdbOpenObject(view, kxexample::FirstInModelSpace(db, KxDbSectionView::desc()), ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOSECTIONVIEWSTYLES: no section view.");
    return;
  }
  KxScViewFrame frame = kxscViewFrame(view);
  const ZcDbObjectId lineId = view->sampleLineId();
  // Drawn 250 below the views, at their scales; the view stays open for
  // read while its style draws the frame, whose title texts read it, and
  // while the bands draw for it.
  frame.origin.y -= 250.0;
  KxDbCrossSection* ground = nullptr;
  KxDbCrossSection* design = nullptr;
  if (KxDbSampleLine* line = nullptr; zcdbOpenObject(line, lineId, ZcDb::kForRead) == Zcad::eOk) {
    ground = line->section(CString(L"Земля"), ZcDb::kForRead);
    design = line->section(CString(L"Проект"), ZcDb::kForRead);
    // The sections were opened separately and remain open after their line is closed; they are
    // needed until the bands are drawn.
    line->close();
  }
  kxp::RecordingDraw rec;
  // The same counter goes to the frame and to both band borders, so the numbering runs on; it
  // starts at 1, hence marker - 1 in the last message.
  int marker = 1;
  ZcGePoint2dArray starts, ends;
  auto* style = SvsExOpen<KxDbSectionViewStyle>(db, KxSc::kViewObjectStyle, L"Стандартный");
  auto* data = SvsExOpen<KxDbSectionViewBandStyleSection>(db, KxSc::kViewBandStyleSection, L"Отметки");
  auto* segment = SvsExOpen<KxDbSectionViewBandStyleSegment>(db, KxSc::kViewBandStyleSegment, L"Стандартный");
  if (style != nullptr) {
    // The frame is drawn for a copy of the view placed where the frame goes.
    KxDbSectionView shifted(*view);
    // The copy is never added to the drawing; the view itself is open for read only and stays
    // where it is.
    shifted.setPosition(frame.origin);
    style->drawView(&rec, &shifted, marker, starts, ends, nullptr);
    style->close();
  }
  // The bands below the frame: elevations of both sections, then the
  // design's segments (the bands take their x from the view, which the
  // frame drawn here shares).
  const ZcGePoint3d lowerLeft = frame.transToAcad(frame.leftOffset, frame.datumElevation);
  const ZcGePoint3d lowerRight = frame.transToAcad(frame.rightOffset, frame.datumElevation);
  // Each band starts 5 below what is above it. With the frame's lower edge at y 0 and a data band
  // 20 high, that band spans -5 to -25 and the next one starts at -30; without a data style the
  // segment band moves up to -5.
  double top = lowerLeft.y - 5.0;
  if (data != nullptr) {
    const double bottom = top - data->height();
    KxRsSectionViewBand band(KxRsSectionViewBand::kSectionData);
    data->drawBandBorder(&rec, nullptr, &band, ZcGePoint2d(lowerLeft.x, bottom), ZcGePoint2d(lowerRight.x, top),
                         marker, starts, ends);
    data->drawBand(&rec, bottom, view, ground, design, 1.0, nullptr);
    top = bottom - 5.0;
    data->close();
  }
  if (segment != nullptr) {
    const double bottom = top - segment->height();
    KxRsSectionViewBand band(KxRsSectionViewBand::kSectionSegments);
    segment->drawBandBorder(&rec, nullptr, &band, ZcGePoint2d(lowerLeft.x, bottom), ZcGePoint2d(lowerRight.x, top),
                            marker, starts, ends);
    segment->drawBand(&rec, bottom, view, design, nullptr);
    segment->close();
  }
  if (ground != nullptr) ground->close();
  if (design != nullptr) design->close();
  view->close();
  const int made = SvsExMaterialize(rec);
  Say(L"KXDEMOSECTIONVIEWSTYLES: frame of " + std::to_wstring(marker - 1) + L" marked segments, " +
      std::to_wstring(made) + L" lines and texts.");
}

void SectionViewStylesCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || kxscStyleManager() == nullptr) return;
  SvsExDescribe(L"KXDEMOSECTIONVIEWSTYLESCHECK", db);
}
