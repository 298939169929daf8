// The net vertex: its defaults, the turn at a vertex, the number text made
// from the net's template, elevations and diameters around it, copying.
#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtHooks.h"
#include "KxNtTypes.h"

#include "NetworkTestSupport.h"

#include <dbent/Line.h>
#include <gi/RecordingDraw.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using nttest::Build;

// A corner kind for the tests that takes part in the well numbering
// (number type 0).
class NumberedVertex : public KxDbVertex {
public:
  explicit NumberedVertex(KxDbNet* net) : KxDbVertex(net) {}
  TypeVertex typeVertex() const override { return kCornerVertex; }
  // Answers for the base kind as well as its own, so code that asks for a plain vertex still
  // accepts this one.
  int isKindOf(TypeVertex type) const override { return type == kCornerVertex || type == kVertex ? 1 : 0; }
  // SetTemplate files its text under this same number type, which is how a template reaches this
  // vertex. The base vertex answers kNumberNone and so has no template of its own.
  TypeVertexNumber typeVertexNumber() const override { return kNumberShaft; }
  static KxDbVertex* make(KxDbNet* net) { return new NumberedVertex(net); }
};

// The vertex at `index` retyped into a numbered one (same id).
NumberedVertex* Numbered(KxDbNet& net, int index, int number) {
  // Keeps the corner maker and puts it back on leaving the function. The vertex made here stays a
  // NumberedVertex, while later retyping to a corner goes through the earlier maker again.
  nttest::KindsKept kept{KxDbVertex::kCornerVertex};
  kxnt::setVertexMaker(KxDbVertex::kCornerVertex, &NumberedVertex::make);
  // The static_cast checks nothing at run time. It holds because the maker installed on the line
  // above builds a NumberedVertex for this kind.
  auto* made = static_cast<NumberedVertex*>(net.changeTypeVertex(index, KxDbVertex::kCornerVertex));
  EXPECT_NE(made, nullptr);
  made->setVertexNumber(number);
  return made;
}

// Gives the net a prefix map with a single entry, filed under the number type that NumberedVertex
// answers. A second call on the same net puts a new text in force, which the end of
// NumberTextFromTheTemplate relies on.
void SetTemplate(KxDbNet& net, const wchar_t* text) {
  KxNtPrefixMap map;
  map.SetAt(KxDbVertex::kNumberShaft, CString(text));
  net.setPrefixMap(map);
}

// The vertex knows its net but was not added to it, so its id stays -1 and questions that depend
// on its place in the net have no answer. That answer differs by method: kNoValue for the station,
// the angle and the elevation, 0 from getDiameters, and 0.0 from zTop.
TEST(Vertex, Defaults) {
  KxDbNet net;
  KxDbVertex v(&net);
  EXPECT_EQ(v.versionKxDbVertex(), 9);
  EXPECT_EQ(v.id(), -1);
  EXPECT_EQ(v.vertexNumber(), -1);
  EXPECT_EQ(v.vectorInscription(), ZcGeVector3d(2.0, 0.0, 0.0));
  EXPECT_EQ(v.getColorIndex(), 7);
  EXPECT_EQ(v.getInscriptionColorIndex(), 7);
  EXPECT_EQ(v.isDrawVertexNumber(), 1);
  EXPECT_TRUE(v.prefix().IsEmpty());
  EXPECT_TRUE(v.textVertexNumberString().IsEmpty());
  EXPECT_TRUE(v.calculatedVertexString().IsEmpty());
  EXPECT_EQ(v.typeVertexNumber(), KxDbVertex::kNumberNone);
  // Not in the net: the documented answers.
  EXPECT_EQ(v.station(), KxNt::kNoValue);
  EXPECT_EQ(v.rotationAngle(), KxNt::kNoValue);
  EXPECT_EQ(v.elevationIn(0), KxNt::kNoValue);
  double in = 0, out = 0;
  EXPECT_EQ(v.getDiameters(in, out), 0);
  EXPECT_EQ(v.zTop(), 0.0);
}

