// Input-point monitors and filters, and the per-document manager that runs
// them for every point the user gives (a zcedGetPoint answer, a jig sample).
//
// For each input point the manager, in this order:
//   1. builds the input-point record: raw and computed point (world
//      coordinates), the last point, the entities under the point (aperture
//      entities; also the picked entities while forced picking is on), the
//      document and a viewport draw for cursor graphics;
//   2. calls the registered point filter, which may replace the point
//      (the computed point of the monitors and of the caller) and the tooltip;
//   3. calls every point monitor in the order they were added; a monitor may
//      append text to the tooltip and draw extra cursor graphics.
// The tooltip and the cursor graphics of the last point stay readable on the
// manager (lastTooltip, cursorGraphics), which is how tests see them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <db/EntityEnums.h>
#include <db/ObjectId.h>
#include <ge/Point3d.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class ZcApDocument;
class ZcGiViewportDraw;
class ZcGeCurve3d;
class ZcDbCustomOsnapMode;

namespace kxp {
class RecordingDraw;
}

namespace ZcDb {
enum OsnapMask {
  kOsMaskEnd = 0x000001,
  kOsMaskMid = 0x000002,
  kOsMaskCen = 0x000004,
  kOsMaskNode = 0x000008,
  kOsMaskQuad = 0x000010,
  kOsMaskInt = 0x000020,
  kOsMaskIns = 0x000040,
  kOsMaskPerp = 0x000080,
  kOsMaskTan = 0x000100,
  kOsMaskNear = 0x000200,
  kOsMaskQuick = 0x000400,
  kOsMaskApint = 0x000800,
  kOsMaskImmediate = 0x010000,
  kOsMaskAllowTan = 0x020000,
  kOsMaskDisablePerp = 0x040000,
  kOsMaskRelCartesian = 0x080000,
  kOsMaskRelPolar = 0x100000,
  kOsMaskNoneOverride = 0x200000
};
}  // namespace ZcDb

// History bits of an input point.
enum ZcEdInputPointHistory {
  kZcEdGripped = 0x0001,
  kZcEdCartSnapped = 0x0002,
  kZcEdOrtho = 0x0004,
  kZcEdOsnapped = 0x0008,
  kZcEdPolar = 0x0010,
  kZcEdCoordsTyped = 0x0020
};

using ZcDbObjectIdArrayArray = ZcArray<ZcArray<ZcDbObjectId>>;

// The record of one input point (the short form of the callbacks).
class ZcEdInputPoint {
public:
  ZcApDocument* document() const { return mDocument; }
  bool pointComputed() const { return mPointComputed; }
  int history() const { return mHistory; }
  const ZcGePoint3d& lastPoint() const { return mLastPoint; }
  const ZcGePoint3d& rawPoint() const { return mRawPoint; }
  const ZcGePoint3d& grippedPoint() const { return mGrippedPoint; }
  const ZcGePoint3d& cartesianSnappedPoint() const { return mCartesianSnappedPoint; }
  const ZcGePoint3d& osnappedPoint() const { return mOsnappedPoint; }
  const ZcGePoint3d& computedPoint() const { return mComputedPoint; }
  ZcDb::OsnapMask osnapMask() const { return mOsnapMask; }
  const ZcArray<ZcDbCustomOsnapMode*>& customOsnapModes() const { return mCustomOsnapModes; }
  ZcDb::OsnapMask osnapOverrides() const { return mOsnapOverrides; }
  const ZcArray<ZcDbCustomOsnapMode*>& customOsnapOverrides() const { return mCustomOsnapOverrides; }
  // Monitors: the entities in the pick aperture; filters: the same list.
  const ZcArray<ZcDbObjectId>& pickedEntities() const { return mPickedEntities; }
  const ZcDbObjectIdArrayArray& nestedPickedEntities() const { return mNestedPickedEntities; }
  const ZcArray<Adesk::GsMarker>& gsSelectionMark() const { return mGsSelectionMark; }
  const ZcArray<ZcDbObjectId>& keyPointEntities() const { return mKeyPointEntities; }
  const ZcArray<ZcGeCurve3d*>& alignmentPaths() const { return mAlignmentPaths; }
  const wchar_t* tooltipString() const { return mTooltip.c_str(); }
  ZcGiViewportDraw* drawContext() const { return mDraw; }

private:
  friend class ZcEdInputPointManager;
  ZcApDocument* mDocument = nullptr;
  bool mPointComputed = true;
  int mHistory = 0;
  ZcGePoint3d mLastPoint, mRawPoint, mGrippedPoint, mCartesianSnappedPoint, mOsnappedPoint, mComputedPoint;
  ZcDb::OsnapMask mOsnapMask = static_cast<ZcDb::OsnapMask>(0);
  ZcDb::OsnapMask mOsnapOverrides = static_cast<ZcDb::OsnapMask>(0);
  ZcArray<ZcDbCustomOsnapMode*> mCustomOsnapModes, mCustomOsnapOverrides;
  ZcArray<ZcDbObjectId> mPickedEntities;
  ZcDbObjectIdArrayArray mNestedPickedEntities;
  ZcArray<Adesk::GsMarker> mGsSelectionMark;
  ZcArray<ZcDbObjectId> mKeyPointEntities;
  ZcArray<ZcGeCurve3d*> mAlignmentPaths;
  std::wstring mTooltip;
  ZcGiViewportDraw* mDraw = nullptr;
};

