// KXDEMOALIGNMENTLABELS: an alignment about 1.4 km long, laid from a picked
// start point through three PIs (a curve R 300, clothoid-curve-clothoid R 250
// with 60 m clothoids, a curve R 400), labelled by its embedded label set.
// The example makes its label styles: a tick and the station for major
// stations every 100 m (a kilometre post style for full kilometres), a short
// tick for minor stations every 20 m, start and end, geometry points, and a
// PI style with the PI number, radius and tangent length.
#include "KxExampleAlignmentLabels.h"
#include "KxExampleCorridorData.h"
#include "KxExampleSupport.h"

#include <KxAgExports.h>
#include <KxDbAlignment.h>
#include <KxDbAlignmentLabelSet.h>
#include <KxDbAlignmentStyle.h>
#include <KxMtAlignment.h>

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Polyline.h>
#include <ed/UserInput.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// Same value as kDemoProject in KxExampleAlignment.cpp, so the alignments of both commands belong
// to one project. Change the two together.
const GUID kDemoLabelsProject = {0x6f1c2a10, 0x5b3d, 0x4e7a, {0x9c, 0x21, 0x40, 0x11, 0x7d, 0x3e, 0x52, 0x08}};
constexpr double kLabelsHalfPi = 1.5707963267948966;

// Returns the text that stands for a named value inside a label, taken from the format string of a
// default value of that type. The default value is owned here and freed on return; without one the
// result is an empty string, and the %v it replaces then vanishes from the label.
CString LabelsField(KxSt::ValueType type, const wchar_t* name) {
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, nullptr));
  return value != nullptr ? value->formatString() : CString();
}

// One text of a label. A %v in contents is the slot for a field; angle is in radians, and the
// offsets count from the label's location.
struct LabelsText {
  const wchar_t* contents;
  double height, offsetX, offsetY, angle;
  int attachment;
};

// A label style: a tick across the alignment at the location (both sides,
// `tick` long each) and texts at the location, turned with the alignment.
ZcDbObjectId LabelsStyle(ZcDbDatabase* db, const wchar_t* name, unsigned long location, double tick,
                         std::initializer_list<LabelsText> texts, std::initializer_list<CString> fields) {
  auto* style = new KxDbLabelStyle();
  style->setName(CString(name));
  KxRsLabelLayout& layout = style->layout();
  // A tick of 0 draws no line. Otherwise the line starts `tick` below the location and runs up for
  // twice that: a tick of 7 spans -7 to +7, 14 in all.
  if (tick > 0.0) {
    auto* line = new KxRsLabelEntityLine();
    line->setName(CString(L"Штрих"));
    line->startPointAnchorPoint().setValue(static_cast<int>(location));
    line->startPointYOffset().setValue(-tick);
    line->length().setValue(2.0 * tick);
    line->angle().setValue(kLabelsHalfPi);
    layout.append(line);
  }
  // Fields pair with texts by position, one per text, and a field is used up even if its text has
  // no %v. With fewer fields than texts, the remaining texts keep their %v as written.
  auto field = fields.begin();
  int n = 0;
  for (const LabelsText& t : texts) {
    auto* text = new KxRsLabelEntityText();
    text->setName(CString(L"Текст") + CString(std::to_wstring(++n).c_str()));
    text->anchorPoint().setValue(static_cast<int>(location));
    CString contents(t.contents);
    if (field != fields.end()) contents.Replace(L"%v", *field++);
    text->contents().setValue(contents);
    text->height().setValue(t.height);
    text->offsetX().setValue(t.offsetX);
    text->offsetY().setValue(t.offsetY);
    text->angle().setValue(t.angle);
    text->attachment().setValue(t.attachment);
    layout.append(text);
  }
  ZcDbObjectId id;
  // Until the database accepts the style it belongs to this function, so a failure has to delete
  // it. After success it is only closed, and callers work with the id.
  if (db->addZcDbObject(id, style) != Zcad::eOk) {
    delete style;
    return ZcDbObjectId::kNull;
  }
  style->close();
  return id;
}

