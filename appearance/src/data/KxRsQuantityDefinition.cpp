// Quantity definitions.
#include <appearance/KxRsQuantityDefinition.h>

#include <appearance/KxDbQuantityDataRegistry.h>
#include <appearance/KxDbQuantityStorage.h>
#include <appearance/KxGeDwgIO.h>
#include <appearance/KxRsQuantityValue.h>
#include <appearance/KxStValueNumeric.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <toolkit/KxUtCompare.h>

namespace {

// Valid slots run from 0 to kAttachTypeCount - 1. With three attach types, 2 is the last valid
// index, while 3 and -1 are refused.
bool ValidType(int type) { return type >= 0 && type < KxRsQuantityDefinition::kAttachTypeCount; }

}  // namespace

// A new definition gets its own GUID and full lists: one consumption of 1.0 and one empty
// expression for each attach type, so every valid slot exists from the start.
KxRsQuantityDefinition::KxRsQuantityDefinition(const CString& name, ZcDbObject* owner)
    : KxRsObject(owner), m_guid(kxutCreateGUID()), m_strName(name), m_strUnit(L"шт") {
  for (int type = 0; type < kAttachTypeCount; ++type) {
    m_consumption.Add(1.0);
    m_expression.Add(CString());
  }
}

// The defaulted copy takes every member, the GUID and the number included. A copy, and likewise
// the result of clone() or copyFrom(), thus has the same identity until createGUID() is called on
// it.
KxRsQuantityDefinition::KxRsQuantityDefinition(const KxRsQuantityDefinition& other) = default;
KxRsQuantityDefinition& KxRsQuantityDefinition::operator=(const KxRsQuantityDefinition& other) = default;
KxRsQuantityDefinition::~KxRsQuantityDefinition() = default;

GUID KxRsQuantityDefinition::quantityGUID() const {
  assertReadEnabled();
  return m_guid;
}

CString KxRsQuantityDefinition::quantityGUIDString() const { return kxutGUIDToString(quantityGUID()); }

void KxRsQuantityDefinition::createGUID() {
  assertWriteEnabled();
  m_guid = kxutCreateGUID();
}

int KxRsQuantityDefinition::number() const {
  assertReadEnabled();
  return m_nNumber;
}

int KxRsQuantityDefinition::categoryNumber() const {
  assertReadEnabled();
  return m_nCategory;
}

void KxRsQuantityDefinition::setCategoryNumber(int number) {
  assertWriteEnabled();
  m_nCategory = number;
}

CString KxRsQuantityDefinition::name() const {
  assertReadEnabled();
  return m_strName;
}

// Returns 1 when the definition has the wanted name afterwards, also when it had it already; 0
// means the name is empty or taken.
int KxRsQuantityDefinition::setName(const CString& name) {
  if (name.IsEmpty()) return 0;
  if (name == m_strName) return 1;
  // The registry is asked only when the name differs by more than letter case. Changing "beam" to
  // "Beam" skips the query and is stored directly. Without a registry as owner there is nothing to
  // compare with, and the name is accepted.
  if (name.CompareNoCase(m_strName.GetString()) != 0) {
    const KxDbQuantityDataRegistry* registry = quantityRegistry();
    if (registry != nullptr && registry->isExistByName(name)) return 0;
  }
  assertWriteEnabled();
  m_strName = name;
  return 1;
}

CString KxRsQuantityDefinition::description() const {
  assertReadEnabled();
  return m_strDescription;
}

void KxRsQuantityDefinition::setDescription(const CString& description) {
  assertWriteEnabled();
  m_strDescription = description;
}

KxSt::QuantityUnitType KxRsQuantityDefinition::quantityUnit() const {
  assertReadEnabled();
  return static_cast<KxSt::QuantityUnitType>(m_nUnit);
}

void KxRsQuantityDefinition::setQuantityUnit(const KxSt::QuantityUnitType& unit) {
  assertWriteEnabled();
  m_nUnit = static_cast<std::uint8_t>(unit);
}

