// KxDbExpressionStorage: the named user expressions of one kind of style,
// with the names those expressions may use as variables and the callbacks
// through which a variable gets its value.
//
// Each object module attaches one storage to each node of its style tree
// (KxDbTreeNode::expressionStorageId). To draw a label or a table, the
// feature data takes a copy that is not in the database, installs the
// labelled object's callbacks into it and adds the object's data-property
// names; each expression is then one more named value.
//
// Filed: the style object's fields, then version 1, the expressions (each as
// its own inline record) and the property names. The data-name lists and
// the callbacks live only in memory.
#pragma once

#include <appearance/KxDbStyleObject.h>

#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbTreeNode;
class KxRsExpression;
class KxStFeatureData;
class KxStValue;
class ZcDbDatabase;
class ZcRxClass;

class KxDbExpressionStorage : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbExpressionStorage);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // Gives a variable's value (a 32-bit integer or a double) for the current
  // object; 1 when it has one.
  using GetValueFunc = int (*)(const CString& name, COleVariant& value, const KxStValue* format);
  // Names the object whose object data and semantic data the "OD:" and "SD:"
  // variables read; 1 when it did.
  using GetDataObjectInfoFunc = int (*)(ZcDbObjectId& object);

  KxDbExpressionStorage();
  KxDbExpressionStorage(const KxDbExpressionStorage& other);
  KxDbExpressionStorage& operator=(const KxDbExpressionStorage& other);
  ~KxDbExpressionStorage() override;

  int count() const;
  // Null for an index outside 0 <= index < count().
  KxRsExpression* at(int index) const;
  // The expression of that name, ignoring case; null when none.
  KxRsExpression* at(const CString& name) const;
  int isExist(const CString& name) const;
  // A new empty expression of type 2 named `name` ("_" put in front when
  // missing); null for an empty or taken name. The storage owns it.
  KxRsExpression* append(const CString& name);
  // An index outside the list, or removeLast on an empty storage, does nothing.
  void removeAt(int index);
  void removeAt(const CString& name);
  void removeLast();
  void removeAll();

  // Names of the labelled object's values usable as {variables}; unique
  // ignoring case.
  int propertyCount() const;
  CString propertyAt(int index) const;  // empty outside the list
  int propertyIsExist(const CString& name) const;
  int propertyAppend(const CString& name);

  GetValueFunc expressionGetValueFunc() const { return m_pGetValueFunc; }
  void setExpressionGetValueFunc(GetValueFunc func) { m_pGetValueFunc = func; }
  GetDataObjectInfoFunc expressionGetDataObjectInfoFunc() const { return m_pGetDataObjectInfoFunc; }
  void setExpressionGetDataObjectInfoFunc(GetDataObjectInfoFunc func) { m_pGetDataObjectInfoFunc = func; }

  // The value of the named expression as a double variant; 0 when there is
  // no such expression or it cannot be evaluated.
  int calculateValue(const CString& name, COleVariant& value) const;

  // Offers the plain values of the feature data (strings only when
  // `strings` is set) as property names and takes its value callback; with
  // a data-object callback, also the numeric semantic and object-data
  // property names and that callback.
  void initExpressionProperties(KxStFeatureData& featureData, int strings);

  // Variable names of the numeric semantic-data ("SD:" property) and
  // object-data ("OD:" set ":" property) properties; matched exactly.
  int isSemanticDataExist() const;
  int semanticDataPropertyIsExist(const CString& name) const;
  void semanticDataPropertyAppend(const CString& name);
  int isObjectDataExist() const;
  int objectDataPropertyIsExist(const CString& name) const;
  void objectDataPropertyAppend(const CString& name);
  ZcArray<ZcDbObjectId>& arrayObjectDataPropertySetId();
  const ZcArray<ZcDbObjectId>& arrayObjectDataPropertySetId() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // Classes (exact) whose objects use the storage of the tree node that
  // owns them; the module enters label styles when it registers its classes.
  static void addNodeStorageUser(ZcRxClass* cls);
  static void removeNodeStorageUser(ZcRxClass* cls);

private:
  ZcArray<KxRsExpression*> m_arrExpressions;
  CStringArray m_arrPropertyNames;
  CStringArray m_arrSemanticDataNames;
  ZcArray<ZcDbObjectId> m_arrObjectDataPropertySetIds;
  CStringArray m_arrObjectDataNames;
  GetValueFunc m_pGetValueFunc;
  GetDataObjectInfoFunc m_pGetDataObjectInfoFunc;
};

// The expression storage used below a tree node or by an object of a class
// entered with addNodeStorageUser, or the id itself for an expression
// storage; null otherwise.
ZcDbObjectId kxstGetExpressionStorageId(const ZcDbObjectId& id);

namespace kxst {

// Gives a tree node (open for write) a new expression storage that it owns,
// stamped as built in, when it has none. The node's storage; null when it
// has none and `db` is null or the storage cannot be added.
ZcDbObjectId addExpressionStorage(KxDbTreeNode* node, ZcDbDatabase* db);
// The same for the node `nodeId`, opened for write here; null when `db` is
// null or the node does not open.
ZcDbObjectId addExpressionStorage(const ZcDbObjectId& nodeId, ZcDbDatabase* db);

}  // namespace kxst
