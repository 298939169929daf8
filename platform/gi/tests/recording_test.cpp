// The recording draw: calls as data, traits at each call, model transforms,
// nesting, the viewport fallback, and the interface defaults it exposes.
#include <cmath>
#include <numbers>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <gi/RecordingDraw.h>
#include <rx/ZcRxClass.h>

#include "GiTestSupport.h"

using kxp::GiCall;
using kxp::RecordingDraw;

namespace {

// A drawing of `n` polylines of one to five points (plus `extra`), every
// third one moved by a transform, a shell, a world line and an eye
// polyline: lists of many sizes in the recording.
void RecTestScene(RecordingDraw& rec, int n, int extra) {
  ZcGiWorldGeometry& g = rec.geometry();
  std::vector<ZcGePoint3d> pts;
  for (int i = 0; i < n; ++i) {
    // One buffer serves every polyline, so each recorded call has to hold a copy of its own points
    // for the digests to come out right.
    pts.clear();
    // The count runs from 1 + extra to 5 + extra. With i = 7 and extra = 3 it is 7 % 5 + 1 + 3 = 6
    // points, at x = 10, y from 0 to 5 and z from 0 to 2.5.
    for (int k = 0; k < i % 5 + 1 + extra; ++k) pts.emplace_back(i + extra, k, 0.5 * k);
    const bool moved = i % 3 == 0;
    // The push is itself a recorded call. As i = 0 counts as moved, a scene with n above 0 starts
    // with a push at index 0 and its first polyline at index 1.
    if (moved) g.pushModelTransform(ZcGeMatrix3d::translation(ZcGeVector3d(100.0 * i, -extra, 0)));
    g.polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data());
    // Each push is undone before the next polyline, so the unmoved polylines, the shell and the
    // lines at the end are drawn without a model transform.
    if (moved) g.popModelTransform();
  }
  std::vector<Adesk::Int32> faces;
  // Each face is its vertex count followed by that many vertex indices, four integers per
  // triangle. For n = 10, i stops at 7, which gives 8 triangles, 32 integers and a highest index
  // of 9. Below n = 3 the list stays empty.
  for (int i = 0; i + 2 < n; ++i) faces.insert(faces.end(), {3, i, i + 1, i + 2});
  std::vector<ZcGePoint3d> vertices;
  for (int i = 0; i < n; ++i) vertices.emplace_back(i, extra, i);
  g.shell(static_cast<Adesk::UInt32>(vertices.size()), vertices.data(), static_cast<Adesk::UInt32>(faces.size()),
          faces.data());
  // The int becomes a double here because the braced points below do not accept a narrowing
  // conversion from a variable int.
  const double z = extra;
  const ZcGePoint3d line[2] = {{0, 0, z}, {1, 1, z}};
  g.worldLine(line);
  // The viewport geometry belongs to the same recording, so this call lands in the same list as
  // the world calls and becomes part of the digest.
  rec.viewportDraw().geometry().polylineEye(2, line);
}

using RecTestDigest = std::vector<std::tuple<GiCall, std::vector<ZcGePoint3d>, std::vector<ZcGePoint3d>,
                                             std::vector<Adesk::Int32>>>;

// Copies out what should match between two recordings of one scene: kind, points as passed, points
// in world and face list, in call order. Traits and matrices are left out, so a difference in them
// does not show here. The digest owns its data and can outlive the recording.
RecTestDigest RecTestDigestOf(const RecordingDraw& rec) {
  RecTestDigest out;
  for (const kxp::RecordedCall& c : rec.calls()) out.emplace_back(c.kind, c.points, c.worldPoints, c.faceList);
  return out;
}

// The scene recorded on a thread of its own, where no recording was made
// before.
RecTestDigest RecTestFresh(int n, int extra) {
  RecTestDigest out;
  std::thread([&] {
    RecordingDraw rec;
    // The lambda writes through a reference to the caller's local, which is sound because join
    // comes before the result is read and returned. The digest is taken while the recording still
    // exists, and the recording ends with the thread.
    RecTestScene(rec, n, extra);
    out = RecTestDigestOf(rec);
  }).join();
  return out;
}

}  // namespace

