// The built-in default objects of the module's style trees: the marker
// style, the six general label styles, the ten general table styles, the
// expression storages with their predefined expression, the semantic and
// quantity registries, the object-data property set and the slope styles.
// Every object is stamped as built-in and typed by its style type; objects
// are made only when their name is free in their node, in the drawing that
// is being prepared.
#include "KxTcStyleManager.h"

#include "KxDbSlope2dStyle.h"
#include "KxTcAppInternal.h"
#include "KxDbTableDataCommonEntityArea.h"
#include "KxDbTableDataCommonEntityLine.h"
#include "KxDbTableDataCommonEntityPoint.h"
#include "KxDbTableDataCommonEntitySummary.h"
#include "KxDbTableDataCommonLayerSummary.h"
#include "KxDbTableDataCurveEntityPointOn.h"
#include "KxDbTableDataCurveEntitySegment.h"
#include "KxDbTableDataQuantityDetailed.h"
#include "KxDbTableDataQuantitySummary.h"

#include <appearance/KxDbDataPropertySet.h>
#include <appearance/KxDbExpressionStorage.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbMarkerStyle.h>
#include <appearance/KxDbQuantityDataRegistry.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsExpression.h>
#include <appearance/KxRsLabelDraggedState.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueBase.h>
#include <appearance/KxStValueNumeric.h>
#include <db/Database.h>
#include <toolkit/KxUtColor.h>

#include <memory>
#include <string>

using namespace KxTc;

namespace {

// The anchor name given to texts and lines that hang on the labelled object itself, not on another
// part of the label. It is stored in the drawing as data, so it must stay exactly as written.
constexpr const wchar_t* kDsObject = L"<ОБЪЕКТ>";

// Opens a node for write; null when it cannot be.
KxDbTreeNode* DsOpenNode(const ZcDbObjectId& id) {
  KxDbTreeNode* node = nullptr;
  // On success the node stays open for write. The routines below that open a node this way close
  // it on every path after that.
  if (id.isNull() || zcdbOpenObject(node, id, ZcDb::kForWrite) != Zcad::eOk) return nullptr;
  return node;
}

// Looks the name up in an open node. An entry that exists but holds a null id counts as free, so a
// default object can be made in its place.
bool DsNameTaken(KxDbTreeNode* node, const CString& name) {
  ZcDbObjectId id;
  return node->at(name, id) != 0 && !id.isNull();
}

// Adds an object to the drawing and enters it in the node (owned); its id,
// null (and the object deleted) when the drawing refuses it.
ZcDbObjectId DsEnter(KxDbTreeNode* node, const CString& name, ZcDbObject* object, ZcDbDatabase* db) {
  ZcDbObjectId id;
  // Until this call succeeds the object belongs to this function, which is why the refusal branch
  // deletes it. Once added it belongs to the drawing and may only be closed.
  if (db->addZcDbObject(id, object) != Zcad::eOk) {
    delete object;
    return ZcDbObjectId::kNull;
  }
  // The object is closed before the node records it, as the entry needs only the id. Callers must
  // finish all changes to the object before DsEnter, because their pointer is of no use
  // afterwards, whether the object was added or deleted.
  object->close();
  node->setAt(name, id, true);
  return id;
}

// The format string of a default value field.
std::wstring DsField(KxSt::ValueType type, const wchar_t* name, int signMode = -1, int precision = -1) {
  // Builds a default value of the type under the field name, adjusts it and keeps only its format
  // string; the value itself is freed on return. When no value can be made the result is empty,
  // and the label then shows just its fixed text.
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, nullptr));
  if (!value) return std::wstring();
  // Sign and precision apply to numeric values only, and -1 leaves the default of either. For
  // instance (L"Радиус", 3, 0) sets sign mode 3 and precision 0, while (L"Длина", 3) sets the sign
  // mode and leaves the precision alone.
  if (KxStValueDouble* real = value->asDouble()) {
    if (signMode >= 0) real->setSign(static_cast<KxSt::SignType>(signMode));
    if (precision >= 0) real->setPrecision(static_cast<KxSt::PrecisionType>(precision));
  }
  return std::wstring(value->formatString().GetString());
}

// One text of a default label style; a NaN angle keeps the constructor's.
struct DsText {
  const wchar_t* name;
  std::wstring contents;
  int anchorPoint;
  double offsetX;
  double offsetY;
  double angle;
  int attachment;
  const wchar_t* color;
};

