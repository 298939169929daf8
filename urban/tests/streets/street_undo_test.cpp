// Undo and cancel of the plan street's vertex edits in a drawing: each edit
// (append, insert, remove, replace, and a change of one vertex through its
// setters) files a record of the vertex alone, and undo or cancel gives back
// the filed bytes of the street as they were before it.
#include "KxDbStreet.h"

#include "UrbanTestSupport.h"

#include <db/UndoController.h>
#include <db/testing/UndoTesting.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A zigzag of n vertices with rounded inner corners.
KxDbStreet* UnStreet(int n) {
  auto* s = new KxDbStreet();
  for (int i = 0; i < n; ++i) {
    const bool inner = i > 0 && i < n - 1;  // rounded, radius 5
    EXPECT_EQ(
        s->appendVertex(cvtest::StreetVertex(i * 40.0, (i % 2) * 30.0, {0.0, 3.5, 2.5}, inner ? 5 : 0,
                                             inner ? KxRsStreetVertex::kJoinRound : KxRsStreetVertex::kJoinSharp)),
        1);
  }
  for (const wchar_t* name : {L"Ось", L"Проезд", L"Тротуар"}) {
    s->appendOffsetName(name);
    s->appendOffsetCouplingName(name);
    ZcCmColor c;
    c.setColorIndex(3);
    s->addBorderColor(c);
  }
  return s;
}

struct UnEdit {
  const char* name;
  std::function<void(KxDbStreet*)> apply;
  bool partialOnly;  // changes the street through vertex records alone
};

const std::vector<UnEdit>& UnEdits() {
  static const std::vector<UnEdit> edits = {
      {"append",
       [](KxDbStreet* s) {
         EXPECT_EQ(s->appendVertex(cvtest::StreetVertex(200, 10, {0.0, 3.5, 2.5})), 1);
       },
       true},
      {"insert at the start",
       [](KxDbStreet* s) {
         EXPECT_EQ(s->addVertexStart(cvtest::StreetVertex(-40, 20, {0.0, 3.5, 2.5})), 1);
       },
       true},
      {"insert inside",
       [](KxDbStreet* s) {
         EXPECT_EQ(s->addVertexAt(2, cvtest::StreetVertex(60, 40, {0.0, 3.5, 2.5}, 4, KxRsStreetVertex::kJoinRound)),
                   1);
       },
       true},
      {"insert at a station",
       [](KxDbStreet* s) {
         EXPECT_EQ(s->addVertexAtStation(cvtest::StreetVertex(0, 0, {0.0, 3.5, 2.5}), 30.0), 1);
       },
       true},
      {"remove", [](KxDbStreet* s) { EXPECT_EQ(s->removeVertexAt(2), 1); }, true},
      {"remove the last", [](KxDbStreet* s) { EXPECT_EQ(s->removeVertexAt(s->vertexCount() - 1), 1); }, true},
      {"replace",
       [](KxDbStreet* s) {
         KxRsStreetVertex* old = s->vertexAt(1);
         EXPECT_EQ(s->setVertexAt(1, cvtest::StreetVertex(45, 35, {0.0, 3.5, 2.5}, 6, KxRsStreetVertex::kJoinRound)),
                   1);
         delete old;
       },
       true},
      {"move a vertex", [](KxDbStreet* s) { s->vertexAt(2)->setVertex(ZcGePoint3d(85, -10, 0)); }, true},
      // Assigning a vertex checks nothing: the caller asserts write access
      // on the street, which files the whole street.
      {"copy one vertex onto another",
       [](KxDbStreet* s) {
         s->assertWriteEnabled();
         *s->vertexAt(1) = *s->vertexAt(3);
       },
       false},
      {"copy one vertex onto another by pointer",
       [](KxDbStreet* s) {
         s->assertWriteEnabled();
         *s->vertexAt(2) = s->vertexAt(0);
       },
       false},
      {"set a radius", [](KxDbStreet* s) { s->vertexAt(1)->setRadius(8.0); }, true},
      {"set widths",
       [](KxDbStreet* s) {
         s->vertexAt(3)->setWidthAt(1, 4.0, 3.0);
         s->vertexAt(3)->setWidthSingleAt(2, -1, 1.5);
       },
       true},
      {"several vertex edits",
       [](KxDbStreet* s) {
         EXPECT_EQ(s->appendVertex(cvtest::StreetVertex(200, 0, {0.0, 3.5, 2.5})), 1);
         s->vertexAt(4)->setRadius(3.0);
         EXPECT_EQ(s->removeVertexAt(0), 1);
         EXPECT_EQ(s->addVertexAt(1, cvtest::StreetVertex(50, 25, {0.0, 3.5, 2.5})), 1);
       },
       true},
      {"vertex edits around a whole-street edit",
       [](KxDbStreet* s) {
         EXPECT_EQ(s->appendVertex(cvtest::StreetVertex(200, 0, {0.0, 3.5, 2.5})), 1);
         s->setShowVertex(false);
         s->vertexAt(1)->setRadius(2.0);
         EXPECT_EQ(s->removeVertexAt(3), 1);
       },
       false},
  };
  return edits;
}

