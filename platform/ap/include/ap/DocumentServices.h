// Platform services of the document manager for the editor and the host:
// documents over existing databases, the queue of command-line strings, the
// command (document) execution context and the drawing-file events that the
// editor reports to its reactors.
#pragma once

#include <memory>
#include <string>

#include <rx/ErrorStatus.h>

class ZcApDocument;
class ZcDbDatabase;

namespace kxp {

// Opens a document over a database the caller made (the document takes it
// over), with the notifications of a new document. fileName null or empty
// makes an untitled "DrawingN.dwg". Null when db is null.
ZcApDocument* CreateDocumentForDatabase(std::unique_ptr<ZcDbDatabase> db, const wchar_t* fileName = nullptr,
                                        bool readOnly = false);

// Closes every open document (host shut-down, tests), last opened first.
// Locks held on them are dropped first.
void CloseAllDocuments();

// Whether this platform reads drawing files (ZcDbDatabase::readDwgFile is
// present). Without it appContextOpenDocument opens a new drawing under the
// file's name.
bool DrawingFileReaderAvailable();

// --- command-line strings queued by sendStringToExecute ---
struct QueuedCommandString {
  ZcApDocument* document = nullptr;
  std::wstring text;
  bool activate = true;
  bool wrapUpInactiveDoc = false;
  bool echo = true;
};
// Takes the oldest queued string (of any document); false when none.
bool TakeQueuedCommandString(QueuedCommandString& out);
// Puts a string back at the front of the queue (it could not run yet).
void RequeueCommandString(const QueuedCommandString& item);
bool HasQueuedCommandStrings();

// --- execution context ---
// A command starts / ends in the document: while one runs, locks asked for
// the document belong to the document context and isApplicationContext() is
// false. Calls nest and must pair.
void BeginDocumentCommand(ZcApDocument* doc);
void EndDocumentCommand(ZcApDocument* doc);
// Number of commands running in the document.
int DocumentCommandDepth(const ZcApDocument* doc);

// --- drawing-file events (reported to editor reactors by the editor) ---
class DocumentEventSink {
public:
  virtual ~DocumentEventSink() = default;
  // A document's database is in place, before the document is announced as
  // current (and before the modules hear kLoadDwgMsg).
  virtual void databaseAttached(ZcDbDatabase* /*db*/) {}
  virtual void beginDwgOpen(const wchar_t* /*fileName*/) {}
  virtual void endDwgOpen(const wchar_t* /*fileName*/, ZcDbDatabase* /*db*/) {}
  virtual void dwgFileOpened(ZcDbDatabase* /*db*/, const wchar_t* /*fileName*/) {}
  virtual void initialDwgFileOpenComplete(ZcDbDatabase* /*db*/) {}
  virtual void docCloseWillStart(ZcDbDatabase* /*db*/) {}
  virtual void beginClose(ZcDbDatabase* /*db*/) {}
  virtual void databaseToBeDestroyed(ZcDbDatabase* /*db*/) {}
};
// Installs the sink (null removes it); returns the previous one.
DocumentEventSink* SetDocumentEventSink(DocumentEventSink* sink);

}  // namespace kxp
