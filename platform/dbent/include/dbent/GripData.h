// Grip data: one grip an entity hands to the editor in the grip-data form of
// the grip protocol (ZcDbEntity::getGripPoints with a ZcDbGripDataPtrArray).
// It carries the grip point, the entity's application data for the grip
// (given back to moveGripPointsAt), and optional callbacks: hot-grip and
// hover operations, a right-click menu, drawing of the grip glyph (world and
// viewport forms), grip-status notifications, a tooltip, and the dynamic
// dimensions shown while the grip is hovered or hot.
//
// Ownership: the editor owns the ZcDbGripData objects it receives (it deletes
// them when the grips go away); the application data stays the entity's.
#pragma once

#include <db/ObjectId.h>
#include <dbent/DimData.h>
#include <ge/Point3d.h>
#include <mfc/WinTypes.h>
#include <rx/ZcArray.h>

// Holds one grip as a plain record: a point, an opaque data pointer, a set of C-style function
// pointers and one word of flag bits. An entity fills it through the long constructor, setAllData
// or the single setters, and hands it over by pointer in a ZcDbGripDataPtrArray. Nothing in the
// record calls a callback; it only stores them, and most receive the record back as pThis so that
// a free function can reach its grip's state through appData(). The boolean accessors share
// mFlags, so setBitFlags changes all of them at once.
class ZcDbGripData;
class ZcGiViewportDraw;
class ZcGiWorldDraw;
class ZcRxClass;

namespace ZcDbGripOperations {

// Success is zero, so a plain truth test on a result is true for failure and for the three special
// answers; compare with eOk instead.
enum ReturnValue { eOk = 0, eFailure = 1, eNoRedrawGrip = 2, eGripHotToWarm = 3, eGetNewGripPoints = 4 };

// How a grip is being drawn.
enum DrawType { kWarmGrip = 0, kHoverGrip = 1, kHotGrip = 2, kDragImageGrip = 3 };

// What the grip-status callback is told.
enum GripStatus {
  // These are consecutive numbers, not bits, and must not be combined: kGripEnd | kGripAbort is 3,
  // which is kStretch.
  kGripStart = 0,
  kGripEnd = 1,
  kGripAbort = 2,
  kStretch = 3,
  kMove = 4,
  kRotate = 5,
  kScale = 6,
  kMirror = 7,
  kDimFocusChanged = 8,
  kPopUpMenu = 9
};

// Bit flags of a grip (ZcDbGripData::bitFlags).
enum GripFlags {
  // Each value is a separate power of two, so flags combine with | (kSkipWhenShared | kTriggerGrip
  // is 0x11). A new flag needs an unused bit, the next being 0x1000.
  kSkipWhenShared = 0x1,
  kDisableRubberBandLine = 0x2,
  kDisableModeKeywords = 0x4,
  kDrawAtDragImageGripPoint = 0x8,
  kTriggerGrip = 0x10,
  kTurnOnForcedPick = 0x20,
  kMapGripHotToRtClk = 0x40,
  kGizmosEnabled = 0x80,
  kGripIsPerpendicular = 0x100,
  kGripEditsAsSingleObject = 0x200,
  kGripIsDisabled = 0x400,
  // This bit has no accessor pair in ZcDbGripData. Set it with setBitFlags(bitFlags() |
  // kRtClkHandlerNew), which keeps the other flags.
  kRtClkHandlerNew = 0x800
};

// Flags of getGripPoints (grip-data form).
enum GetGripPointsFlags { kGripPointsOnly = 1, kCyclableGripsOnly = 2, kDynamicDimMode = 4 };

// Flags of moveGripPointsAt (grip-data form).
enum MoveGripPointsFlags { kOsnapped = 1, kPolar = 2, kOtrack = 4, kZdir = 8, kKeyboard = 16, kDragging = 32 };

}  // namespace ZcDbGripOperations

