// The cross section: its point order, overrides, queries in the section
// plane, the clip outline inside a view, and its record.
#include "CrossCutTestSupport.h"

#include "KxDbSectionView.h"
#include "KxRsCrossSectionOverride.h"
#include "KxDbSectionStyleSection.h"
#include "KxScHooks.h"

#include <appearance/KxStNoValue.h>
#include <db/MemoryDwgFiler.h>
#include <db/UndoController.h>
#include <rx/ZcRxClass.h>
#include <dbent/Polyline.h>
#include <dbent/Xline.h>
#include <db/testing/RecordTesting.h>
#include <ge/Polyline2d.h>

#include <cstring>

namespace {

std::vector<double> Offsets(const KxDbCrossSection& s) {
  std::vector<double> out;
  for (int i = 0; i < s.pointCount(); ++i) out.push_back(s.pointAt(i)->offset());
  return out;
}

TEST(CrossSectionPoints, KeptInOffsetOrder) {
  KxDbCrossSection s;
  KxRsCrossSectionPoint* five = s.pointAppend(5, 1);
  s.pointAppend(-3, 2);
  s.pointAppend(0, 0);
  EXPECT_EQ(Offsets(s), (std::vector<double>{-3, 0, 5}));
  EXPECT_EQ(five->elevation(), 1.0);  // the new point itself comes back
  // Equal offsets: the exchange sort's own order.
  KxDbCrossSection t;
  KxRsCrossSectionPoint* first = t.pointAppend(5, 1);
  KxRsCrossSectionPoint* second = t.pointAppend(5, 2);
  t.pointAppend(3, 0);
  EXPECT_EQ(t.pointAt(1), second);
  EXPECT_EQ(t.pointAt(2), first);
  // Elevation changes keep the order, offset changes re-sort.
  t.pointAt(0)->setElevation(100);
  EXPECT_EQ(t.pointAt(0)->offset(), 3.0);
  t.pointAt(0)->setOffset(9);
  EXPECT_EQ(Offsets(t), (std::vector<double>{5, 5, 9}));
  EXPECT_EQ(t.pointRemoveAt(7), 1);
  EXPECT_EQ(t.pointCount(), 3);
}

// The whole-section exchange sort, run after every append: the order a
// section built point by point must have, equal offsets included.
std::vector<double> ExchangeSortedElevations(const std::vector<std::pair<double, double>>& appended) {
  std::vector<std::pair<double, double>> points;
  for (const auto& p : appended) {
    points.push_back(p);
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
      for (std::size_t j = i + 1; j < points.size(); ++j)
        if (points[i].first > points[j].first) std::swap(points[i], points[j]);
  }
  std::vector<double> out;
  for (const auto& p : points) out.push_back(p.second);
  return out;
}

std::vector<double> Elevations(const KxDbCrossSection& s) {
  std::vector<double> out;
  for (int i = 0; i < s.pointCount(); ++i) out.push_back(s.pointAt(i)->elevation());
  return out;
}

TEST(CrossSectionPoints, AppendsLeaveTheOrderOfTheWholeSort) {
  // Elevations name the points; offsets repeat so that the order of equal
  // offsets shows.
  const std::vector<std::vector<std::pair<double, double>>> cases = {
      {{1, 1}, {2, 2}, {2, 3}, {3, 4}, {0, 5}},  // worked: 5 1 3 2 4
      {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {1, 6}, {0, 7}, {1, 8}, {-1, 9}},
      {{3, 1}, {3, 2}, {3, 3}, {2, 4}, {3, 5}, {2, 6}, {4, 7}, {2, 8}},
      {{5, 1}, {4, 2}, {3, 3}, {2, 4}, {1, 5}, {1, 6}, {2, 7}},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    KxDbCrossSection s;
    for (const auto& [o, e] : cases[c]) s.pointAppend(o, e);
    EXPECT_EQ(Elevations(s), ExchangeSortedElevations(cases[c]));
  }
  EXPECT_EQ(ExchangeSortedElevations(cases[0]), (std::vector<double>{5, 1, 3, 2, 4}));
  // The record form of append takes the same place.
  KxDbCrossSection r;
  for (const auto& [o, e] : cases[1]) EXPECT_EQ(r.pointAppend(new KxRsCrossSectionPoint(o, e)), 1);
  EXPECT_EQ(Elevations(r), ExchangeSortedElevations(cases[1]));
}

TEST(CrossSectionPoints, CodesAreUniqueIgnoringCase) {
  KxDbCrossSection s;
  KxRsCrossSectionPoint* a = s.pointAppend(0, 0);
  KxRsCrossSectionPoint* b = s.pointAppend(1, 0);
  EXPECT_EQ(a->setCode(CString(L"Бровка")), 1);
  EXPECT_EQ(b->setCode(CString(L"БРОВКА")), 0);
  EXPECT_EQ(b->setCode(CString()), 0);
  EXPECT_EQ(s.pointIsContains(CString(L"бровка")), 1);
}

TEST(CrossSectionClass, NamesAndClassId) {
  KxDbCrossSection s;
  EXPECT_EQ(s.objectTypeName(), CString(L"Сечение"));
  EXPECT_EQ(s.isDrawingOnlyObject(), 0);
  EXPECT_EQ(CString(KxDbCrossSection::desc()->dxfName()), CString(L"KXDBCROSSSECTION"));
  GUID id{};
  ASSERT_EQ(s.getClassID(&id), Zcad::eOk);
  EXPECT_EQ(id.Data1, 0x3D10B1E0u);
  EXPECT_EQ(id.Data2, 0xD00C);
  EXPECT_EQ(id.Data3, 0x4679);
  EXPECT_EQ(id.Data4[7], 0xC2);
  EXPECT_EQ(s.style(), nullptr);  // no style, nothing opened
}

// A clone is a deep copy: its record is the original's, and its points,
// overrides and label set are its own.
TEST(CrossSectionClass, CloneIsADeepCopy) {
  KxDbCrossSection s;
  s.setName(CString(L"Земля"));
  s.pointAppend(-5.0, 100.0);
  s.pointAppend(5.0, 101.0);
  s.overrideAppend(ZcDbObjectId::kNull);
  s.labelSet().append(KxRsCrossSectionGenerator::kSegment, ZcDbObjectId::kNull);
  std::unique_ptr<KxDbCrossSection> copy(KxDbCrossSection::cast(s.clone()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(kxp::testing::filedBytes(*copy), kxp::testing::filedBytes(s));
  ASSERT_EQ(copy->pointCount(), 2);
  EXPECT_NE(copy->pointAt(0), s.pointAt(0));
  ASSERT_EQ(copy->overrideCount(), 1);
  EXPECT_NE(copy->overrideAt(0), s.overrideAt(0));
  ASSERT_EQ(copy->labelSet().count(), 1);
  EXPECT_NE(copy->labelSet().at(0), s.labelSet().at(0));
}

TEST(CrossSectionOverrides, OnePerView) {
  KxDbCrossSection s;
  const ZcDbObjectId view;
  EXPECT_EQ(s.overrideDrawSection(view), 1);
  ASSERT_NE(s.overrideAppend(view), nullptr);
  EXPECT_EQ(s.overrideAppend(view), nullptr);
  EXPECT_EQ(s.overrideCount(), 1);
  s.overrideAt(0)->setDrawSection(0);
  EXPECT_EQ(s.overrideDrawSection(view), 0);
  EXPECT_EQ(&s.overrideLabelSet(view), &s.labelSet());
  s.overrideAt(0)->setOverrideLabelSet(1);
  EXPECT_EQ(&s.overrideLabelSet(view), &s.overrideAt(0)->labelSet());
}

TEST(CrossSectionQueries, ElevationGradeAndRanges) {
  KxDbCrossSection s;
  EXPECT_EQ(s.minElevation(), KxSt::kNoValue);
  EXPECT_EQ(s.startOffset(), 0.0);
  EXPECT_EQ(s.polyline(0), nullptr);
  s.pointAppend(0, 10);
  s.pointAppend(10, 11);
  s.pointAppend(20, 5);
  EXPECT_NEAR(s.gradeAt(5), 0.1, 1e-12);
  EXPECT_NEAR(s.gradeAt(15), -0.6, 1e-12);
  EXPECT_NEAR(s.elevationAt(10), 11, 1e-12);
  EXPECT_NEAR(s.elevationAt(2.5), 10.25, 1e-12);
  EXPECT_EQ(s.elevationAt(-1), KxSt::kNoValue);
  EXPECT_EQ(s.gradeAt(21), KxSt::kNoValue);
  EXPECT_EQ(s.minElevation(), 5.0);
  EXPECT_EQ(s.maxElevation(), 11.0);
  EXPECT_EQ(s.endOffset(), 20.0);
  // Used points only: a point left out is skipped.
  s.pointAt(1)->setVisibility(0);
  ZcArray<ZcGePoint2d> used;
  EXPECT_EQ(s.polyline(used, 1), 1);
  EXPECT_EQ(used.length(), 2);
  std::unique_ptr<ZcDbPolyline> all(s.polyline(0));
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->numVerts(), 3u);
  // Elevations above the start value leave it as it is.
  KxDbCrossSection high;
  high.pointAppend(0, 2e10);
  EXPECT_EQ(high.minElevation(), 1e10);
}

// The elevation and grade the host's own curves give: the first crossing of
// the section's polyline with the vertical line, and the polyline's slope
// there.
bool HostElevationAndGrade(const KxDbCrossSection& s, double offset, double& elevation, double& grade) {
  std::unique_ptr<ZcDbPolyline> poly(s.polyline(0));
  if (poly == nullptr) return false;
  ZcDbXline vertical;
  vertical.setBasePoint(ZcGePoint3d(offset, 0, 0));
  vertical.setUnitDir(ZcGeVector3d::kYAxis);
  ZcGePoint3dArray hits;
  poly->intersectWith(&vertical, ZcDb::kOnBothOperands, hits);
  if (hits.isEmpty()) return false;
  elevation = hits[0].y;
  ZcGeVector3d d;
  if (poly->getFirstDeriv(hits[0], d) != Zcad::eOk) return false;
  double angle = std::atan2(d.y, d.x);
  if (angle < 0) angle += 2 * M_PI;
  grade = std::tan(angle);
  return true;
}

TEST(CrossSectionQueries, ElevationAndGradeAsTheHostCurvesGiveThem) {
  const std::vector<std::vector<std::pair<double, double>>> sections = {
      {{0, 10}, {10, 11}, {20, 5}},
      {{-5, 2}, {0, 2}, {0, 6}, {4, 8}, {9, 3}},  // a vertical step at 0
      {{1, 1}},
  };
  for (std::size_t c = 0; c < sections.size(); ++c) {
    KxDbCrossSection s;
    for (const auto& [o, e] : sections[c]) s.pointAppend(o, e);
    for (double x : {-6.0, -5.0, -2.5, 0.0, 1.0, 2.5, 4.0, 9.0, 10.0, 15.0, 20.0, 21.0}) {
      SCOPED_TRACE(testing::Message() << c << " at " << x);
      double e = 0, g = 0;
      if (!HostElevationAndGrade(s, x, e, g)) {
        EXPECT_EQ(s.elevationAt(x), KxSt::kNoValue);
        continue;
      }
      EXPECT_NEAR(s.elevationAt(x), e, 1e-9);
      if (std::abs(g) < 1e6) {
        EXPECT_NEAR(s.gradeAt(x), g, 1e-9);
      }
    }
  }
}

TEST(CrossSectionQueries, OffsetsThinnedByTolerance) {
  KxDbCrossSection s;
  for (double o : {0.0, 0.3, 0.5, 2.0}) s.pointAppend(o, 0);
  struct Case {
    double tolerance;
    std::vector<double> expected;
  };
  for (const Case& c : {Case{0.4, {0, 0.5, 2}}, Case{0.0, {0, 0.3, 0.5, 2}}, Case{3.0, {0}}}) {
    ZcArray<double> offsets;
    offsets.append(-9);  // what the list held stays
    EXPECT_EQ(s.getPointOffset(offsets, c.tolerance, 0), 1);
    std::vector<double> got;
    for (int i = 1; i < offsets.length(); ++i) got.push_back(offsets[i]);
    EXPECT_EQ(got, c.expected);
  }
}

class CrossSectionInDrawing : public sckit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
  }
};

