// Network labels: their record, the keys each kind offers, the values they
// answer (the crossing clearance of the worked example), crossings followed
// through the module's reactor, and the vertex texts filled with them.
#include "KxDbCase.h"
#include "KxDbNet.h"
#include "KxDbNetworkLabel.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"

#include "NetworkTestSupport.h"
#include "NetworkTestWell.h"

#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStValue.h>
#include <mfc/Variant.h>
#include <primitives/KxDb3dPolyline.h>
#include <rx/testing/AbortCapture.h>

#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

using nttest::Build;
using nttest::Line;
using Label = KxDbNetworkLabel;

// Puts nets into the fixture's own drawing and hands back their ids, because labels refer to nets
// by id and open them when needed.
class NetworkLabel : public nttest::DrawingTest {
protected:
  // A flat pipe net of outer diameter 0.5 through the points at bottom z.
  ZcDbObjectId AppendNet(const std::vector<ZcGePoint2d>& points, double z, const wchar_t* name) {
    // Once appended, the net belongs to the database; it is closed here and not deleted.
    auto* net = new KxDbNet();
    // A fall of 0.0 keeps the vertices at the same bottom elevation, so expected values follow
    // from z alone.
    Build(*net, points, z, 0.0);
    net->setIsPipe(1);
    net->setUniqueName(name);
    net->setTypeNet(name);
    for (int i = 0; i < net->numSegments(); ++i) {
      net->segmentInfo(i)->setPipeDiam(0.5);
      // With no wall the outer diameter equals the inner one and the top lies 0.5 above the
      // bottom: a net at 100.0 reaches 100.5.
      net->segmentInfo(i)->setWallWidth(0.0);
    }
    const ZcDbObjectId id = nttest::Append(db, net);
    // Append leaves the net open for write, and it could not be opened again by id until it is
    // closed.
    net->close();
    return id;
  }
};

// The value of a key while the label draws on its net (0 without one).
struct LabelDrawn {
  KxDbNet* net = nullptr;
  Label* label = nullptr;
  // The value look-up is static and has no label argument. It answers from the shared layout data
  // that initLabelDraw fills here, so the label and the net must outlive this object.
  LabelDrawn(Label* l, const ZcDbObjectId& netId) : label(l) {
    EXPECT_EQ(zcdbOpenObject(net, netId, ZcDb::kForRead), Zcad::eOk);
    label->initLabelDraw(nullptr, net);
  }
  // The layout data is emptied before the net is closed, so it does not keep a pointer to a closed
  // net. Because that data is shared, two of these objects must not overlap; the tests put them in
  // scopes of their own.
  ~LabelDrawn() {
    label->endLabelDraw(nullptr, net);
    net->close();
  }
  bool has(const wchar_t* key) const {
    COleVariant v;
    return Label::layout_FeatureGetValue(CString(key), v, nullptr) != 0;
  }
  // A key without a value fails the test, and a value of another type comes back as -999.0, which
  // no expected number here equals.
  double number(const wchar_t* key) const {
    COleVariant v;
    EXPECT_NE(Label::layout_FeatureGetValue(CString(key), v, nullptr), 0) << CString(key);
    return v.vt == VT_R8 ? v.dblVal : -999.0;
  }
  // Unlike number(), a key without a value is no failure here. It reads as "-", so a table row can
  // state that a message is expected to be absent.
  CString text(const wchar_t* key) const {
    COleVariant v;
    if (Label::layout_FeatureGetValue(CString(key), v, nullptr) == 0 || v.vt != VT_BSTR) return CString(L"-");
    return CString(v.bstrVal);
  }
};

