// The kinds of view entity and the anchor points of a view frame.
#pragma once

namespace KxSt {

// What KxDbBaseView::type answers.
enum ViewType : int {
  kProfileView = 0,
  kSectionView = 1,
  kGeologySectionView = 2,
};

// Points of a view frame that KxDbBaseView::acadLocationPoint answers.
enum AnchorLocationType : int {
  kAnchorBottomLeftAlt = 0,
  kAnchorCenterAlt = 1,
  kAnchorTopRightAlt = 2,
  kAnchorTopLeft = 3,
  kAnchorTopCenter = 4,
  kAnchorTopRight = 5,
  kAnchorMiddleLeft = 6,
  kAnchorCenter = 7,
  kAnchorMiddleRight = 8,
  kAnchorBottomLeft = 9,
  kAnchorBottomCenter = 10,
  kAnchorBottomRight = 11,
};

}  // namespace KxSt