// Changes the traits between calls and then checks the early calls last: the polyline must still
// report colour 1 and no fill although both were changed after it, which shows that a call keeps
// the traits of its own moment.
TEST(RecordingDraw, RecordsEveryPrimitiveWithTheTraitsCurrentAtItsCall) {
  RecordingDraw rec;
  ZcGiWorldGeometry& g = rec.geometry();
  ZcGiSubEntityTraits& t = rec.subEntityTraits();
  t.setColor(1);
  t.setSelectionMarker(7);
  const ZcGePoint3d line[2] = {{0, 0, 0}, {10, 0, 0}};
  // The 3 is the marker of this one call. It is stored apart from the selection marker 7 held by
  // the traits, and both are checked below.
  g.polyline(2, line, nullptr, 3);
  // Takes the place of colour index 1 for the calls that follow. The components 10, 20, 30 are
  // 0x0A, 0x14, 0x1E, hence the 0x0A141E expected later.
  t.setTrueColor(ZcCmEntityColor(10, 20, 30));
  t.setFillType(kZcGiFillAlways);
  t.setLineWeight(ZcDb::kLnWt050);
  const ZcGePoint3d tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  g.polygon(3, tri);
  g.circle(ZcGePoint3d(1, 2, 3), 4.0, ZcGeVector3d::kZAxis);
  g.circularArc(ZcGePoint3d(0, 0, 0), 2.0, ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, std::numbers::pi / 2, kZcGiArcSector);
  g.text(ZcGePoint3d(5, 5, 0), ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, 2.5, 1.0, 0.0, L"ПК 12+50");
  const Adesk::Int32 faces[] = {3, 0, 1, 2};
  // The 4 is the length of the face list, not the number of faces: one count and three indices
  // describe a single triangle.
  g.shell(3, tri, 4, faces);

  // Six drawing calls were made. The trait setters change state but add no calls of their own.
  ASSERT_EQ(rec.calls().size(), 6u);
  const kxp::RecordedCall* pl = rec.first(GiCall::Polyline);
  ASSERT_NE(pl, nullptr);
  EXPECT_EQ(pl->traits.colorIndex(), 1);
  EXPECT_EQ(pl->traits.selectionMarker, 7);
  EXPECT_EQ(pl->traits.fillType, kZcGiFillNever);
  EXPECT_EQ(pl->marker, 3);
  EXPECT_EQ(pl->points.size(), 2u);

  const kxp::RecordedCall* pg = rec.first(GiCall::Polygon);
  EXPECT_EQ(pg->traits.color.trueColor(), 0x0A141Eu);
  EXPECT_EQ(pg->traits.fillType, kZcGiFillAlways);
  EXPECT_EQ(pg->traits.lineWeight, ZcDb::kLnWt050);

  const kxp::RecordedCall* arc = rec.first(GiCall::Arc);
  EXPECT_EQ(arc->arcType, kZcGiArcSector);
  EXPECT_DOUBLE_EQ(arc->sweep, std::numbers::pi / 2);
  EXPECT_EQ(rec.first(GiCall::Text)->text, L"ПК 12+50");
  EXPECT_EQ(rec.first(GiCall::Shell)->faceList.size(), 4u);
  EXPECT_EQ(rec.count(GiCall::Circle), 1);

  // The readable dump names each call with its traits and arguments.
  const std::wstring dump = rec.dump();
  // An indexed colour is dumped as a decimal number, a true colour as # and six hex digits.
  EXPECT_NE(dump.find(L"Polyline color=1"), std::wstring::npos) << dump;
  EXPECT_NE(dump.find(L"Polygon color=#0A141E"), std::wstring::npos) << dump;
  EXPECT_NE(dump.find(L"r=4"), std::wstring::npos) << dump;
  EXPECT_NE(dump.find(L"\"ПК 12+50\""), std::wstring::npos) << dump;
}

