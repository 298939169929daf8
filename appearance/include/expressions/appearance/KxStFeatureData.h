// KxStFeatureData: the binding through which an object offers its data to
// label styles, table styles and expressions: named value definitions
// (owned typed values) that templates may use, numbered locations a label
// may hang on, and callbacks through which the current object answers for
// values, points, directions and flags while a label or a table row is
// produced.
//
// The binding knows nothing of objects. An object module connects it before
// drawing (removeAll or clearData, the callback setters, valueAppend,
// locationAppend, multiTypeAppend, expressionStorageAttach) and the owner
// disconnects it afterwards with clearData. The callbacks take no context:
// the module keeps the object being labelled in module-level state.
//
// The coordinate reference (world, current UCS or a named UCS) is one state
// for the whole process: it is prepared before each label or table is
// produced, and clearData resets its kind and name (not the matrix).
#pragma once

#include <appearance/KxStLabelTypes.h>
#include <appearance/KxStValueTypes.h>

#include <db/ObjectId.h>
#include <ge/Matrix3d.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class COleVariant;
class KxDbExpressionStorage;
class KxRsLabelEntity;
class KxStValue;
class ZcDbDatabase;

class KxStFeatureData {
public:
  using GetLocationFunc = int (*)(unsigned long location, ZcGePoint2d& point, const KxRsLabelEntity* component);
  using GetValueFunc = int (*)(const CString& name, COleVariant& value, const KxStValue* format);
  using GetStationDataFunc = int (*)(const CString& name, KxSt::ValueType type, COleVariant& value);
  using GetDirectionFunc = int (*)(ZcGeVector2d& direction);
  using GetDirectionOnLocationFunc = int (*)(ZcGeVector2d& direction, unsigned long location);
  using GetIsGraphReversedFunc = int (*)(int& reversed);
  using GetMultiTypeIndexFunc = int (*)(int& index);
  using GetDataObjectInfoFunc = int (*)(ZcDbObjectId& id);

  KxStFeatureData();
  KxStFeatureData(const KxStFeatureData& other);
  // Clears this one first (the shared coordinate reference included), then
  // copies callbacks, per-draw state, locations, clones of the values, a
  // copy of the expression storage and copies of the nested feature data.
  KxStFeatureData& operator=(const KxStFeatureData& other);
  virtual ~KxStFeatureData();

  // Deletes the values, locations, expression storage and nested feature
  // data; keeps the callbacks, the per-draw state and the coordinate
  // reference.
  void removeAll();
  // removeAll, the eight callbacks cleared, the coordinate reference reset
  // to world with no UCS name (the matrix stays).
  void clearData();

  // --- connecting ---
  void setFeatureGetLocationFunc(GetLocationFunc func) { m_getLocation = func; }
  void setFeatureGetValueFunc(GetValueFunc func) { m_getValue = func; }
  void setFeatureGetStationDataFunc(GetStationDataFunc func) { m_getStationData = func; }
  void setFeatureGetDirectionFunc(GetDirectionFunc func) { m_getDirection = func; }
  void setFeatureGetDirectionOnLocationFunc(GetDirectionOnLocationFunc func) { m_getDirectionOnLocation = func; }
  void setFeatureGetIsGraphReversedFunc(GetIsGraphReversedFunc func) { m_getIsGraphReversed = func; }
  void setFeatureGetMultiTypeFeatureIndexFunc(GetMultiTypeIndexFunc func) { m_getMultiTypeIndex = func; }
  void setFeatureGetDataObjectInfoFunc(GetDataObjectInfoFunc func) { m_getDataObjectInfo = func; }

  // Takes ownership of the value (null is ignored). The expression kind is
  // 0 for a plain value, 1 for an expression, 2 for one with a Boolean
  // result.
  void valueAppend(KxStValue* value, int useInEditor, int isExpression, int isBoolean);
  void locationAppend(const CString& caption, unsigned long number, int isInsertion);
  // Takes ownership (null is ignored).
  void multiTypeAppend(KxStFeatureData* nested);

