// The label set's drawing of single label records: each kind shows the
// values of its anchor (checked against hand-computed curve values) at its
// location, and a record that cannot be drawn draws nothing.
#include "KxDbAlignment.h"
#include "KxDbAlignmentLabel.h"
#include "KxDbAlignmentLabelSet.h"
#include "KxRsAlignmentLabel.h"

#include "AlignmentTestSupport.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStValueNumeric.h>
#include <db/Database.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>

#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every expected number below follows from these two, the turn being in radians: tangent
// 200·tan(0.25) ≈ 51.068, arc length 200·0.5 = 100, excess of both tangents over the arc ≈ 2.137,
// bisector ≈ 6.417. Changing either one moves them all together, because the tests compute them
// from here.
constexpr double kRecR = 200.0;
constexpr double kRecDelta = 0.5;

// Gives each test a fresh alignment of tangent, left curve and tangent. A test builds a style with
// Style, draws a record through the label set with Draw, and reads the recorded "key=value" texts
// back with Num. No screen is involved: the results come from the calls a recording draw object
// collects.
class LabelRecordDrawing : public agkit::DrawingFixture {
protected:
  void SetUp() override {
    agkit::DrawingFixture::SetUp();
    // Starting at 3 keeps the shown PI number apart from the record's index, so index 0 has to
    // appear as 3.
    alignment.setStartNumberPI(3);
    // The first 300 units run from the origin along +X, so station and x coincide there. The
    // station 50 checks rely on that.
    agkit::StartAt(alignment.plan(), ZcGePoint2d(0, 0), 0.0, 300.0);
    agkit::AddCurve(alignment.plan(), kRecR, kRecDelta);
    agkit::AddTangent(alignment.plan(), 200.0);
  }
  // A label style: a tick at the location `code` and a text "key=field" per
  // entry.
  ZcDbObjectId Style(unsigned long code, const std::vector<std::pair<std::wstring, CString>>& texts) {
    // The style is handed to the database and then closed, not deleted; callers keep only its id.
    // Its line and text entities are passed to the layout as raw pointers and are not freed here
    // either.
    auto* style = new KxDbLabelStyle();
    auto* tick = new KxRsLabelEntityLine();
    tick->setName(CString(L"Штрих"));
    tick->startPointAnchorPoint().setValue(static_cast<int>(code));
    tick->length().setValue(2.0);
    style->layout().append(tick);
    int n = 0;
    for (const auto& [key, field] : texts) {
      auto* text = new KxRsLabelEntityText();
      // The running number gives each text its own name within the style: Т0, Т1 and so on.
      text->setName(CString(L"Т") + CString(std::to_wstring(n++).c_str()));
      text->anchorPoint().setValue(static_cast<int>(code));
      // The key is put in front of the field so that Draw can tell the texts apart without
      // depending on the order they are drawn in.
      text->contents().setValue(CString(key.c_str()) + CString(L"=") + field);
      text->height().setValue(2.0);
      style->layout().append(text);
    }
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    // Adding leaves the new object open for writing, so it is closed before its id goes out and
    // drawing opens it by that id.
    style->close();
    return id;
  }
  // The record drawn: its numbers by key and the tick's start point.
  std::map<std::wstring, std::wstring> Draw(KxRsAlignmentLabel& record, ZcGePoint3d* tickAt = nullptr) {
    kxp::RecordingDraw rec;
    alignment.labelSet().generateLabel(&record, &rec, &alignment);
    std::map<std::wstring, std::wstring> out;
    for (const kxp::RecordedCall& c : rec.calls())
      if (c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText) {
        // Splits at the first "=", so "N=3" gives key N and value 3. A field with no value still
        // leaves an entry holding an empty string, which differs from a text that was never drawn.
        // Texts without "=" are skipped, and a repeated key keeps the last value.
        const std::size_t eq = c.text.find(L'=');
        if (eq != std::wstring::npos) out[c.text.substr(0, eq)] = c.text.substr(eq + 1);
      }
    const auto ticks = rec.callsOf(kxp::GiCall::Polyline);
    // With no polyline recorded the caller's point stays as it was.
    if (tickAt != nullptr && !ticks.empty()) *tickAt = ticks[0]->points[0];
    return out;
  }
  // Reads one drawn value as a number. A key that was not drawn gives the no-value constant
  // instead of an exception, while an empty or non-numeric text reads as 0, so empty values have
  // to be compared as text.
  static double Num(const std::map<std::wstring, std::wstring>& texts, const wchar_t* key) {
    const auto it = texts.find(key);
    if (it == texts.end()) return KxSt::kNoValue;
    std::wstring t = it->second;
    // wcstod in the default C locale stops at a comma and would read "51,068" as 51, so a decimal
    // comma is turned into a point first.
    for (wchar_t& ch : t)
      if (ch == L',') ch = L'.';
    return std::wcstod(t.c_str(), nullptr);
  }
  KxDbAlignment alignment;
};

}  // namespace

