// The common part of a typed user property.
#include <appearance/KxRsDataProperty.h>

#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxDbSemanticStorage.h>
#include <appearance/KxGeDwgIO.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <toolkit/KxUtCompare.h>

// Holds the fields that typed properties share, such as name, GUID, visibility, domain type and
// value format, and guards access to them with read and write assertions. The kinds extend
// copyFrom and the dwg filing and call the versions here first. propertySet() leads from a
// property to its owning set, through which name clashes are checked, expression names built and
// references counted. A new property starts with number -1, semantic number -1 and a fresh GUID.
// dwgOutFields and dwgInFields must keep the same order of fields.
KxRsDataProperty::KxRsDataProperty(const CString& name, ZcDbObject* owner)
    : KxRsObject(owner),
      m_nNumber(-1),
      m_strName(name),
      m_guid(kxutCreateGUID()),
      m_bVisibility(1),
      m_nDomenType(KxSt::kDomenFree),
      m_nSemanticNumber(-1) {}

KxRsDataProperty::KxRsDataProperty(const KxRsDataProperty& other) = default;

KxRsDataProperty& KxRsDataProperty::operator=(const KxRsDataProperty& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m_nNumber = other.m_nNumber;
  m_strName = other.m_strName;
  m_strDescription = other.m_strDescription;
  // The GUID is copied with the rest, so both objects then carry the same one; call createGUID()
  // where the copy has to be a property of its own.
  m_guid = other.m_guid;
  m_bVisibility = other.m_bVisibility;
  m_nDomenType = other.m_nDomenType;
  m_strValueFormat = other.m_strValueFormat;
  m_nSemanticNumber = other.m_nSemanticNumber;
  return *this;
}

KxRsDataProperty::~KxRsDataProperty() = default;

int KxRsDataProperty::number() const {
  assertReadEnabled();
  return m_nNumber;
}

CString KxRsDataProperty::name() const {
  assertReadEnabled();
  return m_strName;
}

int KxRsDataProperty::setName(const CString& name) {
  assertWriteEnabled();
  if (name.IsEmpty()) return 0;
  if (name == m_strName) return 1;
  // A change of case alone, say "Width" to "WIDTH", skips the lookup in the set. Any other new
  // name is refused with 0 if the set already has it; a property outside a set has nothing to
  // clash with.
  if (name.CompareNoCase(m_strName) != 0) {
    if (const KxDbDataPropertySet* set = propertySet(); set != nullptr && set->isExistByName(name)) return 0;
  }
  m_strName = name;
  return 1;
}

// Builds the name by which expressions refer to the property. For "Width" it is "SD:Width" in the
// semantic registry, "OD:Walls:Width" in a set named "Walls", and plain "Width" without a set.
// Renaming the property or its set therefore changes the result.
CString KxRsDataProperty::nameForExpression() const {
  assertReadEnabled();
  const KxDbDataPropertySet* set = propertySet();
  if (set == nullptr) return m_strName;
  if (set->isSemanticRegistry()) return CString(L"SD:") + m_strName;
  return CString(L"OD:") + set->name() + L":" + m_strName;
}

CString KxRsDataProperty::description() const {
  assertReadEnabled();
  return m_strDescription;
}

void KxRsDataProperty::setDescription(const CString& description) {
  assertWriteEnabled();
  m_strDescription = description;
}

GUID KxRsDataProperty::propertyGUID() const {
  assertReadEnabled();
  return m_guid;
}

void KxRsDataProperty::createGUID() {
  assertWriteEnabled();
  m_guid = kxutCreateGUID();
}

CString KxRsDataProperty::propertyGUIDString() const {
  assertReadEnabled();
  return kxutGUIDToString(m_guid);
}

int KxRsDataProperty::visibility() const {
  assertReadEnabled();
  return m_bVisibility;
}

void KxRsDataProperty::setVisibility(const int& visible) {
  // Compared before the write assertion, so setting the value it already has does not need the
  // object open for write.
  if (visible == m_bVisibility) return;
  assertWriteEnabled();
  m_bVisibility = visible;
}

KxSt::DataPropertyDomenType KxRsDataProperty::domenType() const {
  assertReadEnabled();
  return static_cast<KxSt::DataPropertyDomenType>(m_nDomenType);
}

void KxRsDataProperty::setDomenType(KxSt::DataPropertyDomenType type) {
  assertWriteEnabled();
  m_nDomenType = type;
}

CString KxRsDataProperty::valueFormat() const {
  assertReadEnabled();
  return m_strValueFormat;
}

void KxRsDataProperty::setValueFormat(const CString& format) {
  assertWriteEnabled();
  m_strValueFormat = format;
}

