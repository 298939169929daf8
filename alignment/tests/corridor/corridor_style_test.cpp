// The corridor code styles (string and surface) and the code style set:
// components, the upgrade of older records, line-weight bytes, code names,
// owners, standard styles, records of every version.
#include "CorridorTestSupport.h"

#include <db/MemoryDwgFiler.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

namespace {

class CorridorStyles : public agkit::DrawingFixture {
protected:
  void TearDown() override {
    kxutSetProjectData(0, GUID_NULL);
    agkit::DrawingFixture::TearDown();
  }
};

std::vector<CString> CstNames(KxDbObjectStyle& s, bool plan) {
  std::vector<CString> names;
  const int n = plan ? s.displayStyle2dCount() : s.displayStyle3dCount();
  for (int i = 0; i < n; ++i) names.push_back((plan ? s.displayStyle2dAt(i) : s.displayStyle3dAt(i))->name());
  return names;
}

TEST_F(CorridorStyles, NewStylesHaveTheirComponents) {
  KxDbCorridorStylePolyline line;
  const std::vector<CString> lineNames = {L"Линии", L"Вершины", L"Проектные точки"};
  EXPECT_EQ(CstNames(line, true), lineNames);
  EXPECT_EQ(CstNames(line, false), lineNames);
  EXPECT_EQ(line.display2dLine()->visible(), 1);
  EXPECT_EQ(line.display2dVertex()->visible(), 0);
  EXPECT_EQ(line.display3dPoint()->visible(), 0);

  KxDbCorridorStyleSurface surface;
  const std::vector<CString> surfaceNames = {L"Граница", L"Поверхность", L"Откос", L"Штриховка"};
  EXPECT_EQ(CstNames(surface, true), surfaceNames);
  EXPECT_EQ(CstNames(surface, false), surfaceNames);
  const int visible[] = {1, 1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(surface.displayStyle2dAt(i)->visible(), visible[i]) << i;
    EXPECT_EQ(surface.displayStyle3dAt(i)->isHidden(), 0) << i;
  }
  ASSERT_NE(surface.display2dHatchSurface(), nullptr);
  EXPECT_EQ(surface.display3dHatchSurface()->name(), CString(L"Штриховка поверхности"));
  EXPECT_EQ(surface.display2dHatchSurface()->hatchName(), CString(L"SOLID"));
  EXPECT_EQ(surface.slopeFromStart(), 1);
  EXPECT_EQ(surface.slopeLongLength(), 10.0);
  EXPECT_EQ(surface.slopeLongPercent(), 0.95);
  EXPECT_EQ(surface.slopeShortLength(), 2.0);
  EXPECT_EQ(surface.slopeShortPercent(), 0.33);
  EXPECT_EQ(surface.slopeLongLineWeight(), ZcDb::kLnWtByLayer);
  EXPECT_EQ(surface.slopeLongLineTypeId(), db->byLayerLinetype());
  EXPECT_EQ(surface.slopeShortLineTypeId(), db->byLayerLinetype());
}

TEST_F(CorridorStyles, SurfaceRecordRoundTripsWithLineWeightBytes) {
  const ZcDb::LineWeight weights[] = {ZcDb::kLnWt030, ZcDb::kLnWtByLayer, ZcDb::kLnWt211, ZcDb::kLnWtByBlock,
                                      ZcDb::kLnWtByLwDefault, ZcDb::kLnWt000};
  for (ZcDb::LineWeight w : weights) {
    KxDbCorridorStyleSurface written;
    written.setSlopeFromStart(0);
    written.setSlopeLongLengthByPercent(0);
    written.setSlopeLongLength(7.5);
    written.setSlopeShortPercent(0.4);
    written.setSlopeLongLineWeigth(w);
    written.setSlopeShortLineWeigth(ZcDb::kLnWt050);
    written.setSlopeShortLineTypeId(db->byBlockLinetype());
    written.display2dSlope()->setVisible(1);
    KxDbCorridorStyleSurface read;
    ASSERT_EQ(kxp::testing::readBytesInto(read, agkit::Filed(written)), Zcad::eOk) << w;
    EXPECT_EQ(read.slopeLongLineWeight(), w);
    EXPECT_EQ(read.slopeShortLineWeight(), ZcDb::kLnWt050);
    EXPECT_EQ(read.slopeFromStart(), 0);
    EXPECT_EQ(read.slopeLongLengthByPercent(), 0);
    EXPECT_EQ(read.slopeLongLength(), 7.5);
    EXPECT_EQ(read.slopeShortPercent(), 0.4);
    EXPECT_EQ(read.slopeShortLineTypeId(), db->byBlockLinetype());
    EXPECT_EQ(read.display2dSlope()->visible(), 1);
    EXPECT_EQ(agkit::Filed(read), agkit::Filed(written));
  }
}

// Older records: the object-style part as an older style wrote it (fewer
// components), then the class's own part.
TEST_F(CorridorStyles, OlderComponentListsAreCompleted) {
  auto lineRecord = [](int plan, int model) {
    // A new style whose lists keep their first components only.
    KxDbCorridorStylePolyline cut;
    struct Access : KxDbCorridorStylePolyline {
      static void Cut(KxDbCorridorStylePolyline& s, int plan, int model) {
        auto& a = static_cast<Access&>(s);
        while (a.m_arrDisplayStyles2d.length() > plan) {
          delete a.m_arrDisplayStyles2d.last();
          a.m_arrDisplayStyles2d.removeLast();
        }
        while (a.m_arrDisplayStyles3d.length() > model) {
          delete a.m_arrDisplayStyles3d.last();
          a.m_arrDisplayStyles3d.removeLast();
        }
      }
    };
    Access::Cut(cut, plan, model);
    return agkit::Filed(cut);
  };
  {
    KxDbCorridorStylePolyline read;
    ASSERT_EQ(kxp::testing::readBytesInto(read, lineRecord(1, 1)), Zcad::eOk);
    const std::vector<CString> names = {L"Линии", L"Вершины", L"Проектные точки"};
    EXPECT_EQ(CstNames(read, true), names);
    EXPECT_EQ(CstNames(read, false), names);
    EXPECT_EQ(read.display2dVertex()->visible(), 0);
  }
  {
    KxDbCorridorStylePolyline read;
    ASSERT_EQ(kxp::testing::readBytesInto(read, lineRecord(1, 3)), Zcad::eOk);
    EXPECT_EQ(read.displayStyle2dCount(), 3);
    EXPECT_EQ(read.displayStyle3dCount(), 3);
    // Two components stay two: only lists of one are known to be older.
    ASSERT_EQ(kxp::testing::readBytesInto(read, lineRecord(2, 3)), Zcad::eOk);
    EXPECT_EQ(read.displayStyle2dCount(), 2);
    EXPECT_EQ(read.display2dPoint(), nullptr);
  }

  // A surface style of three components and no hatch style: the hatch
  // component is appended to both lists when the 2D list has three, whatever
  // the 3D list holds; no hatch style is added.
  struct SurfaceAccess : KxDbCorridorStyleSurface {
    static void Cut(KxDbCorridorStyleSurface& s, bool model) {
      auto& a = static_cast<SurfaceAccess&>(s);
      for (auto* list : {&a.m_arrDisplayStyles2d, &a.m_arrDisplayStyles3d}) {
        if (list == &a.m_arrDisplayStyles3d && !model) continue;
        delete list->last();
        list->removeLast();
      }
      a.deleteDisplayHatchStyles();
    }
  };
  for (const auto& [cutModel, modelCount] : {std::pair{true, 4}, std::pair{false, 5}}) {
    KxDbCorridorStyleSurface old;
    SurfaceAccess::Cut(old, cutModel);
    ASSERT_EQ(old.displayStyle2dCount(), 3);
    ASSERT_EQ(old.display2dHatchSurface(), nullptr);
    KxDbCorridorStyleSurface read;
    ASSERT_EQ(kxp::testing::readBytesInto(read, agkit::Filed(old)), Zcad::eOk);
    EXPECT_EQ(read.displayStyle2dCount(), 4);
    EXPECT_EQ(read.displayStyle3dCount(), modelCount);
    EXPECT_EQ(read.display2dHatch()->name(), CString(L"Штриховка"));
    EXPECT_EQ(read.displayStyle3dAt(modelCount - 1)->name(), CString(L"Штриховка"));
    EXPECT_EQ(read.display3dHatch()->visible(), 0);
    EXPECT_EQ(read.display2dHatchSurface(), nullptr);
    EXPECT_EQ(read.display3dHatchSurface(), nullptr);
  }
}

TEST_F(CorridorStyles, NewerStyleRecordsAreRefusedAndChangeNothing) {
  KxDbCorridorStyleSurface surface;
  surface.setSlopeLongLength(3.0);
  std::vector<std::uint8_t> bytes = agkit::Filed(surface);
  // The class version follows the object-style part.
  bytes[cortest::BasePartSize<KxDbObjectStyle>(surface)] = 2;
  KxDbCorridorStyleSurface read;
  read.setSlopeLongLength(42.0);
  EXPECT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eMakeMeProxy);
  EXPECT_EQ(read.slopeLongLength(), 42.0);