// Marks an angle that is not to be set. The comparison is exact, so pass this constant itself; 0
// is a real angle and overrides the constructor's.
constexpr double kDsKept = 1e300;

// Turns one DsText into a text entity at the end of the style's layout. The entity is not freed
// here, as the layout receives the pointer. The height is 2.5 for every default text; place,
// angle, attachment and colour come from the description.
void DsAppendText(KxDbLabelStyle* style, const DsText& t) {
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(t.name));
  text->anchorEntity().setValue(CString(kDsObject));
  text->anchorPoint().setValue(t.anchorPoint);
  text->contents().setValue(CString(t.contents.c_str()));
  text->height().setValue(2.5);
  text->offsetX().setValue(t.offsetX);
  text->offsetY().setValue(t.offsetY);
  if (t.angle != kDsKept) text->angle().setValue(t.angle);
  text->attachment().setValue(t.attachment);
  text->color().setValue(kxedStringToColor(CString(t.color)));
  style->layout().append(text);
}

// Starts a label style with its name and a draggable label, and nothing else. The type string, the
// scale flag and the built-in stamp are added by createDefaultLabelStyle, so a style taken
// straight from one of the per-kind makers lacks them.
KxDbLabelStyle* DsBareLabel(const CString& name) {
  auto* style = new KxDbLabelStyle();
  style->setName(name);
  style->draggedState().canBeDragged().setValue(1);
  return style;
}

// The two texts of the two-point and tangent labels.
KxDbLabelStyle* DsDirectionAndLength(const CString& name) {
  // Both texts hang on the same anchor point, 23. The Y offsets 1.0 and -1.0, together with the
  // different attachments, put the direction on one side of the point and the length on the other,
  // so they do not overlap.
  KxDbLabelStyle* style = DsBareLabel(name);
  DsAppendText(style, {L"Направление (Текст)", DsField(KxSt::kValueDirection, L"Направление"), 23, 0, 1.0, 0, 7,
                       L"BYBLOCK"});
  DsAppendText(style,
               {L"Длина (Текст)", DsField(KxSt::kValueDistance, L"Длина"), 23, 0, -1.0, 0, 1, L"BYBLOCK"});
  return style;
}

bool DsIsTableType(StyleType type) {
  // The first test takes in every enumerator between EntityPoint and Intersection, so the order in
  // StyleType matters: a type inserted between them would count as a table. The two quantity types
  // are tested on their own. The types accepted here must also have a case in
  // createDefaultTableStyle.
  return (type >= kStyleGeneralTableEntityPoint && type <= kStyleGeneralTableIntersection) ||
         type == kStyleGeneralTableQTOSummary || type == kStyleGeneralTableQTODetailed;
}

}  // namespace

// --- bare label styles ---

KxDbLabelStyle* KxTcStyleManager::createDefaultLabelStyleNote(const CString& name) {
  KxDbLabelStyle* style = DsBareLabel(name);
  // The content is a plain word, not a value field, so it does not follow the object. The angle is
  // left as the constructor set it.
  DsAppendText(style, {L"Заметка (Текст)", L"Заметка", 10, 0, 0, kDsKept, 4, L"BYBLOCK"});
  return style;
}

KxDbLabelStyle* KxTcStyleManager::createDefaultLabelStyleTwoPoints(const CString& name) {
  return DsDirectionAndLength(name);
}

KxDbLabelStyle* KxTcStyleManager::createDefaultLabelStyleTangent(const CString& name) {
  return DsDirectionAndLength(name);
}

KxDbLabelStyle* KxTcStyleManager::createDefaultLabelStyleCurve(const CString& name) {
  KxDbLabelStyle* style = DsBareLabel(name);
  // Lets the layout bend the texts along the curve. The two texts below use the same anchor point
  // with opposite Y offsets, as in the two-point label.
  style->layout().setAllowCurvedText(1);
  // Fixed prefixes and fields are joined into a single text: "Y-", the angle field, " P-", then
  // the radius field with sign mode 3 and precision 0. The second text does the same with the
  // length and tangent, setting only the sign mode.
  DsAppendText(style, {L"Угол и радиус (Текст)",
                       L"Y-" + DsField(KxSt::kValueAngle, L"Угол кривой") + L" P-" +
                           DsField(KxSt::kValueDistance, L"Радиус", 3, 0),
                       23, 0, 1.0, kDsKept, 7, L"7"});
  DsAppendText(style, {L"Длина и тангенс (Текст)",
                       L"K-" + DsField(KxSt::kValueDistance, L"Длина", 3) + L" T-" +
                           DsField(KxSt::kValueDistance, L"Тангенс", 3),
                       23, 0, -1.0, kDsKept, 1, L"7"});
  return style;
}