// Holds records by value, unlike the pointer array below, so its elements are not deleted one by
// one. ZcDbGripData is still incomplete here; the typedef only names the array type.
typedef ZcArray<ZcDbGripData> ZcDbGripDataArray;
using ZcDbGripDataPtrArray = ZcArray<ZcDbGripData*>;

// Receives the item index alone, with no grip or entity, so any context it needs has to be kept
// elsewhere by the handler that supplies it.
typedef void (*ContextMenuItemIndexPtr)(unsigned int itemIndex);
// One type serves both the hot-grip and the hover slot, so the compiler does not notice the two
// being swapped in an argument list.
typedef ZcDbGripOperations::ReturnValue (*GripOperationPtr)(ZcDbGripData* pThis, const ZcDbObjectId& entId,
                                                            int contextFlags);
// Works on the whole set of hot grips and their entities, hence no pThis. The last three
// parameters are non-const references through which the handler gives its menu and the item
// callback.
typedef ZcDbGripOperations::ReturnValue (*GripRtClkHandler)(ZcDbGripDataArray& hotGrips,
                                                            const ZcDbObjectIdArray& ents, wchar_t*& menuName,
                                                            HMENU& menu, ContextMenuItemIndexPtr& cb);
typedef bool (*GripWorldDrawPtr)(ZcDbGripData* pThis, ZcGiWorldDraw* pWd, const ZcDbObjectId& entId,
                                 ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double dGripSize);
typedef void (*GripViewportDrawPtr)(ZcDbGripData* pThis, ZcGiViewportDraw* pWd, const ZcDbObjectId& entId,
                                    ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, int gripSize);
typedef void (*GripOpStatusPtr)(ZcDbGripData* pThis, const ZcDbObjectId& entId,
                                ZcDbGripOperations::GripStatus stat);
// Returns a bare pointer, so the text must outlive the call: a static string or one kept with the
// application data, not a local buffer.
typedef const wchar_t* (*GripToolTipPtr)(ZcDbGripData* pThis);
typedef void (*GripDimensionPtr)(ZcDbGripData* pThis, const ZcDbObjectId& entId, double dimScale,
                                 ZcDbDimDataPtrArray& dimData);
// The callback answers through changedPoint and newPoint; the last three points are read-only
// input.
typedef ZcDbGripOperations::ReturnValue (*GripInputPointPtr)(ZcDbGripData* pThis, const ZcDbObjectId& entId,
                                                             bool& changedPoint, ZcGePoint3d& newPoint,
                                                             const ZcGePoint3d& lastPoint,
                                                             const ZcGePoint3d& rawPoint,
                                                             const ZcGePoint3d& computedPoint);

// Copying is member by member, so a copy shares the application data and alternate base point with
// its source. There is no destructor that frees either of them.
class ZcDbGripData {
public:
  ZcDbGripData() = default;
  // Arguments are positional: to give only bitFlags, every callback before it must be passed as
  // nullptr. The class of the application data is not a parameter and needs setAppDataZcRxClass.
  ZcDbGripData(const ZcGePoint3d& pt, void* appData, GripOperationPtr hotGrip = nullptr,
               GripOperationPtr hoverGrip = nullptr, GripRtClkHandler rtClk = nullptr,
               GripWorldDrawPtr wd = nullptr, GripViewportDrawPtr vd = nullptr, GripOpStatusPtr stat = nullptr,
               GripToolTipPtr tt = nullptr, GripDimensionPtr hoverDim = nullptr,
               GripDimensionPtr hotGripDim = nullptr, unsigned int bitFlags = 0,
               ZcGePoint3d* altBasePt = nullptr, GripInputPointPtr inputPointFunc = nullptr);

