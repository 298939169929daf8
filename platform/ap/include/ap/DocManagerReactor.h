// Notifications of the document manager. Every notification does nothing by
// default.
//
// Order when a document is created or opened: documentCreateStarted,
// documentToBeDeactivated (the previously active document, if any),
// documentToBeActivated, documentBecameCurrent, (the modules receive
// kLoadDwgMsg), documentCreated, documentActivated. A failed open sends
// documentCreateCanceled instead and nothing after it.
// Order when a document is closed: (the modules receive kUnloadDwgMsg),
// documentToBeDestroyed, the activation of the next document when the closed
// one was active, documentDestroyed with the closed document's file name.
// A lock change: documentLockModeWillChange (a reactor may veto() a lock
// request here), then documentLockModeChanged, or
// documentLockModeChangeVetoed after a veto. Releasing a lock reports the
// command name of the lock prefixed by "#".
#pragma once

#include <ap/ApTypes.h>
#include <rx/ErrorStatus.h>
#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

class ZcApDocument;

class ZcApDocManagerReactor : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcApDocManagerReactor);
  ~ZcApDocManagerReactor() override = default;

  virtual void documentCreateStarted(ZcApDocument* /*pDocCreating*/) {}
  virtual void documentCreated(ZcApDocument* /*pDocCreating*/) {}
  virtual void documentToBeDestroyed(ZcApDocument* /*pDocToDestroy*/) {}
  virtual void documentDestroyed(const wchar_t* /*fileName*/) {}
  virtual void documentCreateCanceled(ZcApDocument* /*pDocCreateCancelled*/) {}

  virtual void documentLockModeWillChange(ZcApDocument*, ZcAp::DocLockMode /*myCurrentMode*/,
                                          ZcAp::DocLockMode /*myNewMode*/, ZcAp::DocLockMode /*currentMode*/,
                                          const wchar_t* /*pGlobalCmdName*/) {}
  virtual void documentLockModeChangeVetoed(ZcApDocument*, const wchar_t* /*pGlobalCmdName*/) {}
  virtual void documentLockModeChanged(ZcApDocument*, ZcAp::DocLockMode /*myPreviousMode*/,
                                       ZcAp::DocLockMode /*myCurrentMode*/, ZcAp::DocLockMode /*currentMode*/,
                                       const wchar_t* /*pGlobalCmdName*/) {}

  virtual void documentBecameCurrent(ZcApDocument*) {}
  virtual void documentToBeActivated(ZcApDocument* /*pActivatingDoc*/) {}
  virtual void documentToBeDeactivated(ZcApDocument* /*pDeActivatedDoc*/) {}
  virtual void documentActivationModified(bool /*bActivation*/) {}
  virtual void documentActivated(ZcApDocument* /*pActivatedDoc*/) {}

protected:
  ZcApDocManagerReactor() = default;
  // Called from documentLockModeWillChange: refuses the lock request being
  // announced. eNotApplicable when no lock request is being announced.
  Zcad::ErrorStatus veto();
};
