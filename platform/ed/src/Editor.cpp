// The editor object, its reactor list, and the forwarding of the document
// manager's drawing-file events to editor reactors.
#include <ed/Editor.h>
#include <ed/EditorReactor.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/DatabaseReactor.h>
#include <db/FileEventHook.h>
#include <db/HostApplicationServices.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>

#include "EdInternal.h"
#include <db/Entity.h>
#include <mfc/MessageQueue.h>
#include <ed/CommandLine.h>

#include <algorithm>
#include <vector>

ZCRX_DEFINE_HOST_MEMBERS(ZcRxEventReactor, L"AcRxEventReactor", ZcRxObject)
ZCRX_DEFINE_HOST_MEMBERS(ZcEditorReactor, L"AcEditorReactor", ZcRxEventReactor)
ZCRX_DEFINE_HOST_MEMBERS(ZcRxEvent, L"AcRxEvent", ZcRxObject)
ZCRX_DEFINE_HOST_MEMBERS(ZcEditor, L"AcEditor", ZcRxEvent)

namespace {

// The reactors, kept apart from the editor object so that a replaced
// registry entry cannot lose them.
std::vector<ZcRxEventReactor*>& Reactors() {
  static auto* reactors = new std::vector<ZcRxEventReactor*>();
  return *reactors;
}

bool IsRegistered(ZcRxEventReactor* r) {
  const auto& rs = Reactors();
  return std::find(rs.begin(), rs.end(), r) != rs.end();
}

// Passes header-variable changes of document databases on to the editor
// reactors as system-variable changes.
class HeaderForwarder : public ZcDbDatabaseReactor {
public:
  void headerSysVarWillChange(const ZcDbDatabase*, const wchar_t* name) override {
    if (kxp::ed::SuppressHeaderForwarding() || name == nullptr) return;
    const std::wstring upper = kxp::ed::Upper(name);
    kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->sysVarWillChange(upper.c_str()); });
  }
  void headerSysVarChanged(const ZcDbDatabase*, const wchar_t* name, bool success) override {
    if (kxp::ed::SuppressHeaderForwarding() || name == nullptr) return;
    const std::wstring upper = kxp::ed::Upper(name);
    kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->sysVarChanged(upper.c_str(), success); });
  }
};

HeaderForwarder& Forwarder() {
  static auto* forwarder = new HeaderForwarder();
  return *forwarder;
}

// Forwards the document manager's drawing-file events to editor reactors.
class EditorDocumentEvents : public kxp::DocumentEventSink {
public:
  void databaseAttached(ZcDbDatabase* db) override {
    if (db != nullptr) db->addReactor(&Forwarder());
  }
  void beginDwgOpen(const wchar_t* fileName) override {
    kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->beginDwgOpen(fileName); });
  }
  void endDwgOpen(const wchar_t* fileName, ZcDbDatabase* db) override {
    kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->endDwgOpen(fileName, db); });
  }
  void dwgFileOpened(ZcDbDatabase* db, const wchar_t* fileName) override {
    kxp::NotifyEventReactors([&](ZcRxEventReactor* r) { r->dwgFileOpened(db, fileName); });
  }
  void initialDwgFileOpenComplete(ZcDbDatabase* db) override {
    kxp::NotifyEventReactors([&](ZcRxEventReactor* r) { r->initialDwgFileOpenComplete(db); });
  }
  void docCloseWillStart(ZcDbDatabase* db) override {
    kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->docCloseWillStart(db); });
  }
  void beginClose(ZcDbDatabase* db) override {
    kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->beginClose(db); });
  }
  void databaseToBeDestroyed(ZcDbDatabase* db) override {
    if (db != nullptr) db->removeReactor(&Forwarder());
    kxp::NotifyEventReactors([&](ZcRxEventReactor* r) { r->databaseToBeDestroyed(db); });
  }
};

