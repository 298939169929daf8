// The corridor surface-description style: defaults, colours by index,
// copying, and its record in versions 1 to 3 (a newer one refused with
// 301, a record cut short keeping what was read).
#include "RoadwayTestSupport.h"

#include "KxDbCorridorElementStyles.h"
#include "KxDbCorridorSurfaceDescStyle.h"

#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

#include <vector>

namespace {

using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

// Builds the style that both tests use as a copy source, a filed record and a pre-filled read
// target. Its values differ from the defaults, so a field that is lost or reset shows up. The
// contour type is 5 because the Boolean of versions 1 and 2 cannot hold it, and the Cyrillic layer
// names take non-ASCII text through the filer.
KxDbCorridorSurfaceDescStyle SdsChanged() {
  KxDbCorridorSurfaceDescStyle s;
  s.setZoomAfterBuid(0);
  s.setDrawType(3);
  s.setSurfaceColorIndex(256);
  s.setLayerView(L"ВИД");
  s.setLayerRedContoursMajor(L"ГОР");
  s.setCountourStepMin(0.25);
  s.setCountourColorMajIndex(7);
  s.setCountourType(5);
  s.setCountourPolyDesegmentationAngle(0.1);
  s.setCountourPolySplineFactor(4);
  s.setBuildSurface(0);
  s.setClearBreaklinesLayer(0);
  s.setBreaklinesColor(0x00FF8000ul);
  s.setBreaklinesWidth(static_cast<ZcDb::LineWeight>(35));
  return s;
}

// The record after the object style's: the own version and the fields.
std::size_t SdsOwnPartAt(const KxDbCorridorSurfaceDescStyle& s) {
  // The qualified call bypasses virtual dispatch, so only the object style's part goes into this
  // filer. Its size is then the offset of the own version number, which holds as long as the full
  // record starts with that same part.
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(s.KxDbObjectStyle::dwgOutFields(&base), Zcad::eOk);
  return base.buffer().size();
}

// The style's own fields as filed, without the object style's record.
std::vector<std::uint8_t> SdsOwnPart(const KxDbCorridorSurfaceDescStyle& s) {
  // The offset is measured on the same object that was filed, so a base part of another length
  // does not shift the cut.
  const auto all = filedBytes(s);
  return std::vector<std::uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(SdsOwnPartAt(s)), all.end());
}

TEST(SurfaceDescStyle, DefaultsColoursAndCopies) {
  KxDbCorridorSurfaceDescStyle s;
  EXPECT_EQ(s.zoomAfterBuild(), 1);
  EXPECT_EQ(s.drawType(), 1);
  EXPECT_EQ(s.surfaceColor().colorIndex(), 1);
  EXPECT_EQ(s.layerPrefix(), CString(L"R_*_"));
  EXPECT_EQ(s.layerRedContours(), CString(L"OPOR-CNT"));
  EXPECT_EQ(s.countourStepMaj(), 2.0);
  EXPECT_EQ(s.countourColorMin().colorIndex(), 44);
  EXPECT_EQ(s.countourColorMaj().colorIndex(), 42);
  // The default angle is pi/60 radians, or 3 degrees. The comparison allows for the rounding of
  // the multiplication by 60.
  EXPECT_DOUBLE_EQ(s.countourPolyDesegmentationAngle() * 60.0, 3.141592653589793);
  EXPECT_EQ(s.countourPolyWidthMaj(), 0.3);
  EXPECT_EQ(s.breaklinesWidth(), 0);
  const std::pair<CString, const wchar_t*> layers[] = {
      {s.layerView(), L"SRF-VIEW"},          {s.layerBoundaries(), L"SRF-BND"},
      {s.layerBreaklines(), L"SRF-BRK"},     {s.layerBorders(), L"SRF-BRD"},
      {s.layerRedPrefix(), L"V_*_"},         {s.layerRedContoursMinor(), L"RED-CNT-MIN"},
      {s.layerRedContoursMajor(), L"RED-CNT-MAJ"}};
  for (const auto& [got, expected] : layers) EXPECT_EQ(got, CString(expected));
  // Integers and flags are widened to double so that one loop can compare them with the real
  // values; integers this small convert exactly. The index streamed in the loop names the failing
  // row.
  const std::pair<double, double> numbers[] = {
      {s.drawAfterBuild(), 1}, {s.saveAfterBuild(), 1}, {s.drawContours(), 1},
      {s.countourStepMin(), 0.5}, {s.countourType(), 0}, {s.countourPolySmoothingType(), 0},
      {s.countourPolyDesegmentation(), 0}, {s.countourPolyFix(), 0}, {s.countourPolyGeneralization(), 0},
      {s.countourPolySmoothSegLen(), 1.0}, {s.countourPolyGeneralizationDiam(), 3.0},
      {s.countourPolySplineFactor(), 2}, {s.countourPolyWidthMin(), 0.0}, {s.buildSurface(), 1},
      {s.clearBreaklinesLayer(), 1}, {static_cast<double>(s.breaklinesColor()), 0}};
  for (std::size_t i = 0; i < std::size(numbers); ++i) EXPECT_EQ(numbers[i].first, numbers[i].second) << i;
  s.setSurfaceColorIndex(256);
  EXPECT_EQ(s.surfaceColor().colorIndex(), 256);
  ZcCmColor red;
  red.setColorIndex(1);
  s.setCountourColorMin(red);
  EXPECT_EQ(s.countourColorMin().colorIndex(), 1);
  // 0x1FF is 511; dropping the ninth bit leaves 255.
  s.setCountourType(0x1FF);  // stored in 8 bits
  EXPECT_EQ(s.countourType(), 0xFF);

  const KxDbCorridorSurfaceDescStyle changed = SdsChanged();
  KxDbCorridorSurfaceDescStyle target;
  EXPECT_EQ(target.copyFrom(&changed), Zcad::eOk);
  EXPECT_EQ(SdsOwnPart(target), SdsOwnPart(changed));
  EXPECT_EQ(target.copyFrom(&target), Zcad::eOk);
  // A null source and a source of another style class give different codes, 15 and 46, so callers
  // can tell them apart.
  EXPECT_EQ(static_cast<int>(target.copyFrom(nullptr)), 15);
  KxDbCorridorLinkStyle other;
  EXPECT_EQ(static_cast<int>(target.copyFrom(&other)), 46);
  // The clone is a new object owned by the caller, hence the unique_ptr.
  std::unique_ptr<ZcRxObject> clone(changed.clone());
  EXPECT_EQ(SdsOwnPart(*KxDbCorridorSurfaceDescStyle::cast(clone.get())), SdsOwnPart(changed));
}

