// The codes of the volumes module and the class texts of its registered
// classes.
#pragma once

namespace KxVl {

// Object kinds of the object manager.
enum ObjectType : int {
  kObjectComputeMaterials = 0,
  kObjectMaterialSections = 1,
};

// Style kinds of the style manager; 0 for none.
enum StyleType : int {
  kStyleNone = 0,
  kStyleRoot = 1,
  kStyleMaterialSet = 15,
  kStyleComputeMaterials = 20,
};

// How a material's sections are built and weighted: 0 cut (first area
// weighted by the cut coefficient), 1 as 0 with the slope coefficient, 2
// additional slope, 3 bottom and top lines paired (second area where the
// bottom lies above the top), 4 design-section shapes.
enum CriteriaType : int {
  kCriteriaCut = 0,
  kCriteriaSlope = 1,
  kCriteriaAdditionalSlope = 2,
  kCriteriaPaired = 3,
  kCriteriaShapes = 4,
};

// The volume formula: average of the end areas, or the truncated pyramid.
enum CalculationModeType : int {
  kCalculationAverageEndArea = 0,
  kCalculationFrustum = 1,
};

}  // namespace KxVl

namespace kxvl {

// The registration description of a class of the module with the given
// product description.
const wchar_t* classAppText(const wchar_t* description);

}  // namespace kxvl