KxDbLabelStyle* KxTcStyleManager::createDefaultLabelStyleSO(const CString& name) {
  KxDbLabelStyle* style = DsBareLabel(name);
  // One text holds both values, with the line break inside its contents, so station and offset
  // move together when the label is dragged.
  DsAppendText(style, {L"Пикет - Смещение (Текст)",
                       L"ПИКЕТ: " + DsField(KxSt::kValueStation, L"Пикет") + L"\nСМЕЩЕНИЕ: " +
                           DsField(KxSt::kValueDistance, L"Смещение"),
                       10, 1.0, 1.0, kDsKept, 7, L"7"});
  return style;
}

KxDbLabelStyle* KxTcStyleManager::createDefaultLabelStylePointOn(const CString& name) {
  KxDbLabelStyle* style = DsBareLabel(name);
  style->layout().setAllowCurvedText(1);
  // The tick is a line with each end anchored to the object by itself: the start at anchor point
  // 10 with Y offset 1.0, the end at anchor point 40 with Y offset -1.0.
  auto* line = new KxRsLabelEntityLine();
  line->setName(CString(L"Риска"));
  line->startPointAnchorEntity().setValue(CString(kDsObject));
  line->startPointAnchorPoint().setValue(10);
  line->startPointYOffset().setValue(1.0);
  // Switches on the anchor of the end point that the next three lines describe.
  line->useEndPointAnchor().setValue(1);
  line->endPointAnchorEntity().setValue(CString(kDsObject));
  line->endPointAnchorPoint().setValue(40);
  line->endPointYOffset().setValue(-1.0);
  line->draggedVisibility().setValue(1);
  line->color().setValue(kxedStringToColor(CString(L"7")));
  style->layout().append(line);
  // The text shares anchor point 10 with the start of the tick but has Y offset 1.5 against 1.0,
  // which leaves a gap of 0.5 between them.
  DsAppendText(style,
               {L"Пикет (Текст)", L"ПК " + DsField(KxSt::kValueStation, L"Пикет"), 10, 0, 1.5, 0, 7, L"BYBLOCK"});
  return style;
}

// Picks the maker by type and then adds what all default label styles share. The caller owns the
// result until it is entered in a drawing. Types other than the six label types give null, so
// check the type before passing the result to DsEnter.
KxDbLabelStyle* KxTcStyleManager::createDefaultLabelStyle(KxTc::StyleType type, const CString& name) {
  KxDbLabelStyle* style = nullptr;
  switch (type) {
    case kStyleGeneralLabelNote: style = createDefaultLabelStyleNote(name); break;
    case kStyleGeneralLabelTwoPoints: style = createDefaultLabelStyleTwoPoints(name); break;
    case kStyleGeneralLabelTangent: style = createDefaultLabelStyleTangent(name); break;
    case kStyleGeneralLabelCurve: style = createDefaultLabelStyleCurve(name); break;
    case kStyleGeneralLabelSO: style = createDefaultLabelStyleSO(name); break;
    case kStyleGeneralLabelPointOn: style = createDefaultLabelStylePointOn(name); break;
    default: return nullptr;
  }
  // The method is called without an object, so a temporary manager supplies the type string.
  style->setTypeString(KxTcStyleManager().styleTypeString(type));
  style->layout().useScale().setValue(1);
  style->updateCreated(1);
  return style;
}

// --- bare table styles ---

namespace {

// Makes a named table style and lets the table data class fill in its default contents through the
// callback. With a null callback the style keeps what its constructor gave it.
KxDbTableStyle* DsTable(const CString& name, void (*fill)(KxDbTableStyle*)) {
  auto* style = new KxDbTableStyle();
  style->setName(name);
  if (fill != nullptr) fill(style);
  return style;
}

}  // namespace