TEST_F(NetworkLabel, RecordRoundTripNewerVersionAndDamage) {
  // This constructor makes a crossing label: 1.25 is the parameter on its own net and 3.5 the one
  // on the other net.
  Label label(ZcDbObjectId::kNull, ZcDbObjectId::kNull, 1.25, 3.5, ZcDbObjectId::kNull);
  label.setDeltaStandard(0.75);
  const std::vector<std::uint8_t> good = nttest::Filed(label);
  Label back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(back.type(), Label::kIntersection);
  EXPECT_DOUBLE_EQ(back.otherNetParam(), 3.5);
  EXPECT_DOUBLE_EQ(back.deltaStandard(), 0.75);
  EXPECT_DOUBLE_EQ(back.placement().param(), 1.25);
  // Filing the label again and comparing bytes also covers fields that none of the getters above
  // reads.
  EXPECT_EQ(nttest::Filed(back), good);

  // The own version sits after the base record, which is read first: 2 is
  // refused with the label's own fields untouched, 0 keeps them too.
  KxDbLabel base;
  // The assignment keeps just the base part of the label. The size of that part when filed is
  // therefore the offset at which the label's own version begins.
  base = label;
  const std::size_t own = nttest::Filed(base).size();
  for (std::uint8_t version : {2, 0}) {
    // The record ends right after the four bytes of the own version. Version 0 must therefore
    // succeed without reading any field behind it.
    std::vector<std::uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(own) + 4);
    // The low byte comes first, and the other three stay as they were filed, so changing one byte
    // sets the whole version.
    bytes[own] = version;
    Label target(Label::kSegment, ZcDbObjectId::kNull, 0.5, ZcDbObjectId::kNull);
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bytes);
    EXPECT_EQ(static_cast<int>(es), version == 2 ? 301 : 0);
    EXPECT_EQ(target.type(), Label::kSegment);
    // The target was made with 0.5. Reading 1.25 shows that the base record was taken over even
    // when the label's own part was refused.
    EXPECT_DOUBLE_EQ(target.placement().param(), 1.25);
  }

  // Damaged records: a status and no crash; what was read stays and files
  // a record that reads back.
  const auto [accepted, refused] = nttest::Mutate(good, 3000, [&](const std::vector<std::uint8_t>& bytes) {
    Label target(Label::kPointOn, ZcDbObjectId::kNull, 0.5, ZcDbObjectId::kNull);
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bytes);
    if (es != Zcad::eOk) {
      Label again;
      // A refused read leaves a mix of old and new fields. Filing that mix and reading it into a
      // fresh label shows that the object is still consistent enough to be saved.
      EXPECT_EQ(kxp::testing::readBytesInto(again, nttest::Filed(target)), Zcad::eOk);
    }
    return es;
  });
  // A record of n bytes can be cut at n lengths, 0 to n - 1, and the bound asks for at least that
  // many refusals. The next line makes sure that some changed records are accepted too, so both
  // outcomes are exercised.
  EXPECT_GT(refused, static_cast<int>(good.size()) - 1);
  EXPECT_GT(accepted, 0);
}

TEST_F(NetworkLabel, KindsTextsAndCopies) {
  struct Row {
    Label::LabelNetworkType kind;
    const wchar_t* text;
    int styleType;
    int insertionGrip;
  };
  // The vertex label is the one kind here whose insertion grip is hidden. The style types run from
  // 31 to 35 in the order of the rows, and a label made without a kind answers 0.
  const Row rows[] = {{Label::kVertex, L"Подпись сети - Вершина", 31, 0},
                      {Label::kSegment, L"Подпись сети - Участок", 32, 1},
                      {Label::kPointOn, L"Подпись сети - Точка на сети", 33, 1},
                      {Label::kCase, L"Подпись сети - Футляр", 34, 1},
                      {Label::kIntersection, L"Подпись сети - Пересечка", 35, 1}};
  for (const Row& r : rows) {
    Label label(r.kind, ZcDbObjectId::kNull, 0.0, ZcDbObjectId::kNull);
    EXPECT_EQ(label.labelTypeString(), CString(r.text));
    EXPECT_EQ(static_cast<int>(label.styleType()), r.styleType);
    EXPECT_EQ(label.gripInsertionVisibility(), r.insertionGrip);
    EXPECT_EQ(label.labeledObjectString(), CString(L"Сеть"));
  }
  Label none;
  EXPECT_EQ(static_cast<int>(none.styleType()), 0);
  EXPECT_DOUBLE_EQ(none.otherNetParam(), KxSt::kNoValue);
  EXPECT_DOUBLE_EQ(none.deltaStandard(), 0.0);

  const ZcDbObjectId other = AppendNet(Line(2), 0.0, L"B");
  Label crossing(ZcDbObjectId::kNull, other, 0.5, 0.25, ZcDbObjectId::kNull);
  // The copy constructor keeps the kind but drops the other net, so a copied crossing label is not
  // tied to that net until it is given one.
  const Label copy(crossing);
  EXPECT_TRUE(copy.otherNetId().isNull());
  EXPECT_EQ(copy.type(), Label::kIntersection);
}