TEST_F(CrossSectionInDrawing, BoundariesComeFromLineAndPoints) {
  const ZcDbObjectId line = MakeLine(10, L"", 20, 25);
  const ZcDbObjectId id = MakeSection(line, {{-20, 12.3}, {0, 17.8}, {25, 14}});
  Opened<KxDbCrossSection> s(id);
  double l = 0, r = 0, lo = 0, hi = 0;
  EXPECT_EQ(s->getBoundaries(l, r, lo, hi), 1);
  EXPECT_NEAR(l, -20, 1e-9);
  EXPECT_NEAR(r, 25, 1e-9);
  EXPECT_EQ(lo, 12.3);
  EXPECT_EQ(hi, 17.8);
  EXPECT_EQ(s->getBoundariesView(l, r, lo, hi), 1);
  EXPECT_EQ(lo, 5.0);
  EXPECT_EQ(hi, 25.0);
  const ZcDbObjectId empty = MakeSection(line, {});
  Opened<KxDbCrossSection> none(empty);
  EXPECT_EQ(none->getBoundaries(l, r, lo, hi), 0);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 20.0);
  EXPECT_NEAR(l, -20, 1e-9);
}

TEST_F(CrossSectionInDrawing, NewOverrideTakesTheDefaultSectionStyle) {
  const ZcDbObjectId line = MakeLine(10, L"", 20, 25);
  const ZcDbObjectId id = MakeSection(line, {{0, 1}});
  Opened<KxDbCrossSection> s(id, ZcDb::kForWrite);
  const ZcDbObjectId expected = kxsc::styleDefault(KxSc::kStyleSection, db);
  ASSERT_FALSE(expected.isNull());
  const ZcDbObjectId view = line;  // any id stands for a view here
  KxRsCrossSectionOverride* o = s->overrideAppend(view);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->styleId(), expected);
  // The section's own style serves the view until the override is on.
  EXPECT_EQ(s->overrideStyleId(view), s->styleId());
  o->setOverrideStyle(1);
  EXPECT_EQ(s->overrideStyleId(view), expected);
  KxDbSectionStyleSection* style = s->overrideStyle(view);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->objectId(), expected);
  style->close();
}

