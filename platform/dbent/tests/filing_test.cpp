// Filing of the simple entities: DWG and DXF round trips of every kind, the
// documented DXF groups, and deterministic mutation of filed data (cut at
// every length, bytes flipped, values made invalid): a clear status, no
// crash, and the entity keeps its values.
#include <algorithm>
#include <cstring>
#include <functional>
#include <numbers>
#include <sstream>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/testing/BlockContents.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/LinetypeTable.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <db/StandardContents.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Ellipse.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <dbent/Ray.h>
#include <dbent/Xline.h>
#include <rx/ZcRxClass.h>

#include "CurveTestSupport.h"

using kxtest::Near;

namespace {


// One sample of each kind, with non-default values in every field, and a
// fingerprint of its geometry for comparison.
struct Sample {
  // Gives a new entity that the caller owns: the tests either hold it in a unique_ptr or hand it
  // over to a database.
  std::function<ZcDbEntity*()> make;
  // Casts its argument to the kind that make builds and uses the result without a null test, so it
  // must be given an entity of that kind. modelSpacePrints compares the classes before it calls
  // this.
  std::function<std::vector<double>(const ZcDbEntity*)> print;
};

// Flattens the points to x, y, z triples and puts the plain numbers after them. This fixes what
// the "field" index in expectSame means: for the line sample, 0-2 are the start, 3-5 the end, 6-8
// the normal and 9 the thickness.
std::vector<double> pts(std::initializer_list<ZcGePoint3d> p, std::initializer_list<double> v) {
  std::vector<double> out;
  for (const auto& q : p) out.insert(out.end(), {q.x, q.y, q.z});
  out.insert(out.end(), v);
  return out;
}

// The order of the samples matters to modelSpacePrints, which matches the i-th entity of a drawing
// with the i-th sample. Add a new kind at the same place in both the drawing and this list.
std::vector<Sample> samples() {
  return {
      {[] {
         auto* l = new ZcDbLine(ZcGePoint3d(1, 2, 3), ZcGePoint3d(-4, 5.5, 6));
         l->setThickness(0.75);
         l->setNormal(ZcGeVector3d(0, 1, 1));
         return l;
       },
       [](const ZcDbEntity* e) {
         auto* l = ZcDbLine::cast(e);
         // A normal is a vector, so it is added to the origin to pass through pts as a point. It
         // is read back from the entity, so the tests compare what the entity holds, not the
         // literal (0, 1, 1) given above.
         return pts({l->startPoint(), l->endPoint(), ZcGePoint3d::kOrigin + l->normal()}, {l->thickness()});
       }},
      {[] {
         // The start angle 5.9 is greater than the end angle 0.7, so the arc runs through zero,
         // with a sweep of 0.7 + 2*pi - 5.9, about 1.08. Filing must keep both angles as they are
         // and not swap them.
         auto* a = new ZcDbArc(ZcGePoint3d(7, -1, 2), ZcGeVector3d(1, 2, 3), 4.5, 5.9, 0.7);
         a->setThickness(-1.25);
         return a;
       },
       [](const ZcDbEntity* e) {
         auto* a = ZcDbArc::cast(e);
         return pts({a->center(), ZcGePoint3d::kOrigin + a->normal()},
                    {a->radius(), a->startAngle(), a->endAngle(), a->thickness()});
       }},
      {[] {
         auto* c = new ZcDbCircle(ZcGePoint3d(-3, 0, 9), ZcGeVector3d(-1, 0, 0), 2.25);
         c->setThickness(3);
         return c;
       },
       [](const ZcDbEntity* e) {
         auto* c = ZcDbCircle::cast(e);
         return pts({c->center(), ZcGePoint3d::kOrigin + c->normal()}, {c->radius(), c->thickness()});
       }},
      {[] { return new ZcDbEllipse(ZcGePoint3d(1, 1, 1), ZcGeVector3d(0, 0, -1), ZcGeVector3d(3, 4, 0), 0.3, 1.0, 4.0); },
       [](const ZcDbEntity* e) {
         auto* x = ZcDbEllipse::cast(e);
         double p0, p1;
         x->getStartParam(p0);
         x->getEndParam(p1);
         // The major axis is printed as a whole vector, so both its direction and its length of 5
         // are compared. With the ratio 0.3 that stands for a minor radius of 1.5.
         return pts({x->center(), ZcGePoint3d::kOrigin + x->normal(), ZcGePoint3d::kOrigin + x->majorAxis()},
                    {x->radiusRatio(), p0, p1});
       }},
      {[] {
         auto* x = new ZcDbXline();
         x->setBasePoint(ZcGePoint3d(5, 6, 7));
         x->setUnitDir(ZcGeVector3d(1, -1, 0.5));
         return x;
       },
       [](const ZcDbEntity* e) {
         auto* x = ZcDbXline::cast(e);
         return pts({x->basePoint(), ZcGePoint3d::kOrigin + x->unitDir()}, {});
       }},
      {[] {
         auto* r = new ZcDbRay();
         r->setBasePoint(ZcGePoint3d(-5, 6, 0));
         r->setUnitDir(ZcGeVector3d(0, 0, -1));
         return r;
       },
       [](const ZcDbEntity* e) {
         auto* r = ZcDbRay::cast(e);
         return pts({r->basePoint(), ZcGePoint3d::kOrigin + r->unitDir()}, {});
       }},
      {[] {
         auto* p = new ZcDbPoint(ZcGePoint3d(8, 9, 10));
         p->setThickness(2);
         p->setNormal(ZcGeVector3d(1, 0, 1));
         p->setEcsRotation(0.5);
         return p;
       },
       [](const ZcDbEntity* e) {
         auto* p = ZcDbPoint::cast(e);
         return pts({p->position(), ZcGePoint3d::kOrigin + p->normal()}, {p->thickness(), p->ecsRotation()});
       }},
  };
}

// The tolerance grows with the value: 1e-12 near zero, about 1.1e-11 for a value of 10. A NaN in
// either list fails, since it compares false. The size check leaves this helper only, so a calling
// test goes on after it fails.
void expectSame(const std::vector<double>& a, const std::vector<double>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-12 * (1 + std::fabs(a[i]))) << "field " << i;
}