// The numbers are not contiguous, and 26 and -1 stand for types without a name, which answer an
// empty text. The comparison is exact, so a caption changed in KxDbVertex has to be changed here
// too.
TEST(Vertex, NamesOfTheNumberTypes) {
  const struct {
    int type;
    const wchar_t* name;
  } names[] = {{0, L"Колодец"},
               {13, L"Ввод в здание"},
               {14, L"Точка подключения (без колодца)"},
               {18, L"Эстакада (фиксированна опора)"},
               {21, L"Фиксировання опора"},
               {25, L"Камера"},
               {26, L""},
               {-1, L""}};
  for (const auto& row : names)
    EXPECT_EQ(KxDbVertex::textTypeVertexNumber(static_cast<KxDbVertex::TypeVertexNumber>(row.type)),
              CString(row.name))
        << row.type;
}

// The angle is the unsigned deviation from going straight on, and the side carries the direction.
// For the last case the path leaves (10,0) along (10, -17.32), 60 degrees below the x axis: the
// angle is pi/3 and the side is right.
TEST(Vertex, TurnAngleAndSide) {
  struct Case {
    ZcGePoint2d next;  // after (0,0) -> (10,0)
    double angle;
    const wchar_t* side;
  };
  // A path that goes straight on still names a side, the left one, so an empty side cannot be used
  // to detect a zero turn.
  const Case cases[] = {
      {{20, 0}, 0.0, L"Лево"},                            // straight on
      {{10, 10}, std::numbers::pi / 2, L"Лево"},          // left
      {{10, -10}, std::numbers::pi / 2, L"Право"},        // right
      {{20, -10 * std::sqrt(3.0)}, std::numbers::pi / 3, L"Право"},
  };
  for (const Case& c : cases) {
    KxDbNet net;
    Build(net, {{0, 0}, {10, 0}, c.next});
    EXPECT_NEAR(net.vertex(1)->rotationAngle(), c.angle, 1e-12);
    EXPECT_EQ(net.vertex(1)->turnSide(), CString(c.side));
    // An end vertex has one segment and hence no turn. It answers kNoValue, not 0, which would
    // mean straight on.
    EXPECT_EQ(net.vertex(0)->rotationAngle(), KxNt::kNoValue);
    EXPECT_EQ(net.vertex(2)->rotationAngle(), KxNt::kNoValue);
    EXPECT_TRUE(net.vertex(2)->turnSide().IsEmpty());
  }
}

TEST(Vertex, NumberTextFromTheTemplate) {
  // 30.5 degrees is written as 30@30' because the half degree makes 0.5 * 60 = 30 minutes. The
  // case places the next vertex 10 units from (10,0) in that direction, so the turn at vertex 1 is
  // exactly this angle.
  const double a = 30.5 * std::numbers::pi / 180.0;
  struct Case {
    const wchar_t* text;
    ZcGePoint2d next;  // after (0,0) -> (10,0)
    const wchar_t* expected;
  };
  // In these rows a dash or an empty mark gives no text, and an empty template gives the bare
  // number. A field without a value vanishes. A non-empty text that did not take the vertex number
  // from its field ends in one %d, whether or not the template has the number mark.
  const Case cases[] = {
      {L"-", {20, 0}, L""},
      {L"К<ПУСТО>", {20, 0}, L""},
      {L"{ПУСТО}", {20, 0}, L""},
      {L"", {20, 0}, L"12"},
      {L"{Вершина.Номер.}", {20, 0}, L"12"},
      {L"{Вершина.Номер.}<ВЕРШИНА.НОМЕР>", {20, 0}, L"12%d"},
      {L"{Сеть.Имя.}/{Сеть.Тип.}-{Вершина.Номер.}", {20, 0}, L"К1/Канализация-12"},
      {L"У{Поворот.Угол.}", {10, 10}, L"У%d"},  // exactly 90 degrees; no number mark
      {L"У{Поворот.Угол.}", {10 + 10 * std::cos(a), 10 * std::sin(a)}, L"У30@30'%d"},
      {L"{Расстояние от начала.}|{Расстояние от предыдущей вершины.}", {20, 0}, L"10.00|10.00%d"},
      {L"{Вершина.Подключения.}", {20, 0}, L"%d"},
      {L"<ВЕРШИНА.НОМЕР>", {20, 0}, L"%d"},
  };
  for (const Case& c : cases) {
    KxDbNet net;
    Build(net, {{0, 0}, {10, 0}, c.next});
    net.setUniqueName(CString(L"К1"));
    net.setTypeNet(CString(L"Канализация"));
    SetTemplate(net, c.text);
    // Vertex 1 is the middle one, so it has both a turn and a previous vertex, and the fields for
    // them can be filled.
    NumberedVertex* v = Numbered(net, 1, 12);
    EXPECT_EQ(v->vertexNumberFormatString(), CString(c.expected)) << CString(c.text).GetString();
  }
  // A plain vertex takes no part in numbering: no inscription, whatever the
  // template.
  KxDbNet net;
  Build(net, nttest::Line(3));
  SetTemplate(net, L"{Вершина.Номер.}");
  // The labels are switched on so that the empty inscription below comes from the number type and
  // not from hidden labels.
  net.setNumberShaftVisible(1);
  EXPECT_TRUE(net.vertex(1)->textInscription().IsEmpty());
  // The first vertex has no turn and no previous vertex.
  NumberedVertex* first = Numbered(net, 0, 3);
  SetTemplate(net, L"[{Поворот.Угол.}{Расстояние от предыдущей вершины.}]");
  // Both fields vanish and leave the brackets, and %d follows because the template does not ask
  // for the number.
  EXPECT_EQ(first->vertexNumberFormatString(), CString(L"[]%d"));
}

