// Scoped document locks and the undo-recording switch.
#include <toolkit/KxUtLockDocument.h>

#include <ap/DocManager.h>
#include <db/Database.h>
#include <foundation/KxBsCommandWatcherReactor.h>

CMap<ZcApDocument*, ZcApDocument*, int, int> KxUtLockDocument::m_mapLockedDocuments;
bool KxUtLockDocument::g_bUndoRecording = false;
bool KxUtLockDocument::g_bIsUndoDisabled = false;

KxUtLockDocument::KxUtLockDocument(ZcApDocument* document, ZcAp::DocLockMode mode, const wchar_t* globalCommandName,
                                   const wchar_t* localCommandName, bool prompt) {
  m_pDocument = document != nullptr ? document : zcDocManager->curDocument();
  int held = 0;
  // A document in the map is already locked by an outer object. This one then stays a non-owner
  // and its destructor does nothing, so nested scopes share the outermost lock and its mode.
  if (m_mapLockedDocuments.Lookup(m_pDocument, held)) return;
  if (zcDocManager->lockDocument(m_pDocument, mode, globalCommandName, localCommandName, prompt) != Zcad::eOk) return;
  m_bOwner = 1;
  m_mapLockedDocuments.SetAt(m_pDocument, 1);
  KxBsCommandWatcherReactor::beginLockDocument(globalCommandName, m_pDocument);
}

KxUtLockDocument::~KxUtLockDocument() {
  if (m_bOwner != 1) return;
  zcDocManager->unlockDocument(m_pDocument);
  // Removing the entry lets a later object lock the document again.
  m_mapLockedDocuments.RemoveKey(m_pDocument);
  if (m_mapLockedDocuments.GetCount() == 0) m_mapLockedDocuments.RemoveAll();
  KxBsCommandWatcherReactor::endLockDocument(m_pDocument);
}

void KxUtLockDocument::disableUndoRecording(ZcDbDatabase* database) {
  // A null database is skipped: reading its recording state would dereference null.
  if (g_bIsUndoDisabled || database == nullptr) return;
  // The flags are shared by all databases, so enableUndoRecording must get the same database.
  // Repeated calls do not nest: the first enable restores recording.
  g_bUndoRecording = database->undoRecording();
  if (g_bUndoRecording) {
    database->disableUndoRecording(true);
    // Set only if recording was on; a database that had it off is therefore not switched on by
    // enableUndoRecording.
    g_bIsUndoDisabled = true;
  }
}

void KxUtLockDocument::enableUndoRecording(ZcDbDatabase* database) {
  // A null database is skipped (the switch keeps its state): it would be dereferenced.
  if (!g_bIsUndoDisabled || database == nullptr) return;
  database->disableUndoRecording(!g_bUndoRecording);
  g_bIsUndoDisabled = false;
}