class Filing : public ::testing::Test {
protected:
  // Googletest builds the fixture anew for each test, so the tests share no database state. The
  // entities of these tests are not added to it: it supplies their defaults and is the database
  // the filers work for.
  ZcDbDatabase db;
};

TEST_F(Filing, DwgRoundTripOfEveryKind) {
  for (const Sample& s : samples()) {
    std::unique_ptr<ZcDbEntity> src(s.make());
    src->setDatabaseDefaults(&db);
    // The fingerprint covers geometry alone, so a colour is set here and checked at the end to
    // show that the common entity data is filed too.
    src->setColorIndex(3);
    kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
    ASSERT_EQ(src->dwgOutFields(&out), Zcad::eOk);
    // The target is made from the class descriptor of the source, so one loop serves every kind.
    // It starts without the sample's values, so a match must come from the filed data.
    std::unique_ptr<ZcDbEntity> dst(static_cast<ZcDbEntity*>(src->isA()->create()));
    ASSERT_NE(dst, nullptr);
    // Reads from the writer's own buffer, so the writer has to stay alive and unchanged until the
    // read is over.
    kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
    ASSERT_EQ(dst->dwgInFields(&in), Zcad::eOk);
    expectSame(s.print(src.get()), s.print(dst.get()));
    EXPECT_EQ(dst->colorIndex(), 3);
  }
}