TEST_F(NetworkLabel, FeatureKeysOfEachKind) {
  using Connect = void (*)(KxStFeatureData&);
  struct Row {
    Connect connect;
    std::vector<const wchar_t*> first;  // after the general part where it has one
    int count;
    int locations;
  };
  // Four kinds begin with the same 7 keys of the net and add their own: a vertex label has 7 + 17
  // = 24, and its own keys start at index 7. The crossing label has no such general part, as it
  // deals with two nets.
  const Row rows[] = {
      {&Label::connectToLabelStyleDataVertex, {L"Вершина.Номер", L"Вершина.Пользовательский номер"}, 7 + 17, 1},
      {&Label::connectToLabelStyleDataSegment, {L"Участок.Длина 2D", L"Участок.Длина 3D"}, 7 + 18, 4},
      {&Label::connectToLabelStyleDataPointOn, {L"Точка.Пикет", L"Точка.Отметка"}, 7 + 9, 1},
      {&Label::connectToLabelStyleDataCase, {L"Футляр.Длина 2D", L"Футляр.Длина 3D"}, 7 + 12, 1},
      {&Label::connectToLabelStyleDataIntersection, {L"Общее.Нормативное расстояние", L"Общее.Разность отметок"}, 12,
       1}};
  for (const Row& r : rows) {
    KxStFeatureData data;
    r.connect(data);
    ASSERT_EQ(data.valueCount(), r.count);
    EXPECT_EQ(data.locationCount(), r.locations);
    // A count of 12 serves as the mark of the crossing kind. That works because the other rows
    // total 24, 25, 16 and 19; if one of them came to 12, this test would need another mark.
    const int start = r.count == 12 ? 0 : 7;
    for (std::size_t i = 0; i < r.first.size(); ++i)
      EXPECT_EQ(data.valueAt(start + static_cast<int>(i))->name(), CString(r.first[i]));
    if (start == 7) {
      EXPECT_EQ(data.valueAt(0)->name(), CString(L"Сеть.Тип"));
    }
    // The value function installed is Label::layout_FeatureGetValue: it answers every offered name alike.
    for (int i = 0; i < data.valueCount(); ++i) {
      const CString name = data.valueAt(i)->name();
      // No label is being drawn here, so a key may well have no value. The two ways are compared
      // by their result and by the type of the variant, not by content.
      COleVariant viaData, direct;
      EXPECT_EQ(data.getValue(name, viaData, nullptr), Label::layout_FeatureGetValue(name, direct, nullptr)) << i;
      EXPECT_EQ(viaData.vt, direct.vt) << i;
    }
  }

  // Value types of keys of every kind, and the segment's extra locations.
  const std::pair<const wchar_t*, int> types[] = {
      {L"Сеть.Длина 3D", 3},          {L"Вершина.Номер", 0},           {L"Вершина.Угол поворота", 6},
      {L"Вершина.Пикет", 11},         {L"Вершина.Подключения", 0},     {L"Вершина.Красная отметка", 5},
      {L"Участок.Уклон", 10},         {L"Канал.Толщина", 3},           {L"Точка.Пикет", 11},
      {L"Точка.Отметка лотка", 5},    {L"Футляр.Толщина стенки", 3},   {L"Общее.Нормативное расстояние", 5},
      {L"Общее.Сообщение ОК", 1},     {L"Нижняя.Отметка низа", 5}};
  KxStFeatureData all[5];
  for (int k = 0; k < 5; ++k) rows[k].connect(all[k]);
  for (const auto& [key, type] : types) {
    const KxStValue* found = nullptr;
    // The keys of the net occur in several kinds, and the first kind that offers the key decides.
    for (const KxStFeatureData& data : all)
      if (found == nullptr) found = data.valueAt(CString(key));
    ASSERT_NE(found, nullptr) << CString(key);
    EXPECT_EQ(static_cast<int>(found->valueType()), type) << CString(key);
  }
  const KxStFeatureData& segment = all[1];
  const std::pair<const wchar_t*, unsigned long> locations[] = {
      {L"Точка вставки", 1}, {L"Участок - Начало", 20}, {L"Участок - Середина", 21}, {L"Участок - Конец", 22}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(segment.locationCaption(i), CString(locations[i].first));
    EXPECT_EQ(segment.locationNumber(i), locations[i].second);
  }
  // The number stored for the insertion location is the location number from the first row above,
  // not an index into the list, where that row is 0.
  EXPECT_EQ(segment.locationIsertion(), 1u);
}