CString KxRsQuantityDefinition::quantityUnitStringValue(KxSt::QuantityUnitType unit) {
  switch (unit) {
    case KxSt::kQuantityUnitInteger: return CString(L"Целое");
    case KxSt::kQuantityUnitDouble: return CString(L"Вещественное");
  }
  // This line is reachable although both enumerators have a case: the unit is kept as a plain
  // number, filled from the file unchecked, and quantityUnit() casts it to the enumeration.
  return CString(L"Не определено");
}

CString KxRsQuantityDefinition::unitString() const {
  assertReadEnabled();
  return m_strUnit;
}

void KxRsQuantityDefinition::setUnitString(const CString& unit) {
  assertWriteEnabled();
  m_strUnit = unit;
}

// A slot the lists do not hold (another attach type, or a list a cut read
// left short) reads as 0 and an empty text instead of reading past the end
// of the list.
double KxRsQuantityDefinition::consumption(KxSt::QuantityAttachType type) const {
  assertReadEnabled();
  return ValidType(type) && type < m_consumption.GetSize() ? m_consumption[type] : 0.0;
}

// Setting a slot of a short list grows it rather than writing past its end.
void KxRsQuantityDefinition::setConsumption(const KxSt::QuantityAttachType& type, const double& value) {
  if (!ValidType(type)) return;
  assertWriteEnabled();
  m_consumption.SetAtGrow(type, value);
}

CString KxRsQuantityDefinition::expression(KxSt::QuantityAttachType type) const {
  assertReadEnabled();
  return ValidType(type) && type < m_expression.GetSize() ? m_expression[type] : CString();
}

void KxRsQuantityDefinition::setExpression(const KxSt::QuantityAttachType& type, const CString& text) {
  if (!ValidType(type)) return;
  assertWriteEnabled();
  m_expression.SetAtGrow(type, text);
}

CString KxRsQuantityDefinition::valueFormat() const {
  assertReadEnabled();
  return m_strValueFormat;
}

void KxRsQuantityDefinition::setValueFormat(const CString& format) {
  assertWriteEnabled();
  m_strValueFormat = format;
}

int KxRsQuantityDefinition::hintShow() const {
  assertReadEnabled();
  return m_bHintShow == 1 ? 1 : 0;
}

void KxRsQuantityDefinition::setHintShow(int show) {
  assertWriteEnabled();
  m_bHintShow = show != 0 ? 1 : 0;
}

void KxRsQuantityDefinition::getKxStValue(KxStValue*&) const {}

KxRsQuantityValue KxRsQuantityDefinition::defaultQuantityValue() const { return KxRsQuantityValue(this); }

// Usage is counted by the storage object the registry points to, with this definition's number as
// the key. A result of 0 can also mean that there is no registry, no storage id, or that the
// storage could not be opened, so it does not prove that the quantity is unused.
int KxRsQuantityDefinition::referenceCount() const {
  assertReadEnabled();
  const KxDbQuantityDataRegistry* registry = quantityRegistry();
  if (registry == nullptr || registry->storageId().isNull()) return 0;
  KxDbQuantityStorage* storage = nullptr;
  if (zcdbOpenObject(storage, registry->storageId(), ZcDb::kForRead) != Zcad::eOk) return 0;
  const int count = storage->referenceCount(m_nNumber);
  // The storage must be closed after the successful open, or it would remain open for read and
  // block later writers.
  storage->close();
  return count;
}

// The registry is found through the database owner. The result is null when there is no owner or
// it is of another class, so callers have to test it.
KxDbQuantityDataRegistry* KxRsQuantityDefinition::quantityRegistry() const {
  return dynamic_cast<KxDbQuantityDataRegistry*>(ownerDbObject());
}

// The caller owns the returned object.
KxRsQuantityDefinition* KxRsQuantityDefinition::clone() const { return new KxRsQuantityDefinition(*this); }

void KxRsQuantityDefinition::copyFrom(const KxRsQuantityDefinition& other) {
  if (&other == this) return;
  assertWriteEnabled();
  *this = other;
}

