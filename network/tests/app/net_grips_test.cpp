// Grips of a net: the grip list and its records, plan moves with the grip
// fix types (checked against the grade identity z_end = z_start - tan(b) L),
// refused moves, casings pulled back, and the dynamic dimension texts.
#include "KxDbNet.h"
#include "KxDbCase.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtExports.h"
#include "KxNtGripData.h"

#include "NetworkTestSupport.h"

#include <dbent/AlignedDimension.h>
#include <dbent/DimData.h>
#include <dbent/GripData.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using nttest::Build;
using nttest::Line;

struct GripList {
  ZcGePoint3dArray points;
  ZcArray<int> types, kinds, ids;
  ZcArray<ZcGeVector2d> directions;
};

GripList GripsOf(const KxDbNet& net) {
  GripList g;
  ZcDbIntArray modes, geomIds;
  EXPECT_EQ(net.getGripPoints(g.points, modes, geomIds, &g.types, &g.directions, &g.kinds, &g.ids), Zcad::eOk);
  return g;
}

ZcGePoint2d At(const KxDbNet& net, int i) {
  ZcGePoint2d p;
  net.getPointAt(i, p);
  return p;
}

// The fix type answer of the outside module, switchable per test.
int g_fixAnswer = 0;
int g_fixType = 0;
int FixTypeQuery(const CString&, int& type) {
  type = g_fixType;
  return g_fixAnswer;
}
int GroundAt150(const ZcGePoint2d&, double& z, int mode) {
  z = 150.0;
  return mode == 1 ? 1 : 0;
}

class NetGrips : public nttest::DrawingTest {
protected:
  void SetUp() override {
    nttest::DrawingTest::SetUp();
    kxntSetGripFixTypeGetFunc(&FixTypeQuery);
    g_fixAnswer = 0;
    KxDbNet::m_eGripFixType = KxDbNet::kGripFixNone;
  }
  void TearDown() override {
    kxntSetGripFixTypeGetFunc(nullptr);
    kxntSetElevationAtPointPtr(nullptr);
    KxDbNet::m_eGripFixType = KxDbNet::kGripFixNone;
    nttest::DrawingTest::TearDown();
  }
  // The plan grip index of vertex k (no casings before it).
  static int VertexGrip(int k) { return 2 * k; }
  void Move(KxDbNet& net, std::initializer_list<int> indices, const ZcGeVector3d& offset) {
    ZcDbIntArray list;
    for (int i : indices) list.append(i);
    ASSERT_EQ(net.moveGripPointsAt(list, offset), Zcad::eOk);
  }
};

TEST_F(NetGrips, ListOrderTypesAndKinds) {
  KxDbNet net;
  Build(net, Line(2));
  GripList g = GripsOf(net);
  ASSERT_EQ(g.points.length(), 3);
  const int types[] = {0, 11, 0}, kinds[] = {1, 0, 1};
  int id0 = -1, id1 = -1;
  net.getVertexId(0, id0);
  net.getVertexId(1, id1);
  const int ids[] = {id0, 0, id1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g.types[i], types[i]) << i;
    EXPECT_EQ(g.kinds[i], kinds[i]) << i;
    EXPECT_EQ(g.ids[i], ids[i]) << i;
  }
  EXPECT_TRUE(g.points[1].isEqualTo(ZcGePoint3d(5.0, 0.0, 99.75)));

  // Casings come first, inscriptions after the plan grips, breaks last.
  auto* casing = new KxDbCase(net.segmentInfo(0));
  casing->setId(7);
  casing->setStartDist(2.0);
  casing->setEndDist(4.0);
  net.segmentInfo(0)->addCase(casing);
  ASSERT_EQ(net.addBreakOfNet(0.7, 0.8), 1);
  net.setTypeNet(L"В1");
  ASSERT_EQ(net.addInscription(ZcGePoint3d(5.0, 1.0, 0.0)), 1);
  g = GripsOf(net);
  ASSERT_EQ(g.points.length(), 3 + 3 + 1 + 2);
  EXPECT_EQ(g.kinds[0], 3);
  EXPECT_EQ(g.kinds[2], 4);
  EXPECT_EQ(g.ids[0], 7);
  EXPECT_EQ(g.types[6], 2);  // the inscription
  EXPECT_EQ(g.types[7], 4);  // break start, then its end
  EXPECT_NEAR(g.points[7].x, 7.0, 1e-9);
  EXPECT_NEAR(g.points[8].x, 8.0, 1e-9);
}

