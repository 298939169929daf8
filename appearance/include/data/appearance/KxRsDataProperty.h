// KxRsDataProperty: one typed user property of a property set, and its five
// kinds (Boolean, Integer, String, Double, Hyperlink).
//
// A property is a plain record owned by its KxDbDataPropertySet and filed
// inline by it. It carries a number (given by the set, never reused), a
// name unique in the set (case-insensitive), a GUID (the key of its values
// in the object-data storage), a default value and an optional domain of
// offered values with captions. Values themselves live in the set's
// storage as COM variants: VT_I2 (Boolean 0/1), VT_I4 (Integer), VT_R8
// (Double), VT_BSTR (String and Hyperlink). A text that does not convert
// gives VT_ERROR; a variant of a type the kind does not store shows as ".".
#pragma once

#include <appearance/KxStDataPropertyTypes.h>
#include <appearance/KxStValueTypes.h>
#include <primitives/KxRsObject.h>

#include <mfc/CString.h>
#include <mfc/Guid.h>
#include <mfc/Variant.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbDataPropertySet;
class KxRsDataPropertyBoolean;
class KxRsDataPropertyInteger;
class KxRsDataPropertyString;
class KxRsDataPropertyDouble;
class KxRsDataPropertyHyperlink;
class KxStValue;
class ZcDbDwgFiler;
class ZcDbObject;

class KxRsDataProperty : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  ~KxRsDataProperty() override;

  int number() const;
  CString name() const;
  // Refuses (0) an empty name and a name another property of the owning
  // set has (case-insensitive); a change of case alone is always accepted.
  int setName(const CString& name);
  // "SD:" + name for the semantic registry, "OD:" + set + ":" + name for an
  // object-data set; the bare name without a set.
  CString nameForExpression() const;
  CString description() const;
  void setDescription(const CString& description);

  GUID propertyGUID() const;
  void createGUID();
  CString propertyGUIDString() const;

  int visibility() const;
  void setVisibility(const int& visible);
  KxSt::DataPropertyDomenType domenType() const;
  void setDomenType(KxSt::DataPropertyDomenType type);
  CString valueFormat() const;
  void setValueFormat(const CString& format);
  int semanticNumber() const;
  void setSemanticNumber(int number);

  // A new formatter for the value type, named nameForExpression() and set
  // to the value format; owned by the caller (null for types without one).
  void getKxStValue(KxStValue*& value) const;
  // For a property of the semantic registry: how many objects carry it.
  // 0 for an object-data property (its storage counts no numbers).
  int referenceCount() const;
  KxDbDataPropertySet* propertySet() const;

  KxRsDataPropertyBoolean* asBoolean();
  KxRsDataPropertyInteger* asInteger();
  KxRsDataPropertyString* asString();
  KxRsDataPropertyDouble* asDouble();
  KxRsDataPropertyHyperlink* asHyperlink();

  virtual KxSt::DataPropertyType propertyType() const = 0;
  virtual CString propertyTypeString() const = 0;
  virtual int isReadOnly() const;
  virtual KxSt::ValueType valueType() const = 0;
  virtual int domenCount() const = 0;
  virtual void domenRemoveAt(int index) = 0;
  virtual void domenSort();
  virtual COleVariant defaultValueVariant() const = 0;
  virtual void setDefaultValueVariant(const COleVariant& value);
  virtual int checkValueByRange(const COleVariant& value) const;
  virtual KxRsDataProperty* clone() const;
  virtual void copyFrom(const KxRsDataProperty& other);
  virtual CString valueToDisplayString(const COleVariant& value) const = 0;
  virtual COleVariant displayStringToValue(const CString& text) const = 0;

protected:
  KxRsDataProperty(const CString& name, ZcDbObject* owner);
  KxRsDataProperty(const KxRsDataProperty& other);
  KxRsDataProperty& operator=(const KxRsDataProperty& other);

  // Filing inline in the set: the common part, then the kind's own part.
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  // The set assigns the number when it appends the property.
  friend class KxDbDataPropertySet;
  void setNumber(int number) { m_nNumber = number; }
  // The name without the uniqueness check (the set names new properties).
  void setNameDirect(const CString& name) { m_strName = name; }
  // The value format a new property starts with (no access check).
  void initValueFormat(const CString& format) { m_strValueFormat = format; }

