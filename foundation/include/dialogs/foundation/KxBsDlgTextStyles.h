// The text-style pick dialog (resource 112, "Выберите стиль текста"): the
// text styles of the working drawing with their font files; returns the
// chosen style's name.
#pragma once

#include <foundation/CKxUiDialog.h>
#include <foundation/KxBsLayersListCtrl.h>

#include <mfc/CString.h>

class KxBsDlgTextStyles : public CKxUiDialog {
public:
  enum { IDD = 112 };
  static constexpr int kIdList = 10048;

  KxBsDlgTextStyles();
  ~KxBsDlgTextStyles() override;

  // In: the style to preselect (matched exactly, case included). Out (OK):
  // the chosen style.
  CString m_strStyleName;

  BOOL OnInitDialog() override;
  void OnOK() override;
  KxBsLayersListCtrl& List() { return m_list; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnDblClkList(NMHDR* nm, LRESULT* result);
  DECLARE_MESSAGE_MAP()

private:
  void FillList();

  KxBsLayersListCtrl m_list;
};