TEST(RecordingDraw, ModelTransformsCarryRecordedPointsIntoWorld) {
  RecordingDraw rec;
  ZcGiWorldGeometry& g = rec.geometry();
  const ZcGeMatrix3d move = ZcGeMatrix3d::translation(ZcGeVector3d(100, 200, 0));
  const ZcGeMatrix3d turn = ZcGeMatrix3d::rotation(std::numbers::pi / 2, ZcGeVector3d::kZAxis);
  ASSERT_TRUE(g.pushModelTransform(move));
  ASSERT_TRUE(g.pushModelTransform(turn));
  const ZcGePoint3d pts[2] = {{1, 0, 0}, {2, 0, 0}};
  g.polyline(2, pts);
  ZcGeMatrix3d m;
  g.getModelToWorldTransform(m);
  // The transform pushed last is applied to a point first, so the pushes multiply on the right:
  // move, then turn, gives move * turn.
  EXPECT_TRUE(m.isEqualTo(move * turn));
  ZcGeMatrix3d inv;
  g.getWorldToModelTransform(inv);
  EXPECT_TRUE((m * inv).isEqualTo(ZcGeMatrix3d()));
  ASSERT_TRUE(g.popModelTransform());
  // Only the move is left on the stack here, so (2,0,0) ends at (102,200,0). The first polyline
  // must keep the combined transform it was recorded with.
  g.polyline(2, pts);
  ASSERT_TRUE(g.popModelTransform());
  EXPECT_FALSE(g.popModelTransform());  // nothing left
  // A zero vector cannot be the normal of a plane, so the push is refused.
  EXPECT_FALSE(g.pushModelTransform(ZcGeVector3d(0, 0, 0)));

  const auto lines = rec.callsOf(GiCall::Polyline);
  ASSERT_EQ(lines.size(), 2u);
  // Rotated then moved: (1,0) -> (0,1) -> (100,201).
  EXPECT_TRUE(lines[0]->worldPoints[0].isEqualTo(ZcGePoint3d(100, 201, 0)));
  EXPECT_TRUE(lines[0]->worldPoints[1].isEqualTo(ZcGePoint3d(100, 202, 0)));
  EXPECT_TRUE(lines[1]->worldPoints[1].isEqualTo(ZcGePoint3d(102, 200, 0)));
  EXPECT_TRUE(lines[1]->points[1].isEqualTo(ZcGePoint3d(2, 0, 0)));  // as passed

  // The vector form pushes the plane-to-world transform of a normal.
  ASSERT_TRUE(g.pushModelTransform(ZcGeVector3d(1, 0, 0)));
  // The stack was empty before this push, so the matrix read here is that of the plane alone, and
  // its Z axis must land on the normal (1,0,0).
  g.getModelToWorldTransform(m);
  EXPECT_TRUE((m * ZcGeVector3d::kZAxis).isEqualTo(ZcGeVector3d::kXAxis));
}

