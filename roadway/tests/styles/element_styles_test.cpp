// The link, shape and slope styles: their components, their drawing in and
// out of a section view, their filing and copying.
#include "RoadwayTestSupport.h"

#include "KxDbCorridorElementStyles.h"
#include "KxDbSettingsCorridor.h"

#include <KxDbSectionView.h>
#include <dbent/Line.h>
#include <db/testing/RecordTesting.h>
#include <gi/RecordingDraw.h>

namespace {

using crkit::Drawing;
using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

std::vector<std::wstring> Names2d(const KxDbObjectStyle& style) {
  std::vector<std::wstring> names;
  for (int i = 0; i < style.displayStyle2dCount(); ++i) names.emplace_back(style.displayStyle2dAt(i)->name().GetString());
  return names;
}

using ElementStyles = Drawing;

TEST_F(ElementStyles, NewStylesHaveTheirComponents) {
  KxDbCorridorLinkStyle link;
  EXPECT_EQ(Names2d(link), std::vector<std::wstring>{L"Звено"});
  EXPECT_EQ(link.displayStyle3dCount(), 1);
  KxDbCorridorShapeStyle shape;
  EXPECT_EQ(Names2d(shape), (std::vector<std::wstring>{L"Граница фигуры", L"Площадь фигуры"}));
  EXPECT_EQ(shape.displayStyle2dAt(0)->visible(), 1);
  EXPECT_EQ(shape.displayStyle2dAt(1)->visible(), 0);
  EXPECT_EQ(shape.displayHatchStyle2dCount(), 1);
  EXPECT_EQ(shape.displayHatchStyle3dCount(), 1);
  KxDbCorridorSlopeStyle slope;
  EXPECT_EQ(Names2d(slope), (std::vector<std::wstring>{L"Длинные штрихи", L"Короткие штрихи", L"Границы откоса"}));
  // Short strokes take component 0 and long strokes component 1, the
  // reverse of the default names.
  EXPECT_EQ(slope.displayShortLines(), slope.displayStyle2dAt(0));
  EXPECT_EQ(slope.displayLongLines(), slope.displayStyle2dAt(1));
  EXPECT_EQ(slope.displayBoundaries(), slope.displayStyle2dAt(2));
  EXPECT_EQ(slope.longLinesLengthType(), 1);
  EXPECT_DOUBLE_EQ(slope.longLinesPercent(), 0.95);
  EXPECT_DOUBLE_EQ(slope.shortLinesLength(), 2.0);
  EXPECT_EQ(slope.layerNamePrefix(), CString(L"_Откос"));
  EXPECT_EQ(slope.clearLayer(), 1);
}

TEST_F(ElementStyles, LinkLinetypeScaleFollowsTheViewByTheLineScaleType) {
  KxDbCorridorLinkStyle link;
  KxDbSectionView view;
  view.setScale(1.0, 10.0);
  KxDbSettingsCorridor settings;
  struct Case {
    int scaleType;
    bool withSettings;
    double expected;
  };
  for (const Case& c : {Case{2, true, 5.0}, Case{1, true, 0.5}, Case{0, true, 0.5}, Case{2, false, 0.5}}) {
    SCOPED_TRACE(c.scaleType);
    settings.setScaleTypeLine(static_cast<KxCr::ScaleType>(c.scaleType));
    kxp::RecordingDraw rec;
    rec.subEntityTraits().setLineTypeScale(0.5);
    link.drawLink(&rec, ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 1, 0), &view, c.withSettings ? &settings : nullptr);
    ASSERT_EQ(rec.count(kxp::GiCall::Polyline), 1);
    const kxp::RecordedCall& call = rec.calls().back();
    EXPECT_DOUBLE_EQ(call.traits.linetypeScale, c.expected);
    ASSERT_EQ(call.points.size(), 2u);
    EXPECT_TRUE(call.points[1].isEqualTo(ZcGePoint3d(4, 1, 0)));
  }
}

TEST_F(ElementStyles, ShapeDrawsItsBorderAndItsAreaOnlyWhenShown) {
  KxDbCorridorShapeStyle shape;
  const ZcArray<ZcGePoint3d> outline{ZcGePoint3d(0, 0, 1), ZcGePoint3d(4, 0, 1), ZcGePoint3d(4, 2, 1),
                                     ZcGePoint3d(0, 0, 1)};
  kxp::RecordingDraw rec;
  shape.drawShape(&rec, nullptr, outline, nullptr, nullptr);
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 1);
  EXPECT_EQ(rec.count(kxp::GiCall::Polygon), 0);
  // Twice in one draw: the same linetype scale each time, not a growing one.
  KxDbSectionView view;
  view.setScale(2.0, 3.0);
  KxDbSettingsCorridor settings;
  settings.setScaleTypeLine(KxCr::kScaleHorizontal);
  ZcDbLine entity;  // the border's linetype scale comes from the entity (1)
  kxp::RecordingDraw twice;
  shape.drawShape(&twice, &entity, outline, &view, &settings);
  shape.drawShape(&twice, &entity, outline, &view, &settings);
  ASSERT_EQ(twice.count(kxp::GiCall::Polyline), 2);
  EXPECT_DOUBLE_EQ(twice.calls()[0].traits.linetypeScale, twice.calls()[1].traits.linetypeScale);
  EXPECT_DOUBLE_EQ(twice.calls()[0].traits.linetypeScale, 2.0);
  // With the area shown, a solid hatch fills the outline.
  shape.displayStyle2dAt(1)->setVisible(1);
  shape.displayHatchStyle2dAt(0)->setHatchName(CString(L"SOLID"));
  kxp::RecordingDraw filled;
  shape.drawShape(&filled, nullptr, outline, nullptr, nullptr);
  EXPECT_GE(filled.count(kxp::GiCall::Polygon) + filled.count(kxp::GiCall::Shell), 1);
  // Nothing from an empty outline.
  kxp::RecordingDraw empty;
  shape.drawShape(&empty, nullptr, ZcArray<ZcGePoint3d>(), nullptr, nullptr);
  EXPECT_TRUE(empty.calls().empty());
}

