// KxRsParamValue: one stored value of a subassembly parameter: its key, the
// flag of a value redefined at a design section and one slot per value
// kind. Applied subassemblies, subassemblies and evaluation states keep
// them under their key; a parameter definition embeds one.
#pragma once

#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

class CArchive;
class ZcDbDwgFiler;

class KxRsParamValue : public KxRsObject {
public:
  static const unsigned long kCurrentVersionNumber;

  KxRsParamValue() = default;
  // Copies the six fields; the copy has no owner.
  KxRsParamValue(const KxRsParamValue& other);
  KxRsParamValue& operator=(const KxRsParamValue& other);
  int operator==(const KxRsParamValue& other) const;
  ~KxRsParamValue() override;

  CString key() const;
  void setKey(const CString& key);
  int isRedifined() const;
  void setRedifined(int redefined);
  double valueDouble() const;
  void setValueDouble(double value);
  int valueBoolean() const;
  void setValueBoolean(int value);
  int valueInteger() const;
  void setValueInteger(int value);
  CString valueString() const;
  void setValueString(const CString& value);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // A newer version gives 301; a failed read leaves the value as it was.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
  // Writes or reads by the archive's direction and answers 1; a loaded
  // value is never marked redefined.
  virtual int serialize(CArchive& ar);

private:
  CString m_key;
  int m_redefined = 0;
  double m_double = 0.0;
  int m_boolean = 0;
  int m_integer = 0;
  CString m_string;
};