// One record on the alignment's only PI, index 0, with eight fields in one style, so a single
// drawing checks them all.
TEST_F(LabelRecordDrawing, PIRecordShowsItsCurveAtThePI) {
  const ZcDbObjectId style = Style(20, {{L"T", agkit::PreciseField(KxSt::kValueDistance, L"ВУ - Входной тангенс")},
                                        {L"K", agkit::PreciseField(KxSt::kValueDistance, L"ВУ - Длина")},
                                        {L"D", agkit::PreciseField(KxSt::kValueDistance, L"ВУ - Домер")},
                                        {L"B", agkit::PreciseField(KxSt::kValueDistance, L"ВУ - Биссектриса")},
                                        {L"R", agkit::PreciseField(KxSt::kValueDistance, L"ВУ - Радиус")},
                                        {L"N", agkit::PreciseField(KxSt::kValueInteger, L"ВУ - Номер")},
                                        {L"P", agkit::PreciseField(KxSt::kValueString, L"Название точки")},
                                        {L"H", agkit::PreciseField(KxSt::kValueElevation, L"Отметка Профиля 1")}});
  KxRsAlignmentLabel record(style, 0, ZcDbObjectId::kNull);
  // The point name field is expected to show this name, so it has to be set before drawing.
  record.setName(CString(L"ВУ-А"));
  ZcGePoint3d tick;
  const auto texts = Draw(record, &tick);
  const double T = kRecR * std::tan(kRecDelta / 2), K = kRecR * kRecDelta;
  EXPECT_NEAR(Num(texts, L"T"), T, 1e-5);
  EXPECT_NEAR(Num(texts, L"K"), K, 1e-5);
  // Two tangents less the arc: 102.137 - 100 = 2.137.
  EXPECT_NEAR(Num(texts, L"D"), 2 * T - K, 1e-5);
  EXPECT_NEAR(Num(texts, L"B"), kRecR * (1 / std::cos(kRecDelta / 2) - 1), 1e-5);
  EXPECT_NEAR(Num(texts, L"R"), -kRecR, 1e-5);  // a left turn: negative
  EXPECT_EQ(Num(texts, L"N"), 3.0);  // numbered from the alignment's first PI number
  // at() throws on a missing key, so this check and the next also require that the text was drawn
  // at all.
  EXPECT_EQ(texts.at(L"P"), L"ВУ-А");
  EXPECT_EQ(texts.at(L"H"), L"");  // no profiles for PI records
  // The PI lies on the first tangent's extension, one tangent length past its end: x ≈ 351.068, y
  // = 0.
  EXPECT_NEAR(tick.distanceTo(ZcGePoint3d(300.0 + T, 0.0, 0.0)), 0.0, 1e-6);

  // After the record the context holds no record.
  EXPECT_EQ(KxDbAlignmentLabelSet::layout_data.label, nullptr);
}

TEST_F(LabelRecordDrawing, StationOffsetAndElementRecords) {
  const ZcDbObjectId so = Style(40, {{L"S", agkit::PreciseField(KxSt::kValueDistance, L"Значение смещения")},
                                     {L"X", agkit::PreciseField(KxSt::kValueCoordinate, L"Координата - Восток")}});
  // Station 50, offset 5 to the left of an alignment along +X, and the same
  // point fixed in XY.
  for (int fixed : {0, 1}) {
    const ZcGePoint2d expected = alignment.pointLocation(50.0, 5.0);
    // The last argument decides how the point is read: 0 takes it as station and offset, 1 as
    // drawing coordinates. Both records must land on the same spot and show the same values.
    KxRsAlignmentLabel record(so, fixed != 0 ? expected : ZcGePoint2d(50.0, 5.0), fixed);
    ZcGePoint3d tick;
    const auto texts = Draw(record, &tick);
    // Only the size of the offset is compared; its sign is left open.
    EXPECT_NEAR(std::fabs(Num(texts, L"S")), 5.0, 1e-6) << fixed;
    EXPECT_NEAR(Num(texts, L"X"), 50.0, 1e-6) << fixed;
    EXPECT_NEAR(tick.distanceTo(ZcGePoint3d(expected.x, expected.y, 0.0)), 0.0, 1e-6) << fixed;
  }

  // The curve element, halfway along it.
  const ZcDbObjectId curveStyle = Style(50, {{L"R", agkit::PreciseField(KxSt::kValueDistance, L"Радиус")},
                                             {L"L", agkit::PreciseField(KxSt::kValueDistance, L"Длина")},
                                             {L"T", agkit::PreciseField(KxSt::kValueDistance, L"ВУ - Тангенс")}});
  // An element record refers to its element by the element's own number, not by its position in
  // the plan, so the number is asked from the curve at position 1.
  const int curveNumber = alignment.plan().at(1)->number();
  KxRsAlignmentLabel curve(KxAg::kStyleLabelCurve, curveStyle, curveNumber, 0.5);
  ZcGePoint3d tick;
  const auto texts = Draw(curve, &tick);
  EXPECT_NEAR(Num(texts, L"R"), -kRecR, 1e-6);
  EXPECT_NEAR(Num(texts, L"L"), kRecR * kRecDelta, 1e-6);
  EXPECT_NEAR(Num(texts, L"T"), kRecR * std::tan(kRecDelta / 2), 1e-5);
  // Uses the same parameter 0.5 as the record, so the tick must fall on the arc's midpoint.
  const ZcGePoint2d mid = alignment.plan().at(1)->pointAtParam(0.5);
  EXPECT_NEAR(tick.distanceTo(ZcGePoint3d(mid.x, mid.y, 0.0)), 0.0, 1e-6);
}

