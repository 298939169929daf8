// Labelling rules of the label set, its generators and the standalone
// labels: where the host is stopped, the values answered as they are, and
// generators of a drawing file whose label styles are missing.
#include "KxAgGeneratorInternal.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentLabel.h"
#include "KxDbAlignmentLabelSet.h"
#include "KxRsAlignmentGenerator.h"
#include "KxRsAlignmentLabel.h"

#include "AlignmentTestKit.h"
#include "AlignmentTestSupport.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <db/Database.h>
#include <db/Xrecord.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>
#include <rx/testing/AbortCapture.h>
#include <toolkit/KxUtDatabase.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <string>

namespace {

using Gen = KxRsAlignmentGenerator;

class LabelRules : public agkit::ModuleFixture {};

struct RulesGenProbe : Gen {
  using Gen::layout_FeatureGetValue;
};

// A label style of the drawing showing one text with the station.
ZcDbObjectId RulesAddStyle(ZcDbDatabase* db, const wchar_t* key) {
  auto* style = new KxDbLabelStyle();
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(L"Т"));
  text->anchorPoint().setValue(10);
  text->contents().setValue(CString(key) + CString(L"=") +
                            agkit::PreciseField(KxSt::kValueStation, L"Значение пикета"));
  text->height().setValue(2.0);
  style->layout().append(text);
  ZcDbObjectId id;
  EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
  style->close();
  return id;
}

void RulesErase(const ZcDbObjectId& id) {
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  obj->erase();
  obj->close();
}

// The keys of the texts drawn ("S" for start and end, "N", "K", "m").
std::map<std::wstring, int> RulesKeys(const kxp::RecordingDraw& rec) {
  std::map<std::wstring, int> keys;
  for (const kxp::RecordedCall& c : rec.calls())
    if (c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText) {
      const std::size_t eq = c.text.find(L'=');
      if (eq != std::wstring::npos) ++keys[c.text.substr(0, eq)];
    }
  return keys;
}

}  // namespace

// Value rows the generator answers as they stand, -1e20 included: only the
// profile values and the PVI values have a no-value rule.
TEST_F(LabelRules, GeneratorValuesAnsweredAsTheyStand) {
  agkit::OpenDrawing();
  std::unique_ptr<KxDbAlignment> a(agkit::StraightAlignment(100.0));
  Gen g(nullptr);
  g.setGeneratorType(Gen::kStationEquations);
  Gen::LayoutData& d = KxAgGeneratorPass::state();
  d.reset();
  d.alignment = a.get();
  d.generator = &g;
  d.station = 150.0;  // off the plan: the point at it is the undefined point
  d.piDirectionIn = KxSt::kNoValue;
  d.piDeflection = 0.25;
  d.equationStart = KxSt::kNoValue;
  d.equationEnd = 20.0;
  const struct {
    const wchar_t* name;
    int result;
    double value;
  } rows[] = {
      {L"Координата - Восток", 1, KxSt::kNoValue},
      {L"Координата - Север", 1, KxSt::kNoValue},
      {L"ВУ - Входное направление", 1, KxSt::kNoValue},
      {L"ВУ - Угол поворота", 1, 0.25},
      {L"Растояние до точки начала", 1, KxSt::kNoValue},
      {L"Растояние точки конца", 1, 20.0},
      {L"Отметка точки перелома", 0, 0.0},  // a PVI value of -1e20: no value
  };
  for (const auto& r : rows) {
    COleVariant v;
    EXPECT_EQ(RulesGenProbe::layout_FeatureGetValue(CString(r.name), v, nullptr), r.result)
        << CString(r.name).GetString();
    if (r.result == 1) {
      EXPECT_DOUBLE_EQ(v.dblVal, r.value) << CString(r.name).GetString();
    }
  }
  d.pviValues[0] = 101.5;
  COleVariant v;
  ASSERT_EQ(RulesGenProbe::layout_FeatureGetValue(CString(L"Отметка точки перелома"), v, nullptr), 1);
  EXPECT_DOUBLE_EQ(v.dblVal, 101.5);
  d = Gen::LayoutData();
}

// A spiral from a tangent has the no-value marker as its start radius; the
// element values answer it as it is, whichever way the spiral turns.
TEST_F(LabelRules, SpiralRadiiAnsweredAsTheyStand) {
  agkit::OpenDrawing();
  for (bool left : {true, false}) {
    KxDbAlignment a;
    agkit::StartAt(a.plan(), ZcGePoint2d(0, 0), 0.0, 100);
    agkit::AddSpiral(a.plan(), 1e20, 450, 50, left);
    KxRsPlanEntitySpiral* s = a.plan().at(1)->asSpiral();
    ASSERT_NE(s, nullptr);
    COleVariant start, end;
    ASSERT_EQ(KxDbAlignmentLabel::layout_FeatureGetValueSpiral(s, &a, CString(L"Начала - Радиус"), start, nullptr), 1)
        << left;
    EXPECT_DOUBLE_EQ(start.dblVal, s->startRadius()) << left;
    ASSERT_EQ(KxDbAlignmentLabel::layout_FeatureGetValueSpiral(s, &a, CString(L"Конец - Радиус"), end, nullptr), 1);
    EXPECT_DOUBLE_EQ(end.dblVal, s->endRadius()) << left;
  }
}

