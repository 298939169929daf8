// The street light (plan signs by type and scale, record with the scale
// twice, rotation grip) and the trestle support (stay types, record
// versions, sizes and grips, copies).
#include "KxDbConnector.h"
#include "KxDbDock.h"
#include "KxDbLight.h"
#include "KxDbNet.h"

#include "NetworkTestSupport.h"

#include <db/MemoryDwgFiler.h>
#include <gi/RecordingDraw.h>
#include <dbent/Polyline.h>
#include <primitives/KxGiWorldDraw.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using nttest::Build;
using nttest::Line;

// The radius runs to the middle of the drawn line, so the outer edge of a symbol lies at radius +
// width / 2. That sum is what the tests compare for filled discs, while rings are found by the
// radius alone.
struct PlanCircle {
  ZcGePoint2d centre;
  double radius;
  double width;
};

// The closed two-vertex polylines of a plan drawing as circles.
std::vector<PlanCircle> PlanCircles(const KxDbVertex& v) {
  KxGiWorldDraw capture;
  v.draw2d(&capture);
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  std::vector<PlanCircle> out;
  for (int i = 0; i < entities.length(); ++i) {
    // The captured entities belong to whoever takes them out of the array. Each one is held before
    // the filter below, so that those skipped by continue are freed as well.
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(entities[i]));
    auto* pl = ZcDbPolyline::cast(e.get());
    // A full circle is drawn as two half-circle arcs joined at two vertices. The bulges are not
    // read, so a closed polyline of two vertices counts as a circle whatever its curvature.
    if (pl == nullptr || !pl->isClosed() || pl->numVerts() != 2) continue;
    ZcGePoint2d a, b;
    pl->getPointAt(0, a);
    pl->getPointAt(1, b);
    double width = 0.0;
    pl->getConstantWidth(width);
    // The two vertices are the ends of a diameter: (10, -1.5) and (10, 1.5) give the centre (10,
    // 0) and the radius 1.5.
    out.push_back(PlanCircle{ZcGePoint2d((a.x + b.x) / 2, (a.y + b.y) / 2), a.distanceTo(b) / 2, width});
  }
  return out;
}

// Replaces the vertex at the index and casts the result to the class the test expects. A wrong
// class gives null, and EXPECT_NE records the failure without stopping the test, so callers must
// assert the pointer before using it.
template <class Kind>
Kind* MakeAt(KxDbNet& net, int index, KxDbVertex::TypeVertex type) {
  auto* made = dynamic_cast<Kind*>(net.changeTypeVertex(index, type));
  EXPECT_NE(made, nullptr);
  return made;
}

// The bytes a fresh connector of the net files, for splicing into records built by hand. A light's
// record has them after its own fields, a dock's record before them.
std::vector<std::uint8_t> ConnectorPart(KxDbNet& net) {
  KxDbConnector plain(&net);
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  plain.dwgOutFields(&out);
  return out.buffer();
}

// Hands back the status of the read instead of asserting it. Bytes left over at the end of the
// record are not noticed here.
template <class Kind>
Zcad::ErrorStatus ReadVertex(Kind& v, const std::vector<std::uint8_t>& bytes) {
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  return v.dwgInFields(&in);
}

