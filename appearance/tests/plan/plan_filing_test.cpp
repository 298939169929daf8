// Filing of the plan and its elements: round trips, versions, the counter
// repair on reading, and damaged records that must fail cleanly.
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityBreak.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntitySwitch.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <numerics/KxMtNoValue.h>

#include <db/MemoryDwgFiler.h>
#include <gi/RecordingDraw.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

template <class T>
std::vector<std::uint8_t> filed(const T& obj) {
  kxp::MemoryDwgFiler out;
  EXPECT_EQ(obj.dwgOutFields(&out), Zcad::eOk);
  return out.buffer();
}

template <class T>
Zcad::ErrorStatus readInto(T& obj, const std::vector<std::uint8_t>& bytes) {
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  return obj.dwgInFields(&in);
}

// A plan with every element kind and non-default options.
KxRsAlignmentPlan everyKind() {
  KxRsAlignmentPlan plan;
  plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(100, 0)));
  auto* s = new KxRsPlanEntitySpiral(ZcGePoint2d(100, 0), -kxmt::kInfiniteRadius, 0.0, 250.0, 40.0, 0.0);
  s->setAddToPrevPI(0);
  plan.append(s);
  const ZcGePoint2d e = s->endPoint(0);
  const double d = s->endDirection(0);
  const ZcGePoint2d c = e + ZcGeVector2d(-std::sin(d), std::cos(d)) * 250.0;
  ZcGePoint2d ce = e;
  ce.rotateBy(0.3, c);
  auto* curve = new KxRsPlanEntityCurve(e, c, ce, 0);
  curve->setBlockRadius(0);
  plan.append(curve);
  plan.append(new KxRsPlanEntityBreak(ce, 0.2, 1.4));
  auto* sw = new KxRsPlanEntitySwitch(ce, 0);
  sw->setSwitchNumber(L"С-12");
  sw->setSwitchName(L"name");
  sw->setSwitchDescription(L"описание");
  sw->setSwitchRailStation(L"station");
  sw->setAngleB(0.1);
  sw->setLengthC(33.5);
  sw->setBlockAngleD(0);
  plan.append(sw);
  plan.setUseFullLength(1);
  plan.setBlockEndDirection(0);
  return plan;
}

}  // namespace

