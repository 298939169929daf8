/*
 * Fills the first geology site of the drawing with two boreholes and draws a log for each, then
 * prints the logs found in model space. The order matters: the site supplies the elements, the
 * boreholes are built from them and appended, the styles are made, and only then are the logs
 * created, since a log refers to its borehole and styles by id. A borehole that could not be
 * appended gets no log. Changes to objects already in the database go through one helper that
 * opens, edits and closes them. The check command only prints.
 */
#include "KxExampleLogs.h"
#include "KxExampleSupport.h"

#include <KxDbGeologyBorehole.h>
#include <KxDbGeologyBoreholeView.h>
#include <KxDbGeologyBoreholeViewColumnStyleConsistency.h>
#include <KxDbGeologyBoreholeViewColumnStyleElement.h>
#include <KxDbGeologyBoreholeViewColumnStyleGraph.h>
#include <KxDbGeologyBoreholeViewStyle.h>
#include <KxDbGeologyClassGround.h>
#include <KxDbGeologyElement.h>
#include <KxDbGeologySite.h>
#include <KxGoObjectManager.h>
#include <KxGoStyleManager.h>
#include <KxGoExports.h>
#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>

#include <db/Database.h>
#include <db/Date.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <ge/Matrix3d.h>
#include <toolkit/KxUtDatabase.h>

#include <cstdint>
#include <string>

namespace {

// The number of marked segments of a log's latest draw: the markers its end
// snap answers, 1 upwards.
int LgMarkedSegments(const KxDbGeologyBoreholeView& log) {
  // Markers are tried in order until one gives no end point, so the result is the length of the
  // unbroken run from 1. If markers 1 to 7 answer and 8 does not, count is 7. The arrays are new
  // on each pass, so points from one marker do not pile up on the next.
  int count = 0;
  for (;; ++count) {
    ZcGePoint3dArray points;
    ZcDbIntArray ids;
    if (log.getOsnapPoints(ZcDb::kOsModeEnd, count + 1, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), points, ids) !=
        Zcad::eOk)
      return count;
  }
}

using kxexample::Fixed;
using kxexample::Say;

std::wstring LgText(const CString& text) { return std::wstring(text.GetString()); }

// Opens the object for writing, runs the change and closes it. A null id, or an object that is not
// a T, does not open and the change is silently skipped; callers rely on this for ids that may be
// null. T must be named in the call because it cannot be deduced from the id. The change must
// neither close the object nor keep its pointer.
template <class T, class Change>
void LgChange(const ZcDbObjectId& id, Change change) {
  T* object = nullptr;
  if (zcdbOpenObject(object, id, ZcDb::kForWrite) != Zcad::eOk) return;
  change(object);
  object->close();
}

ZcCmColor LgColor(int index) {
  ZcCmColor colour;
  colour.setColorIndex(static_cast<std::uint16_t>(index));
  return colour;
}

// The element column style of the demo: hatches in blue over a pale
// background (the element styles' background is the screen's), the default
// label, and the element's geoindex (stacked indexes) at the right of every
// interval.
ZcDbObjectId LgElementStyle(KxGoStyleManager* styles, ZcDbDatabase* db) {
  const ZcDbObjectId id =
      styles->createDefault(KxGo::kStyleBoreholeViewColumnElement, CString(L"ИГЭ с геоиндексом"), db);
  LgChange<KxDbGeologyBoreholeViewColumnStyleElement>(id, [](KxDbGeologyBoreholeViewColumnStyleElement* style) {
    style->setUseClassGroundColor(0);
    style->displayBackground()->setColor(LgColor(51));
    style->displayHatch()->setColor(LgColor(5));
    auto* index = new KxRsLabelEntityText();
    index->setName(CString(L"Геоиндекс"));
    index->contents().setValue(kxstDefaultValueFormatString(KxSt::kValueString, L"Геоиндекс - Индекс", nullptr));
    index->anchorEntity().setValue(CString(KxSt::kLabelAnchorObject));
    index->anchorPoint().setValue(15);
    index->height().setValue(4.0);
    index->offsetX().setValue(-2.0);
    index->attachment().setValue(5);
    // A result of 0 means the layout did not take the label, so it still belongs to this code and
    // is deleted. Otherwise the layout keeps it.
    if (style->layoutLabel()->append(index) == 0) delete index;
  });
  return id;
}