KxDbTableStyle* KxTcStyleManager::createDefaultTableStyleEntityPoint(const CString& name) {
  return DsTable(name, &KxDbTableDataCommonEntityPoint::makeDefaultTableStyle);
}
KxDbTableStyle* KxTcStyleManager::createDefaultTableStyleEntityLine(const CString& name) {
  return DsTable(name, &KxDbTableDataCommonEntityLine::makeDefaultTableStyle);
}
KxDbTableStyle* KxTcStyleManager::createDefaultTableStyleEntityArea(const CString& name) {
  return DsTable(name, &KxDbTableDataCommonEntityArea::makeDefaultTableStyle);
}
KxDbTableStyle* KxTcStyleManager::createDefaultTableStyleEntitySummary(const CString& name) {
  return DsTable(name, &KxDbTableDataCommonEntitySummary::makeDefaultTableStyle);
}
KxDbTableStyle* KxTcStyleManager::createDefaultTableStyleLayerSummary(const CString& name) {
  return DsTable(name, &KxDbTableDataCommonLayerSummary::makeDefaultTableStyle);
}
KxDbTableStyle* KxTcStyleManager::createDefaultTableStyleSegment(const CString& name) {
  return DsTable(name, &KxDbTableDataCurveEntitySegment::makeDefaultTableStyle);
}
KxDbTableStyle* KxTcStyleManager::createDefaultTableStylePointOn(const CString& name) {
  return DsTable(name, &KxDbTableDataCurveEntityPointOn::makeDefaultTableStyle);
}
KxDbTableStyle* KxTcStyleManager::createDefaultTableStyleIntersection(const CString& name) {
  // No data class supplies contents for this type, so the style gets only a name here; the type
  // string and the stamp follow in createDefaultTableStyle.
  return DsTable(name, nullptr);
}
KxDbTableStyle* KxTcStyleManager::createDefaultTableStyleQTOSummary(const CString& name) {
  return DsTable(name, &KxDbTableDataQuantitySummary::makeDefaultTableStyle);
}
KxDbTableStyle* KxTcStyleManager::createDefaultTableStyleQTODetailed(const CString& name) {
  return DsTable(name, &KxDbTableDataQuantityDetailed::makeDefaultTableStyle);
}

// The table counterpart of createDefaultLabelStyle: null for a type outside the ten cases,
// otherwise a style owned by the caller until it is entered. Its cases match the types that
// DsIsTableType accepts.
KxDbTableStyle* KxTcStyleManager::createDefaultTableStyle(KxTc::StyleType type, const CString& name) {
  KxDbTableStyle* style = nullptr;
  switch (type) {
    case kStyleGeneralTableEntityPoint: style = createDefaultTableStyleEntityPoint(name); break;
    case kStyleGeneralTableEntityLine: style = createDefaultTableStyleEntityLine(name); break;
    case kStyleGeneralTableEntityArea: style = createDefaultTableStyleEntityArea(name); break;
    case kStyleGeneralTableEntitySummary: style = createDefaultTableStyleEntitySummary(name); break;
    case kStyleGeneralTableLayerSummary: style = createDefaultTableStyleLayerSummary(name); break;
    case kStyleGeneralTableSegment: style = createDefaultTableStyleSegment(name); break;
    case kStyleGeneralTablePointOn: style = createDefaultTableStylePointOn(name); break;
    case kStyleGeneralTableIntersection: style = createDefaultTableStyleIntersection(name); break;
    case kStyleGeneralTableQTOSummary: style = createDefaultTableStyleQTOSummary(name); break;
    case kStyleGeneralTableQTODetailed: style = createDefaultTableStyleQTODetailed(name); break;
    default: return nullptr;
  }
  style->setTypeString(KxTcStyleManager().styleTypeString(type));
  style->updateCreated(1);
  return style;
}

// --- objects entered in the trees ---

namespace {

// The common steps of a label style routine: made when the name is free;
// the node gets its expression storage either way.
ZcDbObjectId DsLabelInNode(KxTcStyleManager& manager, StyleType type, const CString& name, ZcDbDatabase* db) {
  KxDbTreeNode* node = DsOpenNode(manager.styleRoot(type, db));
  if (node == nullptr) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  // The six callers pass label types only, so createDefaultLabelStyle does not return null here.
  // When the name is taken the id stays null, which a caller cannot tell from a refusal by the
  // drawing.
  if (!DsNameTaken(node, name)) id = DsEnter(node, name, KxTcStyleManager::createDefaultLabelStyle(type, name), db);
  manager.createDefaultExpressStorage(node, db);
  node->close();
  return id;
}

}  // namespace

