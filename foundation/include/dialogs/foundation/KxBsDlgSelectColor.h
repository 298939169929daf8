// The colour pick dialog (resource 100, "Выберите цвет"): palettes of the
// host's indexed colours, the logical colours, a number field and a preview.
#pragma once

#include <foundation/CKxUiDialog.h>

#include <mfc/Controls.h>

#include <memory>
#include <vector>

// A sunken colour swatch: an indexed colour's fill, "BB" (0, by block), "BL"
// (256, by layer), "BE" (257, by entity), or a cross for anything else.
class KxBsCtlColorButton : public CButton {
public:
  KxBsCtlColorButton();
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  virtual void DrawFrame(bool unused);
  void SetColorIndex(int index) {
    m_nColorIndex = index;
    if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  int GetColorIndex() const { return m_nColorIndex; }

protected:
  afx_msg void OnSysColorChange();
  DECLARE_MESSAGE_MAP()

private:
  void ReadSysColors();
  COLORREF m_crHighlight = 0;
  COLORREF m_crLight = 0;
  COLORREF m_crDarkShadow = 0;
  COLORREF m_crShadow = 0;
  COLORREF m_crFace = 0;
  int m_nColorIndex = 0;
};

class KxBsDlgSelectColor : public CKxUiDialog {
public:
  enum { IDD = 100 };
  static constexpr int kIdFull = 2029;
  static constexpr int kIdGrey = 2030;
  static constexpr int kIdStandard = 2031;
  static constexpr int kIdPreview = 2032;
  static constexpr int kIdByBlock = 2037;
  static constexpr int kIdByLayer = 2038;
  static constexpr int kIdByEntity = 2039;
  static constexpr int kIdNumber = 2040;
  static constexpr int kIdFirstSwatch = 10000;  // + colour index

  explicit KxBsDlgSelectColor(CWnd* parent = nullptr);
  ~KxBsDlgSelectColor() override;

  int m_bLogical = 1;    // by block and by layer may be chosen
  int m_bByEntity = 1;   // by entity may be chosen (with m_bLogical)
  int m_nColorIndex = 0; // in: initial; out (OK): chosen

  BOOL OnInitDialog() override;
  KxBsCtlColorButton& Preview() { return m_preview; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnChangeNumber();
  afx_msg void OnSetFocusNumber();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnByLayer();
  afx_msg void OnByBlock();
  afx_msg void OnByEntity();
  afx_msg void OnByLayerDbl();
  afx_msg void OnByBlockDbl();
  afx_msg void OnByEntityDbl();
  afx_msg void OnSwatch(UINT id);
  afx_msg void OnSwatchDbl(UINT id);
  DECLARE_MESSAGE_MAP()

private:
  void Choose(int index);
  void AddSwatch(int index, const CRect& rc);

  int m_nMin = 0;
  int m_nMax = 257;
  CEdit m_number;
  KxBsCtlColorButton m_preview;
  CButton m_groupGrey;
  CButton m_groupStandard;
  CButton m_groupFull;
  std::vector<std::unique_ptr<KxBsCtlColorButton>> m_swatches;
};
