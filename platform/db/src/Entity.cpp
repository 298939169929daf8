// The entity base: common properties, their filing, and the defaults of the
// geometric protocol.
#include <db/Entity.h>

#include <db/DxfReaderFiler.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cstdarg>
#include <vector>

#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DwgFiler.h>
#include <db/EntityGraphicsCapture.h>
#include <db/Extents.h>
#include <db/PlaceHolder.h>
#include <db/ProxyObject.h>
#include <db/HostApplicationServices.h>
#include <db/IdMapping.h>
#include <db/LayerTable.h>
#include <db/LineWeights.h>
#include <db/LinetypeTable.h>
#include <db/Resbuf.h>
#include <db/StandardContents.h>
#include <db/SymbolNames.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <rx/ZcRxClass.h>

#include "SymbolTableInternal.h"

// Holds the common properties of entities (colour, layer, line type, weight, visibility,
// transparency, plot style) and files them as DWG and DXF data. Setters that check a value do so
// before asking for write access, and both readers collect into locals and assign the members only
// after the checks, so a refused record leaves the old properties. Names are resolved to record
// ids in the entity's drawing. Drawing and highlighting go out through hooks that the host
// installs, and the geometric defaults are largely refusals or empty answers for a derived class
// to override.
ZCRX_DEFINE_HOST_MEMBERS(ZcDbEntity, L"AcDbEntity", ZcDbObject)

const ZcDbFullSubentPath kNullSubent;

namespace kxp {

namespace {
// The hooks are null until a setter below installs one; the functions that use them then do
// nothing and report success or 0.
EntityTraitsHook gTraitsHook = nullptr;
EntityDrawHook gDrawHook = nullptr;
EntityHighlightHook gHighlightHook = nullptr;
CommandLinePrintHook gPrintHook = nullptr;
// 2: the transparency follows the plot style.
constexpr std::uint32_t kEntityVersion = 3;
}  // namespace

// Returns the former hook, so a caller can put it back or chain to it; null removes the hook. The
// other hook setters work alike.
EntityTraitsHook SetEntityTraitsHook(EntityTraitsHook hook) {
  EntityTraitsHook old = gTraitsHook;
  gTraitsHook = hook;
  return old;
}
EntityDrawHook SetEntityDrawHook(EntityDrawHook hook) {
  EntityDrawHook old = gDrawHook;
  gDrawHook = hook;
  return old;
}
EntityHighlightHook SetEntityHighlightHook(EntityHighlightHook hook) {
  EntityHighlightHook old = gHighlightHook;
  gHighlightHook = hook;
  return old;
}
CommandLinePrintHook SetCommandLinePrintHook(CommandLinePrintHook hook) {
  CommandLinePrintHook old = gPrintHook;
  gPrintHook = hook;
  return old;
}

// Formats into a string of its own and hands the finished text over in one call; without a hook
// nothing is formatted at all.
void CommandLinePrintf(const wchar_t* format, ...) {
  if (gPrintHook == nullptr || format == nullptr) return;
  CString text;
  va_list args;
  va_start(args, format);
  text.FormatV(format, args);
  va_end(args);
  gPrintHook(text.GetString());
}

namespace {

// False also when the id yields no class.
bool isKind(ZcDbObjectId id, ZcRxClass* cls) {
  ZcRxClass* c = id.objectClass();
  return c != nullptr && cls != nullptr && c->isDerivedFrom(cls);
}

// The record of a name in a table, created (empty, with defaults) when
// missing so that a name read from a file is not lost. Null when the table
// cannot be opened or the name is invalid.
template <class Table, class Record>
ZcDbObjectId findOrCreateRecord(ZcDbObjectId tableId, const wchar_t* name) {
  // Looked up first, so the table is opened for write only when a record has to be made.
  ZcDbObjectId id = FindSymbolRecord(tableId, name);
  if (!id.isNull()) return id;
  Table* table = nullptr;
  if (zcdbOpenObject(table, tableId, ZcDb::kForWrite) != Zcad::eOk) return ZcDbObjectId();
  auto* rec = new Record();
  // An invalid name fails here, before the record enters the table.
  Zcad::ErrorStatus es = rec->setName(name);
  if (es == Zcad::eOk) es = table->add(id, rec);
  // Once added, the record belongs to the table and is closed; one that was not added is still
  // ours and is deleted.
  if (es == Zcad::eOk) {
    rec->close();
  } else {
    delete rec;
    id.setNull();
  }
  table->close();
  return id;
}

// The name of a symbol-table record without a copy (null when the id names
// none); it stays valid while the record keeps its name. Writing an entity
// names its layer, line type and block this way.
const wchar_t* entityRecordNameText(ZcDbObjectId recordId) {
  const ZcDbSymbolTableRecord* rec = Peek<ZcDbSymbolTableRecord>(recordId);
  if (rec == nullptr) return nullptr;
  ReadableScope readable(rec);
  const wchar_t* name = nullptr;
  return rec->getName(name) == Zcad::eOk ? name : nullptr;
}

// Whether a block is a paper space: its name folded begins with
// "*PAPER_SPACE".
bool inPaperSpace(ZcDbObjectId blockId) {
  const ZcDbBlockTableRecord* btr = Peek<ZcDbBlockTableRecord>(blockId);
  if (btr == nullptr) return false;
  ReadableScope readable(btr);
  const wchar_t* name = nullptr;
  if (btr->getName(name) != Zcad::eOk || name == nullptr) return false;
  // Only the pattern's length is compared, so "*Paper_Space0" passes as well; the end test on name
  // comes first in case the name is shorter.
  for (const wchar_t* p = L"*PAPER_SPACE"; *p; ++p, ++name)
    if (*name == 0 || ToUpper(*name) != *p) return false;
  return true;
}

// Appends a primary clone to its owner when the owner is a block.
void adoptClone(ZcRxObject* owner, ZcDbObject* clone) {
  // Does nothing for an owner that is no block, such as a dictionary, or for a null clone.
  ZcDbBlockTableRecord* btr = ZcDbBlockTableRecord::cast(owner);
  if (btr == nullptr || clone == nullptr) return;
  ZcDbObjectIdArray ids;
  ids.append(clone->objectId());
  // A block that is already open for write is used as it is; only otherwise is it opened and
  // closed here.
  if (btr->isWriteEnabled()) {
    btr->assumeOwnershipOf(ids);
    return;
  }
  ZcDbBlockTableRecord* open = nullptr;
  if (zcdbOpenObject(open, btr->objectId(), ZcDb::kForWrite) == Zcad::eOk) {
    open->assumeOwnershipOf(ids);
    open->close();
  }
}

}  // namespace
}  // namespace kxp