TEST(RecordingDraw, NestedDrawablesAreRecordedDeeperAndRestoreTheTraits) {
  RecordingDraw rec;
  GiTestDrawable inner(
      [](ZcGiWorldDraw* wd) {
        const ZcGePoint3d p[2] = {{0, 0, 0}, {1, 1, 0}};
        wd->geometry().polyline(2, p);
        wd->geometry().pushModelTransform(ZcGeMatrix3d::translation(ZcGeVector3d(5, 0, 0)));  // left pushed
        return true;
      },
      aci(3));
  GiTestDrawable outer(
      [&](ZcGiWorldDraw* wd) {
        // Colour 5 differs from both attribute colours, 1 and 3. The later check can therefore
        // tell a return to the state just before the nested draw from a return to the outer
        // drawable's first attributes.
        wd->subEntityTraits().setColor(5);
        wd->geometry().draw(&inner);
        const ZcGePoint3d p[2] = {{0, 0, 0}, {2, 0, 0}};
        wd->geometry().polyline(2, p);
        return true;
      },
      aci(1));
  rec.drawTopLevel(&outer);
  const auto lines = rec.callsOf(GiCall::Polyline);
  // The nested draw runs to its end before the outer drawable goes on, so the inner polyline comes
  // first although it lies deeper.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->depth, 1);
  EXPECT_EQ(lines[0]->traits.colorIndex(), 3);  // the nested drawable's attributes
  EXPECT_EQ(lines[1]->depth, 0);
  EXPECT_EQ(lines[1]->traits.colorIndex(), 5);  // restored after the nested draw
  EXPECT_TRUE(lines[1]->modelToWorld.isEqualTo(ZcGeMatrix3d()));  // the nested push does not leak
  const kxp::RecordedCall* d = rec.first(GiCall::Draw);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->object, &inner);
  EXPECT_TRUE(d->result);

  // A drawable that draws itself forever is cut off.
  RecordingDraw rec2;
  GiTestDrawable* self = nullptr;
  // The drawable can only be named once it exists, so it reaches itself through a pointer captured
  // by reference and set before the first draw. The || true makes it answer true whatever the
  // nested draw returned, while still making that call.
  GiTestDrawable loop([&](ZcGiWorldDraw* wd) { return !wd->geometry().draw(self) || true; });
  self = &loop;
  rec2.drawTopLevel(&loop);
  // Each level issues one nested draw and the top level is depth 0, so a limit of N leaves N + 1
  // Draw calls in the record.
  EXPECT_EQ(rec2.count(GiCall::Draw), rec2.engine().maxDepth + 1);
}

TEST(RecordingDraw, ViewportDrawFollowsAWorldDrawThatAnswersFalse) {
  RecordingDraw rec;
  GiTestShape shape([](ZcGiWorldDraw*) { return false; },
                    [](ZcGiViewportDraw* vd) {
                      const ZcGePoint3d dc[2] = {{0, 0, 0}, {1, 1, 0}};
                      vd->geometry().polylineDc(2, dc);
                      ZcGePoint2d px;
                      vd->viewport().getNumPixelsInUnitSquare(ZcGePoint3d(), px);
                      EXPECT_GT(px.x, 0.0);
                    });
  // 200 pixels across 100 units and 100 pixels across 50 units both give 2 pixels per unit. The
  // view has to be set before the draw, since the device points are carried into world through it.
  rec.viewport().setView(ZcGePoint2d(0, 0), ZcGePoint2d(100, 50), 200, 100);
  rec.drawTopLevel(&shape);
  const kxp::RecordedCall* c = rec.first(GiCall::PolylineDc);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->viewport);
  // Device (1,1) at 2 pixels per unit is world (0.5, 0.5).
  EXPECT_TRUE(c->worldPoints[1].isEqualTo(ZcGePoint3d(0.5, 0.5, 0)));

  // The opposite case: a world draw that answers true finishes the drawing, so being asked for a
  // viewport draw at all fails the test.
  GiTestShape complete([](ZcGiWorldDraw*) { return true; }, [](ZcGiViewportDraw*) { ADD_FAILURE(); });
  rec.drawTopLevel(&complete);
}

TEST(RecordingDraw, EntityAttributesComeFromItsProperties) {
  GiDatabase d;
  // The layer's colour and line weight differ from those set on the entity below, so the checks
  // show that the entity's own values win.
  const ZcDbObjectId red = d.addLayer(L"Red", 1, ZcDb::kLnWt035);
  auto* shape = new GiTestShape([](ZcGiWorldDraw* wd) {
    const ZcGePoint3d p[2] = {{0, 0, 0}, {1, 0, 0}};
    wd->geometry().polyline(2, p);
    return true;
  });
  const ZcDbObjectId id = d.add(shape, red);
  ZcDbEntity* ent = nullptr;
  ASSERT_EQ(zcdbOpenObject(ent, id, ZcDb::kForWrite), Zcad::eOk);
  ent->setColorIndex(4);
  ent->setLineWeight(ZcDb::kLnWt070);
  ent->setLinetypeScale(2.5);
  // The changes need write access, the drawing only reads, so the entity is taken down to read
  // before it is drawn.
  ent->downgradeOpen();
  RecordingDraw rec;
  rec.drawTopLevel(ent);
  // The checks below use only what the recording holds, so the entity can be closed first.
  ent->close();
  const kxp::RecordedCall* c = rec.first(GiCall::Polyline);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->traits.layer, red);
  EXPECT_EQ(c->traits.colorIndex(), 4);
  EXPECT_EQ(c->traits.lineWeight, ZcDb::kLnWt070);
  EXPECT_DOUBLE_EQ(c->traits.linetypeScale, 2.5);
  EXPECT_NE(rec.dump().find(L"layer=Red"), std::wstring::npos);
}