// Three segments of length 10 at bottom 100.0, with two ends changed so that neighbouring segments
// give different answers and a wrong choice of segment shows.
TEST_F(NetworkLabel, ValuesOfVertexSegmentAndPointLabels) {
  const ZcDbObjectId netId = AppendNet(Line(4), 100.0, L"A");
  {
    // The last vertex index and 1.7 answer the segments they lie on.
    KxDbNet* net = nullptr;
    ASSERT_EQ(zcdbOpenObject(net, netId, ZcDb::kForWrite), Zcad::eOk);
    net->segmentInfo(2)->setZInEndOfSegment(97.0);
    net->segmentInfo(1)->setZInStartOfSegment(98.5);
    net->vertex(0)->setVertexNumber(3);
    // Closed before the labels are tried, since LabelDrawn opens the same net for read.
    net->close();
  }
  // Parameter 3.0 is the last vertex, and with no segment 3 it falls back to segment 2, from 100.0
  // to 97.0. Parameter 1.7 lies on segment 1, from 98.5 to 100.0.
  for (const auto& [param, start, end] : {std::tuple{3.0, 100.0, 97.0}, std::tuple{1.7, 98.5, 100.0}}) {
    Label segment(Label::kSegment, ZcDbObjectId::kNull, param, netId);
    const LabelDrawn d(&segment, netId);
    EXPECT_DOUBLE_EQ(d.number(L"Участок.Отметка начала"), start) << param;
    EXPECT_DOUBLE_EQ(d.number(L"Участок.Отметка конца"), end) << param;
    EXPECT_DOUBLE_EQ(d.number(L"Участок.Длина 2D"), 10.0);
    // The net is made of pipes, so a key of the channel has no value, although the segment label
    // offers it.
    EXPECT_FALSE(d.has(L"Канал.Ширина"));
    EXPECT_EQ(d.text(L"Сеть.Имя"), CString(L"A"));
  }
  // The constructor with a vertex index makes a vertex label. Vertex 0 has no turn, so the key of
  // its angle answers nothing.
  Label first(ZcDbObjectId::kNull, 0, netId);
  {
    const LabelDrawn d(&first, netId);
    EXPECT_FALSE(d.has(L"Вершина.Угол поворота"));
    // No text of its own was set for this vertex, so the user number falls back to the plain
    // number 3.
    EXPECT_EQ(d.text(L"Вершина.Пользовательский номер"), CString(L"3"));
    EXPECT_FALSE(d.has(L"Вершина.Нет такого"));
  }
  // The parameters of this net run from 0 to 3, so 7.5 lies off its end and the keys of the point
  // have no value there.
  Label off(Label::kPointOn, ZcDbObjectId::kNull, 7.5, netId);
  {
    const LabelDrawn d(&off, netId);
    for (const wchar_t* key : {L"Точка.Пикет", L"Точка.Отметка", L"Точка.Отметка низа", L"Точка.Красная отметка"})
      EXPECT_FALSE(d.has(key)) << CString(key);
  }
  Label on(Label::kPointOn, ZcDbObjectId::kNull, 1.5, netId);
  {
    const LabelDrawn d(&on, netId);
    // Halfway along segment 1 the bottom is (98.5 + 100.0) / 2 = 99.25, and the diameter of 0.5
    // puts the top at 99.75.
    EXPECT_DOUBLE_EQ(d.number(L"Точка.Отметка низа"), 99.25);
    EXPECT_DOUBLE_EQ(d.number(L"Точка.Отметка верха"), 99.75);
  }
}

