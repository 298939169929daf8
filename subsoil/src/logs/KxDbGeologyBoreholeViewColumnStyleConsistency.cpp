// The consistency and groundwater column styles of the borehole log.
#include "KxDbGeologyBoreholeViewColumnStyleConsistency.h"

#include "KxDbGeologyAquifer.h"
#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyBoreholeViewColumnSet.h"
#include "KxDbGeologyElement.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"
#include "KxGoLogDrawing.h"
#include "KxRsGeologyBoreholeRecords.h"

#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtColor.h>

#include <cmath>
#include <vector>

// Draws two kinds of log column: one hatches stretches of ground by consistency, the other marks
// water levels with a line, a triangle and a label. Both drawColumn methods first let columnToDraw
// settle whether there is anything to draw and where, then convert elevations to ordinates through
// Levels. The consistency style joins neighbouring intervals before it draws, while the
// groundwater style handles its records one at a time. For a label it fills the static layout_data
// and calls drawLayout, whose value and location getters read that context. The groundwater layout
// is bound to these getters again after assignment and after reading.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyBoreholeViewColumnStyleConsistency, L"KxDbGeologyBoreholeViewColumnStyle", 33, 4,
                        0, L"KXDBGEOLOGYBOREHOLEVIEWCOLUMNSTYLECONSISTENCY",
                        kxgo::classAppText(L"Стиль колонки консистенции"))
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyBoreholeViewColumnStyleAquifer, L"KxDbGeologyBoreholeViewColumnStyle", 33, 4, 0,
                        L"KXDBGEOLOGYBOREHOLEVIEWCOLUMNSTYLEAQUIFER",
                        kxgo::classAppText(L"Стиль колонки водоносного горизонта"))

KxDbGeologyBoreholeViewColumnStyleAquifer::LayoutData KxDbGeologyBoreholeViewColumnStyleAquifer::layout_data;

namespace {

// One constant names both the display component and the registered layout, so the two names cannot
// drift apart.
const wchar_t* const kAquiferLabelName = L"Подпись горизонта";

// A run of neighbouring intervals of one consistency.
struct ConsistencyRun {
  // The value taken from the element; 0 to 6 also serve as the index of the hatch style.
  int consistency;
  // Elevations, not drawing ordinates; Levels converts them when the run is drawn.
  double top, bottom;
};

}  // namespace

// --- consistency ---

KxDbGeologyBoreholeViewColumnStyleConsistency::KxDbGeologyBoreholeViewColumnStyleConsistency() {
  // The base constructor has already appended three components, so the hatch border lands at index
  // 3 and the hatch at index 4. Changing the order of the names changes which component is found
  // at which index.
  setWidth(15.0);
  setTitleTextContent(CString(L"Консистенция"));
  for (const wchar_t* name : {L"Границы штриховки", L"Штриховка"})
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(name), this, 1, 0));
  // The position in this list is the consistency value that selects the pattern: an element with
  // consistency 2 gets the third entry. The list and the range test in drawColumn must change
  // together.
  for (const wchar_t* name : {L"Твердая (маловлажная)", L"Полутвердая", L"Тугопластичная", L"Пластичная (влажная)",
                              L"Мягкопластичная", L"Текучепластичная", L"Текучая (насыщенная водой)"})
    m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(name), this));
}

// Unlike the default constructor, this one appends no components or hatch styles of its own and
// leaves the copying to the assignment.
KxDbGeologyBoreholeViewColumnStyleConsistency::KxDbGeologyBoreholeViewColumnStyleConsistency(
    const KxDbGeologyBoreholeViewColumnStyleConsistency& other)
    : KxDbGeologyBoreholeViewColumnStyle() {
  *this = other;
}

KxDbGeologyBoreholeViewColumnStyleConsistency& KxDbGeologyBoreholeViewColumnStyleConsistency::operator=(
    const KxDbGeologyBoreholeViewColumnStyleConsistency& other) {
  assertWriteEnabled();
  if (this != &other) KxDbGeologyBoreholeViewColumnStyle::operator=(other);
  return *this;
}

KxDbGeologyBoreholeViewColumnStyleConsistency::~KxDbGeologyBoreholeViewColumnStyleConsistency() = default;

ZcRxObject* KxDbGeologyBoreholeViewColumnStyleConsistency::clone() const {
  assertReadEnabled();
  return new KxDbGeologyBoreholeViewColumnStyleConsistency(*this);
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyleConsistency::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // Any column style will do: only the column style part is copied.
  const KxDbGeologyBoreholeViewColumnStyle* source = KxDbGeologyBoreholeViewColumnStyle::cast(other);
  // An object of another class has no column style part to copy from;
  // reading it as one would read foreign memory.
  if (source == nullptr) return Zcad::eNotThatKindOfClass;
  KxDbGeologyBoreholeViewColumnStyle::operator=(*source);
  return Zcad::eOk;
}

