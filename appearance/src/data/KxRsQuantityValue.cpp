// Quantity values and how an amount is computed on an entity.
#include <appearance/KxRsQuantityValue.h>

#include <appearance/KxDbEntityDecorator.h>
#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbQuantityStorage.h>
#include <appearance/KxRsExpression.h>
#include <appearance/KxRsQuantityDefinition.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStQuantityDataManager.h>
#include <appearance/KxStValueMeasured.h>
#include <appearance/KxStValueNumeric.h>
#include <primitives/KxDbFiling.h>
#include <toolkit/KxUtDatabase.h>

#include <db/DwgFiler.h>
#include <mfc/Variant.h>

// Works out how much of a quantity one entity takes, either from a user formula or by multiplying
// a measured size by a consumption rate. calculateValue tries the formula first, through
// expressionValue, and falls back on the rate. The formula's variables are answered by static
// callbacks that receive no entity, so the entity and the definition number reach them through two
// static members set for one evaluation. The value is also a database object: its setters need it
// open for write, and its fields are filed in a fixed order.
const wchar_t* const KxRsQuantityValue::kExpressionName = L"_Выражение";
// Null outside an evaluation, which makes layout_FeatureGetValue refuse any name. The pair is
// shared by all values, so it can serve one evaluation at a time.
ZcDbObjectId KxRsQuantityValue::g_idCurrent;
int KxRsQuantityValue::g_nCurrentDefNumber = 0;

namespace {

// These names are both the variables a formula can use and the keys layout_FeatureGetValue
// compares, so renaming one breaks formulas already filed with their values.
constexpr const wchar_t* kConsumption = L"Расход";
constexpr const wchar_t* kLength = L"Длина";
constexpr const wchar_t* kLength3d = L"Длина 3D";
constexpr const wchar_t* kArea = L"Площадь";

template <class T>
T* Named(T* value, const wchar_t* name) {
  value->setName(CString(name));
  return value;
}

// Sets the evaluation state for the scope and resets it afterwards.
class CurrentEntity {
public:
  CurrentEntity(const ZcDbObjectId& entity, int number) {
    KxRsQuantityValue::g_idCurrent = entity;
    KxRsQuantityValue::g_nCurrentDefNumber = number;
  }
  ~CurrentEntity() {
    // Resets to null and 0, not to the values found on entry, so one scope must not be opened
    // inside another.
    KxRsQuantityValue::g_idCurrent = ZcDbObjectId::kNull;
    KxRsQuantityValue::g_nCurrentDefNumber = 0;
  }
  CurrentEntity(const CurrentEntity&) = delete;
  CurrentEntity& operator=(const CurrentEntity&) = delete;
};

}  // namespace

KxRsQuantityValue::KxRsQuantityValue(const KxRsQuantityDefinition* definition) {
  if (definition == nullptr) return;
  // The rate and formula of the count type serve as the starting ones; the attach type is not set
  // here.
  m_consumption = definition->consumption(KxSt::kQuantityAttachCount);
  m_strExpression = definition->expression(KxSt::kQuantityAttachCount);
}

KxRsQuantityValue::~KxRsQuantityValue() = default;

KxSt::QuantityAttachType KxRsQuantityValue::attachType() const {
  assertReadEnabled();
  return static_cast<KxSt::QuantityAttachType>(m_nAttachType);
}

void KxRsQuantityValue::setAttachType(const KxSt::QuantityAttachType& type) {
  // Comparing before assertWriteEnabled lets an unchanged value be set on an object open only for
  // read, without marking it modified. The other setters follow the same order.
  if (type == m_nAttachType) return;
  assertWriteEnabled();
  m_nAttachType = static_cast<std::uint8_t>(type);
}

double KxRsQuantityValue::consumption() const {
  assertReadEnabled();
  return m_consumption;
}

void KxRsQuantityValue::setConsumption(const double& value) {
  if (value == m_consumption) return;
  assertWriteEnabled();
  m_consumption = value;
}

CString KxRsQuantityValue::expression() const {
  assertReadEnabled();
  return m_strExpression;
}

void KxRsQuantityValue::setExpression(const CString& text) {
  if (text == m_strExpression) return;
  assertWriteEnabled();
  m_strExpression = text;
}

CString KxRsQuantityValue::description() const {
  assertReadEnabled();
  return m_strDescription;
}

void KxRsQuantityValue::setDescription(const CString& text) {
  if (text == m_strDescription) return;
  assertWriteEnabled();
  m_strDescription = text;
}

CString KxRsQuantityValue::quantityAttachTypeStringValue(const KxSt::QuantityAttachType& type) {
  switch (type) {
    case KxSt::kQuantityAttachCount: return CString(L"Количество, шт");
    case KxSt::kQuantityAttachLength: return CString(L"Длина, м");
    case KxSt::kQuantityAttachArea: return CString(L"Площадь, м2");
  }
  // A type outside the three cases, which the cast from the filed byte can produce, gets an empty
  // text.
  return CString();
}