int KxRsDataProperty::semanticNumber() const {
  assertReadEnabled();
  return m_nSemanticNumber;
}

void KxRsDataProperty::setSemanticNumber(int number) {
  assertWriteEnabled();
  m_nSemanticNumber = number;
}

void KxRsDataProperty::getKxStValue(KxStValue*& value) const {
  assertReadEnabled();
  const CString exprName = nameForExpression();
  // The default value is made from the value type, the expression name and the stored format, so
  // it reflects all three as they are at the time of the call.
  value = kxstDefaultValue(valueType(), exprName.GetString(), m_strValueFormat.GetString());
}

int KxRsDataProperty::referenceCount() const {
  assertReadEnabled();
  const KxDbDataPropertySet* set = propertySet();
  if (set == nullptr || set->storageId().isNull()) return 0;
  // An object-data set's storage is not a semantic storage: it does not open
  // as one, and the count is 0.
  KxDbSemanticStorage* storage = nullptr;
  if (zcdbOpenObject(storage, set->storageId(), ZcDb::kForRead) != Zcad::eOk) return 0;
  // The storage counts by property number, not by name or GUID. It was opened for read above and
  // has to be closed before returning.
  const int count = storage->referenceCount(m_nNumber);
  storage->close();
  return count;
}

// Null when there is no owner or when the owner is not a property set; callers here test for that.
KxDbDataPropertySet* KxRsDataProperty::propertySet() const { return dynamic_cast<KxDbDataPropertySet*>(ownerDbObject()); }

// The casts in this group are static, so they rely on propertyType() telling the real class of the
// object. A property of another kind gives null.
KxRsDataPropertyBoolean* KxRsDataProperty::asBoolean() {
  return propertyType() == KxSt::kDataPropertyBoolean ? static_cast<KxRsDataPropertyBoolean*>(this) : nullptr;
}
KxRsDataPropertyInteger* KxRsDataProperty::asInteger() {
  return propertyType() == KxSt::kDataPropertyInteger ? static_cast<KxRsDataPropertyInteger*>(this) : nullptr;
}
KxRsDataPropertyString* KxRsDataProperty::asString() {
  return propertyType() == KxSt::kDataPropertyString ? static_cast<KxRsDataPropertyString*>(this) : nullptr;
}
KxRsDataPropertyDouble* KxRsDataProperty::asDouble() {
  return propertyType() == KxSt::kDataPropertyDouble ? static_cast<KxRsDataPropertyDouble*>(this) : nullptr;
}
KxRsDataPropertyHyperlink* KxRsDataProperty::asHyperlink() {
  return propertyType() == KxSt::kDataPropertyHyperlink ? static_cast<KxRsDataPropertyHyperlink*>(this) : nullptr;
}

int KxRsDataProperty::isReadOnly() const { return 0; }
void KxRsDataProperty::domenSort() {}
void KxRsDataProperty::setDefaultValueVariant(const COleVariant&) {}
// Without a range of its own a kind accepts any value; the integer and real kinds replace this
// with a real check.
int KxRsDataProperty::checkValueByRange(const COleVariant&) const { return 1; }
KxRsDataProperty* KxRsDataProperty::clone() const { return nullptr; }

void KxRsDataProperty::copyFrom(const KxRsDataProperty& other) {
  if (this == &other) return;
  assertWriteEnabled();
  // The owner and every common field, as an assignment does.
  KxRsDataProperty::operator=(other);
}

Zcad::ErrorStatus KxRsDataProperty::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_nNumber);
  filer->writeString(m_strName);
  filer->writeString(m_strDescription);
  KxGeDwgIO::outFields(filer, m_guid);
  filer->writeBoolean(m_bVisibility);
  // The domain type is filed as one byte, so its values must stay within 0 to 255.
  filer->writeUInt8(static_cast<std::uint8_t>(m_nDomenType));
  filer->writeString(m_strValueFormat);
  filer->writeInt32(m_nSemanticNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsDataProperty::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 is accepted, but no further fields are read and the members keep the values they
  // had.
  if (version == 0) return filer->filerStatus();
  // The fields are read in place: a read cut short keeps those read before.
  filer->readInt32(&m_nNumber);
  filer->readString(m_strName);
  filer->readString(m_strDescription);
  KxGeDwgIO::inFields(filer, m_guid);
  filer->readBoolean(&m_bVisibility);
  // Read through a local byte, as the member is not filed at its own width; a failed read leaves
  // the old domain type.
  std::uint8_t domen = 0;
  if (filer->readUInt8(&domen) == Zcad::eOk) m_nDomenType = domen;
  filer->readString(m_strValueFormat);
  filer->readInt32(&m_nSemanticNumber);
  return filer->filerStatus();
}
