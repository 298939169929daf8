// The alignment label generator: its record of every version, copies, and
// the labels it draws along a real alignment (stations with kilometre
// posts, PIs with their curve values, profile PVIs) into a recording draw.
#include "KxAgExports.h"
#include "KxAgGeneratorInternal.h"
#include "KxAgLabelLinks.h"
#include "KxAgNoValue.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentLabelSet.h"
#include "KxDbAlignmentStyle.h"
#include "KxDbCorridor.h"

#include "AlignmentTestSupport.h"

#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbMarkerStyle.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueNumeric.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <gi/RecordingDraw.h>
#include <primitives/KxGiWorldDraw.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace {

using Gen = KxRsAlignmentGenerator;

// --- records ---

// A generator record of an older version, written from its layout.
std::vector<std::uint8_t> OldGenRecord(std::uint32_t version, int hgpCount) {
  kxp::MemoryDwgFiler f;
  KxRsLabelGenerator base(nullptr);
  EXPECT_EQ(base.KxRsLabelGenerator::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(version);
  if (version == 0) return f.buffer();
  f.writeUInt8(Gen::kProfilePVIs);
  f.writeInt32(1);  // one minor, itself of version 1
  {
    KxRsLabelGenerator minorBase(nullptr);
    EXPECT_EQ(minorBase.KxRsLabelGenerator::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(1);
    f.writeUInt8(Gen::kMinorStations);
    f.writeInt32(0);
  }
  if (version >= 2) {
    f.writeSoftPointerId(ZcDbObjectId::kNull);
    f.writeBoolean(1);
    f.writeString(CString(L"Проект"));
    f.writeSoftPointerId(ZcDbObjectId::kNull);
    f.writeBoolean(0);
    f.writeString(CString(L""));
    if (version >= 3) f.writeBoolean(0);  // flip
    f.writeBoolean(1);
    f.writeInt32(hgpCount);
    for (int i = 0; i < hgpCount; ++i) f.writeHardPointerId(ZcDbObjectId::kNull);
    f.writeBoolean(1);
    f.writeInt32(-3);  // a negative PVI count reads as none
  }
  if (version >= 4) {
    f.writeBoolean(1);
    f.writeHardPointerId(ZcDbObjectId::kNull);
    f.writeInt32(20);
  }
  if (version >= 5) f.writeHardPointerId(ZcDbObjectId::kNull);
  return f.buffer();
}

class LabelGeneratorRecord : public agkit::ModuleFixture {};

}  // namespace

TEST_F(LabelGeneratorRecord, RecordsOfEveryVersion) {
  struct Case {
    std::uint32_t version;
    int hgp;      // ids filed
    int hgpRead;  // ids read back
    int flip, ratio;
  } cases[] = {{1, 0, 9, 1, 10},   {2, 9, 9, 1, 10},   {2, 13, 13, 1, 10}, {3, 13, 9, 0, 10},
               {3, 12, 12, 0, 10}, {3, 14, 14, 0, 10}, {3, 4, 9, 0, 10},   {4, 9, 9, 0, 20},
               {4, 13, 9, 0, 20},  {5, 13, 9, 0, 20},  {5, 9, 9, 0, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "v" << c.version << " hgp " << c.hgp);
    Gen g(nullptr);
    ASSERT_EQ(kxp::testing::readBytesInto(g, OldGenRecord(c.version, c.hgp)), Zcad::eOk);
    EXPECT_EQ(g.generatorType(), Gen::kProfilePVIs);
    ASSERT_EQ(g.minorCount(), 1);
    EXPECT_EQ(KxAgGeneratorPass::parent(*g.minorAt(0)), &g);
    EXPECT_EQ(g.styleIdArrayHGP().length(), c.hgpRead);
    EXPECT_EQ(g.styleIdArrayPVI().length(), 9);
    EXPECT_EQ(g.flipDirectionForHGP(), c.flip);
    EXPECT_EQ(g.kilometreRatio(), c.ratio);
    EXPECT_EQ(g.useAliasProfile1(), c.version >= 2 ? 1 : 0);
    // Read back, written anew: the current record is stable, except that
    // a list of 13 ids kept from a version 2 record is cut to 9 when the
    // current record is read.
    const std::vector<std::uint8_t> bytes = agkit::Filed(g);
    Gen again(nullptr);
    ASSERT_EQ(kxp::testing::readBytesInto(again, bytes), Zcad::eOk);
    if (c.hgpRead == 13) {
      EXPECT_EQ(again.styleIdArrayHGP().length(), 9);
    } else {
      EXPECT_EQ(agkit::Filed(again), bytes);
    }
  }
  Gen newer(nullptr);
  newer.setKilometreRatio(3);
  EXPECT_EQ(kxp::testing::readBytesInto(newer, OldGenRecord(6, 9)), Zcad::eMakeMeProxy);
  EXPECT_EQ(newer.kilometreRatio(), 3);
  Gen none(nullptr);
  EXPECT_EQ(kxp::testing::readBytesInto(none, OldGenRecord(0, 9)), Zcad::eOk);
  EXPECT_EQ(none.generatorType(), Gen::kMajorStations);
}

TEST_F(LabelGeneratorRecord, CopiesNamesAndDamagedRecords) {
  Gen major(nullptr);
  major.setGeneratorType(Gen::kMajorStations);
  major.setStyleIdHGPCurveCurve(ZcDbObjectId::kNull);
  major.minorAppend(new Gen(nullptr));
  major.minorAppend(new Gen(nullptr));
  const Gen copy(major);
  ASSERT_EQ(copy.minorCount(), 2);
  EXPECT_NE(copy.minorAt(0), major.minorAt(0));
  EXPECT_EQ(KxAgGeneratorPass::parent(*copy.minorAt(1)), &copy);

  const wchar_t* names[] = {L"Начало и конец трассы",     L"Главные пикеты",           L"     Вспомогательные пикеты",
                            L"Точки геометрии",           L"Вершины углов",            L"Резаные пикеты",
                            L"Профиль - Точки геометрии", L"Профиль - Уклоноуказатели", L"Профиль - Экстремумы кривых",
                            L""};
  for (int t = 0; t <= 9; ++t) {
    Gen g(nullptr);
    g.setGeneratorType(static_cast<Gen::GeneratorType>(t));
    EXPECT_EQ(g.generatorName(), CString(names[t])) << t;
  }

  // Damaged records are read without harm: each gives a status, and what
  // was read stays readable and fileable.
  const std::vector<std::uint8_t> good = agkit::Filed(major);
  const auto [ok, refused] = agkit::Mutate(good, 300, [&](const std::vector<std::uint8_t>& bytes) {
    Gen target(nullptr);
    target.setGeneratorType(Gen::kPIs);
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bytes);
    EXPECT_FALSE(agkit::Filed(target).empty());
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, 300);
}

TEST_F(LabelGeneratorRecord, AFailedReadKeepsWhatWasRead) {
  // A record cut inside its last field: every field before it is taken,
  // the last keeps the value it had.
  Gen source(nullptr);
  source.setGeneratorType(Gen::kStationEquations);
  source.setAliasProfile2(CString(L"Проект"));
  source.setKilometreRatio(7);
  std::vector<std::uint8_t> cut = agkit::Filed(source);
  cut.pop_back();
  Gen target(nullptr);
  target.setGeneratorType(Gen::kPIs);
  target.setKilometreRatio(3);
  target.minorAppend(new Gen(nullptr));
  EXPECT_NE(kxp::testing::readBytesInto(target, cut), Zcad::eOk);
  EXPECT_EQ(target.generatorType(), Gen::kStationEquations);
  EXPECT_EQ(target.minorCount(), 0);  // the minors are replaced by the record's (none)
  EXPECT_EQ(target.aliasProfile2(), CString(L"Проект"));
  EXPECT_EQ(target.kilometreRatio(), 7);

  // A minor of a newer version stops the read there: the minor read so far
  // is kept, the fields after the minors are not read.
  std::vector<std::uint8_t> bytes;
  {
    kxp::MemoryDwgFiler f;
    KxRsLabelGenerator base(nullptr);
    EXPECT_EQ(base.KxRsLabelGenerator::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(5);
    f.writeUInt8(Gen::kMajorStations);
    f.writeInt32(1);
    EXPECT_EQ(base.KxRsLabelGenerator::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(6);  // the minor's version
    bytes = f.buffer();
    bytes.insert(bytes.end(), 64, 0);
  }
  Gen major(nullptr);
  major.setAliasProfile1(CString(L"своё"));
  EXPECT_EQ(kxp::testing::readBytesInto(major, bytes), Zcad::eMakeMeProxy);
  ASSERT_EQ(major.minorCount(), 1);
  EXPECT_EQ(KxAgGeneratorPass::parent(*major.minorAt(0)), &major);
  EXPECT_EQ(major.aliasProfile1(), CString(L"своё"));
}

// --- drawing ---

namespace {

constexpr double kGenPi = 3.14159265358979323846;

class GeneratorDrawing : public agkit::DrawingFixture {
protected:
  // A label style in the drawing: a tick at the label's location (code) and
  // one text per entry "key=field".
  ZcDbObjectId AddStyle(unsigned long code, const std::vector<std::pair<std::wstring, CString>>& texts) {
    auto* style = new KxDbLabelStyle();
    KxRsLabelLayout& layout = style->layout();
    auto* tick = new KxRsLabelEntityLine();
    tick->setName(CString(L"Штрих"));
    tick->startPointAnchorPoint().setValue(static_cast<int>(code));
    tick->length().setValue(2.0);
    tick->angle().setValue(kGenPi / 2.0);
    layout.append(tick);
    int n = 0;
    for (const auto& [key, field] : texts) {
      auto* text = new KxRsLabelEntityText();
      text->setName(CString(L"Т") + CString(std::to_wstring(n++).c_str()));
      text->anchorPoint().setValue(static_cast<int>(code));
      text->contents().setValue(CString(key.c_str()) + CString(L"=") + field);
      text->height().setValue(2.0);
      layout.append(text);
    }
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }
  // The texts drawn, as key -> text after "=", in drawing order.
  static std::vector<std::pair<std::wstring, std::wstring>> Texts(const kxp::RecordingDraw& rec) {
    std::vector<std::pair<std::wstring, std::wstring>> out;
    for (const kxp::RecordedCall& c : rec.calls())
      if (c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText) {
        const std::size_t eq = c.text.find(L'=');
        if (eq != std::wstring::npos) out.emplace_back(c.text.substr(0, eq), c.text.substr(eq + 1));
      }
    return out;
  }
  static std::map<std::wstring, double> Numbers(const kxp::RecordingDraw& rec) {
    std::map<std::wstring, double> out;
    for (const auto& [key, text] : Texts(rec)) {
      std::wstring t = text;
      for (wchar_t& ch : t)
        if (ch == L',') ch = L'.';
      out[key] = std::wcstod(t.c_str(), nullptr);
    }
    return out;
  }
};

}  // namespace

TEST_F(GeneratorDrawing, MajorMinorAndKilometreStations) {
  const CString km = agkit::PreciseField(KxSt::kValueInteger, L"Номер километра");
  const ZcDbObjectId normal = AddStyle(10, {{L"N", km}});
  const ZcDbObjectId kmStyle = AddStyle(10, {{L"K", km}});
  const ZcDbObjectId minorStyle = AddStyle(10, {{L"m", CString(L"")}});
  KxDbAlignment alignment;
  agkit::StartAt(alignment.plan(), ZcGePoint2d(0, 0), 0.0, 2500.0);
  KxDbAlignmentLabelSet& set = alignment.labelSet();
  Gen* major = set.append(Gen::kMajorStations, normal);
  major->setUseKilometreStyle(1);
  major->setKilometreStyle(kmStyle);
  major->setKilometreRatio(10);
  auto* minor = new Gen(nullptr);
  minor->setGeneratorType(Gen::kMinorStations);
  minor->setStyleId(minorStyle);
  minor->setStep(20.0);
  major->minorAppend(minor);

  kxp::RecordingDraw rec;
  set.drawAll(&rec, &alignment);
  // Every tick stands at its station, under the generated-label marker.
  std::map<long, std::wstring> byStation;
  const auto texts = Texts(rec);
  const auto ticks = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(ticks.size(), texts.size());
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i]->traits.selectionMarker, static_cast<Adesk::LongPtr>(INT32_MIN));
    EXPECT_NEAR(ticks[i]->points[0].y, 0.0, 1e-9);
    byStation[std::lround(ticks[i]->points[0].x)] = texts[i].first + L"=" + texts[i].second;
  }
  for (const kxp::RecordedCall& c : rec.calls())
    if (c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText) {
      EXPECT_EQ(c.traits.selectionMarker, static_cast<Adesk::LongPtr>(INT32_MIN));
    }
  // Majors 100 .. 2400 (start and end are not theirs), minors every 20 m
  // between them.
  EXPECT_EQ(ticks.size(), 24u + 100u);
  EXPECT_EQ(byStation[900], L"N=0");
  EXPECT_EQ(byStation[1000], L"K=1");
  EXPECT_EQ(byStation[1100], L"N=1");
  EXPECT_EQ(byStation[2000], L"K=2");
  EXPECT_EQ(byStation[1020], L"m=");
  EXPECT_EQ(byStation.count(0), 0u);
  EXPECT_EQ(byStation.count(2500), 0u);

  // A ratio of 0 has no kilometre posts; the kilometre style off, none either.
  for (int variant = 0; variant < 2; ++variant) {
    major->setKilometreRatio(variant == 0 ? 0 : 10);
    major->setUseKilometreStyle(variant == 0 ? 1 : 0);
    kxp::RecordingDraw plain;
    set.drawAll(&plain, &alignment);
    for (const auto& [key, text] : Texts(plain)) EXPECT_NE(key, L"K") << variant;
  }
  // A range limits the majors and, through the major, the minors.
  major->setUseStart(0);
  major->setStart(1000.0);
  major->setUseEnd(0);
  major->setEnd(1100.0);
  kxp::RecordingDraw ranged;
  set.drawAll(&ranged, &alignment);
  EXPECT_EQ(ranged.count(kxp::GiCall::Polyline), 2 + 4);
  // A hidden generator draws nothing and leaves the label state alone.
  major->setVisibility(0);
  kxp::RecordingDraw hidden;
  set.drawAll(&hidden, &alignment);
  EXPECT_EQ(hidden.calls().size(), 0u);
  EXPECT_EQ(KxAgGeneratorPass::state().alignment, nullptr);
}