void KxDbGeologyBoreholeViewColumnStyleConsistency::createDefault() { assertWriteEnabled(); }

// Works in two passes: the first collects runs of equal consistency, the second draws them. This
// way a boundary between two elements of the same consistency gets no line and the hatch goes
// through without a break.
int KxDbGeologyBoreholeViewColumnStyleConsistency::drawColumn(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log,
                                                              KxDbGeologyBorehole* borehole,
                                                              KxRsGeologyBoreholeViewColumn* column, int& marker,
                                                              ZcArray<ZcGePoint2d>& starts,
                                                              ZcArray<ZcGePoint2d>& ends) {
  assertReadEnabled();
  ZcGePoint2d lower, upper;
  // A result of zero or more means the column is already dealt with and is passed on as the
  // answer. Just a negative one leads on to the code below, which relies on lower and upper being
  // set.
  if (const int done = kxgo::logdraw::columnToDraw(*this, draw, log, borehole, column, lower, upper); done >= 0)
    return done;
  KxRsDisplayStyle* hatch = displayHatch();
  // The hatch component governs the whole content: when it is hidden the frames of the runs are
  // left out as well, whatever the border component says.
  if (borehole->elementCount() == 0 || hatch == nullptr || hatch->visibleForDraw(log) == 0) return 1;

  const kxgo::logdraw::Levels levels(log, borehole);
  std::vector<ConsistencyRun> runs;
  // The flag tells that no run has begun yet. Comparing with the initial -1 alone would not do, as
  // a first element whose consistency is -1 would then never open a run.
  bool open = false;
  ConsistencyRun run{-1, 0.0, 0.0};
  kxgo::logdraw::forEachElementInterval(
      levels, borehole,
      [&](const KxRsGeologyBoreholeElement* record, const KxDbGeologyElement* element, double top) {
        const int consistency = element->consistency();
        // Intervals with tops 100, 98 and 95, thicknesses 2, 3 and 1 and consistencies 2, 2 and 5
        // give two runs: consistency 2 from 100 to 95 and consistency 5 from 95 to 94.
        if (!open || consistency != run.consistency) {
          if (open) runs.push_back(run);
          run = {consistency, top, 0.0};
          open = true;
        }
        // Done for a continued run too, so the bottom moves down with each interval that joins it.
        run.bottom = top - record->power();
      });
  // Within the loop a run is stored when the next one begins, so the last one has to be stored
  // here. With no intervals visited nothing is open and the list stays empty.
  if (open) runs.push_back(run);

  KxRsDisplayStyle* border = displayBorder();
  for (const ConsistencyRun& r : runs) {
    const ZcGePoint2d a(lower.x, levels.y(r.bottom));
    const ZcGePoint2d b(upper.x, levels.y(r.top));
    // A run the log cannot place (a negative thickness) is left out: drawn
    // at the no-value ordinate its hatch and frame would run 1e20 off the
    // log and wreck the log's extents.
    if (!kxgo::logdraw::hasValue(a.y) || !kxgo::logdraw::hasValue(b.y)) continue;
    // A consistency outside 0 to 6 has no pattern. Its run is still framed below, so the stretch
    // remains visible in the column.
    if (r.consistency >= 0 && r.consistency <= 6) {
      if (const KxRsDisplayHatchStyle* pattern = displayHatchStyle2dAt(r.consistency); pattern != nullptr)
        kxgo::logdraw::hatchBox(draw, log, hatch, a, b, pattern->angle(), pattern->scale(), pattern->type(),
                                pattern->hatchName(), nullptr);
    }
    kxgo::logdraw::componentBox(draw, log, border, a, b, marker, starts, ends);
  }
  return 1;
}

// The style adds no fields after the common start, and its hatch styles are not written here.
Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyleConsistency::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = kxgo::logdraw::writeStyleStart(*this, filer, kCurrentVersionNumber); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyleConsistency::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // The version is read to keep the filer in step, but no fields depend on it yet. A field added
  // later would be read after this call according to its value.
  std::uint32_t version = 0;
  return kxgo::logdraw::readStyleStart(*this, filer, kCurrentVersionNumber, version);
}

// --- groundwater ---

KxDbGeologyBoreholeViewColumnStyleAquifer::KxDbGeologyBoreholeViewColumnStyleAquifer() : m_layout(this) {
  // The line, the sign and the label follow the three base components, at indices 3, 4 and 5.
  setWidth(15.0);
  setTitleTextContent(CString(L"Водоносный горизонт"));
  for (const wchar_t* name : {L"Линия горизонта", L"Знак горизонта", kAquiferLabelName})
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(name), this, 1, 0));
  // Registers the layout of this very object, which also gives it the column's text style and the
  // getters.
  connectToLayout(&m_layout, CString(kAquiferLabelName));
}