  // An omitted argument arrives as null or 0, just as if passed that way. To change one slot and
  // leave the others alone, use its own setter.
  void setAllData(const ZcGePoint3d& pt, void* appData, GripOperationPtr hotGrip = nullptr,
                  GripOperationPtr hoverGrip = nullptr, GripRtClkHandler rtClk = nullptr,
                  GripWorldDrawPtr wd = nullptr, GripViewportDrawPtr vd = nullptr, GripOpStatusPtr stat = nullptr,
                  GripToolTipPtr tt = nullptr, GripDimensionPtr hoverDim = nullptr,
                  GripDimensionPtr hotGripDim = nullptr, unsigned int bitFlags = 0,
                  ZcGePoint3d* altBasePt = nullptr, GripInputPointPtr inputPointFunc = nullptr);

  const ZcGePoint3d& gripPoint() const { return mPoint; }
  void setGripPoint(const ZcGePoint3d& pt) { mPoint = pt; }
  void* appData() const { return mpAppData; }
  // Leaves the recorded class untouched; when the new data is of another type, call
  // setAppDataZcRxClass as well.
  void setAppData(void* appData) { mpAppData = appData; }
  // The class of the application data, when the entity tells it.
  ZcRxClass* appDataZcRxClass() const { return mpAppDataClass; }
  void setAppDataZcRxClass(ZcRxClass* pClass) { mpAppDataClass = pClass; }

  GripOperationPtr hotGripFunc() const { return mHotGrip; }
  void setHotGripFunc(GripOperationPtr pFunc) { mHotGrip = pFunc; }
  GripOperationPtr hoverFunc() const { return mHover; }
  void setHoverFunc(GripOperationPtr pFunc) { mHover = pFunc; }
  GripRtClkHandler rtClk() const { return mRtClk; }
  void setRtClk(GripRtClkHandler pFunc) { mRtClk = pFunc; }
  GripWorldDrawPtr worldDraw() const { return mWorldDraw; }
  void setWorldDraw(GripWorldDrawPtr pFunc) { mWorldDraw = pFunc; }
  GripViewportDrawPtr viewportDraw() const { return mViewportDraw; }
  void setViewportDraw(GripViewportDrawPtr pFunc) { mViewportDraw = pFunc; }
  GripOpStatusPtr gripOpStatFunc() const { return mOpStatus; }
  void setGripOpStatFunc(GripOpStatusPtr pFunc) { mOpStatus = pFunc; }
  GripToolTipPtr toolTipFunc() const { return mToolTip; }
  void setToolTipFunc(GripToolTipPtr pFunc) { mToolTip = pFunc; }
  GripDimensionPtr hoverDimensionFunc() const { return mHoverDim; }
  void setHoverDimensionFunc(GripDimensionPtr pFunc) { mHoverDim = pFunc; }
  GripDimensionPtr hotGripDimensionFunc() const { return mHotGripDim; }
  void setHotGripDimensionFunc(GripDimensionPtr pFunc) { mHotGripDim = pFunc; }
  GripInputPointPtr inputPointFunc() const { return mInputPoint; }
  void setInputPointFunc(GripInputPointPtr pFunc) { mInputPoint = pFunc; }

  // A base point other than the grip point for the rubber band and the
  // offset (not owned; null when none).
  ZcGePoint3d* alternateBasePoint() const { return mpAltBasePt; }
  // Keeps the pointer, not a copy of the point, so the point must stay alive as long as this
  // record may be asked for it.
  void setAlternateBasePoint(ZcGePoint3d* altBasePt) { mpAltBasePt = altBasePt; }

  unsigned int bitFlags() const { return mFlags; }
  // Replaces the whole word: a flag missing from the argument is cleared, including those set
  // through the accessors below.
  void setBitFlags(unsigned int flags) { mFlags = flags; }