// The plot style name "ByLayer", which nearly every entity has, is kept as
// an empty name: no text of its own per entity.
ZcDbEntity::ZcDbEntity() = default;
ZcDbEntity::~ZcDbEntity() = default;

// A new entity may have no drawing of its own yet: the drawing of its layer comes next, and the
// working drawing last. Name lookups in the setters rest on this order.
ZcDbDatabase* ZcDbEntity::lookUpDatabase() const {
  if (ZcDbDatabase* db = database()) return db;
  if (ZcDbDatabase* db = mLayerId.database()) return db;
  return zcdbHostApplicationServices()->workingDatabase();
}

ZcDbObjectId ZcDbEntity::blockId() const {
  assertReadEnabled();
  return ownerId();
}

// --- colour ---

ZcCmColor ZcDbEntity::color() const {
  assertReadEnabled();
  return mColor;
}

// The unnamed bool here and in the property setters below has no effect in this class.
Zcad::ErrorStatus ZcDbEntity::setColor(const ZcCmColor& color, bool) {
  assertWriteEnabled();
  mColor = color;
  return Zcad::eOk;
}

std::uint16_t ZcDbEntity::colorIndex() const {
  assertReadEnabled();
  return mColor.colorIndex();
}

// Accepts 0 to 256. The index is first set in a local colour, so a refusal leaves mColor alone; on
// success any true colour held before is replaced as a whole.
Zcad::ErrorStatus ZcDbEntity::setColorIndex(std::uint16_t color, bool) {
  if (color > 256) return Zcad::eOutOfRange;
  ZcCmColor c;
  Zcad::ErrorStatus es = c.setColorIndex(color);
  if (es != Zcad::eOk) return es;
  assertWriteEnabled();
  mColor = c;
  return Zcad::eOk;
}

ZcCmEntityColor ZcDbEntity::entityColor() const {
  assertReadEnabled();
  return mColor.entityColor();
}

// --- layer ---

wchar_t* ZcDbEntity::layer() const {
  // The name is a new string that the caller must free; null means that no layer is set.
  assertReadEnabled();
  if (mLayerId.isNull()) return nullptr;
  return zcutNewString(kxp::SymbolRecordName(mLayerId).GetString());
}

ZcDbObjectId ZcDbEntity::layerId() const {
  assertReadEnabled();
  return mLayerId;
}

// Resolves the name in the drawing found by lookUpDatabase and leaves the remaining checks to the
// overload by id. A missing layer is an error here, unlike in dxfInFields, which creates it.
Zcad::ErrorStatus ZcDbEntity::setLayer(const wchar_t* newVal, bool doSubents, bool allowHiddenLayer) {
  if (newVal == nullptr) return Zcad::eInvalidInput;
  ZcDbDatabase* db = lookUpDatabase();
  if (db == nullptr) return Zcad::eNoDatabase;
  const ZcDbObjectId id = kxp::FindSymbolRecord(db->layerTableId(), newVal);
  if (id.isNull()) return Zcad::eKeyNotFound;
  return setLayer(id, doSubents, allowHiddenLayer);
}

Zcad::ErrorStatus ZcDbEntity::setLayer(ZcDbObjectId newVal, bool, bool) {
  if (newVal.isNull()) return Zcad::eNullObjectId;
  if (!kxp::isKind(newVal, ZcDbLayerTableRecord::desc())) return Zcad::eWrongObjectType;
  if (newVal.isErased()) return Zcad::eWasErased;
  // An entity outside a drawing may take a layer of any drawing; lookUpDatabase then finds the
  // drawing through it.
  if (database() != nullptr && newVal.database() != database()) return Zcad::eWrongDatabase;
  assertWriteEnabled();
  mLayerId = newVal;
  return Zcad::eOk;
}

// --- line type ---

wchar_t* ZcDbEntity::linetype() const {
  assertReadEnabled();
  if (mLinetypeId.isNull()) return nullptr;
  return zcutNewString(kxp::SymbolRecordName(mLinetypeId).GetString());
}

ZcDbObjectId ZcDbEntity::linetypeId() const {
  assertReadEnabled();
  return mLinetypeId;
}

Zcad::ErrorStatus ZcDbEntity::setLinetype(const wchar_t* newVal, bool doSubents) {
  if (newVal == nullptr) return Zcad::eInvalidInput;
  ZcDbDatabase* db = lookUpDatabase();
  if (db == nullptr) return Zcad::eNoDatabase;
  const ZcDbObjectId id = kxp::FindSymbolRecord(db->linetypeTableId(), newVal);
  if (id.isNull()) return Zcad::eKeyNotFound;
  return setLinetype(id, doSubents);
}

Zcad::ErrorStatus ZcDbEntity::setLinetype(ZcDbObjectId newVal, bool) {
  if (newVal.isNull()) return Zcad::eNullObjectId;
  if (!kxp::isKind(newVal, ZcDbLinetypeTableRecord::desc())) return Zcad::eWrongObjectType;
  if (newVal.isErased()) return Zcad::eWasErased;
  if (database() != nullptr && newVal.database() != database()) return Zcad::eWrongDatabase;
  assertWriteEnabled();
  mLinetypeId = newVal;
  return Zcad::eOk;
}

double ZcDbEntity::linetypeScale() const {
  assertReadEnabled();
  return mLinetypeScale;
}