TEST_F(GeneratorDrawing, StartEndAndStylesThatDoNotOpen) {
  const ZcDbObjectId style = AddStyle(10, {{L"S", agkit::PreciseField(KxSt::kValueStation, L"Значение пикета")}});
  KxDbAlignment alignment;
  agkit::StartAt(alignment.plan(), ZcGePoint2d(10, 20), kGenPi / 2.0, 350.0);
  KxDbAlignmentLabelSet& set = alignment.labelSet();
  set.append(Gen::kStartEnd, style);
  set.append(Gen::kMajorStations, ZcDbObjectId::kNull);  // no style: skipped
  kxp::RecordingDraw rec;
  set.drawAll(&rec, &alignment);
  const auto ticks = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_NEAR(ticks[0]->points[0].distanceTo(ZcGePoint3d(10, 20, 0)), 0.0, 1e-9);
  EXPECT_NEAR(ticks[1]->points[0].distanceTo(ZcGePoint3d(10, 370, 0)), 0.0, 1e-9);
}

TEST_F(GeneratorDrawing, PIValuesOfACurveAndOfSpirals) {
  struct Field {
    const wchar_t* key;
    KxSt::ValueType type;
    const wchar_t* name;
  } fields[] = {
      {L"T", KxSt::kValueDistance, L"ВУ - Входной тангенс"},         {L"K", KxSt::kValueDistance, L"ВУ - Длина"},
      {L"D", KxSt::kValueDistance, L"ВУ - Домер"},           {L"B", KxSt::kValueDistance, L"ВУ - Биссектриса"},
      {L"C", KxSt::kValueDistance, L"ВУ - Длина хорды"},     {L"R", KxSt::kValueDistance, L"ВУ - Радиус"},
      {L"P", KxSt::kValueDistance, L"ВУ - Величина сдвижки"}, {L"N", KxSt::kValueInteger, L"ВУ - Номер"},
      {L"A", KxSt::kValueAngle, L"Клотоида 1 - Угол поворота"}, {L"L", KxSt::kValueDistance, L"Клотоида 1 - Длина"},
      {L"E", KxSt::kValueDistance, L"Клотоида 1 - Конец - Радиус"}, {L"S", KxSt::kValueString, L"ВУ - Сторона поворота"},
  };
  std::vector<std::pair<std::wstring, CString>> texts;
  for (const Field& f : fields) texts.emplace_back(f.key, agkit::PreciseField(f.type, f.name));
  const ZcDbObjectId style = AddStyle(20, texts);

  const double R = 200.0, delta = 0.5;
  KxDbAlignment curve;
  curve.setStartNumberPI(7);
  agkit::StartAt(curve.plan(), ZcGePoint2d(0, 0), 0.0, 300.0);
  agkit::AddCurve(curve.plan(), R, delta);
  agkit::AddTangent(curve.plan(), 300.0);
  curve.labelSet().append(Gen::kPIs, style);
  kxp::RecordingDraw rec;
  curve.labelSet().drawAll(&rec, &curve);
  std::map<std::wstring, double> v = Numbers(rec);
  const double T = R * std::tan(delta / 2), K = R * delta;
  EXPECT_NEAR(v[L"T"], T, 1e-5);
  EXPECT_NEAR(v[L"K"], K, 1e-5);
  EXPECT_NEAR(v[L"D"], 2 * T - K, 1e-5);
  EXPECT_NEAR(v[L"B"], R * (1 / std::cos(delta / 2) - 1), 1e-5);
  EXPECT_NEAR(v[L"C"], 2 * R * std::sin(delta / 2), 1e-5);
  EXPECT_NEAR(std::fabs(v[L"R"]), R, 1e-5);
  EXPECT_EQ(v[L"N"], 7.0);
  const auto shown = Texts(rec);
  bool left = false;
  for (const auto& [key, text] : shown)
    if (key == L"S") left = text == L"Влево";
  EXPECT_TRUE(left);
  // The PI marker sits at the tangent intersection.
  const auto ticks = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_NEAR(ticks[0]->points[0].distanceTo(ZcGePoint3d(300 + T, 0, 0)), 0.0, 1e-6);

  // With transition spirals of length Ls.
  const double Ls = 40.0;
  KxDbAlignment spirals;
  agkit::StartAt(spirals.plan(), ZcGePoint2d(0, 0), 0.0, 300.0);
  agkit::AddSpiral(spirals.plan(), 1e20, R, Ls, true);
  agkit::AddCurve(spirals.plan(), R, delta);
  agkit::AddSpiral(spirals.plan(), R, 1e20, Ls, true);
  agkit::AddTangent(spirals.plan(), 300.0);
  spirals.labelSet().append(Gen::kPIs, style);
  kxp::RecordingDraw rec2;
  spirals.labelSet().drawAll(&rec2, &spirals);
  v = Numbers(rec2);
  EXPECT_NEAR(v[L"P"], Ls * Ls / (24 * R), 0.03);
  // The spiral's turn, as an angle value shows L / (2R).
  std::unique_ptr<KxStValue> angle(kxstDefaultValue(KxSt::kValueAngle, L"Клотоида 1 - Угол поворота", nullptr));
  dynamic_cast<KxStValueDouble&>(*angle).setPrecision(static_cast<KxSt::PrecisionType>(6));
  std::wstring turn;
  for (const auto& [key, text] : Texts(rec2))
    if (key == L"A") turn = text;
  EXPECT_EQ(turn, std::wstring(angle->valueString(Ls / (2 * R)).GetString()));
  EXPECT_NEAR(v[L"L"] * std::fabs(v[L"E"]), R * Ls, 1e-3);
  EXPECT_NEAR(std::fabs(v[L"R"]), R, 1e-5);
  EXPECT_EQ(v[L"N"], 1.0);
}

