/*
 * Gives the profile sub-entities their common drawing, geometry and dimension steps. An entity
 * calls beginDraw() first and then sends its segments through drawClipped(). A dynamic dimension
 * is made by newAlignedDimension(), wrapped by newDimData() and refreshed during a drag by
 * updateAlignedDimension(). The text functions format values for it, and the readTyped functions
 * turn typed input back into values. No state is kept here between calls.
 */
#include "SubEntitySupport.h"

#include "KxPfViewFrame.h"
#include "KxGeParabola.h"

#include <app/KxAgExports.h>
#include <appearance/KxStDisplayProperties.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStValueGrade.h>
#include <appearance/KxStValueMeasured.h>
#include <db/Entity.h>
#include <dbent/AlignedDimension.h>
#include <dbent/DimData.h>
#include <ge/KnotVector.h>
#include <ge/Matrix3d.h>
#include <ge/NurbCurve3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

namespace kxpfsub {

// Regeneration types outside 2 to 6 are refused before any trait is set, so the caller must stop
// on false.
bool beginDraw(ZcGiWorldDraw* draw, const ZcDbEntity* entity) {
  if (draw == nullptr) return false;
  const int regen = draw->regenType();
  if (regen < 2 || regen > 6) return false;
  draw->subEntityTraits().setLineType(entity->linetypeId());
  draw->subEntityTraits().setTrueColor(entity->entityColor());
  return true;
}

Zcad::ErrorStatus parabolaCurve(const KxGeParabola* parabolas, int count, const ZcDbObjectId& viewId,
                                ZcGeCurve3d*& curve) {
  curve = nullptr;
  KxPfViewFrame view;
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, viewId); es != Zcad::eOk) return es;
  ZcGePoint3dArray controls;
  ZcGeDoubleArray knots;
  // Each parabola is one degree 2 span that shares its joint with the next. Two parabolas give 5
  // control points and the knots 0, 0, 0, 1, 1, 2, 2, 2, the 8 that degree 2 requires.
  knots.append(0.0);
  for (int i = 0; i < count; ++i) {
    const KxGeParabola& p = parabolas[i];
    const ZcGePoint2d s = p.basePoint();
    const double half = p.lengthProj() / 2.0;
    if (i == 0) controls.append(view.transToAcad(s, 0));
    // The middle control point lies where the end tangents meet, half the length along the
    // incoming grade. Base (100, 50), length 40 and grade 0.02 give (120, 50.4).
    controls.append(view.transToAcad(ZcGePoint2d(s.x + half, s.y + p.gradeIn() * half), 0));
    controls.append(view.transToAcad(p.endPoint(), 0));
    knots.append(static_cast<double>(i));
    knots.append(static_cast<double>(i));
  }
  for (int k = 0; k < 3; ++k) knots.append(static_cast<double>(count));
  curve = new ZcGeNurbCurve3d(2, ZcGeKnotVector(knots), controls);
  return Zcad::eOk;
}

// The ends are passed by value, so clipping trims copies. False means that nothing was visible.
bool drawClipped(ZcGiWorldDraw* draw, const ZcGeBoundBlock2d& bound, ZcGePoint3d a, ZcGePoint3d b) {
  if (kxstClipLine(bound, a, b) == 0) return false;
  const ZcGePoint3d piece[2] = {a, b};
  draw->geometry().polyline(2, piece, nullptr, -1);
  return true;
}

bool translationOf(const ZcGeMatrix3d& m, ZcGeVector3d& v) {
  const double a = m(0, 0), b = m(0, 1), tx = m(0, 3), ty = m(1, 3);
  if (a != 1.0 && b != 0.0) return false;
  const double n = a * a + b * b;
  // A first row of (0, 0) (a collapsing matrix) has no turn to take back: the
  // quotient would write NaN into the stored points, so nothing moves.
  if (n == 0.0) return false;
  // Takes the matrix's turn and scale back out of the translation. A first row of (2, 0) with
  // translation (10, 4) gives (5, 2); the row (1, 0) gives the translation itself.
  v = ZcGeVector3d((tx * a - ty * b) / n, (tx * b + ty * a) / n, 0.0);
  return true;
}

ZcDbAlignedDimension* newAlignedDimension(const ZcGePoint3d& x1, const ZcGePoint3d& x2, const ZcGePoint3d& dimLine,
                                          const CString& text) {
  auto* dim = new ZcDbAlignedDimension();
  dim->setDatabaseDefaults();
  dim->setNormal(ZcGeVector3d::kZAxis);
  dim->setElevation(0.0);
  // Shares the update path, so new and dragged dimensions are set alike.
  updateAlignedDimension(dim, x1, x2, dimLine, text);
  dim->setDynamicDimension(true);
  return dim;
}

void updateAlignedDimension(ZcDbAlignedDimension* dim, const ZcGePoint3d& x1, const ZcGePoint3d& x2,
                            const ZcGePoint3d& dimLine, const CString& text) {
  if (dim == nullptr) return;
  dim->setDimensionText(text.GetString());
  dim->setXLine1Point(x1);
  dim->setXLine2Point(x2);
  dim->setDimLinePoint(dimLine);
}

ZcDbDimData* newDimData(const ZcDbObjectId& owner, ZcDbAlignedDimension* dim, DimSetValueFunc func, void* record) {
  auto* data = new ZcDbDimData(dim);
  data->setOwnerId(owner);
  data->setBitFlags(ZcDbDimData::kDimFocal | ZcDbDimData::kDimEditable);
  data->setDimSetFunc(func);
  data->setAppData(record);
  return data;
}

CString numberText(double value) { return kxagDoubleToString(value); }
CString distanceText(double value, int prompt) { return kxagDistanceToString(value, prompt); }
CString gradeText(double value, int prompt) { return kxagGradeToString(value, prompt); }

// The number becomes text first because the settings' format parses text as entered at a prompt.
// The output is written only on success.
bool readTypedDistance(double typed, double& value) {
  KxStValue* format = kxagSettingsValue(KxSt::kValueDistance);
  KxStValueDistance* distance = format != nullptr ? format->asDistance() : nullptr;
  double read = 0.0;
  if (distance == nullptr || distance->promptToValue(numberText(typed), read) == 0) return false;
  value = read;
  return true;
}

bool readTypedGrade(double typed, double& value) {
  KxStValue* format = kxagSettingsValue(KxSt::kValueGrade);
  KxStValueGrade* grade = format != nullptr ? format->asGrade() : nullptr;
  double read = 0.0;
  if (grade == nullptr || grade->promptToValue(numberText(typed), read) == 0) return false;
  value = read;
  return true;
}

}  // namespace kxpfsub
