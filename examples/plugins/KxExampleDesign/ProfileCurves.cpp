// KXDEMOPROFILE (ДЕМОПРОФИЛЬ) of the example design module: vertical curves
// of a road profile from the profiles module's parabola. Asked for the
// position of station 0 at elevation 95, it fits a crest of radius 2000
// between a +3 % and a -2 % grade line, joins the -2 % grade to a circular
// sag curve of radius 1000 by a parabola of radius 2000, and draws the grade
// lines, the two parabolas and the sag curve as polylines on layer "Profile",
// the curves sampled by chord height, elevations exaggerated ten times.
#include <db/Database.h>
#include "KxExampleSupport.h"
#include <db/HostApplicationServices.h>
#include <dbent/Polyline.h>
#include <ed/UserInput.h>
#include <rx/ModuleLoader.h>
#include <toolkit/KxUtDatabase.h>

#include <KxGeParabola.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using kxexample::Fixed;
using kxexample::Percent;

constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr double kExaggeration = 10.0;
constexpr double kDatum = 95.0;         // the elevation drawn at the picked point
constexpr double kChordHeight = 0.001;  // in profile units, before the exaggeration

// A polyline of station-elevation points drawn from the picked position.
bool AddPolyline(const std::vector<ZcGePoint2d>& points, const ZcGePoint2d& at, const ZcDbObjectId& layer,
                 ZcDbDatabase* db) {
  auto poly = std::make_unique<ZcDbPolyline>();
  for (const ZcGePoint2d& p : points)
    poly->addVertexAt(poly->numVerts(), ZcGePoint2d(at.x + p.x, at.y + (p.y - kDatum) * kExaggeration));
  poly->setDatabaseDefaults(db);
  poly->setLayer(layer);
  ZcDbObjectId id;
  ZcDbPolyline* raw = poly.release();
  if (kxdbAppendEntityWithID(raw, id, 1) != Zcad::eOk) return false;  // a failed append deletes it
  raw->close();
  return true;
}

std::vector<ZcGePoint2d> ByChordHeight(const KxGeParabola& p) {
  ZcGePoint2dArray pts;
  p.getPointsByChordHeight(kChordHeight, pts);
  return std::vector<ZcGePoint2d>(pts.begin(), pts.end());
}

}  // namespace

void ProfileCurvesCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) {
    kxp::HostMessage(L"KXDEMOPROFILE: no current drawing.");
    return;
  }
  ads_point picked;
  if (zcedGetPoint(nullptr, L"\nPosition of station 0 at elevation 95: ", picked) != RTNORM) {
    kxp::HostMessage(L"KXDEMOPROFILE: cancelled, nothing added.");
    return;
  }
  const ZcGePoint2d at(picked[0], picked[1]);

  // The grade lines meet at the intersection point (200, 106).
  const ZcGeLineSeg2d rising(ZcGePoint2d(0, 100), ZcGePoint2d(200, 106));
  const ZcGeLineSeg2d falling(ZcGePoint2d(200, 106), ZcGePoint2d(620, 97.6));
  KxGeParabola crest;
  if (!KxGeParabola::fillet_TT_Radius(rising, falling, 2000, crest)) {
    kxp::HostMessage(L"KXDEMOPROFILE: the crest does not fit between the grade lines, nothing added.");
    return;
  }
  // The sag curve: lowest point (650, 98.5).
  const ZcGeCircArc2d sagCurve(ZcGePoint2d(650, 1098.5), 1000, 260 * kDeg, 276 * kDeg);
  ZcArray<KxGeParabola> joins;
  KxGeParabola::fillet_TC_Radius(falling, sagCurve, -2000, joins, 0);
  if (joins.isEmpty()) {
    kxp::HostMessage(L"KXDEMOPROFILE: no parabola joins the grade to the sag curve, nothing added.");
    return;
  }
  const KxGeParabola join = joins[0];

  ZcGePoint2dArray arcPoints;
  ZcGeDoubleArray arcParams;
  sagCurve.getSamplePoints(sagCurve.paramOf(join.endPoint()), sagCurve.endAng(), kChordHeight, arcPoints, arcParams);

  ZcDbObjectId layer;
  if (kxdbAddLayer(L"Profile", layer, 3, ZcDb::kLnWtByLwDefault) != Zcad::eOk) {
    kxp::HostMessage(L"KXDEMOPROFILE: cannot add layer Profile.");
    return;
  }
  const std::vector<std::vector<ZcGePoint2d>> pieces = {
      {rising.startPoint(), crest.basePoint()},
      ByChordHeight(crest),
      {crest.endPoint(), join.basePoint()},
      ByChordHeight(join),
      std::vector<ZcGePoint2d>(arcPoints.begin(), arcPoints.end()),
  };
  int vertices = 0;
  for (const auto& piece : pieces) {
    if (!AddPolyline(piece, at, layer, db)) {
      kxp::HostMessage(L"KXDEMOPROFILE: cannot add the profile.");
      return;
    }
    vertices += static_cast<int>(piece.size());
  }
  const ZcGePoint2d top = crest.topPoint();
  kxp::HostMessage(L"Fitted a crest of radius " + Fixed(crest.topRadius()) + L" between grades " +
                   Percent(crest.gradeIn()) + L" and " + Percent(crest.gradeOut()) + L" from station " +
                   Fixed(crest.basePoint().x) + L" to " + Fixed(crest.endPoint().x) + L", high point " + Fixed(top.y) +
                   L" at station " + Fixed(top.x) + L".");
  kxp::HostMessage(L"Joined the " + Percent(join.gradeIn()) + L" grade to a sag curve of radius " +
                   Fixed(sagCurve.radius()) + L" by a parabola of radius " + Fixed(join.topRadius()) + L" from station " +
                   Fixed(join.basePoint().x) + L" to " + Fixed(join.endPoint().x) + L".");
  kxp::HostMessage(L"Drew 5 polylines of " + std::to_wstring(vertices) +
                   L" vertices on layer Profile, elevations exaggerated 10 times.");
}