class StreetUndo
    : public kxp::testing::ObjectUndoTest<kxp::testing::WithCurrentDrawing<cvtest::ModuleFixture>, KxDbStreet> {
protected:
  void SetUp() override {
    ObjectUndoTest::SetUp();
    Keep(UnStreet(5));
  }
};

TEST_F(StreetUndo, EachVertexEditIsUndoneAndCancelledToTheBytesOfBefore) {
  kxp::UndoController& undo = db->undoController();
  const std::vector<std::uint8_t> before = bytes();
  for (const UnEdit& edit : UnEdits()) {
    undo.startUndoGroup();
    KxDbStreet* s = openForWrite();
    edit.apply(s);
    s->close();
    undo.endUndoGroup();
    ASSERT_NE(bytes(), before) << edit.name;
    ASSERT_TRUE(undo.undoLastGroup()) << edit.name;
    EXPECT_EQ(bytes(), before) << "undo of " << edit.name;

    for (bool recording : {true, false}) {
      db->disableUndoRecording(!recording);
      s = openForWrite();
      edit.apply(s);
      ASSERT_EQ(s->cancel(), Zcad::eOk);
      EXPECT_EQ(bytes(), before) << "cancel of " << edit.name << (recording ? "" : " without undo recording");
    }
    db->disableUndoRecording(false);
    EXPECT_FALSE(undo.undoLastGroup()) << edit.name;
  }
}

// A vertex keeps its street in its own link (the base's stays empty) and
// reports its setters to it; assigning a vertex, in either form, checks
// nothing, so it works on a street open for read alone.
TEST_F(StreetUndo, AssigningAVertexChecksNothingItsSettersCheckTheStreet) {
  KxDbStreet* s = openForWrite();
  ASSERT_NE(s, nullptr);
  KxRsStreetVertex* v = s->vertexAt(1);
  EXPECT_EQ(v->ownerDbObject(), s);
  EXPECT_EQ(static_cast<const KxRsObject*>(v)->ownerDbObject(), nullptr);
  const std::uint32_t serial = s->writeSerial();
  *v = *s->vertexAt(3);
  *s->vertexAt(2) = s->vertexAt(0);
  EXPECT_EQ(s->writeSerial(), serial);
  EXPECT_EQ(v->getVertex(), s->vertexAt(3)->getVertex());
  v->setRadius(7.0);
  EXPECT_GT(s->writeSerial(), serial);
  ASSERT_EQ(s->cancel(), Zcad::eOk);

  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForRead), Zcad::eOk);
  *s->vertexAt(1) = *s->vertexAt(3);
  EXPECT_EQ(s->vertexAt(1)->getRadius(), s->vertexAt(3)->getRadius());
  s->close();
}

// A street built one open and one group per vertex, as a command per
// vertex builds it: each undo takes off one vertex, and the vertices
// appended again give the same street.
TEST_F(StreetUndo, AStreetBuiltVertexByVertexIsUndoneVertexByVertex) {
  kxp::UndoController& undo = db->undoController();
  auto appendOne = [&](int i) {
    undo.startUndoGroup();
    KxDbStreet* s = openForWrite();
    EXPECT_EQ(s->appendVertex(cvtest::StreetVertex(200 + i * 40.0, (i % 2) * 25.0, {0.0, 3.5, 2.5}, 4,
                                                   KxRsStreetVertex::kJoinRound)),
              1);
    s->close();
    undo.endUndoGroup();
  };
  std::vector<std::vector<std::uint8_t>> states{bytes()};
  for (int i = 0; i < 12; ++i) {
    appendOne(i);
    states.push_back(bytes());
  }
  for (std::size_t k = states.size() - 1; k > 6; --k) {
    ASSERT_TRUE(undo.undoLastGroup());
    EXPECT_EQ(bytes(), states[k - 1]) << k;
  }
  for (int i = 6; i < 12; ++i) appendOne(i);
  EXPECT_EQ(bytes(), states.back());
}

}  // namespace
