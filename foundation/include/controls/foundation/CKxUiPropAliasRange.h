// CKxUiPropAliasRange: an integer item of the property grid with a range and
// a spin button, in which some values have names of their own (aliases): a
// value with an alias shows the alias, any other its number. Typed alias
// texts are read as their values.
#pragma once

#include <foundation/CKxUiProp.h>

#include <mfc/CArray.h>

class CKxUiPropAliasRange : public CKxUiProp {
  DECLARE_DYNAMIC(CKxUiPropAliasRange)
public:
  CKxUiPropAliasRange(const CString& name, long value, long minimum, long maximum,
                      const wchar_t* description = nullptr, DWORD data = 0);
  ~CKxUiPropAliasRange() override;

  // Adds an alias for a value that has none yet; a second one is ignored.
  void AppendRangeString(long key, const CString& text);
  int GetAliasCount() const { return int(m_keys.GetSize()); }

  CString FormatProperty() override;
  BOOL OnUpdateValue() override;
  void OnClickButton(CPoint point) override;
  BOOL OnDblClick(CPoint point) override;

private:
  // An alias text becomes its value's number; other texts stay.
  CString MapAlias(const CString& text) const;
  long CurrentLong() const;

  CArray<long, long> m_keys;
  CStringArray m_texts;
};