TEST(Vertex, ElevationsDiametersAndStation) {
  KxDbNet net;
  Build(net, nttest::Line(3), 100.0, 0.5);  // 100, 99.5, 99
  net.segmentInfo(0)->setPipeDiam(0.2);
  net.segmentInfo(0)->setWallWidth(0.01);
  net.segmentInfo(1)->setPipeDiam(0.3);
  net.segmentInfo(1)->setZInStartOfSegment(99.2);  // a step down at vertex 1
  KxDbVertex* middle = net.vertex(1);
  EXPECT_EQ(middle->zTop(), 99.5);
  EXPECT_EQ(middle->zBottom(1), 99.2);
  middle->setDepthUnderPipe(0.1);
  EXPECT_NEAR(middle->zBottom(0), 99.1, 1e-12);
  double z = 0;
  // The result is 0 and yet z is filled, with the elevation where segment 1 starts. A caller has
  // to look at the result, as z alone does not show the disagreement.
  EXPECT_EQ(middle->getZInVertex(z), 0);  // the two records disagree
  EXPECT_EQ(z, 99.2);

  // By the net's pipe alignment (2: tray) the wall lifts the outer bottom.
  net.setPipeAligment(2);
  // 99.5 plus the wall of 0.01 gives 99.51; with argument 0 the wall is left out and the recorded
  // 99.5 comes back.
  EXPECT_NEAR(middle->elevationIn(1), 99.51, 1e-12);
  EXPECT_EQ(middle->elevationIn(0), 99.5);
  // Nothing flows into the first vertex or out of the last, so that side has no elevation.
  EXPECT_EQ(net.vertex(0)->elevationIn(0), KxNt::kNoValue);
  EXPECT_EQ(net.vertex(2)->elevationOut(0), KxNt::kNoValue);
  double in = 0, out = 0;
  // One existing side is enough for a result of 1. The side that has no segment is marked
  // kNoValue, so the caller checks both values as well.
  ASSERT_EQ(net.vertex(0)->getDiameters(in, out), 1);
  EXPECT_EQ(in, KxNt::kNoValue);
  EXPECT_EQ(out, 0.2);

  // The spans are 10 long, so vertex 1 stands at 1000 + 10 = 1010. Order 1 counts from the other
  // end and puts vertex 0 at 1000 + 20 = 1020. Vertex 1 would read 1010 either way, which is why
  // vertex 0 is asked after the switch.
  net.setStartStation(1000.0);
  EXPECT_NEAR(middle->station(), 1010.0, 1e-9);
  net.setStationOrder(1);
  EXPECT_NEAR(net.vertex(0)->station(), 1020.0, 1e-9);
  EXPECT_NEAR(middle->distanceFromPrevious(), 10.0, 1e-9);
}