namespace {

// A small real profile for the PVI callback: PVIs at 0, 150, 300 with the
// grades between them; station 150 lies between the majors 100 and 200.
int GenTestPVIs(ZcDbObject*, ZcArray<double>& l1, ZcArray<double>& l2, ZcArray<double>& l3, ZcArray<double>& l4,
                ZcArray<double>& l5, ZcArray<double>& l6, ZcArray<double>& l7, ZcArray<double>& l8,
                ZcArray<double>& l9, ZcArray<double>& l10, ZcArray<double>& l11, ZcArray<double>& l12,
                ZcArray<double>& l13, ZcArray<double>& l14, ZcArray<double>& l15, ZcArray<double>& l16,
                ZcArray<double>*, ZcArray<double>*) {
  const double stations[] = {0.0, 150.0, 300.0}, elevations[] = {100.0, 103.0, 101.5};
  const double gradeIn[] = {KxSt::kNoValue, 0.02, -0.01}, gradeOut[] = {0.02, -0.01, KxSt::kNoValue};
  ZcArray<double>* rest[] = {&l8, &l9, &l10, &l11, &l12, &l13, &l14, &l15, &l16};
  for (int i = 0; i < 3; ++i) {
    l1.append(stations[i]);
    l2.append(elevations[i]);
    l3.append(gradeIn[i]);
    l4.append(gradeOut[i]);
    l5.append(i == 1 ? -0.03 : KxSt::kNoValue);
    l6.append(i == 0 ? KxSt::kNoValue : 150.0);
    l7.append(i == 2 ? KxSt::kNoValue : 150.0);
    for (ZcArray<double>* list : rest) list->append(KxSt::kNoValue);
  }
  return 1;
}

}  // namespace

