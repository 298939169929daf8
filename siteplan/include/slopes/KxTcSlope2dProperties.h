// The drawing properties that a slope and a slope style both carry: their
// getters and setters, declared inside the class body and defined in its
// source, with the same ranges for both (a value out of range is refused
// with eInvalidInput and leaves the property as it was).
#pragma once

#include <primitives/KxObAccessors.h>

// Generates one set of property getters and setters for any class that expands its macros, so two
// classes can share the same accessors and ranges. The declaration macro goes inside the class
// body, and the accessor macro goes in the source with the class name; it builds most of its
// setters from the single-setter macro between them. The expanding class has to own the fields
// under the exact m_ names used here, and KxDbSlope2d has to be declared before the expansion.
// Each setter asserts write access before it looks at the value. The setters for fill and weed
// angle return nothing, so their callers get no status.
#define KXTC_SLOPE2D_PROPERTY_DECLARATIONS                                              \
  KxDbSlope2d::SlopeType slopeType() const;                                             \
  Zcad::ErrorStatus setSlopeType(KxDbSlope2d::SlopeType type);                          \
  KxDbSlope2d::BuildMethod buildMethod() const;                                         \
  Zcad::ErrorStatus setBuildMethod(KxDbSlope2d::BuildMethod method);                    \
  KxDbSlope2d::ShadeDirection shadeDirection() const;                                   \
  Zcad::ErrorStatus setShadeDirection(KxDbSlope2d::ShadeDirection direction);           \
  KxDbSlope2d::ShadeDeadMethod shadeDeadMethod() const;                                 \
  Zcad::ErrorStatus setShadeDeadMethod(KxDbSlope2d::ShadeDeadMethod method);            \
  KxDbSlope2d::PercentMethod percentMethodLong() const;                                 \
  Zcad::ErrorStatus setPercentMethodLong(KxDbSlope2d::PercentMethod method);            \
  KxDbSlope2d::PercentMethod percentMethodShort() const;                                \
  Zcad::ErrorStatus setPercentMethodShort(KxDbSlope2d::PercentMethod method);           \
  double stepShading() const;                                                           \
  Zcad::ErrorStatus setStepShading(double step);                                        \
  double lengthLong() const;                                                            \
  Zcad::ErrorStatus setLengthLong(double length);                                       \
  double lengthShort() const;                                                           \
  Zcad::ErrorStatus setLengthShort(double length);                                      \
  ZcDb::LineWeight lineWeightUp() const;                                                \
  Zcad::ErrorStatus setLineWeightUp(ZcDb::LineWeight weight);                           \
  ZcDb::LineWeight lineWeightDown() const;                                              \
  Zcad::ErrorStatus setLineWeightDown(ZcDb::LineWeight weight);                         \
  ZcDb::LineWeight lineWeightLong() const;                                              \
  Zcad::ErrorStatus setLineWeightLong(ZcDb::LineWeight weight);                         \
  ZcDb::LineWeight lineWeightShort() const;                                             \
  Zcad::ErrorStatus setLineWeightShort(ZcDb::LineWeight weight);                        \
  ZcDbObjectId linetypeUp() const;                                                      \
  Zcad::ErrorStatus setLinetypeUp(ZcDbObjectId id);                                     \
  ZcDbObjectId linetypeDown() const;                                                    \
  Zcad::ErrorStatus setLinetypeDown(ZcDbObjectId id);                                   \
  int backgroundFill() const;                                                           \
  /* 1 for any nonzero value. */                                                        \
  void setBackgroundFill(int fill);                                                     \
  double weedAngle() const;                                                             \
  /* Accepted within [0, pi/6]; another value is ignored. */                            \
  void setWeedAngle(const double& angle);

#define KXTC_SLOPE2D_PROPERTY_SET(CLASS, Type, name, field, refused) \
  Zcad::ErrorStatus CLASS::name(Type value) {                        \
    assertWriteEnabled();                                            \
    if (refused) return Zcad::eInvalidInput;                         \
    field = value;                                                   \
    return Zcad::eOk;                                                \
  }

