// Profile data labelled along the demo alignment through the profiles
// module's callbacks, and a profile superimposed on an offset alignment.
#include "KxExampleProfileQueries.h"

#include "KxExampleCorridorData.h"
#include "KxExampleSupport.h"

#include <KxAgExports.h>
#include <KxAgStyleManager.h>
#include <KxDbAlignment.h>
#include <KxDbAlignmentLabelSet.h>
#include <KxDbProfile.h>
#include <KxPfObjectsApp.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <numerics/KxMtNoValue.h>
#include <toolkit/KxUtDatabase.h>

#include <memory>
#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Percent;
using kxexample::Say;

// A right angle in radians, used to turn both tick and text across the alignment.
constexpr double kQueriesHalfPi = 1.5707963267948966;

// Gives the placeholder that a label text holds for a named value. An unknown value gives an empty
// string, so the rest of the text is still usable. The value object is owned here and freed on
// return.
CString QueriesField(KxSt::ValueType type, const wchar_t* name) {
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, nullptr));
  return value != nullptr ? value->formatString() : CString();
}

// A label style at the station point: a tick across the alignment and one
// text, on the side of `side` (+1 left, -1 right).
ZcDbObjectId QueriesStyle(ZcDbDatabase* db, const wchar_t* name, const CString& contents, double side) {
  // Adds the style straight to the database, without an entry in a style tree, so the returned id
  // is the way to reach it. The id is null if the database refuses the style, which is then
  // deleted.
  auto* style = new KxDbLabelStyle();
  style->setName(CString(name));
  KxRsLabelLayout& layout = style->layout();
  auto* line = new KxRsLabelEntityLine();
  line->setName(CString(L"Штрих"));
  line->startPointAnchorPoint().setValue(10);
  // The tick is always drawn in the same direction, so for the right side it starts 10 back and
  // ends on the alignment, from -10 to 0. On the left it runs from 0 to 10.
  line->startPointYOffset().setValue(side < 0 ? -10.0 : 0.0);
  line->length().setValue(10.0);
  line->angle().setValue(kQueriesHalfPi);
  layout.append(line);
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(L"Текст"));
  text->anchorPoint().setValue(10);
  text->contents().setValue(contents);
  text->height().setValue(2.5);
  // The text starts 1 beyond the free end of the tick: at 11 on the left, at -11 on the right.
  text->offsetY().setValue(11.0 * side);
  text->angle().setValue(kQueriesHalfPi);
  text->attachment().setValue(side < 0 ? 7 : 1);
  layout.append(text);
  ZcDbObjectId id;
  if (db->addZcDbObject(id, style) != Zcad::eOk) {
    delete style;
    return ZcDbObjectId::kNull;
  }
  style->close();
  return id;
}

// The profiles of model space: by PVIs first, then derived ones.
void QueriesProfiles(ZcDbDatabase* db, ZcDbObjectId& design, ZcDbObjectId& superimposed) {
  // The first profile of each type is taken. The ids must come in null, since a filled one counts
  // as already found, and they stay null when nothing matches or model space cannot be opened.
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbBlockTableRecord* space = nullptr;
  const Zcad::ErrorStatus es = table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForRead);
  table->close();
  if (es != Zcad::eOk) return;
  ZcDbBlockTableRecordIterator* it = nullptr;
  space->newIterator(it);
  for (; it != nullptr && !it->done(); it->step()) {
    ZcDbEntity* entity = nullptr;
    if (it->getEntity(entity, ZcDb::kForRead) != Zcad::eOk) continue;
    if (const KxDbProfile* profile = KxDbProfile::cast(entity); profile != nullptr) {
      // Only ids are handed out, so every entity can be closed within its own pass and callers
      // open what they need in the mode they need.
      if (profile->profileType() == KxPf::kProfileByPVI && design.isNull()) design = profile->objectId();
      if (profile->profileType() == KxPf::kProfileSuperimposed && superimposed.isNull())
        superimposed = profile->objectId();
    }
    entity->close();
  }
  delete it;
  space->close();
}

// Joins the values with single blanks. An empty array gives an empty string, so the caller's
// sentence is printed with no numbers in it.
std::wstring QueriesList(const ZcArray<double>& values, bool grades) {
  std::wstring text;
  for (int i = 0; i < values.length(); ++i)
    text += (i == 0 ? L"" : L" ") + (grades ? Percent(values[i]) : Fixed(values[i]));
  return text;
}