TEST_F(Filing, DxfRoundTripOfEveryKind) {
  for (const Sample& s : samples()) {
    std::unique_ptr<ZcDbEntity> src(s.make());
    src->setDatabaseDefaults(&db);
    kxp::ResbufDxfFiler out(ZcDb::kFileFiler, &db);
    ASSERT_EQ(src->dxfOutFields(&out), Zcad::eOk);
    std::unique_ptr<ZcDbEntity> dst(static_cast<ZcDbEntity*>(src->isA()->create()));
    kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
    // The written items go straight to the reader as a list, without being turned into DXF text.
    // FilingDrawing covers the way through text.
    in.setItems(out.items());
    ASSERT_EQ(dst->dxfInFields(&in), Zcad::eOk) << std::wstring(in.errorMessage());
    expectSame(s.print(src.get()), s.print(dst.get()));
  }
}

// The groups after the last subclass marker(s) named.
std::vector<kxp::DxfItem> groupsOf(const kxp::ResbufDxfFiler& f, const wchar_t* subclass) {
  // A marker switches collecting on or off, depending on whether its name matches, so the result
  // ends at the next marker of another class. The markers themselves are left out, and a name that
  // does not occur gives an empty list.
  std::vector<kxp::DxfItem> out;
  bool in = false;
  for (const auto& item : f.items()) {
    if (item.code == 100) {
      in = item.s == subclass;
      continue;
    }
    if (in) out.push_back(item);
  }
  return out;
}

TEST_F(Filing, DxfGroupsFollowTheReference) {
  // The entity holds its angles in radians, while the DXF groups hold degrees: pi/2 must be filed
  // as 90 and pi as 180.
  ZcDbArc arc(ZcGePoint3d(10, 20, 0), 5, std::numbers::pi / 2, std::numbers::pi);
  kxp::ResbufDxfFiler out(ZcDb::kFileFiler, &db);
  arc.setDatabaseDefaults(&db);
  ASSERT_EQ(arc.dxfOutFields(&out), Zcad::eOk);
  auto circleGroups = groupsOf(out, L"AcDbCircle");
  ASSERT_EQ(circleGroups.size(), 2u);  // 10 and 40 (no thickness, normal +Z)
  EXPECT_EQ(circleGroups[0].code, 10);
  EXPECT_EQ(circleGroups[0].d[0], 10);
  EXPECT_EQ(circleGroups[1].code, 40);
  auto arcGroups = groupsOf(out, L"AcDbArc");
  ASSERT_EQ(arcGroups.size(), 2u);
  EXPECT_EQ(arcGroups[0].code, 50);
  EXPECT_NEAR(arcGroups[0].d[0], 90.0, 1e-12);  // degrees
  EXPECT_NEAR(arcGroups[1].d[0], 180.0, 1e-12);

  // A circle with a tilted normal files its centre in its own coordinate system.
  const ZcGeVector3d n(0, -1, 0);
  ZcDbCircle circle(ZcGePoint3d(1, 2, 3), n, 1);
  circle.setDatabaseDefaults(&db);
  kxp::ResbufDxfFiler c(ZcDb::kFileFiler, &db);
  ASSERT_EQ(circle.dxfOutFields(&c), Zcad::eOk);
  auto g = groupsOf(c, L"AcDbCircle");
  // Three groups now: 10 and 40 as before, and 210, which is written because the normal is not +Z.
  ASSERT_EQ(g.size(), 3u);
  ZcGeMatrix3d ecs;
  circle.getEcs(ecs);
  // Despite its name this first holds the filed centre, in the circle's own system; the transform
  // below takes it to world coordinates. By the DXF axis rule the normal (0, -1, 0) gives the X
  // axis (1, 0, 0) and the Y axis (0, 0, 1), so (1, 2, 3) is filed as (1, 3, -2).
  ZcGePoint3d world(g[0].d[0], g[0].d[1], g[0].d[2]);
  world.transformBy(ecs);
  EXPECT_TRUE(Near(world, ZcGePoint3d(1, 2, 3)));
  EXPECT_EQ(g[2].code, 210);

  ZcDbEllipse e(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(2, 0, 0), 0.5, 0, std::numbers::pi);
  e.setDatabaseDefaults(&db);
  kxp::ResbufDxfFiler eo(ZcDb::kFileFiler, &db);
  ASSERT_EQ(e.dxfOutFields(&eo), Zcad::eOk);
  std::vector<int> codes;
  for (const auto& item : groupsOf(eo, L"AcDbEllipse")) codes.push_back(item.code);
  // Compares whole lists, so the order of the groups counts as well as their presence.
  EXPECT_EQ(codes, (std::vector<int>{10, 11, 40, 41, 42}));  // no normal: it is +Z
}