TEST_F(CrossSectionInDrawing, ClipOutlineIsClosedAtTheDatum) {
  KxDbSectionView view;
  view.setPosition(ZcGePoint3d(1000, 500, 0));
  view.setScale(2.0, 10.0);
  view.setLeftOffset(-10);
  view.setRightOffset(10);
  view.setElevationRange(95, 120);
  auto drawing = [&](double o, double e) { return ZcGePoint2d(1000 + 2 * o, 500 + 10 * (e - 95)); };
  // Inside the frame: the points plus two closing points at the datum.
  KxDbCrossSection inside;
  inside.pointAppend(-5, 100);
  inside.pointAppend(5, 104);
  ZcGePolyline2d outline;
  ASSERT_EQ(inside.getBoundaryForClip(outline, &view), 1);
  ASSERT_EQ(outline.numFitPoints(), 4);
  EXPECT_TRUE(outline.fitPointAt(0).isEqualTo(drawing(-5, 95)));
  EXPECT_TRUE(outline.fitPointAt(1).isEqualTo(drawing(-5, 100)));
  EXPECT_TRUE(outline.fitPointAt(2).isEqualTo(drawing(5, 104)));
  EXPECT_TRUE(outline.fitPointAt(3).isEqualTo(drawing(5, 95)));
  // Wider than the frame: cut at the frame's sides by interpolation.
  KxDbCrossSection wide;
  wide.pointAppend(-20, 100);
  wide.pointAppend(0, 110);
  wide.pointAppend(20, 100);
  ASSERT_EQ(wide.getBoundaryForClip(outline, &view), 1);
  ASSERT_EQ(outline.numFitPoints(), 5);
  EXPECT_TRUE(outline.fitPointAt(1).isEqualTo(drawing(-10, 105)));
  EXPECT_TRUE(outline.fitPointAt(3).isEqualTo(drawing(10, 105)));
  KxDbCrossSection nothing;
  EXPECT_EQ(nothing.getBoundaryForClip(outline, &view), 0);
}

