// CKxUiPropTextStyle: the property-grid item of a text style. It shows the
// style's name and opens the text-style pick dialog from its "..." button;
// it accepts no typed text.
#pragma once

#include <foundation/CKxUiProp.h>

#include <db/ObjectId.h>

class CKxUiPropTextStyle : public CKxUiProp {
  DECLARE_DYNAMIC(CKxUiPropTextStyle)
public:
  CKxUiPropTextStyle(const CString& name, const ZcDbObjectId& styleId, const wchar_t* description = nullptr,
                     DWORD data = 0);
  CKxUiPropTextStyle(const CString& name, const CString& styleName, const wchar_t* description = nullptr,
                     DWORD data = 0);
  ~CKxUiPropTextStyle() override;

  CString FormatProperty() override;
  void OnClickButton(CPoint point) override;
  KxUiPropType GetType() const override { return kTextStyle; }

  ZcDbObjectId GetTextStyle() const { return m_idStyle; }
  CString GetTextStyleName() const { return m_strStyleName; }
  void SetTextStyle(ZcDbObjectId id);
  void SetTextStyle(const CString& styleName);

protected:
  CKxUiProp* GetCopy() override;
  // The text-style record's name; "error style" when it cannot be opened.
  CString GetStyleName(ZcDbObjectId id);
  // The id of the stored name in the working drawing (null without a
  // current document); the argument is not used.
  ZcDbObjectId GetTextStyleId(const CString& name);

private:
  CString m_strStyleName;
  ZcDbObjectId m_idStyle;
};
