// The subassembly entity with a small lane type of its own: placement by
// its link, the queries of its result, codes, parameters and the drawing
// record (round trip, older layout, later version, damage).
#include "RoadwayTestSupport.h"

#include <RoadwayTestKit.h>

#include "KxCrCalculatedState.h"
#include "KxDbAssembly.h"
#include "KxDbSubassembly.h"
#include "KxCrParam.h"
#include "KxCrSubassembly.h"
#include "KxRsParamValue.h"

#include <db/Extents.h>
#include <ge/Matrix3d.h>
#include <db/testing/RecordTesting.h>

namespace {

// The creator of a styled entity, set as a stored record sets it (the class
// offers no setter of its own).
struct CreatorField : KxDbStyleEntity {
  using KxDbStyleEntity::m_strCreatedName;
};
void SetCreator(KxDbStyleEntity& e, const CString& name) { e.*(&CreatorField::m_strCreatedName) = name; }

using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

// A lane: point 0 at the base point, point 1 at (width, -2 % of width)
// from it, link 0 between them coded "Top" and "TOP"; with "Edge" 1 also a
// point 10000 at (width, 0).
class SubaTestLane : public KxCrSubassembly {
public:
  explicit SubaTestLane(const wchar_t* key) : m_key(key) { setName(L"Полоса движения"); }
  void GetInputParameters(ZcArray<KxCrParam>& params, int) const override {
    KxCrParam width(KxCr::kParamDouble);
    width.setKey(L"Width");
    KxRsParamValue value;
    value.setKey(L"Width");
    value.setValueDouble(3.5);
    width.setParamValue(value);
    params.append(width);
    KxCrParam edge(KxCr::kParamInteger);
    edge.setKey(L"Edge");
    params.append(edge);
  }
  bool calculate(KxCrCalculatedState& state) override {
    double width = 3.5;
    int edge = 0;
    KxRsParamValue* v = nullptr;
    if (state.inputParameters().Lookup(L"Width", v) && v != nullptr) width = v->valueDouble();
    if (state.inputParameters().Lookup(L"Edge", v) && v != nullptr) edge = v->valueInteger();
    const ZcGePoint2d b = state.subassemblyBasePoint();
    ZcArray<CString> top;
    top.append(L"Top");
    top.append(L"TOP");
    ZcArray<CString> none;
    KxRsCorridorPoint* p0 = state.addPoint(b.x, b.y, 0, none);
    ZcArray<CString> edgeCodes;
    edgeCodes.append(L"ETW");
    KxRsCorridorPoint* p1 = state.addPoint(b.x + width, b.y - 0.02 * width, 1, edgeCodes);
    state.addLink(p0, p1, 0, top);
    if (edge == 1) state.addPoint(b.x + width, b.y, 10000, none);
    return true;
  }
  CString className() override { return m_key; }

private:
  CString m_key;
};

class Subassemblies : public crkit::Drawing {
protected:
  void SetUp() override {
    crkit::Drawing::SetUp();
    crkit::RegisterSubassemblyType(new SubaTestLane(L"TestLane"));
    crkit::RegisterSubassemblyType(new SubaTestLane(L"OtherLane"));
  }
  void TearDown() override {
    crkit::UnregisterSubassemblyTypes();
    crkit::Drawing::TearDown();
  }