TEST(LightKind, PlanSignsByType) {
  KxDbNet net;
  Build(net, Line(2));
  auto* light = MakeAt<KxDbLight>(net, 1, KxDbVertex::kLight);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->typeVertexNumber(), 3);
  EXPECT_EQ(light->isKindOf(KxDbVertex::kConnector), 0);
  // Unset: the pole disc only (radius 0.35 as a ring of half that width).
  auto circles = PlanCircles(*light);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_TRUE(circles[0].centre.isEqualTo(ZcGePoint2d(10, 0)));
  EXPECT_NEAR(circles[0].radius + circles[0].width / 2, 0.35, 1e-12);

  // Four-armed at scale 2: lamps of radius 2.5 at (+-2.5, +-2.5) round the
  // light, the pole twice.
  light->setTypeLight(0);
  light->setScale(2.0);
  EXPECT_EQ(light->typeVertexNumber(), 4);
  circles = PlanCircles(*light);
  std::vector<ZcGePoint2d> lamps;
  int poles = 0;
  for (const PlanCircle& c : circles) {
    // Lamps and poles are told apart by size alone: 1.25 x 2 = 2.5 for a lamp and 0.35 x 2 = 0.7
    // for the outer edge of a pole.
    if (std::fabs(c.radius - 2.5) < 1e-9) {
      lamps.push_back(c.centre);
      EXPECT_EQ(c.width, net.shaftLineWidth());
    }
    if (std::fabs(c.radius + c.width / 2 - 0.7) < 1e-9) ++poles;
  }
  ASSERT_EQ(lamps.size(), 4u);
  // The light stands at (10, 0), so the lamps belong at 10 +- 2.5 and 0 +- 2.5. Searching for each
  // place keeps the check independent of the drawing order.
  for (double x : {7.5, 12.5})
    for (double y : {-2.5, 2.5})
      EXPECT_TRUE(std::any_of(lamps.begin(), lamps.end(), [&](const ZcGePoint2d& p) {
        return p.isEqualTo(ZcGePoint2d(x, y));
      })) << x << " " << y;
  EXPECT_EQ(poles, 2);

  // Turned a quarter, the one-armed light's lamp goes from below to the right.
  light->setScale(1.0);
  light->setTypeLight(3);
  light->setAngleRotation(std::acos(-1.0) / 2);
  // Starts false so that a drawing with no circle of radius 1.25 fails too. The lamp is 1.8 from
  // the light, which puts it at 10 + 1.8 = 11.8 after the turn.
  bool right = false;
  for (const PlanCircle& c : PlanCircles(*light))
    if (std::fabs(c.radius - 1.25) < 1e-9) right = c.centre.isEqualTo(ZcGePoint2d(11.8, 0.0));
  EXPECT_TRUE(right);

  // The park light: a ring of 1.25 and a centre disc of 0.625, no pole.
  light->setTypeLight(4);
  circles = PlanCircles(*light);
  // Exactly two circles proves that the pole is gone, and the disc must come second for the next
  // check.
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_NEAR(circles[1].radius + circles[1].width / 2, 0.625, 1e-12);
}

