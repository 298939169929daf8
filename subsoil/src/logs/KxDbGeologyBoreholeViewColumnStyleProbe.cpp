// The samples column style of the borehole log.
#include "KxDbGeologyBoreholeViewColumnStyleProbe.h"

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyBoreholeViewColumnSet.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"
#include "KxGoLogDrawing.h"
#include "KxRsGeologyBoreholeRecords.h"

#include <appearance/KxRsLabelEntityText.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtColor.h>

#include <cmath>

// Draws the samples column of a borehole log: for each sample a line across the column at its
// elevation, a filled sign and a label. The sample type, 0 to 2, ties everything together,
// selecting the layout, the three sign numbers and the pair of display styles. For a label,
// drawColumn puts the sample and its position in the static layout_data and calls drawLayout,
// whose callbacks read them back, so the data must be set first. Layouts are bound again after
// being assigned or read from a drawing.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyBoreholeViewColumnStyleProbe, L"KxDbGeologyBoreholeViewColumnStyle", 33, 4, 0,
                        L"KXDBGEOLOGYBOREHOLEVIEWCOLUMNSTYLEPROBE", kxgo::classAppText(L"Стиль колонки проб"))

KxDbGeologyBoreholeViewColumnStyleProbe::LayoutData KxDbGeologyBoreholeViewColumnStyleProbe::layout_data;

namespace {

// Indexed by sample type: 0 for disturbed soil, 1 for undisturbed soil, 2 for water. layoutOf,
// sign and signOf use the same index, so the order cannot change alone.
const wchar_t* const kProbeLayoutNames[3] = {L"Проба грунта с нарушенной структурой",
                                             L"Проба грунта с ненарушенной структурой", L"Проба воды"};

}  // namespace

KxDbGeologyBoreholeViewColumnStyleProbe::KxDbGeologyBoreholeViewColumnStyleProbe() {
  setWidth(15.0);
  setTitleTextContent(CString(L"Пробы"));
  // drawColumn finds the sign and label styles by position, so after the line style these must
  // stay in sign and label pairs, in the order of the sample types.
  for (const wchar_t* name :
       {L"Линия пробы", L"Проба грунта с нарушенной структурой - Знак", L"Проба грунта с нарушенной структурой - Подпись",
        L"Проба грунта с ненарушенной структурой - Знак", L"Проба грунта с ненарушенной структурой - Подпись",
        L"Проба воды - Знак", L"Проба воды - Подпись"})
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(name), this, 1, 0));
  connectLayouts();
}

KxDbGeologyBoreholeViewColumnStyleProbe::KxDbGeologyBoreholeViewColumnStyleProbe(
    const KxDbGeologyBoreholeViewColumnStyleProbe& other)
    : KxDbGeologyBoreholeViewColumnStyle() {
  *this = other;
}

// Copies the base state, then for each sample type its layout and three sign numbers. The
// self-assignment test comes after the write check, so even a self-assignment needs the object
// open for writing.
KxDbGeologyBoreholeViewColumnStyleProbe& KxDbGeologyBoreholeViewColumnStyleProbe::operator=(
    const KxDbGeologyBoreholeViewColumnStyleProbe& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbGeologyBoreholeViewColumnStyle::operator=(other);
  for (int k = 0; k < 3; ++k) {
    layoutOf(k) = other.layoutOf(k);
    // The cast is there only to call the non-const signOf; the source object is read and not
    // changed.
    for (int f = 0; f < 3; ++f) signOf(k, f) = const_cast<KxDbGeologyBoreholeViewColumnStyleProbe&>(other).signOf(k, f);
  }
  // Done after the copying so that the three layouts are bound to this object and its text style.
  connectLayouts();
  return *this;
}

KxDbGeologyBoreholeViewColumnStyleProbe::~KxDbGeologyBoreholeViewColumnStyleProbe() = default;

ZcRxObject* KxDbGeologyBoreholeViewColumnStyleProbe::clone() const {
  assertReadEnabled();
  return new KxDbGeologyBoreholeViewColumnStyleProbe(*this);
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyleProbe::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  return kxgo::logdraw::copyStyleFrom(*this, other);
}

