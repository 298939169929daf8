// The feature data binding: value definitions, locations, callbacks, the
// attached expression storage and the process-wide coordinate reference.
#include <appearance/KxStFeatureData.h>

#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsExpression.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStNoValue.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/UcsTable.h>
#include <ed/Ucs.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <mfc/Variant.h>
#include <rx/Abort.h>

#include <cmath>
#include <numbers>

// Binds a feature to the labels and expressions that show its data: an owner supplies value
// definitions, locations and callbacks, and readers then ask by name, index or location number. A
// request for a value tries the attached expressions first, then semantic or object data when the
// name carries its mark, then the feature's own callback, and last the nested feature data of the
// current type. Definitions, nested feature data and the expression storage are owned here and
// copied deeply. The coordinate reference is static state shared by the whole process: it is set
// up before a drawing pass and goes back to world whenever a feature data is cleared.
KxSt::CoordinateReferenceType KxStFeatureData::g_eCoordinateReference = KxSt::kCoordinateReferenceWorld;
CString KxStFeatureData::g_strCoordinateUCSName;
// Takes world coordinates into the chosen coordinate system, so it holds the inverse of that
// system's own matrix. It starts as identity, which leaves points as they are.
ZcGeMatrix3d KxStFeatureData::g_matrixUCS;

namespace {


// A function-local static is built on first use, so a static initialiser elsewhere can register
// sources before this file's own globals exist.
KxStFeatureDataSources& sourcesStore() {
  static KxStFeatureDataSources sources;
  return sources;
}

ZcDbDatabase* workingDb() { return zcdbHostApplicationServices()->workingDatabase(); }

}  // namespace

// The struct is copied, so the caller may pass a local one. Null puts back an empty set, which is
// why users of the sources test each function for null before calling it.
void kxstSetFeatureDataSources(const KxStFeatureDataSources* sources) {
  sourcesStore() = sources != nullptr ? *sources : KxStFeatureDataSources{};
}

const KxStFeatureDataSources& kxstFeatureDataSources() { return sourcesStore(); }

// The storage pointer has to start as null, because clearData deletes whatever it holds. A
// rotation of kNoValue means that no rotation has been set.
KxStFeatureData::KxStFeatureData()
    : m_bDragged(0),
      m_draggedOffset(1.0, 0.0),
      m_bFlipped(0),
      m_rotation(KxSt::kNoValue),
      m_getLocation(nullptr),
      m_getValue(nullptr),
      m_getStationData(nullptr),
      m_getDirection(nullptr),
      m_getDirectionOnLocation(nullptr),
      m_getIsGraphReversed(nullptr),
      m_expressionStorage(nullptr),
      m_getMultiTypeIndex(nullptr),
      m_getDataObjectInfo(nullptr) {}

// Runs the default constructor first: the assignment begins with clearData, which would otherwise
// delete through an uninitialised storage pointer.
KxStFeatureData::KxStFeatureData(const KxStFeatureData& other) : KxStFeatureData() { *this = other; }

// Makes a deep copy, so the two objects can be cleared or destroyed in either order. Callbacks are
// copied as they are and go on reaching the same feature.
KxStFeatureData& KxStFeatureData::operator=(const KxStFeatureData& other) {
  // Assigning to itself would clear the source before copying it.
  if (this == &other) return *this;
  clearData();
  m_getLocation = other.m_getLocation;
  m_getValue = other.m_getValue;
  m_getStationData = other.m_getStationData;
  m_getDirection = other.m_getDirection;
  m_getDirectionOnLocation = other.m_getDirectionOnLocation;
  m_getIsGraphReversed = other.m_getIsGraphReversed;
  m_bDragged = other.m_bDragged;
  m_draggedOffset = other.m_draggedOffset;
  m_bFlipped = other.m_bFlipped;
  m_rotation = other.m_rotation;
  // Captions, numbers and insertion flags are parallel arrays: index i in all three describes one
  // location, so they must grow and shrink together.
  for (int i = 0; i < other.m_locationNumbers.length(); ++i) {
    m_locationCaptions.Add(other.m_locationCaptions.GetAt(i));
    m_locationNumbers.append(other.m_locationNumbers[i]);
    m_locationInsertion.append(other.m_locationInsertion[i]);
  }
  // Definitions, expression kinds and editor flags are parallel in the same way. The definition is
  // cloned because removeAll deletes it in each owner.
  for (int i = 0; i < other.m_values.length(); ++i) {
    m_values.append(other.m_values[i]->clone());
    m_expressionKinds.append(other.m_expressionKinds[i]);
    m_useInEditor.append(other.m_useInEditor[i]);
  }
  if (other.m_expressionStorage != nullptr)
    m_expressionStorage = new KxDbExpressionStorage(*other.m_expressionStorage);
  // The copy constructor is used for nested entries, so their own nested feature data is copied
  // too, level by level.
  for (int i = 0; i < other.m_multiTypes.length(); ++i)
    m_multiTypes.append(new KxStFeatureData(*other.m_multiTypes[i]));
  m_getMultiTypeIndex = other.m_getMultiTypeIndex;
  m_getDataObjectInfo = other.m_getDataObjectInfo;
  return *this;
}

