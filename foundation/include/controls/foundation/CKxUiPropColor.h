// CKxUiPropColor: the property-grid item of a host colour. It keeps the host
// colour and its Windows RGB value (red in the low byte), shows a swatch and
// the colour's text, accepts typed colour texts and opens the host's
// true-colour dialog from its "..." button.
#pragma once

#include <foundation/CKxUiProp.h>

#include <db/CmColor.h>

class CKxUiPropColor : public CKxUiProp {
  DECLARE_DYNAMIC(CKxUiPropColor)
public:
  CKxUiPropColor(const CString& name, const ZcCmColor& color, BOOL allowMetaColors = TRUE,
                 const wchar_t* description = nullptr, DWORD data = 0);
  CKxUiPropColor(const CString& name, const DWORD& rgb, BOOL allowMetaColors = TRUE,
                 const wchar_t* description = nullptr, DWORD data = 0);
  ~CKxUiPropColor() override;

  void OnDrawValue(CDC* pDC, CRect rect) override;
  CString FormatProperty() override;
  BOOL OnUpdateValue() override;
  BOOL OnEdit(LPPOINT point) override;
  void OnClickButton(CPoint point) override;
  KxUiPropType GetType() const override { return kColor; }

  // The RGB value and the host colour (of the row's first cell).
  DWORD GetColor(int = 0) const;
  ZcCmColor GetAcadColor() const;
  // Stores the RGB value as given; the host colour becomes that true colour
  // named "r,g,b". The variant value is left alone.
  void SetColor(DWORD rgb);
  void SetColor(ZcCmColor color);

  // The Windows RGB value of a host colour: index colours through the host's
  // table, index 7 as the host shows it now, by layer / by block white.
  static DWORD AcadToRGB(ZcCmColor color);

protected:
  CKxUiProp* GetCopy() override;

private:
  void AfterColorChange();

  int m_bAllowMetaColors = 1;
  DWORD m_rgb = 0;
  ZcCmColor m_color;
  CString m_strUnused1;
  CString m_strUnused2;
  int m_nUnused = 0;
};
