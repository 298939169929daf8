// CKxUiPropLineWeight: the property-grid item of a line weight. It shows the
// weight as text and opens the line-weight pick dialog from its "..."
// button; it accepts no typed text.
#pragma once

#include <foundation/CKxUiProp.h>

#include <db/DbEnums.h>

class CKxUiPropLineWeight : public CKxUiProp {
  DECLARE_DYNAMIC(CKxUiPropLineWeight)
public:
  CKxUiPropLineWeight(const CString& name, ZcDb::LineWeight weight, int showLogical = 1,
                      const wchar_t* description = nullptr, DWORD data = 0);
  ~CKxUiPropLineWeight() override;

  CString FormatProperty() override;
  void OnClickButton(CPoint point) override;
  KxUiPropType GetType() const override { return kLineWeight; }

  ZcDb::LineWeight GetLineWeight() const;
  void SetLineWeight(ZcDb::LineWeight weight);

protected:
  CKxUiProp* GetCopy() override;

private:
  CString m_strUnused;
  ZcDb::LineWeight m_weight;
  int m_bShowLogical = 1;
};