// The worked example: A bottom 100.0 top 100.5, B bottom 101.2 top 101.7.
TEST_F(NetworkLabel, CrossingClearanceAndMessages) {
  const ZcDbObjectId a = AppendNet(Line(3), 100.0, L"A");
  const ZcDbObjectId b = AppendNet({{10.0, -10.0}, {10.0, 10.0}}, 101.2, L"B");
  // Both parameters start off the crossing, so the values checked below can only come from an
  // update.
  Label label(ZcDbObjectId::kNull, b, 0.9, 0.4, a);
  label.updateLabelByReference(nullptr);
  {
    KxDbNet* other = nullptr;
    ASSERT_EQ(zcdbOpenObject(other, b, ZcDb::kForRead), Zcad::eOk);
    label.updateLabelByReference(other);
    other->close();
  }
  // The nets cross at (10, 0). That is vertex 1 of A, and halfway along B, which runs from y = -10
  // to y = 10.
  EXPECT_NEAR(label.placement().param(), 1.0, 1e-9);
  EXPECT_NEAR(label.otherNetParam(), 0.5, 1e-9);
  struct Row {
    double standard;
    const wchar_t* ok;
    const wchar_t* violation;
    int error;
  };
  // The clearance is the bottom of the upper pipe less the top of the lower one: 101.2 - 100.5 =
  // 0.7. A standard of 0.5 is met, a standard of 1.0 is not, and one of the two messages is
  // present each time.
  for (const Row& r : {Row{0.5, L"ОК", L"-", 0}, Row{1.0, L"-", L"НАРУШЕНИЕ!", 1}}) {
    label.setDeltaStandard(r.standard);
    {
      // The scope ends the drawing before isDeltaError is called. Finding the clearance leaves the
      // shared layout data empty, and within the scope that could take the values away from d.
      const LabelDrawn d(&label, a);
      EXPECT_NEAR(d.number(L"Общее.Разность отметок"), 0.7, 1e-9);
      EXPECT_EQ(d.text(L"Общее.Сообщение ОК"), CString(r.ok));
      EXPECT_EQ(d.text(L"Общее.Сообщение о нарушении"), CString(r.violation));
      EXPECT_EQ(d.text(L"Верхняя.Имя"), CString(L"B"));
      EXPECT_EQ(d.text(L"Нижняя.Имя"), CString(L"A"));
      EXPECT_NEAR(d.number(L"Нижняя.Отметка верха"), 100.5, 1e-9);
    }
    EXPECT_EQ(label.isDeltaError(), r.error);
  }
  EXPECT_NEAR(label.deltaCurrent(), 0.7, 1e-9);
  // A clearance exactly equal to the standard is no error and shows
  // neither message.
  label.setDeltaStandard(label.deltaCurrent());
  EXPECT_EQ(label.isDeltaError(), 0);
  {
    const LabelDrawn d(&label, a);
    EXPECT_FALSE(d.has(L"Общее.Сообщение ОК"));
    EXPECT_FALSE(d.has(L"Общее.Сообщение о нарушении"));
  }

  // B moved away: no crossing, a violation, no clearance.
  KxDbNet* other = nullptr;
  ASSERT_EQ(zcdbOpenObject(other, b, ZcDb::kForWrite), Zcad::eOk);
  // A ends at x = 20 and B now stands at x = 110, so the nets no longer meet.
  other->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(100.0, 0.0, 0.0)));
  // The open net is handed over directly, so the label sees the moved geometry before it is
  // closed.
  label.updateLabelByReference(other);
  other->close();
  EXPECT_DOUBLE_EQ(label.otherNetParam(), KxSt::kNoValue);
  EXPECT_DOUBLE_EQ(label.deltaCurrent(), KxSt::kNoValue);
  const LabelDrawn d(&label, a);
  EXPECT_FALSE(d.has(L"Общее.Разность отметок"));
  // A lost crossing counts as a violation even though no difference can be given, so the message
  // does not depend on the key of the clearance having a value.
  EXPECT_EQ(d.text(L"Общее.Сообщение о нарушении"), CString(L"НАРУШЕНИЕ!"));
}