// The values set on the source differ from the defaults checked in Defaults, so a field that was
// not copied would show. The target begins at (20, 0).
TEST(Vertex, CopyTakesTheDataButNotTheIdentity) {
  KxDbNet net;
  Build(net, nttest::Line(3));
  KxDbVertex* from = net.vertex(0);
  KxDbVertex* to = net.vertex(2);
  from->setZRedTop(101.5);
  from->setZBlackTop(100.5);
  from->setVertexNumber(4);
  from->setVertexNumberString(CString(L"К-4"));
  from->setPrefix(CString(L"К"));
  from->setColorIndex(3);
  from->setInscriptionColorIndex(5);
  from->setVectorInscription(ZcGeVector3d(0, 3, 0));
  const int id = to->id();
  ASSERT_EQ(to->copyFrom(from), 1);
  EXPECT_EQ(to->zRedTop(), 101.5);
  EXPECT_EQ(to->zBlackTop(), 100.5);
  EXPECT_EQ(to->vertexNumber(), 4);
  EXPECT_EQ(to->textVertexNumberString(), CString(L"К-4"));
  EXPECT_EQ(to->prefix(), CString(L"К"));
  EXPECT_EQ(to->getColorIndex(), 3);
  EXPECT_EQ(to->getInscriptionColorIndex(), 5);
  EXPECT_EQ(to->id(), id);
  // It moves to the other vertex's plan position.
  EXPECT_EQ(to->coordinate2d(), ZcGePoint2d(0, 0));
}

// A copy (constructed or assigned) takes every field and holds a node
// scheme of its own: it outlives the vertex it was copied from, and
// neither deletes the other's scheme.
TEST(Vertex, CopiesHoldTheirOwnNodeScheme) {
  KxDbNet net;
  // Held on the heap so that it can be destroyed while both copies are still alive.
  auto original = std::make_unique<KxDbVertex>(&net);
  original->setId(7);
  original->setVertexNumber(12);
  original->setPrefix(CString(L"К"));
  original->nodeScheme()->setScheme(CString(L"узел"));
  original->nodeScheme()->setOffset(1.0, 2.0);
  KxDbVertex constructed(*original);
  KxDbVertex assigned(&net);
  assigned = *original;
  const KxDbVertex* const copies[] = {&constructed, &assigned};
  for (const KxDbVertex* copy : copies) {
    // A scheme of its own needs both a different object and an owner that points back to the copy.
    // A copied owner pointer would dangle once the original is gone.
    ASSERT_NE(copy->nodeScheme(), original->nodeScheme());
    EXPECT_EQ(copy->nodeScheme()->ownerNode(), copy);
  }
  // From here the copies are read without the original. Had they shared its scheme, the checks
  // below would read freed memory and the scheme would be deleted again with the copies.
  original.reset();
  for (const KxDbVertex* copy : copies) {
    EXPECT_EQ(copy->ownerNet(), &net);
    // Copy construction and assignment take the id along, unlike copyFrom, which leaves the
    // target's own.
    EXPECT_EQ(copy->id(), 7);
    EXPECT_EQ(copy->vertexNumber(), 12);
    EXPECT_EQ(copy->prefix(), CString(L"К"));
    EXPECT_EQ(copy->nodeScheme()->scheme(), CString(L"узел"));
    EXPECT_EQ(copy->nodeScheme()->offsetVector(), ZcGeVector2d(1.0, 2.0));
  }
}

TEST(Vertex, InscriptionOnALayerTheDrawingLacksIsDrawnWithoutItsMask) {
  ZcDbDatabase* db = nttest::OpenDrawing()->database();
  // Appending the line and then erasing it yields an id that is not null but no longer opens an
  // object. Used as a layer id, it stands for a layer the drawing does not have.
  auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  const ZcDbObjectId gone = nttest::Append(db, line);
  line->erase();
  line->close();

  KxDbNet net;
  Build(net, nttest::Line(3));
  SetTemplate(net, L"К-{Вершина.Номер.}");
  net.setNumberShaftVisible(1);
  NumberedVertex* v = Numbered(net, 1, 7);
  // The label texts fill the template (a stand-in here: the template itself).
  const KxNtVertexTextFunc installed = kxnt::vertexTextHook();
  // With this hook the inscription is the unfilled template, so the test does not depend on how
  // label texts are filled.
  kxnt::setVertexTextHook([](KxDbVertex*, const CString& text) { return text; });
  ASSERT_EQ(v->textInscription(), CString(L"К-{Вершина.Номер.}"));
  kxp::RecordingDraw rec;
  rec.subEntityTraits().setLayer(gone);
  // A layer that cannot be opened must not stop the inscription: the call still reports 1 and
  // something has been drawn.
  EXPECT_EQ(v->drawInscription(&rec), 1);
  EXPECT_FALSE(rec.calls().empty());
  // The hook is shared by the whole program, so the earlier one goes back before another test
  // runs.
  kxnt::setVertexTextHook(installed);
  nttest::CloseDrawings();
}

}  // namespace
