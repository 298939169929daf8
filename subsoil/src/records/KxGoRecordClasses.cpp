// The registered minimal classes of the geology file.
#include "KxGoRecordClasses.h"

#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <appearance/KxStFilingLimits.h>

// Gives two database classes the same filing through one macro and maps section coordinates to
// drawing space and back. Writing files the base class first and stops on its error, then puts out
// an empty record; reading goes in the same order inside kxgo::readOrRestore, so the two
// directions must change together. The view's conversions keep no state: the first coordinate goes
// to x and the second to y with no scale or shift, and the way back drops z.
#define KXGO_RECORD_DEFINE(Name, Base, DxfName, Caption)                             \
  ZCRX_DXF_DEFINE_MEMBERS(Name, L## #Base, 33, 4, 0, DxfName, kxgo::classAppText(Caption)) \
  Name::Name() = default;                                                            \
  Name::~Name() = default;                                                           \
  Zcad::ErrorStatus Name::dwgOutFields(ZcDbDwgFiler* filer) const {                  \
    assertReadEnabled();                                                             \
    if (const Zcad::ErrorStatus es = Base::dwgOutFields(filer); es != Zcad::eOk)     \
      return es;                                                                     \
    return kxst::dwgOutEmptyRecord(filer);                                           \
  }                                                                                  \
  Zcad::ErrorStatus Name::dwgInFields(ZcDbDwgFiler* filer) {                         \
    assertWriteEnabled();                                                            \
    return kxgo::readOrRestore(*this, filer, [this](ZcDbDwgFiler* in) {              \
      if (const Zcad::ErrorStatus es = Base::dwgInFields(in); es != Zcad::eOk)       \
        return es;                                                                   \
      return kxst::dwgInEmptyRecord(in);                                             \
    });                                                                              \
  }

// The base is given once as a bare token. The macro calls its filing methods and also turns it
// into the wide string for the registration, here L"KxDbLabel", so the two cannot name different
// classes.
KXGO_RECORD_DEFINE(KxDbGeologyViewLabel, KxDbLabel, L"KXDBGEOLOGYVIEWLABEL", L"Класс подписи окна разреза")
KXGO_RECORD_DEFINE(KxDbGeologySectionView, KxDbBaseView, L"KXDBGEOLOGYSECTIONVIEW", L"Окно разреза")

#undef KXGO_RECORD_DEFINE

ZcGePoint3d KxDbGeologySectionView::transToAcad(double station, double elevation, int) {
  // Station 25.0 at elevation 112.4 becomes (25.0, 112.4, 0.0). The unnamed int has no effect on
  // the result.
  return ZcGePoint3d(station, elevation, 0.0);
}
ZcGePoint3d KxDbGeologySectionView::transToAcad(const ZcGePoint2d& point, int) {
  return ZcGePoint3d(point.x, point.y, 0.0);
}
ZcGePoint2d KxDbGeologySectionView::transToView(const ZcGePoint3d& point) { return ZcGePoint2d(point.x, point.y); }
ZcGePoint3d KxDbGeologySectionView::transToAcadForGeology(double station, double elevation) {
  return ZcGePoint3d(station, elevation, 0.0);
}
ZcGePoint3d KxDbGeologySectionView::transToAcadForGeology(const ZcGePoint2d& point) {
  return ZcGePoint3d(point.x, point.y, 0.0);
}
ZcGePoint2d KxDbGeologySectionView::transToViewForGeology(const ZcGePoint3d& point) {
  return ZcGePoint2d(point.x, point.y);
}