TEST(SurfaceDescStyle, EveryVersionReadsNewerRefused) {
  const KxDbCorridorSurfaceDescStyle changed = SdsChanged();
  const auto good = filedBytes(changed);
  KxDbCorridorSurfaceDescStyle back;
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  // Filing the object again and comparing all bytes also covers the fields that have no check of
  // their own here.
  EXPECT_EQ(filedBytes(back), good);
  EXPECT_EQ(back.breaklinesColor(), 0x00FF8000ul);
  EXPECT_EQ(back.countourType(), 5);

  const std::size_t at = SdsOwnPartAt(changed);
  // The older records below borrow this object style part, so only the style's own fields have to
  // be written by hand.
  const std::vector<std::uint8_t> head(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at));
  // Versions 1 and 2 store the contour type as a Boolean; version 1 ends
  // before the last four values, which keep what the object had.
  auto older = [&](std::uint32_t version) {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
    // From here the writes must follow the reader's field order exactly, since the values carry no
    // tags; one missing or mistyped write would shift everything after it.
    f.writeUInt32(version);
    f.writeBoolean(0);
    f.writeBoolean(1);
    f.writeBoolean(1);
    f.writeInt32(2);
    f.writeUInt16(5);
    for (const wchar_t* t : {L"P", L"V", L"B", L"K", L"D", L"RP", L"RC", L"MIN", L"MAJ"}) f.writeString(CString(t));
    f.writeBoolean(1);
    f.writeDouble(1.0);
    f.writeDouble(5.0);
    f.writeUInt16(3);
    f.writeUInt16(4);
    f.writeBoolean(1);  // contour type
    f.writeInt32(1);
    f.writeBoolean(1);
    f.writeDouble(0.2);
    f.writeBoolean(0);
    f.writeBoolean(1);
    f.writeDouble(2.0);
    f.writeDouble(6.0);
    f.writeInt32(3);
    f.writeDouble(0.1);
    f.writeDouble(0.5);
    // Build surface, clear layer, colour and line weight, in that order.
    if (version >= 2) {
      f.writeBoolean(1);
      f.writeBoolean(0);
      f.writeUInt32(77);
      f.writeUInt32(50);
    }
    std::vector<std::uint8_t> bytes = head;
    bytes.insert(bytes.end(), f.buffer().begin(), f.buffer().end());
    return bytes;
  };
  for (std::uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    // The target starts with non-default values, so a kept value can be told from a reset one.
    // After version 1 the colour is still 0x00FF8000 and the width 35, where a reset would give 0
    // for both; version 2 replaces them with 77 and 50.
    KxDbCorridorSurfaceDescStyle old = SdsChanged();
    ASSERT_EQ(readBytesInto(old, older(version)), Zcad::eOk);
    EXPECT_EQ(old.countourType(), 1);
    EXPECT_EQ(old.layerRedContoursMajor(), CString(L"MAJ"));
    EXPECT_EQ(old.countourPolySplineFactor(), 3);
    EXPECT_EQ(old.clearBreaklinesLayer(), 0);
    EXPECT_EQ(old.breaklinesColor(), version == 1 ? 0x00FF8000ul : 77ul);
    EXPECT_EQ(old.breaklinesWidth(), version == 1 ? 35 : 50);
  }
  auto later = good;
  // Overwrites the lowest byte of the own version, turning 3 into 4.
  later[at] = 4;
  KxDbCorridorSurfaceDescStyle kept = SdsChanged();
  const auto keptBytes = filedBytes(kept);
  EXPECT_EQ(static_cast<int>(readBytesInto(kept, later)), 301);
  EXPECT_EQ(filedBytes(kept), keptBytes);
  // A record that breaks off keeps what was read before the break: cut
  // inside the last value, the contour width and the three values before it
  // are taken, the line weight keeps the object's.
  KxDbCorridorSurfaceDescStyle cut;
  // This target starts from the defaults, so type 5, build flag 0 and the colour can only come
  // from the record, while width 0 instead of 35 shows that the half-read line weight was not
  // stored.
  EXPECT_NE(readBytesInto(cut, good, good.size() - 2), Zcad::eOk);
  EXPECT_EQ(cut.layerView(), CString(L"ВИД"));
  EXPECT_EQ(cut.countourType(), 5);
  EXPECT_EQ(cut.buildSurface(), 0);
  EXPECT_EQ(cut.breaklinesColor(), 0x00FF8000ul);
  EXPECT_EQ(cut.breaklinesWidth(), 0);
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 1500, 444938u, [&](const std::vector<std::uint8_t>& b) {
    // A new target for each altered record keeps one read from influencing the next.
    KxDbCorridorSurfaceDescStyle target = SdsChanged();
    return readBytesInto(target, b);
  });
  // Both counts must be above zero, otherwise the run would have exercised only the accepting or
  // only the refusing path.
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok, 0);
}

}  // namespace
