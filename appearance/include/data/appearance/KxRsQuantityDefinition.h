// KxRsQuantityDefinition: one material or work whose amount the drawing's
// entities carry, counted per piece, per length or per area. Definitions
// live in the drawing's quantity registry (their owner), which numbers them
// and sorts them into categories.
//
// Filed inline by the registry: version (UInt32, 1), GUID (UInt32, UInt16,
// UInt16, 8 bytes), number, category number (Int32), name, description
// (String), unit (UInt8), unit caption (String), three consumptions
// (Double), three expressions (String), value format (String), hint flag
// (Boolean).
#pragma once

#include <appearance/KxStQuantityTypes.h>

#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <mfc/Guid.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class KxDbQuantityDataRegistry;
class KxRsQuantityValue;
class KxStValue;
class ZcDbDwgFiler;

class KxRsQuantityDefinition : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr int kAttachTypeCount = 3;

  ~KxRsQuantityDefinition() override;

  GUID quantityGUID() const;
  // Registry form with braces.
  CString quantityGUIDString() const;
  void createGUID();

  int number() const;
  int categoryNumber() const;
  void setCategoryNumber(int number);

  CString name() const;
  // 0 for an empty name or one another definition of the registry has
  // (case-insensitive); a change of letter case only is always taken.
  int setName(const CString& name);
  CString description() const;
  void setDescription(const CString& description);

  KxSt::QuantityUnitType quantityUnit() const;
  void setQuantityUnit(const KxSt::QuantityUnitType& unit);
  static CString quantityUnitStringValue(KxSt::QuantityUnitType unit);
  CString unitString() const;
  void setUnitString(const CString& unit);

  // Attach types outside 0..2 read 0 / an empty text and are not stored.
  double consumption(KxSt::QuantityAttachType type) const;
  void setConsumption(const KxSt::QuantityAttachType& type, const double& value);
  CString expression(KxSt::QuantityAttachType type) const;
  void setExpression(const KxSt::QuantityAttachType& type, const CString& text);

  CString valueFormat() const;
  void setValueFormat(const CString& format);
  int hintShow() const;
  void setHintShow(int show);

  // Definitions offer no formatter: `value` is left as it is.
  void getKxStValue(KxStValue*& value) const;
  // Attach type count with this definition's count consumption and
  // expression, empty description.
  KxRsQuantityValue defaultQuantityValue() const;
  // How many entities carry this quantity (the registry's storage).
  int referenceCount() const;
  KxDbQuantityDataRegistry* quantityRegistry() const;

  virtual KxRsQuantityDefinition* clone() const;
  virtual void copyFrom(const KxRsQuantityDefinition& other);
  // The amount written with the value format, a blank and the unit caption.
  virtual CString valueToDisplayString(double value) const;
  // The unit caption taken out, the rest read as a number.
  virtual int displayStringToValue(const CString& text, double& value) const;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  friend class KxDbQuantityDataRegistry;
  KxRsQuantityDefinition(const CString& name, ZcDbObject* owner);
  KxRsQuantityDefinition(const KxRsQuantityDefinition& other);
  KxRsQuantityDefinition& operator=(const KxRsQuantityDefinition& other);

private:
  GUID m_guid;
  int m_nNumber = -1;
  int m_nCategory = -1;
  CString m_strName;
  CString m_strDescription;
  int m_nUnit = KxSt::kQuantityUnitInteger;
  CString m_strUnit;
  // Indexed by the attach type; three entries each (a read cut short may
  // leave fewer).
  CArray<double, double> m_consumption;
  CStringArray m_expression;
  CString m_strValueFormat;
  int m_bHintShow = 0;
};
