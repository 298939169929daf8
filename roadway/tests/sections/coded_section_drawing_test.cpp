// A code style set drawing a whole design section: its applied assembly's
// links before its points while dragging, otherwise points, shapes and links
// with labels measured from the section's insertion point.
#include "RsSectionFixture.h"

#include "KxDbCorridorAssemblyStyle.h"
#include "KxDbCorridorCodeStyleSet.h"
#include "KxDbCorridorElementStyles.h"
#include "CorridorLabelAnswers.h"
#include "KxRsCorridorGenerator.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStTemplateFill.h>
#include <gi/RecordingDraw.h>

#include <memory>

namespace {

class CodedSectionDrawing : public rsf::Section {
protected:
  template <class Style>
  ZcDbObjectId CsdStyle(Style* style, int colour) {
    ZcCmColor c;
    c.setColorIndex(static_cast<std::uint16_t>(colour));
    style->displayStyle2dAt(0)->setColor(c);
    style->displayStyle3dAt(0)->setColor(c);
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }
  ZcDbObjectId CsdLabelStyle() {
    auto* style = new KxDbLabelStyle();
    auto* text = new KxRsLabelEntityText();
    text->setName(CString(L"Текст"));
    text->contents().setValue(kxstDefaultValueFormatString(KxSt::kValueString, L"Текущий код точки", nullptr));
    text->height().setValue(2.0);
    style->layout().append(text);
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }
  static std::vector<int> CsdColours(const kxp::RecordingDraw& rec) {
    std::vector<int> out;
    for (const kxp::RecordedCall& c : rec.calls())
      if (c.kind == kxp::GiCall::Polyline) out.push_back(c.traits.colorIndex());
    return out;
  }
  static size_t CsdTexts(const kxp::RecordingDraw& rec) {
    size_t n = 0;
    for (const kxp::RecordedCall& c : rec.calls())
      if (c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText) ++n;
    return n;
  }
};

TEST_F(CodedSectionDrawing, TheWholeSectionFromItsInsertionPoint) {
  // One fan: points (0, 0) and (3, -0.5), both coded "P", joined by a link
  // coded "L"; neither code has an entry, so the default entries draw them.
  std::unique_ptr<KxDbRedSection> section(Make(Assembly()));
  KxDbCorridorCodeStyleSet set;
  set.pointCodeDefault()->setObjectStyleId(CsdStyle(new KxDbCorridorPointStyle(), 3));
  set.pointCodeDefault()->setLabelStyleId(CsdLabelStyle());
  set.linkCodeDefault()->setObjectStyleId(CsdStyle(new KxDbCorridorLinkStyle(), 5));

  kxp::RecordingDraw drag;
  set.drawAll(&drag, section.get(), nullptr, 1);
  std::vector<int> colours = CsdColours(drag);
  ASSERT_FALSE(colours.empty());
  EXPECT_EQ(colours.front(), 5);  // links first
  EXPECT_EQ(colours.back(), 3);
  EXPECT_EQ(CsdTexts(drag), 0u);

  kxp::RecordingDraw full;
  set.drawAll(&full, section.get(), nullptr, 0);
  colours = CsdColours(full);
  ASSERT_FALSE(colours.empty());
  EXPECT_EQ(colours.front(), 3);  // points first
  EXPECT_EQ(colours.back(), 5);
  EXPECT_EQ(CsdTexts(full), 2u);  // one label per point
  // The last label is the point (3, -0.5), measured from the insertion point
  // (100, 50) with scales 1 (no view); its elevations shift by the origin z.
  CorridorLabelAnswers ask;
  EXPECT_DOUBLE_EQ(ask.number(L"Смещение точки элемента конструкции"), 97.0);
  EXPECT_DOUBLE_EQ(ask.number(L"Относительная отметка точки элемента конструкции"), -50.5);
  EXPECT_EQ(ask.text(L"Направление смещения точки элемента конструкции"), CString(L"Лево"));
  EXPECT_DOUBLE_EQ(ask.number(L"Абсолютная отметка точки элемента конструкции"), 42.0 - 50.5);
}

}  // namespace
