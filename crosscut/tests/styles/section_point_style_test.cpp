// Section styles in a current drawing: a new section style takes the
// drawing's elevation and area formats and its text style; a point style
// change redraws every cross section once some object refers to the style,
// and nothing before.
#include "CrossCutTestSupport.h"

#include "KxDbSectionStylePoint.h"
#include "KxDbSectionStyleSection.h"

#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>

#include <ed/EntityUpdate.h>

namespace {

// The alignment filed in a current project, where the object manager finds
// the cross sections of its sample lines.
class SectionPointStyle : public sckit::Drawing {
protected:
  void TearDown() override {
    kxutSetProjectData(0, GUID{});
    Drawing::TearDown();
  }
};

TEST_F(SectionPointStyle, AReferencedStyleRedrawsEveryCrossSection) {
  MakeAlignment(200.0, true);
  const ZcDbObjectId first = MakeSection(MakeLine(40.0), {{-10, 100}, {10, 101}});
  const ZcDbObjectId second = MakeSection(MakeLine(80.0), {{-10, 99}, {10, 100}});
  auto* style = new KxDbSectionStylePoint();
  ZcDbObjectId styleId;
  ASSERT_EQ(db->addZcDbObject(styleId, style), Zcad::eOk);
  const int before[] = {kxp::ShownGraphics(first).regenerations, kxp::ShownGraphics(second).regenerations};

  style->referenceUpdate();  // no object refers to it
  EXPECT_EQ(kxp::ShownGraphics(first).regenerations, before[0]);
  EXPECT_EQ(kxp::ShownGraphics(second).regenerations, before[1]);

  // A hard reference from another object (here the style id of a third
  // cross section of no line).
  {
    Opened<KxDbCrossSection> referring(MakeSection(ZcDbObjectId::kNull, {}), ZcDb::kForWrite);
    referring->setStyleId(styleId);
  }
  ASSERT_GT(style->referenceCount(), 0);
  style->referenceUpdate();
  EXPECT_GT(kxp::ShownGraphics(first).regenerations, before[0]);
  EXPECT_GT(kxp::ShownGraphics(second).regenerations, before[1]);  // not only the referring one
  style->close();
}

TEST_F(SectionPointStyle, ANewSectionStyleTakesTheDrawingsFormats) {
  KxStValue* elevation = kxstSettingsValue(KxSt::kValueElevation, db, nullptr);
  KxStValue* area = kxstSettingsValue(KxSt::kValueArea, db, nullptr);
  ASSERT_NE(elevation, nullptr);
  ASSERT_NE(area, nullptr);
  ASSERT_FALSE(elevation->formatString().IsEmpty());
  KxDbSectionStyleSection style;
  EXPECT_EQ(style.workTextFormat(), elevation->formatString());
  EXPECT_EQ(style.volumeTextFormat(), area->formatString());
  EXPECT_EQ(style.workTextStyle(), db->textstyle());
  EXPECT_EQ(style.volumeTextStyle(), db->textstyle());
}

}  // namespace