// --- undo of point edits in a drawing ---

class CrossSectionPointUndo : public CrossSectionInDrawing {
protected:
  // Points appended in this order; offsets repeat so that the order of
  // equal offsets shows.
  const std::vector<std::pair<double, double>> start_ = {{-10, 1}, {0, 2}, {0, 3}, {5, 4}, {10, 5}};

  ZcDbObjectId MakeStartSection() { return MakeSection(MakeLine(10), start_); }

  // The section as filed.
  std::vector<std::uint8_t> Filed(const ZcDbObjectId& id) {
    Opened<KxDbCrossSection> s(id);
    return kxp::testing::filedBytes(*s.object, ZcDb::kCopyFiler, db);
  }
};

// Each edit in one write open: cancelling the open, and undoing it as one
// step, give back the filed bytes of before; after the undo an append still
// lands where the whole sort puts it.
TEST_F(CrossSectionPointUndo, CancelAndUndoGiveBackTheSectionOfBefore) {
  using Edit = void (*)(KxDbCrossSection*);
  const std::vector<std::pair<const char*, Edit>> edits = {
      {"append at the right", [](KxDbCrossSection* s) { s->pointAppend(20, 6); }},
      {"append among equal offsets", [](KxDbCrossSection* s) { s->pointAppend(0, 7); }},
      {"append at the left", [](KxDbCrossSection* s) { s->pointAppend(-20, 8); }},
      {"append a record", [](KxDbCrossSection* s) { s->pointAppend(new KxRsCrossSectionPoint(2, 9)); }},
      {"remove", [](KxDbCrossSection* s) { s->pointRemoveAt(2); }},
      {"change in place",
       [](KxDbCrossSection* s) {
         s->pointAt(1)->setElevation(-4);
         s->pointAt(2)->setCode(CString(L"Бровка"));
         s->pointAt(3)->setDescription(CString(L"ось"));
         s->pointAt(0)->setVisibility(0);
       }},
      {"move across others", [](KxDbCrossSection* s) { s->pointAt(0)->setOffset(7); }},
      {"mixed",
       [](KxDbCrossSection* s) {
         s->pointAppend(3, 1);
         s->pointRemoveAt(0);
         s->pointAt(2)->setElevation(-1);
         s->pointAppend(-30, 0);
         s->pointAt(1)->setOffset(100);  // the whole section from here on
         s->pointAppend(0, 11);
         s->pointAt(0)->setElevation(12);
       }},
  };
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    const ZcDbObjectId id = MakeStartSection();
    const std::vector<std::uint8_t> before = Filed(id);

    KxDbCrossSection* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
    edit(s);
    ASSERT_EQ(s->cancel(), Zcad::eOk);
    EXPECT_EQ(Filed(id), before);

    db->undoController().startUndoGroup();
    {
      Opened<KxDbCrossSection> open(id, ZcDb::kForWrite);
      edit(open.object);
    }
    db->undoController().endUndoGroup();
    EXPECT_NE(Filed(id), before);
    ASSERT_TRUE(db->undoController().undoLastGroup());
    EXPECT_EQ(Filed(id), before);

    {
      Opened<KxDbCrossSection> open(id, ZcDb::kForWrite);
      open->pointAppend(0, 13);
      open->pointAppend(-5, 14);
    }
    std::vector<std::pair<double, double>> appended = start_;
    appended.push_back({0, 13});
    appended.push_back({-5, 14});
    Opened<KxDbCrossSection> after(id);
    EXPECT_EQ(Elevations(*after.object), ExchangeSortedElevations(appended));
  }
}

