// KxStSettings: a plain list of named values (integer, double, text) that a
// derived class registers by pointing at its members, so the whole list can
// be handed over in bulk. The dialog data store that remembers such lists
// between sessions saves and loads them through visitValues.
#pragma once

#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <functional>

class KxStSettings {
public:
  enum ValueType : int { kInteger = 0, kDouble = 1, kString = 2 };

  KxStSettings();
  virtual ~KxStSettings();

  virtual void createDefault();

  int valueCount() const { return m_names.length(); }
  // Calls `visit` for every value in registration order with its name, type
  // and address.
  void visitValues(const std::function<void(const CString& name, ValueType type, void* value)>& visit) const;

protected:
  void registerValue(const CString& name, int* value);
  void registerValue(const CString& name, double* value);
  void registerValue(const CString& name, CString* value);
  void registerValue(const CString& name, ValueType type, void* value);

private:
  void add(const CString& name, ValueType type, void* value);

  ZcArray<CString> m_names;
  ZcArray<int> m_types;
  ZcArray<void*> m_addresses;
};