  KxDbCorridorStylePolyline line;
  std::vector<std::uint8_t> lineBytes = agkit::Filed(line);
  lineBytes[cortest::BasePartSize<KxDbObjectStyle>(line)] = 2;
  KxDbCorridorStylePolyline lineRead;
  EXPECT_EQ(kxp::testing::readBytesInto(lineRead, lineBytes), Zcad::eMakeMeProxy);
  EXPECT_EQ(lineRead.displayStyle2dCount(), 3);
}

TEST_F(CorridorStyles, CodeNamesStayUnique) {
  KxDbCorridorStyleSet set;
  const ZcDbObjectId style = cortest::AddStyle(db, new KxDbCorridorStylePolyline());
  set.polylineCodeDefault()->setObjectStyleId(style);

  KxRsCorridorStyleSetCode* first = set.polylineAppend(CString(L"Кромка"));
  EXPECT_EQ(first->code(), CString(L"Кромка"));
  EXPECT_EQ(first->objectStyleId(), style);
  EXPECT_EQ(first->visibility(), 1);
  EXPECT_EQ(first->description(), CString());
  EXPECT_EQ(set.polylineAppend(CString(L"Кромка"))->code(), CString(L"Кромка (1)"));
  EXPECT_EQ(set.polylineAppend(CString(L"кромка"))->code(), CString(L"кромка (2)"));
  EXPECT_EQ(set.polylineNextCode(CString(L"Ось")), CString(L"Ось"));
  EXPECT_EQ(set.polylineContains(CString(L"КРОМКА (1)")), 1);
  EXPECT_EQ(set.polylineAt(CString(L"кромка")), first);

  // A removed name is free again.
  EXPECT_EQ(set.polylineRemove(CString(L"Кромка (1)")), 1);
  EXPECT_EQ(set.polylineRemove(CString(L"Кромка (1)")), 0);
  EXPECT_EQ(set.polylineAppend(CString(L"Кромка"))->code(), CString(L"Кромка (1)"));
  EXPECT_EQ(set.polylineCount(), 3);

  // Renames: refused onto any used name, its own name in other case too.
  EXPECT_EQ(set.polylineRenameCode(0, CString(L"кромка")), 0);
  EXPECT_EQ(set.polylineRenameCode(0, CString(L"Кромка (2)")), 0);
  EXPECT_EQ(set.polylineRenameCode(0, CString(L"Бровка")), 1);
  EXPECT_EQ(set.polylineAt(0)->code(), CString(L"Бровка"));

  // The fixed entries are not in the lists.
  EXPECT_EQ(set.surfaceAppend(CString(L"<БЕЗ КОДА>"))->code(), CString(L"<БЕЗ КОДА>"));
  EXPECT_EQ(set.surfaceCount(), 1);
  EXPECT_EQ(set.polylineCount(), 3);
  EXPECT_EQ(set.surfaceCodeNoCodes()->code(), CString(L"<БЕЗ КОДА>"));
  EXPECT_EQ(set.surfaceCodeDefault()->code(), CString(L"<ПО УМОЛЧАНИЮ>"));
}