TEST_F(NetGrips, ClosedNetDropsItsLastVertexAndMovesItWithTheFirst) {
  KxDbNet net;
  Build(net, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  net.setClosed(1);
  const GripList g = GripsOf(net);
  EXPECT_EQ(g.points.length(), 2 * 5 - 2);
  Move(net, {0}, ZcGeVector3d(1.0, 1.0, 0.0));
  EXPECT_TRUE(At(net, 0).isEqualTo(ZcGePoint2d(1.0, 1.0)));
  EXPECT_TRUE(At(net, 4).isEqualTo(ZcGePoint2d(1.0, 1.0)));
  EXPECT_TRUE(At(net, 1).isEqualTo(ZcGePoint2d(10.0, 0.0)));
}

TEST_F(NetGrips, MoveOntoANeighbourChangesNoVertex) {
  KxDbNet net;
  Build(net, Line(3));
  Move(net, {VertexGrip(1)}, ZcGeVector3d(-10.0, 0.0, 0.0));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(At(net, i).isEqualTo(ZcGePoint2d(10.0 * i, 0.0))) << i;
  // A plain move goes through and leaves object snaps off until drawn.
  Move(net, {VertexGrip(1)}, ZcGeVector3d(0.0, 3.0, 0.0));
  EXPECT_TRUE(At(net, 1).isEqualTo(ZcGePoint2d(10.0, 3.0)));
  ZcGePoint3dArray snaps;
  ZcDbIntArray geomIds;
  EXPECT_EQ(net.getOsnapPoints(ZcDb::kOsModeEnd, 0, ZcGePoint3d(10, 3, 0), ZcGePoint3d(), ZcGeMatrix3d(), snaps,
                               geomIds),
            Zcad::eOk);
  EXPECT_TRUE(snaps.isEmpty());
}

// Four vertices along X, the middle ones moved up by 5: every segment has
// start 100 - i and end 99.5 - i and a grade of atan(0.05 i + 0.05).
struct FixCase {
  int type;
  int vertex;
};

class NetGripFix : public NetGrips, public ::testing::WithParamInterface<FixCase> {};

TEST_P(NetGripFix, GradesKeptAsTheFixTypeSays) {
  const FixCase c = GetParam();
  KxDbNet net;
  Build(net, Line(4));
  std::vector<double> zs, ze, tanB;
  for (int i = 0; i < 3; ++i) {
    KxDbSegmentInfo* s = net.segmentInfo(i);
    s->setZInStartOfSegment(100.0 - i);
    s->setZInEndOfSegment(99.5 - i);
    s->setBias(std::atan(0.05 * i + 0.05));
    zs.push_back(100.0 - i);
    ze.push_back(99.5 - i);
    tanB.push_back(0.05 * i + 0.05);
  }
  g_fixAnswer = 1;
  g_fixType = c.type;
  Move(net, {VertexGrip(c.vertex)}, ZcGeVector3d(0.0, 5.0, 0.0));
  EXPECT_EQ(KxDbNet::m_eGripFixType, c.type);
  const int k = c.vertex;
  auto L = [&](int i) { return At(net, i).distanceTo(At(net, i + 1)); };
  auto s = [&](int i) { return net.segmentInfo(i); };
  if (c.type == KxDbNet::kGripFixIncomingGrade || c.type == KxDbNet::kGripFixGrades) {
    // The incoming segment keeps its start and grade (the first vertex has
    // none: the outgoing start stays).
    double delta = 0.0;
    if (k >= 1) {
      EXPECT_DOUBLE_EQ(s(k - 1)->zInStartOfSegment(), zs[k - 1]);
      EXPECT_NEAR(s(k - 1)->zInStartOfSegment() - s(k - 1)->zInEndOfSegment(), tanB[k - 1] * L(k - 1), 1e-9);
      delta = s(k - 1)->zInEndOfSegment() - ze[k - 1];
    }
    EXPECT_NEAR(s(k)->zInStartOfSegment(), zs[k] + delta, 1e-9);
    if (c.type == KxDbNet::kGripFixIncomingGrade) {
      EXPECT_DOUBLE_EQ(s(k)->zInEndOfSegment(), ze[k]);
    } else {
      EXPECT_NEAR(s(k)->zInStartOfSegment() - s(k)->zInEndOfSegment(), tanB[k] * L(k), 1e-9);
      const double shift = s(k)->zInEndOfSegment() - ze[k];
      for (int j = k + 1; j < 3; ++j) {
        EXPECT_NEAR(s(j)->zInStartOfSegment(), zs[j] + shift, 1e-9);
        EXPECT_NEAR(s(j)->zInEndOfSegment(), ze[j] + shift, 1e-9);
      }
    }
  } else {
    // Outgoing grade: its end stays, its start follows; the incoming end
    // moves by the same amount.
    EXPECT_DOUBLE_EQ(s(k)->zInEndOfSegment(), ze[k]);
    EXPECT_NEAR(s(k)->zInStartOfSegment() - s(k)->zInEndOfSegment(), tanB[k] * L(k), 1e-9);
    EXPECT_NEAR(s(k - 1)->zInEndOfSegment() - ze[k - 1], s(k)->zInStartOfSegment() - zs[k], 1e-9);
    EXPECT_DOUBLE_EQ(s(k - 1)->zInStartOfSegment(), zs[k - 1]);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, NetGripFix,
                         ::testing::Values(FixCase{KxDbNet::kGripFixGrades, 0}, FixCase{KxDbNet::kGripFixGrades, 1},
                                           FixCase{KxDbNet::kGripFixGrades, 2},
                                           FixCase{KxDbNet::kGripFixIncomingGrade, 1},
                                           FixCase{KxDbNet::kGripFixOutgoingGrade, 2}));

TEST_F(NetGrips, FixTypeQueryAnsweringNothingKeepsThePreviousType) {
  KxDbNet net;
  Build(net, Line(3));
  net.segmentInfo(0)->setBias(std::atan(0.1));
  KxDbNet::m_eGripFixType = KxDbNet::kGripFixIncomingGrade;
  g_fixAnswer = 0;
  g_fixType = KxDbNet::kGripFixNone;
  const double end = net.segmentInfo(1)->zInEndOfSegment();
  Move(net, {VertexGrip(1)}, ZcGeVector3d(0.0, 10.0, 0.0));
  EXPECT_EQ(KxDbNet::m_eGripFixType, KxDbNet::kGripFixIncomingGrade);
  EXPECT_NEAR(net.segmentInfo(0)->zInEndOfSegment(), 100.0 - 0.1 * std::sqrt(200.0), 1e-9);
  EXPECT_DOUBLE_EQ(net.segmentInfo(1)->zInEndOfSegment(), end);
}

TEST_F(NetGrips, DepthFollowsTheGroundAndTwoGripsTriggerNothing) {
  KxDbNet net;
  Build(net, Line(3));
  net.vertex(1)->setZRedTop(140.0);
  kxntSetElevationAtPointPtr(&GroundAt150);
  g_fixAnswer = 1;
  g_fixType = KxDbNet::kGripFixDepth;
  const double in = net.segmentInfo(0)->zInEndOfSegment(), out = net.segmentInfo(1)->zInStartOfSegment();
  Move(net, {VertexGrip(1)}, ZcGeVector3d(0.0, 2.0, 0.0));
  EXPECT_NEAR(net.segmentInfo(0)->zInEndOfSegment(), in + 10.0, 1e-9);
  EXPECT_NEAR(net.segmentInfo(1)->zInStartOfSegment(), out + 10.0, 1e-9);
  EXPECT_DOUBLE_EQ(net.segmentInfo(0)->zInStartOfSegment(), 100.0);

  Move(net, {VertexGrip(1), VertexGrip(2)}, ZcGeVector3d(0.0, 2.0, 0.0));
  EXPECT_NEAR(net.segmentInfo(0)->zInEndOfSegment(), in + 10.0, 1e-9);
}

// Inscriptions and breaks slide along the net to the projection of the
// moved point; a well's size grip sets its drawn diameter.
TEST_F(NetGrips, InscriptionBreakAndWellGripsMove) {
  KxDbNet net;
  Build(net, Line(3));
  net.setTypeNet(L"В1");
  ASSERT_EQ(net.addInscription(ZcGePoint3d(5.0, 0.0, 0.0)), 1);
  ASSERT_EQ(net.addBreakOfNet(1.2, 1.6), 1);
  ASSERT_NE(net.changeTypeVertex(2, KxDbVertex::kShaft), nullptr);
  const GripList g = GripsOf(net);
  int inscription = -1, wellSize = -1, breakStart = -1;
  for (int i = 0; i < g.points.length(); ++i) {
    if (g.types[i] == 2 && inscription < 0) inscription = i;
    if (g.kinds[i] == 2) wellSize = i;
    if (g.types[i] == 4 && breakStart < 0) breakStart = i;
  }
  ASSERT_GE(inscription, 0);
  ASSERT_GE(wellSize, 0);
  ASSERT_GE(breakStart, 0);
  Move(net, {inscription}, ZcGeVector3d(3.0, 1.0, 0.0));
  EXPECT_NEAR(net.inscription(0), 0.8, 1e-9);
  Move(net, {breakStart}, ZcGeVector3d(-1.0, 2.0, 0.0));
  double start = 0.0, end = 0.0;
  net.getBreakOfNet(0, start, end);
  EXPECT_NEAR(start, 1.1, 1e-9);
  EXPECT_NEAR(end, 1.6, 1e-9);
  // The size grip stands half the drawn diameter (1.0) left of the well.
  EXPECT_NEAR(g.points[wellSize].x, 19.5, 1e-9);
  Move(net, {wellSize}, ZcGeVector3d(-0.5, 0.0, 0.0));
  ZcArray<ZcGePoint3d> own;
  net.vertex(2)->getGripPoints(own, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NEAR(own[0].x, 19.0, 1e-9);
}

// Several inscriptions dragged together all move by the offset.
TEST_F(NetGrips, InscriptionsDraggedTogetherAllMove) {
  KxDbNet net;
  Build(net, Line(8));
  net.setTypeNet(L"В1");
  for (const double x : {5.0, 25.0, 45.0}) ASSERT_EQ(net.addInscription(ZcGePoint3d(x, 0.0, 0.0)), 1);
  // Plan grips 0 to 14, then the three inscriptions.
  Move(net, {15, 16, 17}, ZcGeVector3d(3.0, 1.0, 0.0));
  EXPECT_NEAR(net.inscription(0), 0.8, 1e-9);
  EXPECT_NEAR(net.inscription(1), 2.8, 1e-9);
  EXPECT_NEAR(net.inscription(2), 4.8, 1e-9);
}

TEST_F(NetGrips, CasingsArePulledBackOntoAShortenedSegment) {
  KxDbNet net;
  Build(net, Line(3));
  auto* casing = new KxDbCase(net.segmentInfo(0));
  casing->setStartDist(8.0);
  casing->setEndDist(9.0);
  net.segmentInfo(0)->addCase(casing);
  // Vertex 1 is the fourth grip (the casing's three come first).
  Move(net, {3 + VertexGrip(1)}, ZcGeVector3d(-5.0, 0.0, 0.0));
  EXPECT_DOUBLE_EQ(casing->startDist(), 1e-10);
  EXPECT_NEAR(casing->endDist(), 5.0 - 1e-10, 1e-12);
}

// --- the grip-data layer and the dimension texts ---

struct Hover {
  ZcDbGripDataPtrArray grips;
  ~Hover() { kxp::DeleteGripDataArray(grips); }
};

// The grip dimensions a caller asked for are the caller's to free.
void FreeDims(ZcArray<ZcDbDimData*>& dims) {
  for (int i = 0; i < dims.length(); ++i) {
    delete dims[i]->dimension();
    delete dims[i];
  }
  dims.setLogicalLength(0);
}

std::vector<CString> Texts(const ZcArray<ZcDbDimData*>& dims) {
  std::vector<CString> texts;
  for (int i = 0; i < dims.length(); ++i) texts.emplace_back(dims[i]->dimension()->dimensionTextConst());
  return texts;
}

TEST_F(NetGrips, RecordsDimensionsAndTheirRefresh) {
  auto* net = new KxDbNet();
  Build(*net, Line(3));
  net->setIsPipe(1);
  net->segmentInfo(0)->setBias(0.05);
  net->segmentInfo(1)->setBias(0.05);
  const ZcDbObjectId id = nttest::Append(db, net);
  Hover hover;
  ASSERT_EQ(net->getGripPoints(hover.grips, 1.0, 5, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(hover.grips.length(), 5);
  auto* middle = static_cast<KxNtGripData*>(hover.grips[2]->appData());
  EXPECT_EQ(middle->kind, 1);
  EXPECT_EQ(middle->vertexIndex, 1);
  EXPECT_EQ(middle->index, 2);
  net->close();

  ZcArray<ZcDbDimData*> dims;
  KxDbNet::dim_gripDimensionFunc(hover.grips[2], id, 1.0, dims);
  ASSERT_EQ(dims.length(), 4);
  const std::vector<CString> texts = Texts(dims);
  EXPECT_EQ(texts[0], CString(L"Длина: 10.00\n Уклон: 0.05"));
  EXPECT_EQ(texts[1], CString(L"Длина: 10.00\n Уклон: 0.05"));
  EXPECT_EQ(texts[2], CString(L"Отметка: 99.50"));
  EXPECT_EQ(texts[3], CString(L"Отметка: 99.50"));
  // Five units from the vertex along the segment, in space.
  auto* up = ZcDbAlignedDimension::cast(dims[2]->dimension());
  const ZcGeVector3d along = (ZcGePoint3d(20.0, 0.0, 99.0) - ZcGePoint3d(10.0, 0.0, 99.5)).normal();
  EXPECT_TRUE(up->xLine1Point().isEqualTo(ZcGePoint3d(10.0, 0.0, 99.5) + 5.0 * along));
  EXPECT_TRUE(up->dimLinePoint().isEqualTo(up->xLine2Point()));
  EXPECT_TRUE(dims[0]->isDimFocal());
  EXPECT_FALSE(dims[0]->isDimEditable());
  // Typing a value changes nothing.
  const ZcGeVector3d offset(1.0, 2.0, 0.0);
  EXPECT_TRUE(dims[0]->dimSetFunc()(dims[0], nullptr, 42.0, offset).isEqualTo(offset));

  // The drag: lengths follow, elevations hide.
  ASSERT_EQ(zcdbOpenObject(net, id, ZcDb::kForWrite), Zcad::eOk);
  ZcDbVoidPtrArray moved;
  moved.append(middle);
  ASSERT_EQ(net->moveGripPointsAt(moved, ZcGeVector3d(0.0, 5.0, 0.0), 0), Zcad::eOk);
  EXPECT_EQ(Texts(dims)[0].Left(12), CString(L"Длина: 11.18"));
  EXPECT_TRUE(dims[2]->isDimInvisible());
  EXPECT_TRUE(dims[3]->isDimInvisible());
  EXPECT_TRUE(ZcDbAlignedDimension::cast(dims[1]->dimension())->xLine1Point().isEqualTo(ZcGePoint3d(5.0, 2.5, 99.75)));
  net->gripStatus(ZcDb::kGripsToBeDeleted);
  // A blocked net offers no grip.
  net->setBlocked(1);
  Hover none;
  EXPECT_EQ(net->getGripPoints(none.grips, 1.0, 5, ZcGeVector3d::kZAxis, 0), Zcad::eOnLockedLayer);
  EXPECT_TRUE(none.grips.isEmpty());
  net->close();
  FreeDims(dims);
}

TEST_F(NetGrips, CableLengthsWellDiameterAndCasingLength) {
  auto* net = new KxDbNet();
  Build(*net, Line(3));
  ASSERT_NE(net->changeTypeVertex(2, KxDbVertex::kShaft), nullptr);
  auto* casing = new KxDbCase(net->segmentInfo(0));
  casing->setId(9);
  casing->setStartDist(2.0);
  casing->setEndDist(5.5);
  net->segmentInfo(0)->addCase(casing);
  const ZcDbObjectId id = nttest::Append(db, net);
  Hover hover;
  ASSERT_EQ(net->getGripPoints(hover.grips, 1.0, 5, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  net->close();
  auto textsOfKind = [&](int kind) {
    for (int i = 0; i < hover.grips.length(); ++i) {
      if (static_cast<KxNtGripData*>(hover.grips[i]->appData())->kind != kind) continue;
      ZcArray<ZcDbDimData*> dims;
      KxDbNet::dim_gripDimensionFunc(hover.grips[i], id, 1.0, dims);
      const std::vector<CString> texts = Texts(dims);
      FreeDims(dims);
      return texts;
    }
    return std::vector<CString>();
  };
  const std::vector<CString> vertex = textsOfKind(1);
  ASSERT_EQ(vertex.size(), 2u);
  EXPECT_EQ(vertex[0], CString(L"10.00"));
  const std::vector<CString> well = textsOfKind(2);
  ASSERT_EQ(well.size(), 1u);
  EXPECT_EQ(well[0], CString(L"D=1000.00"));
  const std::vector<CString> sleeve = textsOfKind(4);
  ASSERT_EQ(sleeve.size(), 1u);
  EXPECT_EQ(sleeve[0], CString(L"Длина: 3.50"));
  EXPECT_TRUE(textsOfKind(0).empty());
}

TEST_F(NetGrips, ADragRedrawsOnlyThePartsNextToTheMovedGrip) {
  KxDbNet net;
  Build(net, Line(8));
  Move(net, {VertexGrip(4)}, ZcGeVector3d(0.0, 2.0, 0.0));
  kxp::RecordingDraw first, second;
  first.setDragging(true);
  second.setDragging(true);
  ASSERT_TRUE(net.worldDraw(&first));
  ASSERT_TRUE(net.worldDraw(&second));
  // The first drawing after the move is the dragged part only (vertices 2
  // to 5, three spans); the next one the whole net again (seven spans).
  EXPECT_EQ(first.count(kxp::GiCall::Draw), 3);
  EXPECT_EQ(second.count(kxp::GiCall::Draw), 7);
}

TEST_F(NetGrips, ExplodeGivesThePlanDrawing) {
  KxDbNet net;
  Build(net, Line(3));
  ZcDbVoidPtrArray entities;
  ASSERT_EQ(net.explode(entities), Zcad::eOk);
  EXPECT_GE(entities.length(), 2);
  for (int i = 0; i < entities.length(); ++i) delete static_cast<ZcDbEntity*>(entities[i]);
}

// --- indices and application data that name no grip of the net ---

// The host hands back the application data of the grips it was given: a
// record of another net names a grip index of that net, which here would
// move a grip the user never touched.
TEST_F(NetGrips, ARecordOfAnotherNetMovesNothing) {
  KxDbNet mine, other;
  Build(mine, Line(3));
  Build(other, Line(3));
  Hover hover;
  ASSERT_EQ(other.getGripPoints(hover.grips, 1.0, 5, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(hover.grips.length(), 5);
  ZcDbVoidPtrArray stranger;
  stranger.append(hover.grips[VertexGrip(1)]->appData());
  ASSERT_EQ(mine.moveGripPointsAt(stranger, ZcGeVector3d(0.0, 5.0, 0.0), 0), Zcad::eOk);
  EXPECT_TRUE(At(mine, 1).isEqualTo(ZcGePoint2d(10.0, 0.0)));
  // Its own net still takes it.
  ASSERT_EQ(other.moveGripPointsAt(stranger, ZcGeVector3d(0.0, 5.0, 0.0), 0), Zcad::eOk);
  EXPECT_TRUE(At(other, 1).isEqualTo(ZcGePoint2d(10.0, 5.0)));
  other.gripStatus(ZcDb::kGripsToBeDeleted);
}

// A negative index would name a casing of a net that has none, and an index
// past the last grip a break end of a net without breaks: both are skipped.
TEST_F(NetGrips, IndicesOutsideTheGripListMoveNothing) {
  KxDbNet net;
  Build(net, Line(3));
  const int count = GripsOf(net).points.length();
  for (const int index : {-1, -3, count, count + 1}) {
    Move(net, {index}, ZcGeVector3d(0.0, 5.0, 0.0));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(At(net, k).isEqualTo(ZcGePoint2d(10.0 * k, 0.0))) << index << " " << k;
  }
  double start = 0.0, end = 0.0;
  EXPECT_EQ(net.getBreakOfNet(0, start, end), 0);
}

// Dimension data handed to the host stay the host's: dropping the grips
// (gripStatus) leaves them whole, and a second hover does not free the first
// set.
TEST_F(NetGrips, DimensionDataOutliveTheGripRecords) {
  auto* net = new KxDbNet();
  Build(*net, Line(3));
  const ZcDbObjectId id = nttest::Append(db, net);
  Hover hover;
  ASSERT_EQ(net->getGripPoints(hover.grips, 1.0, 5, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  net->close();
  ZcArray<ZcDbDimData*> first, second;
  KxDbNet::dim_gripDimensionFunc(hover.grips[0], id, 1.0, first);
  KxDbNet::dim_gripDimensionFunc(hover.grips[0], id, 1.0, second);
  ASSERT_EQ(first.length(), 2);
  ASSERT_EQ(second.length(), 2);
  ASSERT_EQ(zcdbOpenObject(net, id, ZcDb::kForWrite), Zcad::eOk);
  net->gripStatus(ZcDb::kGripsToBeDeleted);
  net->close();
  for (ZcArray<ZcDbDimData*>* set : {&first, &second}) {
    EXPECT_EQ(Texts(*set)[0], CString(L"10.00"));
    EXPECT_EQ(Texts(*set)[1], CString(L"Отметка: 100.00"));
    for (int i = 0; i < set->length(); ++i) {
      delete (*set)[i]->dimension();
      delete (*set)[i];
    }
  }
}

// Every net vertex has its grip and every segment its midpoint, a chamber
// at either end or inside included.
TEST_F(NetGrips, ChamberAnywhereKeepsOneGripPerVertexAndSegment) {
  for (const int at : {0, 1, 2}) {
    KxDbNet net;
    Build(net, Line(3, 20.0));
    ASSERT_NE(net.changeTypeVertex(at, KxDbVertex::kChamber), nullptr);
    const GripList g = GripsOf(net);
    int vertices = 0, middles = 0;
    for (int i = 0; i < g.points.length(); ++i) {
      if (g.kinds[i] == 1) ++vertices;
      if (g.types[i] == 11) ++middles;
    }
    EXPECT_EQ(vertices, 3) << at;
    EXPECT_EQ(middles, 2) << at;
  }
}

}  // namespace
