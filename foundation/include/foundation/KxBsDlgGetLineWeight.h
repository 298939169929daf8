// The line-weight pick dialog (resource 110).
#pragma once

#include <foundation/CKxUiDriverDialog.h>

class KxBsDlgGetLineWeight : public CKxUiDriverDialog {
public:
  explicit KxBsDlgGetLineWeight(CWnd* pParent = nullptr);

  // In/out: the host's line-weight value (hundredths of a millimetre; -3
  // default, -1 by layer, -2 by block), preselected.
  int m_nLineWeight = -3;
  // Non-zero adds the by-layer and by-block entries in front of the list.
  int m_bByLayerByBlock = 0;

  // The weights offered after the optional by-layer and by-block entries.
  static const std::vector<int>& StandardWeights();

protected:
  void Describe(kxp::ModalDialogRequest& request) override;
  bool OnOK(const std::vector<int>& chosen) override;

private:
  std::vector<int> m_values;
};