TEST_F(CorridorStyles, OwnerObjectTakesTheAssertionsAndTheCodes) {
  KxDbCorridor corridor;
  KxDbCorridorStyleSet set;
  set.polylineAppend(CString(L"Ось"));
  set.surfaceAppend(CString(L"Откос"));
  EXPECT_EQ(set.ownerDbObject(), &set);
  EXPECT_EQ(set.polylineAt(0)->ownerDbObject(), &set);
  EXPECT_EQ(set.polylineAt(0)->ownerStyleSet(), &set);
  set.setOwnerDbObject(&corridor);
  EXPECT_EQ(set.ownerDbObject(), &corridor);
  for (KxRsCorridorStyleSetCode* code : {set.polylineCodeDefault(), set.polylineCodeNoCodes(), set.surfaceCodeDefault(),
                                         set.surfaceCodeNoCodes(), set.polylineAt(0), set.surfaceAt(0)})
    EXPECT_EQ(code->ownerDbObject(), &corridor);
  EXPECT_EQ(set.surfaceAppend(CString(L"Низ"))->ownerDbObject(), &corridor);

  // Assignment copies codes but keeps the target's owner.
  KxDbCorridorStyleSet copy;
  copy = set;
  EXPECT_EQ(copy.ownerDbObject(), &copy);
  EXPECT_EQ(copy.surfaceCount(), 2);
  EXPECT_EQ(copy.surfaceAt(1)->ownerDbObject(), &copy);
  EXPECT_NE(copy.surfaceAt(1), set.surfaceAt(1));
}

