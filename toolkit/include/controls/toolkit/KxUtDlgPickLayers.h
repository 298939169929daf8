// KxUtDlgPickLayers: the modal dialog "Список Слоев" in which the user ticks
// any number of layer names. It works on the caller's name lists only: the
// item list is shown (sorted), the result list holds the names to tick on
// entry and the names ticked after OK; Cancel leaves it alone.
#pragma once

#include <foundation/CKxUiDialog.h>
#include <mfc/Collections.h>
#include <mfc/Controls.h>
#include <mfc/CString.h>

class KxUtDlgPickLayers : public CKxUiDialog {
public:
  enum { IDD = 7000 };
  static constexpr int kIdList = 4003;
  static constexpr int kIdSelectAll = 4000;
  static constexpr int kIdClearAll = 4001;
  static constexpr int kIdInvert = 4002;

  explicit KxUtDlgPickLayers(CWnd* parent = nullptr);

  CString m_strTitle;
  CStringArray* m_pResult = nullptr;  // in: names to tick; out (OK): names ticked
  CStringArray* m_pItems = nullptr;   // names to show

  BOOL OnInitDialog() override;
  void OnOK() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSelectAll();
  afx_msg void OnClearAll();
  afx_msg void OnInvert();
  afx_msg void OnDblClkList();
  DECLARE_MESSAGE_MAP()

private:
  CListBox m_list;
};