TEST_F(NetworkLabel, NearestOfTwoCrossingsIsKept) {
  const ZcDbObjectId a = AppendNet(Line(4), 100.0, L"A");
  // B is shaped like a U and meets A twice, at x = 5 and at x = 25.
  const ZcDbObjectId b = AppendNet({{5.0, -5.0}, {5.0, 5.0}, {25.0, 5.0}, {25.0, -5.0}}, 102.0, L"B");
  KxDbNet *na = nullptr, *nb = nullptr;
  ASSERT_EQ(zcdbOpenObject(na, a, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(nb, b, ZcDb::kForRead), Zcad::eOk);
  // Parameter 0.2 is x = 2, which is 3 from the first crossing and 23 from the second, so 5 wins
  // and the result is 0.5. Parameter 2.8 is x = 28 and leads to 25, or 2.5.
  for (const auto& [from, x] : {std::pair{0.2, 5.0}, std::pair{2.8, 25.0}}) {
    ZcGePoint2d p;
    double pa = 0.0, pb = 0.0;
    ASSERT_EQ(Label::findIntesectionPoint(na, nb, from, 0.0, p, pa, pb), 1);
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(pa, x / 10.0, 1e-9);
  }
  na->close();
  nb->close();
}

// The crossing of a label, found through the kept crossings and the pieces
// near a point, against the plain way: every crossing of the two nets, the
// nearest to the label's point by a pass over all, the parameters by the
// nets' own look-ups. Random zigzags crossing a wavy net many times, labels
// between vertices, at them and far past the ends; once more with wells on
// both nets (their rims add working vertices that are no net vertices).
TEST_F(NetworkLabel, CrossingOfALabelMatchesThePlainSearch) {
  for (const bool wells : {false, true}) {
    SCOPED_TRACE(wells ? "wells" : "plain vertices");
    // A fixed seed gives the same nets on each run, so a failure can be repeated from the
    // parameter in its trace.
    std::mt19937 rng(4242u);
    std::uniform_real_distribution<double> wobble(-1.0, 1.0), unit(0.0, 1.0);
    std::vector<ZcGePoint2d> wave, zigzag;
    // The zigzag passes between at most -5 and at least 5 while the wave stays within 2 of the
    // axis. Each of the 60 spans must therefore cross it, and the bound of 50 below leaves room
    // for pipes that end at well rims.
    for (int i = 0; i <= 60; ++i) {
      wave.emplace_back(10.0 * i, 2.0 * wobble(rng));
      zigzag.emplace_back(10.0 * i + 3.0 * unit(rng), (i % 2 == 0 ? -6.0 : 6.0) + wobble(rng));
    }
    const ZcDbObjectId a = AppendNet(wave, 100.0, L"A");
    const ZcDbObjectId b = AppendNet(zigzag, 101.5, L"B");
    // Test wells of radius 1: the pipes end at their rims.
    std::unique_ptr<nttest::WellKind> kind;
    if (wells) {
      kind = std::make_unique<nttest::WellKind>();
      for (const ZcDbObjectId& id : {a, b}) {
        KxDbNet* net = nullptr;
        ASSERT_EQ(zcdbOpenObject(net, id, ZcDb::kForWrite), Zcad::eOk);
        // Takes the vertices 1, 5, 9 and so on, so that wells and plain vertices alternate along
        // the same net.
        for (int i = 1; i < net->numVerts(); i += 4) net->changeTypeVertex(i, KxDbVertex::kShaft);
        KxDb3dPolyline working(1.0, 0.0);
        EXPECT_EQ(net->get3dPolyline(working, nullptr, nullptr), 0);  // rims among the working vertices
        net->close();
      }
    }
    KxDbNet *na = nullptr, *nb = nullptr;
    ASSERT_EQ(zcdbOpenObject(na, a, ZcDb::kForRead), Zcad::eOk);
    ASSERT_EQ(zcdbOpenObject(nb, b, ZcDb::kForRead), Zcad::eOk);
    ZcGePoint3dArray crossings;
    na->intersectWith(nb, ZcDb::kOnBothOperands, crossings);
    ASSERT_GE(crossings.length(), 50);
    // Two parameters beyond the ends and the two ends themselves come first, then random ones
    // between vertices, then the 61 vertices, where two segments meet and a search near the point
    // could look at too few pieces.
    std::vector<double> params{-5.0, 0.0, 60.0, 75.0};
    for (int k = 0; k < 120; ++k) params.push_back(60.0 * unit(rng));
    for (int k = 0; k <= 60; ++k) params.push_back(k);
    for (const double param : params) {
      SCOPED_TRACE(param);
      ZcGePoint3d at;
      na->getPointAtParam(param, at);
      int nearest = 0;
      double bestDistance = 1e10;
      for (int i = 0; i < crossings.length(); ++i) {
        const double d = ZcGePoint2d(crossings[i].x, crossings[i].y).distanceTo(ZcGePoint2d(at.x, at.y));
        // The strict comparison keeps the first of several crossings at the same distance. A
        // search that visits them in another order has to settle ties the same way to pass the
        // exact checks below.
        if (d < bestDistance) bestDistance = d, nearest = i;
      }
      // The elevation is dropped, since crossings are found in plan and the parameters are looked
      // up for the flat point.
      const ZcGePoint3d flat(crossings[nearest].x, crossings[nearest].y, 0.0);
      double wantA = 0.0, wantB = 0.0;
      ASSERT_EQ(na->getParamAtPoint(flat, wantA), Zcad::eOk);
      ASSERT_EQ(nb->getParamAtPoint(flat, wantB), Zcad::eOk);
      ZcGePoint2d p;
      double pa = 0.0, pb = 0.0;
      ASSERT_EQ(Label::findIntesectionPoint(na, nb, param, 0.0, p, pa, pb), 1);
      // Point and parameters are compared for exact equality, not within a tolerance: the faster
      // search must give the very same numbers as the plain one.
      EXPECT_EQ(p.x, flat.x);
      EXPECT_EQ(p.y, flat.y);
      EXPECT_EQ(pa, wantA);
      EXPECT_EQ(pb, wantB);
      // The label's own point, found through the kept tables, is the net's.
      ZcGePoint3d wantAt;
      // Goes the other way, from the parameter back to a point. It is compared in plan and within
      // 1e-9, because this calculation rounds differently.
      ASSERT_EQ(na->getPointAtParam(pa, wantAt), Zcad::eOk);
      EXPECT_NEAR(ZcGePoint2d(wantAt.x, wantAt.y).distanceTo(p), 0.0, 1e-9);
    }
    na->close();
    nb->close();
  }
}

TEST_F(NetworkLabel, ReactorMovesTheCrossingWithTheOtherNet) {
  const ZcDbObjectId a = AppendNet(Line(3), 100.0, L"A");
  const ZcDbObjectId b = AppendNet({{10.0, -10.0}, {10.0, 10.0}}, 101.2, L"B");
  // Starts on the crossing at x = 10, which is parameter 1.0 on A and 0.5 on B.
  auto* label = new Label(ZcDbObjectId::kNull, b, 1.0, 0.5, a);
  const ZcDbObjectId labelId = nttest::Append(db, label);
  label->close();
  for (const auto& [net, reference] : {std::pair{a, false}, std::pair{b, true}}) {
    KxDbNet* n = nullptr;
    ASSERT_EQ(zcdbOpenObject(n, net, ZcDb::kForWrite), Zcad::eOk);
    // A holds the label as its own, while B merely refers to it. The reference is what leads from
    // a change of B to the label; without it the move below would not reach it.
    if (reference) n->labelSet()->referenceAppend(labelId);
    else n->labelSet()->labelAppend(labelId);
    n->close();
  }
  KxDbNet* other = nullptr;
  ASSERT_EQ(zcdbOpenObject(other, b, ZcDb::kForWrite), Zcad::eOk);
  other->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(5.0, 0.0, 0.0)));
  // The test does not touch the label itself. It is opened after B is closed, so that it shows
  // what the reactor made of the change.
  other->close();
  ASSERT_EQ(zcdbOpenObject(label, labelId, ZcDb::kForRead), Zcad::eOk);
  // B moved by 5 and now crosses at x = 15, which is 1.5 on A.
  EXPECT_NEAR(label->placement().param(), 1.5, 1e-9);
  label->close();
}