ZcDbObjectId KxTcStyleManager::createDefaultGeneralMarkerObjectStyle(const CString& name, ZcDbDatabase* db) {
  KxDbTreeNode* node = DsOpenNode(styleRoot(kStyleGeneralObjectMarker, db));
  if (node == nullptr) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  if (!DsNameTaken(node, name)) {
    auto* style = new KxDbMarkerStyle();
    style->setName(name);
    style->setTypeString(styleTypeString(kStyleGeneralObjectMarker));
    // Stamped before DsEnter, since that call closes the style, or deletes it on failure.
    style->updateCreated(1);
    id = DsEnter(node, name, style, db);
  }
  node->close();
  return id;
}

ZcDbObjectId KxTcStyleManager::createDefaultGeneralLabelStyleNote(const CString& name, ZcDbDatabase* db) {
  return DsLabelInNode(*this, kStyleGeneralLabelNote, name, db);
}
ZcDbObjectId KxTcStyleManager::createDefaultGeneralLabelStyleTwoPoints(const CString& name, ZcDbDatabase* db) {
  return DsLabelInNode(*this, kStyleGeneralLabelTwoPoints, name, db);
}
ZcDbObjectId KxTcStyleManager::createDefaultGeneralLabelStyleTangent(const CString& name, ZcDbDatabase* db) {
  return DsLabelInNode(*this, kStyleGeneralLabelTangent, name, db);
}
ZcDbObjectId KxTcStyleManager::createDefaultGeneralLabelStyleCurve(const CString& name, ZcDbDatabase* db) {
  return DsLabelInNode(*this, kStyleGeneralLabelCurve, name, db);
}
ZcDbObjectId KxTcStyleManager::createDefaultGeneralLabelStyleSO(const CString& name, ZcDbDatabase* db) {
  return DsLabelInNode(*this, kStyleGeneralLabelSO, name, db);
}
ZcDbObjectId KxTcStyleManager::createDefaultGeneralLabelStylePointOn(const CString& name, ZcDbDatabase* db) {
  return DsLabelInNode(*this, kStyleGeneralLabelPointOn, name, db);
}

ZcDbObjectId KxTcStyleManager::createDefaultGeneralTableStyle(KxTc::StyleType type, const CString& name,
                                                              ZcDbDatabase* db) {
  // Must come first: for any other type createDefaultTableStyle returns null, and DsEnter would be
  // given no object.
  if (!DsIsTableType(type)) return ZcDbObjectId::kNull;
  KxDbTreeNode* node = DsOpenNode(styleRoot(type, db));
  if (node == nullptr) return ZcDbObjectId::kNull;
  // Unlike the label routine, a taken name ends the work here, so an existing node gets neither an
  // expression storage nor the predefined expression from this call.
  if (DsNameTaken(node, name)) {
    node->close();
    return ZcDbObjectId::kNull;
  }
  const ZcDbObjectId id = DsEnter(node, name, createDefaultTableStyle(type, name), db);
  // What the node receives besides the style depends on the type. Five types ask for a storage and
  // then an expression, the two quantity types for a storage alone, and the summary, segment and
  // point-on types for neither. The storage must come first, because the expression step only
  // opens one that the node already refers to.
  switch (type) {
    case kStyleGeneralTableEntityPoint:
    case kStyleGeneralTableEntityLine:
    case kStyleGeneralTableEntityArea:
    case kStyleGeneralTableLayerSummary:
    case kStyleGeneralTableIntersection:
      createDefaultExpressStorage(node, db);
      createDefaultExpressStorageExpression(type, node, db);
      break;
    case kStyleGeneralTableQTOSummary:
    case kStyleGeneralTableQTODetailed: createDefaultExpressStorage(node, db); break;
    default: break;
  }
  node->close();
  return id;
}

// Gives the node its expression storage once; a second call finds the id set and returns. The node
// must be open for write, and it stays open for the caller. If the drawing refuses the storage,
// the node is left unchanged.
void KxTcStyleManager::createDefaultExpressStorage(KxDbTreeNode* node, ZcDbDatabase* db) {
  if (node == nullptr || db == nullptr || !node->expressionStorageId().isNull()) return;
  auto* storage = new KxDbExpressionStorage();
  ZcDbObjectId id;
  if (db->addZcDbObject(id, storage) != Zcad::eOk) {
    delete storage;
    return;
  }
  // The storage is no named entry of the node. The link runs both ways by id: the owner is set
  // here, and the node's reference is set below once the storage is closed.
  storage->setOwnerId(node->objectId());
  storage->updateCreated(1);
  storage->close();
  node->setExpressionStorageId(id);
}

