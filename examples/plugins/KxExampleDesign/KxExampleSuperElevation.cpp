// KXDEMOSUPERELEVATION: plays the product's user-interface module for the
// superelevation design. It points the alignments module's norm-table
// manager at a folder "superelevation" beside the current drawing's file
// (in a scenario run, in its output folder when the drawing lies elsewhere),
// saves the built-in norm table there as "Норма", installs an event sink
// that prints the design's notes, calculates the two-lane superelevation of
// alignment 1 with that table, and draws the outer lane grades of both
// sides, asked every 5 m along the alignment, as a diagram below it (station
// across, grade up, 1 % drawn as 5 units), with its axis and captions.
#include "KxExampleSuperElevation.h"
#include "KxExampleSupport.h"

#include <KxAgExports.h>
#include <KxAgTableSuperElevation.h>
#include <KxAgTableSuperElevationManager.h>
#include <KxDbAlignment.h>
#include <KxRsSuperElevation.h>
#include <KxRsSuperElevationCurve.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Text.h>
#include <rx/ModuleLoader.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

using kxexample::Percent;
using kxexample::Say;

const wchar_t* const kSuperElevationTable = L"Норма";
// Drawing units per unit of grade: 1 % is 5 units high.
constexpr double kGradeScale = 500.0;
constexpr double kDiagramStep = 5.0;

const wchar_t* EventKind(KxSt::EventType type) {
  switch (type) {
    case KxSt::kEventInformation: return L"note";
    case KxSt::kEventWarning: return L"rebuild";
    default: return L"failure";
  }
}

// The design's events, one line each.
void PrintSuperElevationEvent(KxSt::EventType type, const CString& title, const CString& text, const CString&,
                              ZcGePoint2d*, const ZcDbObjectId&) {
  Say(std::wstring(title.GetString()) + L" (" + EventKind(type) + L"): " + text.GetString());
}

bool AppendDiagramEntity(ZcDbEntity* entity, ZcDbDatabase* db, std::uint16_t colour) {
  entity->setDatabaseDefaults(db);
  entity->setColorIndex(colour);
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(entity, id, 1) != Zcad::eOk) return false;
  entity->close();
  return true;
}

bool AppendCaption(const ZcGePoint2d& at, const std::wstring& text, ZcDbDatabase* db) {
  auto* caption = new ZcDbText(ZcGePoint3d(at.x, at.y, 0), text.c_str());
  caption->setHeight(2.0);
  return AppendDiagramEntity(caption, db, 7);
}

// One side's outer lane grade along the alignment, every kDiagramStep and at
// the end.
ZcDbPolyline* GradeLine(const KxRsSuperElevation& design, double length, const ZcGePoint2d& origin, bool left,
                        double& lowest, double& highest) {
  auto* line = new ZcDbPolyline();
  unsigned int n = 0;
  for (double s = 0.0;; s += kDiagramStep) {
    const double station = std::min(s, length);
    const KxRsSuperElevationCriticalStation at = design.criticalInterpolatedAt(station);
    const double grade = left ? at.gradeLaneOutsideLeft() : at.gradeLaneOutsideRight();
    lowest = std::min(lowest, grade);
    highest = std::max(highest, grade);
    line->addVertexAt(n++, ZcGePoint2d(origin.x + station, origin.y + grade * kGradeScale));
    if (station >= length) break;
  }
  return line;
}

}  // namespace

void SuperElevationCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxAgObjectManager* objects = kxagObjectManager();
  KxAgTableSuperElevationManager* tables = kxagTableSuperElevationManager();
  if (db == nullptr || objects == nullptr || tables == nullptr) {
    Say(L"KXDEMOSUPERELEVATION: no current drawing or no alignments module.");
    return;
  }
  const std::filesystem::path beside = kxexample::FolderForFiles(db);
  if (beside.empty()) {
    Say(L"KXDEMOSUPERELEVATION: the drawing has no file; save it first.");
    return;
  }
  // The norm tables' folder beside the drawing (in a scenario run, inside
  // its output folder), with the built-in table.
  const std::filesystem::path folder = beside / "superelevation";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!kxexample::StaysInHostFolder(folder / kxexample::PathOf(std::wstring(kSuperElevationTable) + L".xml"))) {
    Say(L"KXDEMOSUPERELEVATION: the norm table is not saved: superelevation/ leads outside the output folder.");
    return;
  }
  tables->setPath(CString((kxexample::WideOf(folder) + L"/").c_str()));
  tables->reload();
  KxAgTableSuperElevation* table = tables->getTable(CString(kSuperElevationTable));
  if (table == nullptr) table = tables->createTable(CString(kSuperElevationTable));
  if (tables->save(table) != 1) {
    Say(L"KXDEMOSUPERELEVATION: the norm table cannot be saved in " + kxexample::WideOf(folder) + L".");
    return;
  }
  Say(L"Saved the norm table " + std::wstring(kSuperElevationTable) + L" in superelevation/" +
        std::wstring(kSuperElevationTable) + L".xml: " + std::to_wstring(table->superElevationGradeArray().length()) +
        L" grades, " + std::to_wstring(table->superElevationWidthArray().length()) + L" widenings.");

  KxDbAlignment* alignment = nullptr;
  const ZcDbObjectId id = objects->alignmentId(1, db);
  if (id.isNull() || zcdbOpenObject(alignment, id, ZcDb::kForWrite) != Zcad::eOk) {
    Say(L"KXDEMOSUPERELEVATION: the drawing has no alignment 1.");
    return;
  }
  KxRsSuperElevationCurve parameters(nullptr);
  parameters.setTableSuperElevationName(CString(kSuperElevationTable));
  kxagSetRiseEventFunc(&PrintSuperElevationEvent);
  alignment->superElevation().calculate(&parameters);
  kxagSetRiseEventFunc(nullptr);
  alignment->close();

  // The diagram, from the design as the alignment keeps it.
  if (zcdbOpenObject(alignment, id, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOSUPERELEVATION: the alignment cannot be read again.");
    return;
  }
  const KxRsSuperElevation& design = alignment->superElevation();
  const double length = alignment->plan().length();
  const ZcGePoint2d start = alignment->plan().startPoint();
  const ZcGePoint2d origin(start.x, start.y - 80.0);
  int stations = 0;
  for (int i = 0; i < design.count(); ++i) stations += design.atIndex(i)->count();
  const int curves = design.count();
  double lowest = 0.0, highest = 0.0;
  ZcDbPolyline* leftLine = GradeLine(design, length, origin, true, lowest, highest);
  ZcDbPolyline* rightLine = GradeLine(design, length, origin, false, lowest, highest);
  const unsigned int samples = leftLine->numVerts();
  alignment->close();

  bool ok = AppendDiagramEntity(new ZcDbLine(ZcGePoint3d(origin.x, origin.y, 0), ZcGePoint3d(origin.x + length, origin.y, 0)),
                                db, 8);
  ok = AppendDiagramEntity(leftLine, db, 1) && ok;
  ok = AppendDiagramEntity(rightLine, db, 5) && ok;
  ok = ok && AppendCaption(ZcGePoint2d(origin.x, origin.y + highest * kGradeScale + 4.0),
                           L"Уклоны полос: левая (красная), правая (синяя)", db);
  ok = ok && AppendCaption(ZcGePoint2d(origin.x + length + 2.0, origin.y), L"0 %", db);
  if (!ok) {
    Say(L"KXDEMOSUPERELEVATION: cannot add the diagram.");
    return;
  }
  Say(L"Superelevation of alignment 1: " + std::to_wstring(curves) + L" curve(s), " + std::to_wstring(stations) +
        L" critical stations; lane grades drawn at " + std::to_wstring(samples) + L" stations from " +
        Percent(lowest, true) + L" to " + Percent(highest, true) + L".");
}