TEST_F(Filing, CutAndFlippedDwgDataGiveAStatusAndChangeNothing) {
  for (const Sample& s : samples()) {
    std::unique_ptr<ZcDbEntity> src(s.make());
    src->setDatabaseDefaults(&db);
    kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
    ASSERT_EQ(src->dwgOutFields(&out), Zcad::eOk);
    // A copy of the good data, so that each round below can damage its own version.
    const std::vector<std::uint8_t> bytes = out.buffer();
    // One entity takes all the failed reads of its kind. A field changed by a read at one length
    // stays changed and shows up in the comparison, so a reader must not store values before the
    // whole record has been read.
    std::unique_ptr<ZcDbEntity> keep(s.make());
    const auto before = s.print(keep.get());
    // Every shorter length fails.
    for (std::size_t len = 0; len < bytes.size(); ++len) {
      // The lengths start at 0, so empty data is covered, and end one byte short of the full
      // record. Even the loss of the last byte has to be noticed.
      kxp::MemoryDwgFiler in(bytes.data(), len, ZcDb::kFileFiler, &db);
      EXPECT_NE(keep->dwgInFields(&in), Zcad::eOk) << len;
      expectSame(before, s.print(keep.get()));
    }
    // Flipped bytes: any status, but a success must give finite, valid values.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 300; ++round) {
      std::vector<std::uint8_t> bad = bytes;
      seed = seed * 1103515245u + 12345u;
      const std::size_t at = seed % bad.size();
      // The remainder is taken before the shift, so the mask has one bit set. In the first round
      // the seed becomes 3554416254; shifted right by 16 that is 54236, whose remainder by 8 is 4,
      // so the mask is 16.
      bad[at] ^= static_cast<std::uint8_t>(1u << (seed >> 16) % 8);
      std::unique_ptr<ZcDbEntity> dst(s.make());
      kxp::MemoryDwgFiler in(bad.data(), bad.size(), ZcDb::kFileFiler, &db);
      // A flipped bit may still give a legal value, such as another coordinate, so success is
      // allowed here. What must not get through is an infinity or a NaN.
      if (dst->dwgInFields(&in) == Zcad::eOk) {
        for (double v : s.print(dst.get())) EXPECT_TRUE(std::isfinite(v));
      }
    }
  }
  // A newer record version is refused with the proxy status.
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  line.setDatabaseDefaults(&db);
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(line.dwgOutFields(&out), Zcad::eOk);
  std::vector<std::uint8_t> bytes = out.buffer();
  // The line's own fields are the last 3*24 + 8 bytes, after its version.
  const std::size_t versionAt = bytes.size() - (24 + 24 + 8 + 24) - 4;
  const std::uint32_t two = 2;
  // Copied with memcpy because the offset need not be aligned for a 32-bit integer.
  std::memcpy(bytes.data() + versionAt, &two, 4);
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kFileFiler, &db);
  ZcDbLine dst;
  EXPECT_EQ(dst.dwgInFields(&in), Zcad::eMakeMeProxy);
}

