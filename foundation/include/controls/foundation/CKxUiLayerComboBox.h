// CKxUiLayerComboBox: a combo box listing the layers of the working drawing
// (its own layers, not those of attached references); a name may also be
// typed in and checked against the host's naming rules. An empty name
// stands for layer "0".
#pragma once

#include <mfc/CString.h>
#include <mfc/Controls.h>

class CKxUiLayerComboBox : public CComboBox {
public:
  CKxUiLayerComboBox() = default;

  // Fills the list with the working drawing's layers and shows `name`.
  void Init(const CString& name);
  // Stores the name ("0" when empty) and shows it.
  void SetLayerName(const CString& name);
  // The shown text ("0" when empty), also stored.
  CString GetLayerName();
  // The shown text into `name` when it is a valid symbol name (TRUE). Else,
  // with showMessage, a warning names the forbidden characters; the combo
  // box takes the focus and the answer is FALSE with `name` unchanged.
  BOOL GetLayerNameWithCheck(CString& name, BOOL showMessage);

private:
  CString m_strLayerName;
};
