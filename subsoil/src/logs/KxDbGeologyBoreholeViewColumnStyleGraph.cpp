// The sounding graph column style of the borehole log.
#include "KxDbGeologyBoreholeViewColumnStyleGraph.h"

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyBoreholeViewColumnSet.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"
#include "KxGoLogDrawing.h"

#include <appearance/KxRsLabelEntityText.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtColor.h>

#include <cmath>

// Draws the sounding column of a borehole log: frontal and lateral resistance as two broken lines
// against depth, with labels at the readings and an optional grid. drawColumn places points across
// with the scale from transResistanceToAcad and down with Levels. Labels work through callbacks:
// drawColumn fills the static layout_data, then drawLayout gets text and position from
// layout_FeatureGetValue and layout_FeatureGetLocation, so the data must be set before each call.
// bindLayout attaches those callbacks and is run again after the layout is assigned or read. The
// two DWG methods share one field order.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyBoreholeViewColumnStyleGraph, L"KxDbGeologyBoreholeViewColumnStyle", 33, 4, 0,
                        L"KXDBGEOLOGYBOREHOLEVIEWCOLUMNSTYLEGRAPH",
                        kxgo::classAppText(L"Стиль колонки графика горизонта"))

KxDbGeologyBoreholeViewColumnStyleGraph::LayoutData KxDbGeologyBoreholeViewColumnStyleGraph::layout_data;

namespace {

// Both the constructor and operator= connect m_layout under this name, so the two stay in step
// through the constant.
const wchar_t* const kGraphLabelName = L"Данные зондирования";

// Whether a grid step lets its loop end: finite and positive.
bool GraphStepUsable(double step) { return std::isfinite(step) && step > 0.0; }

}  // namespace

// The four display styles are appended in a fixed order: frontal line, lateral line, grid, labels.
// The layout is connected last, when the width, title and styles are in place.
KxDbGeologyBoreholeViewColumnStyleGraph::KxDbGeologyBoreholeViewColumnStyleGraph() : m_layout(this) {
  setWidth(15.0);
  setTitleTextContent(CString(L"Графики зондирования"));
  // "Cетка" begins with a Latin C, as stored.
  for (const wchar_t* name : {L"График лобового сопротивления", L"График бокового сопротивления", L"C\u0435\u0442\u043a\u0430",
                              L"Подписи графиков"})
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(name), this, 1, 0));
  connectToLayout(&m_layout, CString(kGraphLabelName));
}

// Starts from a default base and hands this object to the layout, then leaves the copying to
// operator=. The four display styles are not appended here as they are in the default constructor.
KxDbGeologyBoreholeViewColumnStyleGraph::KxDbGeologyBoreholeViewColumnStyleGraph(
    const KxDbGeologyBoreholeViewColumnStyleGraph& other)
    : KxDbGeologyBoreholeViewColumnStyle(), m_layout(this) {
  *this = other;
}

KxDbGeologyBoreholeViewColumnStyleGraph& KxDbGeologyBoreholeViewColumnStyleGraph::operator=(
    const KxDbGeologyBoreholeViewColumnStyleGraph& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbGeologyBoreholeViewColumnStyle::operator=(other);
  m_gridElevationStep = other.m_gridElevationStep;
  m_gridResistanceStep = other.m_gridResistanceStep;
  m_showGridText = other.m_showGridText;
  m_layout = other.m_layout;
  // The assigned layout is connected again so that its callbacks and text style are bound to this
  // object rather than left to whatever the assignment carried over.
  connectToLayout(&m_layout, CString(kGraphLabelName));
  return *this;
}

KxDbGeologyBoreholeViewColumnStyleGraph::~KxDbGeologyBoreholeViewColumnStyleGraph() = default;

ZcRxObject* KxDbGeologyBoreholeViewColumnStyleGraph::clone() const {
  assertReadEnabled();
  return new KxDbGeologyBoreholeViewColumnStyleGraph(*this);
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyleGraph::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  return kxgo::logdraw::copyStyleFrom(*this, other);
}

