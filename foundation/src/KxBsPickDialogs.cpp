// The base module's pick dialogs, in the form that runs through the modal-dialog driver.
#include <foundation/CKxUiDriverDialog.h>
#include <foundation/KxBsDlgLayersTable.h>
#include <foundation/KxBsServices.h>

#include "FoundationInternal.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentIterator.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeFile.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/StandardContents.h>
#include <db/SymbolNames.h>
#include <win/Path.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

// Runs a dialog as rounds of question and answer with a driver instead of a window. Each round
// describes the dialog afresh, asks the driver, and hands a checked answer to the OK, cancel,
// button or source handler. The layer dialog fills the description from a drawing's layer table
// and keeps its ids and documents in the same order, so that an answered index leads back to its
// object. The outcome stays in the dialog's members.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

bool ValidIndex(int i, std::size_t n) { return i >= 0 && static_cast<std::size_t>(i) < n; }

// Names of the records of a symbol table with their ids, in table order.
template <class Table, class Record>
std::vector<std::pair<CString, ZcDbObjectId>> TableNames(Table* table) {
  std::vector<std::pair<CString, ZcDbObjectId>> out;
  const ZcDbObjectIdArray ids = table->recordIds();
  for (int i = 0; i < ids.length(); ++i) {
    Record* rec = nullptr;
    // A record that cannot be opened is left out, so positions in the result need not match those
    // in recordIds.
    if (zcdbOpenObject(rec, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    CString name;
    rec->getName(name);
    rec->close();
    out.emplace_back(name, ids[i]);
  }
  return out;
}

}  // namespace

// --- CKxUiDriverDialog ---

CKxUiDriverDialog::CKxUiDriverDialog(UINT nIDTemplate, CWnd* pParent, const wchar_t* stateName)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParent), m_strStateName(stateName) {}

CKxUiDriverDialog::~CKxUiDriverDialog() = default;

// OK closes the dialog only when every chosen index is valid and OnOK accepts; otherwise the next
// round asks again. Other close results are returned as they came, after OnCancel. The round limit
// keeps a driver that never closes from looping forever.
INT_PTR CKxUiDriverDialog::DoModal() {
  kxbsBeginModalState();
  INT_PTR result = kIdCancel;
  bool closed = false;
  for (int round = 0; round < kxp::kMaxModalDialogRounds && !closed; ++round) {
    kxp::ModalDialogRequest request;
    request.resourceId = m_nIDTemplate;
    request.stateName = std::wstring(m_strStateName.View());
    request.round = round;
    // Describing again each round makes a new layer or another source show up in the next
    // question.
    Describe(request);
    const kxp::ModalDialogAnswer answer = kxp::AskModalDialogDriver(request);
    switch (answer.kind) {
      case kxp::ModalDialogAnswer::Kind::kClose:
        if (answer.result == kIdOk) {
          bool valid = true;
          for (int i : answer.chosen) valid = valid && ValidIndex(i, request.entries.size());
          if (valid && OnOK(answer.chosen)) {
            result = kIdOk;
            closed = true;
          }
        } else {
          OnCancel();
          result = answer.result;
          closed = true;
        }
        break;
      case kxp::ModalDialogAnswer::Kind::kPress:
        // Only a button offered in this round's request is acted on.
        if (std::find(request.buttons.begin(), request.buttons.end(), answer.button) != request.buttons.end()) {
          const int r = OnButton(answer.button);
          // Zero from OnButton keeps the dialog open; another value closes it and becomes the
          // result.
          if (r != 0) {
            result = r;
            closed = true;
          }
        }
        break;
      case kxp::ModalDialogAnswer::Kind::kSource:
        if (ValidIndex(answer.source, request.sources.size())) OnSource(answer.source);
        break;
    }
  }
  if (!closed) OnCancel();  // a driver that never closes the dialog cancels it
  kxbsEndModalState();
  return result;
}

// --- layers ---

KxBsDlgLayersTable::KxBsDlgLayersTable(CWnd* pParent)
    : CKxUiDriverDialog(111, pParent, L"KxFoundation-KxBsDlgLayersTable") {}

CString KxBsDlgLayersTable::ByBlockCaption() { return kxbsLoadString(IDS_KXBS_BYBLOCK); }
CString KxBsDlgLayersTable::CreateCaption() { return kxbsLoadString(IDS_KXBS_CREATE_LAYER); }

ZcApDocument* KxBsDlgLayersTable::sourceDocument() const {
  // A source picked in the dialog wins over the document given by the caller, which wins over the
  // current one.
  if (m_pSource != nullptr) return m_pSource;
  return m_pDoc != nullptr ? m_pDoc : zcDocManager->curDocument();
}

