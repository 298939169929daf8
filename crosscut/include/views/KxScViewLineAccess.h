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

class KxDbCrossSection;
class KxDbSampleGroup;
class KxDbSampleLine;
class KxDbSectionView;
class KxStValue;
struct KxScViewFrame;
class ZcDbCurve;
class ZcGePolyline2d;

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

  // The links of a view. enterLine appends the view to the line's list (the open
  // `line`, else the line of `lineId` opened with its reactor switched off)
  // and copies its cross-section ids; 0 when the line does not open.
  // leaveLine removes the view and copies the ids (0 when it does not open).
  // sectionOverride adds (append 1) or removes the view's display override
  // of a cross section; 0 when it does not open.
  int (*enterLine)(KxDbSampleLine* line, const ZcDbObjectId& lineId, const ZcDbObjectId& view,
                   ZcDbObjectIdArray& sections) = nullptr;
  int (*leaveLine)(const ZcDbObjectId& lineId, const ZcDbObjectId& view, ZcDbObjectIdArray& sections) = nullptr;
  int (*sectionOverride)(const ZcDbObjectId& section, const ZcDbObjectId& view, int append) = nullptr;
  // The station of a sample line; 0 when it does not open.
  int (*lineStation)(const ZcDbObjectId& line, double& station) = nullptr;
  // Adds (append 1) or removes a view group in a sample group (the open
  // `group`, else the one of `groupId`); 0 when it does not open.
  int (*sampleGroupLink)(KxDbSampleGroup* group, const ZcDbObjectId& groupId, const ZcDbObjectId& viewGroup,
                         int append) = nullptr;
  // The outline of a cross section in a view, to clip the grid to; 0
  // when the line or the section does not open.
  int (*clipOutline)(const ZcDbObjectId& line, const ZcDbObjectId& section, KxDbSectionView* view,
                     ZcGePolyline2d& outline) = nullptr;
  // On an open sample line, the texts of the view name values: "Название
  // трассы", "Название линии сечения", "Пикет линии сечения" (station text
  // in `format`); 0 when its container or alignment is missing, 1 with the
  // text untouched for another name.
  int (*viewNameValue)(KxDbSampleLine* line, const CString& name, const KxStValue* format, CString& text) = nullptr;
  // The style code of a style (a label style classified by where it is
  // kept); 0 when unknown.
  int (*styleType)(const ZcDbObjectId& style) = nullptr;
  // The frame value of a view open for read with its sample line's texts
  // (name, description, station, alignment); 0 when it cannot be given.
  int (*viewFrame)(KxDbSectionView* view, KxScViewFrame& frame) = nullptr;
  // A cross section opened for read (null when it does not open) and closed
  // again. On an open cross section, for the bands: its used points as
  // (offset, elevation) in point order (0 without any); its elevation at an
  // offset (-1e20 where it has none); the offsets of its used points thinned
  // by a weeding distance (0 without any).
  KxDbCrossSection* (*openSection)(const ZcDbObjectId& section) = nullptr;
  void (*closeSection)(KxDbCrossSection* section) = nullptr;
  int (*sectionUsedPoints)(const KxDbCrossSection* section, ZcArray<ZcGePoint2d>& points) = nullptr;
  double (*sectionElevationAt)(const KxDbCrossSection* section, double offset) = nullptr;
  int (*sectionPointOffsets)(const KxDbCrossSection* section, ZcArray<double>& offsets, double weeding) = nullptr;
};

ViewLineAccess& viewLineAccess();
// Installs the answers (or withdraws them); done by the module's start-up.
void installViewLineAccess(bool install);

}  // namespace kxsc