void KxTcStyleManager::createDefaultExpressStorageExpression(KxTc::StyleType type, KxDbTreeNode* node,
                                                             ZcDbDatabase*) {
  if (node == nullptr) return;
  KxDbExpressionStorage* storage = nullptr;
  const ZcDbObjectId id = node->expressionStorageId();
  if (id.isNull() || zcdbOpenObject(storage, id, ZcDb::kForWrite) != Zcad::eOk) return;
  // Only line and area tables get a predefined expression. For the other types that come here the
  // storage is opened and closed unchanged.
  if (type == kStyleGeneralTableEntityLine || type == kStyleGeneralTableEntityArea) {
    // append refuses a name the storage already holds.
    if (KxRsExpression* volume = storage->append(CString(L"Объем"))) {
      // The parts join to "{Площадь} * 1.0", and the result is typed as a volume. When the name is
      // already there, append gives null and the existing formula is kept.
      volume->setExpression(CString(L"{") + L"Площадь" + L"} * 1.0");
      volume->setType(KxSt::kValueVolume);
    }
  }
  storage->close();
}

ZcDbObjectId KxTcStyleManager::createDefaultGeneralSemanticRegistry(ZcDbDatabase* db) {
  KxDbTreeNode* node = DsOpenNode(styleRoot(kStyleGeneralSemanticData, db));
  if (node == nullptr) return ZcDbObjectId::kNull;
  const CString key(kNodeKey_General_Semantic_Data_Registry);
  ZcDbObjectId id;
  // The registry is looked up and entered under a fixed key, not under its Russian name, so
  // renaming the object does not lead to a second registry.
  if (!DsNameTaken(node, key)) {
    auto* set = new KxDbDataPropertySet(1);
    set->setName(CString(L"Реестр показателей"));
    set->setTypeString(CString(L"Реестр показателей"));
    // DsEnter is not used because it closes the object as soon as it is added, while createStorage
    // has to run between the two. Keep the order: add, create the storage, stamp, close, enter in
    // the node.
    if (db->addZcDbObject(id, set) == Zcad::eOk) {
      set->createStorage();
      set->updateCreated(1);
      set->close();
      node->setAt(key, id, true);
    } else {
      delete set;
    }
  }
  node->close();
  return id;
}

ZcDbObjectId KxTcStyleManager::createDefaultGeneralSemanticSet(const CString&) { return ZcDbObjectId::kNull; }

ZcDbObjectId KxTcStyleManager::createDefaultGeneralPropertySet(const CString& name, ZcDbDatabase* db) {
  KxDbTreeNode* node = DsOpenNode(styleRoot(kStyleGeneralObjectData, db));
  if (node == nullptr) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  if (!DsNameTaken(node, name)) {
    // Built with 0 where the registry above is built with 1. The set is entered under the caller's
    // name, so a node can hold several of them, while the registry has a single key.
    auto* set = new KxDbDataPropertySet(0);
    set->setName(name);
    set->setTypeString(CString(L"Набор объектных данных"));
    if (db->addZcDbObject(id, set) == Zcad::eOk) {
      set->createStorage();
      set->updateCreated(1);
      set->close();
      node->setAt(name, id, true);
    } else {
      delete set;
    }
  }
  node->close();
  return id;
}

ZcDbObjectId KxTcStyleManager::createDefaultQuantityDataRegistry(ZcDbDatabase* db) {
  KxDbTreeNode* node = DsOpenNode(styleRoot(kStyleGeneralQuantityData, db));
  if (node == nullptr) return ZcDbObjectId::kNull;
  const CString key(kNodeKey_General_Quantity_Data_Registry);
  ZcDbObjectId id;
  // Follows the same pattern as the semantic registry: a fixed key keeps one registry per node,
  // and a second call returns null without changing it.
  if (!DsNameTaken(node, key)) {
    auto* registry = new KxDbQuantityDataRegistry();
    registry->setName(CString(L"Реестр материалов"));
    registry->setTypeString(CString(L"Реестр материалов"));
    if (db->addZcDbObject(id, registry) == Zcad::eOk) {
      registry->createStorage();
      registry->updateCreated(1);
      registry->close();
      node->setAt(key, id, true);
    } else {
      delete registry;
    }
  }
  node->close();
  return id;
}