TEST(LightKind, RecordKeepsTheSecondScale) {
  KxDbNet net;
  Build(net, Line(2));
  // Writes a light's record field by field: version, type, a double, the scale, the hanger height
  // 7.0, the bracket size 1.5 and the scale again, then the connector's part. The order must match
  // what the light reads. Giving the two scales different values shows which one survives.
  auto record = [&](std::int16_t version, double first, double second) {
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    out.writeInt16(version);
    out.writeInt32(2);
    out.writeDouble(0.5);
    out.writeDouble(first);
    out.writeDouble(7.0);
    out.writeDouble(1.5);
    out.writeDouble(second);
    std::vector<std::uint8_t> bytes = out.buffer();
    const std::vector<std::uint8_t> tail = ConnectorPart(net);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  KxDbLight light(&net);
  light.setIntersected(0);
  // The scale is read twice into the same value, so the later 3.0 replaces 1.5.
  ASSERT_EQ(ReadVertex(light, record(2, 1.5, 3.0)), Zcad::eOk);
  EXPECT_EQ(light.scale(), 3.0);
  EXPECT_EQ(light.typeLight(), 2);
  EXPECT_EQ(light.hangerHeight(), 7.0);
  EXPECT_EQ(light.bracketSize(), 1.5);
  // Another version holds no light fields: they keep their values and the
  // connector's record follows the version at once.
  KxDbLight newer(&net);
  // Set before the read, so that a reset or a misread field would show up as another value.
  newer.setScale(4.0);
  kxp::MemoryDwgFiler v3(ZcDb::kCopyFiler, nullptr);
  v3.writeInt16(3);
  std::vector<std::uint8_t> bytes3 = v3.buffer();
  const std::vector<std::uint8_t> tail = ConnectorPart(net);
  bytes3.insert(bytes3.end(), tail.begin(), tail.end());
  EXPECT_EQ(ReadVertex(newer, bytes3), Zcad::eOk);
  EXPECT_EQ(newer.scale(), 4.0);
  EXPECT_EQ(newer.typeLight(), -1);
  // The version found in the record is stored even though its fields were not read.
  EXPECT_EQ(newer.versionKxDbLight(), 3);
  // The intersected flag is not filed: a light read back is a break again.
  KxDbLight written(&net);
  written.setIntersected(0);
  written.setScale(2.5);
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  written.dwgOutFields(&out);
  KxDbLight back(&net);
  ASSERT_EQ(ReadVertex(back, out.buffer()), Zcad::eOk);
  EXPECT_EQ(back.isBreakEntity(), 1);
  // Proves that the record did arrive, so the break flag above is not just the state of an unread
  // light.
  EXPECT_EQ(back.scale(), 2.5);
}

TEST(LightKind, RotationGripTurnsAndMovesTheInscription) {
  KxDbNet net;
  Build(net, Line(2));
  auto* light = MakeAt<KxDbLight>(net, 1, KxDbVertex::kLight);
  ASSERT_NE(light, nullptr);
  ZcArray<ZcGePoint3d> grips;
  ZcArray<int> types;
  light->getGripPoints(grips, &types, nullptr, nullptr, nullptr);
  ASSERT_GE(grips.length(), 1);
  EXPECT_TRUE(ZcGePoint2d(grips[0].x, grips[0].y).isEqualTo(ZcGePoint2d(12.5, 0.0)));
  EXPECT_EQ(types[0], 5);
  // Saved before the drag because the check is on the change, not on where the inscription starts.
  const ZcGeVector3d before = light->vectorInscription();
  ZcArray<int> turn;
  turn.append(0);
  // The offset takes the grip from (12.5, 0) to (10, 2.5), straight above the light, which is an
  // angle of 90 degrees. The inscription is shifted by the same offset.
  ASSERT_EQ(light->moveGripPoint(turn, ZcGeVector3d(-2.5, 2.5, 0.0)), 1);
  EXPECT_NEAR(light->angleRotation(), std::acos(-1.0) / 2, 1e-12);
  EXPECT_TRUE((light->vectorInscription() - before).isEqualTo(ZcGeVector3d(-2.5, 2.5, 0.0)));
}

TEST(DockKind, StayTypesAndRecordVersions) {
  KxDbNet net;
  Build(net, Line(2));
  auto* dock = MakeAt<KxDbDock>(net, 1, KxDbVertex::kDock);
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->getTypeStay(), 1);
  EXPECT_EQ(dock->typeVertexNumber(), 23);
  // Only stay type 1 has a number type of its own. Any other value tried here, even -1, falls back
  // to 18.
  for (int t : {0, 2, -1}) {
    dock->setTypeStay(t);
    EXPECT_EQ(dock->typeVertexNumber(), 18) << t;
  }
  EXPECT_EQ(dock->isKindOf(KxDbVertex::kConnector), 1);
  EXPECT_EQ(dock->isKindOf(KxDbVertex::kShaft), 0);
  dock->setHeight(4.0);
  double z = 0;
  // No elevation has been set, so the dock's height alone is what the net reports at its vertex.
  ASSERT_EQ(net.getZInVertex(1, z), 1);
  EXPECT_EQ(z, 4.0);

  // Builds a dock's record: the connector's part first, then version, height 3.0, size 2.5 x 1.5,
  // axis, and drawn size -1.0 x 4.0. The callback writes the stay type last, since its form
  // depends on the version.
  auto record = [&](std::int16_t version, auto stay) {
    std::vector<std::uint8_t> bytes = ConnectorPart(net);
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    out.writeInt16(version);
    out.writeDouble(3.0);
    out.writeDouble(2.5);
    out.writeDouble(1.5);
    out.writeVector2d(ZcGeVector2d(0.0, 1.0));
    out.writeDouble(-1.0);  // a negative drawn side is ignored
    out.writeDouble(4.0);
    stay(out);
    const std::vector<std::uint8_t> own = out.buffer();
    bytes.insert(bytes.end(), own.begin(), own.end());
    return bytes;
  };
  KxDbDock v1(&net);
  v1.setTypeStay(1);
  // Version 1 has no stay type in its record, so the value set before the read remains.
  ASSERT_EQ(ReadVertex(v1, record(1, [](kxp::MemoryDwgFiler&) {})), Zcad::eOk);
  EXPECT_EQ(v1.getTypeStay(), 1);
  EXPECT_EQ(v1.getHeight(), 3.0);
  double a = 0, b = 0;
  v1.getDockDrawSize(a, b);
  // One negative side refuses the pair: 4.0 is not taken either, and both sides stay at 2.0.
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(2.0, 2.0));
  v1.getDockSize(a, b);
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(2.5, 1.5));
  KxDbDock v2(&net);
  // Version 2 files the stay type as a boolean, version 3 as a 32-bit integer. The integer is
  // taken as it is, 7 included.
  ASSERT_EQ(ReadVertex(v2, record(2, [](kxp::MemoryDwgFiler& f) { f.writeBoolean(0); })), Zcad::eOk);
  EXPECT_EQ(v2.getTypeStay(), 0);
  KxDbDock v3(&net);
  ASSERT_EQ(ReadVertex(v3, record(3, [](kxp::MemoryDwgFiler& f) { f.writeInt32(7); })), Zcad::eOk);
  EXPECT_EQ(v3.getTypeStay(), 7);
  // A later version is not refused: the sizes are read, the stay type is not.
  KxDbDock v4(&net);
  EXPECT_EQ(ReadVertex(v4, record(4, [](kxp::MemoryDwgFiler&) {})), Zcad::eOk);
  EXPECT_EQ(v4.getHeight(), 3.0);
  EXPECT_EQ(v4.getTypeStay(), 1);
  EXPECT_EQ(v4.versionKxDbDock(), 4);
}

