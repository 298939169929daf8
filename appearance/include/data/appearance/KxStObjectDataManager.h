// KxStObjectDataManager: the process-wide door to object data, the user
// property sets of a drawing, their attachment to drawing objects and the
// values kept for each attached object in the sets' storages.
//
// Where the data live:
//  - the sets are the entries of the tree node "General_Object_Data" under
//    "General" of the drawing's style tree (keys compare without case);
//  - an object carries a set when its extended data under the application
//    "GENERAL_OBJECT_DATA" hold the set's handle (group 1005);
//  - the values are the object's record in the set's storage.
//
// A transient object reactor (KxStObjectDataReactor) is attached to every
// object given object data, and again by createDataConnection after each
// drawing load. It keeps the storages in step: an erased object loses its
// records (its extended data still name the sets; unerasing brings nothing
// back); a copy of an object carries the extended data but gets no record.
//
// Properties are named in templates and expressions "OD:" + set + ":" +
// property. Requests for the semantic registry set of the working drawing
// are handed to the semantic-data manager.
#pragma once

#include <appearance/KxStDataPropertyTypes.h>

#include <db/ObjectId.h>
#include <db/DbEnums.h>
#include <db/ObjectReactor.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <unordered_map>
#include <utility>

class COleVariant;
class KxDbDataStorage;
class KxStValue;
class ZcDbDatabase;

class KxStObjectDataReactor : public ZcDbObjectReactor {
public:
  KxStObjectDataReactor() = default;
  ~KxStObjectDataReactor() override = default;

  void copied(const ZcDbObject* object, const ZcDbObject* copy) override;
  void erased(const ZcDbObject* object, bool erasing = true) override;
  void modified(const ZcDbObject*) override {}
};

class KxStObjectDataManager {
public:
  static KxStObjectDataManager* instance();
  virtual ~KxStObjectDataManager();
  KxStObjectDataManager(const KxStObjectDataManager&) = delete;
  KxStObjectDataManager& operator=(const KxStObjectDataManager&) = delete;

  // "General_Object_Data" of the drawing, or null (nothing cached then). A
  // "General" entry that does not open as a tree node stops the host.
  ZcDbObjectId objectDataRoot(ZcDbDatabase* db);
  void getAllPropertySetArray(ZcArray<ZcDbObjectId>& ids, ZcDbDatabase* db);
  ZcDbObjectId propertySetIdByName(const CString& name, ZcDbDatabase* db);

  int objectAppendPropertySet(const ZcDbObjectId& object, const ZcDbObjectId& set);
  int objectRemovePropertySet(const ZcDbObjectId& object, const ZcDbObjectId& set);
  int objectIsPropertySetExist(const ZcDbObjectId& object, const ZcDbObjectId& set);
  int objectGetPropertySetArray(const ZcDbObjectId& object, ZcArray<ZcDbObjectId>& sets);
  int objectClearDataPropertySet(const ZcDbObjectId& object, const ZcDbObjectId& set);
  int objectErased(const ZcDbObjectId& object, const ZcDbObjectId& set);

  int getValue(const ZcDbObjectId& object, const ZcDbObjectId& set, const CString& property, COleVariant& value);
  // With `update`, the object is marked modified and redrawn whatever the
  // result of the store.
  int setValue(const ZcDbObjectId& object, const ZcDbObjectId& set, const CString& property,
               const COleVariant& value, int update);
  // An empty property name copies every property the source has a value for.
  int copyValue(const ZcDbObjectId& source, const ZcDbObjectId& target, const ZcDbObjectId& set,
                const CString& property, int update);
  // As getValue; a Boolean value becomes its caption text.
  int getValueForCaption(const ZcDbObjectId& object, const ZcDbObjectId& set, const CString& property,
                         COleVariant& value);
  // A new formatter (owned by the caller) for an "OD:set:property" name.
  int getPropertyKxStValue(const CString& valueName, KxStValue*& value);
  KxSt::DataPropertyType propertyType(const ZcDbObjectId& set, const CString& property);
  int convertValueNameToGuid(const ZcDbObjectId& set, const CString& property, CString& guidText);

  // Attaches the reactor to every object of the working drawing that
  // carries object data; run after every drawing load.
  int createDataConnection();

protected:
  friend class KxStObjectDataReactor;
  KxDbDataStorage* storageByPropertySetId(const ZcDbObjectId& set, ZcDb::OpenMode mode);
  KxStObjectDataReactor* objectDataReactor() const { return m_pReactor; }
  static void setObjectDataReactorActive(int active);

private:
  KxStObjectDataManager();
  void touchAndRedraw(const ZcDbObjectId& object);
  int isSemanticRegistrySet(const ZcDbObjectId& set) const;

  // Database address -> (its serial number, the root): a later database at
  // the same address has another serial and is looked up afresh.
  std::unordered_map<ZcDbDatabase*, std::pair<std::uint32_t, ZcDbObjectId>> m_roots;
  KxStObjectDataReactor* m_pReactor;
};

KxStObjectDataManager* kxstObjectDataManager();