TEST_F(GeneratorDrawing, ProfilePVIsByGradeCase) {
  // The profile is any styled entity in the drawing: a corridor will do.
  auto* profile = new KxDbCorridor();
  ZcDbObjectId profileId;
  ASSERT_EQ(db->addZcDbObject(profileId, profile), Zcad::eOk);
  profile->close();
  kxagSetAlignmentGetProfileDataPVIFunc(&GenTestPVIs);
  const CString elevation = agkit::PreciseField(KxSt::kValueElevation, L"Отметка точки перелома");
  const CString before = agkit::PreciseField(KxSt::kValueDistance, L"Расстояние до предыдущего пикета");
  const ZcDbObjectId plain = AddStyle(10, {{L"H", elevation}, {L"P", before}});
  const ZcDbObjectId upDown = AddStyle(10, {{L"UD", elevation}});

  KxDbAlignment alignment;
  agkit::StartAt(alignment.plan(), ZcGePoint2d(0, 0), 0.0, 300.0);
  Gen* g = alignment.labelSet().append(Gen::kProfilePVIs, plain);
  g->setProfile1(profileId);
  kxp::RecordingDraw rec;
  alignment.labelSet().drawAll(&rec, &alignment);
  std::vector<std::pair<std::wstring, std::wstring>> texts = Texts(rec);
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_NEAR(std::wcstod(texts[2].second.c_str(), nullptr), 103.0, 1e-6);
  EXPECT_NEAR(std::wcstod(texts[3].second.c_str(), nullptr), 50.0, 1e-6);  // 150 - 100
  EXPECT_EQ(texts[1].second, L"");  // PVI 0 stands on the start station

  // Grade 0.02 in, -0.01 out: the uphill-downhill style (index 5) alone.
  g->setUseStyleCasePVI(1);
  g->setStyleIdPVIUphillDownhill(upDown);
  EXPECT_EQ(g->styleIdPVIUphillDownhill(), upDown);
  kxp::RecordingDraw cases;
  alignment.labelSet().drawAll(&cases, &alignment);
  texts = Texts(cases);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].first, L"UD");
  kxagSetAlignmentGetProfileDataPVIFunc(nullptr);
  // Without the callback no profile labels.
  kxp::RecordingDraw none;
  alignment.labelSet().drawAll(&none, &alignment);
  EXPECT_EQ(none.calls().size(), 0u);
}

TEST_F(GeneratorDrawing, TheAlignmentDrawsAndHandsOutItsGeneratedLabels) {
  const ZcDbObjectId style = AddStyle(10, {{L"S", CString(L"x")}});
  auto* objectStyle = new KxDbAlignmentStyle();
  ZcDbObjectId objectStyleId;
  ASSERT_EQ(db->addZcDbObject(objectStyleId, objectStyle), Zcad::eOk);
  objectStyle->close();
  auto* alignment = new KxDbAlignment();
  alignment->setStyleId(objectStyleId);
  agkit::StartAt(alignment->plan(), ZcGePoint2d(0, 0), 0.0, 450.0);
  alignment->labelSet().append(Gen::kMajorStations, style);
  kxp::RecordingDraw rec;
  EXPECT_TRUE(alignment->worldDraw(&rec));
  int labels = 0;
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline))
    if (c->traits.selectionMarker == static_cast<Adesk::LongPtr>(INT32_MIN)) ++labels;
  EXPECT_EQ(labels, 4);
  // While dragging no labels are drawn.
  kxp::RecordingDraw dragging;
  dragging.setDragging(true);
  alignment->worldDraw(&dragging);
  for (const kxp::RecordedCall& c : dragging.calls())
    EXPECT_NE(c.traits.selectionMarker, static_cast<Adesk::LongPtr>(INT32_MIN));

  // Handed out as plain entities: the ticks and texts of the four labels.
  ZcDbObjectId id;
  ASSERT_EQ(zcdbHostApplicationServices()->workingDatabase()->addZcDbObject(id, alignment), Zcad::eOk);
  ZcDbVoidPtrArray entities;
  EXPECT_TRUE(alignment->modelLabels(entities, 1));
  EXPECT_EQ(entities.length(), 8);
  for (int i = 0; i < entities.length(); ++i) delete static_cast<ZcDbEntity*>(entities[i]);
  EXPECT_EQ(alignment->labelSet().at(0)->visibility(), 0);
  alignment->close();
}

TEST_F(GeneratorDrawing, GeometryPointsEquationsAndProfilePoints) {
  const ZcDbObjectId plain = AddStyle(10, {{L"G", CString(L"")}});
  const ZcDbObjectId tangentSpiral = AddStyle(10, {{L"TS", CString(L"")}});
  KxDbAlignment road;
  agkit::RoadPlan(road.plan());  // tangent 100, spiral 40, curve, spiral 40, tangent 120
  Gen* hgp = road.labelSet().append(Gen::kGeometryPoints, plain);
  kxp::RecordingDraw rec;
  road.labelSet().drawAll(&rec, &road);
  const auto ticks = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(ticks.size(), 4u);  // the inner junctions only
  const ZcGePoint2d second = road.plan().pointLocation(140.0, 0.0);
  EXPECT_NEAR(ticks[1]->points[0].distanceTo(ZcGePoint3d(second.x, second.y, 0)), 0.0, 1e-6);
  // With style cases only the tangent-spiral junction has a style.
  hgp->setUseStyleCaseHGP(1);
  hgp->setStyleIdHGPTangentSpiral(tangentSpiral);
  kxp::RecordingDraw cases;
  road.labelSet().drawAll(&cases, &road);
  const auto shown = Texts(cases);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, L"TS");

  // A user's station equation: picket 2 runs from 200 to 280 (80 m), labelled
  // at its middle; the equation set's own entries are not labelled.
  const ZcDbObjectId equation =
      AddStyle(31, {{L"L", agkit::PreciseField(KxSt::kValueDistance, L"Длина пикета")},
                    {L"B", agkit::PreciseField(KxSt::kValueInteger, L"Номер пикета начала")}});
  KxDbAlignment line;
  agkit::StartAt(line.plan(), ZcGePoint2d(0, 0), 0.0, 600.0);
  line.setUseEquations(1);
  ASSERT_EQ(line.equations().at(KxSt::kStationDelimiter100).append(KxStStationEquation::Value{280.0, 3, 280.0, 4}), 1);
  line.labelSet().append(Gen::kStationEquations, equation);
  // A minor after no major is refused and stays the caller's.
  std::unique_ptr<Gen> refusedMinor(line.labelSet().append(Gen::kMinorStations, plain));
  ASSERT_EQ(refusedMinor->ownerLabelSet(), nullptr);
  kxp::RecordingDraw eq;
  line.labelSet().drawAll(&eq, &line);
  const auto eqTicks = eq.callsOf(kxp::GiCall::Polyline);
  int users = 0;
  for (int i = 0; i < line.equations().at(KxSt::kStationDelimiter100).count(); ++i)
    if (line.equations().at(KxSt::kStationDelimiter100).at(i).isImplicit == 0) ++users;
  EXPECT_EQ(static_cast<int>(eqTicks.size()), users);
  // With a station alignment in use no equation is labelled.
  line.setUseStationAlignment(1);
  kxp::RecordingDraw none;
  line.labelSet().drawAll(&none, &line);
  EXPECT_EQ(none.count(kxp::GiCall::Polyline), 0);

  // Outside a labelling pass the callbacks have nothing to answer.
  struct Probe : Gen {
    static int value(const CString& name) {
      COleVariant v;
      return layout_FeatureGetValue(name, v, nullptr);
    }
    static int direction() {
      ZcGeVector2d d;
      return layout_FeatureGetDirection(d);
    }
    static int location() {
      ZcGePoint2d p;
      return layout_FeatureGetLocation(10, p, nullptr);
    }
  };
  EXPECT_EQ(Probe::value(CString(L"Значение пикета")), 0);
  EXPECT_EQ(Probe::direction(), 0);
  EXPECT_EQ(Probe::location(), 0);
}

