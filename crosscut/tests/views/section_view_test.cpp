// The section view: its range setters, transformations, dynamic ranges,
// copies and filing of every version.
#include "SectionViewSegments.h"
#include "KxDbSectionView.h"
#include "KxDbSectionStyleSet.h"
#include "KxDbSectionViewBandSet.h"
#include "KxRsSectionViewAlignmentSet.h"
#include "KxRsSectionViewIntertrack.h"
#include "KxRsSectionViewLabelSet.h"
#include "KxRsSectionViewProjectionSet.h"
#include "RecordDamageTesting.h"

#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <ge/Matrix3d.h>

#include <cmath>
#include <limits>

namespace {

using SvBytes = std::vector<std::uint8_t>;

// A view with something in every owned set.
void SvFill(KxDbSectionView& view) {
  // The view is filled through its public setters, so the filed bytes hold values other than a new
  // view's. Left offset, for example, becomes -12 where a new view has -30, which means a field
  // that is skipped on reading shows up in the byte comparison.
  view.setPosition(ZcGePoint3d(100, 200, 0));
  view.setScale(2, 10);
  view.setOffsetElevation(-12, 14, 90, 115);
  view.setOffsetDynamic(0);
  view.setElevationDynamic(1);
  view.setGroundOffset(1.5);
  view.setShowGeology(1);
  auto* band = new KxRsSectionViewBand(KxRsSectionViewBand::kSectionSegments);
  band->setSectionCode1(CString(L"Земля"));
  band->setGap(3);
  // The raw pointer is handed to the set and nothing here deletes it. The same holds for the
  // alignments, the intertrack and the projection below.
  view.bandSet().bandBottomAppend(band);
  auto* a = new KxRsSectionViewAlignment(-4, 101.2);
  a->setName(CString(L"Путь 2"));
  view.alignmentSet().append(a);
  view.alignmentSet().append(new KxRsSectionViewAlignment(5, 100.7));
  auto* track = new KxRsSectionViewIntertrack();
  // The intertrack refers to alignments by number, not by pointer. Numbers 1 and 2 are the ones
  // the alignment set gave to its two records, at offsets -4 and 5.
  track->append(1, false);
  track->append(2, false);
  view.intertrackSet().append(track);
  auto* p = new KxRsSectionViewProjection(3.5, 102);
  p->setName(CString(L"Труба"));
  view.projectionSet().append(p);
}

// The bytes of a view record of an older version, built field by field.
SvBytes SvOldRecord(std::uint32_t version, double scaleV = 8) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  // An untouched view supplies the base class fields and the nested sets. Only the section view's
  // own fields are written by hand, and the nested records keep their current layout whatever
  // version is asked for.
  KxDbSectionView blank;
  blank.KxDbBaseView::dwgOutFields(&out);
  out.writeUInt32(version);
  // Versions outside 1 to 3 end right after the number, as the reader is expected to take nothing
  // further from them: 0 leaves the defaults in place and 4 is refused.
  if (version == 0 || version > 3) return out.buffer();
  out.writePoint3d(ZcGePoint3d(5, 6, 0));
  // The left offset comes first (-8), which the shortened record in the version test relies on.
  for (double v : {-8.0, 9.0, 50.0, 70.0}) out.writeDouble(v);
  out.writeBoolean(0);
  out.writeBoolean(0);
  out.writeDouble(4);
  out.writeDouble(scaleV);
  out.writeString(CString(L"Земля"));
  out.writeBoolean(1);
  blank.sectionStyleSet().dwgOutFields(&out);
  // This id exists in version 3 alone. The order and width of the writes are the format itself, so
  // moving one line shifts every field read after it.
  if (version == 3) out.writeSoftPointerId(ZcDbObjectId::kNull);
  out.writeBoolean(0);
  if (version == 3) out.writeHardPointerId(ZcDbObjectId::kNull);
  else out.writeInt32(77);  // read and dropped
  out.writeHardPointerId(ZcDbObjectId::kNull);
  ZcGeDwgIO::outFields(&out, ZcArray<ZcGePoint2d>());
  ZcGeDwgIO::outFields(&out, ZcArray<ZcGePoint2d>());
  blank.bandSet().dwgOutFields(&out);
  blank.labelSet().dwgOutFields(&out);
  // Version 1 ends after the labels. From version 2 on, one alignment is stored, so that a count
  // of 1 or 0 tells the test whether this part was read.
  if (version >= 2) {
    KxRsSectionViewAlignmentSet alignments;
    alignments.append(new KxRsSectionViewAlignment(1, 2));
    alignments.dwgOutFields(&out);
    blank.intertrackSet().dwgOutFields(&out);
    blank.projectionSet().dwgOutFields(&out);
  }
  // The tail of version 3 carries the geology switch and the ground offset. Records of versions 1
  // and 2 leave these at 0.
  if (version == 3) {
    out.writeBoolean(1);
    out.writeBoolean(1);
    out.writeHardPointerId(ZcDbObjectId::kNull);
    out.writeDouble(2.5);
  }
  return out.buffer();
}