TEST(DockKind, SizesGripsAndCopies) {
  KxDbNet net;
  Build(net, Line(3));
  auto* dock = MakeAt<KxDbDock>(net, 1, KxDbVertex::kDock);
  ASSERT_NE(dock, nullptr);
  dock->setVectorInscription(ZcGeVector3d(2.0, 0.0, 0.0));
  dock->setDockDrawSize(4.0, 2.0);
  EXPECT_EQ(dock->vectorInscription().x, 2.0);  // the setter leaves the inscription
  ZcArray<ZcGePoint3d> grips;
  dock->getGripPoints(grips, nullptr, nullptr, nullptr, nullptr);
  ASSERT_GE(grips.length(), 2);
  // The first grip sits at the end of the inscription vector, 10 + 2 = 12. The second is the upper
  // left corner of the drawn rectangle, (10 - 4 / 2, 0 + 2 / 2) = (8, 1).
  EXPECT_TRUE(ZcGePoint2d(grips[0].x, grips[0].y).isEqualTo(ZcGePoint2d(12.0, 0.0)));
  EXPECT_TRUE(ZcGePoint2d(grips[1].x, grips[1].y).isEqualTo(ZcGePoint2d(8.0, 1.0)));
  ZcArray<int> size;
  size.append(1);
  ASSERT_EQ(dock->moveGripPoint(size, ZcGeVector3d(-1.0, 1.0, 0.0)), 1);  // to (7, 2)
  double a = 0, b = 0;
  dock->getDockDrawSize(a, b);
  // The dock stays centred on its vertex, so each side is twice the corner's distance from it: 2 x
  // 3 = 6 and 2 x 2 = 4.
  EXPECT_NEAR(a, 6.0, 1e-12);
  EXPECT_NEAR(b, 4.0, 1e-12);
  EXPECT_NEAR(dock->vectorInscription().x, 3.0, 1e-12);  // dragging moves it by half the growth

  // The plan rectangle is the drawn size, not scaled.
  KxGiWorldDraw capture;
  dock->draw2d(&capture);
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  ASSERT_GE(entities.length(), 1);
  std::unique_ptr<ZcDbEntity> first(static_cast<ZcDbEntity*>(entities[0]));
  // Only the first entity is examined, but all of them were handed over, so the rest are deleted
  // here.
  for (int i = 1; i < entities.length(); ++i) delete static_cast<ZcDbEntity*>(entities[i]);
  auto* pl = ZcDbPolyline::cast(first.get());
  ASSERT_NE(pl, nullptr);
  // Corners 0 and 2 are opposite each other, so the two fix the whole rectangle: 10 +- 6 / 2 and 0
  // +- 4 / 2.
  ZcGePoint2d c0, c2;
  pl->getPointAt(0, c0);
  pl->getPointAt(2, c2);
  EXPECT_TRUE(c0.isEqualTo(ZcGePoint2d(7.0, -2.0)));
  EXPECT_TRUE(c2.isEqualTo(ZcGePoint2d(13.0, 2.0)));

  auto* other = MakeAt<KxDbDock>(net, 2, KxDbVertex::kDock);
  ASSERT_NE(other, nullptr);
  dock->setVectorAxis(ZcGeVector2d(0.0, 1.0));
  dock->setTypeStay(0);
  // A full copy brings the stay type and the drawn size but leaves the axis, which needs
  // copyDrawingParam.
  other->copyFrom(dock);
  EXPECT_EQ(other->vectorAxis().x, 1.0);  // the axis is a drawing parameter
  EXPECT_EQ(other->getTypeStay(), 0);
  other->getDockDrawSize(a, b);
  EXPECT_NEAR(a, 6.0, 1e-12);
  other->copyDrawingParam(dock);
  EXPECT_EQ(other->vectorAxis().y, 1.0);
}

