// KxRsQuantityValue: how the amount of one quantity on one entity is
// obtained: per piece, per length or per area of the entity times a
// consumption rate, or by an expression over the entity's measures
// ("Расход", "Длина", "Длина 3D", "Площадь") and its object and semantic
// data.
//
// Filed inline: version (UInt32, 1), attach type (UInt8), consumption
// (Double), expression, description (String).
#pragma once

#include <appearance/KxStQuantityTypes.h>

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class COleVariant;
class KxRsQuantityDefinition;
class KxStFeatureData;
class KxStValue;
class ZcDbDwgFiler;

class KxRsQuantityValue : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  // The name of the expression evaluated for an amount.
  static const wchar_t* const kExpressionName;

  // With a definition: its count consumption and expression; without:
  // consumption 1 and no expression. Attach type count, no description.
  explicit KxRsQuantityValue(const KxRsQuantityDefinition* definition = nullptr);
  KxRsQuantityValue(const KxRsQuantityValue& other) = default;
  KxRsQuantityValue& operator=(const KxRsQuantityValue& other) = default;
  ~KxRsQuantityValue() override;

  KxSt::QuantityAttachType attachType() const;
  void setAttachType(const KxSt::QuantityAttachType& type);
  double consumption() const;
  void setConsumption(const double& value);
  CString expression() const;
  void setExpression(const CString& text);
  CString description() const;
  void setDescription(const CString& text);

  static CString quantityAttachTypeStringValue(const KxSt::QuantityAttachType& type);

  // The value of the expression for the entity (number: the definition,
  // whose stored consumption "Расход" reads); 0 without an expression or
  // when it does not evaluate.
  int expressionValue(const ZcDbObjectId& entity, const int& number, COleVariant& value) const;
  // The amount: the expression's number when it gives one, else the
  // measure of the attach type times the consumption.
  double calculateValue(const ZcDbObjectId& entity, const int& number, int use2dLength) const;
  // Clears the feature data and offers the four measures through this
  // class's callbacks.
  static void connectToFeatureData(KxStFeatureData& featureData, bool flag);

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  // Valid only while an expression is being evaluated.
  static ZcDbObjectId g_idCurrent;
  static int g_nCurrentDefNumber;

private:
  static int layout_FeatureGetDataObjectInfo(ZcDbObjectId& id);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);

  int m_nAttachType = KxSt::kQuantityAttachCount;
  double m_consumption = 1.0;
  CString m_strExpression;
  CString m_strDescription;
};