void KxDbGeologyBoreholeViewColumnStyleProbe::connectLayouts() {
  for (int k = 0; k < 3; ++k) connectToLayout(&layoutOf(k), CString(kProbeLayoutNames[k]));
}

void KxDbGeologyBoreholeViewColumnStyleProbe::connectToLayout(KxRsLabelLayout* layout, const CString& name) {
  layoutAppend(layout, name);
  bindLayout(layout);
}

// Kept apart from connectToLayout so that dwgInFields can bind a layout again without appending it
// a second time. The three names must match the comparisons in layout_FeatureGetValue.
void KxDbGeologyBoreholeViewColumnStyleProbe::bindLayout(KxRsLabelLayout* layout) {
  kxgo::logdraw::bindLevelLabel(layout, this, textStyle(), &layout_FeatureGetValue, &layout_FeatureGetLocation,
                                {{L"Номер", KxSt::kValueInteger},
                                 {L"Отметка абсолютная", KxSt::kValueElevation},
                                 {L"Отметка относительная", KxSt::kValueElevation}});
}

int KxDbGeologyBoreholeViewColumnStyleProbe::layout_FeatureGetLocation(unsigned long tag, ZcGePoint2d& point,
                                                                      const KxRsLabelEntity*) {
  const LayoutData& d = layout_data;
  return kxgo::logdraw::levelLocation(tag, d.left, d.centre, d.right, d.y, point);
}

// Reads the sample last placed in layout_data. With no sample, or with a name not listed here, the
// result stays as it was and the return is still 1.
int KxDbGeologyBoreholeViewColumnStyleProbe::layout_FeatureGetValue(const CString& name, COleVariant& result,
                                                                   const KxStValue*) {
  const KxRsGeologyBoreholeProbe* record = layout_data.record;
  if (record == nullptr) return 1;
  if (name == L"Номер") result = COleVariant(static_cast<long>(record->number()));
  else if (name == L"Отметка абсолютная") result = COleVariant(record->elevationAbsolute());
  else if (name == L"Отметка относительная") result = COleVariant(record->elevationRelative());
  return 1;
}

// Colours the three signs and gives each layout the standard elevation text. Sign sizes and
// offsets are not touched here.
void KxDbGeologyBoreholeViewColumnStyleProbe::createDefault() {
  assertWriteEnabled();
  for (KxRsDisplayStyle* sign : {displaySignGroundBroken(), displaySignGroundNormal(), displaySignWater()})
    if (sign != nullptr) sign->setColor(kxedStringToColor(CString(L"1")));
  for (int k = 0; k < 3; ++k) {
    KxRsLabelLayout& layout = layoutOf(k);
    // Emptied first, so calling this on a style that already has texts replaces them instead of
    // adding to them.
    layout.removeAll();
    kxgo::logdraw::appendElevationText(layout);
  }
}