// Each refused setter returns 0 and leaves the range alone, so later checks build on the last
// accepted values: offsets 0 to 30, then elevations 5 to 5.
TEST(SectionView, RangeSettersRefuseWhatWouldCrossTheOriginOrInvert) {
  KxDbSectionView view;
  EXPECT_EQ(view.setLeftOffset(0.5), 0);
  EXPECT_DOUBLE_EQ(view.leftOffset(), -30);
  // Zero is the limit and is itself allowed: the left edge may lie on the origin but not to the
  // right of it.
  EXPECT_EQ(view.setLeftOffset(0), 1);
  EXPECT_EQ(view.setRightOffset(-0.1), 0);
  EXPECT_EQ(view.setElevationRange(6, 5), 0);
  // An empty range is accepted, and only an inverted one is refused. With both ends at 5, a datum
  // of 5.5 or a maximum of 4 would invert it.
  EXPECT_EQ(view.setElevationRange(5, 5), 1);
  EXPECT_EQ(view.setDatumElevation(5.5), 0);
  EXPECT_EQ(view.setMaximumElevation(4), 0);
  EXPECT_DOUBLE_EQ(view.datumElevation(), 5);
  // Scales are stored as given.
  view.setScale(-2, 0);
  EXPECT_DOUBLE_EQ(view.scaleHorizontal(), -2);
  EXPECT_DOUBLE_EQ(view.scaleVertical(), 0);
  view.setScaleHorizontal(10);
  view.setScaleVertical(10);
  // The width is in offset units, not drawing units: 30 - 0 = 30, although the horizontal scale is
  // 10.
  EXPECT_DOUBLE_EQ(view.width(), 30);
  // The right edge has a small tolerance: 1e-11 beyond it still counts as inside, 0.001 does not.
  EXPECT_EQ(view.isOffsetValid(30 + 1e-11), 1);
  EXPECT_EQ(view.isOffsetValid(30.001), 0);
  view.setName(CString(L"Окно 1"));
  // A name that differs only in case does not replace the present one, so the first spelling
  // stays.
  view.setName(CString(L"ОКНО 1"));
  EXPECT_EQ(view.name(), CString(L"Окно 1"));
}

TEST(SectionView, TransformationsAndFramePoints) {
  KxDbSectionView view;
  view.setPosition(ZcGePoint3d(100, 200, 7));
  view.setScale(2, 10);
  view.setOffsetElevation(-10, 20, 90, 110);
  // Worked: x = 100 + (-5)*2, y = 200 + (95 - 90)*10.
  const ZcGePoint3d p = view.transToAcad(-5, 95, 0);
  // The z of the result is 0 although the view's position has z 7.
  EXPECT_TRUE(p.isEqualTo(ZcGePoint3d(90, 250, 0)));
  // Converting there and back must give the same point, here also for one on the datum line, where
  // the height above the base is 0.
  for (const ZcGePoint2d oe : {ZcGePoint2d(-7.25, 93.5), ZcGePoint2d(13, 109.9), ZcGePoint2d(0, 90)}) {
    const ZcGePoint2d back = view.transToOfEl(view.transToAcad(oe, 0));
    EXPECT_NEAR(back.x, oe.x, 1e-9);
    EXPECT_NEAR(back.y, oe.y, 1e-9);
  }
  // Corners: lower left (80, 200), upper right (140, 400).
  struct Case {
    int location;
    double x, y;
  };
  // The frame is (20 + 10) * 2 = 60 wide and (110 - 90) * 10 = 200 high, which puts its middle at
  // (110, 300). Code 12 names no frame point and gives the origin.
  for (const Case c : {Case{0, 80, 200}, Case{1, 110, 300}, Case{2, 140, 400}, Case{3, 80, 400}, Case{4, 110, 400},
                       Case{6, 80, 300}, Case{8, 140, 300}, Case{10, 110, 200}, Case{11, 140, 200}, Case{12, 0, 0}}) {
    const ZcGePoint2d at = view.acadLocationPoint(static_cast<KxSt::AnchorLocationType>(c.location));
    EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(c.x, c.y))) << c.location;
  }
  // Without bands the full extent is the frame.
  EXPECT_TRUE(view.acadBoundFull().getMinPoint().isEqualTo(ZcGePoint2d(80, 200)));
  ZcGeMatrix3d move;
  move.setToTranslation(ZcGeVector3d(5, -5, 0));
  // Offset 0 at the datum is the view's position itself, so after the move it must land on (100 +
  // 5, 200 - 5).
  ASSERT_EQ(view.transformBy(move), Zcad::eOk);
  EXPECT_TRUE(view.transToAcad(0, 90, 0).isEqualTo(ZcGePoint3d(105, 195, 0)));
}