namespace {

// Vertical geometry points at 50 and 150 of every profile; curve extremes
// at 120.
int GenTestVGP(ZcDbObject*, ZcArray<double>& stations) {
  stations.append(50.0);
  stations.append(150.0);
  return 1;
}

int GenTestExtremes(ZcDbObject*, ZcArray<double>& stations) {
  stations.append(120.0);
  return 1;
}

int GenTestElevation(ZcDbObject*, double station, double* elevation, double* grade) {
  *elevation = 100.0 + station / 100.0;
  *grade = 0.01;
  return 1;
}

}  // namespace

TEST_F(GeneratorDrawing, ProfileGeometryPointsAndExtremes) {
  auto* corridor = new KxDbCorridor();
  ZcDbObjectId profileId;
  ASSERT_EQ(db->addZcDbObject(profileId, corridor), Zcad::eOk);
  corridor->close();
  kxagSetAlignmentGetProfileDataVGPFunc(&GenTestVGP);
  kxagSetAlignmentGetProfileDataExtremumFunc(&GenTestExtremes);
  kxagSetAlignmentGetProfileDataAtStationFunc(&GenTestElevation);
  const ZcDbObjectId style = AddStyle(10, {{L"E1", agkit::PreciseField(KxSt::kValueElevation, L"Отметка Профиля 1")},
                                           {L"E2", agkit::PreciseField(KxSt::kValueElevation, L"Отметка Профиля 2")}});
  KxDbAlignment alignment;
  agkit::StartAt(alignment.plan(), ZcGePoint2d(0, 0), 0.0, 300.0);
  // Only profile 2: its points are labelled, profile 1 values are absent.
  Gen* vgp = alignment.labelSet().append(Gen::kProfileGeometryPoints, style);
  vgp->setProfile2(profileId);
  kxp::RecordingDraw rec;
  alignment.labelSet().drawAll(&rec, &alignment);
  auto texts = Texts(rec);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].second, L"");
  EXPECT_NEAR(std::wcstod(texts[1].second.c_str(), nullptr), 100.5, 1e-6);
  // Both profiles: a shared point is labelled once per profile.
  vgp->setProfile1(profileId);
  kxp::RecordingDraw both;
  alignment.labelSet().drawAll(&both, &alignment);
  EXPECT_EQ(both.count(kxp::GiCall::Polyline), 4);

  // Extremes need profile 1: with only profile 2 nothing is drawn.
  alignment.labelSet().removeAll();
  Gen* extremes = alignment.labelSet().append(Gen::kProfileExtremes, style);
  extremes->setProfile2(profileId);
  kxp::RecordingDraw without;
  alignment.labelSet().drawAll(&without, &alignment);
  EXPECT_EQ(without.calls().size(), 0u);
  extremes->setProfile1(profileId);
  kxp::RecordingDraw with;
  alignment.labelSet().drawAll(&with, &alignment);
  const auto ticks = with.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_NEAR(ticks[0]->points[0].x, 120.0, 1e-9);
  kxagSetAlignmentGetProfileDataVGPFunc(nullptr);
  kxagSetAlignmentGetProfileDataExtremumFunc(nullptr);
  kxagSetAlignmentGetProfileDataAtStationFunc(nullptr);
}

TEST_F(GeneratorDrawing, StartEndMarkersEvenOutsideTheRange) {
  const ZcDbObjectId style = AddStyle(10, {{L"S", CString(L"")}});
  auto* marker = new KxDbMarkerStyle();
  ZcDbObjectId markerId;
  ASSERT_EQ(db->addZcDbObject(markerId, marker), Zcad::eOk);
  marker->close();
  KxDbAlignment alignment;
  agkit::StartAt(alignment.plan(), ZcGePoint2d(0, 0), 0.0, 300.0);
  Gen* ends = alignment.labelSet().append(Gen::kStartEnd, style);
  ends->setMarkerStyleId(markerId);
  kxp::RecordingDraw labelled;
  alignment.labelSet().drawAll(&labelled, &alignment);
  const std::size_t withLabels = labelled.calls().size();
  EXPECT_EQ(Texts(labelled).size(), 2u);
  // Both stations out of range: no label, the two markers still.
  ends->setUseStart(0);
  ends->setStart(1e9);
  kxp::RecordingDraw markers;
  alignment.labelSet().drawAll(&markers, &alignment);
  EXPECT_EQ(Texts(markers).size(), 0u);
  EXPECT_GT(markers.calls().size(), 0u);
  EXPECT_LT(markers.calls().size(), withLabels);
}

// A compound curve's radii, across and down, in element order; the plain PI
// after it shows empty lists.
TEST_F(GeneratorDrawing, CompoundPIRadiiAndThePIAfterIt) {
  const CString h = agkit::PreciseField(KxSt::kValueDistance, L"ВУ - Радиусы многорадиусной кривой - Гор.");
  const CString v = agkit::PreciseField(KxSt::kValueDistance, L"ВУ - Радиусы многорадиусной кривой - Верт.");
  const ZcDbObjectId style = AddStyle(20, {{L"H", h}, {L"V", v}});
  KxDbAlignment alignment;
  agkit::StartAt(alignment.plan(), ZcGePoint2d(0, 0), 0.0, 100.0);
  agkit::AddCurve(alignment.plan(), 600.0, 0.2);
  agkit::AddCurve(alignment.plan(), 400.0, 0.2);
  agkit::AddTangent(alignment.plan(), 100.0);
  agkit::AddCurve(alignment.plan(), 300.0, 0.3);
  agkit::AddTangent(alignment.plan(), 100.0);
  alignment.labelSet().append(Gen::kPIs, style);
  kxp::RecordingDraw rec;
  alignment.labelSet().drawAll(&rec, &alignment);
  // The radii as the curves give them (signed by their turn), in element order.
  std::unique_ptr<KxStValue> format(kxstDefaultValue(KxSt::kValueDistance, L"r", nullptr));
  dynamic_cast<KxStValueDouble&>(*format).setPrecision(static_cast<KxSt::PrecisionType>(6));
  const KxRsAlignmentPlan& plan = alignment.plan();
  const std::wstring r1 = format->valueString(plan.at(1)->asCurve()->radius()).GetString();
  const std::wstring r2 = format->valueString(plan.at(2)->asCurve()->radius()).GetString();
  ASSERT_NEAR(std::fabs(plan.at(1)->asCurve()->radius()), 600.0, 1e-9);
  // Every text line drawn, in order: the down list puts its second radius on
  // a line of its own.
  std::vector<std::wstring> lines;
  for (const kxp::RecordedCall& c : rec.calls())
    if (c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText) lines.push_back(c.text);
  const std::vector<std::wstring> expected = {L"H=" + r1 + L", " + r2, L"V=" + r1, r2, L"H=", L"V="};
  EXPECT_EQ(lines, expected);
}

