// The error style copied from another object, and its border layer when it
// is read into a drawing that is not the working one.
#include "KxDbAlignmentErrorStyle.h"

#include "AlignmentTestSupport.h"

#include <db/Database.h>
#include <db/Xrecord.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ErrorStyleCopy : public agkit::DrawingFixture {};

// Copying from an error style assigns it; copying from an object of another
// class is refused and changes nothing: assigning from it would read its
// memory as an error style.
TEST_F(ErrorStyleCopy, CopyFromTakesOnlyAnErrorStyle) {
  KxDbAlignmentErrorStyle source;
  source.setCurveMinRadius(777.0);
  KxDbAlignmentErrorStyle target;
  const double before = target.curveMinRadius();
  ASSERT_NE(before, 777.0);
  ZcDbXrecord other;
  EXPECT_EQ(target.copyFrom(&other), Zcad::eNotThatKindOfClass);
  EXPECT_EQ(target.curveMinRadius(), before);
  EXPECT_EQ(target.copyFrom(&source), Zcad::eOk);
  EXPECT_EQ(target.curveMinRadius(), 777.0);
}

// A style without border layer read into a drawing that is not the working
// one takes layer "0" of its own drawing: the working drawing's layer would
// be a reference into another drawing, left dangling when that one closes.
TEST_F(ErrorStyleCopy, NullBorderLayerIsLayerZeroOfTheStylesDrawing) {
  KxDbAlignmentErrorStyle noLayer;
  noLayer.setBorderLayerId(ZcDbObjectId::kNull);
  const std::vector<std::uint8_t> bytes = agkit::Filed(noLayer);

  ZcDbDatabase other(true);
  ASSERT_NE(&other, doc->database());
  auto* style = new KxDbAlignmentErrorStyle();
  ZcDbObjectId id;
  ASSERT_EQ(other.addZcDbObject(id, style), Zcad::eOk);
  ASSERT_EQ(kxp::testing::readBytesInto(*style, bytes, ZcDb::kCopyFiler, &other), Zcad::eOk);
  EXPECT_EQ(style->borderLayerId(), other.layerZero());
  EXPECT_NE(style->borderLayerId(), doc->database()->layerZero());
  style->close();
}

}  // namespace
