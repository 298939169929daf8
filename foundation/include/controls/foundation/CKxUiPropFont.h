// CKxUiPropFont: a property grid item holding a font (LOGFONTW); it shows
// the face name and opens the font dialog from its "..." button.
#pragma once

#include <foundation/CKxUiProp.h>

class CKxUiPropFont : public CKxUiProp {
  DECLARE_DYNAMIC(CKxUiPropFont)
public:
  CKxUiPropFont(const CString& name, LOGFONTW& font, DWORD dialogFlags, const wchar_t* description = nullptr,
                DWORD data = 0);
  ~CKxUiPropFont() override;

  void OnClickButton(CPoint point) override;
  KxUiPropType GetType() const override { return kFont; }
  // The item's own font, to read or change in place.
  LOGFONTW* GetLogFont() { return &m_Font; }

protected:
  CKxUiProp* GetCopy() override;
  // True when every attribute but the colour is the same.
  static bool CompareFonts(LOGFONTW* a, LOGFONTW* b);

  LOGFONTW m_Font{};
  DWORD m_dwDialogFlags = 0;
};
