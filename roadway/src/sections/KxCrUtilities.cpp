#include "KxCrUtilities.h"

#include "KxRsCorridorElements.h"

#include <appearance/KxStNoValue.h>
#include <KxDbSampleLine.h>

#include <db/Database.h>
#include <db/Entity.h>
#include <db/Extents.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Polyline2d.h>
#include <ge/Vector2d.h>
#include <toolkit/KxUtAcadX.h>

#include <utility>
#include <vector>

namespace {

// Inserts `item` keyed by `key` into the sorted part: right after the last
// entry whose key is strictly smaller, or first.
template <class T>
void kxcrUtInsertByStation(std::vector<std::pair<double, T>>& sorted, double key, const T& item) {
  size_t at = sorted.size();
  while (at > 0 && !(sorted[at - 1].first < key)) --at;
  sorted.insert(sorted.begin() + static_cast<long>(at), {key, item});
}

}  // namespace

double KxCrUtilities::getPolyElevationAt(const ZcGePolyline2d& section, double offset) {
  const int n = section.numFitPoints();
  if (n < 2 || offset < section.fitPointAt(0).x || offset > section.fitPointAt(n - 1).x) return KxSt::kNoValueAbove;
  int i = 1;
  while (i < n - 1 && section.fitPointAt(i).x < offset) ++i;
  const ZcGeLineSeg2d segment(section.fitPointAt(i - 1), section.fitPointAt(i));
  const ZcGeLine2d vertical(ZcGePoint2d(offset, 0.0), ZcGePoint2d(offset, 1.0));
  ZcGePoint2d crossing;
  return segment.intersectWith(vertical, crossing) ? crossing.y : KxSt::kNoValueAbove;
}

int KxCrUtilities::getIntersPointPolyRay(const ZcGePolyline2d& section, const ZcGePoint2d& start,
                                         const ZcGeVector2d& direction, ZcGePoint2d& crossing) {
  const ZcGeRay2d ray(start, direction);
  bool found = false;
  ZcGePoint2d best;
  for (int i = 1; i < section.numFitPoints(); ++i) {
    const ZcGeLineSeg2d segment(section.fitPointAt(i - 1), section.fitPointAt(i));
    ZcGePoint2d at;
    if (!segment.intersectWith(ray, at)) continue;
    if (!found || start.distanceTo(at) < start.distanceTo(best)) best = at;
    found = true;
  }
  if (found) crossing = best;
  return found ? 1 : 0;
}

int KxCrUtilities::getIntersPointPolyLineSeg(const ZcGePolyline2d& section, const ZcGePoint2d& from,
                                             const ZcGePoint2d& to, ZcGePoint2d& crossing) {
  if (!getIntersPointPolyRay(section, from, to - from, crossing)) return 0;
  return ZcGeLineSeg2d(from, to).isOn(crossing) ? 1 : 0;
}

int KxCrUtilities::getIntersPointsPolyRay(const ZcGePolyline2d& section, const ZcGePoint2d& start,
                                          const ZcGeVector2d& direction, ZcArray<ZcGePoint2d>& crossings) {
  crossings.setLogicalLength(0);
  const ZcGeRay2d ray(start, direction);
  for (int i = 1; i < section.numFitPoints(); ++i) {
    const ZcGeLineSeg2d segment(section.fitPointAt(i - 1), section.fitPointAt(i));
    ZcGePoint2d at;
    if (segment.intersectWith(ray, at)) crossings.append(at);
  }
  return crossings.isEmpty() ? 0 : 1;
}

int KxCrUtilities::compareDbl(const void* a, const void* b) {
  const double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
  if (x < y) return -1;
  return x == y ? 0 : 1;
}

int KxCrUtilities::kxcrDblCmp(const void* a, const void* b) { return compareDbl(a, b); }

void KxCrUtilities::sortSampleLines(ZcArray<ZcDbObjectId>& sampleLines) {
  std::vector<std::pair<double, ZcDbObjectId>> sorted;
  for (const ZcDbObjectId& id : sampleLines) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, id, ZcDb::kForRead) != Zcad::eOk) continue;
    const double station = line->station();
    line->close();
    kxcrUtInsertByStation(sorted, station, id);
  }
  sampleLines.setLogicalLength(0);
  for (const auto& entry : sorted) sampleLines.append(entry.second);
}

void KxCrUtilities::getSortedRedSections(const ZcArray<ZcDbObjectId>& sampleLines,
                                         ZcArray<ZcDbObjectId>& redSections) {
  redSections.setLogicalLength(0);
  std::vector<std::pair<double, ZcDbObjectId>> sorted;
  for (const ZcDbObjectId& id : sampleLines) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, id, ZcDb::kForRead) != Zcad::eOk) continue;
    const double station = line->station();
    const ZcDbObjectId section = line->redSectionId();
    line->close();
    if (!section.isNull()) kxcrUtInsertByStation(sorted, station, section);
  }
  for (const auto& entry : sorted) redSections.append(entry.second);
}