private:
  int m_nNumber;
  CString m_strName;
  CString m_strDescription;
  GUID m_guid;
  int m_bVisibility;
  int m_nDomenType;
  CString m_strValueFormat;
  int m_nSemanticNumber;
};

class KxRsDataPropertyBoolean : public KxRsDataProperty {
public:
  explicit KxRsDataPropertyBoolean(const CString& name = CString(), ZcDbObject* owner = nullptr);
  KxRsDataPropertyBoolean(const KxRsDataPropertyBoolean& other);
  KxRsDataPropertyBoolean& operator=(const KxRsDataPropertyBoolean& other);

  int defaultValue() const;
  void setDefaultValue(int value);
  CString captionYes() const;
  void setCaptionYes(const CString& caption);
  CString captionNo() const;
  void setCaptionNo(const CString& caption);
  CString captionValue(int flag) const;

  KxSt::DataPropertyType propertyType() const override { return KxSt::kDataPropertyBoolean; }
  CString propertyTypeString() const override;
  KxSt::ValueType valueType() const override { return KxSt::kValueString; }
  int domenCount() const override { return 2; }
  void domenRemoveAt(int) override {}
  COleVariant defaultValueVariant() const override;
  void setDefaultValueVariant(const COleVariant& value) override;
  KxRsDataProperty* clone() const override;
  void copyFrom(const KxRsDataProperty& other) override;
  CString valueToDisplayString(const COleVariant& value) const override;
  COleVariant displayStringToValue(const CString& text) const override;

protected:
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  int m_nDefault;
  CString m_strYes;
  CString m_strNo;
};

class KxRsDataPropertyInteger : public KxRsDataProperty {
public:
  explicit KxRsDataPropertyInteger(const CString& name = CString(), ZcDbObject* owner = nullptr);
  KxRsDataPropertyInteger(const KxRsDataPropertyInteger& other);
  KxRsDataPropertyInteger& operator=(const KxRsDataPropertyInteger& other);

  int defaultValue() const;
  void setDefaultValue(int value);
  int useRange() const;
  void setUseRange(int use);
  long rangeMinimum() const;
  void setRangeMinimum(long value);
  long rangeMaximum() const;
  void setRangeMaximum(long value);

  // Index arguments are taken on trust (0 <= index < domenCount()).
  void domenAt(int index, int& value, CString& caption) const;
  int domenValueAt(int index) const;
  CString domenCaptionAt(int index) const;
  CString domenCaption(int value) const;
  int domenAppend(int value, const CString& caption);
  int domenSetAt(int index, int value, const CString& caption);
  int domenSetValueAt(int index, int value);
  int domenSetCaptionAt(int index, const CString& caption);
  void domenRemoveAll();

  KxSt::DataPropertyType propertyType() const override { return KxSt::kDataPropertyInteger; }
  CString propertyTypeString() const override;
  KxSt::ValueType valueType() const override { return KxSt::kValueInteger; }
  int domenCount() const override;
  void domenRemoveAt(int index) override;
  void domenSort() override;
  COleVariant defaultValueVariant() const override;
  void setDefaultValueVariant(const COleVariant& value) override;
  int checkValueByRange(const COleVariant& value) const override;
  KxRsDataProperty* clone() const override;
  void copyFrom(const KxRsDataProperty& other) override;
  CString valueToDisplayString(const COleVariant& value) const override;
  COleVariant displayStringToValue(const CString& text) const override;

protected:
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  int m_nDefault;
  int m_bUseRange;
  int m_nMinimum;
  int m_nMaximum;
  ZcArray<int> m_arrValues;
  ZcArray<CString> m_arrCaptions;
};

class KxRsDataPropertyString : public KxRsDataProperty {
public:
  explicit KxRsDataPropertyString(const CString& name = CString(), ZcDbObject* owner = nullptr);
  KxRsDataPropertyString(const KxRsDataPropertyString& other);
  KxRsDataPropertyString& operator=(const KxRsDataPropertyString& other);

  CString defaultValue() const;
  void setDefaultValue(const CString& value);
  CString domenAt(int index) const;
  int domenAppend(const CString& value);
  int domenSetAt(int index, const CString& value);
  void domenSwap(int first, int second);
  void domenRemoveAll();