TEST(PlanFiling, RoundTripKeepsEveryField) {
  const KxRsAlignmentPlan plan = everyKind();
  const std::vector<std::uint8_t> bytes = filed(plan);
  KxRsAlignmentPlan back;
  ASSERT_EQ(readInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(filed(back), bytes);  // nothing lost, nothing added
  ASSERT_EQ(back.count(), 5);
  EXPECT_NEAR(back.length(), plan.length(), 1e-12);
  EXPECT_EQ(back.at(1)->asSpiral()->addToPrevPI(), 0);
  EXPECT_EQ(back.at(4)->asSwitch()->switchDescription(), CString(L"описание"));
  EXPECT_EQ(back.at(4)->asSwitch()->isTransit(), 0.0);
  EXPECT_EQ(back.at(3)->prevEntity(), back.at(2));
  EXPECT_EQ(back.at(3)->plan(), &back);
  EXPECT_EQ(back.useFullLength(), 1);
  EXPECT_EQ(back.blockEndDirection(), 0);
  EXPECT_EQ(back.lastNumber(), 6);
  const ZcGePoint2d p = plan.pointLocation(120, 3), q = back.pointLocation(120, 3);
  EXPECT_EQ(p, q);
}

TEST(PlanFiling, NewerVersionsAreRefusedAndChangeNothing) {
  // plan version, then per element kind the offset of its own version.
  KxRsAlignmentPlan plan = everyKind();
  std::vector<std::uint8_t> bytes = filed(plan);
  std::vector<std::uint8_t> newer = bytes;
  newer[0] = 4;
  KxRsAlignmentPlan target = everyKind();
  target.removeLast();
  EXPECT_EQ(readInto(target, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(target.count(), 4);

  struct Case { KxRsPlanEntity* e; unsigned version; } cases[] = {
      {new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(1, 1)), 2},
      {new KxRsPlanEntityCurve(ZcGePoint2d(1, 0), ZcGePoint2d(0, 0), ZcGePoint2d(0, 1), 0), 3},
      {new KxRsPlanEntitySpiral(ZcGePoint2d(0, 0), 1e20, 0.0, 100, 10, 0), 3},
      {new KxRsPlanEntityBreak(ZcGePoint2d(0, 0), 0, 1), 2},
      {new KxRsPlanEntitySwitch(ZcGePoint2d(0, 0), 1), 2}};
  for (const Case& k : cases) {
    std::vector<std::uint8_t> b = filed(*k.e);
    k.e->setNumber(77);
    std::vector<std::uint8_t> common = b;
    common[0] = 2;  // the common part's version
    EXPECT_EQ(readInto(*k.e, common), Zcad::eMakeMeProxy);
    EXPECT_EQ(k.e->number(), 77);
    std::vector<std::uint8_t> own = b;
    std::memcpy(own.data() + 8, &k.version, 4);  // after the common version and number
    EXPECT_EQ(readInto(*k.e, own), Zcad::eMakeMeProxy);
    delete k.e;
  }
}

TEST(PlanFiling, CounterIsRepairedFromTheElementNumbers) {
  KxRsAlignmentPlan plan;
  const int numbers[] = {1, 4, 2};
  for (int i = 0; i < 3; ++i) {
    auto* t = new KxRsPlanEntityTangent(ZcGePoint2d(i * 10.0, 0), ZcGePoint2d(i * 10.0 + 10, 0));
    t->setNumber(numbers[i]);
    plan.append(t);
  }
  plan.setLastNumber(1);
  KxRsAlignmentPlan back;
  ASSERT_EQ(readInto(back, filed(plan)), Zcad::eOk);
  EXPECT_EQ(back.lastNumber(), 5);
}

// Truncated and corrupted records: no crash, no hang, a clear status. A
// record whose version cannot be read leaves the plan as it was; otherwise the
// plan holds what was read before the failure, in the record's order.
TEST(PlanFiling, DamagedRecordsFailCleanly) {
  const KxRsAlignmentPlan source = everyKind();
  const std::vector<std::uint8_t> good = filed(source);
  std::mt19937 rng(1234);
  int previous = 0;
  for (size_t cut = 0; cut < good.size(); ++cut) {
    KxRsAlignmentPlan target = everyKind();
    target.removeFirst();
    const std::vector<std::uint8_t> part(good.begin(), good.begin() + cut);
    EXPECT_NE(readInto(target, part), Zcad::eOk) << cut;
    if (cut < 4) {
      EXPECT_EQ(target.count(), 4) << cut;
      continue;
    }
    ASSERT_LE(target.count(), source.count()) << cut;
    EXPECT_GE(target.count(), previous) << cut;
    previous = target.count();
    for (int i = 0; i < target.count(); ++i) {
      EXPECT_EQ(target.at(i)->type(), source.at(i)->type()) << cut;
      EXPECT_EQ(target.at(i)->prevEntity(), i > 0 ? target.at(i - 1) : nullptr) << cut;
    }
  }
  // Only the options at the end of the record were missing.
  EXPECT_EQ(previous, source.count());
  int failures = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bad = good;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; ++f) bad[rng() % bad.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
    KxRsAlignmentPlan target;
    if (readInto(target, bad) != Zcad::eOk) ++failures;
    // Whatever was read is a usable plan.
    (void)target.length();
    (void)target.stationOffset(ZcGePoint2d(50, 5));
  }
  EXPECT_GT(failures, 0);
  // A huge element count is not trusted.
  std::vector<std::uint8_t> huge = good;
  const std::int32_t n = 0x7fffffff;
  std::memcpy(huge.data() + 4, &n, 4);
  KxRsAlignmentPlan target;
  EXPECT_NE(readInto(target, huge), Zcad::eOk);
  std::vector<std::uint8_t> negative = good;
  const std::int32_t m = -3;
  std::memcpy(negative.data() + 4, &m, 4);
  EXPECT_NE(readInto(target, negative), Zcad::eOk);
}

// Older records: a version-1 curve or spiral has no addToPrevPI (the value of
// the element stays), a version-1 plan no full-length flags (theirs stay).
TEST(PlanFiling, OlderRecordsKeepWhatTheyDoNotHold) {
  kxp::MemoryDwgFiler curve;
  curve.writeUInt32(1);
  curve.writeInt32(9);
  curve.writeUInt32(1);
  curve.writePoint2d(ZcGePoint2d(0, 0));
  curve.writePoint2d(ZcGePoint2d(10, 0));
  curve.writePoint2d(ZcGePoint2d(0, 10));
  for (int flag : {0, 0, 1, 0}) curve.writeBoolean(flag);  // clockwise and the three locks
  KxRsPlanEntityCurve c;
  ASSERT_EQ(readInto(c, curve.buffer()), Zcad::eOk);
  EXPECT_EQ(c.number(), 9);
  EXPECT_EQ(c.addToPrevPI(), 1);
  EXPECT_EQ(c.blockLength(), 0);
  EXPECT_EQ(c.blockRadius(), 1);
  EXPECT_NEAR(c.radius(), -10, 1e-12);

  kxp::MemoryDwgFiler spiral;
  spiral.writeUInt32(1);
  spiral.writeInt32(3);
  spiral.writeUInt32(1);
  spiral.writePoint2d(ZcGePoint2d(5, 6));
  for (double v : {0.5, 1e20, 300.0, 40.0, 0.0}) spiral.writeDouble(v);
  spiral.writeBoolean(0);
  KxRsPlanEntitySpiral s;
  s.setDrawSegmentCount(4);
  ASSERT_EQ(readInto(s, spiral.buffer()), Zcad::eOk);
  EXPECT_EQ(s.addToPrevPI(), 1);
  EXPECT_EQ(s.blockLength(), 0);
  EXPECT_EQ(s.startAngle(), 0.5);
  EXPECT_EQ(s.endRadius(), 300.0);
  kxp::RecordingDraw rec;  // read back with the default ten chords
  s.draw(&rec);
  ASSERT_EQ(rec.callsOf(kxp::GiCall::Polyline).size(), 1u);
  EXPECT_GE(rec.callsOf(kxp::GiCall::Polyline)[0]->points.size(), 11u);

  kxp::MemoryDwgFiler plan;
  plan.writeUInt32(1);
  plan.writeInt32(0);
  plan.writeBoolean(1);  // the counter
  for (int lock : {0, 1, 0, 1}) plan.writeBoolean(lock);
  KxRsAlignmentPlan p;
  p.setUseFullLength(1);
  ASSERT_EQ(readInto(p, plan.buffer()), Zcad::eOk);
  EXPECT_EQ(p.lastNumber(), 1);
  EXPECT_EQ(p.blockStartPoint(), 0);
  EXPECT_EQ(p.blockEndDirection(), 1);
  EXPECT_EQ(p.useFullLength(), 1);
  EXPECT_EQ(p.useFullLengthExcludeLast(), 0);
}