TEST_F(LabelRecordDrawing, RecordsThatCannotBeDrawnDrawNothing) {
  const ZcDbObjectId pi = Style(20, {{L"R", agkit::PreciseField(KxSt::kValueDistance, L"ВУ - Радиус")}});
  const ZcDbObjectId element = Style(50, {{L"R", agkit::PreciseField(KxSt::kValueDistance, L"Радиус")}});
  // The plan has one curve and so one PI, index 0; index 5 points at nothing.
  KxRsAlignmentLabel strayPI(pi, 5, ZcDbObjectId::kNull);
  KxRsAlignmentLabel hidden(pi, 0, ZcDbObjectId::kNull);
  // Apart from visibility this record equals the one drawn successfully at the end of the test, so
  // the flag alone accounts for the empty result.
  hidden.setVisibility(0);
  KxRsAlignmentLabel noElement(KxAg::kStyleLabelCurve, element, 99, 0.5);
  for (KxRsAlignmentLabel* record : {&strayPI, &hidden, &noElement}) {
    kxp::RecordingDraw rec;
    alignment.labelSet().generateLabel(record, &rec, &alignment);
    EXPECT_TRUE(rec.calls().empty());
  }
  // A record whose style opens, drawn for no alignment: nothing is read
  // through the null alignment, nothing is drawn.
  {
    kxp::RecordingDraw rec;
    KxRsAlignmentLabel shown(pi, 0, ZcDbObjectId::kNull);
    alignment.labelSet().generateLabel(&shown, &rec, nullptr);
    EXPECT_TRUE(rec.calls().empty());
  }
  // A record whose label style does not open stops the host, alignment or not.
  KxRsAlignmentLabel noStyle(ZcDbObjectId::kNull, 0, ZcDbObjectId::kNull);
  {
    kxp::RecordingDraw none;
    // With a valid style a null alignment merely draws nothing, yet here the call aborts. The
    // style is therefore opened before the alignment is tested, and that order has to stay.
    EXPECT_ZCRX_ABORT(alignment.labelSet().generateLabel(&noStyle, &none, nullptr), L"KxDbAlignmentLabelSet");
  }
  kxp::RecordingDraw none;
  EXPECT_ZCRX_ABORT(alignment.labelSet().generateLabel(&noStyle, &none, &alignment), L"KxDbAlignmentLabelSet");
  // A drawn record after them shows its own values.
  KxRsAlignmentLabel good(pi, 0, ZcDbObjectId::kNull);
  // The drawing context is static and shared by all records, so this checks that the skipped and
  // aborted ones left nothing behind that disturbs a later drawing.
  EXPECT_NEAR(Num(Draw(good), L"R"), -kRecR, 1e-6);
}