void KxCrUtilities::sortPointsBySide(const ZcArray<KxRsCorridorPoint*>& points, ZcArray<KxRsCorridorPoint*>& left,
                                     ZcArray<KxRsCorridorPoint*>& right) {
  for (KxRsCorridorPoint* p : points) {
    const double offset = p->offset();
    if (offset < 0.0) {
      int at = 0;
      while (at < left.length() && left[at]->offset() < offset) ++at;
      if (at < left.length() && left[at]->offset() == offset && left[at]->elevation() == p->elevation()) continue;
      left.insertAt(at, p);
    } else {
      int at = 0;
      while (at < right.length() && right[at]->offset() >= offset) ++at;
      right.insertAt(at, p);
    }
  }
}

ZcDbObjectId KxCrUtilities::getLayerId(const CString& name, int create, ZcDbDatabase* db) {
  ZcDbObjectId id;
  ZcDbLayerTable* table = nullptr;
  if (db == nullptr || db->getLayerTable(table, ZcDb::kForRead) != Zcad::eOk) return id;
  if (table->getAt(name, id) == Zcad::eOk || !create) {
    table->close();
    return id;
  }
  id = ZcDbObjectId();
  if (table->upgradeOpen() == Zcad::eOk) {
    auto* layer = new ZcDbLayerTableRecord;
    layer->setName(name);
    if (table->add(id, layer) == Zcad::eOk)
      layer->close();
    else
      delete layer;
  }
  table->close();
  return id;
}

CString KxCrUtilities::getSubassemblyHelpTheme(const CString& typeName) {
  static const std::pair<const wchar_t*, const wchar_t*> kTopics[] = {
      {L"LinkSlopeToSurface", L"zv2.htm"},
      {L"LinkOffsetAndElevation", L"zv3.htm"},
      {L"LinkOffsetOnSurface", L"zv4.htm"},
      {L"LinkWidthAndSlope", L"zv1.htm"},
      {L"LotGrade", L"zv5.htm"},
      {L"LinkHeightAndSlope", L"zv_ukl_prevysh.htm"},
      {L"Daylight standart", L"zv4a.htm"},
      {L"Daylight General", L"common_vyhod.htm"},
      {L"FixedLateralSlope", L"ukrepl_vyhod.htm"},
      {L"PolyLink", L"posl_zvenev.htm"},
      {L"BallastSection", L"prizma.htm"},
      {L"ConditionalCutOrFill", L"zv6.htm"},
      {L"ConditionalHorizontalSurface", L"usl_gor_targ.htm"},
      {L"ConditionalHorizontalTarget", L"zv7.htm"},
      {L"ConditionalVerticalTarget", L"vert_usl_el.htm"},
      {L"MarkerPoint", L"pomech_point.htm"},
      {L"ConditionToMarker", L"usl_el_pomech_tochk.htm"},
      {L"LinkSlopesToMarker", L"otk_mez_tochk.htm"},
      {L"PointToMarker", L"toch_priv.htm"},
      {L"BranchingBasePoint", L"point_vetvl.htm"},
      {L"LinkSlopeBetweenMarkers", L"zv_otk_mez_pomech_tochk.htm"},
      {L"LinkMarker", L"zveno_to_point.htm"},
      {L"SimpleRoad", L"prost_polosa.htm"},
      {L"SimpleSidewalk", L"trotuar.htm"},
      {L"SimpleSidewalk2", L"trotuar2.htm"},
      {L"SimpleBorder", L"bordjur.htm"},
      {L"CrownedLane", L"dvuskat_polosa.htm"},
      {L"OneSideLane", L"odnoskat_polosa.htm"},
      {L"SuperLaneOutside", L"odnosk_polosa_viraz.htm"},
      {L"SuperShoulderOutside", L"oboch_ushirenie.htm"},
  };
  for (const auto& topic : kTopics)
    if (typeName == topic.first) return CString(topic.second);
  return CString(L"el_konstr.htm");
}

void KxCrUtilities::zoomObject(const ZcDbObjectId& id) {
  ZcDbEntity* entity = nullptr;
  if (zcdbOpenObject(entity, id, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbExtents extents;
  const bool has = entity->getGeomExtents(extents) == Zcad::eOk;
  entity->close();
  if (!has) return;
  ZcGePoint3d low = extents.minPoint(), high = extents.maxPoint();
  if (low.isEqualTo(high)) return;
  const double dx = (high.x - low.x) / 10.0, dy = (high.y - low.y) / 10.0;
  low.x -= dx;
  low.y -= dy;
  high.x += dx;
  high.y += dy;
  KxUtAcadX().ZoomWindow(low, high);
}