class ZcEdInputPointMonitorResult {
public:
  bool appendToTooltipStr() const { return mAppend; }
  void setAppendToTooltipStr(bool append) { mAppend = append; }
  const wchar_t* additionalTooltipString() const { return mText.c_str(); }
  void setAdditionalTooltipString(const wchar_t* text) { mText = text != nullptr ? text : L""; }

private:
  bool mAppend = false;
  std::wstring mText;
};

class ZcEdInputPointFilterResult {
public:
  const ZcGePoint3d& newPoint() const { return mPoint; }
  void setNewPoint(const ZcGePoint3d& p) { mPoint = p; mChanged = true; }
  bool changedPoint() const { return mChanged; }
  bool displayOsnapGlyph() const { return mGlyph; }
  void setDisplayOsnapGlyph(bool on) { mGlyph = on; }
  bool changedTooltipStr() const { return mChangedTip; }
  const wchar_t* newTooltipString() const { return mTip.c_str(); }
  void setNewTooltipString(const wchar_t* text) { mTip = text != nullptr ? text : L""; mChangedTip = true; }
  bool retry() const { return mRetry; }
  void setRetry(bool retry) { mRetry = retry; }

private:
  friend class ZcEdInputPointFilter;
  ZcGePoint3d mPoint;
  bool mChanged = false;
  bool mGlyph = false;
  bool mChangedTip = false;
  std::wstring mTip;
  bool mRetry = false;
};

// A monitor sees every input point after the filter.
class ZcEdInputPointMonitor {
public:
  virtual ~ZcEdInputPointMonitor() = default;
  // Short form; by default it calls the long form.
  virtual Zcad::ErrorStatus monitorInputPoint(const ZcEdInputPoint& input, ZcEdInputPointMonitorResult& output);
  // Long form. additionalTooltipString stays owned by the monitor; the
  // manager copies it when appendToTooltipStr is set.
  virtual Zcad::ErrorStatus monitorInputPoint(
      bool& appendToTooltipStr, wchar_t*& additionalTooltipString, ZcGiViewportDraw* drawContext,
      ZcApDocument* document, bool pointComputed, int history, const ZcGePoint3d& lastPoint,
      const ZcGePoint3d& rawPoint, const ZcGePoint3d& grippedPoint, const ZcGePoint3d& cartesianSnappedPoint,
      const ZcGePoint3d& osnappedPoint, ZcDb::OsnapMask osnapMask,
      const ZcArray<ZcDbCustomOsnapMode*>& customOsnapModes, ZcDb::OsnapMask osnapOverrides,
      const ZcArray<ZcDbCustomOsnapMode*>& customOsnapOverrides, const ZcArray<ZcDbObjectId>& apertureEntities,
      const ZcDbObjectIdArrayArray& nestedApertureEntities, const ZcArray<Adesk::GsMarker>& gsSelectionMark,
      const ZcArray<ZcDbObjectId>& keyPointEntities, const ZcArray<ZcGeCurve3d*>& alignmentPaths,
      const ZcGePoint3d& computedPoint, const wchar_t* tooltipString);
  // Whether the monitor leaves the points as they are (it always does).
  virtual bool excludeFromOsnapCalculation(const ZcArray<ZcDbObjectId>& nestedEntity, Adesk::GsMarker gsSelectionMark);
};

