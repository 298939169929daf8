// The record a profile hands to the host with each of its grips: what the
// grip moves, in which view and at which PVI, and the dynamic dimensions
// made for it while it is hovered or hot.
#pragma once

class ZcDbDimData;

namespace KxPf {

enum ProfileGripKind : int {
  kGripPVI = 0,
  kGripTangentMid = 1,  // middle of the tangent before the PVI
  kGripCurveStart = 2,
  kGripCurveMid = 3,
  kGripCurveEnd = 4,
  kGripCurveThrough = 5,  // the curve's conditional through point
  kGripAsymmetricJunction = 6
};

struct ProfileGripData {
  int kind = kGripPVI;
  int viewIndex = 0;
  int pviIndex = 0;
  // Not owned: the host frees the dimension data it was handed.
  ZcDbDimData* radiusDim = nullptr;
  ZcDbDimData* gradeInDim = nullptr;
  ZcDbDimData* gradeOutDim = nullptr;
  double dimScale = 1.0;
};

}  // namespace KxPf