namespace {

// Elevation at every station, the result reporting failure.
int GenTestElevationRefused(ZcDbObject*, double, double* elevation, double* grade) {
  *elevation = 5.0;
  *grade = 0.0;
  return 0;
}

int GenTestElevationOutside(ZcDbObject*, double, double* elevation, double* grade) {
  *elevation = KxSt::kNoValue;
  *grade = KxSt::kNoValue;
  return 1;
}

struct GenProbe : Gen {
  static int value(const wchar_t* name, COleVariant& v) { return layout_FeatureGetValue(CString(name), v, nullptr); }
  static int valuePI(const wchar_t* name, COleVariant& v) {
    return layout_FeatureGetValuePI(CString(name), v, nullptr);
  }
  static int location(unsigned long code, ZcGePoint2d& p) { return layout_FeatureGetLocation(code, p, nullptr); }
  static int direction(ZcGeVector2d& d) { return layout_FeatureGetDirection(d); }
};

}  // namespace

// The callbacks answer from the label state alone: the equation's locations
// and length, the label direction of geometry points without any plan, and
// no profile values where the profile data gives none.
TEST_F(GeneratorDrawing, CallbacksAnswerFromTheLabelState) {
  KxDbAlignment alignment;
  agkit::StartAt(alignment.plan(), ZcGePoint2d(0, 0), 0.0, 600.0);
  Gen equations(nullptr), points(nullptr);
  equations.setGeneratorType(Gen::kStationEquations);
  points.setGeneratorType(Gen::kGeometryPoints);
  Gen::LayoutData& d = KxAgGeneratorPass::state();

  // A geometry point's label turns by its own direction, plan or no plan.
  d.generator = &points;
  d.labelDirection = kGenPi / 2.0;
  ZcGeVector2d dir(7, 7);
  ASSERT_EQ(GenProbe::direction(dir), 1);
  EXPECT_NEAR(dir.x, 0.0, 1e-12);
  EXPECT_NEAR(dir.y, 1.0, 1e-12);

  // An equation running back from 100 to 40: its middle is start + |end - start| / 2.
  d.generator = &equations;
  d.alignment = &alignment;
  d.equationStart = 100.0;
  d.equationEnd = 40.0;
  const struct {
    unsigned long code;
    double x;
  } locations[] = {{30, 100.0}, {31, 130.0}, {32, 40.0}};
  for (const auto& c : locations) {
    ZcGePoint2d p;
    ASSERT_EQ(GenProbe::location(c.code, p), 1) << c.code;
    EXPECT_NEAR(p.x, c.x, 1e-9) << c.code;
  }
  ZcGePoint2d untouched(3, 4);
  EXPECT_EQ(GenProbe::location(99, untouched), 1);
  EXPECT_TRUE(untouched.isEqualTo(ZcGePoint2d(3, 4)));
  COleVariant v;
  ASSERT_EQ(GenProbe::value(L"Длина пикета", v), 1);
  EXPECT_DOUBLE_EQ(v.dblVal, 60.0);
  COleVariant other;
  EXPECT_EQ(GenProbe::value(L"Нет такого значения", other), 1);
  EXPECT_EQ(other.vt, VT_EMPTY);

  // Profile values: none without profile 2, none when the data is refused or
  // lies outside the profile.
  auto* corridor = new KxDbCorridor();
  ZcDbObjectId profileId;
  ASSERT_EQ(db->addZcDbObject(profileId, corridor), Zcad::eOk);
  corridor->close();
  KxDbStyleEntity* profile = nullptr;
  ASSERT_EQ(zcdbOpenObject(profile, profileId, ZcDb::kForRead), Zcad::eOk);
  d.profile1 = profile;
  d.station = 50.0;
  kxagSetAlignmentGetProfileDataAtStationFunc(&GenTestElevation);
  ASSERT_EQ(GenProbe::value(L"Отметка Профиля 1", v), 1);
  EXPECT_DOUBLE_EQ(v.dblVal, 100.5);
  EXPECT_EQ(GenProbe::value(L"Отметка Профиля 2", v), 0);
  EXPECT_EQ(GenProbe::value(L"Разность отметок Профиль 1 - Профиль 2", v), 0);
  d.profile2 = profile;
  EXPECT_EQ(GenProbe::value(L"Разность отметок Профиль 2 - Профиль 1", v), 1);
  for (auto* func : {&GenTestElevationRefused, &GenTestElevationOutside}) {
    kxagSetAlignmentGetProfileDataAtStationFunc(func);
    for (const wchar_t* name : {L"Отметка Профиля 1", L"Уклон Профиля 2", L"Разность отметок Профиль 1 - Профиль 2",
                                L"Разность отметок Профиль 2 - Профиль 1"})
      EXPECT_EQ(GenProbe::value(name, v), 0) << name;
  }
  kxagSetAlignmentGetProfileDataAtStationFunc(nullptr);
  profile->close();
  d.profile1 = d.profile2 = nullptr;

  // PI names beyond the PI's own values: none at a PI without elements; with
  // an element, an element name gives none when its element is missing, and
  // a name that is no element value (or a point name) succeeds empty.
  const struct {
    bool withElement;
    const wchar_t* name;
    int result;
  } piNames[] = {{false, L"Название точки", 0},         {false, L"Клотоида 1 - Нечто", 0},
                 {true, L"Название точки", 1},          {true, L"Описание точки", 1},
                 {true, L"Клотоида 1 - Длина", 0},      {true, L"Клотоида 2 - ВУ - Пикет", 0},
                 {true, L"Клотоида 1 - Нечто", 1},      {true, L"Клотоида 2 - Кривая - Радиус", 1}};
  for (const auto& c : piNames) {
    d.piSpiralIn = d.piSpiralOut = nullptr;
    d.piCurve = c.withElement ? alignment.plan().at(0) : nullptr;
    COleVariant pv;
    EXPECT_EQ(GenProbe::valuePI(c.name, pv), c.result) << c.withElement << " " << CString(c.name).GetString();
    EXPECT_EQ(pv.vt, VT_EMPTY);
  }
  d.piCurve = nullptr;

  // The directions, the deflection and the offset are given as they are,
  // with no "no value" rule: a PI off the alignment's ends still has an
  // offset number.
  d.piDirectionIn = KxAg::kNoValue;
  d.piDirectionOut = 1.25;
  d.piDeflection = KxAg::kNoValue;
  d.piPoint = ZcGePoint2d(5000.0, 7.0);
  const struct {
    const wchar_t* name;
    double expected;
  } asGiven[] = {{L"ВУ - Входное направление", KxAg::kNoValue},
                 {L"ВУ - Выходное направление", 1.25},
                 {L"ВУ - Угол поворота", KxAg::kNoValue}};
  for (const auto& c : asGiven) {
    COleVariant pv;
    ASSERT_EQ(GenProbe::valuePI(c.name, pv), 1) << CString(c.name).GetString();
    ASSERT_EQ(pv.vt, VT_R8);
    EXPECT_EQ(pv.dblVal, c.expected);
  }
  COleVariant offset;
  EXPECT_EQ(GenProbe::valuePI(L"Значение смещения", offset), 1);
  EXPECT_EQ(offset.vt, VT_R8);

  // The radii lists asked without a value definition: the radii cannot be
  // formatted, and the texts are empty instead of formatting through null.
  d.piRadii.append(600.0);
  d.piRadii.append(400.0);
  for (const wchar_t* name : {L"ВУ - Радиусы многорадиусной кривой - Гор.", L"ВУ - Радиусы многорадиусной кривой - Верт."}) {
    COleVariant pv;
    ASSERT_EQ(GenProbe::valuePI(name, pv), 1);
    ASSERT_EQ(pv.vt, VT_BSTR);
    EXPECT_TRUE(CString(pv.bstrVal).IsEmpty());
  }
  d = Gen::LayoutData();
}