TEST_F(NetworkLabel, TooltipsOfNetsSegmentsAndCasings) {
  const ZcDbObjectId a = AppendNet(Line(3), 100.0, L"A");
  const ZcDbObjectId b = AppendNet({{10.0, -10.0}, {10.0, 10.0}}, 101.2, L"B");
  KxDbNet *na = nullptr, *nb = nullptr;
  ASSERT_EQ(zcdbOpenObject(na, a, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(nb, b, ZcDb::kForRead), Zcad::eOk);
  // The casing is created for segment 1 and then handed to that same segment by addCase, so the
  // test does not delete it.
  auto* casing = new KxDbCase(na->segmentInfo(1));
  casing->setId(5);
  casing->setStartDist(1.0);
  casing->setEndDist(4.0);
  casing->setPipeName(L"Футляр 325");
  na->segmentInfo(1)->addCase(casing);
  // Text outside the marks is copied as it is, and the elevation is written with two decimals.
  EXPECT_EQ(na->tooltip(CString(L"<[Сеть.Имя]> <[Точка.Отметка низа]>"), 1.5), CString(L"A 100.00"));
  EXPECT_EQ(na->segmentInfo(1)->tooltip(CString(L"<[Участок.Длина 2D]>"), 1.5), CString(L"10.00"));
  EXPECT_EQ(casing->tooltip(CString(L"<[Футляр.Обозначение]>"), ZcGePoint3d(12.0, 1.0, 0.0)), CString(L"Футляр 325"));
  // The higher net comes first, either way round.
  const CString crossing(L"<[Верхняя.Имя]>/<[Нижняя.Имя]>");
  // The upper net is chosen by elevation, B at 101.2 over A at 100.0. Swapping the nets and their
  // parameters must not swap the names.
  EXPECT_EQ(na->tooltip(crossing, 1.0, nb, 0.5), CString(L"B/A"));
  EXPECT_EQ(nb->tooltip(crossing, 0.5, na, 1.0), CString(L"B/A"));
  // A tooltip fills the same shared layout data as a label being drawn, and has to leave it empty
  // when it returns.
  EXPECT_EQ(Label::layout_data.label, nullptr);
  na->close();
  nb->close();
}

TEST_F(NetworkLabel, VertexTextsAreFilled) {
  KxDbNet net;
  Build(net, Line(3));
  net.vertex(1)->setVertexNumber(7);
  net.vertex(1)->setPrefix(L"К");
  // This net was not added to a drawing, so the text is filled from the vertex in memory alone.
  EXPECT_EQ(net.vertex(1)->tooltip(CString(L"<[Вершина.Префикс]>-<[Вершина.Номер]>")), CString(L"К-7"));
  EXPECT_EQ(Label::layout_data.vertex, nullptr);
}

// The label's own fields are read one by one: a record cut after the kind
// keeps the kind it read and the other net, parameter and standard it had.
TEST_F(NetworkLabel, CutRecordKeepsWhatWasRead) {
  Label source(Label::kSegment, ZcDbObjectId::kNull, 1.5, ZcDbObjectId::kNull);
  const std::vector<std::uint8_t> good = nttest::Filed(source);
  KxDbLabel base;
  base = source;
  const std::size_t own = nttest::Filed(base).size();
  // The cut keeps the base record, four bytes of version and one byte of the kind. The read
  // therefore fails at the next field, the other net.
  const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(own + 4 + 1));
  // Begins as a crossing label whose values differ from those of the source, so that afterwards
  // each field shows whether it was read or kept.
  Label target(ZcDbObjectId::kNull, ZcDbObjectId::kNull, 0.25, 3.5, ZcDbObjectId::kNull);
  target.setDeltaStandard(0.75);
  EXPECT_NE(kxp::testing::readBytesInto(target, cut), Zcad::eOk);
  EXPECT_EQ(target.type(), Label::kSegment);
  EXPECT_DOUBLE_EQ(target.placement().param(), 1.5);  // the base record was read
  EXPECT_DOUBLE_EQ(target.otherNetParam(), 3.5);
  EXPECT_DOUBLE_EQ(target.deltaStandard(), 0.75);
}