void KxBsDlgLayersTable::Describe(kxp::ModalDialogRequest& request) {
  request.multipleChoice = m_bSingle == 0;
  // Refilled in step with request.entries: index i must mean the same layer in both, as OnOK looks
  // up ids by it.
  m_listed.setLogicalLength(0);
  ZcApDocument* source = sourceDocument();
  ZcDbDatabase* db = source != nullptr ? source->database() : nullptr;
  ZcDbLayerTable* table = nullptr;
  if (db != nullptr && db->getLayerTable(table, ZcDb::kForRead) == Zcad::eOk) {
    for (auto& [name, id] : TableNames<ZcDbLayerTable, ZcDbLayerTableRecord>(table)) {
      request.entries.emplace_back(name.View());
      m_listed.append(id);
      if (id == m_idLayer || (!m_bSingle && m_arrLayers.contains(id)))
        request.selected.push_back(m_listed.length() - 1);
    }
    table->close();
  }
  if (m_bByBlock) request.buttons.emplace_back(ByBlockCaption().View());
  const ZcApDocument* given = m_pDoc != nullptr ? m_pDoc : zcDocManager->curDocument();
  // Creation is offered only while the listed document is the one the dialog was opened for, not
  // another picked source.
  if (m_bCreate && source == given) request.buttons.emplace_back(CreateCaption().View());
  m_sources.clear();
  if (m_bChooseSource) {
    ZcApDocumentIterator* it = zcDocManager->newZcApDocumentIterator();
    for (; it != nullptr && !it->done(); it->step()) {
      m_sources.push_back(it->document());
      request.sources.emplace_back(it->document()->docTitle());
      if (it->document() == source) request.source = static_cast<int>(m_sources.size()) - 1;
    }
    // The iterator belongs to the caller, so it is freed here.
    delete it;
  }
}

bool KxBsDlgLayersTable::OnOK(const std::vector<int>& chosen) {
  if (m_bSingle) {
    // Single choice needs exactly one index; none or two return false and the dialog stays open.
    // Multiple choice also accepts an empty list, and drops repeats: 2, 2, 0 stores the layers at
    // 2 and 0.
    if (chosen.size() != 1) return false;
    m_idLayer = m_listed[chosen[0]];
  } else {
    m_arrLayers.setLogicalLength(0);
    for (int i : chosen) {
      if (!m_arrLayers.contains(m_listed[i])) m_arrLayers.append(m_listed[i]);
    }
  }
  m_bByBlockChosen = 0;
  return true;
}

int KxBsDlgLayersTable::OnButton(const std::wstring& caption) {
  if (caption == ByBlockCaption().View()) {
    // By-block leaves no layer behind in either result, so the flag alone tells of this choice.
    m_idLayer = ZcDbObjectId::kNull;
    m_arrLayers.setLogicalLength(0);
    m_bByBlockChosen = 1;
    return kIdOk;
  }
  if (caption != CreateCaption().View()) return 0;
  // A new layer "Слой<n>", n the first number from 1 that no listed layer has.
  ZcApDocument* doc = sourceDocument();
  ZcDbDatabase* db = doc != nullptr ? doc->database() : nullptr;
  if (db == nullptr) return 0;
  // The result is kept so that only a lock obtained here is released below.
  const bool locked = zcDocManager->lockDocument(doc, ZcAp::kWrite) == Zcad::eOk;
  ZcDbLayerTable* table = nullptr;
  if (db->getLayerTable(table, ZcDb::kForWrite) == Zcad::eOk) {
    const CString prefix = kxbsLoadString(IDS_KXBS_NEW_LAYER);
    CString name;
    // With numbers 1 and 3 taken, the loop stops at 2.
    for (int n = 1;; ++n) {
      name.Format(L"%s%d", prefix.GetString(), n);
      if (!table->has(name)) break;
    }
    auto* record = new ZcDbLayerTableRecord();
    record->setName(name);
    ZcDbObjectId id;
    // Once added, the record belongs to the database and is only closed; after a failed add it is
    // still ours and must be deleted.
    if (table->add(id, record) == Zcad::eOk) {
      record->close();
      if (m_pArrCreated != nullptr) m_pArrCreated->append(id);
    } else {
      delete record;
    }
    table->close();
  }
  if (locked) zcDocManager->unlockDocument(doc);
  // Creating a layer does not choose it: the dialog stays open and the next round lists it.
  return 0;
}

void KxBsDlgLayersTable::OnSource(int index) {
  // The index refers to m_sources as the latest Describe filled it.
  if (ValidIndex(index, m_sources.size())) m_pSource = m_sources[static_cast<std::size_t>(index)];
}