namespace {
int genAskedStorage = -1;
ZcDbDatabase* genAskedStorageDb = nullptr;
ZcDbObjectId (*genInstalledStorage)(KxAg::StyleType, ZcDbDatabase*) = nullptr;
}  // namespace

// Each generator type connects a style to its family: its values (first and
// last, with their types), its locations and the expression storage of its
// label style kind; an unknown type leaves the feature data as it was.
TEST_F(GeneratorDrawing, EachTypeConnectsItsFamily) {
  struct Case {
    int type;
    int values;
    const wchar_t* first;
    const wchar_t* last;
    KxSt::ValueType lastType;
    std::vector<unsigned long> locations;
    KxAg::StyleType storage;
  } cases[] = {
      {Gen::kStartEnd, 14, L"Номер километра", L"Разность отметок Профиль 2 - Профиль 1", KxSt::kValueElevation,
       {10}, KxAg::kStyleLabelStation},
      {Gen::kMajorStations, 14, L"Номер километра", L"Разность отметок Профиль 2 - Профиль 1",
       KxSt::kValueElevation, {10}, KxAg::kStyleLabelStation},
      {Gen::kMinorStations, 14, L"Номер километра", L"Разность отметок Профиль 2 - Профиль 1",
       KxSt::kValueElevation, {10}, KxAg::kStyleLabelStation},
      {Gen::kGeometryPoints, 14, L"Номер километра", L"Разность отметок Профиль 2 - Профиль 1",
       KxSt::kValueElevation, {10}, KxAg::kStyleLabelStation},
      {Gen::kPIs, 91, L"Название точки", L"ВУ - Радиусы многорадиусной кривой - Верт.", KxSt::kValueDistance,
       {20, 21}, KxAg::kStyleLabelPI},
      {Gen::kStationEquations, 5, L"Номер пикета начала", L"Длина пикета", KxSt::kValueDistance, {30, 31, 32},
       KxAg::kStyleLabelEquation},
      {Gen::kProfileGeometryPoints, 11, L"Значение пикета", L"Уклон Профиля 2", KxSt::kValueGrade, {10},
       KxAg::kStyleLabelProfileVGP},
      {Gen::kProfilePVIs, 24, L"Значение пикета", L"Биссектриса", KxSt::kValueDistance, {10},
       KxAg::kStyleLabelProfilePVI},
      {Gen::kProfileExtremes, 11, L"Значение пикета", L"Уклон Профиля 2", KxSt::kValueGrade, {10},
       KxAg::kStyleLabelProfileVGP},
  };
  // The storage asked for is recorded on its way to the style manager.
  KxAgLabelLinks& links = kxagLabelLinks();
  const auto installed = links.styleExpressionStorage;
  ASSERT_NE(installed, nullptr);
  genInstalledStorage = installed;
  links.styleExpressionStorage = [](KxAg::StyleType type, ZcDbDatabase* in) {
    genAskedStorage = static_cast<int>(type);
    genAskedStorageDb = in;
    return genInstalledStorage(type, in);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    genAskedStorage = -1;
    KxDbLabelStyle style;
    Gen g(nullptr);
    g.setGeneratorType(static_cast<Gen::GeneratorType>(c.type));
    g.connectToLabelStyle(&style);
    const KxStFeatureData& data = style.featureData();
    ASSERT_EQ(data.valueCount(), c.values);
    EXPECT_EQ(data.valueAt(0)->name(), CString(c.first));
    EXPECT_EQ(data.valueAt(c.values - 1)->name(), CString(c.last));
    EXPECT_EQ(data.valueAt(c.values - 1)->valueType(), c.lastType);
    ASSERT_EQ(data.locationCount(), static_cast<int>(c.locations.size()));
    for (int i = 0; i < data.locationCount(); ++i) EXPECT_EQ(data.locationNumber(i), c.locations[i]);
    EXPECT_NE(data.expressionStorage(), nullptr);
    EXPECT_EQ(genAskedStorage, static_cast<int>(c.storage));
    EXPECT_EQ(genAskedStorageDb, db);
    style.disconnectFeatureData();
  }
  links.styleExpressionStorage = installed;
  KxDbLabelStyle style;
  Gen unknown(nullptr);
  unknown.setGeneratorType(static_cast<Gen::GeneratorType>(9));
  unknown.connectToLabelStyle(&style);
  EXPECT_EQ(style.featureData().valueCount(), 0);
}

// The PI family in full: every name and type in order, the spiral names
// repeated for the second spiral.
TEST_F(GeneratorDrawing, PIFamilyNamesAndTypes) {
  using V = KxSt::ValueType;
  const V S = KxSt::kValueString, I = KxSt::kValueInteger, Db = KxSt::kValueDouble, Di = KxSt::kValueDistance,
          Co = KxSt::kValueCoordinate, El = KxSt::kValueElevation, An = KxSt::kValueAngle,
          Dr = KxSt::kValueDirection, Gr = KxSt::kValueGrade, St = KxSt::kValueStation;
  std::vector<std::pair<std::wstring, V>> expected = {
      {L"Название точки", S}, {L"Описание точки", S}, {L"Название трассы", S}, {L"Описание трассы", S},
      {L"Значение пикета", St}, {L"Значение смещения", Di}, {L"ВУ - Номер", I}, {L"ВУ - Пикет", St},
      {L"ВУ - Восток", Co}, {L"ВУ - Север", Co}, {L"ВУ - Входное направление", Dr},
      {L"ВУ - Выходное направление", Dr}, {L"ВУ - Угол поворота", An}, {L"ВУ - Сторона поворота", S},
      {L"ВУ - Описание", S}, {L"ВУ - Радиус", Di}, {L"ВУ - Длина", Di}, {L"ВУ - Кривизна", Db},
      {L"ВУ - Входной тангенс", Di}, {L"ВУ - Выходной тангенс", Di}, {L"ВУ - Длина хорды", Di},
      {L"ВУ - Домер", Di}, {L"ВУ - Биссектриса", Di}, {L"ВУ - Величина сдвижки", Di},
      {L"Название Профиля 1", S}, {L"Отметка Профиля 1", El}, {L"Уклон Профиля 1", Gr},
      {L"Название Профиля 2", S}, {L"Отметка Профиля 2", El}, {L"Уклон Профиля 2", Gr},
      {L"Разность отметок Профиль 1 - Профиль 2", El}, {L"Разность отметок Профиль 2 - Профиль 1", El}};
  const std::vector<std::pair<std::wstring, V>> spiral = {
      {L"Длина", Di}, {L"Угол поворота", An}, {L"Смещение", Di}, {L"Начало - Пикет", St},
      {L"Начало - Восток", Co}, {L"Начало - Север", Co}, {L"Начала - Радиус", Di}, {L"Начала - Кривизна", Db},
      {L"Начало - Направление", Dr}, {L"Конец - Пикет", St}, {L"Конец - Восток", Co}, {L"Конец - Север", Co},
      {L"Конец - Радиус", Di}, {L"Конец - Кривизна", Db}, {L"Конец - Направление", Dr}, {L"ВУ - Пикет", St},
      {L"ВУ - Восток", Co}, {L"ВУ - Север", Co}};
  const std::vector<std::pair<std::wstring, V>> curve = {
      {L"Радиус", Di}, {L"Длина", Di}, {L"Угол поворота", An}, {L"Кривизна", Db}, {L"Тангенс", Di},
      {L"Длина хорды", Di}, {L"Домер", Di}, {L"Биссектриса", Di}, {L"ВУ - Пикет", St}, {L"ВУ - Восток", Co},
      {L"ВУ - Север", Co}, {L"Центр - Восток", Co}, {L"Центр - Север", Co}, {L"Начало - Пикет", St},
      {L"Начало - Восток", Co}, {L"Начало - Север", Co}, {L"Начало - Направление", Dr}, {L"Конец - Пикет", St},
      {L"Конец - Восток", Co}, {L"Конец - Север", Co}, {L"Конец - Направление", Dr}};
  for (const auto& [name, type] : spiral) expected.emplace_back(L"Клотоида 1 - " + name, type);
  for (const auto& [name, type] : curve) expected.emplace_back(L"Кривая - " + name, type);
  for (const auto& [name, type] : spiral) expected.emplace_back(L"Клотоида 2 - " + name, type);
  expected.emplace_back(L"ВУ - Радиусы многорадиусной кривой - Гор.", Di);
  expected.emplace_back(L"ВУ - Радиусы многорадиусной кривой - Верт.", Di);
  ASSERT_EQ(expected.size(), 91u);

  KxStFeatureData data;
  Gen::connectToLabelStyleDataPI(data);
  ASSERT_EQ(data.valueCount(), 91);
  for (int i = 0; i < 91; ++i) {
    // A default value of the expected type names the type the family gives.
    std::unique_ptr<KxStValue> model(kxstDefaultValue(expected[i].second, CString(expected[i].first.c_str()), nullptr));
    EXPECT_EQ(data.valueAt(i)->name(), CString(expected[i].first.c_str())) << i;
    EXPECT_EQ(data.valueAt(i)->valueType(), model->valueType()) << i;
  }
  ASSERT_EQ(data.locationCount(), 2);
  EXPECT_EQ(data.locationCaption(0), CString(L"Вершина угла"));
  EXPECT_EQ(data.locationNumber(0), 20u);
  EXPECT_EQ(data.locationCaption(1), CString(L"Точка на трассе"));
  EXPECT_EQ(data.locationNumber(1), 21u);
}