// Consistency grades hatched apart; the sounding grid every 5 units of
// resistance.
ZcDbObjectId LgConsistencyStyle(KxGoStyleManager* styles, ZcDbDatabase* db) {
  const ZcDbObjectId id = styles->createDefault(KxGo::kStyleBoreholeViewColumnConsistency, CString(L"Демо"), db);
  LgChange<KxDbGeologyBoreholeViewColumnStyleConsistency>(id, [](KxDbGeologyBoreholeViewColumnStyleConsistency* s) {
    // ANSI37 is a crosshatch and ANSI31 a single set of diagonal lines, so the two grades stay
    // distinct although they share one colour. Only these two patterns are set here.
    s->displayHatchHalfsolid()->setHatchName(CString(L"ANSI37"));
    s->displayHatchPlastic()->setHatchName(CString(L"ANSI31"));
    s->displayHatch()->setColor(LgColor(8));
  });
  return id;
}
ZcDbObjectId LgGraphStyle(KxGoStyleManager* styles, ZcDbDatabase* db) {
  const ZcDbObjectId id = styles->createDefault(KxGo::kStyleBoreholeViewColumnGraph, CString(L"Демо"), db);
  LgChange<KxDbGeologyBoreholeViewColumnStyleGraph>(id, [](KxDbGeologyBoreholeViewColumnStyleGraph* s) {
    s->setWidth(25.0);
    s->setGridResistanceStep(5.0);
    s->displayFrontal()->setColor(LgColor(1));
    s->displayLateral()->setColor(LgColor(3));
    s->displayGrid()->setColor(LgColor(8));
  });
  return id;
}

// The command name serves only as a prefix, so both commands share this report. It looks the logs
// up by class and therefore also lists logs from earlier runs.
void LgPrint(ZcDbDatabase* db, const wchar_t* command) {
  const ZcDbObjectIdArray logs = kxexample::ModelSpaceEntities(db, KxDbGeologyBoreholeView::desc());
  Say(std::wstring(command) + L": " + std::to_wstring(logs.length()) + L" borehole logs");
  for (int i = 0; i < logs.length(); ++i) {
    KxDbGeologyBoreholeView* log = nullptr;
    if (zcdbOpenObject(log, logs[i], ZcDb::kForRead) != Zcad::eOk) continue;
    // The dash stays in the output when the log's borehole cannot be opened.
    std::wstring borehole = L"-";
    KxDbGeologyBorehole* b = nullptr;
    if (zcdbOpenObject(b, log->boreholeId(), ZcDb::kForRead) == Zcad::eOk) {
      borehole = LgText(b->name());
      b->close();
    }
    std::wstring columns;
    for (int k = 0; k < log->columnSet().count(); ++k)
      columns += (k ? L", " : L"") + LgText(log->columnSet().at(k)->typeString());
    ZcDbExtents extents;
    log->getGeomExtents(extents);
    const ZcGePoint2d bottom = log->acadLocationPoint(KxSt::kAnchorCenterAlt);
    Say(L"  " + LgText(log->name()) + L" of " + borehole + L" at (" + Fixed(log->position().x) + L", " +
        Fixed(log->position().y) + L"), scale " + Fixed(log->scaleVertical()) + L", columns " + columns);
    // The middle is taken between the lower edge of the extents and the log's own position, not
    // the upper edge. With the position at y 0 and a lower edge at -40, the elevation is asked for
    // y -20.
    Say(L"    extents (" + Fixed(extents.minPoint().x) + L", " + Fixed(extents.minPoint().y) + L")..(" +
        Fixed(extents.maxPoint().x) + L", " + Fixed(extents.maxPoint().y) + L"), bottom centre (" + Fixed(bottom.x) +
        L", " + Fixed(bottom.y) + L"), " + std::to_wstring(LgMarkedSegments(*log)) +
        L" marked segments, elevation at the middle " +
        Fixed(log->transAcadToElevation((extents.minPoint().y + log->position().y) / 2)));
    log->close();
  }
}

}  // namespace

void LogsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxGoStyleManager* styles = kxgoStyleManager();
  KxGoObjectManager* objects = kxgoObjectManager();
  ZcDbObjectIdArray sites;
  // With no database or object manager the list stays empty, so the test below covers those cases
  // as well.
  if (db != nullptr && objects != nullptr) objects->getObjectArray(KxGo::kObjectSite, sites, db);
  if (styles == nullptr || sites.isEmpty()) {
    Say(L"KXDEMOLOGS: the drawing has no geology site.");
    return;
  }
  const ZcDbObjectId site = sites[0];
  ZcDbObjectIdArray elements, aquifers;
  // If the site does not open, both lists stay empty and the element count below ends the command.
  LgChange<KxDbGeologySite>(site, [&](KxDbGeologySite* s) {
    s->elementObjectIdArray(elements);
    s->aquiferObjectIdArray(aquifers);
  });
  // The boreholes below use element indexes 0 to 2, so three elements are the least that keeps
  // them in range.
  if (elements.length() < 3) {
    Say(L"KXDEMOLOGS: the site has fewer than three elements.");
    return;
  }

  // Inclusions of sand shown as dots.
  ZcDbObjectId included;
  // Stops at the first element that names an included ground. If none does, the id stays null and
  // the hatch change below does nothing. That change is made to the ground class itself, so it
  // reaches beyond this one element.
  for (int i = 0; i < elements.length() && included.isNull(); ++i)
    LgChange<KxDbGeologyElement>(elements[i], [&](KxDbGeologyElement* e) { included = e->groundInclude(); });
  LgChange<KxDbGeologyClassGround>(included, [](KxDbGeologyClassGround* g) {
    g->setHatchIncludeName(CString(L"DOTS"));
    g->setHatchIncludeScale(0.5);
  });

  // Two boreholes: intervals of the three elements, samples of every kind,
  // a water level and a static penetration sounding.
  struct Hole {
    const wchar_t* name;
    double x, mouth;
    double thickness[4];
    int element[4];
  };
  // Each thickness pairs with the element index at the same place, from the mouth down. The first
  // borehole adds up to 8.0 and the second to 7.5; its last thickness of 0.0 marks an unused slot,
  // which the append loop skips.
  const Hole holes[2] = {{L"Скв-11", 0.0, 151.2, {1.5, 2.5, 3.0, 1.0}, {0, 1, 2, 1}},
                         {L"Скв-12", 30.0, 149.8, {2.0, 1.0, 4.5, 0.0}, {0, 2, 1, 1}}};
  ZcDbObjectId boreholes[2];
  for (int i = 0; i < 2; ++i) {
    const Hole& h = holes[i];
    auto* b = new KxDbGeologyBorehole();
    b->setDatabaseDefaults(db);
    b->setName(CString(h.name));
    b->setGeologySiteId(site);
    b->setPosition(ZcGePoint3d(h.x, -60.0, h.mouth));
    ZcDbDate date;
    date.setDate(6, 3, 2024);
    b->setStartDate(date);
    date.setDate(6, 5, 2024);
    b->setEndDate(date);
    for (int k = 0; k < 4; ++k)
      if (h.thickness[k] > 0.0) b->elementAppend(elements[h.element[k]], h.thickness[k]);
    // Read only after the intervals are in, because they make up the depth. The last sample then
    // sits 1.5 above the bottom, at 6.5 in the first borehole and 6.0 in the second.
    const double depth = b->depth();
    b->probeAppend(1.0, 0);
    b->probeAppend(3.2, 1);
    b->probeAppend(depth - 1.5, 2);
    if (!aquifers.isEmpty()) b->aquiferAppend(aquifers[0], 2.8 + i * 0.6);
    // One reading every 0.5 of depth. The cast drops the fraction, so readings do not run past the
    // bottom: depth 8.0 gives r up to 16 and a last reading at 8.0, depth 7.5 gives r up to 14 and
    // a last one at 7.0. The remainders add a repeatable jitter, shifted by i so the two curves
    // differ; for r = 2 and i = 0 the last value is 2.0 + 1.6 - 0.5 = 3.1.
    for (int r = 0; r <= 2 * static_cast<int>(depth); ++r)
      b->addResistancelData(r * 0.5, 0.6 + 0.3 * ((r + i) % 4), 2.0 + 0.8 * r - 0.5 * ((r * 3 + i) % 5));
    // Until the append succeeds the borehole belongs to this code, so a failure deletes it.
    // Afterwards the database owns it and it is only closed.
    if (kxdbAppendEntityWithID(b, boreholes[i], 1) != Zcad::eOk) {
      delete b;
      continue;
    }
    b->updateReferences();
    b->close();
    // The site refers to the borehole by id, so this has to wait until the append has supplied
    // one.
    LgChange<KxDbGeologySite>(site, [&](KxDbGeologySite* s) { s->boreholeAppend(boreholes[i]); });
  }

  // The window style: the borehole's number, mouth and scale in its title.
  const ZcDbObjectId window = styles->createDefault(KxGo::kStyleBoreholeViewObject, CString(L"Колонка скважины"), db);
  LgChange<KxDbGeologyBoreholeViewStyle>(window, [](KxDbGeologyBoreholeViewStyle* style) {
    // The \P codes are paragraph breaks, giving a title of three lines. The format strings stand
    // for values of the borehole and the log, so one style serves both logs.
    style->setTitleContent(CString(L"Скважина ") +
                           kxstDefaultValueFormatString(KxSt::kValueString, L"Номер выработки", nullptr) +
                           L"\\PАбс. отметка устья " +
                           kxstDefaultValueFormatString(KxSt::kValueElevation, L"Абсолютная отметка", nullptr) +
                           L"\\PМасштаб 1:" + kxstDefaultValueFormatString(KxSt::kValueInteger, L"Вертикальный масштаб", nullptr));
    style->setTitleTextHeight(3.0);
  });
  // Runs parallel to the kinds array below: entry k of both describes the same column, so a change
  // of order or number must be made in both and in the column loop.
  const ZcDbObjectId columnStyles[5] = {LgElementStyle(styles, db),
                                        LgConsistencyStyle(styles, db),
                                        styles->styleStandard(KxGo::kStyleBoreholeViewColumnProbe, db),
                                        styles->styleStandard(KxGo::kStyleBoreholeViewColumnAquifer, db),
                                        LgGraphStyle(styles, db)};
  const KxRsGeologyBoreholeViewColumn::ColumnType kinds[5] = {
      KxRsGeologyBoreholeViewColumn::kElement, KxRsGeologyBoreholeViewColumn::kConsistency,
      KxRsGeologyBoreholeViewColumn::kProbe, KxRsGeologyBoreholeViewColumn::kAquifer,
      KxRsGeologyBoreholeViewColumn::kGraph};
  for (int i = 0; i < 2; ++i) {
    // No borehole was stored for this slot, so there is nothing to log.
    if (boreholes[i].isNull()) continue;
    auto* log = new KxDbGeologyBoreholeView();
    log->setDatabaseDefaults(db);
    log->setName(CString(L"Колонка ") + holes[i].name);
    log->setBoreholeId(boreholes[i]);
    // The logs stand 160 apart, at x 80 and 240, and get different vertical scales.
    log->setPosition(ZcGePoint3d(80.0 + 160.0 * i, 0.0, 0.0));
    log->setScaleVertical(i == 0 ? 5.0 : 4.0);
    log->setStyleId(window);
    for (int k = 0; k < 5; ++k) {
      auto* column = new KxRsGeologyBoreholeViewColumn(kinds[k]);
      column->setStyle(columnStyles[k]);
      // The first column starts flush; each later one is set off by 2.0 from the one before it.
      column->setGap(k == 0 ? 0.0 : 2.0);
      log->columnSet().append(column);
    }
    ZcDbObjectId id;
    if (kxdbAppendEntityWithID(log, id, 1) != Zcad::eOk) {
      delete log;
      continue;
    }
    // Done after the append, when the log is in the database and its borehole, style and columns
    // are all set.
    log->updateReferences();
    log->close();
  }
  LgPrint(db, L"KXDEMOLOGS");
}

void LogsCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return;
  LgPrint(db, L"KXDEMOLOGSCHECK");
}