double KxDbGeologyBoreholeViewColumnStyleGraph::gridResistanceStep() const {
  assertReadEnabled();
  return m_gridResistanceStep;
}
// Stores the step unchecked. Zero, a negative number or NaN is accepted here and simply leaves the
// grid without vertical lines, because drawColumn tests the step before looping.
void KxDbGeologyBoreholeViewColumnStyleGraph::setGridResistanceStep(double step) {
  assertWriteEnabled();
  m_gridResistanceStep = step;
}
double KxDbGeologyBoreholeViewColumnStyleGraph::gridElevationStep() const {
  assertReadEnabled();
  return m_gridElevationStep;
}
// The step is a depth interval counted down from the mouth, not a round absolute elevation. As
// with the resistance step, an unusable value is kept and only suppresses the horizontal lines.
void KxDbGeologyBoreholeViewColumnStyleGraph::setGridElevationStep(double step) {
  assertWriteEnabled();
  m_gridElevationStep = step;
}
int KxDbGeologyBoreholeViewColumnStyleGraph::showGridText() const { assertReadEnabled(); return m_showGridText; }
// Any nonzero value turns the grid text on. The number itself does not survive filing:
// dwgOutFields writes 1 for it, so a 5 set here comes back as 1.
void KxDbGeologyBoreholeViewColumnStyleGraph::setShowGridText(int show) {
  assertWriteEnabled();
  m_showGridText = show;
}

// Used when the layout joins this style. Reading from a drawing needs only the second half,
// bindLayout, because the layout has already been appended by then.
void KxDbGeologyBoreholeViewColumnStyleGraph::connectToLayout(KxRsLabelLayout* layout, const CString& name) {
  layoutAppend(layout, name);
  bindLayout(layout);
}

// The value names and the tags 92 and 93 are a contract with the two callbacks and with
// createDefault. Change one here and the same change is needed there, or the label silently gets
// no value or position.
void KxDbGeologyBoreholeViewColumnStyleGraph::bindLayout(KxRsLabelLayout* layout) {
  kxgo::logdraw::bindLabel(layout, this, textStyle(), &layout_FeatureGetValue, &layout_FeatureGetLocation,
                           {{L"Лобовое сопротивление", KxSt::kValueString},
                            {L"Боковое сопротивление", KxSt::kValueString}},
                           {{92, L"Точка лобового сопротивления"}, {93, L"Точка бокового сопротивления"}});
}

// Static, so it cannot see the style being drawn and takes the position from layout_data. An
// unknown tag leaves the point as it came in and still returns 1.
int KxDbGeologyBoreholeViewColumnStyleGraph::layout_FeatureGetLocation(unsigned long tag, ZcGePoint2d& point,
                                                                      const KxRsLabelEntity*) {
  if (tag == 92) point.set(layout_data.frontalX, layout_data.y);
  else if (tag == 93) point.set(layout_data.lateralX, layout_data.y);
  return 1;
}

// Names are compared exactly with those given in bindLayout. For another name the result is left
// untouched, and the return value does not tell the two cases apart.
int KxDbGeologyBoreholeViewColumnStyleGraph::layout_FeatureGetValue(const CString& name, COleVariant& result,
                                                                   const KxStValue*) {
  if (name == L"Лобовое сопротивление") result = COleVariant(layout_data.frontal);
  else if (name == L"Боковое сопротивление") result = COleVariant(layout_data.lateral);
  return 1;
}

// Resets the grid settings and rebuilds the label layout with one text per curve. Clearing the
// layout first keeps a second call from piling up duplicate texts.
void KxDbGeologyBoreholeViewColumnStyleGraph::createDefault() {
  assertWriteEnabled();
  m_gridElevationStep = 1.0;
  m_gridResistanceStep = 1.0;
  m_showGridText = 1;
  m_layout.removeAll();
  const std::pair<const wchar_t*, const wchar_t*> texts[2] = {
      {L"Значение лобового сопротивления", L"Лобовое сопротивление"},
      {L"Значение бокового сопротивления", L"Боковое сопротивление"}};
  // The counter pairs each text with its point: the frontal text is anchored at 92 and the lateral
  // one at 93. Reordering the texts array would swap the anchors.
  unsigned long anchor = 92;
  for (const auto& [component, value] : texts) {
    auto* text = new KxRsLabelEntityText();
    text->setName(CString(component));
    text->contents().setValue(kxstDefaultValueFormatString(KxSt::kValueDouble, value, nullptr));
    text->anchorEntity().setValue(CString(KxSt::kLabelAnchorObject));
    text->anchorPoint().setValue(anchor++);
    text->angle().setValue(0.0);
    text->height().setValue(1.0);
    text->offsetX().setValue(0.0);
    text->offsetY().setValue(0.5);
    text->attachment().setValue(7);
    text->color().setValue(kxedStringToColor(CString(L"7")));
    // A zero return means the layout did not take the text, so it is freed here. Otherwise the
    // layout keeps it and it must not be deleted.
    if (m_layout.append(text) == 0) delete text;
  }
}