TEST_F(CorridorStyles, StandardStylesFromTheStyleTree) {
  // Without the corridor folders the node does not open: the host stops.
  KxDbCorridorStyleSet bare;
  EXPECT_ZCRX_ABORT(bare.createDefault(), L"KxDbCorridorStyleSet");

  cortest::PrepareDrawing(db);
  KxAgStyleManager* styles = kxagStyleManager();
  const ZcDbObjectId line = styles->styleByName(KxAg::kStyleCorridorPolyline, CString(cortest::kStandard), db);
  const ZcDbObjectId surface = styles->styleByName(KxAg::kStyleCorridorSurface, CString(cortest::kStandard), db);
  ASSERT_FALSE(line.isNull());
  ASSERT_FALSE(surface.isNull());
  KxDbCorridorStyleSet set;
  set.polylineAppend(CString(L"Ось"));
  set.createDefault();
  EXPECT_EQ(set.polylineCodeDefault()->objectStyleId(), line);
  EXPECT_EQ(set.polylineCodeNoCodes()->objectStyleId(), line);
  EXPECT_EQ(set.surfaceCodeDefault()->objectStyleId(), surface);
  EXPECT_EQ(set.surfaceCodeNoCodes()->objectStyleId(), surface);
  EXPECT_TRUE(set.polylineAt(0)->objectStyleId().isNull());

  // The style manager's default set gets them too.
  const ZcDbObjectId setId = styles->styleByName(KxAg::kStyleCorridorSet, CString(cortest::kStandard), db);
  KxDbCorridorStyleSet* stored = nullptr;
  ASSERT_EQ(zcdbOpenObject(stored, setId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(stored->surfaceCodeNoCodes()->objectStyleId(), surface);
  stored->close();

  // A string node without "Стандартный" gives the string entries null ids;
  // the surface entries still get theirs.
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, styles->styleRoot(KxAg::kStyleCorridorPolyline, db), ZcDb::kForWrite), Zcad::eOk);
  node->remove(CString(cortest::kStandard));
  node->close();
  KxDbCorridorStyleSet later;
  later.createDefault();
  EXPECT_TRUE(later.polylineCodeDefault()->objectStyleId().isNull());
  EXPECT_TRUE(later.polylineCodeNoCodes()->objectStyleId().isNull());
  EXPECT_EQ(later.surfaceCodeDefault()->objectStyleId(), surface);
}