TEST_F(CrossSectionPointUndo, EditsOfSeveralOpensUndoneAsOneStep) {
  const ZcDbObjectId id = MakeStartSection();
  const std::vector<std::uint8_t> before = Filed(id);
  db->undoController().startUndoGroup();
  for (int step = 0; step < 3; ++step) {
    Opened<KxDbCrossSection> open(id, ZcDb::kForWrite);
    open->pointAppend(-1.0 * step, 20.0 + step);
    open->pointAt(step)->setElevation(-step);
    if (step == 2) open->pointRemoveAt(4);
  }
  db->undoController().endUndoGroup();
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_EQ(Filed(id), before);
}

// --- records ---

std::vector<std::uint8_t> SectionRecord(std::uint32_t version, int dinamic, std::uint32_t pointVersion = 1,
                                        const std::vector<double>& offsets = {-1.0, 2.0}) {
  KxDbCrossSection base;
  kxp::MemoryDwgFiler f;
  EXPECT_EQ(base.KxDbStyleEntity::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(version);
  EXPECT_EQ(base.labelSet().dwgOutFields(&f), Zcad::eOk);
  f.writeInt32(3);
  f.writeInt32(4);
  f.writeHardPointerId(ZcDbObjectId::kNull);
  f.writeInt32(static_cast<std::int32_t>(offsets.size()));
  for (double o : offsets) {
    f.writeUInt32(pointVersion);
    f.writeString(CString(L"К"));
    f.writeString(CString(L"описание"));
    f.writeDouble(o);
    f.writeDouble(o * 10);
    f.writeBoolean(1);
  }
  f.writeHardPointerId(ZcDbObjectId::kNull);
  f.writeBoolean(0);
  if (version >= 2) f.writeBoolean(dinamic);
  f.writeInt32(1);
  KxRsCrossSectionOverride record(ZcDbObjectId::kNull, nullptr);
  record.setDrawSection(0);
  EXPECT_EQ(record.dwgOutFields(&f), Zcad::eOk);
  return f.buffer();
}

TEST(CrossSectionRecord, BothVersionsRead) {
  for (std::uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    KxDbCrossSection s;
    ASSERT_EQ(kxp::testing::readBytesInto(s, SectionRecord(version, 0)), Zcad::eOk);
    EXPECT_EQ(s.sectionNumber(), 3);
    EXPECT_EQ(s.sourceNumber(), 4);
    EXPECT_EQ(Offsets(s), (std::vector<double>{-1, 2}));
    EXPECT_EQ(s.pointAt(1)->elevation(), 20.0);
    EXPECT_EQ(s.pointAt(0)->description(), CString(L"описание"));
    EXPECT_EQ(s.showTooltip(), 0);
    // A version-1 section keeps the computed flag it had.
    EXPECT_EQ(s.isDinamicMode(), version == 1 ? 1 : 0);
    ASSERT_EQ(s.overrideCount(), 1);
    EXPECT_EQ(s.overrideAt(0)->drawSection(), 0);
    KxDbCrossSection again;
    ASSERT_EQ(kxp::testing::readBytesInto(again, kxp::testing::filedBytes(s)), Zcad::eOk);
    EXPECT_EQ(kxp::testing::filedBytes(again), kxp::testing::filedBytes(s));
  }
  // Version 0 reads nothing after the word and leaves no points and no
  // overrides.
  KxDbCrossSection s;
  s.pointAppend(1, 1);
  s.overrideAppend(ZcDbObjectId::kNull);
  ASSERT_EQ(kxp::testing::readBytesInto(s, SectionRecord(0, 0)), Zcad::eOk);
  EXPECT_EQ(s.pointCount(), 0);
  EXPECT_EQ(s.overrideCount(), 0);
  EXPECT_EQ(s.sectionNumber(), -1);
}

TEST(CrossSectionRecord, FiledOutOfOrderPointsAreSortedByTheNextAppend) {
  // Points come back from a file as they were filed; the next append, even
  // one in order with its neighbour, sorts them all as it always did.
  KxDbCrossSection s;
  ASSERT_EQ(kxp::testing::readBytesInto(s, SectionRecord(2, 0, 1, {2.0, -1.0})), Zcad::eOk);
  EXPECT_EQ(Offsets(s), (std::vector<double>{2, -1}));
  s.pointAppend(5, 0);
  EXPECT_EQ(Offsets(s), (std::vector<double>{-1, 2, 5}));
  s.pointAppend(0, 0);
  EXPECT_EQ(Offsets(s), (std::vector<double>{-1, 0, 2, 5}));
}

TEST(CrossSectionRecord, NewerCutAndDamagedRecords) {
  // A newer section record is refused before anything is read.
  KxDbCrossSection s;
  s.pointAppend(1, 1);
  const std::vector<std::uint8_t> before = kxp::testing::filedBytes(s);
  EXPECT_EQ(kxp::testing::readBytesInto(s, SectionRecord(3, 1)), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::filedBytes(s), before);
  // A point record of a newer version fails the section; what came before
  // it is kept and the points held before the read are gone.
  EXPECT_EQ(kxp::testing::readBytesInto(s, SectionRecord(2, 1, 2)), Zcad::eMakeMeProxy);
  EXPECT_EQ(s.sectionNumber(), 3);
  EXPECT_EQ(s.sourceNumber(), 4);
  EXPECT_EQ(s.pointIsExist(1, 1), 0);

  // A record that breaks off after its points keeps them and loses the
  // overrides held before.
  KxDbCrossSection cut;
  cut.overrideAppend(ZcDbObjectId::kNull);
  {
    KxDbCrossSection base;
    kxp::MemoryDwgFiler f;
    EXPECT_EQ(base.KxDbStyleEntity::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(2);
    EXPECT_EQ(base.labelSet().dwgOutFields(&f), Zcad::eOk);
    f.writeInt32(3);
    f.writeInt32(4);
    f.writeHardPointerId(ZcDbObjectId::kNull);
    f.writeInt32(2);
    for (double offset : {-1.0, 4.0}) {
      f.writeUInt32(1);
      f.writeString(CString(L"К"));
      f.writeString(CString());
      f.writeDouble(offset);
      f.writeDouble(offset * 10);
      f.writeBoolean(1);
    }
    f.writeHardPointerId(ZcDbObjectId::kNull);  // breaks off before the tooltip flag
    EXPECT_NE(kxp::testing::readBytesInto(cut, f.buffer()), Zcad::eOk);
  }
  EXPECT_EQ(cut.sectionNumber(), 3);
  EXPECT_EQ(cut.overrideCount(), 0);
  EXPECT_EQ(Offsets(cut), (std::vector<double>{-1, 4}));
  EXPECT_EQ(cut.pointAt(1)->elevation(), 40.0);

  // Damaged records come back with a status and never bring the host down.
  const std::vector<std::uint8_t> good = SectionRecord(2, 1);
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 3000, 7u, [](const std::vector<std::uint8_t>& bad) {
    KxDbCrossSection target;
    target.pointAppend(9, 9);
    return kxp::testing::readBytesInto(target, bad);
  });
  EXPECT_GE(refused, static_cast<int>(good.size()));
  EXPECT_GT(ok, 0);
}

// An override whose label set is of a newer version fails the section's
// read: taken as read, the bytes after the label set would be read as the
// next override and the read reported a success with that override lost.
TEST(CrossSectionRecord, ANewerLabelSetInAnOverrideFailsTheRead) {
  KxDbCrossSection base;
  kxp::MemoryDwgFiler head;
  ASSERT_EQ(base.KxDbStyleEntity::dwgOutFields(&head), Zcad::eOk);
  head.writeUInt32(2);
  ASSERT_EQ(base.labelSet().dwgOutFields(&head), Zcad::eOk);
  head.writeInt32(3);
  head.writeInt32(4);
  head.writeHardPointerId(ZcDbObjectId::kNull);
  head.writeInt32(0);  // no points
  head.writeHardPointerId(ZcDbObjectId::kNull);
  head.writeBoolean(0);
  head.writeBoolean(0);
  head.writeInt32(2);  // two overrides, both drawn off
  head.writeUInt32(1);
  head.writeSoftPointerId(ZcDbObjectId::kNull);
  head.writeBoolean(0);
  head.writeBoolean(0);
  head.writeBoolean(0);
  head.writeHardPointerId(ZcDbObjectId::kNull);
  std::vector<std::uint8_t> bytes = head.buffer();
  // The first override's label set, its version word (before its generator
  // count at the end) raised to 9.
  kxp::MemoryDwgFiler labels;
  ASSERT_EQ(base.labelSet().dwgOutFields(&labels), Zcad::eOk);
  std::vector<std::uint8_t> set = labels.buffer();
  ASSERT_GE(set.size(), 8u);
  std::uint32_t version = 0;
  std::memcpy(&version, set.data() + set.size() - 8, 4);
  ASSERT_EQ(version, 1u);
  version = 9;
  std::memcpy(set.data() + set.size() - 8, &version, 4);
  bytes.insert(bytes.end(), set.begin(), set.end());
  KxRsCrossSectionOverride second(ZcDbObjectId::kNull, nullptr);
  second.setDrawSection(0);
  kxp::MemoryDwgFiler tail;
  ASSERT_EQ(second.dwgOutFields(&tail), Zcad::eOk);
  bytes.insert(bytes.end(), tail.buffer().begin(), tail.buffer().end());

  KxDbCrossSection read;
  EXPECT_NE(kxp::testing::readBytesInto(read, bytes), Zcad::eOk);
  // The same bytes with the label set as filed read whole.
  std::memcpy(bytes.data() + head.buffer().size() + set.size() - 8, "\x01\0\0\0", 4);
  KxDbCrossSection good;
  ASSERT_EQ(kxp::testing::readBytesInto(good, bytes), Zcad::eOk);
  ASSERT_EQ(good.overrideCount(), 2);
  EXPECT_EQ(good.overrideAt(1)->drawSection(), 0);
}

// A section made from no source keeps the defaults (the source's
// fields would be read through a null pointer).
TEST(CrossSectionSource, NoSourceGivesTheDefaults) {
  const ZcDbObjectId none;
  KxDbCrossSection s(nullptr, none, none);
  EXPECT_EQ(s.sourceNumber(), -1);
  EXPECT_TRUE(s.sourceId().isNull());
  EXPECT_EQ(s.isDinamicMode(), 1);
  EXPECT_EQ(s.showTooltip(), 1);
}

}  // namespace