TEST_F(Filing, BadDxfValuesAndMissingGroupsAreRefused) {
  ZcDbCircle circle(ZcGePoint3d(1, 2, 0), ZcGeVector3d(0, 0, 1), 3);
  circle.setDatabaseDefaults(&db);
  kxp::ResbufDxfFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(circle.dxfOutFields(&out), Zcad::eOk);
  const auto items = out.items();
  // Pairs a label for failure messages with an edit that spoils a copy of the good items in one
  // way, so a failure points to one rule of the reader.
  struct Mutation {
    const char* what;
    std::function<void(std::vector<kxp::DxfItem>&)> apply;
  } mutations[] = {
      {"negative radius", [](auto& v) { for (auto& i : v) if (i.code == 40) i.d[0] = -1; }},
      {"nan centre", [](auto& v) { for (auto& i : v) if (i.code == 10) i.d[1] = std::nan(""); }},
      {"zero normal", [](auto& v) {
         // The good circle has its normal along +Z, for which no 210 group is written, so one is
         // added. At the end of the list it falls under the circle's own subclass marker.
         kxp::DxfItem n;
         n.code = 210;
         v.push_back(n);
       }},
      {"normal whose length overflows", [](auto& v) {
         kxp::DxfItem n;
         n.code = 210;
         // The component itself is finite, but its square, about 3.6e585, is beyond the largest
         // double of about 1.8e308. A length taken from the sum of squares becomes infinite, so
         // testing the components alone for finite values would not catch this.
         n.d[1] = 6e292;
         n.d[2] = 1.0;
         v.push_back(n);
       }},
      {"no radius", [](auto& v) { std::erase_if(v, [](const kxp::DxfItem& i) { return i.code == 40; }); }},
      {"no subclass", [](auto& v) {
         std::erase_if(v, [](const kxp::DxfItem& i) { return i.code == 100 && i.s == L"AcDbCircle"; });
       }},
  };
  for (const Mutation& m : mutations) {
    std::vector<kxp::DxfItem> bad = items;
    m.apply(bad);
    kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
    in.setItems(bad);
    // Its centre and radius differ from those in the items, (1, 2, 0) and 3, so a value stored
    // before the refusal would be seen.
    ZcDbCircle dst(ZcGePoint3d(9, 9, 9), ZcGeVector3d(0, 0, 1), 1);
    EXPECT_NE(dst.dxfInFields(&in), Zcad::eOk) << m.what;
    EXPECT_TRUE(Near(dst.center(), ZcGePoint3d(9, 9, 9))) << m.what;
    EXPECT_EQ(dst.radius(), 1) << m.what;
  }
  // Every prefix of every kind's items: a status, never a crash.
  for (const Sample& s : samples()) {
    std::unique_ptr<ZcDbEntity> src(s.make());
    src->setDatabaseDefaults(&db);
    kxp::ResbufDxfFiler o(ZcDb::kFileFiler, &db);
    ASSERT_EQ(src->dxfOutFields(&o), Zcad::eOk);
    // Starts with no items and stops one short of the full list. A cut may fall after a complete
    // set of required groups, so no particular status is expected, unlike for cut DWG data.
    for (std::size_t n = 0; n < o.items().size(); ++n) {
      std::vector<kxp::DxfItem> cut(o.items().begin(), o.items().begin() + static_cast<std::ptrdiff_t>(n));
      kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
      in.setItems(cut);
      std::unique_ptr<ZcDbEntity> dst(static_cast<ZcDbEntity*>(src->isA()->create()));
      (void)dst->dxfInFields(&in);
    }
  }
}