TEST(DockKind, ColumnAndSlabIn3d) {
  // Height 3 on a top of 100: the column (half as wide along the axis)
  // from 100 to 102, the slab from 102 to 103, three fills.
  KxDbNet net;
  Build(net, Line(2));
  auto* dock = MakeAt<KxDbDock>(net, 1, KxDbVertex::kDock);
  ASSERT_NE(dock, nullptr);
  dock->setZRedTop(100.0);
  dock->setHeight(3.0);
  dock->setDockDrawSize(4.0, 2.0);
  kxp::RecordingDraw rec;
  ASSERT_EQ(dock->draw3d(&rec), 1);
  // The calls are pointers into the recorder, so rec must outlive every use of them. The column
  // comes first, then the slab.
  const auto prisms = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(prisms.size(), 2u);
  const kxp::RecordedCall& column = *prisms[0];
  const kxp::RecordedCall& slab = *prisms[1];
  ASSERT_EQ(column.points.size(), 5u);
  EXPECT_TRUE(column.points[0].isEqualTo(ZcGePoint3d(9.0, -1.0, 100.0)));
  EXPECT_TRUE(column.points[2].isEqualTo(ZcGePoint3d(11.0, 1.0, 100.0)));
  // The thickness is the extrusion upwards: the height 3 less the slab's 1 leaves 2 for the
  // column.
  EXPECT_NEAR(column.traits.thickness, 2.0, 1e-12);
  EXPECT_TRUE(slab.points[0].isEqualTo(ZcGePoint3d(8.0, -1.0, 102.0)));
  EXPECT_TRUE(slab.points[2].isEqualTo(ZcGePoint3d(12.0, 1.0, 102.0)));
  EXPECT_NEAR(slab.traits.thickness, 1.0, 1e-12);
  EXPECT_EQ(rec.count(kxp::GiCall::Draw), 3);
  // In virtual mode the dock draws nothing in 3D.
  dock->setVirtualMode(1);
  kxp::RecordingDraw none;
  dock->draw3d(&none);
  EXPECT_TRUE(none.calls().empty());
}

// Lights made by their nets (of the current record version) file their own
// version and fields and read them back whole.
TEST(LightKind, LightMadeByItsNetReadsItsOwnRecord) {
  // Separate nets for writing and reading, so the values cannot come from a shared vertex.
  KxDbNet net, other;
  Build(net, Line(2));
  Build(other, Line(2));
  // A precondition of the test: a net of an older record version would not show what the lights of
  // a current net do.
  ASSERT_GE(net.versionKxDbNet(), 6);
  auto* written = MakeAt<KxDbLight>(net, 1, KxDbVertex::kLight);
  auto* back = MakeAt<KxDbLight>(other, 1, KxDbVertex::kLight);
  ASSERT_NE(written, nullptr);
  ASSERT_NE(back, nullptr);
  written->setTypeLight(5);
  written->setScale(2.5);
  written->setHangerHeight(8.0);
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  written->dwgOutFields(&out);
  ASSERT_EQ(ReadVertex(*back, out.buffer()), Zcad::eOk);
  EXPECT_EQ(back->typeLight(), 5);
  EXPECT_EQ(back->scale(), 2.5);
  EXPECT_EQ(back->hangerHeight(), 8.0);
  EXPECT_EQ(back->versionKxDbLight(), 2);
}

}  // namespace