  // Attaches a database-free copy of the storage with this id; a null id
  // does nothing. A storage that does not open stops the host.
  void expressionStorageAttach(const ZcDbObjectId& storageId);
  // Replaces the attached storage (which is deleted) by `storage`, owned
  // from now on; installs this binding's callbacks in it, offers it the
  // numeric semantic and object-data property names, and with `load` set
  // appends its expressions as values.
  void setExpressionStorage(KxDbExpressionStorage* storage, int load);
  // Appends the value format of each expression whose name no value has yet
  // (expressions with a Boolean result have none).
  void loadExpressionValues();

  // --- queries ---
  int valueCount() const { return m_values.length(); }
  // Null for an index out of range.
  KxStValue* valueAt(int index) const;
  // The first value with exactly this name (case-sensitive), or null.
  KxStValue* valueAt(const CString& name) const;
  int valueUseInEditor(int index) const;
  int valueIsExpression(int index) const;
  int valueIsExpression(const CString& name) const;
  int valueExpressionIsBoolean(int index) const;

  int locationCount() const { return m_locationNumbers.length(); }
  CString locationCaption(int index) const;
  unsigned long locationNumber(int index) const;
  // The number of the first location flagged as insertion point, or
  // 0xFFFFFFFF.
  unsigned long locationIsertion() const;

  int getLocation(unsigned long location, ZcGePoint2d& point, const KxRsLabelEntity* component) const;
  // The current value of a name: 0 at once without a value callback; an
  // attached expression of that name; "SD:" and "OD:" names through the
  // data-object callback and the property data; else the value callback,
  // and when it has none, the nested feature data of the current kind.
  int getValue(const CString& name, COleVariant& value, const KxStValue* format);
  int getStationData(const CString& name, KxSt::ValueType type, COleVariant& value) const;
  // The direction-on-location callback when set, else the direction
  // callback, else 0.
  int getFeatureDirection(ZcGeVector2d& direction, unsigned long location) const;
  // The flag the callback writes (its result is not used); 0 without one.
  int isGraphReversed() const;

  // Per-draw state of the label being drawn.
  int isDragged() const { return m_bDragged; }
  ZcGeVector2d getDraggedOffset() const { return m_draggedOffset; }
  void setDraggedParams(int dragged, ZcGeVector2d offset);
  // Clears the flag only.
  void resetDraggedParams() { m_bDragged = 0; }
  int isFlipped() const { return m_bFlipped; }
  void setIsFlipped(int flipped) { m_bFlipped = flipped; }
  double rotation() const { return m_rotation; }
  void setRotation(double rotation) { m_rotation = rotation; }

  int isMultiType() const { return m_multiTypes.length() > 0 ? 1 : 0; }
  int multiTypeCount() const { return m_multiTypes.length(); }
  KxStFeatureData* multiTypeAt(int index) const;
  // -1 without nested feature data or index callback; else the index the
  // callback writes (preset to -1; its result is not used).
  int multiTypeCurrentTypeIndex() const;

  KxDbExpressionStorage* expressionStorage() const { return m_expressionStorage; }

  int isSemanticDataExist() const { return m_getDataObjectInfo != nullptr ? 1 : 0; }
  int isObjectDataExist() const { return m_getDataObjectInfo != nullptr ? 1 : 0; }
  // 0 without the data-object callback; else the numbers of all semantic
  // properties of the working drawing, and 1.
  int getUsedSemanticNumberArray(ZcArray<int>& numbers) const;
  // 0 without the data-object callback; else the property sets under the
  // working drawing's object-data root in key order (unchanged without a
  // root), and 1.
  int getUsedPropertySetArray(ZcArray<ZcDbObjectId>& ids) const;