// The layout is constructed with this object as its owner, not the source; the assignment then
// copies its contents and registers it.
KxDbGeologyBoreholeViewColumnStyleAquifer::KxDbGeologyBoreholeViewColumnStyleAquifer(
    const KxDbGeologyBoreholeViewColumnStyleAquifer& other)
    : KxDbGeologyBoreholeViewColumnStyle(), m_layout(this) {
  *this = other;
}

KxDbGeologyBoreholeViewColumnStyleAquifer& KxDbGeologyBoreholeViewColumnStyleAquifer::operator=(
    const KxDbGeologyBoreholeViewColumnStyleAquifer& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  // Must come before connectToLayout: it empties the layout registry, so the layout is then
  // registered exactly once. In the opposite order the registration would be lost.
  KxDbGeologyBoreholeViewColumnStyle::operator=(other);
  m_layout = other.m_layout;
  m_signSize = other.m_signSize;
  m_signOffsetX = other.m_signOffsetX;
  m_signOffsetY = other.m_signOffsetY;
  connectToLayout(&m_layout, CString(kAquiferLabelName));
  return *this;
}

KxDbGeologyBoreholeViewColumnStyleAquifer::~KxDbGeologyBoreholeViewColumnStyleAquifer() = default;

ZcRxObject* KxDbGeologyBoreholeViewColumnStyleAquifer::clone() const {
  assertReadEnabled();
  return new KxDbGeologyBoreholeViewColumnStyleAquifer(*this);
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyleAquifer::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  return kxgo::logdraw::copyStyleFrom(*this, other);
}

double KxDbGeologyBoreholeViewColumnStyleAquifer::signSize() const { assertReadEnabled(); return m_signSize; }
void KxDbGeologyBoreholeViewColumnStyleAquifer::setSignSize(double size) { assertWriteEnabled(); m_signSize = size; }
double KxDbGeologyBoreholeViewColumnStyleAquifer::signOffsetX() const { assertReadEnabled(); return m_signOffsetX; }
void KxDbGeologyBoreholeViewColumnStyleAquifer::setSignOffsetX(double offset) {
  assertWriteEnabled();
  m_signOffsetX = offset;
}
double KxDbGeologyBoreholeViewColumnStyleAquifer::signOffsetY() const { assertReadEnabled(); return m_signOffsetY; }
void KxDbGeologyBoreholeViewColumnStyleAquifer::setSignOffsetY(double offset) {
  assertWriteEnabled();
  m_signOffsetY = offset;
}

// Registration and binding are separate steps because reading a drawing replaces the layout's
// contents but not the layout: dwgInFields then calls just bindLayout, and the registry gets no
// second entry.
void KxDbGeologyBoreholeViewColumnStyleAquifer::connectToLayout(KxRsLabelLayout* layout, const CString& name) {
  layoutAppend(layout, name);
  bindLayout(layout);
}

void KxDbGeologyBoreholeViewColumnStyleAquifer::bindLayout(KxRsLabelLayout* layout) {
  // The names are the ones layout_FeatureGetValue compares with. A value listed here without a
  // branch there would be reported as answered with its result untouched.
  kxgo::logdraw::bindLevelLabel(layout, this, textStyle(), &layout_FeatureGetValue, &layout_FeatureGetLocation,
                                {{L"Название", KxSt::kValueString},
                                 {L"Описание", KxSt::kValueString},
                                 {L"Отметка абсолютная", KxSt::kValueElevation},
                                 {L"Отметка относительная", KxSt::kValueElevation}});
}

int KxDbGeologyBoreholeViewColumnStyleAquifer::layout_FeatureGetLocation(unsigned long tag, ZcGePoint2d& point,
                                                                        const KxRsLabelEntity*) {
  const LayoutData& d = layout_data;
  return kxgo::logdraw::levelLocation(tag, d.left, d.centre, d.right, d.y, point);
}

