// Undo and cancel of a geological section's record edits in a drawing:
// appending a point, stratum or border and changing one of them file a
// record of that part, not the whole section, and undo or cancel gives back
// the filed bytes of the section as they were before the edit.
#include "GeologyTestSupport.h"
#include "KxDbGeologySection.h"

#include <db/testing/UndoTesting.h>

#include <string>
#include <vector>

namespace {

constexpr auto kSuMain = KxGo::kSectionDrawModeMain;
constexpr auto kSuAside = KxGo::kSectionDrawModeAside;

// Points 0..3 on two borders under two strata (main list), one point aside.
KxDbGeologySection* SuSection() {
  auto* s = new KxDbGeologySection();
  for (long n = 0; n < 4; ++n) {
    auto* p = new KxRsGeologySectionPoint(nullptr, kSuMain);
    p->setNumber(n);
    p->setPosition(ZcGePoint2d(10.0 * n, 100.0 - n));
    s->pointAppend(p, kSuMain);
  }
  auto* aside = new KxRsGeologySectionPoint(nullptr, kSuAside);
  aside->setNumber(0);
  s->pointAppend(aside, kSuAside);
  for (long n = 1; n <= 2; ++n) {
    auto* st = new KxRsGeologySectionStratum(nullptr, kSuMain);
    st->setNumber(n);
    s->stratumAppend(st, kSuMain);
    auto* b = new KxRsGeologySectionBorder(nullptr, kSuMain);
    b->setNumber(n);
    s->borderAppend(b, kSuMain);
    b->stratumAppend(n);
    st->borderAppend(b);
  }
  for (long p : {0, 1, 2}) s->borderAt(0, kSuMain)->pointAppend(s->pointAtNumber(p, kSuMain));
  for (long p : {2, 3}) s->borderAt(1, kSuMain)->pointAppend(s->pointAtNumber(p, kSuMain));
  return s;
}

using SuEdit = kxp::testing::ObjectEdit<KxDbGeologySection>;

const std::vector<SuEdit>& SuEdits() {
  static const std::vector<SuEdit> edits = {
      {"append a point",
       [](KxDbGeologySection* s) {
         auto* p = new KxRsGeologySectionPoint(nullptr, kSuMain);
         p->setNumber(4);
         p->setPosition(ZcGePoint2d(40, 95));
         s->pointAppend(p, kSuMain);
       }},
      {"append a stratum and a border",
       [](KxDbGeologySection* s) {
         auto* st = new KxRsGeologySectionStratum(nullptr, kSuAside);
         st->setNumber(3);
         s->stratumAppend(st, kSuAside);
         auto* b = new KxRsGeologySectionBorder(nullptr, kSuMain);
         b->setNumber(3);
         s->borderAppend(b, kSuMain);
         b->pointAppend(s->pointAtNumber(3, kSuMain));
       }},
      {"raise a point",
       [](KxDbGeologySection* s) { s->pointAt(2, kSuMain)->setElevation(s->pointAt(2, kSuMain)->elevation() + 1.5); }},
      {"move the point aside", [](KxDbGeologySection* s) { s->pointAt(0, kSuAside)->setStation(-5.0); }},
      {"renumber a stratum", [](KxDbGeologySection* s) { s->stratumAt(1, kSuMain)->setNumber(7); }},
      {"take a point off a border", [](KxDbGeologySection* s) { s->borderAt(0, kSuMain)->pointRemoveAt(1); }},
      {"several record edits",
       [](KxDbGeologySection* s) {
         s->pointAt(1, kSuMain)->setType(KxRsGeologySectionPoint::kOnBorehole);
         auto* p = new KxRsGeologySectionPoint(nullptr, kSuMain);
         p->setNumber(5);
         s->pointAppend(p, kSuMain);
         s->pointAt(4, kSuMain)->setPosition(ZcGePoint2d(45, 90));
         s->borderAt(1, kSuMain)->pointAppend(s->pointAtNumber(5, kSuMain));
         s->pointAt(4, kSuMain)->borderAppend(2);
       }},
      {"record edits around a whole-section edit",
       [](KxDbGeologySection* s) {
         s->pointAt(3, kSuMain)->setElevation(80.0);
         s->setCorrect(1);
         s->stratumAt(0, kSuMain)->borderRemoveAll();
       }},
  };
  return edits;
}

class GeologySectionUndo : public kxp::testing::ObjectUndoTest<gotest::Drawing, KxDbGeologySection> {
protected:
  void SetUp() override {
    ObjectUndoTest::SetUp();
    Keep(SuSection());
  }
};

TEST_F(GeologySectionUndo, EachRecordEditIsUndoneAndCancelledToTheBytesOfBefore) {
  ExpectEachEditUndone(SuEdits(), true);
}

// A record edit files no whole section: after it the open still takes
// partial records (a whole state would have made them needless).
TEST_F(GeologySectionUndo, RecordEditsFileNoWholeSection) {
  ExpectPartialRecordsOnly(SuEdits(), [](const SuEdit& edit) {
    return std::string(edit.name) == "record edits around a whole-section edit";
  });
}

}  // namespace
