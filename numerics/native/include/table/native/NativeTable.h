// The native mathematics library behind one table of function pointers.
//
// Every routine is a plain C-callable function KX_<FAMILY>_<CODE> with every
// argument passed by pointer. The mathematics module calls the routines only
// through kxNative(), so a test can put a recording or failing fake into one
// slot and restore the table afterwards (KxNativeTableScope).
//
// Each family of routines has its own header with an X-macro list of its
// routines and a table struct; this table derives from all of them. A new
// family adds its header, its struct to the bases below and its list to
// NativeTable.cpp.
#pragma once

#include <native/NativeBiclothoid.h>
#include <native/NativeClip.h>
#include <native/NativeClothoid.h>
#include <native/NativeCommonTangents.h>
#include <native/NativeTangentArc.h>
#include <native/NativeArcArc.h>
#include <native/NativeConversions.h>
#include <native/NativeFillet.h>
#include <native/NativeGeology.h>
#include <native/NativeGrading.h>
#include <native/NativeClothoidTools.h>
#include <native/NativeTinTools.h>
#include <native/NativeClothoidPairs.h>
#include <native/NativeArcExtInt.h>
#include <native/NativeFilletClothoid.h>
#include <native/NativeTangentClothoid.h>
#include <native/NativeTransitionParameters.h>
#include <native/NativeAlignment.h>
#include <native/NativePointSet.h>
#include <native/NativeTransition.h>
#include <native/NativeTriangulation.h>
#include <native/NativeSlope.h>
#include <native/NativeRegions.h>
#include <native/NativeTinMeasures.h>
#include <native/NativeTinSections.h>
#include <native/NativeTinVolumes.h>
#include <native/NativeTinBreaklines.h>

struct KxNativeTable : KxNativeClothoidTable, KxNativeBiclothoidTable, KxNativeTransitionTable, KxNativeFilletTable,
                       KxNativeClipTable, KxNativePointSetTable,
                       KxNativeConversionTable, KxNativeCommonTangentTable, KxNativeTangentArcTable, KxNativeArcArcTable,
                       KxNativeTriangulationTable, KxNativeSlopeTable, KxNativeGeologyTable,
                       KxNativeGradingTable, KxNativeClothoidToolTable, KxNativeTinToolTable,
                       KxNativeClothoidPairTable, KxNativeArcExtIntTable, KxNativeFilletClothoidTable,
                       KxNativeTangentClothoidTable, KxNativeTransitionParameterTable, KxNativeAlignmentTable,
                       KxNativeRegionTable, KxNativeTinMeasureTable,
                       KxNativeTinSectionTable, KxNativeTinVolumeTable,
                       KxNativeTinBreaklineTable {};

// The table the module calls through (initially the library's own routines).
KxNativeTable& kxNative();
// The library's own routines, for restoring a slot.
const KxNativeTable& kxNativeDefaults();
// Puts the library's own routines back into every slot.
void kxNativeReset();

// Restores the whole table when it goes out of scope.
class KxNativeTableScope {
public:
  KxNativeTableScope() : mSaved(kxNative()) {}
  ~KxNativeTableScope() { kxNative() = mSaved; }
  KxNativeTableScope(const KxNativeTableScope&) = delete;
  KxNativeTableScope& operator=(const KxNativeTableScope&) = delete;

private:
  KxNativeTable mSaved;
};
