// Multiline text drawn as its single-line pieces or handed whole to the capture.
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObText.h>

#include <db/Database.h>
#include <db/Resbuf.h>
#include <dbent/MText.h>
#include <dbent/Text.h>
#include <gi/RecordingDraw.h>
#include <gi/TextStyle.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks what kxobDrawMText sends to different kinds of draw. A recording draw gets one styled
// text call per single-line piece, which the tests compare with the result of explode and with the
// bounding box of the multiline text, while KxGiWorldDraw itself receives a copy of the whole
// entity. The fixture ties the text to an open drawing and gives it a location and a height; each
// test sets the contents before drawing.
class TextDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = prtest::OpenDrawing()->database();
    mtext.setDatabaseDefaults(db);
    mtext.setLocation(ZcGePoint3d(100, 50, 0));
    mtext.setTextHeight(2.5);
  }
  void TearDown() override { prtest::CloseDrawings(); }

  // The single-line pieces the text explodes into (an independent look at
  // what must be drawn).
  std::vector<std::unique_ptr<ZcDbText>> Pieces() const {
    ZcDbVoidPtrArray raw;
    EXPECT_EQ(mtext.explode(raw), Zcad::eOk);
    std::vector<std::unique_ptr<ZcDbText>> out;
    // The exploded entities belong to the caller, so each one goes straight into a unique_ptr.
    for (void* p : raw) out.emplace_back(ZcDbText::cast(static_cast<ZcDbEntity*>(p)));
    return out;
  }

  ZcDbDatabase* db = nullptr;
  ZcDbMText mtext;
};

TEST_F(TextDrawTest, PiecesAreDrawnInTheirStyleAtTheirHeightAndPlace) {
  // \H2x doubles the height inside the braces only, from 2.5 to 5, and \P starts a new paragraph.
  // That gives the three pieces AB, CD and EFG.
  mtext.setContents(L"AB{\\H2x;CD}\\PEFG");
  // The rotation keeps the direction check below from passing with a plain X axis.
  mtext.setRotation(0.5);
  const auto pieces = Pieces();
  ASSERT_EQ(pieces.size(), 3u);

  kxp::RecordingDraw rec;
  kxobDrawMText(&rec, &mtext);
  const auto texts = rec.callsOf(kxp::GiCall::StyledText);
  ASSERT_EQ(texts.size(), pieces.size());
  // Equal counts mean that nothing but styled text was drawn.
  EXPECT_EQ(rec.calls().size(), texts.size());

  const std::vector<double> heights = {2.5, 5.0, 2.5};
  const std::vector<std::wstring> strings = {L"AB", L"CD", L"EFG"};
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    const kxp::RecordedCall& c = *texts[i];
    EXPECT_EQ(c.text, strings[i]);
    EXPECT_EQ(c.length, -1);
    EXPECT_FALSE(c.raw);
    EXPECT_TRUE(c.points[0].isEqualTo(pieces[i]->position()));
    EXPECT_TRUE(c.normal.isEqualTo(pieces[i]->normal()));
    EXPECT_TRUE(c.direction.isEqualTo(mtext.direction()));
    ASSERT_TRUE(c.style);
    EXPECT_DOUBLE_EQ(c.style->textSize(), heights[i]);
    wchar_t* face = nullptr;
    bool bold = false, italic = false;
    // The start value -1 differs from the expected 1, so the charset must really come from the
    // style.
    int charset = -1, pitch = 0;
    ASSERT_EQ(c.style->font(face, bold, italic, charset, pitch), Zcad::eOk);
    EXPECT_EQ(charset, 1);
    // The face name returned by font is a string the caller has to release.
    zcutDelString(face);
  }
}