TEST_F(CorridorStyles, SetRecordsRoundTripAndRefuseNewerVersions) {
  const ZcDbObjectId style = cortest::AddStyle(db, new KxDbCorridorStyleSurface());
  KxDbCorridorStyleSet written;
  written.surfaceCodeNoCodes()->setVisibility(0);
  written.surfaceCodeDefault()->setObjectStyleId(style);
  written.polylineAppend(CString(L"Кромка"))->setDescription(CString(L"край"));
  written.surfaceAppend(CString(L"Откос"));
  KxDbCorridorStyleSet read;
  read.polylineAppend(CString(L"Старый"));
  std::vector<std::uint8_t> bytes = agkit::Filed(written);
  ASSERT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eOk);
  EXPECT_EQ(read.polylineCount(), 1);
  EXPECT_EQ(read.polylineAt(0)->description(), CString(L"край"));
  EXPECT_EQ(read.surfaceAt(0)->objectStyleId(), style);
  EXPECT_EQ(read.surfaceCodeNoCodes()->visibility(), 0);
  EXPECT_EQ(agkit::Filed(read), bytes);

  // The set's version follows the label-set part: a newer one fails before
  // the lists are touched. The string default entry's version follows the
  // set's: the lists are emptied by then.
  const std::size_t own = cortest::BasePartSize<KxDbLabelSet>(written);
  for (const auto& [at, kept] : {std::pair{own, 1}, std::pair{own + 4, 0}}) {
    std::vector<std::uint8_t> newer = bytes;
    newer[at] = 2;
    KxDbCorridorStyleSet target;
    target.polylineAppend(CString(L"Старый"));
    EXPECT_EQ(kxp::testing::readBytesInto(target, newer), Zcad::eMakeMeProxy) << at;
    EXPECT_EQ(target.polylineCount(), kept) << at;
  }

  // A record broken off in its surface part keeps the string codes read
  // before the break.
  KxDbCorridorStyleSet two;
  two.polylineAppend(CString(L"Кромка"));
  two.polylineAppend(CString(L"Ось"));
  std::vector<std::uint8_t> cut = agkit::Filed(two);
  cut.resize(cut.size() - 30);
  KxDbCorridorStyleSet partial;
  EXPECT_NE(kxp::testing::readBytesInto(partial, cut), Zcad::eOk);
  ASSERT_EQ(partial.polylineCount(), 2);
  EXPECT_EQ(partial.polylineAt(1)->code(), CString(L"Ось"));
  EXPECT_EQ(partial.surfaceCount(), 0);
}

TEST_F(CorridorStyles, SetRecordsRefuseDamagedCodeCounts) {
  // A list count that is negative or larger than the rest of the record can
  // hold is refused before any code of that list is made; the lists read
  // before it are kept. Positions from the record of an empty set: label-set
  // part, version, then per kind two fixed entries and a count.
  const std::size_t base = cortest::BasePartSize<KxDbLabelSet>(KxDbCorridorStyleSet());
  const std::size_t fixedPair = (agkit::Filed(KxDbCorridorStyleSet()).size() - base - 4 - 2 * 4) / 2;
  KxDbCorridorStyleSet written;
  written.polylineAppend(CString(L"Кромка"));
  written.polylineAppend(CString(L"Ось"));
  const std::vector<std::uint8_t> good = agkit::Filed(written);
  const std::size_t polylineCount = base + 4 + fixedPair, surfaceCount = good.size() - 4;
  ASSERT_EQ(good[polylineCount], 2);

  struct Case {
    std::size_t at;
    std::int32_t count;
    int polylinesKept;
  };
  for (const Case& c : {Case{polylineCount, -1, 0}, Case{polylineCount, 0x7fffffff, 0}, Case{surfaceCount, 1, 2},
                        Case{surfaceCount, -5, 2}}) {
    std::vector<std::uint8_t> bytes = good;
    const auto count = static_cast<std::uint32_t>(c.count);
    for (int b = 0; b < 4; ++b) bytes[c.at + b] = static_cast<std::uint8_t>(count >> (8 * b));
    KxDbCorridorStyleSet read;
    read.surfaceAppend(CString(L"Старый"));
    EXPECT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eDwgObjectImproperlyRead) << c.at << " " << c.count;
    EXPECT_EQ(read.polylineCount(), c.polylinesKept) << c.at << " " << c.count;
    EXPECT_EQ(read.surfaceCount(), 0) << c.at << " " << c.count;
  }
}