TEST(SectionView, IdentityAndGeologyTransformations) {
  KxDbSectionView view;
  EXPECT_EQ(view.objectTypeName(), CString(L"Окно сечения"));
  GUID id{};
  ASSERT_EQ(view.getClassID(&id), Zcad::eOk);
  const GUID expected{0xD958AD41, 0xD504, 0x4AC5, {0xB3, 0x9A, 0x19, 0xE3, 0x7F, 0x9E, 0x7E, 0xA0}};
  EXPECT_TRUE(id == expected);
  EXPECT_EQ(view.type(), KxSt::kSectionView);
  EXPECT_EQ(view.useFaults(), 0);
  // The ground scale of a new view follows its vertical scale.
  EXPECT_DOUBLE_EQ(view.scaleGround(), view.scaleVertical());
  EXPECT_EQ(view.isGroupView(), 0);

  view.setPosition(ZcGePoint3d(100, 200, 0));
  view.setScale(2, 10);
  view.setOffsetElevation(-10, 20, 90, 110);
  view.setGroundOffset(4);
  // No top profile: the origin.
  EXPECT_TRUE(view.transToAcadForGeology(3, 95).isEqualTo(ZcGePoint3d(0, 0, 0)));
  EXPECT_TRUE(view.transToViewForGeology(ZcGePoint3d(106, 230, 0)).isEqualTo(ZcGePoint2d(0, 0)));
  // A flat ground line at 100: yTop = 200 + (100 - 90) * 10 = 300; an
  // elevation 2 below it hangs 20 below, less the ground offset of 4.
  ZcArray<ZcGePoint2d> ground;
  // The profile is given in offsets and elevations and spans the view's whole range, so offset 3
  // finds ground above it.
  ground.append(ZcGePoint2d(-10, 100));
  ground.append(ZcGePoint2d(20, 100));
  view.setGeologyTopProfile(ground);
  const ZcGePoint3d p = view.transToAcadForGeology(ZcGePoint2d(3, 98));
  EXPECT_TRUE(p.isEqualTo(ZcGePoint3d(106, 276, 0)));
  // The way back undoes the ground offset as well: (300 - 4 - 276) / 10 = 2 below the ground at
  // 100, hence 98.
  const ZcGePoint2d back = view.transToViewForGeology(p);
  EXPECT_NEAR(back.x, 3, 1e-9);
  EXPECT_NEAR(back.y, 98, 1e-9);
}

TEST(SectionView, CopyKeepsSetsAndListsTheSameLabels) {
  KxDbSectionView view;
  SvFill(view);
  view.labelSet().append(ZcDbObjectId::kNull);
  // Taken before the segment is added, because the copy drops drawn segments and must match a view
  // without them.
  const SvBytes filled = kxp::testing::filedBytes(view);
  sckit::AppendViewSegment(view, ZcGePoint2d(1, 2), ZcGePoint2d(3, 4));
  KxDbSectionView copy(view);
  EXPECT_EQ(copy.labelSet().count(), 1);
  // The copy carries the numbering on: alignments 1 and 2 are there, so 3 is next.
  EXPECT_EQ(copy.alignmentSet().nextNumber(), 3);
  // Copied records must point at the new view. One still tied to the source would take its ranges
  // and scales from the wrong view, and would dangle once the source is gone.
  EXPECT_EQ(copy.alignmentSet().at(0)->ownerSectionView(), &copy);
  EXPECT_EQ(copy.bandSet().bandBottomFirst()->ownerSectionView(), &copy);
  // Everything but the drawn segments.
  EXPECT_TRUE(copy.segmentStarts().isEmpty());
  EXPECT_EQ(kxp::testing::filedBytes(copy), filled);
}

