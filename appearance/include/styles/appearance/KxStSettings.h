// KxStSettings: a plain list of named values (integer, double, text) that a
// derived class registers by pointing at its members, so the whole list can
// be handed over in bulk: saveData / loadData move it to and from a
// dialog's persistent data, so the dialog remembers it between sessions.
#pragma once

#include <mfc/CString.h>
#include <rx/ZcArray.h>


class CKxUiDialog;

class KxStSettings {
public:
  enum ValueType : int { kInteger = 0, kDouble = 1, kString = 2 };

  KxStSettings();

  virtual void createDefault();
  // Every value, in registration order, into the dialog's data under its
  // name: integers as unsigned numbers, doubles and texts as they are.
  virtual void saveData(CKxUiDialog* dialog) const;
  // Every value the dialog holds under its name is read back; values it
  // does not hold keep what they had.
  virtual void loadData(CKxUiDialog* dialog);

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
