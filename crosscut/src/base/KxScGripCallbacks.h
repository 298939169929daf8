// The callbacks every grip of the module's entities carries besides its
// glyph: hot-grip, hover and right-click answer success and leave the editing
// to the host, the tool tip is none, the operation-status and viewport-draw
// callbacks do nothing, and the new-style right-click flag is cleared.
#pragma once

#include <dbent/GripData.h>

namespace kxsc {

inline ZcDbGripOperations::ReturnValue GripAnswerOk(ZcDbGripData*, const ZcDbObjectId&, int) {
  return ZcDbGripOperations::eOk;
}

inline ZcDbGripOperations::ReturnValue GripRightClickOk(ZcDbGripDataArray&, const ZcDbObjectIdArray&, wchar_t*&,
                                                        HMENU&, ContextMenuItemIndexPtr&) {
  return ZcDbGripOperations::eOk;
}

inline const wchar_t* GripNoToolTip(ZcDbGripData*) { return nullptr; }

inline void GripNoStatus(ZcDbGripData*, const ZcDbObjectId&, ZcDbGripOperations::GripStatus) {}

inline void GripNoViewportDraw(ZcDbGripData*, ZcGiViewportDraw*, const ZcDbObjectId&, ZcDbGripOperations::DrawType,
                               ZcGePoint3d*, int) {}

inline void InstallPlainGripCallbacks(ZcDbGripData* grip) {
  grip->setHotGripFunc(&GripAnswerOk);
  grip->setHoverFunc(&GripAnswerOk);
  grip->setRtClk(&GripRightClickOk);
  grip->setToolTipFunc(&GripNoToolTip);
  grip->setGripOpStatFunc(&GripNoStatus);
  grip->setViewportDraw(&GripNoViewportDraw);
  grip->setBitFlags(grip->bitFlags() & ~static_cast<unsigned int>(ZcDbGripOperations::kRtClkHandlerNew));
}

}  // namespace kxsc