  bool skipWhenShared() const { return has(ZcDbGripOperations::kSkipWhenShared); }
  void setSkipWhenShared(bool skip) { set(ZcDbGripOperations::kSkipWhenShared, skip); }
  bool isRubberBandLineDisabled() const { return has(ZcDbGripOperations::kDisableRubberBandLine); }
  // The sense is negative: true sets the bit and turns the line off.
  void disableRubberBandLine(bool disable) { set(ZcDbGripOperations::kDisableRubberBandLine, disable); }
  bool areModeKeywordsDisabled() const { return has(ZcDbGripOperations::kDisableModeKeywords); }
  void disableModeKeywords(bool disable) { set(ZcDbGripOperations::kDisableModeKeywords, disable); }
  bool drawAtDragImageGripPoint() const { return has(ZcDbGripOperations::kDrawAtDragImageGripPoint); }
  void setDrawAtDragImageGripPoint(bool atDragPoint) {
    set(ZcDbGripOperations::kDrawAtDragImageGripPoint, atDragPoint);
  }
  bool triggerGrip() const { return has(ZcDbGripOperations::kTriggerGrip); }
  void setTriggerGrip(bool trigger) { set(ZcDbGripOperations::kTriggerGrip, trigger); }
  bool forcedPickOn() const { return has(ZcDbGripOperations::kTurnOnForcedPick); }
  void setForcedPickOn(bool on) { set(ZcDbGripOperations::kTurnOnForcedPick, on); }
  bool mapGripHotToRtClk() const { return has(ZcDbGripOperations::kMapGripHotToRtClk); }
  void setMapGripHotToRtClk(bool on) { set(ZcDbGripOperations::kMapGripHotToRtClk, on); }
  bool gizmosEnabled() const { return has(ZcDbGripOperations::kGizmosEnabled); }
  void setGizmosEnabled(bool on) { set(ZcDbGripOperations::kGizmosEnabled, on); }
  bool gripIsPerpendicular() const { return has(ZcDbGripOperations::kGripIsPerpendicular); }
  void setGripIsPerpendicular(bool on) { set(ZcDbGripOperations::kGripIsPerpendicular, on); }
  bool gripEditsAsSingleObject() const { return has(ZcDbGripOperations::kGripEditsAsSingleObject); }
  void setGripEditsAsSingleObject(bool on) { set(ZcDbGripOperations::kGripEditsAsSingleObject, on); }
  bool isGripDisabled() const { return has(ZcDbGripOperations::kGripIsDisabled); }
  void disableGrip(bool disable) { set(ZcDbGripOperations::kGripIsDisabled, disable); }

private:
  // Meant for a single bit; with a combined mask it would be true as soon as one of the bits is
  // set.
  bool has(unsigned int bit) const { return (mFlags & bit) != 0; }
  // Touches only the given bit. With mFlags 0x11, switching 0x10 off leaves 0x01, and switching it
  // on again gives 0x11; repeating either changes nothing.
  void set(unsigned int bit, bool on) { mFlags = on ? (mFlags | bit) : (mFlags & ~bit); }

  ZcGePoint3d mPoint;
  void* mpAppData = nullptr;
  ZcRxClass* mpAppDataClass = nullptr;
  GripOperationPtr mHotGrip = nullptr;
  GripOperationPtr mHover = nullptr;
  GripRtClkHandler mRtClk = nullptr;
  GripWorldDrawPtr mWorldDraw = nullptr;
  GripViewportDrawPtr mViewportDraw = nullptr;
  GripOpStatusPtr mOpStatus = nullptr;
  GripToolTipPtr mToolTip = nullptr;
  GripDimensionPtr mHoverDim = nullptr;
  GripDimensionPtr mHotGripDim = nullptr;
  // Zero means that no flag is set, so a default grip is enabled and keeps its rubber band line
  // and mode keywords.
  unsigned int mFlags = 0;
  ZcGePoint3d* mpAltBasePt = nullptr;
  GripInputPointPtr mInputPoint = nullptr;
};

namespace kxp {

// Deletes every grip data of the array and empties it (the editor's side of
// the ownership rule above).
void DeleteGripDataArray(ZcDbGripDataPtrArray& grips);

}  // namespace kxp
