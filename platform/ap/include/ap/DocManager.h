// The document manager: the open documents, the current and the active one,
// document locking, the strings queued for documents' command lines and the
// resource-handle stack.
//
// The current document is the one commands and database code work on; its
// database is the working database (zcdbHostApplicationServices()). The
// active document is the one shown to the user; activating a document also
// makes it current.
//
// Locks. lockDocument adds a lock for the calling execution context (see
// ZcApDocument). A request conflicts with the locks of the other context:
//   kXWrite      with any lock of the other context;
//   write modes  (kWrite, kAutoWrite, kProtectedAutoWrite) with the other
//                context's read or write locks;
//   kRead        with the other context's write locks;
// and anything conflicts with an exclusive lock of the other context. A
// conflict answers eLockViolation and changes nothing. Locks of one context
// nest; unlockDocument releases the caller's most recent lock.
//
// Creating and opening. appContextOpenDocument reads the drawing through the
// database's readDwgFile (a ".dxf" file through dxfIn) when the drawing-file
// readers are part of the running platform; otherwise the document gets a new
// database and the file name (and the call reports eOk; see
// kxp::DrawingFileReaderAvailable).
#pragma once

#include <mfc/WinTypes.h>

#include <ap/ApTypes.h>
#include <rx/ErrorStatus.h>
#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

class ZcApDocument;
class ZcApDocumentIterator;
class ZcApDocManagerReactor;
class ZcDbDatabase;

class ZcApDocManager : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcApDocManager);

  // The one document manager of the process (never destroyed).
  static ZcApDocManager* instance();

  ZcApDocument* curDocument() const;
  ZcApDocument* mdiActiveDocument() const;
  // The open document whose database db is; null when none.
  ZcApDocument* document(const ZcDbDatabase* db) const;
  int documentCount() const;
  // A new iterator over the open documents; the caller deletes it.
  ZcApDocumentIterator* newZcApDocumentIterator() const;
  // True unless a command is running (or executeInApplicationContext runs).
  bool isApplicationContext() const;

  // --- locking ---
  // eInvalidInput for a null document or a mode that is not a lock
  // (kNone, kNotLocked, unknown bits); eNoDocument for a document that is not
  // open; eLockViolation on a conflict; eVetoed when a reactor vetoed.
  Zcad::ErrorStatus lockDocument(ZcApDocument* pDoc, ZcAp::DocLockMode mode = ZcAp::kWrite,
                                 const wchar_t* pGlobalCmdName = nullptr, const wchar_t* pLocalCmdName = nullptr,
                                 bool prompt = true);
  // eNotApplicable when the calling context holds no lock on the document.
  Zcad::ErrorStatus unlockDocument(ZcApDocument* pDoc);

  // --- current and active document ---
  // Makes pDoc current (and active when activate is set); a lockMode other
  // than kNone then locks it in that mode.
  Zcad::ErrorStatus setCurDocument(ZcApDocument* pDoc, ZcAp::DocLockMode lockMode = ZcAp::kNone,
                                   bool activate = false);
  // Makes pDoc active and current. eDocumentSwitchDisabled while activation
  // is disabled (activating the active document again is always fine).
  Zcad::ErrorStatus activateDocument(ZcApDocument* pDoc, bool bPassScript = false);
  Zcad::ErrorStatus disableDocumentActivation();
  Zcad::ErrorStatus enableDocumentActivation();
  bool isDocumentActivationEnabled() const;

  // --- command-line input ---
  // Queues a string for the document's command line; the editor runs it when
  // the host pumps the queues (kxp::PumpQueuedCommands in the editor).
  Zcad::ErrorStatus sendStringToExecute(ZcApDocument* pAcTargetDocument, const wchar_t* pszExecute,
                                        bool bActivate = true, bool bWrapUpInactiveDoc = false,
                                        bool bEchoString = true);
  // Number of characters queued for the document.
  int inputPending(ZcApDocument* pDoc) const;

  // --- creating, opening and closing ---
  // A new drawing: from the drawing file templateName when given, else the
  // default content. eFileNotFound for a template that does not exist.
  Zcad::ErrorStatus appContextNewDocument(const wchar_t* pszTemplateName);
  // Opens a drawing file. eInvalidInput for a null or empty name,
  // eFileNotFound when there is no such file, the reader's status when the
  // file cannot be read (no document is created then). A file that is open
  // already is activated.
  Zcad::ErrorStatus appContextOpenDocument(const wchar_t* pszDrawingName);
  // Closes a document without saving it. eLockViolation while the document
  // holds locks; eInvalidContext while a command runs in it.
  Zcad::ErrorStatus closeDocument(ZcApDocument* pDoc);
  Zcad::ErrorStatus appContextCloseDocument(ZcApDocument* pDoc) { return closeDocument(pDoc); }
  // Runs fn(pData) now, in the application context.
  void executeInApplicationContext(void (*fn)(void*), void* pData) const;

  // --- resources ---
  // Makes hNewResourceHandle the current resource handle, remembering the
  // previous one; popResourceHandle restores it (nothing when none is
  // remembered).
  void pushResourceHandle(HINSTANCE hNewResourceHandle);
  void popResourceHandle();

  // --- reactors ---
  void addReactor(ZcApDocManagerReactor* pReactor);
  void removeReactor(ZcApDocManagerReactor* pReactor);

  ~ZcApDocManager() override;

private:
  friend class ZcApDocManagerReactor;
  ZcApDocManager();
  ZcApDocManager(const ZcApDocManager&) = delete;
  ZcApDocManager& operator=(const ZcApDocManager&) = delete;
};

// The document manager, as the host's code reaches it.
ZcApDocManager* zcDocManagerPtr();
#define zcDocManager (::zcDocManagerPtr())
