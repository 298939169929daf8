// The alignment tables take their point and element captions from the
// drawing's alignment settings object, which must be readable.
#include "KxAgExports.h"
#include "KxAgStyleManager.h"
#include "KxDbAlignment.h"
#include "KxDbSettingsAlignment.h"
#include "KxDbTableDataAlignmentEntity.h"
#include "KxDbTableDataAlignmentPI.h"
#include "KxDbTableDataAlignmentSegment.h"

#include "AlignmentTestSupport.h"

#include <rx/testing/AbortCapture.h>
#include <toolkit/KxUtDatabase.h>

#include <gtest/gtest.h>

namespace {

// Checks where three alignment tables, of vertices, of points with their elements, and of
// segments, get the words they print. Each test opens a drawing, appends the same three-element
// alignment, puts the drawing's settings object into one state (edited, held open or erased) and
// then runs the tables. A table takes the alignment id first, fills the static feature_table_data
// of its class in startCreateTable, and is ended with finishCreateTable, so rows are read between
// those two calls.
class AlignmentTableSettings : public agkit::ModuleFixture {};

// Tangent, curve, tangent.
ZcDbObjectId TsAlignment() {
  auto* alignment = new KxDbAlignment();
  agkit::StartAt(alignment->plan(), ZcGePoint2d(0, 0), 0.0, 100.0);
  agkit::AddCurve(alignment->plan(), 50.0, 0.5);
  agkit::AddTangent(alignment->plan(), 100.0);
  ZcDbObjectId id;
  // EXPECT rather than ASSERT, because a fatal gtest assertion can't be used in a function that
  // returns a value.
  EXPECT_EQ(kxdbAppendEntityWithID(alignment, id, 1), Zcad::eOk);
  // The tables reach the alignment through its id, so it must not stay open for write here.
  alignment->close();
  return id;
}

TEST_F(AlignmentTableSettings, CaptionsComeFromTheSettingsObject) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  const ZcDbObjectId id = TsAlignment();
  KxDbSettingsAlignment* settings = nullptr;
  ASSERT_EQ(zcdbOpenObject(settings, kxagStyleManager()->settings(db), ZcDb::kForWrite), Zcad::eOk);
  settings->setAlignmentTablePointTypeCaption(KxAg::kPointPI, CString(L"У"));
  settings->setAlignmentTablePointTypeCaption(KxAg::kPointCurveStart, CString(L"НК"));
  settings->setAlignmentTableEntityTypeCaption(KxSt::kPlanEntityCurve, CString(L"Дуга"));
  // Closed before a table starts: a settings object still open for write can't be opened for read,
  // and the table would then stop the host.
  settings->close();

  KxDbTableDataAlignmentPI pi;
  pi.setAlignmentId(id);
  ASSERT_EQ(pi.startCreateTable(nullptr), 1);
  // The designation is the caption with the vertex number after it: "У" and 1 give "У1".
  EXPECT_EQ(KxDbTableDataAlignmentPI::feature_table_data[1].designation, CString(L"У1"));
  pi.finishCreateTable(nullptr);

  KxDbTableDataAlignmentEntity settingOut;
  settingOut.setAlignmentId(id);
  ASSERT_EQ(settingOut.startCreateTable(nullptr), 1);
  // Row 1 is the joint of the first tangent and the curve. Only "НК" in the brackets was set
  // above; "КП" was not set by this test.
  EXPECT_EQ(KxDbTableDataAlignmentEntity::feature_table_data[1].pointType, CString(L"КП (НК)"));
  EXPECT_EQ(KxDbTableDataAlignmentEntity::feature_table_data[1].entityType, CString(L"Дуга"));
  settingOut.finishCreateTable(nullptr);

  KxDbTableDataAlignmentSegment segments;
  segments.setAlignmentId(id);
  ASSERT_EQ(segments.startCreateTable(nullptr), 1);
  // Rows count from 0, so row 1 is the curve. Its caption comes from the same setting as the
  // entity table's.
  EXPECT_EQ(KxDbTableDataAlignmentSegment::feature_table_data[1].typeCaption, CString(L"Дуга"));
  segments.finishCreateTable(nullptr);
}

// A settings object that cannot be opened for read stops the host, naming
// the table's source and line; counting rows needs no captions.
TEST_F(AlignmentTableSettings, UnreadableSettingsStopTheHost) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  const ZcDbObjectId id = TsAlignment();
  KxDbSettingsAlignment* settings = nullptr;
  // Left open for write until the end of the test, which is what makes each table's own open for
  // read fail.
  ASSERT_EQ(zcdbOpenObject(settings, kxagStyleManager()->settings(db), ZcDb::kForWrite), Zcad::eOk);

  KxDbTableDataAlignmentPI pi;
  pi.setAlignmentId(id);
  EXPECT_EQ(pi.approximateItemCount(), 3);
  // The expected text holds a source line number, so moving that line in the table's source means
  // changing the string here too.
  EXPECT_ZCRX_ABORT(pi.startCreateTable(nullptr), L"!KxDbTableDataAlignmentPI@639: ");
  pi.finishCreateTable(nullptr);
  KxDbTableDataAlignmentEntity settingOut;
  settingOut.setAlignmentId(id);
  // Three elements in a row have four end points, hence 4 here against 3 segments below.
  EXPECT_EQ(settingOut.approximateItemCount(), 4);
  EXPECT_ZCRX_ABORT(settingOut.startCreateTable(nullptr), L"!KxDbTableDataAlignmentEntity@479: ");
  settingOut.finishCreateTable(nullptr);
  KxDbTableDataAlignmentSegment segments;
  segments.setAlignmentId(id);
  EXPECT_EQ(segments.approximateItemCount(), 3);
  EXPECT_ZCRX_ABORT(segments.startCreateTable(nullptr), L"!KxDbTableDataAlignmentSegment@387: ");
  segments.finishCreateTable(nullptr);
  settings->close();
}

// A drawing whose settings object is gone (erased: what a damaged drawing
// holds) builds its tables with the default captions instead of stopping.
TEST_F(AlignmentTableSettings, ErasedSettingsGiveTheDefaultCaptions) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  const ZcDbObjectId id = TsAlignment();
  KxDbSettingsAlignment* settings = nullptr;
  ASSERT_EQ(zcdbOpenObject(settings, kxagStyleManager()->settings(db), ZcDb::kForWrite), Zcad::eOk);
  // Unlike an object held open for write, an erased one leads to the fallback captions.
  ASSERT_EQ(settings->erase(), Zcad::eOk);
  settings->close();

  // The captions a new drawing's settings object holds.
  KxDbTableDataAlignmentPI pi;
  pi.setAlignmentId(id);
  ASSERT_EQ(pi.startCreateTable(nullptr), 1);
  // "ВУ" is the default vertex caption, again followed by the number 1.
  EXPECT_EQ(KxDbTableDataAlignmentPI::feature_table_data[1].designation, CString(L"ВУ1"));
  pi.finishCreateTable(nullptr);
  KxDbTableDataAlignmentSegment segments;
  segments.setAlignmentId(id);
  ASSERT_EQ(segments.startCreateTable(nullptr), 1);
  EXPECT_EQ(KxDbTableDataAlignmentSegment::feature_table_data[1].typeCaption, CString(L"Круговая кривая"));
  segments.finishCreateTable(nullptr);
}

}  // namespace