ZcDbObjectId KxTcStyleManager::createDefaultGeneralQuantityGroup(const CString&) { return ZcDbObjectId::kNull; }

ZcDbObjectId KxTcStyleManager::createDefaultSlope2dObjectStyle(const CString& name, ZcDbDatabase* db) {
  KxDbTreeNode* node = DsOpenNode(styleRoot(kStyleSlope2dStyles, db));
  if (node == nullptr) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  if (!DsNameTaken(node, name)) {
    // The slope type is not set, so this style keeps the constructor's; the routine below makes
    // the styles with an explicit type.
    auto* style = new KxDbSlope2dStyle();
    style->setName(name);
    style->setTypeString(styleTypeString(kStyleSlope2dStyles));
    style->updateCreated(1);
    id = DsEnter(node, name, style, db);
  }
  node->close();
  return id;
}

// Adds four slope styles in one opening of the node. A taken name is skipped and the loop goes on,
// so a repeated call fills in only what is missing.
void KxTcStyleManager::createAdditionalSlope2dObjectStyles(ZcDbDatabase* db) {
  KxDbTreeNode* node = DsOpenNode(styleRoot(kStyleSlope2dStyles, db));
  if (node == nullptr) return;
  for (int i = 0; i < 4; ++i) {
    const CString name(kAdditionalSlopeStyleNames[i]);
    if (DsNameTaken(node, name)) continue;
    auto* style = new KxDbSlope2dStyle();
    style->setName(name);
    style->setTypeString(CString(L"Стиль 2D откоса"));
    style->updateCreated(1);
    // The index serves both as the position in kAdditionalSlopeStyleNames and as the SlopeType
    // value: at i = 2 the third name gets the type with value 2. Changing the order of either list
    // would pair names with the wrong types.
    style->setSlopeType(static_cast<KxDbSlope2d::SlopeType>(i));
    DsEnter(node, name, style, db);
  }
  node->close();
}

// Routes a type number to the routine that makes its object. Null comes back for a null drawing,
// an unknown type, a node that cannot be opened, a name already taken or an object the drawing
// refused, so it does not by itself mean failure.
ZcDbObjectId kxtc::makeDefaultObject(int kind, const CString& name, ZcDbDatabase* db) {
  if (db == nullptr) return ZcDbObjectId::kNull;
  const auto type = static_cast<KxTc::StyleType>(kind);
  KxTcStyleManager manager;
  switch (type) {
    case kStyleGeneralObjectMarker: return manager.createDefaultGeneralMarkerObjectStyle(name, db);
    case kStyleGeneralLabelNote: return manager.createDefaultGeneralLabelStyleNote(name, db);
    case kStyleGeneralLabelTwoPoints: return manager.createDefaultGeneralLabelStyleTwoPoints(name, db);
    case kStyleGeneralLabelTangent: return manager.createDefaultGeneralLabelStyleTangent(name, db);
    case kStyleGeneralLabelCurve: return manager.createDefaultGeneralLabelStyleCurve(name, db);
    case kStyleGeneralLabelSO: return manager.createDefaultGeneralLabelStyleSO(name, db);
    case kStyleGeneralLabelPointOn: return manager.createDefaultGeneralLabelStylePointOn(name, db);
    // The two registry cases ignore the name passed in, as their routines use fixed keys.
    case kStyleGeneralSemanticDataRegistry: return manager.createDefaultGeneralSemanticRegistry(db);
    case kStyleGeneralObjectData: return manager.createDefaultGeneralPropertySet(name, db);
    case kStyleGeneralQuantityDataRegistry: return manager.createDefaultQuantityDataRegistry(db);
    case kStyleSlope2dStyles: return manager.createDefaultSlope2dObjectStyle(name, db);
    default: break;
  }
  // Table types share one routine, so they are recognised by DsIsTableType after the switch
  // instead of having ten cases in it.
  if (DsIsTableType(type)) return manager.createDefaultGeneralTableStyle(type, name, db);
  return ZcDbObjectId::kNull;
}