// The stored profile ids are answered only while they open as styled
// entities: erased, or of another class, they read as null.
TEST_F(GeneratorDrawing, ProfileIdsThatNoLongerOpenReadAsNull) {
  auto add = [this](ZcDbObject* object) {
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, object), Zcad::eOk);
    object->close();
    return id;
  };
  const ZcDbObjectId styled = add(new KxDbCorridor());
  const ZcDbObjectId erased = add(new KxDbCorridor());
  const ZcDbObjectId other = add(new KxDbLabelStyle());
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, erased, ZcDb::kForWrite), Zcad::eOk);
  obj->erase();
  obj->close();
  Gen g(nullptr);
  const struct {
    ZcDbObjectId id;
    bool kept;
  } cases[] = {{styled, true}, {erased, false}, {other, false}, {ZcDbObjectId::kNull, true}};
  for (const auto& c : cases) {
    g.setProfile1(c.id);
    g.setProfile2(c.id);
    EXPECT_EQ(g.profile1(), c.kept ? c.id : ZcDbObjectId::kNull);
    EXPECT_EQ(g.profile2(), c.kept ? c.id : ZcDbObjectId::kNull);
    EXPECT_EQ(g.profile1Work(), g.profile1());  // no alias: the stored id
  }
  // With the alias flag and no owner label set there is no working profile.
  g.setProfile1(styled);
  g.setUseAliasProfile1(1);
  g.setAliasProfile1(CString(L"Проект"));
  EXPECT_TRUE(g.profile1Work().isNull());
}

// Assigned to itself a major generator keeps its minors (deleting its own
// minors first would empty the list it copies from).
TEST_F(LabelGeneratorRecord, SelfAssignmentKeepsTheMinors) {
  Gen major(nullptr);
  major.setGeneratorType(Gen::kMajorStations);
  auto* minor = new Gen(nullptr);
  minor->setGeneratorType(Gen::kMinorStations);
  minor->setStep(20.0);
  major.minorAppend(minor);
  const Gen* same = &major;
  major = *same;
  ASSERT_EQ(major.minorCount(), 1);
  EXPECT_EQ(major.minorAt(0)->step(), 20.0);
  EXPECT_EQ(KxAgGeneratorPass::parent(*major.minorAt(0)), &major);
}

// Without an alignment or a draw nothing is labelled: each type would read
// the alignment's plan, or draw, through the null pointer. The shared label
// state stays without an alignment.
TEST_F(GeneratorDrawing, NoAlignmentOrNoDrawDrawsNothing) {
  const ZcDbObjectId style = AddStyle(10, {{L"S", agkit::PreciseField(KxSt::kValueInteger, L"Номер километра")}});
  KxDbAlignment alignment;
  agkit::StartAt(alignment.plan(), ZcGePoint2d(0, 0), 0.0, 300.0);
  for (Gen::GeneratorType type : {Gen::kStartEnd, Gen::kMajorStations, Gen::kGeometryPoints, Gen::kPIs,
                                  Gen::kStationEquations}) {
    Gen* g = alignment.labelSet().append(type, style);
    kxp::RecordingDraw rec;
    g->generateLabels(&rec, nullptr);
    EXPECT_TRUE(rec.calls().empty()) << type;
    EXPECT_EQ(KxAgGeneratorPass::state().alignment, nullptr) << type;
    g->generateLabels(nullptr, &alignment);
    EXPECT_EQ(KxAgGeneratorPass::state().alignment, nullptr) << type;
  }
  // The control: the start/end generator labels both ends with the alignment.
  kxp::RecordingDraw rec;
  alignment.labelSet().at(0)->generateLabels(&rec, &alignment);
  EXPECT_EQ(Texts(rec).size(), 2u);
}

// Kilometre stations with ratio 3 on 100 m blocks: block 3 (station 300) and
// block 6 take the kilometre style and show kilometre numbers 1 and 2, the
// blocks between show the number of the last kilometre; block 0 is the plan
// start and gets no major label.
TEST_F(GeneratorDrawing, KilometreNumbersWithRatioThree) {
  const ZcDbObjectId normal = AddStyle(10, {{L"N", agkit::PreciseField(KxSt::kValueInteger, L"Номер километра")}});
  const ZcDbObjectId km = AddStyle(10, {{L"K", agkit::PreciseField(KxSt::kValueInteger, L"Номер километра")}});
  KxDbAlignment alignment;
  agkit::StartAt(alignment.plan(), ZcGePoint2d(0, 0), 0.0, 750.0);
  Gen* major = alignment.labelSet().append(Gen::kMajorStations, normal);
  major->setUseKilometreStyle(1);
  major->setKilometreStyle(km);
  major->setKilometreRatio(3);
  kxp::RecordingDraw rec;
  alignment.labelSet().drawAll(&rec, &alignment);
  std::wstring all;
  for (const auto& [key, text] : Texts(rec)) all += key + L"=" + text + L" ";
  EXPECT_EQ(all, L"N=0 N=0 K=1 N=1 N=1 K=2 N=2 ");
}
