// CKxUiPropLineType: the property-grid item of a line type. It shows the
// line type's name and opens the line-type pick dialog from its "..."
// button; typed text only when its owner allows editing.
#pragma once

#include <foundation/CKxUiProp.h>

#include <db/ObjectId.h>

class CKxUiPropLineType : public CKxUiProp {
  DECLARE_DYNAMIC(CKxUiPropLineType)
public:
  CKxUiPropLineType(const CString& name, ZcDbObjectId lineTypeId, int showLogical = 1,
                    const wchar_t* description = nullptr, DWORD data = 0);
  ~CKxUiPropLineType() override;

  CString FormatProperty() override;
  BOOL OnUpdateValue() override;
  void OnClickButton(CPoint point) override;
  KxUiPropType GetType() const override { return kLineType; }

  // The line type's name and file name (of the row's first cell).
  CString GetTypeName() const;
  CString GetFileName() const;
  // The name of a line-type record as stored; empty when it cannot be opened.
  static CString GetLinetypeName(const ZcDbObjectId& id);
  // The line type the name stands for in the working drawing: by layer and
  // by block by their texts, else loaded from the file name when needed.
  ZcDbObjectId GetLineTypeId();

protected:
  CKxUiProp* GetCopy() override;

private:
  const CKxUiPropLineType* First() const;

  CString m_strTypeName;
  CString m_strFileName;
  ZcDbObjectId m_idLineType;
  int m_bShowLogical = 1;
};
