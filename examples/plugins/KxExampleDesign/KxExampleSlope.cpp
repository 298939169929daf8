// KXDEMOSLOPE plays an outside command of the product that draws slopes: it
// gives each slope its crest and toe (SetPolyline), or, for the pit, draws
// the crest through RecalcSlope the way a command does while the user is
// still picking points, and reports the strokes computed.
#include "KxExampleSlope.h"

#include "KxExampleSupport.h"

#include <KxDbSlope2d.h>
#include <KxTcExports.h>
#include <KxTcStyleManager.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ge/Matrix3d.h>
#include <toolkit/KxUtDatabase.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace {

using kxexample::Say;

ZcDbPolyline SlopeLine(std::initializer_list<std::pair<double, double>> points) {
  ZcDbPolyline pl;
  unsigned i = 0;
  for (const auto& p : points) pl.addVertexAt(i++, ZcGePoint2d(p.first, p.second));
  return pl;
}

std::wstring SlopeCounts(const KxDbSlope2d* s) {
  const auto& ms = s->modelShade();
  return std::to_wstring(ms.longStrokes.length()) + L" long, " + std::to_wstring(ms.shortStrokes.length()) +
         L" short strokes, " + std::to_wstring(ms.dots.length()) + L" dots, " +
         std::to_wstring(ms.fillOutlines.length()) + L" fill outlines";
}

ZcDbObjectId SlopeAppend(KxDbSlope2d* slope) {
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(slope, id, 1) != Zcad::eOk) {
    delete slope;
    return ZcDbObjectId::kNull;
  }
  return id;
}

}  // namespace

void SlopeCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr || KxDbSlope2d::desc() == nullptr) {
    Say(L"No slope: the topographic-plan module is not loaded.");
    return;
  }
  // The standard slope style a new drawing gets.
  const ZcDbObjectId styleId = kxtcStyleManager() != nullptr
                                   ? kxtcStyleManager()->styleStandard(KxTc::kStyleSlope2dStyles, db)
                                   : ZcDbObjectId::kNull;

  // The embankment: a road edge and its toe 6 m below and out.
  auto* embankment = new KxDbSlope2d();
  ZcDbPolyline crest = SlopeLine({{0, 0}, {40, 0}, {70, 12}}), toe = SlopeLine({{0, -8}, {42, -8}, {76, 6}});
  embankment->SetPolyline(&crest, true);
  embankment->SetPolyline(&toe, false);
  const ZcDbObjectId embankmentId = SlopeAppend(embankment);
  if (embankmentId.isNull()) return;
  embankment->setStyleId(styleId);
  embankment->evaluateSlope();
  const std::wstring embankmentText = SlopeCounts(embankment);
  embankment->close();

  // The cut: a reinforced slope by vertex rays and a midline, filled.
  auto* cut = new KxDbSlope2d();
  ZcDbPolyline cutCrest = SlopeLine({{0, 30}, {30, 30}, {60, 40}}), cutToe = SlopeLine({{0, 22}, {31, 21}, {62, 32}});
  cut->SetPolyline(&cutCrest, true);
  cut->SetPolyline(&cutToe, false);
  cut->setBuildMethod(KxDbSlope2d::kBuildByGeometry);
  cut->setSlopeType(KxDbSlope2d::kReinforced);
  cut->setLengthShort(2.0);
  cut->setLineWeightShort(ZcDb::kLnWt025);
  cut->setBackgroundFill(1);
  const ZcDbObjectId cutId = SlopeAppend(cut);
  if (cutId.isNull()) return;
  cut->evaluateSlope();
  // A grip drag of the crest's last vertex 4 m up; the end of the drag
  // recomputes the strokes.
  ZcDbGripDataPtrArray grips;
  cut->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
  ZcDbVoidPtrArray moved;
  moved.append(cut->gripRecords()[2]);
  cut->dragStatus(ZcDb::kDragEnd);
  cut->moveGripPointsAt(moved, ZcGeVector3d(0, 4, 0), 0);
  cut->gripStatus(ZcDb::kGripsToBeDeleted);
  for (int i = 0; i < grips.length(); ++i) delete grips[i];
  const std::wstring cutText = SlopeCounts(cut);
  cut->close();

  // The pit: its crest drawn through RecalcSlope around a smaller toe.
  auto* pit = new KxDbSlope2d();
  ZcDbPolyline pitToe = SlopeLine({{95, 5}, {105, 5}, {105, 15}, {95, 15}, {95, 5}});
  pit->SetPolyline(&pitToe, false);
  pit->setSlopeType(KxDbSlope2d::kDesign);
  pit->setBuildMethod(KxDbSlope2d::kBuildByGeometry);
  const ZcDbObjectId pitId = SlopeAppend(pit);
  if (pitId.isNull()) return;
  KxDbSlope2d::SetCurClass(pit, true);
  pit->close();
  ZcDbPolyline pitCrest = SlopeLine({{85, -5}, {115, -5}, {115, 25}, {85, 25}, {85, -5}});
  KxDbSlope2d::RecalcSlope(pitCrest);
  KxDbSlope2d::SetCurClass(nullptr, true);
  KxDbSlope2d* pitRead = nullptr;
  std::wstring pitText;
  if (zcdbOpenObject(pitRead, pitId, ZcDb::kForRead) == Zcad::eOk) {
    pitText = SlopeCounts(pitRead);
    pitRead->close();
  }
  Say(L"Built 3 slopes: an embankment (" + embankmentText + L"), a cut edited by a grip (" + cutText +
      L"), a pit (" + pitText + L").");
}
