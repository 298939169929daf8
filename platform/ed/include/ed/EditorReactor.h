// Reactors on the editor (ZcEditor::addReactor). ZcRxEventReactor carries
// the drawing-level events, ZcEditorReactor adds the command line, system
// variables and the pick-first set. Every notification does nothing by
// default.
//
// Order around a command run from the command line: the document is locked
// (documentLockModeWillChange / documentLockModeChanged of the document
// manager, with the command's global name), commandWillStart, the command,
// then exactly one of commandEnded, commandCancelled (a prompt of the
// command answered RTCAN) or commandFailed (the command threw), then the
// lock is released (the name prefixed by "#"). A name that is no command
// gives unknownCommand alone. zcedSetVar sends sysVarWillChange before and
// sysVarChanged after the change.
#pragma once

#include <rx/RxMacros.h>
#include <rx/ZcArray.h>
#include <rx/ZcRxObject.h>

class ZcDbDatabase;
using ZcDbVoidPtrArray = ZcArray<void*>;

class ZcRxEventReactor : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcRxEventReactor);
  ~ZcRxEventReactor() override = default;

  virtual void dwgFileOpened(ZcDbDatabase* /*db*/, const wchar_t* /*fileName*/) {}
  virtual void initialDwgFileOpenComplete(ZcDbDatabase* /*db*/) {}
  virtual void databaseConstructed(ZcDbDatabase* /*db*/) {}
  virtual void databaseToBeDestroyed(ZcDbDatabase* /*db*/) {}
  virtual void beginSave(ZcDbDatabase* /*db*/, const wchar_t* /*pIntendedName*/) {}
  virtual void saveComplete(ZcDbDatabase* /*db*/, const wchar_t* /*pActualName*/) {}
  virtual void abortSave(ZcDbDatabase* /*db*/) {}

protected:
  ZcRxEventReactor() = default;
};

class ZcEditorReactor : public ZcRxEventReactor {
public:
  ZCRX_DECLARE_MEMBERS(ZcEditorReactor);
  ~ZcEditorReactor() override = default;

  // --- commands ---
  virtual void unknownCommand(const wchar_t* /*cmdStr*/, ZcDbVoidPtrArray* /*al*/) {}
  virtual void commandWillStart(const wchar_t* /*cmdStr*/) {}
  virtual void commandEnded(const wchar_t* /*cmdStr*/) {}
  virtual void commandCancelled(const wchar_t* /*cmdStr*/) {}
  virtual void commandFailed(const wchar_t* /*cmdStr*/) {}

  // --- lisp (the platform runs no lisp; kept for reactors that override them) ---
  virtual void lispWillStart(const wchar_t* /*firstLine*/) {}
  virtual void lispEnded() {}
  virtual void lispCancelled() {}

  // --- drawings ---
  virtual void beginDwgOpen(const wchar_t* /*filename*/) {}
  virtual void endDwgOpen(const wchar_t* /*filename*/, ZcDbDatabase* /*pDb*/) {}
  virtual void beginClose(ZcDbDatabase* /*pDwg*/) {}
  virtual void docCloseWillStart(ZcDbDatabase* /*pDwg*/) {}
  virtual void docCloseAborted(ZcDbDatabase* /*pDwg*/) {}
  virtual void beginDxfIn(ZcDbDatabase*) {}
  virtual void abortDxfIn(ZcDbDatabase*) {}
  virtual void dxfInComplete(ZcDbDatabase*) {}
  virtual void beginDxfOut(ZcDbDatabase*) {}
  virtual void abortDxfOut(ZcDbDatabase*) {}
  virtual void dxfOutComplete(ZcDbDatabase*) {}

  // --- system variables ---
  virtual void sysVarWillChange(const wchar_t* /*varName*/) {}
  virtual void sysVarChanged(const wchar_t* /*varName*/, bool /*success*/) {}

  // --- selection, layouts, modeless work ---
  virtual void pickfirstModified() {}
  virtual void layoutSwitched(const wchar_t* /*newLayoutName*/) {}
  virtual void modelessOperationWillStart(const wchar_t* /*contextStr*/) {}
  virtual void modelessOperationEnded(const wchar_t* /*contextStr*/) {}

  // --- quitting ---
  virtual void beginQuit() {}
  virtual void quitAborted() {}
  virtual void quitWillStart() {}

protected:
  ZcEditorReactor() = default;
};
