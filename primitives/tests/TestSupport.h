// Shared helpers of the primitives tests: a drawing to work in.
#pragma once

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>

#include <memory>

namespace prtest {

// A new drawing opened as the current document (and working database).
inline ZcApDocument* OpenDrawing() {
  ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
  zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
  zcdbHostApplicationServices()->setWorkingDatabase(doc->database());
  return doc;
}

inline void CloseDrawings() {
  kxp::CloseAllDocuments();
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

}  // namespace prtest
