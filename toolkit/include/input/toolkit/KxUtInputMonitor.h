// KxUtInputMonitor and KxUtInputFilter: while the user moves the cursor to
// pick an entity, they tell which entity is under it: its layer name as
// tooltip text, optionally in the status line (system variable "MODEMACRO"),
// and optionally by highlighting it. Each hooks itself into the current
// document's input-point manager for its lifetime (with forced picking on);
// subclasses may change the text, and the monitor may draw extra geometry.
#pragma once

#include <db/ObjectId.h>
#include <ed/InputPointManager.h>
#include <ge/Point3d.h>

class ZcApDocument;
class ZcGiViewportDraw;

class KxUtInputMonitor : public ZcEdInputPointMonitor {
public:
  KxUtInputMonitor(int highlight, int statusLine);
  ~KxUtInputMonitor() override;
  KxUtInputMonitor(const KxUtInputMonitor&) = delete;
  KxUtInputMonitor& operator=(const KxUtInputMonitor&) = delete;

  using ZcEdInputPointMonitor::monitorInputPoint;
  Zcad::ErrorStatus monitorInputPoint(
      bool& appendToTooltipStr, wchar_t*& additionalTooltipString, ZcGiViewportDraw* drawContext,
      ZcApDocument* document, bool pointComputed, int history, const ZcGePoint3d& lastPoint,
      const ZcGePoint3d& rawPoint, const ZcGePoint3d& grippedPoint, const ZcGePoint3d& cartesianSnappedPoint,
      const ZcGePoint3d& osnappedPoint, ZcDb::OsnapMask osnapMask,
      const ZcArray<ZcDbCustomOsnapMode*>& customOsnapModes, ZcDb::OsnapMask osnapOverrides,
      const ZcArray<ZcDbCustomOsnapMode*>& customOsnapOverrides, const ZcArray<ZcDbObjectId>& apertureEntities,
      const ZcDbObjectIdArrayArray& nestedApertureEntities, const ZcArray<Adesk::GsMarker>& gsSelectionMark,
      const ZcArray<ZcDbObjectId>& keyPointEntities, const ZcArray<ZcGeCurve3d*>& alignmentPaths,
      const ZcGePoint3d& computedPoint, const wchar_t* tooltipString) override;

  // Extra cursor graphics at the computed point (none by default).
  virtual void getDrawGeometry(const ZcGePoint3d& point, ZcGiViewportDraw* draw);
  // The text for an entity (default: its layer name); text is a host
  // string buffer that the call may replace. Unchanged when the entity does
  // not open.
  virtual void getStringForDisplay(ZcDbObjectId& entity, wchar_t*& text);

protected:
  int m_bHighlight = 0;
  int m_bStatusLine = 0;
  wchar_t* m_pszDisplay = nullptr;
  ZcApDocument* m_pDocument = nullptr;
  ZcDbObjectId m_idHighlighted;
};

class KxUtInputFilter : public ZcEdInputPointFilter {
public:
  // Highlighting off, status-line text on.
  KxUtInputFilter();
  ~KxUtInputFilter() override;
  KxUtInputFilter(const KxUtInputFilter&) = delete;
  KxUtInputFilter& operator=(const KxUtInputFilter&) = delete;

  using ZcEdInputPointFilter::processInputPoint;
  Zcad::ErrorStatus processInputPoint(
      bool& changedPoint, ZcGePoint3d& newPoint, bool& displayOsnapGlyph, bool& changedTooltipStr,
      wchar_t*& newTooltipString, bool& retry, ZcGiViewportDraw* drawContext, ZcApDocument* document,
      bool pointComputed, int history, const ZcGePoint3d& lastPoint, const ZcGePoint3d& rawPoint,
      const ZcGePoint3d& grippedPoint, const ZcGePoint3d& cartesianSnappedPoint, const ZcGePoint3d& osnappedPoint,
      ZcDb::OsnapMask osnapMask, const ZcArray<ZcDbCustomOsnapMode*>& customOsnapModes,
      ZcDb::OsnapMask osnapOverrides, const ZcArray<ZcDbCustomOsnapMode*>& customOsnapOverrides,
      const ZcArray<ZcDbObjectId>& pickedEntities, const ZcDbObjectIdArrayArray& nestedPickedEntities,
      const ZcArray<Adesk::GsMarker>& gsSelectionMark, const ZcArray<ZcDbObjectId>& keyPointEntities,
      const ZcArray<ZcGeCurve3d*>& alignmentPaths, const ZcGePoint3d& computedPoint,
      const wchar_t* tooltipString) override;

  // As KxUtInputMonitor::getStringForDisplay.
  virtual void getDisplayString(ZcDbObjectId& entity, wchar_t*& text);

protected:
  ZcApDocument* m_pDocument = nullptr;
  ZcDbObjectId m_idHighlighted;
  int m_bHighlight = 0;
  int m_bStatusLine = 1;
  wchar_t* m_pszDisplay = nullptr;
};
