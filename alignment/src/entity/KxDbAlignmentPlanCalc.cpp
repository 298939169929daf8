// The alignment's plan rebuilt from its PI records: each PI is rounded anew
// with the workbench's fillet, or its group of elements is taken over, and
// the tangents between are drawn from rounding to rounding.
#include "KxDbAlignment.h"
#include "KxDbAlignmentStyle.h"
#include "KxMtAlignment.h"

#include <appearance/KxRsPlanEntityBreak.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <db/ObjectId.h>
#include <ge/GeTol.h>

#include <memory>

namespace {

// Points are compared within the global tolerance, since computed ends rarely match exactly.
bool pcSame(const ZcGePoint2d& a, const ZcGePoint2d& b) { return a.isEqualTo(b, ZcGeContext::gTol); }

// The lock and grouping flags and the number of an element of the current
// plan taken over by its replacement of the same kind.
void pcTakeTangent(const KxRsPlanEntity* from, KxRsPlanEntityTangent* to) {
  const KxRsPlanEntityTangent* t = from != nullptr ? from->asTangent() : nullptr;
  // A missing source or one of another kind leaves the new tangent with its own values, so callers
  // can pass any old element.
  if (t == nullptr || to == nullptr) return;
  to->setBlockDirection(t->blockDirection());
  to->setBlockLength(t->blockLength());
  to->setNumber(t->number());
}

bool pcTakeCurve(const KxRsPlanEntity* from, KxRsPlanEntityCurve* to) {
  // The result tells the caller whether the old element was a curve and there was a new one to
  // receive its flags; calculatePlan uses such answers to match old elements to new.
  const KxRsPlanEntityCurve* c = from != nullptr ? from->asCurve() : nullptr;
  if (c == nullptr || to == nullptr) return false;
  to->setAddToPrevPI(c->addToPrevPI());
  to->setBlockAngle(c->blockAngle());
  to->setBlockLength(c->blockLength());
  to->setBlockRadius(c->blockRadius());
  to->setNumber(c->number());
  return true;
}

bool pcTakeSpiral(const KxRsPlanEntity* from, KxRsPlanEntitySpiral* to) {
  const KxRsPlanEntitySpiral* s = from != nullptr ? from->asSpiral() : nullptr;
  if (s == nullptr || to == nullptr) return false;
  to->setAddToPrevPI(s->addToPrevPI());
  to->setBlockLength(s->blockLength());
  to->setNumber(s->number());
  return true;
}

// The point of the first record after c that is not a junction of two
// roundings.
ZcGePoint2d pcNextPoint(const ZcArray<KxRsAlignmentPlan::PIInfo>& pis, int c) {
  // Junction records are stepped over, so the leaving line aims at the next real point. If only
  // junctions follow, the last record's point serves; the list must not be empty.
  for (int k = c + 1; k < pis.length(); ++k)
    if (pis[k].type != KxSt::kPICurveJunction) return pis[k].point;
  return pis[pis.length() - 1].point;
}

}  // namespace

int KxDbAlignment::сontainSpiralOffset() const {
  assertReadEnabled();
  for (int i = 0; i < m_plan.count(); ++i) {
    const KxRsPlanEntitySpiral* s = m_plan.at(i)->asSpiral();
    // Compared with exact zero: even the smallest offset counts.
    if (s != nullptr && s->offset() != 0.0) return 1;
  }
  return 0;
}

