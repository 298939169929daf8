// The line-weight pick dialog (resource 110, "Веса линий") and its owner-drawn
// list, which draws each weight as a bar of proportional thickness.
#pragma once

#include <foundation/CKxUiDialog.h>

#include <gdi/GdiObject.h>
#include <mfc/Controls.h>
#include <mfc/CString.h>

#include <vector>

// The text of a host line weight (hundredths of a millimetre): "Обычный"
// (-3), "ПоБлоку" (-2), "ПоСлою" (-1), else millimetres with two decimals and
// " мм" (25 -> "0.25 мм").
CString LineWeightText(int weight);

class KxBsCtlWeightList : public CListBox {
public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // Items keep the height the system proposes.
  void MeasureItem(LPMEASUREITEMSTRUCT) override {}
  // Thickness in pixels of the sample bar of a weight.
  static int SampleThickness(int weight);

protected:
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  DECLARE_MESSAGE_MAP()
};

class KxBsDlgGetLineWeight : public CKxUiDialog {
public:
  enum { IDD = 110 };
  static constexpr int kIdList = 2042;
  static constexpr int kIdCurrent = 2047;
  static constexpr int kIdNew = 2048;

  explicit KxBsDlgGetLineWeight(CWnd* pParent = nullptr);

  CString m_strNew;
  CString m_strCurrent;
  // In/out: the host's line-weight value (hundredths of a millimetre; -3
  // default, -1 by layer, -2 by block), preselected.
  int m_nLineWeight = -3;
  // Non-zero lists by layer and by block in front of the weights.
  int m_bByLayerByBlock = 1;

  // The weights offered after the optional by-layer and by-block entries.
  static const std::vector<int>& StandardWeights();

  BOOL OnInitDialog() override;
  void OnOK() override;
  // Remembers the dialog's font, then the base's handling.
  void OnSetFont(CFont* pFont) override;
  KxBsCtlWeightList& List() { return m_list; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSelChange();
  afx_msg void OnDblClk();
  DECLARE_MESSAGE_MAP()

private:
  KxBsCtlWeightList m_list;
  CFont* m_pFont = nullptr;  // the dialog's font, as given by WM_SETFONT
  // The list's font made from the dialog's font; owned here so that it lives
  // as long as the list and is freed with the dialog (no handle is leaked).
  CFont m_listFont;
};