  KxSt::DataPropertyType propertyType() const override { return KxSt::kDataPropertyString; }
  CString propertyTypeString() const override;
  KxSt::ValueType valueType() const override { return KxSt::kValueString; }
  int domenCount() const override;
  void domenRemoveAt(int index) override;
  void domenSort() override;
  COleVariant defaultValueVariant() const override;
  void setDefaultValueVariant(const COleVariant& value) override;
  KxRsDataProperty* clone() const override;
  void copyFrom(const KxRsDataProperty& other) override;
  CString valueToDisplayString(const COleVariant& value) const override;
  COleVariant displayStringToValue(const CString& text) const override;

protected:
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  CString m_strDefault;
  ZcArray<CString> m_arrValues;
};

class KxRsDataPropertyDouble : public KxRsDataProperty {
public:
  explicit KxRsDataPropertyDouble(const CString& name = CString(), ZcDbObject* owner = nullptr);
  KxRsDataPropertyDouble(const KxRsDataPropertyDouble& other);
  KxRsDataPropertyDouble& operator=(const KxRsDataPropertyDouble& other);

  // Types 0 (Integer) and 1 (String) are ignored; any other is taken and
  // the value format reset to that type's default.
  void setValueType(KxSt::ValueType type);
  double defaultValue() const;
  void setDefaultValue(double value);
  int useRange() const;
  void setUseRange(int use);
  double rangeMinimum() const;
  void setRangeMinimum(double value);
  double rangeMaximum() const;
  void setRangeMaximum(double value);

  void domenAt(int index, double& value, CString& caption) const;
  double domenValueAt(int index) const;
  CString domenCaptionAt(int index) const;
  CString domenCaption(double value) const;
  int domenAppend(double value, const CString& caption);
  int domenSetAt(int index, double value, const CString& caption);
  int domenSetValueAt(int index, double value);
  int domenSetCaptionAt(int index, const CString& caption);
  void domenRemoveAll();

  KxSt::DataPropertyType propertyType() const override { return KxSt::kDataPropertyDouble; }
  CString propertyTypeString() const override;
  KxSt::ValueType valueType() const override;
  int domenCount() const override;
  void domenRemoveAt(int index) override;
  void domenSort() override;
  COleVariant defaultValueVariant() const override;
  void setDefaultValueVariant(const COleVariant& value) override;
  int checkValueByRange(const COleVariant& value) const override;
  KxRsDataProperty* clone() const override;
  void copyFrom(const KxRsDataProperty& other) override;
  CString valueToDisplayString(const COleVariant& value) const override;
  COleVariant displayStringToValue(const CString& text) const override;

protected:
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  int m_nValueType;
  double m_dDefault;
  int m_bUseRange;
  double m_dMinimum;
  double m_dMaximum;
  ZcArray<double> m_arrValues;
  ZcArray<CString> m_arrCaptions;
};

class KxRsDataPropertyHyperlink : public KxRsDataProperty {
public:
  explicit KxRsDataPropertyHyperlink(const CString& name = CString(), ZcDbObject* owner = nullptr);
  KxRsDataPropertyHyperlink(const KxRsDataPropertyHyperlink& other);
  KxRsDataPropertyHyperlink& operator=(const KxRsDataPropertyHyperlink& other);

  CString defaultValue() const;
  void setDefaultValue(const CString& value);
  void domenAt(int index, CString& value, CString& caption) const;
  CString domenValueAt(int index) const;
  CString domenCaptionAt(int index) const;
  CString domenCaption(const CString& value) const;
  int domenAppend(const CString& value, const CString& caption);
  int domenSetAt(int index, const CString& value, const CString& caption);
  int domenSetValueAt(int index, const CString& value);
  int domenSetCaptionAt(int index, const CString& caption);
  void domenRemoveAll();

  KxSt::DataPropertyType propertyType() const override { return KxSt::kDataPropertyHyperlink; }
  CString propertyTypeString() const override;
  KxSt::ValueType valueType() const override { return KxSt::kValueString; }
  int domenCount() const override;
  void domenRemoveAt(int index) override;
  void domenSort() override;
  COleVariant defaultValueVariant() const override;
  void setDefaultValueVariant(const COleVariant& value) override;
  KxRsDataProperty* clone() const override;
  void copyFrom(const KxRsDataProperty& other) override;
  CString valueToDisplayString(const COleVariant& value) const override;
  COleVariant displayStringToValue(const CString& text) const override;

protected:
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  CString m_strDefault;
  ZcArray<CString> m_arrValues;
  ZcArray<CString> m_arrCaptions;
};