// Drawing-file events of the databases: editor reactor notifications, and
// the modules' save message before the working drawing is saved (under a
// write lock of its document, as within the host's save command).
void OnFileEvent(kxp::FileEvent event, ZcDbDatabase* db, const wchar_t* name) {
  switch (event) {
    case kxp::FileEvent::kBeginSave: {
      kxp::NotifyEventReactors([&](ZcRxEventReactor* r) { r->beginSave(db, name); });
      if (db == nullptr || db != zcdbHostApplicationServices()->workingDatabase()) return;
      ZcApDocument* doc = zcDocManager->document(db);
      const bool locked = doc != nullptr && zcDocManager->lockDocument(doc, ZcAp::kAutoWrite) == Zcad::eOk;
      kxp::BroadcastAppMessage(kSaveMsg, nullptr);
      if (locked) zcDocManager->unlockDocument(doc);
      return;
    }
    case kxp::FileEvent::kSaveComplete:
      kxp::NotifyEventReactors([&](ZcRxEventReactor* r) { r->saveComplete(db, name); });
      return;
    case kxp::FileEvent::kAbortSave: kxp::NotifyEventReactors([&](ZcRxEventReactor* r) { r->abortSave(db); }); return;
    case kxp::FileEvent::kBeginDxfOut:
      kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->beginDxfOut(db); });
      return;
    case kxp::FileEvent::kDxfOutComplete:
      kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->dxfOutComplete(db); });
      return;
    case kxp::FileEvent::kAbortDxfOut:
      kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->abortDxfOut(db); });
      return;
    case kxp::FileEvent::kBeginDxfIn: kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->beginDxfIn(db); }); return;
    case kxp::FileEvent::kDxfInComplete:
      kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->dxfInComplete(db); });
      return;
    case kxp::FileEvent::kAbortDxfIn: kxp::NotifyEditorReactors([&](ZcEditorReactor* r) { r->abortDxfIn(db); }); return;
  }
}

// Enters the editor in the registry and hooks the document events when the
// library loads, so modules find "ZcEditor" from their first message on.
const bool gEditorReady = [] {
  static EditorDocumentEvents events;
  kxp::SetDocumentEventSink(&events);
  kxp::SetFileEventHook(&OnFileEvent);
  // Entity listings print on the command line.
  kxp::SetCommandLinePrintHook([](const wchar_t* text) {
    if (text != nullptr) kxp::CommandLineWrite(text);
  });
  return ZcEditor::instance() != nullptr;
}();

}  // namespace

ZcEditor::ZcEditor() = default;
ZcEditor::~ZcEditor() = default;

ZcEditor* ZcEditor::instance() {
  ZcRxDictionary* registry = zcrxSysRegistry();
  if (ZcEditor* existing = ZcEditor::cast(registry->at(ZCED_EDITOR_OBJ))) return existing;
  // First use (or the entry was taken away): the registry owns the editor.
  auto* editor = new ZcEditor();
  // Whatever stood there before is handed back to nobody: it may still be in
  // use by whoever entered it.
  registry->atPut(ZCED_EDITOR_OBJ, editor);
  return editor;
}

void ZcEditor::addReactor(ZcRxEventReactor* newObj) {
  if (newObj != nullptr && !IsRegistered(newObj)) Reactors().push_back(newObj);
}

void ZcEditor::removeReactor(ZcRxEventReactor* delObj) {
  auto& rs = Reactors();
  rs.erase(std::remove(rs.begin(), rs.end(), delObj), rs.end());
}

namespace kxp {

namespace ed {
bool& SuppressHeaderForwarding() {
  static bool suppress = false;
  return suppress;
}
}  // namespace ed

void NotifyEventReactors(const std::function<void(ZcRxEventReactor*)>& f) {
  const std::vector<ZcRxEventReactor*> snapshot = Reactors();
  for (ZcRxEventReactor* r : snapshot) {
    if (IsRegistered(r)) f(r);
  }
}

void NotifyEditorReactors(const std::function<void(ZcEditorReactor*)>& f) {
  NotifyEventReactors([&f](ZcRxEventReactor* r) {
    if (auto* er = dynamic_cast<ZcEditorReactor*>(r)) f(er);
  });
}

}  // namespace kxp

CWinApp* zcedGetZcadWinApp() { return AfxGetApp(); }
