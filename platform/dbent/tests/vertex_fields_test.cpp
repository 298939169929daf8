// The DWG fields of the heavy vertices, byte for byte: the entity's fields,
// then UInt32 version 1, the Int16 vertex type (not for poly-face mesh
// vertices), the Point3d position and, for 2D vertices, the widths, bulge,
// tangent, tangent flag and identifier. The expected bytes are written here
// field by field; readers refuse a bad type and a position that is not a
// number, and move and transform like the documented position.
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/PolyFaceMesh.h>
#include <dbent/PolygonMesh.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <ge/Matrix3d.h>

#include "CurveTestSupport.h"

using kxtest::Near;

namespace {

// Copies the filed range into a vector, so the bytes can be compared, and changed, apart from the
// filer that produced them.
std::vector<unsigned char> bytesOf(const kxp::MemoryDwgFiler& f) {
  return std::vector<unsigned char>(f.buffer().data(), f.buffer().data() + f.size());
}

// The bytes the vertex files, and the bytes expected: its entity fields and
// then the tail written by `tail`.
void expectBytes(const ZcDbVertex& v, ZcDbDatabase& db, const std::function<void(ZcDbDwgFiler&)>& tail) {
  // Both filers have the same kind and database, so the entity part comes out alike and a mismatch
  // points at the vertex's own fields.
  kxp::MemoryDwgFiler actual(ZcDb::kFileFiler, &db);
  ASSERT_EQ(v.dwgOutFields(&actual), Zcad::eOk);
  kxp::MemoryDwgFiler expected(ZcDb::kFileFiler, &db);
  // The qualified call bypasses virtual dispatch: only the ZcDbEntity part is written, although
  // `v` is a derived vertex.
  ASSERT_EQ(v.ZcDbEntity::dwgOutFields(&expected), Zcad::eOk);
  tail(expected);
  EXPECT_EQ(bytesOf(actual), bytesOf(expected));
}

// Reads bytes into a fresh vertex of the class.
template <class V>
Zcad::ErrorStatus readInto(V& v, ZcDbDatabase& db, const std::function<void(ZcDbDwgFiler&)>& tail) {
  // The entity part comes from `v` itself, so reading it back brings no foreign entity data and
  // only the tail can decide the outcome.
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  v.ZcDbEntity::dwgOutFields(&out);
  tail(out);
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
  // `in` reads from the buffer of `out`, which must live until this call is done. The status goes
  // back unchecked because callers expect failures as well as successes.
  return v.dwgInFields(&in);
}

}  // namespace