// Converts a resistance to a distance from the column's left edge, in proportion to the width.
// With no borehole the range is 0 to 10, the bounds become 0 and 11, and a width of 15 gives 15 /
// 11, about 1.36 per unit, so a value of 5.5 lies at 7.5.
double KxDbGeologyBoreholeViewColumnStyleGraph::transResistanceToAcad(double value,
                                                                      KxDbGeologyBorehole* borehole) const {
  assertReadEnabled();
  double lo = 0.0, hi = 10.0;
  if (borehole != nullptr) borehole->resistanceRange(lo, hi);
  // The range is widened by one at each end and cut to whole numbers, and the lower bound is not
  // allowed below zero. For a low of 0 this gives -1, then 0.
  double a = std::trunc(lo - 1.0);
  if (a < 0.0) a = 0.0;
  const double b = std::trunc(hi + 1.0);
  // A range that truncates to no span (the largest reading in (-2, -1])
  // keeps a span of 1: dividing by zero would put every point of the graph
  // at an infinite x.
  const double span = b - a != 0.0 ? b - a : 1.0;
  return width() / span * value;
}

// Draws curves and reading labels first and the grid after them. The marker and the two point
// arrays are passed on through the drawing helpers, so each marker used here has to be matched by
// one entry in starts and ends.
int KxDbGeologyBoreholeViewColumnStyleGraph::drawColumn(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log,
                                                        KxDbGeologyBorehole* borehole,
                                                        KxRsGeologyBoreholeViewColumn* column, int& marker,
                                                        ZcArray<ZcGePoint2d>& starts, ZcArray<ZcGePoint2d>& ends) {
  assertReadEnabled();
  ZcGePoint2d lower, upper;
  // A result of zero or more means there is nothing further to draw and is returned as it is. A
  // negative one means go on, with lower and upper holding the column's corners.
  if (const int done = kxgo::logdraw::columnToDraw(*this, draw, log, borehole, column, lower, upper); done >= 0)
    return done;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  const kxgo::logdraw::Levels levels(log, borehole);
  // Readings are stored by depth while Levels works in elevations, so the depth is taken off the
  // mouth elevation first.
  auto yAt = [&](double depth) { return levels.y(levels.mouth() - depth); };
  // The scale is taken once: the range runs over every reading.
  const double unit = transResistanceToAcad(1.0, borehole);
  auto xAt = [&](double value) { return lower.x + unit * value; };
  KxRsDisplayStyle* frontal = displayFrontal();
  KxRsDisplayStyle* lateral = displayLateral();
  KxRsDisplayStyle* grid = displayGrid();
  KxRsDisplayStyle* label = displayLabel();
  auto labelReading = [&](int j) {
    // The lateral values come before the frontal ones in this initialiser, the reverse of the
    // drawing order below. Swapping them would put each text on the other curve.
    layout_data = {xAt(borehole->lateralValueAt(j)), xAt(borehole->frontalValueAt(j)),
                   yAt(borehole->resistanceDepthAt(j)), borehole->lateralValueAt(j), borehole->frontalValueAt(j)};
    m_layout.drawLayout(draw, log);
  };
  const int n = borehole->resistanceCount();
  // Each pass draws the segment from reading j to j + 1, so a borehole with fewer than two
  // readings gets neither curves nor reading labels.
  for (int j = 0; j + 1 < n; ++j) {
    const double y0 = yAt(borehole->resistanceDepthAt(j));
    const double y1 = yAt(borehole->resistanceDepthAt(j + 1));
    kxgo::logdraw::componentLine(draw, log, frontal, ZcGePoint2d(xAt(borehole->frontalValueAt(j)), y0),
                                 ZcGePoint2d(xAt(borehole->frontalValueAt(j + 1)), y1), marker, starts, ends);
    kxgo::logdraw::componentLine(draw, log, lateral, ZcGePoint2d(xAt(borehole->lateralValueAt(j)), y0),
                                 ZcGePoint2d(xAt(borehole->lateralValueAt(j + 1)), y1), marker, starts, ends);
    if (kxgo::logdraw::shown(label, log)) {
      labelReading(j);
      // Each pass labels only the start of its segment, so the last one must also label its end.
      // With four readings, passes 0, 1 and 2 label those readings and pass 2 adds reading 3.
      if (j == n - 2) labelReading(j + 1);
    }
  }
  if (kxgo::logdraw::shown(grid, log)) {
    grid->setSubEntityTraits(traits, log);
    traits.setSelectionMarker(marker++);
    // The grid's one marker names its first line (the column's top left
    // corner when it draws none), so later markers keep their entries.
    bool recorded = false;
    auto gridLine = [&](const ZcGePoint2d& a, const ZcGePoint2d& b) {
      kxgo::logdraw::line(draw, a, b);
      if (!recorded) {
        starts.append(a);
        ends.append(b);
        recorded = true;
      }
    };
    const double columnWidth = width();
    // A step that is not positive draws no lines; a step too small to move
    // its sum ends the loop too.
    if (GraphStepUsable(m_gridResistanceStep)) {
      // With a unit of 15 / 11, a width of 15 and a step of 5, lines fall at about 6.8 and 13.6;
      // the next, at about 20.5, is past the width and ends the loop.
      for (double r = m_gridResistanceStep; unit * r <= columnWidth;) {
        const double x = xAt(r);
        gridLine(ZcGePoint2d(x, upper.y), ZcGePoint2d(x, lower.y));
        if (m_showGridText != 0) {
          // The grid text reuses the readings' layout, so the grid value stands in for both
          // resistances and both anchor points fall on the line's top end. This depends on
          // m_showGridText, not on the label display style.
          layout_data = {x, x, upper.y, r, r};
          m_layout.drawLayout(draw, log);
        }
        const double next = r + m_gridResistanceStep;
        if (next == r) break;
        r = next;
      }
    }
    if (GraphStepUsable(m_gridElevationStep)) {
      const double depth = levels.depth();
      // Starts one step below the mouth, which gets no line of its own. For a depth of 3.5 and a
      // step of 1, lines are drawn at 1, 2 and 3.
      for (double e = m_gridElevationStep; e <= depth;) {
        gridLine(ZcGePoint2d(lower.x, yAt(e)), ZcGePoint2d(upper.x, yAt(e)));
        const double next = e + m_gridElevationStep;
        if (next == e) break;
        e = next;
      }
    }
    if (!recorded) {
      starts.append(ZcGePoint2d(lower.x, upper.y));
      ends.append(ZcGePoint2d(lower.x, upper.y));
    }
  }
  return 1;
}

// Writes the common style start with the version, then the layout, the elevation step, the
// resistance step and the text flag. dwgInFields reads in this order, so a change must be made in
// both.
Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyleGraph::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = kxgo::logdraw::writeStyleStart(*this, filer, kCurrentVersionNumber); es != Zcad::eOk)
    return es;
  if (const Zcad::ErrorStatus es = m_layout.dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeDouble(m_gridElevationStep);
  filer->writeDouble(m_gridResistanceStep);
  filer->writeBoolean(m_showGridText != 0 ? 1 : 0);
  // The three single writes are not checked one by one; a failure in them shows up through the
  // filer's status here.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyleGraph::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  ZcDbDwgFiler* in = filer;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxgo::logdraw::readStyleStart(*this, in, kCurrentVersionNumber, version);
      es != Zcad::eOk)
    return es;
  const Zcad::ErrorStatus es = m_layout.dwgInFields(in);
  // Binding comes before the status check, so a layout whose reading failed part way still has its
  // callbacks attached when the error is returned.
  bindLayout(&m_layout);
  if (es != Zcad::eOk) return es;
  in->readDouble(&m_gridElevationStep);
  in->readDouble(&m_gridResistanceStep);
  in->readBoolean(&m_showGridText);
  return in->filerStatus();
}
