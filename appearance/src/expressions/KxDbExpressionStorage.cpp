// The expression storage: named user expressions of one kind of style, the
// variable names they may use, their filing and their value callbacks.
#include <appearance/KxDbExpressionStorage.h>

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsExpression.h>
#include <appearance/KxStExpressionDataSources.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <mfc/Variant.h>

#include <algorithm>
#include <vector>

#include "KxStInternal.h"

// Holds an owned list of named expressions together with the variable names they may use and the
// callbacks that supply values. initExpressionProperties() fills the names and callbacks from
// feature data, after which calculateValue() evaluates an expression by name. Filing covers the
// expressions and the plain property names; the data names, property set ids and callbacks live in
// memory only and have to be set up again after loading. The free functions at the end find the
// storage that serves an object and create one for a tree node.
ZCRX_DXF_DEFINE_MEMBERS(KxDbExpressionStorage, L"KxDbStyleObject", 33, 4, 1, L"KXSDBEXPRESSIONSTORAGE",
                        kxstClassAppText(L"KxAppearance", L"Класс для хранения выражений",
                                         KxStAppTextStyle::kLatinMaker))

namespace {

// One set for the whole module, kept by value. The structure passed to the setter may be
// temporary, but the functions it points to must stay loaded while installed.
KxStExpressionDataSources g_dataSources;

// The local static is built on first use, so classes can register during static initialisation of
// other files in any order. The pointers are not owned; a class has to be taken out before it goes
// away.
std::vector<ZcRxClass*>& NodeStorageUsers() {
  static std::vector<ZcRxClass*> classes;
  return classes;
}

CString withUnderscore(const CString& name) {
  // "Area" becomes "_Area", while "_Area" and an empty name stay as they are. The emptiness test
  // must come first, as there is no first character to read otherwise.
  return !name.IsEmpty() && name[0] != L'_' ? CString(L"_") + name : name;
}

// Ignores case and serves the property names; the semantic and object data names go through the
// exact comparison below.
int indexOfNoCase(const CStringArray& names, const CString& name) {
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (names[i].CompareNoCase(name) == 0) return static_cast<int>(i);
  return -1;
}

int indexOfExact(const CStringArray& names, const CString& name) {
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

void kxstSetExpressionDataSources(const KxStExpressionDataSources* sources) {
  // Null restores a default structure.
  g_dataSources = sources != nullptr ? *sources : KxStExpressionDataSources{};
}

const KxStExpressionDataSources& kxstExpressionDataSources() { return g_dataSources; }

KxDbExpressionStorage::KxDbExpressionStorage() : m_pGetValueFunc(nullptr), m_pGetDataObjectInfoFunc(nullptr) {
  m_arrExpressions.setGrowLength(8);
  m_arrObjectDataPropertySetIds.setGrowLength(8);
  m_arrPropertyNames.SetSize(0, 8);
  m_arrSemanticDataNames.SetSize(0, 8);
  m_arrObjectDataNames.SetSize(0, 8);
}

// Delegates to the default constructor so that the callbacks and arrays are in order before the
// assignment, which first empties the list, works on them.
KxDbExpressionStorage::KxDbExpressionStorage(const KxDbExpressionStorage& other) : KxDbExpressionStorage() {
  *this = other;
}

KxDbExpressionStorage& KxDbExpressionStorage::operator=(const KxDbExpressionStorage& other) {
  // Without this test removeAll() would delete the very expressions that are to be copied.
  if (this == &other) return *this;
  KxDbStyleObject::operator=(other);
  removeAll();
  for (int i = 0; i < other.m_arrExpressions.length(); ++i) {
    // Expressions are copied one by one because each storage deletes its own; sharing the pointers
    // would delete them twice.
    auto* copy = new KxRsExpression(nullptr, this);
    *copy = *other.m_arrExpressions[i];
    // Set again after the assignment so that the copy names this storage as its owner whatever the
    // assignment carried over.
    copy->setOwnerDbObject(this);
    m_arrExpressions.append(copy);
  }
  m_arrPropertyNames.Copy(other.m_arrPropertyNames);
  m_pGetValueFunc = other.m_pGetValueFunc;
  m_arrSemanticDataNames.Copy(other.m_arrSemanticDataNames);
  m_arrObjectDataPropertySetIds = other.m_arrObjectDataPropertySetIds;
  m_arrObjectDataNames.Copy(other.m_arrObjectDataNames);
  m_pGetDataObjectInfoFunc = other.m_pGetDataObjectInfoFunc;
  return *this;
}

KxDbExpressionStorage::~KxDbExpressionStorage() {
  // Deletes directly and not through removeAll(), which demands that the object be open for
  // writing.
  for (int i = 0; i < m_arrExpressions.length(); ++i) delete m_arrExpressions[i];
}

// --- expressions ---

int KxDbExpressionStorage::count() const {
  assertReadEnabled();
  return m_arrExpressions.length();
}

// The index operations do not test their index: 0 <= index < count is the
// caller's duty.
KxRsExpression* KxDbExpressionStorage::at(int index) const {
  assertReadEnabled();
  return m_arrExpressions[index];
}

KxRsExpression* KxDbExpressionStorage::at(const CString& name) const {
  // Compares without case but with the full stored name, so an expression appended as "Area" is
  // found as "_area" and not as "Area". The storage keeps ownership of the result, which is
  // invalid once the expression is removed.
  assertReadEnabled();
  for (int i = 0; i < m_arrExpressions.length(); ++i)
    if (m_arrExpressions[i]->m_strName.CompareNoCase(name) == 0) return m_arrExpressions[i];
  return nullptr;
}

int KxDbExpressionStorage::isExist(const CString& name) const { return at(name) != nullptr ? 1 : 0; }

KxRsExpression* KxDbExpressionStorage::append(const CString& name) {
  assertWriteEnabled();
  if (name.IsEmpty()) return nullptr;
  // The underscore is added before the duplicate test, so both look at the stored form: after
  // "Area", a request for "_AREA" finds "_Area" and gives null. Callers tell an empty or taken
  // name from success by that null.
  const CString full = withUnderscore(name);
  if (at(full) != nullptr) return nullptr;
  auto* expression = new KxRsExpression(static_cast<const wchar_t*>(full), this);
  m_arrExpressions.append(expression);
  return expression;
}

void KxDbExpressionStorage::removeAt(int index) {
  assertWriteEnabled();
  // The array holds bare pointers, so the object is deleted first and its slot removed after.
  // Later expressions move down by one index.
  delete m_arrExpressions[index];
  m_arrExpressions.removeAt(index);
}

void KxDbExpressionStorage::removeAt(const CString& name) {
  assertWriteEnabled();
  for (int i = 0; i < m_arrExpressions.length(); ++i) {
    if (m_arrExpressions[i]->m_strName.CompareNoCase(name) == 0) {
      // Returning at once ends the loop before the shifted indices matter; names are unique
      // without case when they come through append(). An unknown name changes nothing.
      removeAt(i);
      return;
    }
  }
}

void KxDbExpressionStorage::removeLast() {
  assertWriteEnabled();
  // Needs at least one expression, since the index is not tested further down.
  removeAt(m_arrExpressions.length() - 1);
}

void KxDbExpressionStorage::removeAll() {
  assertWriteEnabled();
  for (int i = 0; i < m_arrExpressions.length(); ++i) delete m_arrExpressions[i];
  // Drops the pointers deleted above. The variable names and callbacks are not touched.
  m_arrExpressions.setLogicalLength(0);
}

// --- property names ---

int KxDbExpressionStorage::propertyCount() const {
  assertReadEnabled();
  return static_cast<int>(m_arrPropertyNames.GetSize());
}

CString KxDbExpressionStorage::propertyAt(int index) const {
  assertReadEnabled();
  return m_arrPropertyNames[index];
}

int KxDbExpressionStorage::propertyIsExist(const CString& name) const {
  assertReadEnabled();
  return indexOfNoCase(m_arrPropertyNames, name) >= 0 ? 1 : 0;
}

int KxDbExpressionStorage::propertyAppend(const CString& name) {
  assertWriteEnabled();
  // The spelling that came first stays: after "Width", adding "WIDTH" gives 0.
  if (indexOfNoCase(m_arrPropertyNames, name) >= 0) return 0;
  m_arrPropertyNames.Add(name);
  return 1;
}

// --- data names ---

int KxDbExpressionStorage::isSemanticDataExist() const { return m_arrSemanticDataNames.GetSize() > 0 ? 1 : 0; }

int KxDbExpressionStorage::semanticDataPropertyIsExist(const CString& name) const {
  // Case counts here, unlike in propertyIsExist().
  return indexOfExact(m_arrSemanticDataNames, name) >= 0 ? 1 : 0;
}

// Adds without looking for an equal entry, unlike propertyAppend().
void KxDbExpressionStorage::semanticDataPropertyAppend(const CString& name) { m_arrSemanticDataNames.Add(name); }

int KxDbExpressionStorage::isObjectDataExist() const { return m_arrObjectDataNames.GetSize() > 0 ? 1 : 0; }

int KxDbExpressionStorage::objectDataPropertyIsExist(const CString& name) const {
  return indexOfExact(m_arrObjectDataNames, name) >= 0 ? 1 : 0;
}

void KxDbExpressionStorage::objectDataPropertyAppend(const CString& name) { m_arrObjectDataNames.Add(name); }

// Gives out the list itself, so changes made through the reference change the storage.
ZcArray<ZcDbObjectId>& KxDbExpressionStorage::arrayObjectDataPropertySetId() { return m_arrObjectDataPropertySetIds; }

const ZcArray<ZcDbObjectId>& KxDbExpressionStorage::arrayObjectDataPropertySetId() const {
  return m_arrObjectDataPropertySetIds;
}

// --- values ---

int KxDbExpressionStorage::calculateValue(const CString& name, COleVariant& value) const {
  KxRsExpression* expression = at(name);
  if (expression == nullptr) return 0;
  double result = 0.0;
  // On an unknown name or a failed evaluation the caller's variant keeps its old content; on
  // success it holds a double.
  if (!expression->getValue(result)) return 0;
  value = result;
  return 1;
}

void KxDbExpressionStorage::initExpressionProperties(KxStFeatureData& featureData, int strings) {
  for (int i = 0; i < featureData.valueCount(); ++i) {
    const KxStValue* value = featureData.valueAt(i);
    // Values that are expressions themselves do not become variable names.
    if (value == nullptr || featureData.valueIsExpression(i) != 0) continue;
    // With strings at 0, text values are left out, leaving the names of the other value types.
    if (strings == 0 && value->valueType() == KxSt::kValueString) continue;
    const CString name = value->name();
    if (!name.IsEmpty() && !propertyIsExist(name)) propertyAppend(name);
  }
  setExpressionGetValueFunc(featureData.m_getValue);
  const KxStFeatureData::GetDataObjectInfoFunc objectInfo = featureData.m_getDataObjectInfo;
  // Without this callback no object data can be reached, so the data names are not offered either.
  // The plain names and the value callback are already in place by then.
  if (objectInfo == nullptr) return;
  // The numeric properties of the semantic registry and of the property
  // sets the feature data uses become "SD:" and "OD:" variable names; a
  // store that cannot be read adds none.
  const KxStFeatureDataSources& sources = kxstFeatureDataSources();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (sources.numericPropertyNames != nullptr) {
    // With no registry source the id is null and the block adds no names, the same as for a
    // database without a registry.
    const ZcDbObjectId registry =
        sources.semanticDataRegistry != nullptr ? sources.semanticDataRegistry(db) : ZcDbObjectId::kNull;
    CStringArray names;
    if (!registry.isNull()) sources.numericPropertyNames(registry, names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) semanticDataPropertyAppend(names[i]);
  }
  // Must run before the loop below, which goes through exactly these sets. Their names all end up
  // in one list, without a note of which set they came from.
  featureData.getUsedPropertySetArray(m_arrObjectDataPropertySetIds);
  if (sources.numericPropertyNames != nullptr) {
    for (int i = 0; i < m_arrObjectDataPropertySetIds.length(); ++i) {
      CStringArray names;
      sources.numericPropertyNames(m_arrObjectDataPropertySetIds[i], names);
      for (INT_PTR k = 0; k < names.GetSize(); ++k) objectDataPropertyAppend(names[k]);
    }
  }
  setExpressionGetDataObjectInfoFunc(objectInfo);
}

// --- filing ---

Zcad::ErrorStatus KxDbExpressionStorage::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  // From here the order is version, expression count, expressions, name count, names;
  // dwgInFields() reads in the same order, so a change to one needs the same change in the other.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeInt32(m_arrExpressions.length());
  for (int i = 0; i < m_arrExpressions.length(); ++i) {
    if (const Zcad::ErrorStatus es = m_arrExpressions[i]->dwgOutFields(filer); es != Zcad::eOk) return es;
  }
  filer->writeInt32(static_cast<std::int32_t>(m_arrPropertyNames.GetSize()));
  for (INT_PTR i = 0; i < m_arrPropertyNames.GetSize(); ++i) filer->writeString(m_arrPropertyNames[i]);
  // The single writes are not checked one by one; a failure among them shows in the filer's
  // status.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbExpressionStorage::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Any other version leaves the present expressions and names as they were, because the lists are
  // emptied only after this test.
  if (version != 1) return filer->filerStatus();
  removeAll();
  // Starting from 0 makes a failed read of the count mean no records; a negative count likewise
  // skips the loop.
  std::int32_t count = 0;
  filer->readInt32(&count);
  // The count is not trusted: the loop stops at the first record that does
  // not read, and nothing is reserved from it.
  for (std::int32_t i = 0; i < count; ++i) {
    auto* expression = new KxRsExpression(nullptr, this);
    if (const Zcad::ErrorStatus es = expression->dwgInFields(filer); es != Zcad::eOk) {
      // The failed expression is not in the list yet, so it is deleted separately. Those read
      // before it go too, so that no partial list remains.
      delete expression;
      removeAll();
      return es;
    }
    m_arrExpressions.append(expression);
  }
  m_arrPropertyNames.RemoveAll();
  std::int32_t names = 0;
  filer->readInt32(&names);
  // The names read so far stay. Reading stops at the first name that does
  // not read: going on would append empty names that were never stored and,
  // for a damaged count of some two thousand million, spin through as many
  // failed reads while the list eats the memory.
  for (std::int32_t i = 0; i < names; ++i) {
    CString name;
    // A failed read may leave the filer's own status at eOk; the substitute error keeps the caller
    // from taking a cut-off list for a complete one.
    if (filer->readString(name) != Zcad::eOk)
      return filer->filerStatus() != Zcad::eOk ? filer->filerStatus() : Zcad::eDwgObjectImproperlyRead;
    m_arrPropertyNames.Add(name);
  }
  return filer->filerStatus();
}

// --- the storage serving an object ---

void KxDbExpressionStorage::addNodeStorageUser(ZcRxClass* cls) {
  std::vector<ZcRxClass*>& classes = NodeStorageUsers();
  // Null and classes already present are ignored, so registering twice still needs only one
  // removal.
  if (cls != nullptr && std::find(classes.begin(), classes.end(), cls) == classes.end()) classes.push_back(cls);
}

void KxDbExpressionStorage::removeNodeStorageUser(ZcRxClass* cls) {
  std::vector<ZcRxClass*>& classes = NodeStorageUsers();
  // A class that was never added leaves the list unchanged.
  classes.erase(std::remove(classes.begin(), classes.end(), cls), classes.end());
}

ZcDbObjectId kxstGetExpressionStorageId(const ZcDbObjectId& id) {
  ZcDbObject* obj = nullptr;
  if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId result;
  const std::vector<ZcRxClass*>& users = NodeStorageUsers();
  // Three kinds of object have an answer: a tree node names its storage, a registered class uses
  // that of its owner node, and a storage stands for itself. Everything else gives null. isA()
  // compares the exact class, so a class derived from one of these does not count unless it is
  // registered itself.
  if (obj->isA() == KxDbTreeNode::desc()) {
    result = static_cast<KxDbTreeNode*>(obj)->expressionStorageId();
    obj->close();
  } else if (std::find(users.begin(), users.end(), obj->isA()) != users.end()) {
    // Read before the object is closed, since the pointer must not be used after that.
    const ZcDbObjectId owner = obj->ownerId();
    obj->close();
    KxDbTreeNode* node = nullptr;
    // The typed open fails for an owner that is not a tree node, and the result then stays null.
    if (!owner.isNull() && zcdbOpenObject(node, owner, ZcDb::kForRead) == Zcad::eOk) {
      result = node->expressionStorageId();
      node->close();
    }
  } else {
    if (obj->isA() == KxDbExpressionStorage::desc()) result = id;
    obj->close();
  }
  return result;
}

namespace kxst {

ZcDbObjectId addExpressionStorage(KxDbTreeNode* node, ZcDbDatabase* db) {
  // An id the node already has is returned even for a null database, so calling this again makes
  // no second storage. The node must be open for writing, as its id is set at the end.
  ZcDbObjectId id = node->expressionStorageId();
  if (!id.isNull() || db == nullptr) return id;
  auto* storage = new KxDbExpressionStorage();
  storage->setOwnerId(node->objectId());
  storage->updateCreated(1);
  if (db->addZcDbObject(id, storage) != Zcad::eOk) {
    // The database did not take the object, so it still belongs to this function.
    delete storage;
    return ZcDbObjectId::kNull;
  }
  // From here on the database owns the storage: it is closed and not deleted.
  storage->close();
  node->setExpressionStorageId(id);
  return id;
}

ZcDbObjectId addExpressionStorage(const ZcDbObjectId& nodeId, ZcDbDatabase* db) {
  KxDbTreeNode* node = nullptr;
  // Null arguments are sorted out before the open. The node is opened for writing because the
  // overload above may store the new id in it.
  if (db == nullptr || nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk)
    return ZcDbObjectId::kNull;
  const ZcDbObjectId id = addExpressionStorage(node, db);
  node->close();
  return id;
}

}  // namespace kxst
