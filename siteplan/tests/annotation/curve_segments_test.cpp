// The table of the segments of a curve: which segments become rows, their
// values and content variants, and its record.
#include "KxDbTableDataCurveEntitySegment.h"

#include "SitePlanTestSupport.h"

#include <appearance/KxDbTableStyle.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Segments = KxDbTableDataCurveEntitySegment;

// A straight of 10, a half circle of radius 5 (length 5π) and a straight
// of 10: stations 0, 10, 10 + 5π, 20 + 5π.
ZcDbObjectId SgPolyline(ZcDbDatabase* db) {
  auto* pline = new ZcDbPolyline();
  pline->addVertexAt(0, ZcGePoint2d(0, 0));
  // A bulge is the tangent of a quarter of the arc's sweep, so 1.0 means 180 degrees: the chord of
  // 10 from (10, 0) to (20, 0) is a diameter and the radius is 5.
  pline->addVertexAt(1, ZcGePoint2d(10, 0), 1.0);
  pline->addVertexAt(2, ZcGePoint2d(20, 0));
  pline->addVertexAt(3, ZcGePoint2d(30, 0));
  return kxp::testing::AppendToModelSpace(db, pline);
}

// Makes the row setter and the value callback callable from the tests. Both are static, so the
// current row belongs to no single table object and stays set until someone moves it.
struct SgRows : Segments {
  using KxDbTableData::setCurrentItem;
  using Segments::layout_FeatureGetValue;
};

// A value of the row being evaluated, as the feature data asks it.
COleVariant SgValue(int row, const wchar_t* name) {
  // The row is left set on return; callers put it back to -1 once they have read what they need.
  SgRows::setCurrentItem(row);
  COleVariant v;
  SgRows::layout_FeatureGetValue(CString(name), v, nullptr);
  return v;
}

// The kinds of the rows a table builds (no table: "none").
std::wstring SgKinds(Segments& table) {
  KxDbTableStyle style;
  // A start that answers 0 built nothing, so there is no build to finish. "none" also keeps this
  // case apart from a build with no rows, which would give an empty text.
  if (table.startCreateTable(&style) == 0) return L"none";
  std::wstring out;
  for (int i = 0; i < table.itemCount(); ++i) {
    // Numbers run over the rows built, not over the segments of the curve: with arcs switched off
    // the second straight is segment 3 but row 2.
    EXPECT_EQ(SgValue(i, L"Номер строки").lVal, i + 1);
    out += (i > 0 ? L"," : L"") + std::wstring(CString(SgValue(i, L"Тип элемента").bstrVal).GetString());
  }
  // The current row is static and would outlive this build, so it is reset before the rows go
  // away.
  SgRows::setCurrentItem(-1);
  table.finishCreateTable(&style);
  return out;
}

class CurveSegments : public tctest::ModuleFixture {
protected:
  void SetUp() override {
    tctest::ModuleFixture::SetUp();
    db = tctest::OpenDrawing()->database();
  }
  ZcDbDatabase* db = nullptr;
};

TEST_F(CurveSegments, RowsFollowTheSwitchesAndTheRange) {
  const ZcDbObjectId pline = SgPolyline(db);
  const struct {
    const char* what;
    ZcDbObjectId curve;
    int useCurve;
    double rangeStart;  // no value: automatic range
    double rangeEnd;
    const wchar_t* kinds;
  } cases[] = {
      {"both kinds", pline, 1, KxSt::kNoValue, KxSt::kNoValue, L"Прямая,Кривая,Прямая"},
      {"no arcs, no gap in the numbers", pline, 0, KxSt::kNoValue, KxSt::kNoValue, L"Прямая,Прямая"},
      {"range 5..30 keeps the arc only", pline, 1, 5, 30, L"Кривая"},
      {"a line", kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0))), 1,
       KxSt::kNoValue, KxSt::kNoValue, L"Прямая"},
      {"an arc", kxp::testing::AppendToModelSpace(db, new ZcDbArc(ZcGePoint3d(0, 0, 0), 5, 0, 1.5)), 1,
       KxSt::kNoValue, KxSt::kNoValue, L"Кривая"},
      {"a circle has no segments",
       kxp::testing::AppendToModelSpace(db, new ZcDbCircle(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, 5)), 1,
       KxSt::kNoValue, KxSt::kNoValue, L"none"},
      {"a lost curve", ZcDbObjectId::kNull, 1, KxSt::kNoValue, KxSt::kNoValue, L"none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Segments table;
    table.setCurveEntityId(c.curve);
    table.setUseCurve(c.useCurve);
    // Both bounds are fixed together. A segment must lie wholly inside them: with 5..30 the first
    // straight (0 to 10) starts too early and the last one (about 25.7 to 35.7) ends too late,
    // while the arc (10 to about 25.7) fits.
    if (c.rangeStart != KxSt::kNoValue) {
      table.setUseRangeAutoStart(0);
      table.setUseRangeAutoEnd(0);
      table.setRangeStartValue(c.rangeStart);
      table.setRangeEndValue(c.rangeEnd);
    }
    EXPECT_EQ(SgKinds(table), c.kinds);
    const std::wstring kinds = c.kinds;
    // The expected row count comes from the expected text: one more than its commas, so
    // "Прямая,Кривая,Прямая" gives 3.
    const int rows = kinds == L"none" ? 0 : 1 + static_cast<int>(std::count(kinds.begin(), kinds.end(), L','));
    // Asked after the build has finished, so the count has to come from the curve and the settings
    // and still agree with the rows that were built.
    EXPECT_EQ(table.approximateItemCount(), rows);
  }
  Segments lost;
  EXPECT_DOUBLE_EQ(lost.rangeEndValue(), KxSt::kNoValue);
}