TEST(RecordingDraw, ClipBoundariesAreCheckedAndRecorded) {
  RecordingDraw rec;
  ZcGiWorldGeometry& g = rec.geometry();
  ZcGiClipBoundary bad;
  bad.m_vNormal = ZcGeVector3d::kZAxis;
  // The normal is valid here, which leaves the single point as the reason for the refusal. The
  // next boundary turns this round, with two points, which are enough, and no normal.
  bad.m_aptPoints.append(ZcGePoint2d(0, 0));
  EXPECT_FALSE(g.pushClipBoundary(&bad));  // one point
  ZcGiClipBoundary flat;
  flat.m_aptPoints.append(ZcGePoint2d(0, 0));
  flat.m_aptPoints.append(ZcGePoint2d(1, 1));
  EXPECT_FALSE(g.pushClipBoundary(&flat));  // zero normal
  flat.m_vNormal = ZcGeVector3d::kZAxis;
  EXPECT_TRUE(g.pushClipBoundary(&flat));
  g.popClipBoundary();
  g.popClipBoundary();  // an empty stack stays empty
  // Refused pushes are recorded as well: two that failed and one that succeeded make three.
  EXPECT_EQ(rec.count(GiCall::PushClipBoundary), 3);
  EXPECT_EQ(rec.engine().clips.depth(), 0);
}

