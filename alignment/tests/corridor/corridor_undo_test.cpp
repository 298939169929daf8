// Undo and cancel of a corridor's edits in a drawing: appending or removing
// a region and changing one region, string or strip (the clearing
// operations, which make no write check, included) are undone and cancelled
// to the filed bytes of the corridor as they were before the edit.
#include "CorridorTestSupport.h"

#include <db/testing/UndoTesting.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cortest::Line3d;

// A region with two strings and a strip, its number and name given.
KxRsCorridorRegion* CuRegion(int number, double x0) {
  auto* r = new KxRsCorridorRegion();
  r->setNumber(number);
  r->setName(CString(L"Участок"));
  r->polylineAppend(cortest::NewString(L"Кромка", {{x0, 3.5, 100.1}, {x0 + 50, 3.5, 100.4}}));
  r->polylineAppend(cortest::NewString(L"Ось", {{x0, 0, 100.2}, {x0 + 50, 0, 101}}));
  r->surfaceAppend(cortest::NewStrip(L"Откос", Line3d({{x0, 3.5, 100}, {x0 + 50, 3.5, 101}}),
                                     Line3d({{x0, 9, 97}, {x0 + 50, 10, 98}})));
  return r;
}

using CuEdit = kxp::testing::ObjectEdit<KxDbCorridor>;

const std::vector<CuEdit>& CuEdits() {
  static const std::vector<CuEdit> edits = {
      {"append a region", [](KxDbCorridor* c) { EXPECT_EQ(c->append(CuRegion(9, 150)), 3); }},
      {"remove a region", [](KxDbCorridor* c) { c->removeAt(1); }},
      {"hide a region", [](KxDbCorridor* c) { c->at(2)->setVisibility(0); }},
      {"append a string to a region",
       [](KxDbCorridor* c) { c->at(0)->polylineAppend(cortest::NewString(L"Бровка", {{0, 6, 99}, {50, 6, 99.5}})); }},
      {"remove a strip", [](KxDbCorridor* c) { c->at(1)->surfaceRemoveAt(0); }},
      {"give a string new points",
       [](KxDbCorridor* c) {
         ZcArray<ZcGePoint3d> points;
         points.append(ZcGePoint3d(50, 0.5, 100.5));
         points.append(ZcGePoint3d(100, 0.25, 101.5));
         c->at(1)->polylineAt(1)->setPolyline(points);
       }},
      {"rename a strip", [](KxDbCorridor* c) { c->at(2)->surfaceAt(0)->setName(CString(L"Полоса")); }},
      {"clear a region's strings", [](KxDbCorridor* c) { c->at(0)->polylineRemoveAll(); }},
      {"clear a region's strips", [](KxDbCorridor* c) { c->at(1)->surfaceRemoveAll(); }},
      {"remove every region", [](KxDbCorridor* c) { c->removeAll(); }},
      {"several part edits",
       [](KxDbCorridor* c) {
         c->at(0)->polylineAt(0)->setDescription(CString(L"левая"));
         EXPECT_EQ(c->append(CuRegion(10, 150)), 3);
         c->at(3)->setVisibility(0);
         c->removeAt(0);
         c->at(0)->surfaceAt(0)->setDrawSlope(1);
       }},
      {"part edits around a whole-corridor edit",
       [](KxDbCorridor* c) {
         c->at(1)->setNumber(40);
         c->setShowTooltip(1);
         c->removeAt(2);
       }},
  };
  return edits;
}

class CorridorUndo : public kxp::testing::ObjectUndoTest<agkit::DrawingFixture, KxDbCorridor> {
protected:
  void SetUp() override {
    ObjectUndoTest::SetUp();
    auto* corridor = new KxDbCorridor();
    for (int r = 0; r < 3; ++r) corridor->append(CuRegion(r + 1, 50.0 * r));
    Keep(corridor);
  }
};

TEST_F(CorridorUndo, EachPartEditIsUndoneAndCancelledToTheBytesOfBefore) { ExpectEachEditUndone(CuEdits(), true); }

}  // namespace
