// The command watcher: lifetime and lock counting. The command notifications
// and the recording of names are the watcher's next step.
#include <foundation/KxBsCommandWatcherReactor.h>

#include <ap/DocManager.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ed/Editor.h>
#include <rx/SysRegistry.h>

// Counts nested locks per document and remembers the command name given with the first one. The
// two maps are static, so every watcher instance shares them. Constructing a watcher hooks it to
// the host's editor and destroying it unhooks it, while database notifications are switched on and
// off by separate calls.
CMap<ZcApDocument*, ZcApDocument*, CString, const CString&> KxBsCommandWatcherReactor::m_mapDocumentCommand;
CMap<ZcApDocument*, ZcApDocument*, int, int> KxBsCommandWatcherReactor::m_mapLockedDocuments;

namespace {
ZcEditor* HostEditor() { return ZcEditor::cast(zcrxSysRegistry()->at(ZCED_EDITOR_OBJ)); }
ZcApDocument* OrCurrent(ZcApDocument* doc) { return doc != nullptr ? doc : zcDocManager->curDocument(); }
}  // namespace

KxBsCommandWatcherReactor::KxBsCommandWatcherReactor() {
  if (ZcEditor* editor = HostEditor()) editor->addReactor(static_cast<ZcEditorReactor*>(this));
}

KxBsCommandWatcherReactor::~KxBsCommandWatcherReactor() {
  if (ZcEditor* editor = HostEditor()) editor->removeReactor(static_cast<ZcEditorReactor*>(this));
}

void KxBsCommandWatcherReactor::attachToDatabase() {
  // Acts on whichever database is working at the moment of the call, so a later detach reaches the
  // same one only while it is still the working database.
  if (ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase())
    db->addReactor(static_cast<ZcDbDatabaseReactor*>(this));
}

void KxBsCommandWatcherReactor::detachFromDatabase() {
  if (ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase())
    db->removeReactor(static_cast<ZcDbDatabaseReactor*>(this));
}

void KxBsCommandWatcherReactor::beginLockDocument(const wchar_t* commandName, ZcApDocument* pDoc) {
  pDoc = OrCurrent(pDoc);
  int count = 0;
  // A nested lock only raises the count, so its command name is ignored and the first name stays.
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
  // The last unlock drops count and name together. After begin "A", begin "B", one end leaves
  // count 1 with "A"; the second removes both entries.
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