// Defines the accessors of KXTC_SLOPE2D_PROPERTY_DECLARATIONS for CLASS.
#define KXTC_SLOPE2D_PROPERTY_ACCESSORS(CLASS)                                                                  \
  KXOB_GETTER(CLASS, KxDbSlope2d::SlopeType, slopeType, m_slopeType)                                            \
  KXOB_GETTER(CLASS, KxDbSlope2d::BuildMethod, buildMethod, m_buildMethod)                                      \
  KXOB_GETTER(CLASS, KxDbSlope2d::ShadeDirection, shadeDirection, m_shadeDirection)                             \
  KXOB_GETTER(CLASS, KxDbSlope2d::ShadeDeadMethod, shadeDeadMethod, m_shadeDeadMethod)                          \
  KXOB_GETTER(CLASS, KxDbSlope2d::PercentMethod, percentMethodLong, m_percentMethodLong)                        \
  KXOB_GETTER(CLASS, KxDbSlope2d::PercentMethod, percentMethodShort, m_percentMethodShort)                      \
  KXOB_GETTER(CLASS, double, stepShading, m_stepShading)                                                        \
  KXOB_GETTER(CLASS, double, lengthLong, m_lengthLong)                                                          \
  KXOB_GETTER(CLASS, double, lengthShort, m_lengthShort)                                                        \
  KXOB_GETTER(CLASS, ZcDb::LineWeight, lineWeightUp, m_lineWeightUp)                                            \
  KXOB_GETTER(CLASS, ZcDb::LineWeight, lineWeightDown, m_lineWeightDown)                                        \
  KXOB_GETTER(CLASS, ZcDb::LineWeight, lineWeightLong, m_lineWeightLong)                                        \
  KXOB_GETTER(CLASS, ZcDb::LineWeight, lineWeightShort, m_lineWeightShort)                                      \
  KXOB_GETTER(CLASS, ZcDbObjectId, linetypeUp, m_linetypeUp)                                                    \
  KXOB_GETTER(CLASS, ZcDbObjectId, linetypeDown, m_linetypeDown)                                                \
  KXOB_GETTER(CLASS, int, backgroundFill, m_backgroundFill)                                                     \
  KXOB_GETTER(CLASS, double, weedAngle, m_weedAngle)                                                            \
  KXTC_SLOPE2D_PROPERTY_SET(CLASS, KxDbSlope2d::SlopeType, setSlopeType, m_slopeType, value > 3)                \
  KXTC_SLOPE2D_PROPERTY_SET(CLASS, KxDbSlope2d::BuildMethod, setBuildMethod, m_buildMethod, value > 1)          \
  KXTC_SLOPE2D_PROPERTY_SET(CLASS, KxDbSlope2d::ShadeDirection, setShadeDirection, m_shadeDirection, value > 1) \
  KXTC_SLOPE2D_PROPERTY_SET(CLASS, KxDbSlope2d::ShadeDeadMethod, setShadeDeadMethod, m_shadeDeadMethod,         \
                            value > 2)                                                                          \
  KXTC_SLOPE2D_PROPERTY_SET(CLASS, KxDbSlope2d::PercentMethod, setPercentMethodLong, m_percentMethodLong,       \
                            value > 3)                                                                          \
  KXTC_SLOPE2D_PROPERTY_SET(CLASS, KxDbSlope2d::PercentMethod, setPercentMethodShort, m_percentMethodShort,     \
                            value > 3)                                                                          \
  KXTC_SLOPE2D_PROPERTY_SET(CLASS, double, setStepShading, m_stepShading, !(value > 0.0))                       \
  KXTC_SLOPE2D_PROPERTY_SET(CLASS, double, setLengthLong, m_lengthLong, false)                                  \
  KXTC_SLOPE2D_PROPERTY_SET(CLASS, double, setLengthShort, m_lengthShort, false)                                \
  KXTC_SLOPE2D_PROPERTY_SET(CLASS, ZcDb::LineWeight, setLineWeightUp, m_lineWeightUp,                           \
                            !ZcDbDatabase::isValidLineWeight(value))                                            \
  KXTC_SLOPE2D_PROPERTY_SET(CLASS, ZcDb::LineWeight, setLineWeightDown, m_lineWeightDown,                       \
                            !ZcDbDatabase::isValidLineWeight(value))                                            \
  KXTC_SLOPE2D_PROPERTY_SET(CLASS, ZcDb::LineWeight, setLineWeightLong, m_lineWeightLong,                       \
                            !ZcDbDatabase::isValidLineWeight(value))                                            \
  KXTC_SLOPE2D_PROPERTY_SET(CLASS, ZcDb::LineWeight, setLineWeightShort, m_lineWeightShort,                     \
                            !ZcDbDatabase::isValidLineWeight(value))                                            \
  KXTC_SLOPE2D_PROPERTY_SET(CLASS, ZcDbObjectId, setLinetypeUp, m_linetypeUp, false)                            \
  KXTC_SLOPE2D_PROPERTY_SET(CLASS, ZcDbObjectId, setLinetypeDown, m_linetypeDown, false)                        \
  void CLASS::setBackgroundFill(int fill) {                                                                     \
    assertWriteEnabled();                                                                                       \
    m_backgroundFill = fill != 0 ? 1 : 0;                                                                       \
  }                                                                                                             \
  void CLASS::setWeedAngle(const double& angle) {                                                               \
    assertWriteEnabled();                                                                                       \
    if (angle >= 0.0 && angle <= 3.14159265358979323846 / 6.0) m_weedAngle = angle;                             \
  }