// What the alignment module's label generators get from the callbacks.
void QueriesDescribe(ZcDbObjectId designId) {
  // Asks for the values through function pointers held by the alignment module's application
  // object, so the printed numbers come by the same way as those of the labels. The profile stays
  // open for read across all the calls.
  KxAgObjectsApp* app = kxagGetApp();
  KxDbProfile* profile = nullptr;
  if (app == nullptr || designId.isNull() || zcdbOpenObject(profile, designId, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOPROFILEQUERIES: no design profile.");
    return;
  }
  // The PVI callback fills sixteen parallel arrays in one call. Only two are printed here: index 2
  // for the grades in and index 3 for the grades out.
  ZcArray<double> vgp, extremes, l[16];
  // Each pointer is tested before the call, as one may not be set. Its arrays then stay empty and
  // the rest is still printed.
  if (app->m_pProfileDataVGP != nullptr) app->m_pProfileDataVGP(profile, vgp);
  if (app->m_pProfileDataExtremum != nullptr) app->m_pProfileDataExtremum(profile, extremes);
  if (app->m_pProfileDataPVI != nullptr)
    app->m_pProfileDataPVI(profile, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10], l[11], l[12],
                           l[13], l[14], l[15], nullptr, nullptr);
  Say(L"Vertical geometry points of profile " + std::to_wstring(profile->profileNumber()) + L" at " +
      QueriesList(vgp, false) + L".");
  Say(L"PVI grades in " + QueriesList(l[2], true) + L", out " + QueriesList(l[3], true) + L".");
  std::wstring text = L"High and low points at " + QueriesList(extremes, false) + L", elevations";
  for (int i = 0; i < extremes.length(); ++i) {
    // Both start as the no-value marker, so an elevation that was not obtained does not pass for a
    // real zero. The grade is only received, not printed.
    double elevation = kxmt::kNoValue, grade = kxmt::kNoValue;
    if (app->m_pProfileDataAtStation != nullptr) app->m_pProfileDataAtStation(profile, extremes[i], &elevation, &grade);
    text += L" " + Fixed(elevation, 3);
  }
  Say(text + L".");
  profile->close();
}

void QueriesDescribeSuperimposed(ZcDbObjectId id) {
  KxDbProfile* profile = nullptr;
  if (id.isNull() || zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOPROFILEQUERIES: no superimposed profile.");
    return;
  }
  std::wstring text = L"Superimposed profile " + std::to_wstring(profile->profileNumber()) + L": " +
                      std::to_wstring(profile->pviCount()) + L" PVIs from station " + Fixed(profile->startStation()) +
                      L" to " + Fixed(profile->endStation()) + L"; elevations";
  // Each PVI is printed as station:elevation, with three decimals for the elevation so that small
  // differences between neighbouring samples can be seen.
  for (int i = 0; i < profile->pviCount(); ++i) {
    const KxRsProfilePVI* pvi = profile->pviAt(i);
    text += L" " + Fixed(pvi->station()) + L":" + Fixed(pvi->elevation(), 3);
  }
  Say(text + L".");
  profile->close();
}

}  // namespace

