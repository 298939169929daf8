/*
 * Gives the default behaviour of a subassembly, for derived classes to replace where they have
 * more to offer. The defaults describe an element with no targets, parameters, surface distance or
 * grips: lists come back empty and grip calls answer not implemented. The one piece of real work
 * is splitting a comma-separated text into codes.
 */
#include "KxCrSubassembly.h"

#include "KxCrParam.h"

#include <appearance/KxStNoValue.h>
#include <ge/Vector3d.h>

KxCrSubassembly::~KxCrSubassembly() = default;

KxCr::SubassemblyType KxCrSubassembly::type() { return KxCr::kSubassemblyDefault; }

void KxCrSubassembly::GetTargets(ZcArray<KxRsTarget*>& targets, KxCrCalculatedState&) const {
  // Empties the list; the targets it pointed to are not deleted here.
  targets.setPhysicalLength(0);
}

void KxCrSubassembly::GetInputParameters(ZcArray<KxCrParam>& params, int) const { params.removeAll(); }

void KxCrSubassembly::GetOutputParameters(const KxRsAppliedSubassembly&, ZcArray<KxCrParam>& params) const {
  params.removeAll();
}

void KxCrSubassembly::GetGripPontsParameters(ZcArray<KxCrParam>& params) const { params.removeAll(); }

bool KxCrSubassembly::hasDistanceToSurface() const { return false; }

// Goes with hasDistanceToSurface answering false: the result is a no-value marker, not a distance.
double KxCrSubassembly::distanceToSurface(KxCrCalculatedState&) const { return KxSt::kNoValueAbove; }

bool KxCrSubassembly::canBeCalculatedWithoutBaseSubassembly(KxCrCalculatedState&) const { return false; }

Zcad::ErrorStatus KxCrSubassembly::getGripPoints(const KxRsAppliedSubassembly&, ZcArray<GripData>&, double, int,
                                                 const ZcGeVector3d&, int, KxCr::CalculateMode) {
  // The grip array is left as the caller passed it, not cleared.
  return Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus KxCrSubassembly::moveGripPointAt(KxRsAppliedSubassembly&, const GripData&, const ZcGeVector3d&, int,
                                                   KxCr::CalculateMode) {
  return Zcad::eNotImplementedYet;
}

bool KxCrSubassembly::grip_worldDraw(const KxRsAppliedSubassembly&, const GripData&, ZcGiWorldDraw*,
                                     const ZcDbObjectId&, ZcDbGripOperations::DrawType, ZcGePoint3d*, double,
                                     KxCr::CalculateMode) const {
  return false;
}

ZcDbDimension* KxCrSubassembly::dim_gripDimensionFunc(KxRsAppliedSubassembly*, GripData*, const ZcDbObjectId&,
                                                      ZcArray<ZcDbDimData*>&, DimValueFunc, double, void*,
                                                      KxCr::CalculateMode) {
  return nullptr;
}

ZcGeVector3d KxCrSubassembly::dim_setDimValueFunc(KxRsAppliedSubassembly*, GripData*, double, const ZcGeVector3d&,
                                                  KxCr::CalculateMode) {
  return ZcGeVector3d::kXAxis;
}

void KxCrSubassembly::dim_changeText(const KxRsAppliedSubassembly*, GripData*, ZcDbDimension*, KxCr::CalculateMode) {
}

// Adds to codes without clearing it. "A, ,B," gives "A", an empty code and "B": an empty piece
// between commas is kept, but nothing follows a trailing comma.
void KxCrSubassembly::getCodesFromString(const CString& text, ZcArray<CString>& codes) const {
  CString rest = text;
  rest.Trim();
  while (!rest.IsEmpty()) {
    const int comma = rest.Find(L',');
    if (comma < 0) {
      // The last piece needs no trimming, as rest is trimmed before each pass.
      codes.append(rest);
      return;
    }
    CString piece = rest.Left(comma);
    piece.Trim();
    codes.append(piece);
    // After a trailing comma this leaves an empty text, which ends the loop.
    rest = rest.Mid(comma + 1);
    rest.Trim();
  }
}
