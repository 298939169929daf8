// The profile-data band style's layouts and display components by index,
// reached through the style's named accessors, for the drawing and default
// helpers that work on a style from outside its members.
#pragma once

#include "KxDbProfileViewBandStyleProfile.h"

#include <appearance/KxRsDisplayStyle.h>

namespace kxpfband {

// The layouts in registration (and filing) order.
enum ProfileLayout : int {
  kLayoutStartPoint, kLayoutKilometre, kLayoutStation, kLayoutPoint, kLayoutEquation, kLayoutIrregular,
  kLayoutEndPoint, kLayoutProfile1PVI, kLayoutProfile2PVI, kLayoutProfile1VGP, kLayoutProfile2VGP,
  kLayoutIntersect, kLayoutProfile1ExtremumPlus, kLayoutProfile1ExtremumMinus, kLayoutProfile2ExtremumPlus,
  kLayoutProfile2ExtremumMinus, kLayoutStationData, kLayoutDistance, kLayoutCount
};

// The layout at `index` (0..17; no range check).
inline KxRsLabelLayout& profileLayout(KxDbProfileViewBandStyleProfile& style, int index) {
  using S = KxDbProfileViewBandStyleProfile;
  static KxRsLabelLayout& (S::*const kLayouts[kLayoutCount])() = {
      &S::layoutStartPoint,           &S::layoutKilometre,          &S::layoutStation,
      &S::layoutPoint,                &S::layoutEquation,           &S::layoutIrregular,
      &S::layoutEndPoint,             &S::layoutProfile1PVI,        &S::layoutProfile2PVI,
      &S::layoutProfile1VGP,          &S::layoutProfile2VGP,        &S::layoutIntersect,
      &S::layoutProfile1ExtremumPlus, &S::layoutProfile1ExtremumMinus, &S::layoutProfile2ExtremumPlus,
      &S::layoutProfile2ExtremumMinus, &S::layoutStationData,       &S::layoutDistance};
  return (style.*kLayouts[index])();
}

// Display component `index` (3..28); null when the list is shorter.
inline KxRsDisplayStyle* profileDisplay(const KxDbProfileViewBandStyleProfile& style, int index) {
  return index >= 0 && index < style.displayStyle2dCount() ? style.displayStyle2dAt(index) : nullptr;
}

}  // namespace kxpfband