// Lays a polyline through the start, three PIs and the end, rounds the PIs and saves the result
// into `plan`. False means that the rounding failed or left no elements.
bool LabelsPlan(KxRsAlignmentPlan& plan, const ZcGePoint2d& start) {
  auto along = [](const ZcGePoint2d& p, double angle, double length) {
    return p + ZcGeVector2d(std::cos(angle), std::sin(angle)) * length;
  };
  // The angles are absolute directions in radians, not turns. The turns at the PIs are their
  // differences: +0.5, -0.6 and +0.35, so left, right, left. The legs add up to 1500.
  const ZcGePoint2d pi1 = along(start, 0.0, 380.0);
  const ZcGePoint2d pi2 = along(pi1, 0.5, 420.0);
  const ZcGePoint2d pi3 = along(pi2, -0.1, 380.0);
  const ZcGePoint2d end = along(pi3, 0.25, 320.0);
  ZcDbPolyline polyline;
  unsigned k = 0;
  for (const ZcGePoint2d& p : {start, pi1, pi2, pi3, end}) polyline.addVertexAt(k++, p);
  KxMtAlignment mt;
  const double radii[] = {300.0, 250.0, 400.0};
  for (int i = 0; i < 3; ++i) {
    KxMtAlignment::VertexSmooth v;
    // Vertex 0 is the start point, so the PIs are vertices 1 to 3. The two ends get no rounding.
    v.vertex = i + 1;
    v.curveRadius = radii[i];
    // Only the middle PI has clothoids. Each turns 60 / (2 * 250) = 0.12, so of the 0.6 turn 0.36
    // is left for the arc, 90 long. Longer clothoids or a smaller turn would use up that arc.
    if (i == 1) {
      v.inSpiralLength = v.outSpiralLength = 60.0;
      v.useCurve = 1;
    }
    mt.getVertexes().append(v);
  }
  if (!mt.setPolyline(&polyline)) return false;
  mt.savePlan(plan);
  return plan.count() > 0;
}

}  // namespace

void AlignmentLabelsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxAgObjectManager* objects = kxagObjectManager();
  KxAgStyleManager* styles = kxagStyleManager();
  if (db == nullptr || objects == nullptr || styles == nullptr) {
    Say(L"KXDEMOALIGNMENTLABELS: no current drawing or no alignments module.");
    return;
  }
  ads_point picked;
  if (zcedGetPoint(nullptr, L"\nStart of the alignment: ", picked) != RTNORM) {
    Say(L"KXDEMOALIGNMENTLABELS: cancelled, nothing added.");
    return;
  }
  kxutSetProjectData(1, kDemoLabelsProject);
  if (objects->createDatabase(db) == 0) {
    Say(L"KXDEMOALIGNMENTLABELS: the drawing cannot take the project's tree, nothing added.");
    return;
  }
  // KxExampleAlignmentEdit.cpp writes the same PI value names straight into its texts, as in <[ВУ
  // - Номер]>. A changed name here changes the field that the label asks for.
  const CString station = LabelsField(KxSt::kValueStation, L"Значение пикета");
  const CString km = LabelsField(KxSt::kValueInteger, L"Номер километра");
  const CString piNumber = LabelsField(KxSt::kValueInteger, L"ВУ - Номер");
  const CString piRadius = LabelsField(KxSt::kValueDistance, L"ВУ - Радиус");
  const CString piTangent = LabelsField(KxSt::kValueDistance, L"ВУ - Входной тангенс");
  // In the station styles the text offset exceeds the tick, which keeps the text clear of the
  // line: 9 against 7, 17 against 14. The start/end and geometry styles use negative offsets, -15
  // against 12 and -12 against 9, to put the text on the other side.
  const ZcDbObjectId major =
      LabelsStyle(db, L"Пикет", 10, 7.0, {{L"%v", 12.0, 0.0, 9.0, kLabelsHalfPi, 7}}, {station});
  const ZcDbObjectId kilometre =
      LabelsStyle(db, L"Километр", 10, 14.0, {{L"КМ %v", 22.0, 0.0, 17.0, kLabelsHalfPi, 7}}, {km});
  const ZcDbObjectId minor = LabelsStyle(db, L"Плюс", 10, 3.0, {}, {});
  const ZcDbObjectId startEnd =
      LabelsStyle(db, L"НТ КТ", 10, 12.0, {{L"%v", 14.0, 0.0, -15.0, kLabelsHalfPi, 1}}, {station});
  const ZcDbObjectId geometry =
      LabelsStyle(db, L"Точка геометрии", 10, 9.0, {{L"%v", 10.0, 0.0, -12.0, kLabelsHalfPi, 1}}, {station});
  // No tick, just three unturned lines stacked by their Y offsets 60, 38 and 18. The order of the
  // fields must follow that of the texts, or the radius would show up in the number's line.
  const ZcDbObjectId pi = LabelsStyle(db, L"Вершина", 20, 0.0,
                                      {{L"ВУ %v", 20.0, 0.0, 60.0, 0.0, 7},
                                       {L"R %v", 16.0, 0.0, 38.0, 0.0, 7},
                                       {L"Т %v", 16.0, 0.0, 18.0, 0.0, 7}},
                                      {piNumber, piRadius, piTangent});
  if (major.isNull() || kilometre.isNull() || minor.isNull() || startEnd.isNull() || geometry.isNull() || pi.isNull()) {
    Say(L"KXDEMOALIGNMENTLABELS: the label styles cannot be made, nothing added.");
    return;
  }
  const ZcDbObjectId styleId = styles->createDefault(KxAg::kStyleAlignmentObject, CString(L"Подписи"), db);

  auto* alignment = new KxDbAlignment();
  if (!LabelsPlan(alignment->plan(), ZcGePoint2d(picked[0], picked[1]))) {
    delete alignment;
    Say(L"KXDEMOALIGNMENTLABELS: the PIs cannot be rounded, nothing added.");
    return;
  }
  alignment->setDatabaseDefaults(db);
  alignment->setName(CString(L"Трасса с подписями"));
  // Number and project are set before the alignment is appended, because the module's reactor
  // files it by them. KxExampleAlignment.cpp uses number 1 in the same project, so this one needs
  // another.
  alignment->setNumber(3);
  alignment->setHasProject(1);
  alignment->setProjectGUID(kDemoLabelsProject);
  alignment->setStyleId(styleId);
  alignment->updateInfoPI(0);
  // The set is part of the alignment, so it is filled through this reference while the alignment
  // is still in hand, before the append.
  KxDbAlignmentLabelSet& set = alignment->labelSet();
  KxRsAlignmentGenerator* majors = set.append(KxRsAlignmentGenerator::kMajorStations, major);
  majors->setUseKilometreStyle(1);
  majors->setKilometreStyle(kilometre);
  // The minor generator hangs under the major one instead of standing in the set, so the generator
  // count reported at the end does not include it as an entry of its own.
  auto* minors = new KxRsAlignmentGenerator(nullptr);
  minors->setGeneratorType(KxRsAlignmentGenerator::kMinorStations);
  minors->setStyleId(minor);
  minors->setStep(20.0);
  majors->minorAppend(minors);
  set.append(KxRsAlignmentGenerator::kStartEnd, startEnd);
  set.append(KxRsAlignmentGenerator::kGeometryPoints, geometry);
  set.append(KxRsAlignmentGenerator::kPIs, pi);
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(alignment, id, 1) != Zcad::eOk) {
    Say(L"KXDEMOALIGNMENTLABELS: cannot add the alignment.");
    return;
  }
  // Length and count are read while the alignment is still open; after close() only the id is
  // used.
  const double length = alignment->plan().length();
  const int generators = alignment->labelSet().count();
  alignment->close();
  kxexample::GiveCorridorData(id);
  Say(L"Built alignment 3 of plan length " + Fixed(length) + L" with " + std::to_wstring(generators) +
      L" label generators.");
}