Zcad::ErrorStatus ZcDbEntity::setLinetypeScale(double newVal, bool) {
  // isfinite is needed for NaN, which would slip past the comparison with 0.
  if (!std::isfinite(newVal) || newVal <= 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mLinetypeScale = newVal;
  return Zcad::eOk;
}

// --- weight, visibility, plot style ---

ZcDb::LineWeight ZcDbEntity::lineWeight() const {
  assertReadEnabled();
  return static_cast<ZcDb::LineWeight>(mLineWeight);
}

Zcad::ErrorStatus ZcDbEntity::setLineWeight(ZcDb::LineWeight newVal, bool) {
  if (!kxp::IsAssignableLineWeight(newVal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mLineWeight = newVal;
  return Zcad::eOk;
}

ZcDb::Visibility ZcDbEntity::visibility() const {
  assertReadEnabled();
  return static_cast<ZcDb::Visibility>(mVisibility);
}

Zcad::ErrorStatus ZcDbEntity::setVisibility(ZcDb::Visibility newVal, bool) {
  if (newVal != ZcDb::kVisible && newVal != ZcDb::kInvisible) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mVisibility = static_cast<std::int16_t>(newVal);
  return Zcad::eOk;
}

ZcCmTransparency ZcDbEntity::transparency() const {
  assertReadEnabled();
  return mTransparency;
}

Zcad::ErrorStatus ZcDbEntity::setTransparency(const ZcCmTransparency& trans, bool) {
  if (trans.method() == ZcCmTransparency::kErrorValue) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mTransparency = trans;
  return Zcad::eOk;
}

wchar_t* ZcDbEntity::plotStyleName() const {
  assertReadEnabled();
  // The empty name stands for "ByLayer"; the caller frees the string returned.
  return zcutNewString(mPlotStyleName.IsEmpty() ? L"ByLayer" : mPlotStyleName.GetString());
}

Zcad::ErrorStatus ZcDbEntity::setPlotStyleName(const wchar_t* newName, bool) {
  if (newName == nullptr || *newName == 0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // Only this exact spelling is folded to the empty name. "BYLAYER" would be kept as text, which
  // dxfOutFields still treats as by layer.
  if (std::wcscmp(newName, L"ByLayer") == 0) mPlotStyleName.Empty();
  else mPlotStyleName = newName;
  // Gives a named style its place holder in the drawing, which dxfOutFields needs for group 390;
  // does nothing while the entity has no drawing.
  kxp::EnsurePlotStyleName(database(), newName);
  return Zcad::eOk;
}

// --- property groups ---

Zcad::ErrorStatus ZcDbEntity::setPropertiesFrom(const ZcDbEntity* pEntity, bool) {
  if (pEntity == nullptr) return Zcad::eNullEntityPointer;
  if (pEntity == this) return Zcad::eOk;
  pEntity->assertReadEnabled();
  assertWriteEnabled();
  ZcDbObjectId layerId = pEntity->mLayerId;
  ZcDbObjectId linetypeId = pEntity->mLinetypeId;
  // Properties of another drawing are taken by name when this one has them.
  ZcDbDatabase* db = database();
  // An id is valid in its own drawing only. A layer "Walls" from elsewhere becomes this drawing's
  // "Walls", or the present layer is kept if there is none. An entity without a drawing takes the
  // foreign id as it is.
  if (db != nullptr && !layerId.isNull() && layerId.database() != db) {
    layerId = kxp::FindSymbolRecord(db->layerTableId(), kxp::SymbolRecordName(layerId));
    if (layerId.isNull()) layerId = mLayerId;
  }
  if (db != nullptr && !linetypeId.isNull() && linetypeId.database() != db) {
    linetypeId = kxp::FindSymbolRecord(db->linetypeTableId(), kxp::SymbolRecordName(linetypeId));
    if (linetypeId.isNull()) linetypeId = mLinetypeId;
  }
  mLayerId = layerId;
  mLinetypeId = linetypeId;
  mColor = pEntity->mColor;
  mLinetypeScale = pEntity->mLinetypeScale;
  mLineWeight = pEntity->mLineWeight;
  mVisibility = pEntity->mVisibility;
  mTransparency = pEntity->mTransparency;
  mPlotStyleName = pEntity->mPlotStyleName;
  return Zcad::eOk;
}

void ZcDbEntity::setDatabaseDefaults() { setDatabaseDefaults(lookUpDatabase()); }

// Visibility and transparency are not among the defaults set here and keep their values.
void ZcDbEntity::setDatabaseDefaults(ZcDbDatabase* pDb) {
  if (pDb == nullptr) return;
  assertWriteEnabled();
  mColor = pDb->cecolor();
  ZcDbObjectId layerId = pDb->clayer();
  // An entity must not start on an unset or erased layer, so layer 0 stands in; the line type
  // falls back to ByLayer in the same way.
  if (layerId.isNull() || layerId.isErased()) layerId = kxp::LayerZeroId(pDb);
  mLayerId = layerId;
  ZcDbObjectId linetypeId = pDb->celtype();
  if (linetypeId.isNull() || linetypeId.isErased()) linetypeId = kxp::ByLayerLinetypeId(pDb);
  mLinetypeId = linetypeId;
  const double scale = pDb->celtscale();
  // A scale that setLinetypeScale would refuse is replaced by 1.
  mLinetypeScale = (std::isfinite(scale) && scale > 0.0) ? scale : 1.0;
  mLineWeight = pDb->celweight();
  mPlotStyleName.Empty();
  // Last, so that an override sees the common properties already set and may change them.
  subSetDatabaseDefaults(pDb);
}

void ZcDbEntity::subSetDatabaseDefaults(ZcDbDatabase*) {}

// --- drawing ---

bool ZcDbEntity::worldDraw(ZcGiWorldDraw*) { return true; }
void ZcDbEntity::viewportDraw(ZcGiViewportDraw*) {}

std::uint32_t ZcDbEntity::setAttributes(ZcGiDrawableTraits* traits) {
  assertReadEnabled();
  return kxp::gTraitsHook ? kxp::gTraitsHook(this, traits) : 0;
}

void ZcDbEntity::saveAs(ZcGiWorldDraw* mode, ZcDb::SaveType) { worldDraw(mode); }

Zcad::ErrorStatus ZcDbEntity::draw() {
  assertReadEnabled();
  return kxp::gDrawHook ? kxp::gDrawHook(this) : Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEntity::highlight(const ZcDbFullSubentPath& subId, bool highlightAll) const {
  assertReadEnabled();
  return kxp::gHighlightHook ? kxp::gHighlightHook(this, subId, highlightAll, true) : Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEntity::unhighlight(const ZcDbFullSubentPath& subId, bool highlightAll) const {
  assertReadEnabled();
  return kxp::gHighlightHook ? kxp::gHighlightHook(this, subId, highlightAll, false) : Zcad::eOk;
}

void ZcDbEntity::list() const {
  assertReadEnabled();
  ZcRxClass* cls = isA();
  CString className = cls ? cls->dxfName() : L"";
  // A class without a DXF name is listed under its class name.
  if (className.IsEmpty() && cls) className = cls->name();
  const CString layerName = mLayerId.isNull() ? CString(L"0") : kxp::SymbolRecordName(mLayerId);
  kxp::CommandLinePrintf(L"\n%18s    Layer: \"%s\"", className.GetString(), layerName.GetString());
  // The empty string fills the 18-column field, so the labels line up under the first line's.
  kxp::CommandLinePrintf(L"\n%18s    Space: %s", L"", kxp::inPaperSpace(ownerId()) ? L"Paper space" : L"Model space");
  if (!mColor.isByLayer())
    kxp::CommandLinePrintf(L"\n%18s    Color: %s", L"", mColor.colorNameForDisplay().GetString());
  if (!mLinetypeId.isNull()) {
    const CString lt = kxp::SymbolRecordName(mLinetypeId);
    // Compared in folded form, so any spelling of ByLayer is left out of the listing.
    if (ZcDbSymbolTableRecord::foldName(lt) != L"BYLAYER")
      kxp::CommandLinePrintf(L"\n%18s Linetype: \"%s\"", L"", lt.GetString());
  }
  if (mLineWeight != ZcDb::kLnWtByLayer)
    kxp::CommandLinePrintf(L"\n%18s LineWeight: %d", L"", static_cast<int>(mLineWeight));
  // Room for the 16 hexadecimal digits of a handle and the closing zero.
  wchar_t handleText[20] = {0};
  handle().getIntoAsciiBuffer(handleText, 20);
  kxp::CommandLinePrintf(L"\n%18s    Handle = %s", L"", handleText);
}

// --- geometry defaults ---

Zcad::ErrorStatus ZcDbEntity::transformBy(const ZcGeMatrix3d&) { return Zcad::eNotApplicable; }

// The caller owns the copy. pEnt stays null on failure, and as the base transformBy refuses, this
// succeeds only for classes that override transformBy.
Zcad::ErrorStatus ZcDbEntity::getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const {
  pEnt = nullptr;
  assertReadEnabled();
  ZcRxObject* raw = clone();
  ZcDbEntity* copy = ZcDbEntity::cast(raw);
  // The cast gives null for a null clone or one that is no entity; raw is still ours then, and
  // deleting null does no harm.
  if (copy == nullptr) {
    delete raw;
    return Zcad::eNotApplicable;
  }
  Zcad::ErrorStatus es = copy->transformBy(xform);
  if (es != Zcad::eOk) {
    delete copy;
    return es;
  }
  pEnt = copy;
  return Zcad::eOk;
}

// An entity that does not answer its extents itself has those of what it
// draws, as the host computes them from its graphics (through the drawing
// library's hook; without it there is nothing to measure). A drawing that
// asks the entity's own extents again while it is being measured gets none,
// so a worldDraw that calls getGeomExtents cannot recurse without end.
Zcad::ErrorStatus ZcDbEntity::getGeomExtents(ZcDbExtents& extents) const {
  // The entities being measured on this thread, innermost last. Each call pops what it pushed, so
  // pop_back removes this entity even when its drawing measured other entities in between.
  thread_local std::vector<const ZcDbEntity*> measuring;
  const kxp::EntityDrawingExtents of = kxp::GetEntityDrawingExtents();
  if (of == nullptr || std::find(measuring.begin(), measuring.end(), this) != measuring.end())
    return Zcad::eInvalidExtents;
  measuring.push_back(this);
  ZcDbExtents drawn;
  const bool any = of(this, drawn);
  measuring.pop_back();
  // extents is written only on success, so a caller's earlier box survives a failure.
  if (!any || drawn.isEmpty()) return Zcad::eInvalidExtents;
  extents = drawn;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbEntity::explode(ZcDbVoidPtrArray&) const { return Zcad::eNotApplicable; }
bool ZcDbEntity::isPlanar() const { return false; }
Zcad::ErrorStatus ZcDbEntity::getPlane(ZcGePlane&, ZcDb::Planarity& planarity) const {
  planarity = ZcDb::kNonPlanar;
  return Zcad::eNotApplicable;
}
void ZcDbEntity::getEcs(ZcGeMatrix3d& retVal) const { retVal.setToIdentity(); }
Zcad::ErrorStatus ZcDbEntity::getClassID(GUID*) const { return Zcad::eNotApplicable; }

// Success with the arrays left as they are: having no grips is not an error.
Zcad::ErrorStatus ZcDbEntity::getGripPoints(ZcGePoint3dArray&, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEntity::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d&) {
  // This entity has no grips: only the empty list is valid.
  return indices.isEmpty() ? Zcad::eOk : Zcad::eInvalidIndex;
}

Zcad::ErrorStatus ZcDbEntity::getGripPoints(ZcDbGripDataPtrArray&, double, int, const ZcGeVector3d&, int) const {
  return Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus ZcDbEntity::moveGripPointsAt(const ZcDbVoidPtrArray&, const ZcGeVector3d&, int) {
  return Zcad::eNotImplementedYet;
}

void ZcDbEntity::gripStatus(ZcDb::GripStat) {}

Zcad::ErrorStatus ZcDbEntity::getGripPointsAtSubentPath(const ZcDbFullSubentPath&, ZcDbGripDataPtrArray&, double, int,
                                                        const ZcGeVector3d&, int) const {
  return Zcad::eNotImplemented;
}

Zcad::ErrorStatus ZcDbEntity::moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray&, const ZcDbVoidPtrArray&,
                                                          const ZcGeVector3d&, int) {
  return Zcad::eNotImplemented;
}

void ZcDbEntity::subentGripStatus(ZcDb::GripStat, const ZcDbFullSubentPath&) {}
void ZcDbEntity::dragStatus(ZcDb::DragStat) {}

// Stretch points are the grip points unless a class overrides this; modes and ids are needed for
// the call only. moveStretchPointsAt takes indices into the same list.
Zcad::ErrorStatus ZcDbEntity::getStretchPoints(ZcGePoint3dArray& stretchPoints) const {
  ZcDbIntArray modes, ids;
  return getGripPoints(stretchPoints, modes, ids);
}

Zcad::ErrorStatus ZcDbEntity::moveStretchPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  return moveGripPointsAt(indices, offset);
}

Zcad::ErrorStatus ZcDbEntity::getOsnapPoints(ZcDb::OsnapMode, Adesk::GsMarker, const ZcGePoint3d&, const ZcGePoint3d&,
                                             const ZcGeMatrix3d&, ZcGePoint3dArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEntity::intersectWith(const ZcDbEntity*, ZcDb::Intersect, ZcGePoint3dArray&, Adesk::GsMarker,
                                            Adesk::GsMarker) const {
  return Zcad::eNotApplicable;
}

Zcad::ErrorStatus ZcDbEntity::intersectWith(const ZcDbEntity*, ZcDb::Intersect, const ZcGePlane&, ZcGePoint3dArray&,
                                            Adesk::GsMarker, Adesk::GsMarker) const {
  return Zcad::eNotApplicable;
}

// Works on the extents in the x-y plane and appends the crossings to points. Boxes that miss each
// other, or one wholly inside the other, give no point but still eOk.
Zcad::ErrorStatus ZcDbEntity::boundingBoxIntersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect, ZcGePoint3dArray& points,
                                                       Adesk::GsMarker, Adesk::GsMarker) const {
  if (pEnt == nullptr) return Zcad::eNullEntityPointer;
  ZcDbExtents a, b;
  if (getGeomExtents(a) != Zcad::eOk || pEnt->getGeomExtents(b) != Zcad::eOk || a.isEmpty() || b.isEmpty())
    return Zcad::eInvalidExtents;
  const ZcGePoint3d a0 = a.minPoint(), a1 = a.maxPoint(), b0 = b.minPoint(), b1 = b.maxPoint();
  // The points lie at the middle of the common z range: 0..4 and 2..10 share 2..4, so z is 3. With
  // no overlap, as for 0..2 and 6..8, the mean of the four bounds is taken, here 4.
  const double zLo = std::max(a0.z, b0.z), zHi = std::min(a1.z, b1.z);
  const double z = zLo <= zHi ? 0.5 * (zLo + zHi) : 0.25 * (a0.z + a1.z + b0.z + b1.z);
  // Horizontal edges of one box against vertical edges of the other.
  auto cross = [&](const ZcGePoint3d& h0, const ZcGePoint3d& h1, const ZcGePoint3d& v0, const ZcGePoint3d& v1) {
    // For boxes (0,0)-(4,2) and (1,-1)-(2,3) the lines y = 0 and 2 meet x = 1 and 2 in four
    // points; the second call, with the roles swapped, finds none, as x = 0 and 4 lie outside
    // 1..2.
    for (double y : {h0.y, h1.y}) {
      for (double x : {v0.x, v1.x}) {
        if (x < h0.x || x > h1.x || y < v0.y || y > v1.y) continue;
        const ZcGePoint3d p(x, y, z);
        bool seen = false;
        // Corners that coincide turn up in both calls, and a flat box repeats its edges; points
        // the caller already had count as well.
        for (const ZcGePoint3d& q : points) seen = seen || q.isEqualTo(p);
        if (!seen) points.append(p);
      }
    }
  };
  cross(a0, a1, b0, b1);
  cross(b0, b1, a0, a1);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEntity::getSubentPathsAtGsMarker(ZcDb::SubentType, Adesk::GsMarker, const ZcGePoint3d&,
                                                       const ZcGeMatrix3d&, int& numPaths,
                                                       ZcDbFullSubentPath*& subentPaths, int, ZcDbObjectId*) const {
  // Cleared so that a caller who walks or frees the paths in spite of the error finds none.
  numPaths = 0;
  subentPaths = nullptr;
  return Zcad::eNotApplicable;
}

Zcad::ErrorStatus ZcDbEntity::getGsMarkersAtSubentPath(const ZcDbFullSubentPath&, ZcArray<Adesk::GsMarker>&) const {
  return Zcad::eNotApplicable;
}

ZcDbEntity* ZcDbEntity::subentPtr(const ZcDbFullSubentPath&) const { return nullptr; }

Zcad::ErrorStatus ZcDbEntity::deleteSubentPaths(const ZcDbFullSubentPathArray&) { return Zcad::eNotApplicable; }

// --- clones ---

Zcad::ErrorStatus ZcDbEntity::deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                        bool isPrimary) const {
  Zcad::ErrorStatus es = ZcDbObject::deepClone(pOwnerObject, pClonedObject, idMap, isPrimary);
  // A clone made as part of another object's cloning is not primary and is not appended here.
  if (es == Zcad::eOk && isPrimary) kxp::adoptClone(pOwnerObject, pClonedObject);
  return es;
}

Zcad::ErrorStatus ZcDbEntity::wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                          bool isPrimary) const {
  Zcad::ErrorStatus es = ZcDbObject::wblockClone(pOwnerObject, pClonedObject, idMap, isPrimary);
  if (es == Zcad::eOk && isPrimary) kxp::adoptClone(pOwnerObject, pClonedObject);
  return es;
}

// --- filing ---

Zcad::ErrorStatus ZcDbEntity::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The order from here on is the format: dwgInFields reads the same sequence. A new field goes to
  // the end, with a higher kEntityVersion and a version test in the reader.
  filer->writeUInt32(kxp::kEntityVersion);
  filer->writeHardPointerId(mLayerId);
  filer->writeHardPointerId(mLinetypeId);
  mColor.dwgOut(filer);
  filer->writeDouble(mLinetypeScale);
  filer->writeInt32(mLineWeight);
  filer->writeInt16(mVisibility);
  filer->writeString(mPlotStyleName.IsEmpty() ? L"ByLayer" : mPlotStyleName.GetString());
  // The transparency bytes are read back from version 2 on, the index after them from version 3
  // on.
  filer->writeUInt8(mTransparency.method());
  filer->writeUInt8(mTransparency.alpha());
  filer->writeUInt8(mColor.indexBesideRGB());
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbEntity::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // A layout newer than this code knows cannot be read; this status asks for the object to be kept
  // as a proxy.
  if (version > kxp::kEntityVersion) return Zcad::eMakeMeProxy;
  ZcDbHardPointerId layerId, linetypeId;
  ZcCmColor color;
  double scale = 1.0;
  std::int32_t weight = 0;
  std::int16_t visibility = 0;
  // Read into a text that keeps its room from entity to entity.
  thread_local CString plotStyle;
  filer->readHardPointerId(&layerId);
  filer->readHardPointerId(&linetypeId);
  color.dwgIn(filer);
  filer->readDouble(&scale);
  filer->readInt32(&weight);
  filer->readInt16(&visibility);
  filer->readString(plotStyle);
  ZcCmTransparency transparency;
  // Data of version 1 ends before the transparency, which then keeps its default.
  if (version >= 2) {
    std::uint8_t method = 0, alpha = 255;
    filer->readUInt8(&method);
    filer->readUInt8(&alpha);
    // Tested before the cast below, so no value above kByAlpha becomes the method.
    if (method > ZcCmTransparency::kByAlpha) {
      filer->setFilerStatus(Zcad::eFilerError);
      return filer->filerStatus();
    }
    // The alpha byte is in the data for each method but counts only for this one.
    if (method == ZcCmTransparency::kByAlpha) transparency.setAlpha(alpha);
    else transparency.setMethod(static_cast<ZcCmTransparency::transparencyMethod>(method));
  }
  if (version >= 3) {
    std::uint8_t index = 0;
    filer->readUInt8(&index);
    // 0 is skipped as no index; any other value that the colour refuses makes the data invalid.
    if (index != 0 && color.setIndexBesideRGB(index) != Zcad::eOk) {
      filer->setFilerStatus(Zcad::eFilerError);
      return filer->filerStatus();
    }
  }
  // One test covers the reads above; the members are set only after it.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // The same limits as in the setters, so data cannot bring in what they refuse.
  if (!std::isfinite(scale) || scale <= 0.0 || !kxp::IsAssignableLineWeight(weight) ||
      (visibility != ZcDb::kVisible && visibility != ZcDb::kInvisible)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  mLayerId = layerId;
  mLinetypeId = linetypeId;
  mColor = color;
  mLinetypeScale = scale;
  mLineWeight = weight;
  mVisibility = visibility;
  mTransparency = transparency;
  if (plotStyle.IsEmpty() || plotStyle == L"ByLayer") mPlotStyleName.Empty();
  else mPlotStyleName = plotStyle;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEntity::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  // DxfWriterFiler recognises this name and holds its pending entity groups until the next marker.
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbEntity");
  // Group 67 is written only for paper space; a missing one means model space.
  if (kxp::inPaperSpace(ownerId())) filer->writeInt16(static_cast<ZcDb::DxfCode>(67), 1);
  const wchar_t* layerName = mLayerId.isNull() ? L"0" : kxp::entityRecordNameText(mLayerId);
  filer->writeString(ZcDb::kDxfLayerName, layerName != nullptr ? layerName : L"");
  // The optional groups that hold their default (line type, colour by
  // layer, line weight by layer, line-type scale 1) are left out, as other
  // writers leave them out: a reader takes the default for a missing group.
  // A proxy writes them all: a kept record of another program may hold a
  // group of the same code in its own part, which a reader would take for
  // the missing common one.
  const bool all = ZcDbProxyEntity::cast(this) != nullptr;
  if (!mLinetypeId.isNull()) {
    const wchar_t* linetypeName = kxp::entityRecordNameText(mLinetypeId);
    // The lengths are part of the comparison, so a name such as "ByLayer2" does not match.
    const bool byLayer =
        linetypeName != nullptr && kxp::CompareNoCase(linetypeName, std::wcslen(linetypeName), L"ByLayer", 7) == 0;
    if (all || !byLayer) filer->writeString(ZcDb::kDxfLinetypeName, linetypeName != nullptr ? linetypeName : L"");
  }
  // A by-layer colour that carries a colour name is still written, or the name would be lost.
  if (all || !mColor.isByLayer() || mColor.hasColorName()) mColor.dxfOut(filer);
  if (all || mLineWeight != ZcDb::kLnWtByLayer)
    filer->writeInt16(ZcDb::kDxfLineWeight, static_cast<std::int16_t>(mLineWeight));
  if (all || mLinetypeScale != 1.0) filer->writeDouble(ZcDb::kDxfLinetypeScale, mLinetypeScale);
  if (mVisibility != ZcDb::kVisible) filer->writeInt16(ZcDb::kDxfVisibility, mVisibility);
  if (!mTransparency.isByLayer())
    filer->writeInt32(static_cast<ZcDb::DxfCode>(440), kxp::TransparencyToDxf(mTransparency));
  // The plot style: 380 its kind (by layer, the default, is not written; 1
  // by block; 3 named), 390 the named style's place holder in the
  // plot-style-name dictionary.
  if (mPlotStyleName.IsEmpty()) {
    // by layer (the common case): nothing to write
  } else if (mPlotStyleName.CompareNoCase(L"ByBlock") == 0) {
    filer->writeInt16(static_cast<ZcDb::DxfCode>(380), 1);
  } else if (mPlotStyleName.CompareNoCase(L"ByLayer") != 0) {
    filer->writeInt16(static_cast<ZcDb::DxfCode>(380), 3);
    // The style is written as a reference to its place holder; if the drawing has none, group 380
    // stands alone.
    const ZcDbObjectId style = kxp::PlotStyleNameId(database(), mPlotStyleName);
    if (!style.isNull()) filer->writeObjectId(static_cast<ZcDb::DxfCode>(390), style);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbEntity::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbEntity"))
    return filer->setError(Zcad::eBadDxfSequence, L"\nError: expected subclass %s", L"AcDbEntity");
  CString layerName, linetypeName;
  bool haveLayer = false;
  ZcCmColor color;
  // 256 is by layer, the value a missing group stands for.
  int colorIndex = 256;
  bool haveIndex = false;
  bool haveRgb = false;
  std::uint32_t rgb = 0;
  CString colorName;
  int weight = ZcDb::kLnWtByLayer;
  double scale = 1.0;
  int visibility = ZcDb::kVisible;
  ZcCmTransparency transparency;
  bool badTransparency = false;
  // A named plot style (3) is named by its place holder (390), which the
  // DXF reader resolves once the dictionaries are read.
  int plotStyleKind = 0;
  // A file without subclass markers (DXF R12) mixes these groups with the
  // class's: they are picked out, then the class reads the record again.
  // The file reader keeps the records entities named before: a layer found
  // so needs no copy of its name.
  auto* reader = dynamic_cast<kxp::DxfReaderFiler*>(filer);
  ZcDbDatabase* const fileDb = filer->database();
  // Stays null without a file reader and a drawing, which switches off the search for known
  // records in the loop.
  const ZcDbObjectId layerTable = reader != nullptr && fileDb != nullptr ? fileDb->layerTableId() : ZcDbObjectId();
  ZcDbObjectId knownLayer;
  // plain is set only for a file without subclass markers; it controls the rewind after the loop.
  auto* plain = reader;
  if (plain != nullptr && !plain->withoutSubclassMarkers()) plain = nullptr;
  const std::size_t classStart = plain != nullptr ? plain->position() : 0;
  resbuf rb;
  // Groups may come in any order, and a repeated one overrides the earlier. The loop also ends at
  // extended data, which is no part of these properties.
  while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
    switch (rb.restype) {
      case ZcDb::kDxfSubclass:
        // The next marker opens the derived class's part, whose reader expects to find it.
        filer->pushBackItem();
        goto done;
      case ZcDb::kDxfLayerName:
        knownLayer = layerTable.isNull() || rb.resval.rstring == nullptr
                         ? ZcDbObjectId()
                         : reader->knownRecord(layerTable, rb.resval.rstring);
        // The name is copied only for a layer not met before; later steps use knownLayer first.
        if (knownLayer.isNull()) layerName = kxp::RbString(rb);
        haveLayer = true;
        break;
      case ZcDb::kDxfLinetypeName:
        linetypeName = kxp::RbString(rb);
        break;
      case ZcDb::kDxfColor:
        // The sign is dropped: -5 is read as 5.
        colorIndex = rb.resval.rint < 0 ? -rb.resval.rint : rb.resval.rint;
        haveIndex = true;
        break;
      case ZcDb::kDxfColorRGB:
        // Kept aside, as the colour is put together after the loop: index and true colour may come
        // in either order.
        haveRgb = true;
        rgb = static_cast<std::uint32_t>(rb.resval.rlong);
        break;
      case ZcDb::kDxfColorName:
        colorName = kxp::RbString(rb);
        break;
      case ZcDb::kDxfLineWeight:
        weight = rb.resval.rint;
        break;
      case ZcDb::kDxfLinetypeScale:
        scale = rb.resval.rreal;
        break;
      case ZcDb::kDxfVisibility:
        visibility = rb.resval.rint;
        break;
      case 380:
        plotStyleKind = rb.resval.rint;
        break;
      case 440:
        if (!kxp::TransparencyFromDxf(static_cast<std::uint32_t>(rb.resval.rlong), transparency)) badTransparency = true;
        break;
      default:
        break;  // groups of the host's entity this platform does not keep
    }
  }
done:
  // Running out of data ends the record normally here, so this status is not taken as an error.
  if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Back to the first group, so the class can pick its own from the same record.
  if (plain != nullptr) plain->seek(classStart);
  // A DXF file's entity without a layer is on layer "0", as other readers
  // take it; other filers (entity lists) must name one.
  if (!haveLayer && reader != nullptr) {
    layerName = L"0";
    haveLayer = true;
  }
  if (!haveLayer) return filer->setError(Zcad::eLayerGroupCodeMissing, L"\nError: layer group (8) missing");
  // (A known layer's name passed this check when it was first read.)
  if (knownLayer.isNull() && kxp::SymbolNameValid(layerName, true) != Zcad::eOk)
    return filer->setError(Zcad::eBadLayerName, L"\nError: bad layer name \"%s\"", layerName.GetString());
  // The sign is gone by now, so the upper bound is the only one to test.
  if (colorIndex > 256) return filer->setError(Zcad::eBadColorIndex, L"\nError: bad color index %d", colorIndex);
  // Only positive widths below kLnWt211 are rounded, with a note when a file reader is there to
  // take it. A negative or larger value that is not assignable is an error, reported next.
  if (!kxp::IsAssignableLineWeight(weight) && weight > 0 && weight < ZcDb::kLnWt211) {
    const int read = weight;
    weight = kxp::NearestLineWeight(weight);
    if (reader != nullptr)
      reader->addNote(L"line weight " + std::to_wstring(read) + L" is no standard width; read as " +
                      std::to_wstring(weight));
  }
  if (!kxp::IsAssignableLineWeight(weight))
    return filer->setError(Zcad::eBadLineWeightValue, L"\nError: bad line weight %d", weight);
  if (!std::isfinite(scale) || scale <= 0.0)
    return filer->setError(Zcad::eBadLinetypeScale, L"\nError: bad line-type scale");
  if (visibility != ZcDb::kVisible && visibility != ZcDb::kInvisible)
    return filer->setError(Zcad::eBadVisibilityValue, L"\nError: bad visibility %d", visibility);
  if (badTransparency) return filer->setError(Zcad::eInvalidInput, L"\nError: bad transparency");
  // The index goes in first; a true colour, if read, then replaces it and takes it along as a side
  // value.
  color.setColorIndex(static_cast<std::uint16_t>(colorIndex));
  if (haveRgb) {
    // The 24 bits hold red, green and blue from high to low: 0xFF8000 gives 255, 128, 0.
    color.setRGB(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                 static_cast<std::uint8_t>(rgb));
    // The index read with a true colour stays with it (other programs
    // choose it freely, not always as the nearest).
    if (haveIndex) color.setIndexBesideRGB(static_cast<std::uint16_t>(colorIndex));
  }
  if (!colorName.IsEmpty()) {
    // The first dollar sign divides the text: "BOOK$RED 1" passes "RED 1" first and "BOOK" second.
    const int dollar = colorName.Find(L'$');
    if (dollar >= 0) color.setNames(colorName.Mid(dollar + 1), colorName.Left(dollar));
    else color.setNames(colorName);
  }

  // The filer's drawing wins, since the entity may not be in one yet.
  ZcDbDatabase* db = filer->database() ? filer->database() : lookUpDatabase();
  ZcDbObjectId layerId, linetypeId;
  if (db != nullptr) {
    // knownLayer came from the file drawing's table and is valid in that drawing only.
    if (db == fileDb) layerId = knownLayer;
    if (layerId.isNull()) {
      // Creates a missing layer with defaults, so the name is kept; noting it spares later
      // entities the search.
      layerId = kxp::findOrCreateRecord<ZcDbLayerTable, ZcDbLayerTableRecord>(db->layerTableId(), layerName);
      if (reader != nullptr) reader->noteRecord(db->layerTableId(), layerName, layerId);
    }
    if (layerId.isNull()) layerId = kxp::LayerZeroId(db);
    if (!linetypeName.IsEmpty()) {
      if (kxp::SymbolNameValid(linetypeName, true) != Zcad::eOk)
        return filer->setError(Zcad::eBadLinetypeName, L"\nError: bad line type name \"%s\"",
                               linetypeName.GetString());
      if (reader != nullptr) linetypeId = reader->knownRecord(db->linetypeTableId(), linetypeName);
      if (linetypeId.isNull()) {
        linetypeId =
            kxp::findOrCreateRecord<ZcDbLinetypeTable, ZcDbLinetypeTableRecord>(db->linetypeTableId(), linetypeName);
        if (reader != nullptr) reader->noteRecord(db->linetypeTableId(), linetypeName, linetypeId);
      }
    }
    // Serves a missing group as well as a line type that could not be made. The reader answers for
    // the file's drawing only.
    if (linetypeId.isNull())
      linetypeId = reader != nullptr && db == fileDb ? reader->byLayerLinetype() : kxp::ByLayerLinetypeId(db);
  }
  // No check follows, so the members change together or not at all.
  mLayerId = layerId;
  mLinetypeId = linetypeId;
  mColor = color;
  mLineWeight = weight;
  mLinetypeScale = scale;
  mVisibility = static_cast<std::int16_t>(visibility);
  mTransparency = transparency;
  // Kind 0 is the missing group, by layer. Another kind, 3 among them, leaves the name as it was.
  if (plotStyleKind == 1) mPlotStyleName = L"ByBlock";
  else if (plotStyleKind == 0) mPlotStyleName.Empty();
  return Zcad::eOk;
}

namespace kxp {

// Answers eOnLockedLayer only when the layer could be read and is locked; each failure on the way
// gives eOk, so it does not hide the status of the open that follows.
Zcad::ErrorStatus EntityLayerLockStatus(ZcDbObjectId id) {
  DbStub* stub = id.stub();
  if (stub == nullptr || stub->object == nullptr || ZcDbEntity::cast(stub->object) == nullptr) return Zcad::eOk;
  ZcDbObjectId layerId;
  {
    ZcDbEntity* ent = nullptr;
    // Open for read to learn the layer; an entity that cannot be opened so
    // gets the status of its write open instead.
    if (zcdbOpenObject(ent, id, ZcDb::kForRead, true) != Zcad::eOk) return Zcad::eOk;
    // The id is copied and the entity closed before the layer is opened, so the caller can open
    // the entity for write afterwards.
    layerId = ent->layerId();
    ent->close();
  }
  ZcDbLayerTableRecord* layer = nullptr;
  if (layerId.isNull() || zcdbOpenObject(layer, layerId, ZcDb::kForRead, true) != Zcad::eOk) return Zcad::eOk;
  const bool locked = layer->isLocked();
  layer->close();
  return locked ? Zcad::eOnLockedLayer : Zcad::eOk;
}

}  // namespace kxp

namespace kxp {

// Goes through the named-objects dictionary to ACAD_PLOTSTYLENAME and looks the name up there. A
// null id covers each case of failure, so callers need no status.
ZcDbObjectId PlotStyleNameId(const ZcDbDatabase* db, const wchar_t* name) {
  if (db == nullptr || name == nullptr) return ZcDbObjectId();
  ZcDbObjectId dictId, id;
  {
    ZcDbDictionary* nod = nullptr;
    if (zcdbOpenObject(nod, db->namedObjectsDictionaryId(), ZcDb::kForRead) != Zcad::eOk) return id;
    nod->getAt(L"ACAD_PLOTSTYLENAME", dictId);
    nod->close();
  }
  ZcDbDictionary* dict = nullptr;
  if (dictId.isNull() || zcdbOpenObject(dict, dictId, ZcDb::kForRead) != Zcad::eOk) return id;
  dict->getAt(name, id);
  dict->close();
  return id;
}

}  // namespace kxp

namespace kxp {

void EnsurePlotStyleName(ZcDbDatabase* db, const wchar_t* name) {
  if (db == nullptr || name == nullptr || *name == 0) return;
  const CString n(name);
  // ByLayer and ByBlock are kinds of their own (see group 380 in dxfOutFields) and need no place
  // holder.
  if (n.CompareNoCase(L"ByLayer") == 0 || n.CompareNoCase(L"ByBlock") == 0) return;
  // An existing entry is left alone: setAt on its name would put a new holder in place of the one
  // already referred to.
  if (!PlotStyleNameId(db, name).isNull()) return;
  ZcDbObjectId dictId;
  {
    ZcDbDictionary* nod = nullptr;
    if (zcdbOpenObject(nod, db->namedObjectsDictionaryId(), ZcDb::kForRead) != Zcad::eOk) return;
    nod->getAt(L"ACAD_PLOTSTYLENAME", dictId);
    nod->close();
  }
  ZcDbDictionary* dict = nullptr;
  if (dictId.isNull() || zcdbOpenObject(dict, dictId, ZcDb::kForWrite) != Zcad::eOk) return;
  auto* holder = new ZcDbPlaceHolder();
  ZcDbObjectId id;
  // After setAt the dictionary owns the holder, so it is closed; if refused, it is still ours to
  // delete.
  if (dict->setAt(name, holder, id) == Zcad::eOk) holder->close();
  else delete holder;
  dict->close();
}

}  // namespace kxp