// The transform, pushed matrix, clip boundary and traits each call reports
// stay its own through thousands of later calls (which grow the record),
// a clear of the recording and the recording's end, for a copy of the call.
TEST(RecordingDraw, EachCallKeepsItsOwnTransformBoundaryAndTraits) {
  // Declared outside the block so that the copies outlive the recording they were taken from.
  std::vector<kxp::RecordedCall> copies;
  {
    RecordingDraw rec;
    ZcGiWorldGeometry& g = rec.geometry();
    ZcGiSubEntityTraits& t = rec.subEntityTraits();
    ZcGiClipBoundary clip;
    clip.m_vNormal = ZcGeVector3d::kZAxis;
    for (const ZcGePoint2d& p : {ZcGePoint2d(0, 0), ZcGePoint2d(4, 0), ZcGePoint2d(4, 3)}) clip.m_aptPoints.append(p);
    ASSERT_TRUE(g.pushClipBoundary(&clip));
    const ZcGePoint3d line[2] = {{0, 0, 0}, {1, 0, 0}};
    for (int i = 0; i < 5000; ++i) {
      // Calls 0 and 1 carry marker 0, calls 4998 and 4999 carry marker 2499. Each value must
      // appear on its own pair, whether or not the recording stores equal traits once.
      t.setSelectionMarker(i / 2);  // pairs of calls with the same traits
      // Pushed at i = 0, 1000, 2000, 3000 and 4000 and not popped, so the offsets add up to 10000
      // by the last call.
      if (i % 1000 == 0) g.pushModelTransform(ZcGeMatrix3d::translation(ZcGeVector3d(i, 0, 0)));
      g.polyline(2, line, nullptr, -1);
    }
    ASSERT_EQ(rec.count(GiCall::Polyline), 5000);
    const std::vector<const kxp::RecordedCall*> lines = rec.callsOf(GiCall::Polyline);
    for (int i = 0; i < 5000; ++i) {
      ASSERT_EQ(lines[i]->traits.selectionMarker, i / 2) << i;
      // Every pushed transform moves the line on by its own offset.
      double x = 0;
      // For i = 2500 the loop adds 0, 1000 and 2000, so x is 3000 and the end of the line is
      // expected at 3001.
      for (int k = 0; k <= i; k += 1000) x += k;
      ASSERT_EQ(lines[i]->worldPoints[1].x, x + 1) << i;
      ASSERT_TRUE(lines[i]->modelToWorld.isEqualTo(ZcGeMatrix3d::translation(ZcGeVector3d(x, 0, 0)))) << i;
    }
    const std::vector<const kxp::RecordedCall*> pushes = rec.callsOf(GiCall::PushModelTransform);
    ASSERT_EQ(pushes.size(), 5u);
    // A push reports the matrix it was given, 3000, and not the accumulated 6000 that holds after
    // it.
    EXPECT_TRUE(pushes[3]->matrix.isEqualTo(ZcGeMatrix3d::translation(ZcGeVector3d(3000, 0, 0))));
    EXPECT_TRUE(rec.first(GiCall::Polyline)->matrix.isEqualTo(ZcGeMatrix3d()));
    // Copied by value before the clear, because the pointers refer to calls that the clear
    // removes.
    copies.push_back(*rec.first(GiCall::PushClipBoundary));
    copies.push_back(*lines[4999]);
    rec.clear();
    g.polyline(2, line, nullptr, -1);
    // Clearing drops the calls but not the current traits, so the new call still carries the last
    // marker that was set, 2499.
    EXPECT_EQ(rec.calls().back().traits.selectionMarker, 2499);
  }
  ASSERT_EQ(copies[0].boundary.m_aptPoints.length(), 3);
  EXPECT_EQ(copies[0].boundary.m_aptPoints[2], ZcGePoint2d(4, 3));
  EXPECT_EQ(copies[1].traits.selectionMarker, 2499);
  EXPECT_TRUE(copies[1].modelToWorld.isEqualTo(ZcGeMatrix3d::translation(ZcGeVector3d(10000, 0, 0))));
  // The next recording starts empty (in the list the last one left) with
  // its own traits and transform.
  RecordingDraw next;
  EXPECT_TRUE(next.calls().empty());
  const ZcGePoint3d line[2] = {{0, 0, 0}, {1, 0, 0}};
  next.geometry().polyline(2, line, nullptr, -1);
  ASSERT_EQ(next.calls().size(), 1u);
  // The marker is back at 0, so the traits of the earlier recording are not carried over, unlike
  // after a clear.
  EXPECT_EQ(next.calls()[0].traits.selectionMarker, 0);
  EXPECT_TRUE(next.calls()[0].modelToWorld.isEqualTo(ZcGeMatrix3d()));
  EXPECT_EQ(copies[1].traits.selectionMarker, 2499);
}

// The registered class names start with AcGi although the C++ classes start with ZcGi. Code that
// looks classes up by name depends on these strings, so renaming a C++ class must not change them.
TEST(DrawingInterfaces, HostClassesAreRegisteredUnderTheHostNames) {
  EXPECT_STREQ(ZcGiWorldDraw::desc()->name(), L"AcGiWorldDraw");
  EXPECT_STREQ(ZcGiViewportDraw::desc()->name(), L"AcGiViewportDraw");
  EXPECT_STREQ(ZcGiSubEntityTraits::desc()->name(), L"AcGiSubEntityTraits");
  EXPECT_STREQ(ZcGiContext::desc()->name(), L"AcGiContext");
  EXPECT_STREQ(ZcGiWorldGeometry::desc()->name(), L"AcGiWorldGeometry");
  EXPECT_STREQ(ZcGiDrawable::desc()->name(), L"AcGiDrawable");
  RecordingDraw rec;
  EXPECT_TRUE(rec.isKindOf(ZcGiWorldDraw::desc()));
  EXPECT_TRUE(rec.isKindOf(ZcGiCommonDraw::desc()));
  // The viewport side is a separate object reached through viewportDraw(), so the recording itself
  // is a world draw only.
  EXPECT_FALSE(rec.isKindOf(ZcGiViewportDraw::desc()));
  EXPECT_TRUE(rec.viewportDraw().isKindOf(ZcGiViewportDraw::desc()));
  EXPECT_EQ(ZcGiWorldDraw::cast(&rec), &rec);
}

