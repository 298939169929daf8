// KxCrParam: one parameter of a subassembly type, its key and description.
// The value record, the value types and ranges come with the subassembly
// parameters; the type interface only passes arrays of them through.
#pragma once

#include <mfc/CString.h>

class KxCrParam {
public:
  KxCrParam() = default;
  KxCrParam(const CString& key, const CString& description) : m_key(key), m_description(description) {}

  CString key() const { return m_key; }
  void setKey(const CString& key) { m_key = key; }
  CString description() const { return m_description; }
  void setDescription(const CString& description) { m_description = description; }

private:
  CString m_key;
  CString m_description;
};