TEST_F(CorridorStyles, DamagedStyleRecordsFailCleanly) {
  // Each style record damaged many ways: a refused read keeps what it read
  // up to the damage, and what it keeps is a whole style again (it files and
  // reads back).
  KxDbCorridorStyleSurface surface;
  surface.setSlopeShortLength(4.5);
  surface.display2dHatch()->setVisible(ZcDbHatch::kPreDefined);
  KxDbCorridorStylePolyline line;
  line.display3dVertex()->setVisible(1);
  KxDbCorridorStyleSet set;
  set.polylineAppend(CString(L"Кромка"));
  set.surfaceAppend(CString(L"Откос"))->setDescription(CString(L"насыпь"));
  auto lane = [](const auto& written) {
    using Style = std::remove_cv_t<std::remove_reference_t<decltype(written)>>;
    const std::vector<std::uint8_t> good = agkit::Filed(written);
    return agkit::Mutate(good, 300, [&](const std::vector<std::uint8_t>& bytes) {
      Style read;
      const Zcad::ErrorStatus es = kxp::testing::readBytesInto(read, bytes);
      if (es != Zcad::eOk) {
        const std::vector<std::uint8_t> kept = agkit::Filed(read);
        Style again;
        EXPECT_EQ(kxp::testing::readBytesInto(again, kept), Zcad::eOk);
      }
      return es;
    });
  };
  for (const auto& [ok, refused] : {lane(surface), lane(line), lane(set)}) {
    EXPECT_GT(refused, 0);
    EXPECT_GT(ok, 0);
  }
}

TEST_F(CorridorStyles, CopyFromTakesItsOwnClassOnly) {
  KxDbCorridorStyleSurface source;
  source.setSlopeShortPercent(0.5);
  source.setSlopeLongLineWeigth(static_cast<ZcDb::LineWeight>(211));
  KxDbCorridorStyleSurface copy;
  ASSERT_EQ(copy.copyFrom(&source), Zcad::eOk);
  EXPECT_EQ(copy.slopeShortPercent(), 0.5);
  EXPECT_EQ(static_cast<int>(copy.slopeLongLineWeight()), 211);

  // A string style has none of the surface style's slope fields (it is the
  // smaller object): copying them from it would read past its end and
  // report success for values that were never there.
  static_assert(sizeof(KxDbCorridorStylePolyline) < sizeof(KxDbCorridorStyleSurface));
  KxDbCorridorStylePolyline line;
  EXPECT_EQ(copy.copyFrom(&line), Zcad::eNotThatKindOfClass);
  EXPECT_EQ(copy.slopeShortPercent(), 0.5);
  EXPECT_EQ(copy.displayStyle2dCount(), 4);
  EXPECT_EQ(copy.display2dBorder()->name(), CString(L"Граница"));
  // A code style set is no object style at all.
  KxDbCorridorStyleSet set;
  EXPECT_EQ(line.copyFrom(&set), Zcad::eNotThatKindOfClass);
  EXPECT_EQ(line.copyFrom(&copy), Zcad::eNotThatKindOfClass);
  EXPECT_EQ(line.display2dLine()->name(), CString(L"Линии"));
  KxDbCorridorStylePolyline other;
  other.display3dVertex()->setVisible(1);
  EXPECT_EQ(line.copyFrom(&other), Zcad::eOk);
  EXPECT_EQ(line.display3dVertex()->visible(), 1);
}

}  // namespace