int KxDbGeologyBoreholeViewColumnStyleProbe::drawColumn(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log,
                                                        KxDbGeologyBorehole* borehole,
                                                        KxRsGeologyBoreholeViewColumn* column, int& marker,
                                                        ZcArray<ZcGePoint2d>& starts, ZcArray<ZcGePoint2d>& ends) {
  assertReadEnabled();
  ZcGePoint2d lower, upper;
  if (const int done = kxgo::logdraw::columnToDraw(*this, draw, log, borehole, column, lower, upper); done >= 0)
    return done;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  KxRsDisplayStyle* line = displayLine();
  const kxgo::logdraw::Levels levels(log, borehole);
  for (int i = 0; i < borehole->probeCount(); ++i) {
    const KxRsGeologyBoreholeProbe* probe = borehole->probeAt(i);
    // An empty slot is passed over and the remaining samples are still drawn.
    if (probe == nullptr) continue;
    const double y = levels.y(probe->elevationAbsolute());
    // A sample above the mouth or below the bottom is not drawn.
    if (!kxgo::logdraw::hasValue(y)) continue;
    // The line is drawn before the type is looked at, so a sample of an unknown type still shows
    // its level.
    kxgo::logdraw::componentLine(draw, log, line, ZcGePoint2d(lower.x, y), ZcGePoint2d(upper.x, y), marker, starts,
                                 ends);
    const int kind = probe->probeType();
    // Guards the indexing below: a type outside 0 to 2 would reach past the three layouts and the
    // sign numbers.
    if (kind < 0 || kind > 2) continue;
    // Type 0 uses styles 4 and 5, type 1 uses 6 and 7, and type 2 uses 8 and 9. Adding a display
    // style ahead of these would shift the numbers.
    KxRsDisplayStyle* sign = displayStyle2dAt(4 + 2 * kind);
    KxRsDisplayStyle* label = displayStyle2dAt(5 + 2 * kind);
    if (kxgo::logdraw::shown(sign, log)) {
      // The three numbers of a type are the sign's size and its x and y offsets from the left end
      // of the sample line. The explicit this is needed because the local pointer sign hides the
      // method.
      const double size = this->sign(kind, 0);
      const ZcGePoint2d p0(lower.x + this->sign(kind, 1), y + this->sign(kind, 2));
      sign->setSubEntityTraits(traits, log);
      if (kind == 0) {
        // The offset point is the lower left corner of the sign. With p0 at (10, 5) and size 2,
        // the triangle runs through (10, 5), (11, 7) and (12, 5).
        const ZcGePoint2d triangle[3] = {p0, ZcGePoint2d(p0.x + size / 2.0, p0.y + size), ZcGePoint2d(p0.x + size, p0.y)};
        kxgo::logdraw::filledFace(draw, triangle, 3, false);
      } else if (kind == 1) {
        const ZcGePoint2d square[4] = {p0, ZcGePoint2d(p0.x, p0.y + size), ZcGePoint2d(p0.x + size, p0.y + size),
                                       ZcGePoint2d(p0.x + size, p0.y)};
        kxgo::logdraw::filledFace(draw, square, 4, false);
      } else {
        const double r = size / 2.0;
        traits.setFillType(kZcGiFillAlways);
        // The centre is moved by the radius both ways, so the circle fills the same size-by-size
        // box above and to the right of p0 as the triangle and the square.
        draw->geometry().circle(ZcGePoint3d(p0.x + r, p0.y + r, 0.0), r, ZcGeVector3d::kZAxis);
      }
    }
    if (kxgo::logdraw::shown(label, log)) {
      // The sample pointer is borrowed from the borehole and serves the drawLayout call that
      // follows. The middle position is the left edge plus half the column width: edges at 10 and
      // 25 give 17.5.
      layout_data = {probe, lower.x, lower.x + std::fabs(upper.x - lower.x) / 2.0, upper.x, y};
      layoutOf(kind).drawLayout(draw, log);
    }
  }
  return 1;
}

// After the common start come the three layouts, then nine doubles, type by type with size, x
// offset and y offset. A layout error stops the writing at once, while errors in the doubles are
// reported by the final status.
Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyleProbe::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = kxgo::logdraw::writeStyleStart(*this, filer, kCurrentVersionNumber); es != Zcad::eOk)
    return es;
  for (int k = 0; k < 3; ++k)
    if (const Zcad::ErrorStatus es = layoutOf(k).dwgOutFields(filer); es != Zcad::eOk) return es;
  for (int k = 0; k < 3; ++k)
    for (int f = 0; f < 3; ++f) filer->writeDouble(sign(k, f));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyleProbe::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  ZcDbDwgFiler* in = filer;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxgo::logdraw::readStyleStart(*this, in, kCurrentVersionNumber, version);
      es != Zcad::eOk)
    return es;
  // Layouts and sign numbers are read only for version 1. With another version they keep the
  // values they already had, and only the status of the common start is reported.
  if (version == 1) {
    for (int k = 0; k < 3; ++k) {
      KxRsLabelLayout& layout = layoutOf(k);
      const Zcad::ErrorStatus es = layout.dwgInFields(in);
      // Bound before the status is tested, so the layout that failed to read is left with working
      // callbacks too.
      bindLayout(&layout);
      if (es != Zcad::eOk) return es;
    }
    // All layouts come before the first sign number in the drawing, which is why this is a second
    // loop over the types and not part of the one above.
    for (int k = 0; k < 3; ++k)
      for (int f = 0; f < 3; ++f) in->readDouble(&signOf(k, f));
  }
  return in->filerStatus();
}