// The one filter of a manager may change the point.
class ZcEdInputPointFilter {
public:
  virtual ~ZcEdInputPointFilter() = default;
  // Short form; by default it calls the long form.
  virtual Zcad::ErrorStatus processInputPoint(const ZcEdInputPoint& input, ZcEdInputPointFilterResult& output);
  // Long form. newTooltipString stays owned by the filter; the manager
  // copies it when changedTooltipStr is set.
  virtual Zcad::ErrorStatus processInputPoint(
      bool& changedPoint, ZcGePoint3d& newPoint, bool& displayOsnapGlyph, bool& changedTooltipStr,
      wchar_t*& newTooltipString, bool& retry, ZcGiViewportDraw* drawContext, ZcApDocument* document,
      bool pointComputed, int history, const ZcGePoint3d& lastPoint, const ZcGePoint3d& rawPoint,
      const ZcGePoint3d& grippedPoint, const ZcGePoint3d& cartesianSnappedPoint, const ZcGePoint3d& osnappedPoint,
      ZcDb::OsnapMask osnapMask, const ZcArray<ZcDbCustomOsnapMode*>& customOsnapModes,
      ZcDb::OsnapMask osnapOverrides, const ZcArray<ZcDbCustomOsnapMode*>& customOsnapOverrides,
      const ZcArray<ZcDbObjectId>& pickedEntities, const ZcDbObjectIdArrayArray& nestedPickedEntities,
      const ZcArray<Adesk::GsMarker>& gsSelectionMark, const ZcArray<ZcDbObjectId>& keyPointEntities,
      const ZcArray<ZcGeCurve3d*>& alignmentPaths, const ZcGePoint3d& computedPoint, const wchar_t* tooltipString);
};

class ZcEdInputPointManager {
public:
  ZcEdInputPointManager();
  ~ZcEdInputPointManager();
  ZcEdInputPointManager(const ZcEdInputPointManager&) = delete;
  ZcEdInputPointManager& operator=(const ZcEdInputPointManager&) = delete;

  // eInvalidInput for null; eIllegalReplacement when another filter is
  // registered (registering the same one again is fine).
  Zcad::ErrorStatus registerPointFilter(ZcEdInputPointFilter* filter);
  Zcad::ErrorStatus addPointFilter(ZcEdInputPointFilter* filter) { return registerPointFilter(filter); }
  // Removes the registered filter; eNotApplicable when there is none.
  Zcad::ErrorStatus revokePointFilter();
  ZcEdInputPointFilter* currentPointFilter() const { return mFilter; }

  // eInvalidInput for null, eDuplicateKey when added already.
  Zcad::ErrorStatus addPointMonitor(ZcEdInputPointMonitor* monitor);
  // eKeyNotFound when the monitor is not added.
  Zcad::ErrorStatus removePointMonitor(ZcEdInputPointMonitor* monitor);
  int monitorCount() const { return static_cast<int>(mMonitors.size()); }

  // Counted switches.
  Zcad::ErrorStatus turnOnForcedPick();
  Zcad::ErrorStatus turnOffForcedPick();
  int forcedPickCount() const { return mForcedPick; }
  Zcad::ErrorStatus disableSystemCursorGraphics();
  Zcad::ErrorStatus enableSystemCursorGraphics();
  int systemCursorDisableCount() const { return mCursorOff; }
  Zcad::ErrorStatus turnOnSubentityWindowSelection();
  Zcad::ErrorStatus turnOffSubentityWindowSelection();

  // --- platform ---
  // Runs one input point (world coordinates) through the filter and the
  // monitors; returns the point to use (world).
  ZcGePoint3d processPoint(ZcApDocument* document, const ZcGePoint3d& rawWcs, const ZcGePoint3d& lastWcs);
  // The tooltip of the last point (the filter's text, then the monitors'
  // additions, each on its own line).
  const std::wstring& lastTooltip() const { return mTooltip; }
  // The monitors' cursor graphics of the last point.
  const kxp::RecordingDraw& cursorGraphics() const;

private:
  ZcEdInputPointFilter* mFilter = nullptr;
  std::vector<ZcEdInputPointMonitor*> mMonitors;
  int mForcedPick = 0;
  int mCursorOff = 0;
  int mSubentWindow = 0;
  std::wstring mTooltip;
  std::unique_ptr<kxp::RecordingDraw> mDraw;
};

namespace kxp {
// The input-point manager of a document (made on first use, dropped when
// the document is destroyed); null for a null document.
ZcEdInputPointManager* InputPointManagerOf(ZcApDocument* document);
// The manager of the current document; null when there is none.
ZcEdInputPointManager* CurrentInputPointManager();
}  // namespace kxp