TEST_F(CurveSegments, ValuesAndVariantsOfTheRows) {
  Segments table;
  table.setCurveEntityId(SgPolyline(db));
  // With the automatic range the end value is the full length of the curve, 10 + 5π + 10, about
  // 35.7.
  EXPECT_NEAR(table.rangeEndValue(), 20 + 5 * M_PI, 1e-9);
  KxDbTableStyle style;
  Segments::makeDefaultTableStyle(&style);
  ASSERT_EQ(table.startCreateTable(&style), 1);
  table.connectToTableStyle(&style);
  KxStFeatureData& data = style.featureData();
  ASSERT_EQ(data.multiTypeCount(), 2);
  // Reads a value through the style's feature data, which needs the table connected first. The
  // return code and the number are checked separately: a variant that holds no double sets out to
  // no value, so a stale number from the previous call cannot pass.
  const auto value = [&](int row, const wchar_t* name, double& out) {
    SgRows::setCurrentItem(row);
    COleVariant v;
    const int ok = data.getValue(CString(name), v, nullptr);
    out = v.vt == VT_R8 ? v.dblVal : KxSt::kNoValue;
    return ok;
  };
  double v = 0;
  EXPECT_EQ(value(0, L"Объект - общая длина", v), 1);
  EXPECT_NEAR(v, 20 + 5 * M_PI, 1e-9);
  EXPECT_EQ(value(1, L"Радиус", v), 1);
  EXPECT_NEAR(v, 5.0, 1e-9);
  EXPECT_EQ(value(1, L"Длина", v), 1);
  EXPECT_NEAR(v, 5 * M_PI, 1e-9);
  EXPECT_EQ(value(2, L"Длина", v), 1);
  EXPECT_NEAR(v, 10.0, 1e-9);
  // The area the polyline closes with its chord: the half circle's.
  EXPECT_EQ(value(0, L"Объект - общая площадь", v), 1);
  // Half of π·5² is 12.5π. Only the size is compared, so the sign of the area does not matter
  // here.
  EXPECT_NEAR(std::fabs(v), 12.5 * M_PI, 1e-6);
  // Row 1 is the arc and picks variant 1; row 2 is a straight and picks variant 0.
  SgRows::setCurrentItem(1);
  EXPECT_EQ(data.multiTypeCurrentTypeIndex(), 1);
  SgRows::setCurrentItem(2);
  EXPECT_EQ(data.multiTypeCurrentTypeIndex(), 0);
  SgRows::setCurrentItem(-1);
  table.finishCreateTable(&style);
  // The current curve is static as well; finishing must clear it, or it would point at a curve of
  // a build that is over.
  EXPECT_EQ(Segments::feature_current_curve_entity, nullptr);
}

TEST_F(CurveSegments, RecordRoundTripsRefusesNewerAndSurvivesDamage) {
  Segments table;
  table.setCurveEntityId(SgPolyline(db));
  table.setUseTangent(0);
  const std::vector<std::uint8_t> bytes = tctest::Filed(table);
  Segments back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.useTangent(), 0);
  EXPECT_EQ(back.useCurve(), 1);
  EXPECT_EQ(tctest::Filed(back), bytes);
  // Copying into the base type keeps only the base part, so the length of its record is the offset
  // of the first byte the segment table files itself, its version.
  const KxDbTableData plain(table);
  const std::size_t at = tctest::Filed(plain).size();
  ASSERT_LT(at, bytes.size());
  std::vector<std::uint8_t> newer = bytes;
  newer[at] = 2;
  Segments untouched;
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, newer), Zcad::eMakeMeProxy);
  // The refused read must leave the default of 1; the good record holds 0, so a switch taken over
  // from it would show.
  EXPECT_EQ(untouched.useTangent(), 1);
  // Each damaged record goes into a new probe, so nothing left by one read can affect the next.
  const auto [accepted, refused] = tctest::Mutate(bytes, 150, [&](const std::vector<std::uint8_t>& b) {
    Segments probe;
    return kxp::testing::readBytesInto(probe, b);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted + refused, 150);
}

// The multi-type index asked for a row outside the rows (no build running,
// or the current row past the last) reads no row: it answers 1 with no
// variant. Reading the row there would read past the rows.
TEST_F(CurveSegments, IndexOutsideTheRowsReadsNoRow) {
  struct Index : Segments {
    using KxDbTableData::setCurrentItem;
    using Segments::layout_FeatureGetMultiTypeFeatureIndex;
  };
  Segments table;
  table.setCurveEntityId(SgPolyline(db));
  KxDbTableStyle style;
  ASSERT_EQ(table.startCreateTable(&style), 1);
  ASSERT_EQ(table.itemCount(), 3);
  // The three rows have the indices 0 to 2, so -1 and 3 are the nearest values outside on either
  // side.
  for (int row : {-1, 3}) {
    Index::setCurrentItem(row);
    // Starts at a value that is no valid answer, so the -1 below proves that the call wrote it.
    int index = 7;
    EXPECT_EQ(Index::layout_FeatureGetMultiTypeFeatureIndex(index), 1) << row;
    EXPECT_EQ(index, -1) << row;
  }
  Index::setCurrentItem(-1);
  table.finishCreateTable(&style);
  int index = 7;
  EXPECT_EQ(Index::layout_FeatureGetMultiTypeFeatureIndex(index), 1);
  EXPECT_EQ(index, -1);
}

}  // namespace