TEST(VertexFields, FiledBytesAndReaders) {
  ZcDbDatabase db;
  const ZcGePoint3d p(1.5, -2.25, 3.125);
  // The layout shared by the three classes that file a type. Poly-face mesh vertices have none, so
  // their cases write version and position by hand.
  auto head = [&](ZcDbDwgFiler& f, std::int16_t type, const ZcGePoint3d& q) {
    f.writeUInt32(1);
    f.writeInt16(type);
    f.writePoint3d(q);
  };

  ZcDb3dPolylineVertex v3(p);
  v3.setVertexType(ZcDb::k3dFitVertex);
  expectBytes(v3, db, [&](ZcDbDwgFiler& f) { head(f, 2, p); });
  ZcDbPolygonMeshVertex vm(p);
  expectBytes(vm, db, [&](ZcDbDwgFiler& f) { head(f, 0, p); });
  ZcDbPolyFaceMeshVertex vf(p);
  expectBytes(vf, db, [&](ZcDbDwgFiler& f) {
    f.writeUInt32(1);
    f.writePoint3d(p);
  });
  // The constructor takes the bulge before the widths, the file holds it after them: 0.5 here is
  // the third double of tail2, behind widths 1.0 and 2.0. Then follow tangent 0.75 and identifier
  // 7.
  ZcDb2dVertex v2(p, 0.5, 1.0, 2.0, 0.75, 7);
  v2.setVertexType(ZcDb::k2dCurveFitVertex);
  // Sets the flag that tail2 expects as `true`; the tangent angle is filed as a separate value.
  v2.useTangent();
  auto tail2 = [&](ZcDbDwgFiler& f, std::int16_t type, const ZcGePoint3d& q) {
    head(f, type, q);
    f.writeDouble(1.0);
    f.writeDouble(2.0);
    f.writeDouble(0.5);
    f.writeDouble(0.75);
    f.writeBool(true);
    f.writeInt32(7);
  };
  expectBytes(v2, db, [&](ZcDbDwgFiler& f) { tail2(f, 3, p); });

  // Reading: the fields come back; a type out of range or a position that
  // is not a number is refused and changes nothing.
  const ZcGePoint3d q(4, 5, 6);
  ZcDb3dPolylineVertex r3;
  ASSERT_EQ(readInto(r3, db, [&](ZcDbDwgFiler& f) { head(f, 1, q); }), Zcad::eOk);
  EXPECT_EQ(r3.vertexType(), ZcDb::k3dControlVertex);
  EXPECT_TRUE(Near(r3.position(), q));
  const ZcGePoint3d bad(NAN, 0, 0);
  // The accepted range depends on the class: 3 is refused here, yet it is what the curve-fit 2D
  // vertex above files.
  EXPECT_NE(readInto(r3, db, [&](ZcDbDwgFiler& f) { head(f, 3, q); }), Zcad::eOk);
  // The type 0 is valid and only the position is bad. A reader that stored the type before
  // checking the position would leave 0 instead of the earlier 1, which the next check would show.
  EXPECT_NE(readInto(r3, db, [&](ZcDbDwgFiler& f) { head(f, 0, bad); }), Zcad::eOk);
  EXPECT_EQ(r3.vertexType(), ZcDb::k3dControlVertex);
  EXPECT_TRUE(Near(r3.position(), q));
  ZcDbPolygonMeshVertex rm;
  ASSERT_EQ(readInto(rm, db, [&](ZcDbDwgFiler& f) { head(f, 2, q); }), Zcad::eOk);
  EXPECT_EQ(rm.vertexType(), ZcDb::k3dFitVertex);
  // The type is a signed Int16, so the range needs a lower bound as well as an upper one.
  EXPECT_NE(readInto(rm, db, [&](ZcDbDwgFiler& f) { head(f, -1, q); }), Zcad::eOk);
  ZcDbPolyFaceMeshVertex rf;
  EXPECT_NE(readInto(rf, db, [&](ZcDbDwgFiler& f) {
              f.writeUInt32(1);
              f.writePoint3d(bad);
            }),
            Zcad::eOk);
  ZcDb2dVertex r2;
  ASSERT_EQ(readInto(r2, db, [&](ZcDbDwgFiler& f) { tail2(f, 1, q); }), Zcad::eOk);
  EXPECT_EQ(r2.vertexType(), ZcDb::k2dSplineCtlVertex);
  EXPECT_DOUBLE_EQ(r2.bulge(), 0.5);
  EXPECT_EQ(r2.vertexIdentifier(), 7);
  // 4 is the first value past the 2D curve-fit type 3; the type 1 read before must survive the
  // refusal.
  EXPECT_NE(readInto(r2, db, [&](ZcDbDwgFiler& f) { tail2(f, 4, q); }), Zcad::eOk);
  EXPECT_EQ(r2.vertexType(), ZcDb::k2dSplineCtlVertex);

  // Positions: set (refusing non-numbers) and transformed.
  const ZcGeMatrix3d move = ZcGeMatrix3d::translation(ZcGeVector3d(1, 2, 3)) *
                            ZcGeMatrix3d::rotation(0.5, ZcGeVector3d::kZAxis, ZcGePoint3d::kOrigin);
  // The expected point goes through the same matrix as the vertices, so the order in which the
  // product applies its factors does not matter to the checks.
  ZcGePoint3d expected = p;
  expected.transformBy(move);
  // Called through the base pointer, so each class's override does the work. The 2D vertex is not
  // in this list; below it only has to refuse a bad position.
  for (ZcDbVertex* v : std::initializer_list<ZcDbVertex*>{&v3, &vm, &vf}) {
    ASSERT_EQ(v->transformBy(move), Zcad::eOk);
  }
  EXPECT_TRUE(Near(v3.position(), expected));
  EXPECT_TRUE(Near(vm.position(), expected));
  EXPECT_TRUE(Near(vf.position(), expected));
  EXPECT_EQ(v3.setPosition(bad), Zcad::eInvalidInput);
  EXPECT_EQ(vm.setPosition(bad), Zcad::eInvalidInput);
  EXPECT_EQ(vf.setPosition(bad), Zcad::eInvalidInput);
  EXPECT_EQ(v2.setPosition(bad), Zcad::eInvalidInput);
  // Compared with the moved point, not with `p`: the refused setPosition must leave the result of
  // the transform in place.
  EXPECT_TRUE(Near(v3.position(), expected));
}