KxStFeatureData::~KxStFeatureData() { clearData(); }

// Frees what the object owns and empties the arrays but keeps the callbacks, so the same feature
// can be described again without reconnecting it. The pointers are deleted before the logical
// length drops to zero, since after that the loops would no longer reach them.
void KxStFeatureData::removeAll() {
  m_locationCaptions.RemoveAll();
  m_locationNumbers.setLogicalLength(0);
  m_locationInsertion.setLogicalLength(0);
  for (int i = 0; i < m_values.length(); ++i) delete m_values[i];
  m_values.setLogicalLength(0);
  m_expressionKinds.setLogicalLength(0);
  m_useInEditor.setLogicalLength(0);
  delete m_expressionStorage;
  m_expressionStorage = nullptr;
  for (int i = 0; i < m_multiTypes.length(); ++i) delete m_multiTypes[i];
  m_multiTypes.setLogicalLength(0);
}

// Goes further than removeAll by dropping the callbacks too. The dragged, flipped and rotation
// state stays, so a caller that wants those reset does it separately. The last call changes state
// shared by the whole process, so clearing or assigning one feature data in the middle of a
// drawing pass also ends the coordinate reference of that pass.
void KxStFeatureData::clearData() {
  removeAll();
  m_getLocation = nullptr;
  m_getValue = nullptr;
  m_getStationData = nullptr;
  m_getDirection = nullptr;
  m_getDirectionOnLocation = nullptr;
  m_getIsGraphReversed = nullptr;
  m_getMultiTypeIndex = nullptr;
  m_getDataObjectInfo = nullptr;
  coordinateReferenceClear();
}

// --- connecting ---

void KxStFeatureData::valueAppend(KxStValue* value, int useInEditor, int isExpression, int isBoolean) {
  // A null definition would be dereferenced by every lookup by name.
  if (value == nullptr) return;
  // Ownership passes to this object here; the caller must not delete the definition afterwards.
  m_values.append(value);
  // Folds two flags into one kind: 0 for a plain value, 1 for an expression, 2 for a boolean
  // expression. The boolean flag counts only together with the expression flag, so (0, 1) still
  // gives 0.
  m_expressionKinds.append(isExpression == 0 ? 0 : (isBoolean != 0 ? 2 : 1));
  m_useInEditor.append(useInEditor);
}

void KxStFeatureData::locationAppend(const CString& caption, unsigned long number, int isInsertion) {
  m_locationCaptions.Add(caption);
  m_locationNumbers.append(number);
  m_locationInsertion.append(isInsertion);
}

// Takes ownership of the nested feature data. Its position in the list is the index that the
// multi-type callback reports, so the order of these calls matters.
void KxStFeatureData::multiTypeAppend(KxStFeatureData* nested) {
  // A null entry would be dereferenced by getValue; this feature data nested
  // in itself would be deleted twice and asked for values without end.
  if (nested != nullptr && nested != this) m_multiTypes.append(nested);
}

void KxStFeatureData::expressionStorageAttach(const ZcDbObjectId& storageId) {
  // A null id leaves the storage attached so far in place, unlike an id that fails to open, which
  // detaches it.
  if (storageId.isNull()) return;
  // The storage id comes from the drawing: one that names another kind of
  // object (a damaged file, or a record of a later version kept as a proxy)
  // leaves the feature data without expressions instead of stopping the host.
  KxDbExpressionStorage* opened = nullptr;
  if (zcdbOpenObject(opened, storageId, ZcDb::kForRead) != Zcad::eOk || opened == nullptr) {
    setExpressionStorage(nullptr, 0);
    return;
  }
  // The callbacks and property names set below belong to one feature, so they go into a private
  // copy and not into the object in the drawing, which is open for read only.
  KxDbExpressionStorage* copy = new KxDbExpressionStorage(*opened);
  setExpressionStorage(copy, 1);
  opened->close();
}