int KxDbGeologyBoreholeViewColumnStyleAquifer::layout_FeatureGetValue(const CString& name, COleVariant& result,
                                                                     const KxStValue*) {
  const KxRsGeologyBoreholeAquifer* record = layout_data.record;
  // Without a level being drawn there is nothing to answer, and the result stays as it was passed
  // in.
  if (record == nullptr) return 1;
  if (name == L"Название" || name == L"Описание") {
    KxDbGeologyAquifer* aquifer = nullptr;
    // The aquifer is opened just for the two values that need it; the elevations come from the
    // borehole's own record. If it cannot be opened, 0 reports the value as not obtained.
    if (zcdbOpenObject(aquifer, record->aquiferId(), ZcDb::kForRead) != Zcad::eOk) return 0;
    result = COleVariant(name == L"Название" ? aquifer->name() : aquifer->description());
    aquifer->close();
  } else if (name == L"Отметка абсолютная") {
    result = COleVariant(record->elevationAbsolute());
  } else if (name == L"Отметка относительная") {
    result = COleVariant(record->elevationRelative());
  }
  return 1;
}

void KxDbGeologyBoreholeViewColumnStyleAquifer::createDefault() {
  assertWriteEnabled();
  // The old label texts are removed first, so a second call does not double the elevation text.
  m_layout.removeAll();
  kxgo::logdraw::appendElevationText(m_layout);
}

int KxDbGeologyBoreholeViewColumnStyleAquifer::drawColumn(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log,
                                                          KxDbGeologyBorehole* borehole,
                                                          KxRsGeologyBoreholeViewColumn* column, int& marker,
                                                          ZcArray<ZcGePoint2d>& starts, ZcArray<ZcGePoint2d>& ends) {
  assertReadEnabled();
  ZcGePoint2d lower, upper;
  if (const int done = kxgo::logdraw::columnToDraw(*this, draw, log, borehole, column, lower, upper); done >= 0)
    return done;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  KxRsDisplayStyle* line = displayLine();
  KxRsDisplayStyle* sign = displaySign();
  KxRsDisplayStyle* label = displayLabel();
  const kxgo::logdraw::Levels levels(log, borehole);
  for (int i = 0; i < borehole->aquiferCount(); ++i) {
    const KxRsGeologyBoreholeAquifer* water = borehole->aquiferAt(i);
    if (water == nullptr) continue;
    // The depth counts down from the mouth of the borehole: a mouth at 120 and a depth of 4.5 give
    // the elevation 115.5, which is then converted to an ordinate.
    const double y = levels.y(levels.mouth() - water->depth());
    // A level outside the borehole is not drawn.
    if (!kxgo::logdraw::hasValue(y)) continue;
    kxgo::logdraw::componentLine(draw, log, line, ZcGePoint2d(lower.x, y), ZcGePoint2d(upper.x, y), marker, starts,
                                 ends);
    if (kxgo::logdraw::shown(sign, log)) {
      const double s = m_signSize;
      const ZcGePoint2d p0(lower.x + m_signOffsetX, y + m_signOffsetY);
      // The tip is at p0 and the flat side lies 1.5 sizes above it, two sizes wide. With a size of
      // 2, zero offsets and a left edge at 10 the points are (10, y), (8, y + 3) and (12, y + 3),
      // so the tip touches the left end of the line.
      const ZcGePoint2d triangle[3] = {p0, ZcGePoint2d(p0.x - s, p0.y + 1.5 * s), ZcGePoint2d(p0.x + s, p0.y + 1.5 * s)};
      sign->setSubEntityTraits(traits, log);
      kxgo::logdraw::filledFace(draw, triangle, 3, false);
    }
    if (kxgo::logdraw::shown(label, log)) {
      // Set anew for each level right before drawing, because the getters know the level just from
      // here; otherwise the label would show the previous one. The centre of a column from 10 to
      // 25 is 10 + 15 / 2 = 17.5.
      layout_data = {water, lower.x, lower.x + std::fabs(upper.x - lower.x) / 2.0, upper.x, y};
      m_layout.drawLayout(draw, log);
    }
  }
  return 1;
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyleAquifer::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = kxgo::logdraw::writeStyleStart(*this, filer, kCurrentVersionNumber); es != Zcad::eOk)
    return es;
  // The layout stands between the common start and the sign's three numbers, and dwgInFields
  // depends on that place.
  if (const Zcad::ErrorStatus es = m_layout.dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeDouble(m_signSize);
  filer->writeDouble(m_signOffsetX);
  filer->writeDouble(m_signOffsetY);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyleAquifer::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  ZcDbDwgFiler* in = filer;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxgo::logdraw::readStyleStart(*this, in, kCurrentVersionNumber, version);
      es != Zcad::eOk)
    return es;
  if (version == 1) {
    const Zcad::ErrorStatus es = m_layout.dwgInFields(in);
    // Bound before the status is looked at, so that the layout keeps this style's getters even
    // when reading it failed halfway.
    bindLayout(&m_layout);
    if (es != Zcad::eOk) return es;
    in->readDouble(&m_signSize);
    in->readDouble(&m_signOffsetX);
    in->readDouble(&m_signOffsetY);
  }
  return in->filerStatus();
}