// Connects a style through the label set and a bare feature data object through the standalone
// label, kind by kind, and compares the two. Both connectors of a kind must register the same
// values in the same order, so a value added to one has to be added to the other.
TEST_F(LabelRecordDrawing, RecordsOfferTheStandaloneLabelsValues) {
  using Connect = void (*)(KxDbLabelStyle*);
  using ConnectLabel = void (*)(KxStFeatureData&);
  const struct {
    Connect record;
    ConnectLabel label;
    // The expected count is fixed here as well, so a value added to or lost from both sides at
    // once still fails until this number is changed.
    int values;
  } kinds[] = {
      {&KxDbAlignmentLabelSet::connectToLabelStylePI, &KxDbAlignmentLabel::connectToLabelStyleDataPI, 91},
      {&KxDbAlignmentLabelSet::connectToLabelStyleSO, &KxDbAlignmentLabel::connectToLabelStyleDataSO, 24},
      {&KxDbAlignmentLabelSet::connectToLabelStylePointOn, &KxDbAlignmentLabel::connectToLabelStyleDataPointOn, 29},
      {&KxDbAlignmentLabelSet::connectToLabelStyleTangent,
       [](KxStFeatureData& d) { KxDbAlignmentLabel::connectToLabelStyleDataTangent(d, 0); }, 9},
      {&KxDbAlignmentLabelSet::connectToLabelStyleCurve,
       [](KxStFeatureData& d) { KxDbAlignmentLabel::connectToLabelStyleDataCurve(d, 0); }, 38},
      {&KxDbAlignmentLabelSet::connectToLabelStyleSpiral,
       [](KxStFeatureData& d) { KxDbAlignmentLabel::connectToLabelStyleDataSpiral(d, 0); }, 19},
      {&KxDbAlignmentLabelSet::connectToLabelStyleBreak,
       [](KxStFeatureData& d) { KxDbAlignmentLabel::connectToLabelStyleDataBreak(d, 0); }, 7},
  };
  for (const auto& kind : kinds) {
    KxDbLabelStyle style;
    kind.record(&style);
    KxStFeatureData label;
    kind.label(label);
    const KxStFeatureData& record = style.featureData();
    // The counts are asserted, not just expected, because the loop below indexes both sides up to
    // this number.
    ASSERT_EQ(record.valueCount(), kind.values);
    ASSERT_EQ(label.valueCount(), kind.values);
    for (int i = 0; i < kind.values; ++i) EXPECT_EQ(record.valueAt(i)->name(), label.valueAt(i)->name()) << i;
    ASSERT_EQ(record.locationCount(), label.locationCount());
    for (int i = 0; i < record.locationCount(); ++i) EXPECT_EQ(record.locationNumber(i), label.locationNumber(i));
    // Records mark no insertion location; labels their first location.
    EXPECT_EQ(record.locationIsertion(), 0xFFFFFFFFul);
    EXPECT_EQ(label.locationIsertion(), label.locationNumber(0));
    // The style is a local object, so its connection is undone before it goes out of scope at the
    // end of the round.
    KxDbAlignmentLabelSet::disconnectFromLabelStyle(&style);
  }
}

// A record of a kind the set has no connector for (here a record that says
// 44) still draws itself with its style, whose feature data are left
// unconnected; the context is cleared afterwards as for every record.
TEST_F(LabelRecordDrawing, ARecordOfAnotherKindStillDrawsItself) {
  // Counts the calls and passes them on to the base class. It works because the label set draws a
  // record through its virtual drawLabel, so the count shows whether the set got that far.
  struct CountingRecord : KxRsAlignmentLabel {
    using KxRsAlignmentLabel::KxRsAlignmentLabel;
    int drawn = 0;
    void drawLabel(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* entity) override {
      ++drawn;
      KxRsAlignmentLabel::drawLabel(draw, style, entity);
    }
  };
  const ZcDbObjectId style = Style(10, {{L"P", agkit::PreciseField(KxSt::kValueString, L"Название точки")}});
  // The control case: a kind that has a connector, on the first tangent, drawn with the same style
  // as the odd one.
  CountingRecord tangent(KxAg::kStyleLabelTangent, style, static_cast<long>(alignment.plan().at(0)->number()), 0.5);
  CountingRecord odd(static_cast<KxAg::StyleType>(44), style, 0L, 0.5);
  for (CountingRecord* record : {&tangent, &odd}) {
    kxp::RecordingDraw rec;
    alignment.labelSet().generateLabel(record, &rec, &alignment);
    // Exactly one call: the record is neither skipped nor drawn a second time by a fallback path.
    EXPECT_EQ(record->drawn, 1) << record->type();
    EXPECT_EQ(KxDbAlignmentLabelSet::layout_data.label, nullptr);
  }
  // A kind that reads no alignment draws itself with no alignment too.
  CountingRecord alone(static_cast<KxAg::StyleType>(44), style, 0L, 0.5);
  kxp::RecordingDraw rec;
  // Unlike the PI record above, which draws nothing without an alignment, this kind must still
  // reach drawLabel, so a null alignment may not end the drawing for every kind alike.
  alignment.labelSet().generateLabel(&alone, &rec, nullptr);
  EXPECT_EQ(alone.drawn, 1);
}
