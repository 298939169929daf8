// The command watcher: per-document lock counting, the names of running
// commands and their recording in the drawing's command record.
#include <foundation/KxBsCommandWatcherReactor.h>

#include <foundation/KxBsServices.h>

#include <ap/DocManager.h>
#include <ap/DocManagerReactor.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ed/Editor.h>
#include <rx/SysRegistry.h>

CMap<ZcApDocument*, ZcApDocument*, CString, const CString&> KxBsCommandWatcherReactor::m_mapDocumentCommand;
CMap<ZcApDocument*, ZcApDocument*, int, int> KxBsCommandWatcherReactor::m_mapLockedDocuments;

namespace {

// Commands that never name the changes they make: opening a drawing, and
// undo and redo, which revert the changes of the command recorded earlier.
constexpr const wchar_t* kIgnoredCommands[] = {L"OPEN", L"UNDO", L"U", L"MREDO", L"EDITREDO", L"EDITUNDO"};
// The close-project command of the project module (exact case) and the undo
// sequence sent after it, which ends any open undo group and starts a fresh
// automatic one.
constexpr const wchar_t* kCloseProjectCommand = L"KPCLOSE";
constexpr const wchar_t* kCloseProjectUndoSequence = L"_UNDO _C _N _UNDO _A ";

bool IsIgnored(const wchar_t* name) {
  const CString text(name);  // a null name reads as empty, which is not ignored
  for (const wchar_t* ignored : kIgnoredCommands) {
    if (text.CompareNoCase(ignored) == 0) return true;
  }
  return false;
}

ZcEditor* HostEditor() { return ZcEditor::cast(zcrxSysRegistry()->at(ZCED_EDITOR_OBJ)); }
ZcApDocument* OrCurrent(ZcApDocument* doc) { return doc != nullptr ? doc : zcDocManager->curDocument(); }

// Drops the entries of a document when it is destroyed: its address may be
// reused by the next document, which must not inherit a count or a name.
class DocumentEntriesReactor : public ZcApDocManagerReactor {
public:
  void documentToBeDestroyed(ZcApDocument* pDoc) override {
    KxBsCommandWatcherReactor::m_mapDocumentCommand.RemoveKey(pDoc);
    KxBsCommandWatcherReactor::m_mapLockedDocuments.RemoveKey(pDoc);
  }
};

// Installed on the document manager the first time entries can be made, and
// taken off again when the library is unmapped.
class DocumentEntriesGuard {
public:
  DocumentEntriesGuard() { zcDocManager->addReactor(&mReactor); }
  ~DocumentEntriesGuard() { zcDocManager->removeReactor(&mReactor); }
  DocumentEntriesGuard(const DocumentEntriesGuard&) = delete;
  DocumentEntriesGuard& operator=(const DocumentEntriesGuard&) = delete;

private:
  DocumentEntriesReactor mReactor;
};

void WatchDocumentDestruction() { static DocumentEntriesGuard guard; }

}  // namespace

KxBsCommandWatcherReactor::KxBsCommandWatcherReactor() {
  WatchDocumentDestruction();
  if (ZcEditor* editor = HostEditor()) editor->addReactor(static_cast<ZcEditorReactor*>(this));
}

KxBsCommandWatcherReactor::~KxBsCommandWatcherReactor() {
  if (ZcEditor* editor = HostEditor()) editor->removeReactor(static_cast<ZcEditorReactor*>(this));
}

void KxBsCommandWatcherReactor::attachToDatabase() {
  if (ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase())
    db->addReactor(static_cast<ZcDbDatabaseReactor*>(this));
}

void KxBsCommandWatcherReactor::detachFromDatabase() {
  if (ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase())
    db->removeReactor(static_cast<ZcDbDatabaseReactor*>(this));
}

// --- editor notifications ---

void KxBsCommandWatcherReactor::commandWillStart(const wchar_t* cmdStr) {
  if (IsIgnored(cmdStr)) return;
  ZcApDocument* doc = zcDocManager->curDocument();
  beginLockDocument(nullptr, doc);
  // Only the outermost command names the changes.
  if (getDocumentLockNum(doc) == 1) m_mapDocumentCommand.SetAt(OrCurrent(doc), CString(cmdStr));
}

void KxBsCommandWatcherReactor::commandEnded(const wchar_t* cmdStr) { endCommand(cmdStr, true); }
void KxBsCommandWatcherReactor::commandCancelled(const wchar_t* cmdStr) { endCommand(cmdStr, false); }
void KxBsCommandWatcherReactor::commandFailed(const wchar_t* cmdStr) { endCommand(cmdStr, false); }

void KxBsCommandWatcherReactor::endCommand(const wchar_t* cmdStr, bool closeProject) {
  if (IsIgnored(cmdStr)) return;
  ZcApDocument* doc = zcDocManager->curDocument();
  int count = 0;
  if (m_mapLockedDocuments.Lookup(doc, count) && count == 1) {
    m_mapDocumentCommand.RemoveKey(doc);
    if (closeProject && CString(cmdStr) == kCloseProjectCommand && doc != nullptr) {
      // Activate: yes; wrap up an inactive document: no; echo: no. The
      // result is not examined.
      zcDocManager->sendStringToExecute(doc, kCloseProjectUndoSequence, true, false, false);
    }
  }
  endLockDocument(doc);
}

// --- database notification ---

void KxBsCommandWatcherReactor::objectOpenedForModify(const ZcDbDatabase* db, const ZcDbObject*) {
  ZcApDocument* doc = zcDocManager->document(db);
  if (doc == nullptr) return;
  CString name;
  if (!m_mapDocumentCommand.Lookup(doc, name) || name.IsEmpty()) return;
  // Forget first: writing the record opens it for modification, which comes
  // back here and must find no name.
  m_mapDocumentCommand.RemoveKey(doc);
  kxbsSetCurrentCommand(name);
}

// --- lock counting ---

void KxBsCommandWatcherReactor::beginLockDocument(const wchar_t* commandName, ZcApDocument* pDoc) {
  pDoc = OrCurrent(pDoc);
  WatchDocumentDestruction();
  int count = 0;
  if (m_mapLockedDocuments.Lookup(pDoc, count)) {
    m_mapLockedDocuments.SetAt(pDoc, count + 1);
    return;
  }
  m_mapLockedDocuments.SetAt(pDoc, 1);
  if (commandName != nullptr) m_mapDocumentCommand.SetAt(pDoc, CString(commandName));
}

void KxBsCommandWatcherReactor::endLockDocument(ZcApDocument* pDoc) {
  pDoc = OrCurrent(pDoc);
  int count = 0;
  if (!m_mapLockedDocuments.Lookup(pDoc, count)) return;
  if (count <= 1) {
    m_mapDocumentCommand.RemoveKey(pDoc);
    m_mapLockedDocuments.RemoveKey(pDoc);
  } else {
    m_mapLockedDocuments.SetAt(pDoc, count - 1);
  }
}

int KxBsCommandWatcherReactor::getDocumentLockNum(ZcApDocument* pDoc) {
  int count = 0;
  return m_mapLockedDocuments.Lookup(OrCurrent(pDoc), count) ? count : 0;
}
