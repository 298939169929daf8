/*
 * Fills grip descriptors and frees arrays of them. The constructor forwards its arguments
 * unchanged to setAllData, which overwrites each listed field, so a descriptor can be refilled in
 * place. Nothing is checked, so null callbacks are stored as given.
 */
#include <dbent/GripData.h>

ZcDbGripData::ZcDbGripData(const ZcGePoint3d& pt, void* appData, GripOperationPtr hotGrip, GripOperationPtr hoverGrip,
                           GripRtClkHandler rtClk, GripWorldDrawPtr wd, GripViewportDrawPtr vd, GripOpStatusPtr stat,
                           GripToolTipPtr tt, GripDimensionPtr hoverDim, GripDimensionPtr hotGripDim,
                           unsigned int bitFlags, ZcGePoint3d* altBasePt, GripInputPointPtr inputPointFunc) {
  setAllData(pt, appData, hotGrip, hoverGrip, rtClk, wd, vd, stat, tt, hoverDim, hotGripDim, bitFlags, altBasePt,
             inputPointFunc);
}

void ZcDbGripData::setAllData(const ZcGePoint3d& pt, void* appData, GripOperationPtr hotGrip,
                              GripOperationPtr hoverGrip, GripRtClkHandler rtClk, GripWorldDrawPtr wd,
                              GripViewportDrawPtr vd, GripOpStatusPtr stat, GripToolTipPtr tt,
                              GripDimensionPtr hoverDim, GripDimensionPtr hotGripDim, unsigned int bitFlags,
                              ZcGePoint3d* altBasePt, GripInputPointPtr inputPointFunc) {
  mPoint = pt;
  mpAppData = appData;
  mHotGrip = hotGrip;
  mHover = hoverGrip;
  mRtClk = rtClk;
  mWorldDraw = wd;
  mViewportDraw = vd;
  mOpStatus = stat;
  mToolTip = tt;
  mHoverDim = hoverDim;
  mHotGripDim = hotGripDim;
  mFlags = bitFlags;
  // The pointer itself is stored here, not a copy of the point, so the point must outlive its use
  // through this grip.
  mpAltBasePt = altBasePt;
  mInputPoint = inputPointFunc;
}

namespace kxp {

void DeleteGripDataArray(ZcDbGripDataPtrArray& grips) {
  // Emptying the array after the deletes leaves no dangling pointers behind for the caller.
  for (int i = 0; i < grips.length(); ++i) delete grips[i];
  grips.setLogicalLength(0);
}

}  // namespace kxp
