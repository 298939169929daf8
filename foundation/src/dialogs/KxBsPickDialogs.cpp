// The interim base of pick dialogs that run through the modal-dialog driver alone.
#include <foundation/CKxUiDriverDialog.h>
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

constexpr int kKxBsPickDialogsIdOk = 1;
constexpr int kKxBsPickDialogsIdCancel = 2;

// The sign is tested before the cast, so the comparison is between non-negative values: with n =
// 3, the indexes 0 to 2 pass.
bool ValidIndex(int i, std::size_t n) { return i >= 0 && static_cast<std::size_t>(i) < n; }

}  // namespace

// --- CKxUiDriverDialog ---

CKxUiDriverDialog::CKxUiDriverDialog(UINT nIDTemplate, CWnd* pParent, const wchar_t* stateName)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParent), m_strStateName(stateName) {}

CKxUiDriverDialog::~CKxUiDriverDialog() = default;

// Each round describes the dialog, asks the driver for one answer and acts on it, until an answer
// closes the dialog or the rounds run out.
INT_PTR CKxUiDriverDialog::DoModal() {
  kxbsBeginModalState();
  // Remains the result when the rounds run out.
  INT_PTR result = kKxBsPickDialogsIdCancel;
  bool closed = false;
  for (int round = 0; round < kxp::kMaxModalDialogRounds && !closed; ++round) {
    kxp::ModalDialogRequest request;
    request.resourceId = m_nIDTemplate;
    request.stateName = std::wstring(m_strStateName.View());
    request.round = round;
    // Built anew each round, so the driver sees the changes made by OnButton or OnSource in the
    // round before.
    Describe(request);
    const kxp::ModalDialogAnswer answer = kxp::AskModalDialogDriver(request);
    switch (answer.kind) {
      case kxp::ModalDialogAnswer::Kind::kClose:
        if (answer.result == kKxBsPickDialogsIdOk) {
          bool valid = true;
          // One index out of range rejects the whole answer and the dialog stays open. An empty
          // choice passes, leaving the decision to OnOK.
          for (int i : answer.chosen) valid = valid && ValidIndex(i, request.entries.size());
          if (valid && OnOK(answer.chosen)) {
            result = kKxBsPickDialogsIdOk;
            closed = true;
          }
        } else {
          OnCancel();
          // Any result other than OK closes the dialog and is returned unchanged.
          result = answer.result;
          closed = true;
        }
        break;
      case kxp::ModalDialogAnswer::Kind::kPress:
        // Only a button offered in this round's request can be pressed; others just use up the
        // round.
        if (std::find(request.buttons.begin(), request.buttons.end(), answer.button) != request.buttons.end()) {
          const int r = OnButton(answer.button);
          // Zero keeps the dialog open; another value closes it with that result, calling neither
          // OnOK nor OnCancel.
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