TEST_F(ElementStyles, CopyFromAcceptsOnlyItsOwnClass) {
  KxDbCorridorLinkStyle link;
  KxDbCorridorSlopeStyle slope;
  EXPECT_EQ(static_cast<int>(link.copyFrom(&slope)), 46);
  EXPECT_EQ(static_cast<int>(link.copyFrom(nullptr)), 15);
  EXPECT_EQ(link.copyFrom(&link), Zcad::eOk);
  slope.setLongLinesLength(12.0);
  slope.setLayerNamePrefix(CString(L"_S"));
  KxDbCorridorSlopeStyle other;
  EXPECT_EQ(other.copyFrom(&slope), Zcad::eOk);
  EXPECT_DOUBLE_EQ(other.longLinesLength(), 12.0);
  EXPECT_EQ(other.layerNamePrefix(), CString(L"_S"));
}

// The offset of a style's own version: the size of its object-style record.
std::size_t VersionOffset(const KxDbObjectStyle& style) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(style.KxDbObjectStyle::dwgOutFields(&out), Zcad::eOk);
  return out.buffer().size();
}

// A slope style as the first ones were: the two stroke components only.
class TwoStrokeSlope : public KxDbCorridorSlopeStyle {
public:
  TwoStrokeSlope() {
    deleteDisplayStyles();
    for (const wchar_t* name : {L"Длинные штрихи", L"Короткие штрихи"}) {
      m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(name), this, 1, 0));
      m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(name), this, 1, 0));
    }
  }
};

TEST_F(ElementStyles, FilingRoundTripsVersionsAndDamage) {
  KxDbCorridorSlopeStyle slope;
  slope.setShortLinesPercent(0.4);
  slope.setSlopeDirectionType(1);
  slope.setCreateIn2DMode(1);
  slope.displayStyle2dAt(2)->setVisible(0);
  const auto good = filedBytes(slope);
  KxDbCorridorSlopeStyle back;
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(filedBytes(back), good);
  EXPECT_DOUBLE_EQ(back.shortLinesPercent(), 0.4);
  EXPECT_EQ(back.createIn2DMode(), 1);
  EXPECT_EQ(back.displayStyle2dAt(2)->visible(), 0);

  // A version 0 slope style had the two stroke components only: it gains
  // the borders in both lists. Version 2 is refused.
  TwoStrokeSlope first;
  auto version0 = filedBytes(static_cast<const KxDbCorridorSlopeStyle&>(first));
  const std::size_t at = VersionOffset(first);
  ASSERT_EQ(version0[at], 1);
  version0[at] = 0;
  KxDbCorridorSlopeStyle from0;
  ASSERT_EQ(readBytesInto(from0, version0), Zcad::eOk);
  EXPECT_EQ(Names2d(from0), (std::vector<std::wstring>{L"Длинные штрихи", L"Короткие штрихи", L"Границы откоса"}));
  EXPECT_EQ(from0.displayStyle3dCount(), 3);
  // A version 1 record keeps its lists as stored.
  version0[at] = 1;
  KxDbCorridorSlopeStyle from1;
  ASSERT_EQ(readBytesInto(from1, version0), Zcad::eOk);
  EXPECT_EQ(from1.displayStyle2dCount(), 2);
  auto fields = good;
  const std::size_t versionAt = VersionOffset(slope);
  auto version2 = fields;
  version2[versionAt] = 2;
  KxDbCorridorSlopeStyle refused;
  EXPECT_EQ(static_cast<int>(readBytesInto(refused, version2)), 301);
  EXPECT_EQ(refused.displayStyle2dAt(2)->visible(), 0);  // the object style's record is taken
  EXPECT_DOUBLE_EQ(refused.shortLinesPercent(), 0.33);    // its own fields are not read
  // A record that breaks off in its last value keeps the fields before it.
  KxDbCorridorSlopeStyle cut;
  EXPECT_NE(readBytesInto(cut, good, good.size() - 1), Zcad::eOk);
  EXPECT_DOUBLE_EQ(cut.shortLinesPercent(), 0.4);
  EXPECT_EQ(cut.slopeDirectionType(), 1);
  EXPECT_EQ(cut.createIn2DMode(), 0);

  // Link and shape styles write version 0 as their last four bytes.
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind);
    KxDbCorridorLinkStyle link;
    KxDbCorridorShapeStyle shape;
    auto bytes = kind == 0 ? filedBytes(link) : filedBytes(shape);
    EXPECT_EQ(bytes[bytes.size() - 4], 0);
    bytes[bytes.size() - 4] = 1;
    const Zcad::ErrorStatus es = kind == 0 ? readBytesInto(link, bytes) : readBytesInto(shape, bytes);
    EXPECT_EQ(static_cast<int>(es), 301);
  }

  const auto [ok, bad] = kxp::testing::mutateRecord(good, 3000, 563920u, [](const std::vector<std::uint8_t>& b) {
    KxDbCorridorSlopeStyle target;
    return readBytesInto(target, b);
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, 3000);
  const auto shapeGood = filedBytes(KxDbCorridorShapeStyle());
  const auto [sok, sbad] = kxp::testing::mutateRecord(shapeGood, 2000, 331968u, [](const std::vector<std::uint8_t>& b) {
    KxDbCorridorShapeStyle target;
    return readBytesInto(target, b);
  });
  EXPECT_GT(sbad, 0);
  EXPECT_GT(sok + sbad, 2000);
}

}  // namespace