// Takes ownership of the storage and connects it to this feature. Null detaches and frees the
// current one.
void KxStFeatureData::setExpressionStorage(KxDbExpressionStorage* storage, int load) {
  // Attaching the storage already attached must not delete it first.
  if (storage != m_expressionStorage) delete m_expressionStorage;
  m_expressionStorage = storage;
  if (storage == nullptr) return;
  // Hands over the callback as it stands now, so m_getValue should be connected before the storage
  // is attached.
  storage->setExpressionGetValueFunc(m_getValue);

  const KxStFeatureDataSources& sources = kxstFeatureDataSources();
  ZcDbDatabase* db = workingDb();
  const ZcDbObjectId semanticRoot =
      sources.semanticDataRoot != nullptr ? sources.semanticDataRoot(db) : ZcDbObjectId::kNull;
  // Without a semantic data root the setup ends here: no property names are added and the
  // expression values are not loaded, even when load is nonzero.
  if (semanticRoot.isNull()) return;

  if (sources.numericPropertyNames != nullptr) {
    CStringArray names;
    const ZcDbObjectId registry =
        sources.semanticDataRegistry != nullptr ? sources.semanticDataRegistry(db) : ZcDbObjectId::kNull;
    if (!registry.isNull()) sources.numericPropertyNames(registry, names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) storage->semanticDataPropertyAppend(names.GetAt(i));
  }

  // This is a reference into the storage, so the call below fills the storage's own list. Without
  // a data object callback that call returns 0 and leaves the list as it was.
  ZcArray<ZcDbObjectId>& sets = storage->arrayObjectDataPropertySetId();
  getUsedPropertySetArray(sets);
  if (sources.numericPropertyNames != nullptr) {
    for (int i = 0; i < sets.length(); ++i) {
      CStringArray names;
      sources.numericPropertyNames(sets[i], names);
      for (INT_PTR k = 0; k < names.GetSize(); ++k) storage->objectDataPropertyAppend(names.GetAt(k));
    }
  }

  storage->setExpressionGetDataObjectInfoFunc(m_getDataObjectInfo);
  // Comes last, after the storage has its callbacks and property names.
  if (load != 0) loadExpressionValues();
}

// Turns the expressions of the storage into value definitions, so that they can be looked up by
// name like the feature's own values.
void KxStFeatureData::loadExpressionValues() {
  if (m_expressionStorage == nullptr) return;
  for (int i = 0; i < m_expressionStorage->count(); ++i) {
    KxRsExpression* expression = m_expressionStorage->at(i);
    if (expression == nullptr) continue;
    KxStValue* format = expression->valueFormat();
    if (format == nullptr) continue;
    // The format object belongs to this loop until it is appended. A name that is already declared
    // keeps its first definition and the new object is freed, so loading twice adds no duplicates.
    if (valueAt(format->name()) == nullptr)
      valueAppend(format, 1, 1, 0);
    else
      delete format;
  }
}

// --- queries ---

KxStValue* KxStFeatureData::valueAt(int index) const {
  return index >= 0 && index < m_values.length() ? m_values[index] : nullptr;
}

// Compares names with case and returns the first match. The pointer still belongs to this object
// and dies with removeAll.
KxStValue* KxStFeatureData::valueAt(const CString& name) const {
  for (int i = 0; i < m_values.length(); ++i)
    if (m_values[i]->name() == name) return m_values[i];
  return nullptr;
}

int KxStFeatureData::valueUseInEditor(int index) const {
  return index >= 0 && index < m_useInEditor.length() ? m_useInEditor[index] : 0;
}

// Kinds 1 and 2 both count as expressions; an index out of range gives 0.
int KxStFeatureData::valueIsExpression(int index) const {
  return index >= 0 && index < m_expressionKinds.length() && m_expressionKinds[index] != 0 ? 1 : 0;
}

int KxStFeatureData::valueIsExpression(const CString& name) const {
  for (int i = 0; i < m_values.length(); ++i)
    if (m_values[i]->name() == name) return valueIsExpression(i);
  return 0;
}

int KxStFeatureData::valueExpressionIsBoolean(int index) const {
  return index >= 0 && index < m_expressionKinds.length() && m_expressionKinds[index] == 2 ? 1 : 0;
}