// Labels the alignment first, then makes the offset alignment and the profile carried over to it.
// Each object is closed before the next step reaches it by id, and the links between profile,
// source and alignment are made last, when all of them have ids.
void ProfileQueriesCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxAgObjectManager* objects = kxagObjectManager();
  if (db == nullptr || objects == nullptr) {
    Say(L"KXDEMOPROFILEQUERIES: no current drawing or no alignments module.");
    return;
  }
  // The second id is asked for only because the helper returns both; this command makes its own
  // superimposed profile.
  ZcDbObjectId designId, unused;
  QueriesProfiles(db, designId, unused);
  const ZcDbObjectId alignmentId = objects->alignmentId(1, db);
  KxDbAlignment* alignment = nullptr;
  // Opened for write because the label set and perhaps the style are changed below.
  if (designId.isNull() || alignmentId.isNull() ||
      zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite) != Zcad::eOk) {
    Say(L"KXDEMOPROFILEQUERIES: the drawing has no alignment 1 with a profile.");
    return;
  }

  // Profile generators in the alignment's label set.
  const ZcDbObjectId vgpStyle =
      QueriesStyle(db, L"Точка геометрии профиля",
                   CString(L"ПК ") + QueriesField(KxSt::kValueStation, L"Значение пикета") + CString(L" H=") +
                       QueriesField(KxSt::kValueElevation, L"Отметка Профиля 1"),
                   -1.0);
  // The grades stand on the left of the alignment and the geometry points on the right, so the two
  // texts do not meet where their stations are close.
  const ZcDbObjectId pviStyle =
      QueriesStyle(db, L"Уклоны в ВУ профиля",
                   QueriesField(KxSt::kValueGrade, L"Входной уклон") + CString(L" / ") +
                       QueriesField(KxSt::kValueGrade, L"Выходной уклон"),
                   1.0);
  const ZcDbObjectId extremeStyle = QueriesStyle(
      db, L"Экстремум профиля", CString(L"Э H=") + QueriesField(KxSt::kValueElevation, L"Отметка Профиля 1"), 1.0);
  // The demo alignment is drawn by its plan primitives: it takes the
  // standard alignment style so that it draws its label set.
  KxAgStyleManager* alignmentStyles = kxagStyleManager();
  // An alignment that has a style already keeps it.
  if (alignment->styleId().isNull() && alignmentStyles != nullptr)
    alignment->setStyleId(alignmentStyles->styleStandard(KxAg::kStyleAlignmentObject, db));
  // Generators are appended and the set is not cleared, so labels the alignment had before remain.
  KxDbAlignmentLabelSet& set = alignment->labelSet();
  // Matched by index with the styles below, so the two arrays must keep the same order.
  const KxRsAlignmentGenerator::GeneratorType kinds[3] = {KxRsAlignmentGenerator::kProfileGeometryPoints,
                                                          KxRsAlignmentGenerator::kProfilePVIs,
                                                          KxRsAlignmentGenerator::kProfileExtremes};
  const ZcDbObjectId styles[3] = {vgpStyle, pviStyle, extremeStyle};
  // Each generator is told which profile it asks. The elevation fields in the styles refer to
  // Profile 1, so without this id they would have no profile to read.
  for (int i = 0; i < 3; ++i)
    if (KxRsAlignmentGenerator* generator = set.append(kinds[i], styles[i]); generator != nullptr)
      generator->setProfile1(designId);

  // An alignment 15 m to the right with the design profile carried over.
  KxDbAlignment* offset = nullptr;
  // The result is kept in a flag so that the alignment is closed and the design values are printed
  // whether or not the offset succeeded.
  const bool made = alignment->getAlignmentOffsetCurves(15.0, offset) == Zcad::eOk && offset != nullptr;
  alignment->close();
  QueriesDescribe(designId);
  if (!made) {
    Say(L"KXDEMOPROFILEQUERIES: the alignment cannot be offset.");
    return;
  }
  // The offset alignment is still only in memory, so name, PI data and style are set before it is
  // added to the drawing.
  offset->setName(CString(L"Ось справа 15 м"));
  offset->updateInfoPI(0);  // what a module does after it made an alignment
  if (alignmentStyles != nullptr) offset->setStyleId(alignmentStyles->styleStandard(KxAg::kStyleAlignmentObject, db));
  ZcDbObjectId offsetId;
  if (kxdbAppendEntityWithID(offset, offsetId, 1) != Zcad::eOk) {
    Say(L"KXDEMOPROFILEQUERIES: cannot add the offset alignment.");
    return;
  }
  // Closed before its id is passed on, so that the helper does not find it still open for write.
  offset->close();
  kxexample::GiveCorridorData(offsetId);

  auto* superimposed = new KxDbProfile();
  superimposed->setAlignmentId(offsetId);
  superimposed->setProfileNumber(2);
  superimposed->setName(CString(L"Профиль по оси справа"));
  superimposed->setStyleId(kxpfStyleManager()->styleStandard(KxPf::kStyleProfileObject, db));
  superimposed->setProfileType(KxPf::kProfileSuperimposed);
  // The profile gets its shape from this source and not from PVIs of its own. Source, type and
  // sampling are all set before calculate is called; a step of 50 over 200 m of alignment means
  // samples at 50 m spacing.
  superimposed->setProfileSourceId(designId);
  superimposed->setSuperimposedSampleType(KxPf::kSampleByStep);
  superimposed->setSuperimposedStationStep(50.0);
  ZcDbObjectId superimposedId;
  if (kxdbAppendEntityWithID(superimposed, superimposedId, 1) != Zcad::eOk) {
    Say(L"KXDEMOPROFILEQUERIES: cannot add the superimposed profile.");
    return;
  }
  // Runs when the profile is already in the drawing. The result is kept so that the profile is
  // closed first, and a failure is reported but does not stop the links below from being made.
  const int computed = superimposed->calculate();
  superimposed->close();
  if (computed == 0) Say(L"KXDEMOPROFILEQUERIES: the superimposed profile cannot be computed.");
  KxDbProfile* design = nullptr;
  if (zcdbOpenObject(design, designId, ZcDb::kForWrite) == Zcad::eOk) {
    // The source lists the profiles derived from it, and the offset alignment lists its profiles,
    // so both get the new id.
    design->profileSuperimposedAppend(superimposedId);
    design->close();
  }
  if (zcdbOpenObject(offset, offsetId, ZcDb::kForWrite) == Zcad::eOk) {
    offset->profileAppend(superimposedId);
    offset->close();
  }
  QueriesDescribeSuperimposed(superimposedId);
}

// Finds both profiles by type alone. A missing one needs no test here, since each describing
// function reports a null id itself.
void ProfileQueriesCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) {
    Say(L"KXDEMOPROFILEQUERIESCHECK: no current drawing.");
    return;
  }
  ZcDbObjectId designId, superimposedId;
  QueriesProfiles(db, designId, superimposedId);
  QueriesDescribe(designId);
  QueriesDescribeSuperimposed(superimposedId);
}