TEST(SectionView, EveryVersionReadsAndALaterOneIsRefused) {
  KxDbSectionView full;
  SvFill(full);
  const SvBytes good = kxp::testing::filedBytes(full);
  KxDbSectionView back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  // The higher of the two alignments, 101.2, plus 2. The intertrack looks the alignments up by
  // number in its own view, so this also checks that the sets are linked again after reading.
  EXPECT_DOUBLE_EQ(back.intertrackSet().at(0)->dimensionElevation(), 103.2);

  for (std::uint32_t v : {1u, 2u, 3u}) {
    KxDbSectionView view;
    ASSERT_EQ(kxp::testing::readBytesInto(view, SvOldRecord(v)), Zcad::eOk) << v;
    EXPECT_EQ(view.clipSurface(), CString(L"Земля"));
    EXPECT_EQ(view.overrideStyleSet(), 1);
    EXPECT_DOUBLE_EQ(view.scaleVertical(), 8);
    EXPECT_TRUE(view.sectionViewGroupId().isNull());
    EXPECT_EQ(view.alignmentSet().count(), v >= 2 ? 1 : 0) << v;
    EXPECT_EQ(view.showGeology(), v == 3 ? 1 : 0);
    EXPECT_DOUBLE_EQ(view.groundOffset(), v == 3 ? 2.5 : 0.0);
  }
  KxDbSectionView zero;
  // Version 0 reads successfully but brings no fields, so the left offset is still the default.
  ASSERT_EQ(kxp::testing::readBytesInto(zero, SvOldRecord(0)), Zcad::eOk);
  EXPECT_DOUBLE_EQ(zero.leftOffset(), -30);
  sckit::ExpectLaterVersionRefused<KxDbSectionView>(SvOldRecord(4));

  // A stored scale of 0 is read as it stands.
  KxDbSectionView target;
  // Code that divides by a scale has to expect 0 here, as neither the setter nor the reader
  // replaces it.
  ASSERT_EQ(kxp::testing::readBytesInto(target, SvOldRecord(3, 0.0)), Zcad::eOk);
  EXPECT_DOUBLE_EQ(target.scaleVertical(), 0);

  // A record cut short keeps what was read before the cut.
  SvBytes cut = SvOldRecord(1);
  {
    // The same leading fields are written again only to learn their length in bytes. The cut then
    // falls exactly after the left offset, however long the base class part is.
    kxp::MemoryDwgFiler head(ZcDb::kCopyFiler, nullptr);
    KxDbSectionView blank;
    blank.KxDbBaseView::dwgOutFields(&head);
    head.writeUInt32(1);
    head.writePoint3d(ZcGePoint3d(5, 6, 0));
    head.writeDouble(-8);
    cut.resize(head.buffer().size());
  }
  KxDbSectionView partial;
  EXPECT_NE(kxp::testing::readBytesInto(partial, cut), Zcad::eOk);
  EXPECT_TRUE(partial.position().isEqualTo(ZcGePoint3d(5, 6, 0)));
  EXPECT_DOUBLE_EQ(partial.leftOffset(), -8);
  // The clip surface is stored behind the cut and therefore keeps its default.
  EXPECT_TRUE(partial.clipSurface().IsEmpty());
}

TEST(SectionView, DamagedRecordsAreSurvived) {
  KxDbSectionView full;
  SvFill(full);
  sckit::AppendViewSegment(full, ZcGePoint2d(1, 2), ZcGePoint2d(3, 4));
  sckit::ExpectDamageReadSafely<KxDbSectionView>(kxp::testing::filedBytes(full), 3000, 992017u);
}

TEST(SectionView, TheDrawnSegmentsAreFiledInADrawingFile) {
  KxDbSectionView view;
  sckit::AppendViewSegment(view, ZcGePoint2d(1, 2), ZcGePoint2d(3, 4));
  sckit::AppendViewSegment(view, ZcGePoint2d(5, 6), ZcGePoint2d(7, 8));
  KxDbSectionView back;
  // The file filer is named for writing and for reading, so both sides agree on the layout that
  // includes the segments.
  ASSERT_EQ(kxp::testing::readBytesInto(back, kxp::testing::filedBytes(view, ZcDb::kFileFiler), ZcDb::kFileFiler),
            Zcad::eOk);
  ASSERT_EQ(back.segmentStarts().length(), 2);
  EXPECT_TRUE(back.segmentEnds()[1].isEqualTo(ZcGePoint2d(7, 8)));
}