  ZcDbObjectId Lane(const KxDbSubassembly::BasePointLink& link, int edge = 0, const wchar_t* type = L"TestLane") {
    auto* s = new KxDbSubassembly;
    s->setSubassemblyBaseClassName(type);
    s->setBasePointLink(link);
    if (edge != 0) {
      KxRsParamValue v;
      v.setKey(L"Edge");
      v.setValueInteger(edge);
      s->setInputParamValue(v);
    }
    const ZcDbObjectId id = Append(s);
    Opened<KxDbSubassembly>(id, ZcDb::kForWrite)->calculate();
    return id;
  }
  static KxDbSubassembly::BasePointLink Link(double x, double y, const ZcDbObjectId& base = {}, int point = 0) {
    KxDbSubassembly::BasePointLink link;
    link.baseSubassemblyId = base;
    link.pointNumber = point;
    link.shiftX = x;
    link.shiftY = y;
    return link;
  }
};

TEST_F(Subassemblies, PlacedByTheirLinkOnAShiftOrABasePoint) {
  const ZcDbObjectId free = Lane(Link(1, -0.5));
  {
    Opened<KxDbSubassembly> s(free);
    EXPECT_EQ(s->position(), ZcGePoint2d(1, -0.5));
    EXPECT_EQ(s->libraryItemName(), CString(L"Полоса движения"));
    EXPECT_EQ(s->point2dByNumber(1), ZcGePoint2d(4.5, -0.57));
    EXPECT_EQ(s->appliedSubassembly()->idBaseSubassembly(), free);
  }
  // Hung on point 1 of the first with a shift: 4.5 + 2, -0.57 + 1.
  const ZcDbObjectId second = Lane(Link(2, 1, free, 1));
  EXPECT_EQ(Opened<KxDbSubassembly>(second)->position(), ZcGePoint2d(6.5, 0.43));
  // A missing point 7: the base's point 10000 answers; without it the
  // evaluation keeps what it had.
  const ZcDbObjectId withEdge = Lane(Link(0, 0), 1);
  const ZcDbObjectId onEdge = Lane(Link(0, 1, withEdge, 7));
  EXPECT_EQ(Opened<KxDbSubassembly>(onEdge)->position(), ZcGePoint2d(3.5, 1));
  {
    Opened<KxDbSubassembly> s(onEdge, ZcDb::kForWrite);
    s->setBasePointLink(Link(0, 1, free, 7));
    s->setPosition(ZcGePoint2d(-9, -9));
    s->calculate();
    EXPECT_EQ(s->position(), ZcGePoint2d(-9, -9));
    EXPECT_EQ(s->point2dByNumber(0), ZcGePoint2d(3.5, 1));
    // No fallback to 10000 here: a missing number answers the position.
    EXPECT_EQ(s->point2dByNumber(5), ZcGePoint2d(-9, -9));
  }
  {
    Opened<KxDbSubassembly> s(onEdge, ZcDb::kForWrite);
    s->setDescription(L"Кромка");
    SetCreator(*s.object, L"Проектировщик");
  }
  // A clone carries the styled-entity part, the link, the type and its own
  // copy of the result.
  std::unique_ptr<KxDbSubassembly> copy(static_cast<KxDbSubassembly*>(Opened<KxDbSubassembly>(onEdge)->clone()));
  EXPECT_EQ(copy->description(), CString(L"Кромка"));
  EXPECT_EQ(copy->createdName(), CString(L"Проектировщик"));
  EXPECT_EQ(copy->basePointLink().baseSubassemblyId, free);
  EXPECT_EQ(copy->subassemblyBaseClassName(), CString(L"TestLane"));
  EXPECT_EQ(copy->point2dByNumber(0), ZcGePoint2d(3.5, 1));
  EXPECT_NE(copy->appliedSubassembly(), Opened<KxDbSubassembly>(onEdge)->appliedSubassembly());
  Opened<KxDbSubassembly> e(withEdge);
  EXPECT_EQ(e->pointByNumber(5)->number(), 10000);
  EXPECT_EQ(e->point2dByNumber(5), ZcGePoint2d(0, 0));
  ZcDbExtents box;
  ASSERT_EQ(e->getGeomExtents(box), Zcad::eOk);
  EXPECT_EQ(box.minPoint(), ZcGePoint3d(0, -0.07, 0));
  EXPECT_EQ(box.maxPoint(), ZcGePoint3d(3.5, 0, 0));
}

TEST_F(Subassemblies, ClosestPointCodesAndParameters) {
  const ZcDbObjectId id = Lane(Link(0, 0));
  Opened<KxDbSubassembly> s(id, ZcDb::kForWrite);
  // Equal distances: the earlier point wins.
  EXPECT_EQ(s->numberOfClosestPointTo(ZcGePoint2d(1.75, -0.035)), 0);
  EXPECT_EQ(s->numberOfClosestPointTo(ZcGePoint2d(3, 0)), 1);
  ZcArray<CString> points, links, shapes;
  points.append(L"old");
  s->getCodes(points, links, shapes, 1);
  ASSERT_EQ(points.length(), 1);
  EXPECT_EQ(points[0], CString(L"ETW"));
  ASSERT_EQ(links.length(), 1);  // "Top" and "TOP" count once
  // An empty override silences the point's own codes.
  s->appliedSubassembly()->setPointCodes(1, ZcArray<CString>());
  s->getCodes(points, links, shapes, 1);
  EXPECT_EQ(points.length(), 0);
  // Parameters: the type's defaults with the stored values laid over.
  KxRsParamValue width;
  width.setKey(L"Width");
  width.setValueDouble(2.0);
  s->setInputParamValue(width);
  ZcArray<KxCrParam> params;
  s->getInputParams(params, 0);
  ASSERT_EQ(params.length(), 2);
  EXPECT_EQ(params[0].valueDouble(), 2.0);
  KxCrParam one;
  EXPECT_EQ(s->getInputParamByKey(L"Width", one), 1);
  EXPECT_EQ(s->getInputParamByKey(L"width", one), 0);
  EXPECT_EQ(s->isParamExist(L"WIDTH"), 1);
  EXPECT_EQ(s->isParamExist(L"Depth"), 0);
  s->calculate();
  EXPECT_EQ(s->point2dByNumber(1), ZcGePoint2d(2.0, -0.04));
}

TEST_F(Subassemblies, SnapsOfLinksAndPoints) {
  const ZcDbObjectId id = Lane(Link(0, 0));
  Opened<KxDbSubassembly> s(id);
  ZcGePoint3dArray snaps;
  ZcDbIntArray geomIds;
  const ZcGeMatrix3d view;
  snaps.append(ZcGePoint3d(9, 9, 9));
  ASSERT_EQ(s->getOsnapPoints(ZcDb::kOsModeMid, 0, ZcGePoint3d(), ZcGePoint3d(), view, snaps, geomIds), Zcad::eOk);
  ASSERT_EQ(snaps.length(), 1);
  EXPECT_TRUE(snaps[0].isEqualTo(ZcGePoint3d(1.75, -0.035, 0)));
  ASSERT_EQ(s->getOsnapPoints(ZcDb::kOsModeEnd, 0, ZcGePoint3d(), ZcGePoint3d(), view, snaps, geomIds), Zcad::eOk);
  // The link's two ends, then both result points.
  ASSERT_EQ(snaps.length(), 4);
  EXPECT_TRUE(snaps[3].isEqualTo(ZcGePoint3d(3.5, -0.07, 0)));
}

TEST_F(Subassemblies, CopyCodesOnlyBetweenOneType) {
  const ZcDbObjectId source = Lane(Link(0, 0));
  const ZcDbObjectId same = Lane(Link(5, 0));
  const ZcDbObjectId other = Lane(Link(9, 0), 0, L"OtherLane");
  ZcArray<CString> mine;
  mine.append(L"EPS");
  {
    Opened<KxDbSubassembly> s(source, ZcDb::kForWrite);
    s->appliedSubassembly()->setPointCodes(1, mine);
    KxRsParamValue codes;
    codes.setKey(L"CodesSet");
    codes.setValueString(L"X");
    s->setInputParamValue(codes);
  }
  Opened<KxDbSubassembly> from(source);
  for (const ZcDbObjectId& id : {same, other}) {
    Opened<KxDbSubassembly> to(id, ZcDb::kForWrite);
    to->copyCodes(*from.object);
    ZcArray<CString> got;
    to->appliedSubassembly()->getPointCodes(1, got);
    const bool copied = id == same;
    ASSERT_EQ(got.length(), 1);
    EXPECT_EQ(got[0], CString(copied ? L"EPS" : L"ETW"));
    EXPECT_EQ(to->appliedSubassembly()->changedParamByKey(L"CodesSet") != nullptr, copied);
  }
}

TEST_F(Subassemblies, RecordRoundTripOlderLayoutLaterVersionAndDamage) {
  const ZcDbObjectId base = Lane(Link(0, 0));
  // Outside a drawing the entity takes any name.
  struct {
    KxDbSubassembly entity;
    KxDbSubassembly* object = &entity;
    KxDbSubassembly* operator->() { return object; }
  } s;
  s->setSubassemblyBaseClassName(L"TestLane");
  s->setBasePointLink(Link(0.5, 0.25, base, 1));
  s->calculate();
  s->setName(L"Правая полоса");
  s->setLibraryItemName(L"Каталог: полоса");
  EXPECT_DOUBLE_EQ(s->position().x, 4.0);
  EXPECT_DOUBLE_EQ(s->position().y, 0.18);
  const auto good = filedBytes(*s.object);
  KxDbSubassembly back;
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(filedBytes(back), good);
  EXPECT_EQ(back.name(), CString(L"Правая полоса"));
  EXPECT_EQ(back.basePointLink().baseSubassemblyId, base);
  EXPECT_EQ(back.point2dByNumber(1), s->point2dByNumber(1));

  // A record of a given version written field by field.
  const auto written = [&](std::uint32_t version) {
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    EXPECT_EQ(s->KxDbStyleEntity::dwgOutFields(&out), Zcad::eOk);
    out.writeUInt32(version);
    out.writeString(CString(L"TestLane"));
    out.writeHardPointerId(ZcDbObjectId::kNull);
    out.writePoint2d(ZcGePoint2d(7, 8));
    out.writeInt32(3);
    out.writeHardPointerId(ZcDbObjectId::kNull);
    out.writeInt32(4);
    out.writePoint2d(ZcGePoint2d(0.5, 0.25));
    out.writeString(CString(version == 1 ? L"" : L"Левая"));
    if (version >= 2) out.writeString(CString(L"Из каталога"));
    EXPECT_EQ(s->appliedSubassembly()->dwgOutFields(&out), Zcad::eOk);
    return out.buffer();
  };
  // Version 1: no library name; an empty name takes the type's display
  // name, which the library name then follows.
  KxDbSubassembly old;
  ASSERT_EQ(readBytesInto(old, written(1)), Zcad::eOk);
  EXPECT_EQ(old.name(), CString(L"Полоса движения"));
  EXPECT_EQ(old.libraryItemName(), CString(L"Полоса движения"));
  EXPECT_EQ(old.position(), ZcGePoint2d(7, 8));
  EXPECT_EQ(old.basePointLink().assemblyOffsetNumber, 3);
  EXPECT_EQ(old.basePointLink().pointNumber, 4);
  EXPECT_EQ(filedBytes(back), good);  // untouched by the other reads
  KxDbSubassembly five;
  ASSERT_EQ(readBytesInto(five, written(5)), Zcad::eOk);
  EXPECT_EQ(five.libraryItemName(), CString(L"Из каталога"));
  EXPECT_EQ(five.name(), CString(L"Левая"));
  // A later version mark is not compared: the record is read with the one
  // layout.
  KxDbSubassembly six;
  ASSERT_EQ(readBytesInto(six, written(6)), Zcad::eOk);
  EXPECT_EQ(six.libraryItemName(), CString(L"Из каталога"));
  EXPECT_EQ(six.position(), ZcGePoint2d(7, 8));

  // A record cut inside the result keeps the fields read before the cut.
  KxDbSubassembly cut;
  EXPECT_NE(readBytesInto(cut, good, good.size() - 2), Zcad::eOk);
  EXPECT_EQ(cut.name(), CString(L"Правая полоса"));
  EXPECT_EQ(cut.libraryItemName(), CString(L"Каталог: полоса"));
  EXPECT_EQ(cut.basePointLink().baseSubassemblyId, base);
  EXPECT_DOUBLE_EQ(cut.basePointLink().shiftX, 0.5);

  // Damage: a status, no crash and no hang.
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 600, 393513u, [&](const std::vector<std::uint8_t>& bytes) {
    KxDbSubassembly target;
    target.setSubassemblyBaseClassName(L"OtherLane");
    target.setName(L"Цель");
    return readBytesInto(target, bytes);
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok, 0);
}

}  // namespace