// The drawn pieces, measured with the font-metric model, fill exactly the box
// the multiline text reports for itself.
TEST_F(TextDrawTest, DrawnPiecesCoverTheTextsBoundingBox) {
  mtext.setContents(L"Survey\\Pline two{\\H0.5x;small}");
  kxp::RecordingDraw rec;
  kxobDrawMText(&rec, &mtext);
  const auto texts = rec.callsOf(kxp::GiCall::StyledText);
  ASSERT_GE(texts.size(), 2u);
  // The start values lie far beyond any coordinate here, so the first piece replaces all four.
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const kxp::RecordedCall* c : texts) {
    ZcGePoint2d lo, hi;
    ASSERT_EQ(c->style->extentsBox(c->text.c_str(), false, -1, false, lo, hi), Zcad::eOk);
    // The style measures a box relative to the text position. Adding the position is enough
    // because this text is not rotated.
    minX = std::min(minX, c->points[0].x + lo.x);
    minY = std::min(minY, c->points[0].y + lo.y);
    maxX = std::max(maxX, c->points[0].x + hi.x);
    maxY = std::max(maxY, c->points[0].y + hi.y);
  }
  ZcGePoint3dArray box;
  ASSERT_EQ(mtext.getBoundingPoints(box), Zcad::eOk);
  ASSERT_EQ(box.length(), 4);
  // top left, top right, bottom left, bottom right
  EXPECT_NEAR(minX, box[0].x, 1e-9);
  EXPECT_NEAR(maxY, box[0].y, 1e-9);
  // Corners 0 and 3 are diagonal opposites, so together they fix all four sides.
  EXPECT_NEAR(maxX, box[3].x, 1e-9);
  EXPECT_NEAR(minY, box[3].y, 1e-9);
  EXPECT_NEAR(maxX - minX, mtext.actualWidth(), 1e-9);
  EXPECT_NEAR(maxY - minY, mtext.actualHeight(), 1e-9);
}

TEST_F(TextDrawTest, CaptureTakesTheTextWhole) {
  mtext.setContents(L"one\\Ptwo");
  mtext.setColorIndex(3);
  KxGiWorldDraw capture;
  kxobDrawMText(&capture, &mtext);
  ZcDbVoidPtrArray got;
  capture.entityArray(got);
  ASSERT_EQ(got.length(), 1);
  // The entities taken from the capture are deleted by the test.
  std::unique_ptr<ZcDbEntity> owned(static_cast<ZcDbEntity*>(got[0]));
  auto* copy = ZcDbMText::cast(owned.get());
  ASSERT_NE(copy, nullptr);
  // The capture must hold an entity of its own, not the address of the fixture's text.
  EXPECT_NE(copy, &mtext);
  EXPECT_STREQ(copy->contentsConst(), L"one\\Ptwo");
  EXPECT_TRUE(copy->location().isEqualTo(mtext.location()));
}

// A draw derived from the capture is not the capture: it gets the pieces.
class DerivedCapture : public KxGiWorldDraw {};

TEST_F(TextDrawTest, OnlyTheCaptureItselfTakesTheTextWhole) {
  mtext.setContents(L"one\\Ptwo");
  DerivedCapture derived;
  kxobDrawMText(&derived, &mtext);
  ZcDbVoidPtrArray got;
  derived.entityArray(got);
  std::vector<std::unique_ptr<ZcDbEntity>> owned;
  for (void* p : got) owned.emplace_back(static_cast<ZcDbEntity*>(p));
  // The paragraph break splits the text into two lines, hence two ZcDbText entities instead of one
  // ZcDbMText.
  ASSERT_EQ(owned.size(), 2u);
  for (const auto& e : owned) EXPECT_NE(ZcDbText::cast(e.get()), nullptr);
}

TEST_F(TextDrawTest, NothingToDrawLeavesTheDrawUntouched) {
  kxp::RecordingDraw rec;
  mtext.setContents(L"");
  kxobDrawMText(&rec, &mtext);
  kxobDrawMText(&rec, nullptr);
  // A null text or a null draw must be ignored without a crash.
  kxobDrawMText(nullptr, &mtext);
  EXPECT_TRUE(rec.calls().empty());
}

}  // namespace
