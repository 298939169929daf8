// KxBsCommandWatcherReactor: records in each drawing the name of the command
// that last began to change it (the xrecord "Command" of the product
// dictionary "ARDENTA", see kxbsSetCurrentCommand).
//
// It watches the editor for commands starting and ending and keeps, per
// document, the name of the outermost running command and a nesting count of
// locks (commands and explicit beginLockDocument/endLockDocument brackets);
// the first object of the drawing opened for modification under such a name
// writes the name once and forgets it.
//
// Ignored commands (any letter case): OPEN, UNDO, U, MREDO, EDITREDO,
// EDITUNDO. When the project module's close-project command "KPCLOSE" (exact
// case) ends as the outermost command, the undo sequence
// "_UNDO _C _N _UNDO _A " is sent to the current document.
//
// The entries of a document are dropped when the document is destroyed: a
// document created later at the same address would otherwise inherit its
// count and name, and then record the wrong command or none at all.
//
// The base module's application object owns the one watcher: created at
// kInitAppMsg (the constructor adds it to the editor), attached to the
// working database at every kLoadDwgMsg and detached at every kUnloadDwgMsg,
// deleted at kUnloadAppMsg (the destructor removes it from the editor).
#pragma once

#include <db/DatabaseReactor.h>
#include <ed/EditorReactor.h>
#include <mfc/CMap.h>
#include <mfc/CString.h>

class ZcApDocument;

class KxBsCommandWatcherReactor : public ZcEditorReactor, public ZcDbDatabaseReactor {
public:
  // Adds itself to the host editor ("ZcEditor" in the system registry).
  KxBsCommandWatcherReactor();
  // Removes itself from the editor (not from any database).
  ~KxBsCommandWatcherReactor() override;

  // --- editor notifications ---
  void commandWillStart(const wchar_t* cmdStr) override;
  void commandEnded(const wchar_t* cmdStr) override;
  void commandCancelled(const wchar_t* cmdStr) override;
  void commandFailed(const wchar_t* cmdStr) override;

  // --- database notification ---
  // Writes the name remembered for the database's document (once).
  void objectOpenedForModify(const ZcDbDatabase* db, const ZcDbObject* obj) override;

  // Adds / removes the reactor on the host's working database, when there is one.
  void attachToDatabase();
  void detachFromDatabase();

  // A null document means the current document. The first lock gets count 1
  // and remembers a non-null name; nested locks only count.
  static void beginLockDocument(const wchar_t* commandName, ZcApDocument* pDoc);
  // Drops one lock; the last one forgets the name and the count.
  static void endLockDocument(ZcApDocument* pDoc);
  // The lock count of a document (null: the current one); 0 when none.
  int getDocumentLockNum(ZcApDocument* pDoc);

  // Document -> name remembered until the first modification.
  static CMap<ZcApDocument*, ZcApDocument*, CString, const CString&> m_mapDocumentCommand;
  // Document -> lock nesting count.
  static CMap<ZcApDocument*, ZcApDocument*, int, int> m_mapLockedDocuments;

private:
  // commandEnded / commandCancelled / commandFailed; closeProject tells
  // whether the close-project command sends its undo sequence.
  static void endCommand(const wchar_t* cmdStr, bool closeProject);
};