// The entities of a drawing's model space, in order, as fingerprints.
std::vector<std::vector<double>> modelSpacePrints(ZcDbDatabase& db, const std::vector<Sample>& kinds) {
  std::vector<std::vector<double>> out;
  ZcDbBlockTable* bt = nullptr;
  if (db.getBlockTable(bt, ZcDb::kForRead) != Zcad::eOk) return out;
  ZcDbBlockTableRecord* ms = nullptr;
  const Zcad::ErrorStatus es = bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForRead);
  // Closed before the status is looked at, so the table is closed on both ways out.
  bt->close();
  if (es != Zcad::eOk) return out;
  const ZcDbObjectIdArray ids = ms->entityIds();
  ms->close();
  for (int i = 0; i < ids.length() && i < static_cast<int>(kinds.size()); ++i) {
    ZcDbEntity* ent = nullptr;
    if (zcdbOpenObject(ent, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    std::unique_ptr<ZcDbEntity> probe(kinds[i].make());
    // The class is compared first because print uses its cast without a test. The probe exists
    // just to supply the class to compare with.
    if (ent->isA() == probe->isA()) out.push_back(kinds[i].print(ent));
    ent->close();
  }
  return out;
}

TEST(FilingDrawing, EveryKindSurvivesDxfAndNativeDrawingFiles) {
  const auto kinds = samples();
  ZcDbDatabase db(true);
  std::vector<std::vector<double>> expected;
  for (const Sample& s : kinds) {
    ZcDbEntity* e = s.make();
    // The fingerprint is taken while the test still holds the entity, before it goes to the
    // database.
    expected.push_back(s.print(e));
    kxp::testing::AppendToModelSpace(&db, e);
  }
  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  // The line breaks on both sides make each name match a whole line. Without them "LINE" would be
  // found inside "XLINE", and a missing line would go unnoticed.
  for (const char* name : {"\nLINE\n", "\nARC\n", "\nCIRCLE\n", "\nELLIPSE\n", "\nXLINE\n", "\nRAY\n", "\nPOINT\n"})
    EXPECT_NE(text.find(name), std::string::npos) << name;
  // Built with false, unlike the source database: its contents are to come from the text that is
  // read.
  ZcDbDatabase fromDxf(false);
  ASSERT_EQ(kxp::ReadDxfText(fromDxf, text), Zcad::eOk);
  const auto viaDxf = modelSpacePrints(fromDxf, kinds);
  ASSERT_EQ(viaDxf.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expectSame(expected[i], viaDxf[i]);

  // The native format is written from the same source database and compared with the same
  // fingerprints, so a loss in the DXF pass cannot hide one here.
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(kxp::WriteDrawingBytes(db, bytes), Zcad::eOk);
  ZcDbDatabase fromDwg(false);
  ASSERT_EQ(kxp::ReadDrawingBytes(fromDwg, bytes.data(), bytes.size()), Zcad::eOk);
  const auto viaDwg = modelSpacePrints(fromDwg, kinds);
  ASSERT_EQ(viaDwg.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expectSame(expected[i], viaDwg[i]);
}

// The common properties of an entity, with its line type by name (the
// record ids differ from drawing to drawing).
struct FiledCommon {
  std::wstring linetype;
  ZcCmColor color;
  ZcDb::LineWeight weight = ZcDb::kLnWtByLayer;
  double scale = 1.0;
  ZcDb::Visibility visibility = ZcDb::kVisible;
  ZcCmTransparency transparency;
  double thickness = 0.0;
  ZcGeVector3d normal = ZcGeVector3d::kZAxis;

  static FiledCommon of(const ZcDbLine* l) {
    FiledCommon c;
    wchar_t* name = l->linetype();
    c.linetype = name != nullptr ? name : L"";
    // The caller has to free the name that linetype() returns. This must come after the assignment
    // above, which copies the characters.
    zcutDelString(name);
    c.color = l->color();
    c.weight = l->lineWeight();
    c.scale = l->linetypeScale();
    c.visibility = l->visibility();
    c.transparency = l->transparency();
    c.thickness = l->thickness();
    c.normal = l->normal();
    return c;
  }
  // The scale and the thickness are compared exactly, so the DXF text must bring back the very
  // same double. The normal is compared within a tolerance, since components such as 0.7071... may
  // change in the last digits when it is made a unit vector again.
  bool operator==(const FiledCommon& o) const {
    return linetype == o.linetype && color == o.color && weight == o.weight && scale == o.scale &&
           visibility == o.visibility && transparency == o.transparency && thickness == o.thickness &&
           normal.isEqualTo(o.normal);
  }
};

// Gives an empty list if the table or the model space cannot be opened. The callers compare the
// length with the number of entities they added, so that shows up as a failure.
std::vector<ZcDbObjectId> filedModelSpace(ZcDbDatabase& db) {
  std::vector<ZcDbObjectId> out;
  ZcDbBlockTable* bt = nullptr;
  if (db.getBlockTable(bt, ZcDb::kForRead) != Zcad::eOk) return out;
  ZcDbBlockTableRecord* ms = nullptr;
  const Zcad::ErrorStatus es = bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForRead);
  bt->close();
  if (es != Zcad::eOk) return out;
  const ZcDbObjectIdArray ids = ms->entityIds();
  ms->close();
  for (const ZcDbObjectId& id : ids) out.push_back(id);
  return out;
}

ZcDbObjectId appendFiled(ZcDbDatabase& db, ZcDbEntity* e) {
  ZcDbBlockTable* bt = nullptr;
  if (db.getBlockTable(bt, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId();
  ZcDbBlockTableRecord* ms = nullptr;
  bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForWrite);
  bt->close();
  ZcDbObjectId id;
  // A null ms also covers a failed getAt. After a successful append the database owns the entity,
  // and closing it lets others open it; if ms is null or the append is refused, the entity is
  // deleted. In both cases the caller must not use its pointer again.
  if (ms != nullptr && ms->appendZcDbEntity(id, e) == Zcad::eOk) e->close();
  else delete e;
  if (ms != nullptr) ms->close();
  return id;
}

// The group codes of each record of a DXF text's ENTITIES section.
std::vector<std::vector<int>> entityRecordCodes(const std::string& text) {
  std::vector<std::vector<int>> out;
  std::istringstream in(text);
  std::string code, value;
  bool inEntities = false;
  while (std::getline(in, code) && std::getline(in, value)) {
    // stoi skips leading blanks, so codes padded to a fixed width are read too. Text that is not a
    // number makes it throw, which fails the test.
    const int c = std::stoi(code);
    if (c == 2 && value == "ENTITIES") inEntities = true;
    else if (c == 0 && value == "ENDSEC") inEntities = false;
    else if (inEntities && c == 0) out.emplace_back();
    else if (inEntities && !out.empty()) out.back().push_back(c);
  }
  return out;
}

TEST(FilingDrawing, CommonPropertiesOtherThanTheirDefaultsSurviveDxf) {
  ZcDbDatabase db(true);
  // Declared outside the block because the cases below use the id after the table and the record
  // are closed.
  ZcDbObjectId dashed;
  {
    ZcDbLinetypeTable* lts = nullptr;
    ASSERT_EQ(db.getLinetypeTable(lts, ZcDb::kForWrite), Zcad::eOk);
    auto* rec = new ZcDbLinetypeTableRecord();
    rec->setName(L"Dashed");
    ASSERT_EQ(lts->add(dashed, rec), Zcad::eOk);
    rec->close();
    lts->close();
  }
  ZcCmColor trueColor;
  trueColor.setRGB(10, 200, 30);
  trueColor.setNames(L"Grass", L"Garden");
  ZcCmColor byBlock;
  byBlock.setColorIndex(0);
  ZcCmTransparency half;
  half.setAlpha(128);
  // One line per property, each with a value other than its default.
  const std::vector<std::pair<const char*, std::function<void(ZcDbLine*)>>> cases = {
      {"line type", [&](ZcDbLine* l) { l->setLinetype(dashed); }},
      {"line type by block", [&](ZcDbLine* l) { l->setLinetype(kxp::ByBlockLinetypeId(&db)); }},
      {"colour index", [](ZcDbLine* l) { l->setColorIndex(1); }},
      {"colour by block", [&](ZcDbLine* l) { l->setColor(byBlock); }},
      {"true colour with names", [&](ZcDbLine* l) { l->setColor(trueColor); }},
      {"line weight", [](ZcDbLine* l) { l->setLineWeight(ZcDb::kLnWt050); }},
      {"line weight by block", [](ZcDbLine* l) { l->setLineWeight(ZcDb::kLnWtByBlock); }},
      {"line weight default", [](ZcDbLine* l) { l->setLineWeight(ZcDb::kLnWtByLwDefault); }},
      {"line-type scale", [](ZcDbLine* l) { l->setLinetypeScale(0.5); }},
      {"visibility", [](ZcDbLine* l) { l->setVisibility(ZcDb::kInvisible); }},
      {"transparency", [&](ZcDbLine* l) { l->setTransparency(half); }},
      {"thickness", [](ZcDbLine* l) { l->setThickness(2.5); }},
      {"extrusion", [](ZcDbLine* l) { l->setNormal(ZcGeVector3d(0, 1, 1).normal()); }},
  };
  std::vector<FiledCommon> written;
  for (const auto& [name, set] : cases) {
    auto* l = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 2, 0));
    // Comes before the case's own setter, so that the database defaults do not replace the value
    // under test.
    l->setDatabaseDefaults(&db);
    set(l);
    // Recorded before appendFiled, which closes or deletes the line.
    written.push_back(FiledCommon::of(l));
    ASSERT_FALSE(appendFiled(db, l).isNull()) << name;
  }
  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  ZcDbDatabase back(false);
  ASSERT_EQ(kxp::ReadDxfText(back, text), Zcad::eOk);
  const std::vector<ZcDbObjectId> ids = filedModelSpace(back);
  // Stops the test if the count differs, since the loop pairs entity i with case i and would
  // otherwise compare the wrong ones or run past the end of a list.
  ASSERT_EQ(ids.size(), cases.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    ZcDbLine* l = nullptr;
    ASSERT_EQ(zcdbOpenObject(l, ids[i], ZcDb::kForRead), Zcad::eOk) << cases[i].first;
    EXPECT_TRUE(FiledCommon::of(l) == written[i]) << cases[i].first;
    l->close();
  }
}

TEST(FilingDrawing, DefaultsAreLeftOutOfDxfAndReadBackAsDefaults) {
  ZcDbDatabase db(true);
  auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0));
  line->setDatabaseDefaults(&db);
  auto* ellipse = new ZcDbEllipse(ZcGePoint3d(1, 1, 0), ZcGeVector3d::kZAxis, ZcGeVector3d(2, 0, 0), 0.5, 0, 1);
  ellipse->setDatabaseDefaults(&db);
  const FiledCommon defaults = FiledCommon::of(line);
  // Makes sure that a new database really has these defaults. If it did not, the groups could
  // rightly be present, and the check for their absence would say nothing about leaving out
  // defaults.
  ASSERT_EQ(defaults.linetype, L"ByLayer");
  ASSERT_TRUE(defaults.color.isByLayer());
  ASSERT_FALSE(appendFiled(db, line).isNull());
  ASSERT_FALSE(appendFiled(db, ellipse).isNull());
  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  // Line type, colour, line weight, line-type scale, visibility,
  // transparency, thickness and extrusion hold their defaults: none is written.
  const std::vector<std::vector<int>> records = entityRecordCodes(text);
  // Without this, an empty result from the parser would let the loop below pass without checking a
  // single group.
  ASSERT_EQ(records.size(), 2u);
  for (const std::vector<int>& codes : records)
    for (int code : {6, 62, 420, 430, 370, 48, 60, 440, 39, 210})
      EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 0) << code;
  ZcDbDatabase back(false);
  ASSERT_EQ(kxp::ReadDxfText(back, text), Zcad::eOk);
  const std::vector<ZcDbObjectId> ids = filedModelSpace(back);
  ASSERT_EQ(ids.size(), 2u);
  ZcDbLine* l = nullptr;
  ASSERT_EQ(zcdbOpenObject(l, ids[0], ZcDb::kForRead), Zcad::eOk);
  // As the groups were not in the text, the reader has to supply these values itself: a missing
  // group must mean the same default that the writer left out.
  EXPECT_TRUE(FiledCommon::of(l) == defaults);
  l->close();
  ZcDbEllipse* e = nullptr;
  ASSERT_EQ(zcdbOpenObject(e, ids[1], ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(e->normal().isEqualTo(ZcGeVector3d::kZAxis));
  EXPECT_TRUE(e->color().isByLayer());
  // Compared with the id in the database that was read, since a line type id belongs to one
  // database.
  EXPECT_EQ(e->linetypeId(), kxp::ByLayerLinetypeId(&back));
  e->close();
}

}  // namespace
