// What the section views and their records ask of sample lines and cross
// sections. Those live in a higher area, so the answers come through these
// functions, which the module's start-up installs; until then every query
// fails (the view keeps its state and the record its values).
#pragma once

#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class KxDbSampleLine;
class ZcDbCurve;

namespace kxsc {

struct ViewLineAccess {
  // The sample line's end offsets; 0 when the line does not open.
  int (*offsets)(const ZcDbObjectId& line, double& left, double& right) = nullptr;
  // Elevations of every point of every cross section of the line that opens
  // (list order, point order), the design section id and the geology data
  // id; 0 when the line does not open.
  int (*sectionData)(const ZcDbObjectId& line, ZcArray<double>& elevations, ZcDbObjectId& redSection,
                     ZcDbObjectId& geology) = nullptr;
  // The id of the line's cross section of that name (ignoring case); null
  // when the line or the section is missing.
  ZcDbObjectId (*sectionAtName)(const ZcDbObjectId& line, const CString& name) = nullptr;
  // The elevation of a cross section (by id) at an offset; 0 when the
  // section does not open (the elevation may be -1e20).
  int (*sectionElevation)(const ZcDbObjectId& section, double offset, double& elevation) = nullptr;
  // On an open sample line: the crossings of a curve as (offset,
  // elevation); the offset of a plan point projected onto the line (0
  // outside it); the plan point at an offset (0 without one); the elevation
  // of the line's cross section of a name at an offset (0 without one).
  int (*projectCurve)(KxDbSampleLine* line, const ZcDbCurve* curve, ZcArray<ZcGePoint2d>& points) = nullptr;
  int (*projectPoint)(KxDbSampleLine* line, const ZcGePoint3d& point, double& offset) = nullptr;
  int (*pointLocation)(KxDbSampleLine* line, double offset, ZcGePoint2d& point) = nullptr;
  int (*namedSectionElevation)(KxDbSampleLine* line, const CString& name, double offset, double& elevation) = nullptr;
};

ViewLineAccess& viewLineAccess();
// Installs the answers (or withdraws them); done by the module's start-up.
void installViewLineAccess(bool install);

}  // namespace kxsc