// The number is formatted with the definition's own format if it has one, otherwise with the
// default of KxStValueDouble. A space and the unit follow: a formatted "2.50" with the unit "шт"
// gives "2.50 шт". With an empty unit the trailing space remains.
CString KxRsQuantityDefinition::valueToDisplayString(double value) const {
  KxStValueDouble format;
  if (!valueFormat().IsEmpty()) format.setFormatString(valueFormat());
  format.setName(CString());
  CString text;
  text.Format(L"%s %s", format.valueString(value).GetString(), unitString().GetString());
  return text;
}

// This reverses valueToDisplayString(): the unit is removed wherever it occurs, the blanks around
// the rest are trimmed, and the number is parsed. For "12,5 шт" the rest is "12,5"; if that is not
// accepted, "12.5" is tried. The return value tells whether a number was read.
int KxRsQuantityDefinition::displayStringToValue(const CString& text, double& value) const {
  CString rest = text;
  const CString unit = unitString();
  // The unit may be empty, in which case there is nothing to search for and the text goes on to
  // the parser as it is.
  if (!unit.IsEmpty()) rest.Replace(unit.GetString(), L"");
  rest.Trim();
  KxStValueDouble format;
  if (!valueFormat().IsEmpty()) format.setFormatString(valueFormat());
  format.setName(CString());
  if (format.promptToValue(rest, value)) return 1;
  // A decimal comma reads as a point.
  rest.Replace(L',', L'.');
  return format.promptToValue(rest, value);
}

Zcad::ErrorStatus KxRsQuantityDefinition::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  KxGeDwgIO::outFields(filer, m_guid);
  filer->writeInt32(m_nNumber);
  filer->writeInt32(m_nCategory);
  filer->writeString(m_strName);
  filer->writeString(m_strDescription);
  filer->writeUInt8(static_cast<std::uint8_t>(m_nUnit));
  filer->writeString(m_strUnit);
  // Always three of each: a short list written as it is would shift every
  // later field of the record when it is read back.
  for (int type = 0; type < kAttachTypeCount; ++type)
    filer->writeDouble(consumption(static_cast<KxSt::QuantityAttachType>(type)));
  // The expressions follow as a block after all the consumptions, not in pairs per attach type,
  // and dwgInFields() reads them in the same two blocks.
  for (int type = 0; type < kAttachTypeCount; ++type)
    filer->writeString(expression(static_cast<KxSt::QuantityAttachType>(type)));
  filer->writeString(m_strValueFormat);
  filer->writeBoolean(m_bHintShow != 0);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsQuantityDefinition::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 carries no fields to read here, so the definition keeps the values it had.
  if (version == 0) return filer->filerStatus();
  // The fields are read in place: a read cut short keeps those read before.
  KxGeDwgIO::inFields(filer, m_guid);
  filer->readInt32(&m_nNumber);
  filer->readInt32(&m_nCategory);
  filer->readString(m_strName);
  filer->readString(m_strDescription);
  std::uint8_t unit = 0;
  // The unit is taken over only from a successful read; otherwise the previous one stays. The hint
  // flag below follows the same rule.
  if (filer->readUInt8(&unit) == Zcad::eOk) m_nUnit = unit;
  filer->readString(m_strUnit);
  // Both lists are emptied and refilled with what the filer gives.
  m_consumption.RemoveAll();
  for (int type = 0; type < kAttachTypeCount; ++type) {
    double value = 0.0;
    // A failed read ends the list instead of adding a made-up value. If only two numbers arrive,
    // the list has two entries, consumption() gives 0.0 for the third slot, and setConsumption()
    // can grow the list again.
    if (filer->readDouble(&value) != Zcad::eOk) break;
    m_consumption.Add(value);
  }
  m_expression.RemoveAll();
  for (int type = 0; type < kAttachTypeCount; ++type) {
    CString text;
    if (filer->readString(text) != Zcad::eOk) break;
    m_expression.Add(text);
  }
  filer->readString(m_strValueFormat);
  int hint = 0;
  if (filer->readBoolean(&hint) == Zcad::eOk) m_bHintShow = hint != 0 ? 1 : 0;
  return filer->filerStatus();
}