// The clearance of a label whose net does not open stops the host, naming
// the label's source.
TEST_F(NetworkLabel, ClearanceWithoutItsNetStopsTheHost) {
  const ZcDbObjectId a = AppendNet(Line(3), 100.0, L"A");
  // A null id for the label's net cannot be opened. Both calls stop at the same place, as the
  // error check needs the clearance first.
  Label label(ZcDbObjectId::kNull, ZcDbObjectId::kNull, 1.0, 0.5, ZcDbObjectId::kNull);
  EXPECT_ZCRX_ABORT(label.deltaCurrent(), L"KxDbNetworkLabel@943");
  EXPECT_ZCRX_ABORT(label.isDeltaError(), L"KxDbNetworkLabel@943");
  // With its net open the clearance comes back, and the layout data is
  // empty afterwards.
  Label onNet(ZcDbObjectId::kNull, ZcDbObjectId::kNull, 1.0, 0.5, a);
  // Only the label's own net is required. Without a second net the clearance is simply kNoValue
  // and the host goes on.
  EXPECT_DOUBLE_EQ(onNet.deltaCurrent(), KxSt::kNoValue);  // no other net
  EXPECT_EQ(Label::layout_data.label, nullptr);
  EXPECT_EQ(Label::layout_data.net, nullptr);
}

// Renderings do not nest: the end of a label's drawing, or a tooltip run
// inside it, empties the layout data.
TEST_F(NetworkLabel, LayoutDataIsEmptiedAfterEachRendering) {
  const ZcDbObjectId a = AppendNet(Line(3), 100.0, L"A");
  KxDbNet* net = nullptr;
  ASSERT_EQ(zcdbOpenObject(net, a, ZcDb::kForRead), Zcad::eOk);
  Label label(Label::kPointOn, ZcDbObjectId::kNull, 0.5, a);
  label.initLabelDraw(nullptr, net);
  EXPECT_EQ(Label::layout_data.label, &label);
  EXPECT_EQ(Label::layout_data.net, net);
  // The tooltip empties the layout data although the label's drawing has not ended. Code that asks
  // for a tooltip in the middle of a drawing loses the label and has to call initLabelDraw again,
  // as the test does next.
  EXPECT_EQ(net->tooltip(CString(L"<[Сеть.Имя]>"), 1.0), CString(L"A"));
  EXPECT_EQ(Label::layout_data.label, nullptr);
  label.initLabelDraw(nullptr, net);
  label.endLabelDraw(nullptr, net);
  EXPECT_EQ(Label::layout_data.label, nullptr);
  EXPECT_EQ(Label::layout_data.net, nullptr);
  net->close();
}

}  // namespace