CString KxStFeatureData::locationCaption(int index) const {
  return index >= 0 && index < m_locationNumbers.length() ? m_locationCaptions.GetAt(index) : CString();
}

unsigned long KxStFeatureData::locationNumber(int index) const {
  return index >= 0 && index < m_locationNumbers.length() ? m_locationNumbers[index] : kNoLocation;
}

// If several locations carry the insertion flag, the first one added wins.
unsigned long KxStFeatureData::locationIsertion() const {
  for (int i = 0; i < m_locationInsertion.length(); ++i)
    if (m_locationInsertion[i] != 0) return m_locationNumbers[i];
  return kNoLocation;
}

int KxStFeatureData::getLocation(unsigned long location, ZcGePoint2d& point, const KxRsLabelEntity* component) const {
  return m_getLocation != nullptr ? m_getLocation(location, point, component) : 0;
}

// Returns nonzero when value was filled. The sources are tried in a fixed order, so an expression
// hides a plain value of the same name.
int KxStFeatureData::getValue(const CString& name, COleVariant& value, const KxStValue* format) {
  // The main callback is required even for names that another source could answer: without it the
  // feature counts as unconnected.
  if (m_getValue == nullptr) return 0;

  if (m_expressionStorage != nullptr) {
    KxRsExpression* expression = m_expressionStorage->at(name);
    double result = 0.0;
    // An expression that cannot be evaluated is not an error here; the search goes on with the
    // other sources.
    if (expression != nullptr && expression->getValue(result) != 0) {
      value = COleVariant(result);
      return 1;
    }
  }

  const KxStFeatureDataSources& data = kxstFeatureDataSources();
  // The mark is looked for anywhere in the name, not just at its start. Once it is found, the
  // answer of semantic data is final and the callback below is not asked.
  if (name.Find(L"SD:") >= 0) {
    if (m_getDataObjectInfo == nullptr) return 0;
    ZcDbObjectId object;
    if (m_getDataObjectInfo(object) == 0 || object.isNull()) return 0;
    CString property;
    KxStValue::getSemanticDataValueName(name, property);
    return data.semanticValueForCaption != nullptr ? data.semanticValueForCaption(object, property, value, workingDb())
                                                   : 0;
  }
  if (name.Find(L"OD:") >= 0) {
    if (m_getDataObjectInfo == nullptr) return 0;
    ZcDbObjectId object;
    if (m_getDataObjectInfo(object) == 0 || object.isNull()) return 0;
    CString setName, property;
    KxStValue::getObjectDataValueName(name, setName, property);
    // The set is named inside the value name, so it has to be resolved to an id in the working
    // database before the property can be read.
    const ZcDbObjectId setId =
        data.propertySetIdByName != nullptr ? data.propertySetIdByName(setName, workingDb()) : ZcDbObjectId::kNull;
    if (setId.isNull() || data.objectDataValueForCaption == nullptr) return 0;
    return data.objectDataValueForCaption(object, setId, property, value);
  }

  const int result = m_getValue(name, value, format);
  if (result != 0) return result;
  if (m_multiTypes.length() == 0 || m_getMultiTypeIndex == nullptr) return 0;
  int index = 0;
  // The callback must return exactly 1 and an index within the list. With two nested entries, 0
  // and 1 are accepted and 2 gives no value.
  if (m_getMultiTypeIndex(index) != 1 || index < 0 || index >= m_multiTypes.length()) return 0;
  return m_multiTypes[index]->getValue(name, value, format);
}

int KxStFeatureData::getStationData(const CString& name, KxSt::ValueType type, COleVariant& value) const {
  return m_getStationData != nullptr ? m_getStationData(name, type, value) : 0;
}

// A callback that knows the location takes precedence, and its result is returned even when it is
// 0, with no second try through the general one.
int KxStFeatureData::getFeatureDirection(ZcGeVector2d& direction, unsigned long location) const {
  if (m_getDirectionOnLocation != nullptr) return m_getDirectionOnLocation(direction, location);
  if (m_getDirection != nullptr) return m_getDirection(direction);
  return 0;
}

int KxStFeatureData::isGraphReversed() const {
  if (m_getIsGraphReversed == nullptr) return 0;
  int reversed = 0;
  m_getIsGraphReversed(reversed);
  return reversed;
}

void KxStFeatureData::setDraggedParams(int dragged, ZcGeVector2d offset) {
  m_bDragged = dragged;
  m_draggedOffset = offset;
}

