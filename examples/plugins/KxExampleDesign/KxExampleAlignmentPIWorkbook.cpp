// KXDEMOALIGNMENTPIWORKBOOK: takes the first PI table of the current drawing
// (placed by KXDEMOALIGNMENTTABLES), splits its compound curves one row per
// circular curve and writes it with its table style as the workbook
// "alignment-pi-table.xlsx" beside the drawing's file (in a scenario run, in
// its output folder when the drawing lies elsewhere); it reports the rows.
#include "KxExampleAlignmentPIWorkbook.h"

#include "KxExampleSupport.h"

#include <KxDbTableDataAlignmentPI.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <toolkit/KxUtExcelDocument.h>

#include <filesystem>
#include <string>

void AlignmentPIWorkbookCommand() {
  using kxexample::Say;
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectId id = db != nullptr ? kxexample::FirstInModelSpace(db, KxDbTableDataAlignmentPI::desc()) : ZcDbObjectId();
  KxDbTableDataAlignmentPI* table = nullptr;
  if (id.isNull() || zcdbOpenObject(table, id, ZcDb::kForWrite) != Zcad::eOk) {
    Say(L"KXDEMOALIGNMENTPIWORKBOOK: no PI table in the drawing.");
    return;
  }
  table->setBreakMultiCurveType(KxAg::kBreakMultiCurveByCurve);
  const int rows = table->approximateItemCount();
  KxUtExcelDocument document;
  int written = document.init(0, CString(L""), CString(L"Углы поворота"), CString(L"")) != 0 ? 1 : 0;
  if (written != 0) written = table->createExcelSheet(document);
  table->close();
  const std::filesystem::path folder = kxexample::FolderForFiles(db);
  if (folder.empty()) {
    Say(L"KXDEMOALIGNMENTPIWORKBOOK: the drawing has no file; save it first.");
    return;
  }
  const std::filesystem::path file = folder / "alignment-pi-table.xlsx";
  if (!kxexample::StaysInHostFolder(file)) {
    Say(L"KXDEMOALIGNMENTPIWORKBOOK: the workbook is not written: alignment-pi-table.xlsx leads outside the output folder.");
    return;
  }
  if (written == 0 || document.save(CString(kxexample::WideOf(file).c_str()), 1) == 0) {
    Say(L"KXDEMOALIGNMENTPIWORKBOOK: the workbook cannot be written.");
    return;
  }
  Say(L"Wrote the PI table (" + std::to_wstring(rows) + L" rows) to alignment-pi-table.xlsx.");
}