  // --- coordinate reference (process-wide) ---
  static void coordinateReferenceInit(const KxSt::CoordinateReferenceType& reference, const CString& ucsName);
  // World, no name; the matrix stays.
  static void coordinateReferenceClear();
  static KxSt::CoordinateReferenceType coordinateReference() { return g_eCoordinateReference; }
  static CString coordinateUCSName() { return g_strCoordinateUCSName; }
  // The point at elevation 0 carried into the reference system.
  static ZcGePoint2d coordinateTranslate(const ZcGePoint2d& point);

  static KxSt::CoordinateReferenceType g_eCoordinateReference;
  static CString g_strCoordinateUCSName;
  static ZcGeMatrix3d g_matrixUCS;

private:
  // The expression storage takes the value and data-object callbacks when
  // it offers the feature data's values as variables.
  friend class KxDbExpressionStorage;

  // The location number that no location has.
  static constexpr unsigned long kNoLocation = 0xFFFFFFFFul;

  ZcArray<KxStValue*> m_values;
  ZcArray<int> m_expressionKinds;
  ZcArray<int> m_useInEditor;
  CStringArray m_locationCaptions;
  ZcArray<unsigned long> m_locationNumbers;
  ZcArray<int> m_locationInsertion;
  int m_bDragged;
  ZcGeVector2d m_draggedOffset;
  int m_bFlipped;
  double m_rotation;
  GetLocationFunc m_getLocation;
  GetValueFunc m_getValue;
  GetStationDataFunc m_getStationData;
  GetDirectionFunc m_getDirection;
  GetDirectionOnLocationFunc m_getDirectionOnLocation;
  GetIsGraphReversedFunc m_getIsGraphReversed;
  KxDbExpressionStorage* m_expressionStorage;
  ZcArray<KxStFeatureData*> m_multiTypes;
  GetMultiTypeIndexFunc m_getMultiTypeIndex;
  GetDataObjectInfoFunc m_getDataObjectInfo;
};

// The property-data lookups the feature data needs beyond the values that
// KxStExpressionDataSources answers. The semantic-data and object-data
// managers install them when they start; without them the lists are empty
// and no root exists.
struct KxStFeatureDataSources {
  // The numbers of all semantic properties of the database.
  void (*semanticPropertyNumbers)(ZcDbDatabase* db, ZcArray<int>& numbers) = nullptr;
  // The tree node holding the object-data property sets, or the null id.
  ZcDbObjectId (*objectDataRoot)(ZcDbDatabase* db) = nullptr;
  // The semantic-data root and its registry (a property set), or null ids.
  ZcDbObjectId (*semanticDataRoot)(ZcDbDatabase* db) = nullptr;
  ZcDbObjectId (*semanticDataRegistry)(ZcDbDatabase* db) = nullptr;
  // The expression names (nameForExpression) of the integer and real
  // properties of a property set, appended to `names`.
  void (*numericPropertyNames)(const ZcDbObjectId& setId, CStringArray& names) = nullptr;
  // The value of semantic property `property` of `object` in `db` as a
  // template shows it (a yes/no value as its caption); 1 when it has one.
  int (*semanticValueForCaption)(const ZcDbObjectId& object, const CString& property, COleVariant& value,
                                 ZcDbDatabase* db) = nullptr;
  // The object-data property set of that name in `db`, or the null id.
  ZcDbObjectId (*propertySetIdByName)(const CString& setName, ZcDbDatabase* db) = nullptr;
  // The value of property `property` of `object` in set `setId` as a
  // template shows it; 1 when it has one.
  int (*objectDataValueForCaption)(const ZcDbObjectId& object, const ZcDbObjectId& setId, const CString& property,
                                   COleVariant& value) = nullptr;
};

// Installs the sources (copied); null removes them.
void kxstSetFeatureDataSources(const KxStFeatureDataSources* sources);
const KxStFeatureDataSources& kxstFeatureDataSources();