KxStFeatureData* KxStFeatureData::multiTypeAt(int index) const {
  return index >= 0 && index < m_multiTypes.length() ? m_multiTypes[index] : nullptr;
}

// Gives -1 when there is no current type. The callback's index is passed on unchecked, and
// multiTypeAt turns one out of range into null.
int KxStFeatureData::multiTypeCurrentTypeIndex() const {
  if (m_multiTypes.length() == 0 || m_getMultiTypeIndex == nullptr) return -1;
  int index = -1;
  m_getMultiTypeIndex(index);
  return index;
}

// Returns 0 and leaves the array alone when no data object can be supplied. Otherwise the array is
// emptied first, and 1 may come with an empty result.
int KxStFeatureData::getUsedSemanticNumberArray(ZcArray<int>& numbers) const {
  if (m_getDataObjectInfo == nullptr) return 0;
  numbers.setLogicalLength(0);
  const KxStFeatureDataSources& sources = kxstFeatureDataSources();
  if (sources.semanticPropertyNumbers != nullptr) sources.semanticPropertyNumbers(workingDb(), numbers);
  return 1;
}

int KxStFeatureData::getUsedPropertySetArray(ZcArray<ZcDbObjectId>& ids) const {
  if (m_getDataObjectInfo == nullptr) return 0;
  const KxStFeatureDataSources& sources = kxstFeatureDataSources();
  const ZcDbObjectId root = sources.objectDataRoot != nullptr ? sources.objectDataRoot(workingDb()) : ZcDbObjectId::kNull;
  if (root.isNull()) return 1;
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, root, ZcDb::kForRead) == Zcad::eOk && node != nullptr) {
    ZcDbObjectIdArray found;
    node->getObjectArray(found, 1);
    // Replaces the caller's list. When the root is null or does not open, the list keeps its
    // former contents although the result is still 1.
    ids = found;
    node->close();
  }
  return 1;
}

// --- coordinate reference ---

void KxStFeatureData::coordinateReferenceInit(const KxSt::CoordinateReferenceType& reference, const CString& ucsName) {
  g_eCoordinateReference = reference;
  g_strCoordinateUCSName = ucsName;

  ZcGeMatrix3d matrix;  // identity
  if (reference == KxSt::kCoordinateReferenceUCS) {
    ZcGeMatrix3d ucs;
    // Without a current UCS the matrix stays identity, so coordinates come out as world
    // coordinates. The same holds below for a named UCS that is not found.
    if (zcdbUcsMatrix(ucs, workingDb())) matrix = ucs;
  } else if (reference == KxSt::kCoordinateReferenceNamedUCS) {
    ZcDbDatabase* db = workingDb();
    ZcDbUCSTable* table = nullptr;
    if (db != nullptr && db->getUCSTable(table, ZcDb::kForRead) == Zcad::eOk && table != nullptr) {
      ZcDbUCSTableRecord* record = nullptr;
      if (table->getAt(ucsName, record, ZcDb::kForRead) == Zcad::eOk && record != nullptr) {
        const ZcGeVector3d x = record->xAxis();
        const ZcGeVector3d y = record->yAxis();
        // Shifts the result of atan2 from -pi..pi to 0..2*pi, so that the two angles can be
        // compared: -pi/2 becomes 3*pi/2.
        const auto planAngle = [](const ZcGeVector3d& v) {
          double a = std::atan2(v.y, v.x);
          if (a < 0.0) a += 2.0 * std::numbers::pi;
          return a;
        };
        const ZcGeVector3d z = planAngle(y) > planAngle(x) ? ZcGeVector3d(0, 0, 1) : ZcGeVector3d(0, 0, -1);
        matrix.setCoordSystem(record->origin(), x, y, z);
        record->close();
      }
      table->close();
    }
  }
  // The matrix built above leads from the UCS to the world, while labels need the way back. With
  // an unrotated UCS at (100, 50), the world point (110, 55) then translates to (10, 5).
  g_matrixUCS = matrix.inverse();
}

void KxStFeatureData::coordinateReferenceClear() {
  g_eCoordinateReference = KxSt::kCoordinateReferenceWorld;
  g_strCoordinateUCSName.Empty();
}

// Treats the point as lying at elevation 0 and drops the z that the transform yields.
ZcGePoint2d KxStFeatureData::coordinateTranslate(const ZcGePoint2d& point) {
  ZcGePoint3d p(point.x, point.y, 0.0);
  p.transformBy(g_matrixUCS);
  return ZcGePoint2d(p.x, p.y);
}
