// CFontDialog: the font dialog. Face (cmb1, an editable combo of the known
// faces), style (cmb2: "Regular", "Italic", "Bold", "Bold Italic"), size in
// points (cmb3, editable), strike-out (chx1) and underline (chx2), the last
// two with CF_EFFECTS only. OK refuses (dialog stays open, message to the
// data-exchange sink) an empty face and a size that is not a number or lies
// outside nSizeMin..nSizeMax with CF_LIMITSIZE. The chosen font is written
// to *m_cf.lpLogFont (the dialog's own LOGFONT unless the caller points it
// elsewhere) with lfHeight = -(points * 96 / 72) rounded, as for a screen of
// 96 pixels per inch, and m_cf.iPointSize in tenths of a point.
#pragma once

#include <mfc/CommonDialog.h>
#include <mfc/GdiTypes.h>

#include <string>
#include <vector>

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_SHOWHELP 0x00000004
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100
#define CF_LIMITSIZE 0x00002000
#define CF_NOSTYLESEL 0x00100000
#define CF_NOSIZESEL 0x00200000

class CDC;

typedef struct tagCHOOSEFONTW {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LPLOGFONTW lpLogFont;
  INT iPointSize;  // tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  void* lpfnHook;
  LPCWSTR lpTemplateName;
  HINSTANCE hInstance;
  LPWSTR lpszStyle;
  WORD nFontType;
  INT nSizeMin;
  INT nSizeMax;
} CHOOSEFONTW, CHOOSEFONT;

class CFontDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFontDialog)
public:
  explicit CFontDialog(LPLOGFONT lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                       CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
  ~CFontDialog() override;

  CHOOSEFONT m_cf{};
  LOGFONT m_lf{};

  INT_PTR DoModal() override;
  void GetCurrentFont(LPLOGFONT lplf);
  CString GetFaceName() const;
  int GetSize() const { return m_cf.iPointSize; }
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetWeight() const { return int(m_cf.lpLogFont->lfWeight); }
  BOOL IsBold() const { return m_cf.lpLogFont->lfWeight >= 600; }
  BOOL IsItalic() const { return m_cf.lpLogFont->lfItalic != 0; }
  BOOL IsUnderline() const { return m_cf.lpLogFont->lfUnderline != 0; }
  BOOL IsStrikeOut() const { return m_cf.lpLogFont->lfStrikeOut != 0; }

  BOOL OnInitDialog() override;
  void OnOK() override;
};

namespace kxp {
// The faces the font dialog lists.
const std::vector<std::wstring>& KnownFontFaces();
}  // namespace kxp