// A minor appended to a major gets the major's owner object and the major
// as its parent; the label set is the set's to give, and it gives it only to
// the generators of its own list.
TEST_F(LabelRules, MinorAppendGivesOwnerAndParent) {
  KxDbAlignment alignment;
  KxDbAlignmentLabelSet& set = alignment.labelSet();
  Gen* major = set.append(Gen::kMajorStations, ZcDbObjectId::kNull);
  auto* minor = new Gen(nullptr);
  minor->setGeneratorType(Gen::kMinorStations);
  major->minorAppend(minor);
  EXPECT_EQ(KxAgGeneratorPass::parent(*minor), major);
  EXPECT_EQ(minor->ownerDbObject(), &alignment);
  EXPECT_EQ(major->ownerLabelSet(), &set);
  EXPECT_EQ(minor->ownerLabelSet(), nullptr);
}

// Where the working drawing's style tree, a record's label style or a
// label's alignment does not open, the host is stopped with the source of
// the failing call.
TEST_F(LabelRules, MissingStyleTreeStyleOrAlignmentStopsTheHost) {
  agkit::OpenDatabase(std::make_unique<ZcDbDatabase>(false));
  KxDbAlignmentLabelSet bare;
  EXPECT_ZCRX_ABORT(bare.createDefault(), L"KxAgStyleManager");
  EXPECT_EQ(bare.count(), 0);

  std::unique_ptr<KxDbAlignment> a(agkit::StraightAlignment(100.0));
  KxDbAlignmentLabelSet set;
  KxRsAlignmentLabel record(KxAg::kStyleLabelTangent, ZcDbObjectId::kNull, 0, 0.5);
  kxp::RecordingDraw rec;
  EXPECT_ZCRX_ABORT(set.generateLabel(&record, &rec, a.get()), L"KxDbAlignmentLabelSet");

  KxDbAlignmentLabel label(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint2d(10, 2), 0, ZcDbObjectId::kNull);
  EXPECT_ZCRX_ABORT(label.setFixCoordinateXY(1), L"KxDbAlignmentLabel");
  EXPECT_EQ(label.fixCoordinateXY(), 0);
}

// A drawing file whose alignment has generators naming label styles the
// file does not hold (erased before it was saved), no style at all (a null
// id) or an object that is no label style: drawing the alignment after the file is opened skips the
// labels of that style and draws the others; the host goes on.
TEST_F(LabelRules, GeneratorStylesMissingFromADrawingFileAreSkipped) {
  enum Missing { kOwn, kKilometre, kMinor, kNullOwn };
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("kx_label_rules_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".kxd");
  for (Missing missing : {kOwn, kKilometre, kMinor, kNullOwn}) {
    SCOPED_TRACE(static_cast<int>(missing));
    ZcDbDatabase* db = agkit::OpenDrawing()->database();
    const ZcDbObjectId startEnd = RulesAddStyle(db, L"S"), normal = RulesAddStyle(db, L"N"),
                       kilometre = RulesAddStyle(db, L"K"), minorStyle = RulesAddStyle(db, L"m");
    auto* alignment = new KxDbAlignment();
    agkit::StartAt(alignment->plan(), ZcGePoint2d(0, 0), 0.0, 1500.0);
    KxDbAlignmentLabelSet& set = alignment->labelSet();
    set.append(Gen::kStartEnd, startEnd);
    Gen* major = set.append(Gen::kMajorStations, missing == kNullOwn ? ZcDbObjectId::kNull : normal);
    major->setUseKilometreStyle(1);
    // The kilometre style names a record of the drawing that is no style.
    auto* record = new ZcDbXrecord();
    ZcDbObjectId notAStyle;
    ASSERT_EQ(db->addZcDbObject(notAStyle, record), Zcad::eOk);
    record->close();
    major->setKilometreStyle(missing == kKilometre ? notAStyle : kilometre);
    auto* minor = new Gen(nullptr);
    minor->setGeneratorType(Gen::kMinorStations);
    minor->setStyleId(minorStyle);
    minor->setStep(50.0);
    major->minorAppend(minor);
    ZcDbObjectId alignmentId;
    ASSERT_EQ(kxdbAppendEntityWithID(alignment, alignmentId, 1), 0);
    alignment->close();
    if (missing == kOwn || missing == kMinor) RulesErase(missing == kOwn ? normal : minorStyle);
    const ZcDbHandle handle = alignmentId.handle();
    ASSERT_EQ(db->saveAs(file.wstring().c_str()), Zcad::eOk);
    agkit::CloseDrawings();

    auto loaded = std::make_unique<ZcDbDatabase>(false);
    ASSERT_EQ(loaded->readDwgFile(file.wstring().c_str()), Zcad::eOk);
    db = agkit::OpenDatabase(std::move(loaded))->database();
    ZcDbObjectId id;
    ASSERT_EQ(db->getZcDbObjectId(id, false, handle), Zcad::eOk);
    KxDbAlignment* opened = nullptr;
    ASSERT_EQ(zcdbOpenObject(opened, id, ZcDb::kForRead), Zcad::eOk);
    kxp::RecordingDraw rec;
    const std::optional<CString> stop =
        kxp::testing::CaptureAbort([&] { opened->labelSet().drawAll(&rec, opened); });
    opened->close();
    EXPECT_FALSE(stop.has_value()) << (stop ? CString(*stop).GetString() : L"");
    std::map<std::wstring, int> keys = RulesKeys(rec);
    // Start and end always; majors 100 .. 1400 with the kilometre at 1000;
    // minors every 50 m between the majors.
    EXPECT_EQ(keys[L"S"], 2);
    const bool noOwn = missing == kOwn || missing == kNullOwn;
    EXPECT_EQ(keys[L"N"], noOwn ? 0 : missing == kKilometre ? 14 : 13);
    EXPECT_EQ(keys[L"K"], noOwn || missing == kKilometre ? 0 : 1);
    EXPECT_EQ(keys[L"m"], missing == kMinor ? 0 : 15);
    agkit::CloseDrawings();
  }
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}