TEST(DrawingInterfaces, GeometryDefaultsDrawThroughPolyline) {
  // A minimal geometry of the kind a system capture layer writes: it only
  // implements the pure operations; worldLine, polypoint and the polyline
  // options form come from the interface.
  struct Capture : ZcGiWorldGeometry {
    // The drawing operations are const in the interface, so what they collect has to be mutable.
    mutable std::vector<std::vector<ZcGePoint3d>> lines;
    mutable std::vector<Adesk::LongPtr> markers;
    // The offset differs from identity so that a line passed on without conversion to model
    // coordinates would show up in the test.
    ZcGeMatrix3d toWorld = ZcGeMatrix3d::translation(ZcGeVector3d(10, 0, 0));
    void getModelToWorldTransform(ZcGeMatrix3d& m) const override { m = toWorld; }
    void getWorldToModelTransform(ZcGeMatrix3d& m) const override { m = toWorld.inverse(); }
    bool pushModelTransform(const ZcGeVector3d&) override { return false; }
    bool pushModelTransform(const ZcGeMatrix3d&) override { return false; }
    bool popModelTransform() override { return false; }
    bool circle(const ZcGePoint3d&, const double, const ZcGeVector3d&) const override { return false; }
    bool circle(const ZcGePoint3d&, const ZcGePoint3d&, const ZcGePoint3d&) const override { return false; }
    bool circularArc(const ZcGePoint3d&, const double, const ZcGeVector3d&, const ZcGeVector3d&, const double,
                     const ZcGiArcType) const override { return false; }
    bool circularArc(const ZcGePoint3d&, const ZcGePoint3d&, const ZcGePoint3d&, const ZcGiArcType) const override {
      return false;
    }
    bool polyline(const Adesk::UInt32 n, const ZcGePoint3d* p, const ZcGeVector3d*, Adesk::LongPtr m) const override {
      // The points are copied, since the caller's array need not last beyond the call.
      lines.emplace_back(p, p + n);
      markers.push_back(m);
      return false;
    }
    using ZcGiGeometry::polyline;
    bool polygon(const Adesk::UInt32, const ZcGePoint3d*) const override { return false; }
    bool mesh(const Adesk::UInt32, const Adesk::UInt32, const ZcGePoint3d*, const ZcGiEdgeData*, const ZcGiFaceData*,
              const ZcGiVertexData*, const bool) const override { return false; }
    bool shell(const Adesk::UInt32, const ZcGePoint3d*, const Adesk::UInt32, const Adesk::Int32*, const ZcGiEdgeData*,
               const ZcGiFaceData*, const ZcGiVertexData*, const resbuf*, const bool) const override { return false; }
    bool text(const ZcGePoint3d&, const ZcGeVector3d&, const ZcGeVector3d&, const double, const double, const double,
              const wchar_t*) const override { return false; }
    bool text(const ZcGePoint3d&, const ZcGeVector3d&, const ZcGeVector3d&, const wchar_t*, const Adesk::Int32,
              const bool, const ZcGiTextStyle&) const override { return false; }
    bool xline(const ZcGePoint3d&, const ZcGePoint3d&) const override { return false; }
    bool ray(const ZcGePoint3d&, const ZcGePoint3d&) const override { return false; }
    bool pline(const ZcDbPolyline&, Adesk::UInt32, Adesk::UInt32) const override { return false; }
    bool draw(ZcGiDrawable*) const override { return false; }
    bool pushClipBoundary(ZcGiClipBoundary*) override { return false; }
    void popClipBoundary() override {}
    void setExtents(ZcGePoint3d*) const override {}
  } capture;

  const ZcGePoint3d world[2] = {{10, 5, 0}, {20, 5, 0}};
  // The world line goes through the inverse transform before it reaches polyline: (10,5,0) less
  // the offset of 10 gives (0,5,0).
  capture.worldLine(world);
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_TRUE(capture.lines[0][0].isEqualTo(ZcGePoint3d(0, 5, 0)));  // carried into model coordinates
  EXPECT_TRUE(capture.lines[0][1].isEqualTo(ZcGePoint3d(10, 5, 0)));

  const ZcGePoint3d dots[2] = {{1, 1, 0}, {2, 2, 0}};
  const Adesk::LongPtr marks[2] = {11, 12};
  capture.polypoint(2, dots, nullptr, marks);
  // One line from worldLine and one for each of the two dots. Index 2 is therefore the second dot,
  // with marker 12.
  ASSERT_EQ(capture.lines.size(), 3u);
  EXPECT_TRUE(capture.lines[2][0].isEqualTo(capture.lines[2][1]));  // zero length
  EXPECT_EQ(capture.markers[2], 12);

  ZcGePoint3d pts[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  // This overload is visible only through the using declaration in Capture, because overriding one
  // polyline hides the others of that name. The default unpacks the object, and its marker 42
  // arrives at the override.
  capture.polyline(ZcGiPolyline(3, pts, nullptr, 42));
  EXPECT_EQ(capture.lines.back().size(), 3u);
  EXPECT_EQ(capture.markers.back(), 42);
}

// A recording takes the lists a finished one leaves (after it is destroyed
// or cleared): whatever the earlier drawing was, larger, smaller or the
// same, each call holds exactly its own points, world points and faces.
TEST(RecordingDraw, ListsLeftByAFinishedRecordingHoldNothingOfIt) {
  struct Case {
    int n1, extra1, n2, extra2;
  };
  // The pairs cover the same size again, a small scene before a large one with longer lists, a
  // large one before a small one, and a moderate reduction. Stale points would show best where a
  // long list is reused for a short one.
  for (const Case& k : {Case{40, 0, 40, 0}, Case{10, 0, 300, 4}, Case{300, 6, 10, 0}, Case{200, 3, 150, 1}}) {
    SCOPED_TRACE(::testing::Message() << k.n1 << "/" << k.extra1 << " then " << k.n2 << "/" << k.extra2);
    // Taken on a new thread so that the reference cannot itself be affected by lists left behind
    // on this one.
    const RecTestDigest expected = RecTestFresh(k.n2, k.extra2);
    ASSERT_GT(expected.size(), static_cast<std::size_t>(k.n2));
    // The call is copied out before the first recording is destroyed at the end of the lambda,
    // which is what leaves its lists for the second. Index 1 is the first polyline, with 1 +
    // extra1 points, as index 0 is the push for i = 0.
    kxp::RecordedCall kept = [&] {
      RecordingDraw first;
      RecTestScene(first, k.n1, k.extra1);
      return first.calls()[1];
    }();
    const std::vector<ZcGePoint3d> keptPoints = kept.points;
    {
      RecordingDraw second;
      RecTestScene(second, k.n2, k.extra2);
      EXPECT_EQ(RecTestDigestOf(second), expected);
      // Cleared, the same recording starts again from what it left.
      second.clear();
      RecTestScene(second, k.n2, k.extra2);
      EXPECT_EQ(RecTestDigestOf(second), expected);
      second.clear();
      // Goes back to the first scene's size within the same recording, so in the second case lists
      // filled for 300 polylines are reused for 10.
      RecTestScene(second, k.n1, k.extra1);
      EXPECT_EQ(RecTestDigestOf(second), RecTestFresh(k.n1, k.extra1));
    }
    // A copy of a call keeps its own points through later recordings.
    EXPECT_EQ(kept.points, keptPoints);
  }
}
