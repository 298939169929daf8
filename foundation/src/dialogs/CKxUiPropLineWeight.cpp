// The line-weight item of the property grid: it opens the line-weight pick
// dialog.
#include <foundation/CKxUiPropLineWeight.h>
#include <foundation/CKxUiPropManager.h>
#include <foundation/KxBsDlgGetLineWeight.h>
#include <foundation/KxBsServices.h>

#include "CKxUiPropInternal.h"

// Keeps a line weight for a property-grid row and draws it as text. The button handler hands a
// copy of the weight to the pick dialog and stores the result only when the dialog function
// reports success. GetLineWeight reads from the item that FirstOf yields, whereas drawing and
// clicking use this object's own member.
IMPLEMENT_DYNAMIC(CKxUiPropLineWeight, CKxUiProp)

namespace {

// Placeholder variant value of the item (not its value).
const wchar_t kLineWeightPlaceholder[] = L"ByBlock";

}  // namespace

CKxUiPropLineWeight::CKxUiPropLineWeight(const CString& name, ZcDb::LineWeight weight, int showLogical,
                                         const wchar_t* description, DWORD data)
    : CKxUiProp(name, _variant_t(kLineWeightPlaceholder), description, data), m_weight(weight), m_bShowLogical(showLogical) {
  EnableButton();
  AllowEdit(0);
}

CKxUiPropLineWeight::~CKxUiPropLineWeight() = default;

ZcDb::LineWeight CKxUiPropLineWeight::GetLineWeight() const { return kxbs::ui::FirstOf(this)->m_weight; }

void CKxUiPropLineWeight::SetLineWeight(ZcDb::LineWeight weight) {
  const CKxUiPropLineWeight* first = kxbs::ui::FirstOf(this);
  // The first item is the one GetLineWeight reads and this item's member is the one FormatProperty
  // draws. Writing just one of them would let the returned and the shown weight differ.
  const_cast<CKxUiPropLineWeight*>(first)->m_weight = weight;
  m_weight = weight;
  Invalidate();
}

CString CKxUiPropLineWeight::FormatProperty() {
  if (m_bVaries) return CKxUiPropManager::GetVariesItemText();
  return LineWeightText(int(m_weight));
}

void CKxUiPropLineWeight::OnClickButton(CPoint) {
  if (m_pGrid == nullptr) return;
  m_bButtonPressed = TRUE;
  if (m_pGrid->GetSafeHwnd() != nullptr) m_pGrid->Invalidate();
  if (CWnd::GetCapture() != nullptr) ::ReleaseCapture();
  int weight = int(m_weight);
  if (kxbsGetLineWeight(&weight, m_bShowLogical, nullptr)) {
    m_weight = ZcDb::LineWeight(weight);
    // A picked weight ends the varies state; otherwise FormatProperty would go on showing the
    // varies text in place of the new weight.
    m_bVaries = FALSE;
    OnEndEdit();
  }
  m_bButtonPressed = FALSE;
  Invalidate();
}

CKxUiProp* CKxUiPropLineWeight::GetCopy() {
  auto* copy = new CKxUiPropLineWeight(m_strName, m_weight, m_bShowLogical, m_strDescription, m_dwData);
  SetCopy(copy);
  return copy;
}
