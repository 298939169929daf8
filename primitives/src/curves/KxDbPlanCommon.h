// Pieces written once for the plan elements (arc, line, break, switch, design
// polyline): copies transformed by a matrix, explosion through a drawing
// capture, plan bearings, the continuous linetype of built models, listing
// numbers and the grip-dimension setting. Private to the module.
#pragma once

#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObServices.h>
#include <primitives/KxObSettingsDrawing.h>

#include <db/Database.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <ed/CommandLine.h>
#include <ge/Matrix3d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <algorithm>
#include <cmath>

// The body of a curve query answered by the equivalent host curve: a HOST
// filled by the element's FILL member, then asked CALL.
#define KXP_PLAN_ASK_HOST(HOST, FILL, CALL) \
  HOST host;                                 \
  FILL(host);                                \
  return host.CALL

namespace kxp::plan {

// A clone of `self` moved by `xform`; eNotImplementedYet when no copy of the
// same class can be made, the transform's status when it refuses the matrix
// (the copy is then dropped and pEnt stays null).
template <class T>
Zcad::ErrorStatus TransformedCopy(const T* self, const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) {
  pEnt = nullptr;
  ZcRxObject* raw = self->clone();
  T* copy = T::cast(raw);
  if (copy == nullptr) {
    delete raw;
    return Zcad::eNotImplementedYet;
  }
  if (const Zcad::ErrorStatus es = copy->transformBy(xform); es != Zcad::eOk) {
    delete raw;
    return es;
  }
  pEnt = copy;
  return Zcad::eOk;
}

// The entities a standard-display drawing of a copy of `self` gives, appended
// to entitySet; eNotApplicable when no copy can be made.
template <class T>
Zcad::ErrorStatus ExplodeByDrawing(const T* self, ZcDbVoidPtrArray& entitySet) {
  ZcRxObject* raw = self->clone();
  T* copy = T::cast(raw);
  if (copy == nullptr) {
    delete raw;
    return Zcad::eNotApplicable;
  }
  {
    KxGiWorldDraw draw(const_cast<T*>(self));
    draw.setRegenType(kZcGiStandardDisplay);
    copy->worldDraw(&draw);
    draw.entityArray(entitySet);
  }
  delete raw;
  return Zcad::eOk;
}

// Replaces every host curve of class Host in curves[from..] by the plan
// element make(host) and deletes the host curve; other entries stay.
template <class Host, class Make>
void ReplaceHostCurves(ZcDbVoidPtrArray& curves, int from, Make make) {
  for (int i = from; i < curves.length(); ++i) {
    auto* entity = static_cast<ZcDbEntity*>(curves[i]);
    const Host* host = Host::cast(entity);
    if (host == nullptr) continue;
    curves[i] = make(*host);
    delete entity;
  }
}

// The bearing of a plan direction in radians, clockwise from +Y, in [0, 2pi);
// 0 for a zero direction.
inline double Bearing(const ZcGeVector2d& d) {
  constexpr double kPi = 3.14159265358979323846;
  const double len = d.length();
  if (!(len > 0.0)) return 0.0;
  double a = std::acos(std::clamp(d.y / len, -1.0, 1.0));
  const double angle = d.angle();
  if (angle > kPi / 2.0 && angle < 3.0 * kPi / 2.0) a = 2.0 * kPi - a;
  return a;
}

// Built models are drawn with the working drawing's continuous linetype
// (left as they are when there is no working drawing).
inline void ContinuousLinetype(ZcDbEntity* entity) {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  if (ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr; db != nullptr)
    entity->setLinetype(db->continuousLinetype());
}

// Whether grips show dynamic dimensions; without the drawing's settings
// (module not started) the setting's default, on.
inline bool ShowDimensions(ZcDbDatabase* db) {
  const KxObSettingsDrawing* settings = kxobSettingsDrawing(db);
  return settings == nullptr || settings->ShowDimension != 0;
}

// The format "%.Nlf" for the drawing's linear precision N.
inline CString PrecisionFormat() {
  CString format;
  format.Format(L"%%.%ilf", kxutGetPrecision());
  return format;
}

// Prints label and then the point, turned to the user system, as "(x,y,z)"
// with the number format fmt.
inline void PrintUcsXyz(const CString& fmt, const wchar_t* label, ZcGePoint3d p) {
  kxutTransToUcs(p);
  const CString line = label + (L"(" + fmt + L"," + fmt + L"," + fmt + L")");
  zcutPrintf(static_cast<const wchar_t*>(line), p.x, p.y, p.z);
}

// Numbers of a listing, with the drawing precision's count of decimals.
class ListNumbers {
 public:
  ListNumbers() { m_format.Format(L"%%.%df", static_cast<int>(kxobGetPrecision(nullptr))); }

  CString num(double v) const {
    CString text;
    text.Format(static_cast<const wchar_t*>(m_format), v);
    return text;
  }
  // Prints a label with three %s slots filled by x, y and z.
  void point(const wchar_t* label, const ZcGePoint3d& p) const {
    zcutPrintf(label, static_cast<const wchar_t*>(num(p.x)), static_cast<const wchar_t*>(num(p.y)),
               static_cast<const wchar_t*>(num(p.z)));
  }
  // Prints a label with one %s slot filled by v.
  void one(const wchar_t* label, double v) const { zcutPrintf(label, static_cast<const wchar_t*>(num(v))); }

 private:
  CString m_format;
};

}  // namespace kxp::plan