void KxRsQuantityValue::connectToFeatureData(KxStFeatureData& featureData, bool) {
  featureData.clearData();
  featureData.setFeatureGetDataObjectInfoFunc(&layout_FeatureGetDataObjectInfo);
  featureData.setFeatureGetValueFunc(&layout_FeatureGetValue);
  featureData.valueAppend(Named(new KxStValueDouble(), kConsumption), 1, 0, 0);
  featureData.valueAppend(Named(new KxStValueDistance(), kLength), 1, 0, 0);
  featureData.valueAppend(Named(new KxStValueDistance(), kLength3d), 1, 0, 0);
  featureData.valueAppend(Named(new KxStValueArea(), kArea), 1, 0, 0);
}

int KxRsQuantityValue::layout_FeatureGetDataObjectInfo(ZcDbObjectId& id) {
  id = g_idCurrent;
  return 1;
}

int KxRsQuantityValue::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  if (g_idCurrent.isNull()) return 0;
  if (name == kConsumption) {
    if (g_nCurrentDefNumber == 0) return 0;
    // The rate stays 1.0 when the storage does not open, the definition has no record or the
    // record has no value for the entity; a formula multiplying the rate by the length then yields
    // the bare length.
    double consumption = 1.0;
    if (KxDbQuantityStorage* storage =
            KxStQuantityDataManager::instance()->storage(ZcDb::kForRead, kxdbGetDb());
        storage != nullptr) {
      KxRsQuantityValue held;
      if (const KxRsQuantityStorageValue* record = storage->quantityValue(g_nCurrentDefNumber);
          record != nullptr && record->getValueByObjectId(g_idCurrent, held))
        consumption = held.consumption();
      storage->close();
    }
    value = COleVariant(consumption);
    return 1;
  }
  KxDbEntityDecorator entity(g_idCurrent);
  if (name == kLength)
    value = COleVariant(entity.length());
  else if (name == kLength3d)
    value = COleVariant(entity.length3d());
  else if (name == kArea)
    value = COleVariant(entity.area());
  return 1;
}

int KxRsQuantityValue::expressionValue(const ZcDbObjectId& entity, const int& number, COleVariant& value) const {
  const CString text = expression();
  if (text.IsEmpty()) return 0;
  // Must exist before getValue runs, because the callbacks read the entity and number from the
  // statics. Its destructor clears them on each return path below.
  CurrentEntity current(entity, number);
  KxStFeatureData featureData;
  connectToFeatureData(featureData, true);
  auto* storage = new KxDbExpressionStorage();
  storage->initExpressionProperties(featureData, 0);
  KxRsExpression* formula = storage->append(CString(kExpressionName));
  if (formula == nullptr) {
    // The storage has not been handed to featureData yet, so this exit has to delete it.
    delete storage;
    return 0;
  }
  if (formula->expression().CompareNoCase(text.GetString()) != 0) formula->setExpression(text);
  featureData.setExpressionStorage(storage, 1);
  storage->setExpressionGetDataObjectInfoFunc(&layout_FeatureGetDataObjectInfo);
  return featureData.getValue(CString(kExpressionName), value, nullptr);
}

double KxRsQuantityValue::calculateValue(const ZcDbObjectId& entity, const int& number, int use2dLength) const {
  COleVariant result;
  if (expressionValue(entity, number, result)) {
    // A formula result counts only as a double or a 32-bit integer. Any other type, like an empty
    // or failed formula, falls through to the measured amount.
    if (result.vt == VT_R8) return result.dblVal;
    if (result.vt == VT_I4) return static_cast<double>(result.lVal);
  }
  KxDbEntityDecorator measured(entity);
  switch (attachType()) {
    case KxSt::kQuantityAttachCount: return consumption();
    case KxSt::kQuantityAttachLength:
      // With a rate of 2.5 and a 3D length of 4 the amount is 10. A nonzero use2dLength takes
      // length() instead, while the count case above returns 2.5 whatever the entity's size.
      return (use2dLength != 0 ? measured.length() : measured.length3d()) * consumption();
    case KxSt::kQuantityAttachArea: return measured.area() * consumption();
  }
  return 0.0;
}

Zcad::ErrorStatus KxRsQuantityValue::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The version goes first and the order of the fields is that of dwgInFields; a change to one
  // must be made in both.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(static_cast<std::uint8_t>(m_nAttachType));
  filer->writeDouble(m_consumption);
  filer->writeString(m_strExpression);
  filer->writeString(m_strDescription);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsQuantityValue::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  // The fields are read in place: a read cut short keeps those read before.
  std::uint8_t type = 0;
  // Read through a local, so a failed read leaves the attach type as it was.
  if (filer->readUInt8(&type) == Zcad::eOk) m_nAttachType = type;
  filer->readDouble(&m_consumption);
  filer->readString(m_strExpression);
  filer->readString(m_strDescription);
  return filer->filerStatus();
}