TEST(VertexFields, CutAndFlippedRecordsGiveAStatusAndChangeNothing) {
  ZcDbDatabase db;
  const ZcGePoint3d p(1, 2, 3);
  auto v3 = std::make_unique<ZcDb3dPolylineVertex>(p);
  auto vm = std::make_unique<ZcDbPolygonMeshVertex>(p);
  auto vf = std::make_unique<ZcDbPolyFaceMeshVertex>(p);
  auto v2 = std::make_unique<ZcDb2dVertex>(p, 0.5, 1.0, 2.0);
  // One row per vertex class. `src` is borrowed from the unique_ptrs above, `make` hands a new
  // vertex to the caller, who owns it, and `pos` downcasts without a check, so it may only be
  // given vertices of its own row's class.
  struct Kind {
    const ZcDbVertex* src;
    std::function<ZcDbVertex*()> make;
    std::function<ZcGePoint3d(const ZcDbVertex*)> pos;
  } kinds[] = {
      {v3.get(), [] { return new ZcDb3dPolylineVertex(ZcGePoint3d(9, 9, 9)); },
       [](const ZcDbVertex* v) { return static_cast<const ZcDb3dPolylineVertex*>(v)->position(); }},
      {vm.get(), [] { return new ZcDbPolygonMeshVertex(ZcGePoint3d(9, 9, 9)); },
       [](const ZcDbVertex* v) { return static_cast<const ZcDbPolygonMeshVertex*>(v)->position(); }},
      {vf.get(), [] { return new ZcDbPolyFaceMeshVertex(ZcGePoint3d(9, 9, 9)); },
       [](const ZcDbVertex* v) { return static_cast<const ZcDbPolyFaceMeshVertex*>(v)->position(); }},
      {v2.get(), [] { return new ZcDb2dVertex(ZcGePoint3d(9, 9, 9)); },
       [](const ZcDbVertex* v) { return static_cast<const ZcDb2dVertex*>(v)->position(); }},
  };
  for (const Kind& k : kinds) {
    kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
    ASSERT_EQ(k.src->dwgOutFields(&out), Zcad::eOk);
    const std::vector<unsigned char> bytes = bytesOf(out);
    // Covers each proper prefix, from no bytes to all but the last one. The full record is left
    // out because it would read well.
    for (std::size_t len = 0; len < bytes.size(); ++len) {
      std::unique_ptr<ZcDbVertex> dst(k.make());
      kxp::MemoryDwgFiler in(bytes.data(), len, ZcDb::kFileFiler, &db);
      EXPECT_NE(dst->dwgInFields(&in), Zcad::eOk) << len;
      // The target starts at (9, 9, 9) while the record holds (1, 2, 3), so a position stored
      // before the failure was noticed would show up.
      EXPECT_TRUE(Near(k.pos(dst.get()), ZcGePoint3d(9, 9, 9)));
    }
    // A fixed seed makes the flips the same on every run, so a failing round can be repeated.
    std::uint32_t seed = 777;
    for (int round = 0; round < 400; ++round) {
      std::vector<unsigned char> bad = bytes;
      seed = seed * 1103515245u + 12345u;
      // The remainder of the seed picks the byte and its higher bits pick one of eight bit masks.
      // Exactly one bit changes, so the record always differs from the good one.
      bad[seed % bad.size()] ^= static_cast<unsigned char>(1u << ((seed >> 16) % 8));
      std::unique_ptr<ZcDbVertex> dst(k.make());
      kxp::MemoryDwgFiler in(bad.data(), bad.size(), ZcDb::kFileFiler, &db);
      const ZcGePoint3d q = dst->dwgInFields(&in) == Zcad::eOk ? k.pos(dst.get()) : ZcGePoint3d(9, 9, 9);
      EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    }
  }
}