// A part of the record that is refused (here a band set of a later version)
// does not stop the view's read: the parts after it are read and the result
// is the filer's status.
TEST(SectionView, ARefusedBandSetDoesNotStopTheRead) {
  // The layout is that of a version 3 record, written out here because the band set in the middle
  // has to be replaced.
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  KxDbSectionView blank;
  blank.KxDbBaseView::dwgOutFields(&out);
  out.writeUInt32(3);
  out.writePoint3d(ZcGePoint3d(5, 6, 0));
  for (double v : {-8.0, 9.0, 50.0, 70.0}) out.writeDouble(v);
  out.writeBoolean(0);
  out.writeBoolean(0);
  out.writeDouble(4);
  out.writeDouble(8);
  out.writeString(CString(L""));
  out.writeBoolean(0);
  blank.sectionStyleSet().dwgOutFields(&out);
  out.writeSoftPointerId(ZcDbObjectId::kNull);
  out.writeBoolean(1);
  out.writeHardPointerId(ZcDbObjectId::kNull);
  out.writeHardPointerId(ZcDbObjectId::kNull);
  ZcGeDwgIO::outFields(&out, ZcArray<ZcGePoint2d>());
  ZcGeDwgIO::outFields(&out, ZcArray<ZcGePoint2d>());
  // The qualified call writes only the base part of the band set, so the next number lands where
  // the band set's own version is read.
  blank.bandSet().KxDbLabelSet::dwgOutFields(&out);
  out.writeUInt32(2);  // a later band set, with nothing after its version
  blank.labelSet().dwgOutFields(&out);
  KxRsSectionViewAlignmentSet alignments;
  alignments.append(new KxRsSectionViewAlignment(1, 2));
  alignments.dwgOutFields(&out);
  blank.intertrackSet().dwgOutFields(&out);
  blank.projectionSet().dwgOutFields(&out);
  out.writeBoolean(1);
  out.writeBoolean(1);
  out.writeHardPointerId(ZcDbObjectId::kNull);
  out.writeDouble(2.5);
  KxDbSectionView target;
  // The reader stops in the band set right after the version, which is just where the label set
  // begins. Any band fields left there would be taken for labels and shift the rest.
  EXPECT_EQ(kxp::testing::readBytesInto(target, out.buffer()), Zcad::eOk);
  EXPECT_EQ(target.alignmentSet().count(), 1);
  EXPECT_EQ(target.showGeology(), 1);
  EXPECT_DOUBLE_EQ(target.groundOffset(), 2.5);
}

// Null pointers handed in by a caller are refused rather than dereferenced.
TEST(SectionView, NullOutPointerAndNullDrawAreRefused) {
  KxDbSectionView view;
  EXPECT_EQ(view.getClassID(nullptr), Zcad::eInvalidInput);
  GUID id{};
  ASSERT_EQ(view.getClassID(&id), Zcad::eOk);
  const GUID expected{0xD958AD41, 0xD504, 0x4AC5, {0xB3, 0x9A, 0x19, 0xE3, 0x7F, 0x9E, 0x7E, 0xA0}};
  EXPECT_TRUE(id == expected);
  // A null draw still returns true, but no segments are recorded.
  EXPECT_TRUE(view.worldDraw(nullptr));
  EXPECT_TRUE(view.segmentStarts().isEmpty());
}

// Segment lists of unequal length (a damaged record lists more starts than
// ends) offer only the complete pairs to crossings and snaps.
TEST(SectionView, SegmentsAreTheCompleteStartEndPairs) {
  KxDbSectionView view;
  ZcGePoint2dArray starts, ends;
  starts.append(ZcGePoint2d(0, 0));
  starts.append(ZcGePoint2d(0, 5));
  ends.append(ZcGePoint2d(10, 0));
  // The unequal lists are accepted as given; the pairing is applied when segments are used.
  ASSERT_EQ(sckit::SetViewSegments(view, starts, ends), Zcad::eOk);
  KxDbSectionView other;
  ZcGePoint3dArray points;
  // The last two arguments are the markers of the segments picked, counted from 1. Marker 2 names
  // the start (0, 5), which has no end, so it is refused. Marker 1 is the complete pair, and it
  // yields no points because the other view has no segments.
  EXPECT_EQ(view.intersectWith(&other, ZcDb::kOnBothOperands, points, 2, 1), Zcad::eNotImplementedYet);
  EXPECT_EQ(view.intersectWith(&other, ZcDb::kOnBothOperands, points, 1, 1), Zcad::eOk);
  EXPECT_TRUE(points.isEmpty());
}

}  // namespace