// Returns 1 with the plan replaced, or 0 with m_plan unchanged, since the work is done on a local
// plan. The list must not be empty; its first and last records are the ends, and only those
// between are rounded.
int KxDbAlignment::calculatePlan(ZcArray<KxRsAlignmentPlan::PIInfo>& pis) {
  assertWriteEnabled();
  int allow = 0;
  {
    KxDbAlignmentStyle* s = style();
    // Without its style the alignment cannot tell whether the number of
    // elements may change: the edit is refused rather than guessed.
    if (s == nullptr) return 0;
    // With 0 here, the branches below refuse edits in which a connecting tangent would vanish or
    // appear.
    allow = s->enableEntCountChanging();
    s->close();
  }
  const KxRsAlignmentPlan& old = m_plan;
  const int oldCount = old.count();
  // Any index is allowed: outside the old plan the answer is null, so neighbours such as
  // firstIndex - 1 need no check of their own.
  auto oldAt = [&](int k) -> const KxRsPlanEntity* { return k >= 0 && k < oldCount ? old.at(k) : nullptr; };
  auto isTangent = [&](int k) { return oldAt(k) != nullptr && oldAt(k)->asTangent() != nullptr; };

  KxRsAlignmentPlan plan(old);
  plan.removeAll();
  // Each new element starts where the last one ended; before the first that is the point of record
  // 0.
  auto endPoint = [&]() { return plan.count() > 0 ? plan.endPoint() : pis[0].point; };
  // An appended element belongs to the plan, a refused one is deleted here. Null is skipped, so
  // absent spirals can be passed as they are.
  auto add = [&](KxRsPlanEntity* e) {
    if (e != nullptr && !plan.append(e)) delete e;
  };

  const int last = pis.length() - 1;
  for (int c = 1; c < last; ++c) {
    KxRsAlignmentPlan::PIInfo& pi = pis[c];
    const ZcGePoint2d S = endPoint();
    if (pi.isParametric) {
      ZcGeLineSeg2d in(S, pi.point), out(pi.point, pcNextPoint(pis, c));
      KxRsPlanEntitySpiral* s1 = nullptr;
      KxRsPlanEntityCurve* cv = nullptr;
      KxRsPlanEntitySpiral* s2 = nullptr;
      if (!KxMtAlignment::filletVertex(in, out, pi, s1, cv, s2)) return 0;
      std::unique_ptr<KxRsPlanEntitySpiral> in1(s1), out1(s2);
      std::unique_ptr<KxRsPlanEntityCurve> curve(cv);
      // The rounding begins with its entry spiral if it has one, otherwise with the curve.
      const ZcGePoint2d F = in1 ? in1->startPoint(0) : curve->startPoint(0);
      std::unique_ptr<KxRsPlanEntityTangent> tangent;
      if (pcSame(S, F)) {
        // The rounding starts right at the previous end and leaves no room for a tangent. That is
        // refused when old elements stood before it and their number may not change.
        if (pi.firstIndex > 0 && !allow) return 0;
      } else {
        tangent = std::make_unique<KxRsPlanEntityTangent>(S, F);
        if (pi.firstIndex > 0 && isTangent(pi.firstIndex - 1)) pcTakeTangent(oldAt(pi.firstIndex - 1), tangent.get());
      }
      const int f = pi.firstIndex;
      // Old elements are matched to new ones by kind. With firstIndex 4 and lastIndex 6 as spiral,
      // curve, spiral, 4 goes to the entry spiral, 5 fails as a spiral and goes to the curve, and
      // 6 goes to the exit spiral. With only curve and spiral, 4 goes to the curve and 5 to the
      // exit spiral.
      if (!pcTakeSpiral(oldAt(f), in1.get())) pcTakeCurve(oldAt(f), curve.get());
      if (pi.lastIndex > f) {
        if (!pcTakeSpiral(oldAt(f + 1), out1.get())) pcTakeCurve(oldAt(f + 1), curve.get());
      }
      if (pi.lastIndex - f + 1 == 3) pcTakeSpiral(oldAt(pi.lastIndex), out1.get());
      // Appended in the order of travel, as endPoint() takes the end of the last one.
      add(tangent.release());
      add(in1.release());
      add(curve.release());
      add(out1.release());
      continue;
    }
    switch (pi.type) {
      case KxSt::kPITangents: {
        auto* t = new KxRsPlanEntityTangent(S, pi.point);
        pcTakeTangent(oldAt(pi.firstIndex), t);
        add(t);
        break;
      }
      case KxSt::kPIBreak: {
        auto* t = new KxRsPlanEntityTangent(S, pi.point);
        pcTakeTangent(oldAt(pi.firstIndex), t);
        add(t);
        // The record c + 1 exists, because the loop stops before the last one. The break needs it
        // for its leaving direction.
        const ZcGePoint2d next = pis[c + 1].point;
        auto* b = new KxRsPlanEntityBreak(pi.point, (pi.point - S).angle(), (next - pi.point).angle());
        // In the old plan the break follows its tangent, hence firstIndex + 1.
        if (const KxRsPlanEntity* o = oldAt(pi.firstIndex + 1)) b->setNumber(o->number());
        add(b);
        break;
      }
      case KxSt::kPIGroup: {
        const KxRsPlanEntity* single = pi.firstIndex == pi.lastIndex ? oldAt(pi.firstIndex) : nullptr;
        if (single != nullptr && single->asCurve() != nullptr && pi.radius != KxSt::kNoValue) {
          // A curve taken over by its radius: rounded anew at its PI.
          ZcGeLineSeg2d in(S, pi.point), out(pi.point, pcNextPoint(pis, c));
          KxRsPlanEntitySpiral* s1 = nullptr;
          KxRsPlanEntityCurve* cv = nullptr;
          KxRsPlanEntitySpiral* s2 = nullptr;
          const int ok = KxMtAlignment::filletVertex(in, out, pi, s1, cv, s2);
          // Only the curve is used here; the spirals are handed over by the fillet and must be
          // freed.
          delete s1;
          delete s2;
          std::unique_ptr<KxRsPlanEntityCurve> curve(cv);
          if (!ok || !curve) return 0;
          const ZcGePoint2d Q = curve->startPoint(0);
          std::unique_ptr<KxRsPlanEntityTangent> tangent;
          if (pcSame(S, Q)) {
            // With a fixed number of elements, an old tangent in front may not vanish, nor may one
            // appear below where none stood.
            if (isTangent(pi.firstIndex - 1) && !allow) return 0;
          } else {
            if (!allow && (pi.firstIndex == 0 || !isTangent(pi.firstIndex - 1))) return 0;
            tangent = std::make_unique<KxRsPlanEntityTangent>(S, Q);
            if (isTangent(pi.firstIndex - 1)) pcTakeTangent(oldAt(pi.firstIndex - 1), tangent.get());
          }
          pcTakeCurve(single, curve.get());
          add(tangent.release());
          add(curve.release());
          break;
        }
        // The group's elements are taken over as they are.
        int f = pi.firstIndex;
        // A split group whose first element does not start at backPoint gives that element up.
        // With indices 3 to 5 only 4 and 5 are taken; a group of one adds nothing.
        if (pi.isSplit && !pcSame(oldAt(f)->startPoint(0), pi.backPoint)) {
          if (f == pi.lastIndex) break;
          ++f;
        }
        if (f > 0) {
          const ZcGePoint2d E = oldAt(f)->startPoint(0);
          // The old tangent in front is drawn anew from the current end to the group's start and
          // keeps its locks and number.
          if (isTangent(f - 1)) {
            if (pcSame(S, E) && !allow) return 0;
            auto* t = new KxRsPlanEntityTangent(S, E);
            pcTakeTangent(oldAt(f - 1), t);
            add(t);
          } else if (pis[c - 1].type == KxSt::kPICurveJunction && !pcSame(endPoint(), E)) {
            // Behind a junction without an old tangent the gap is closed by a new one, which has
            // no old flags to take.
            add(new KxRsPlanEntityTangent(S, E));
          }
        }
        // Cloned, because the old plan still owns its elements and is replaced at the end.
        for (int k = f; k <= pi.lastIndex; ++k) add(oldAt(k)->clone());
        break;
      }
      // A junction that is not parametric lands here and adds nothing.
      default:
        break;
    }
  }

  // The end.
  const KxRsAlignmentPlan::PIInfo& L = pis[last];
  const ZcGePoint2d S = endPoint();
  std::unique_ptr<KxRsPlanEntityTangent> tail;
  if (pcSame(S, L.point)) {
    // A plan already at the last point needs no tail, except after a break, which is followed by a
    // tangent of zero length.
    if (plan.count() > 0 && plan.at(plan.count() - 1)->asBreak() != nullptr)
      tail = std::make_unique<KxRsPlanEntityTangent>(S, S);
  } else {
    // If the old plan did not end here in a tangent, the tail would be an extra element.
    if (!isTangent(L.lastIndex) && !allow) return 0;
    tail = std::make_unique<KxRsPlanEntityTangent>(S, L.point);
  }
  if (tail) {
    if (oldCount > 0) pcTakeTangent(old.at(oldCount - 1), tail.get());
    add(tail.release());
  }
  // The only change to the alignment, made after every refusal has been passed.
  m_plan = plan;
  return 1;
}
