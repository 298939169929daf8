// Conversion of the system's entities into anonymous blocks of plain host
// entities, erasing the converted originals, and the drawing preview.
#include <primitives/KxObBlocks.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <dbent/Arc.h>
#include <dbent/Attribute.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <dbent/Face.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <dbent/PolyFaceMesh.h>
#include <dbent/PolygonMesh.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Ray.h>
#include <dbent/Text.h>
#include <dbent/Wipeout.h>
#include <dbent/Xline.h>
#include <ge/GeTol.h>
#include <mfc/CString.h>
#include <primitives/KxDbCurve.h>
#include <primitives/KxDbEntity.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObServices.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>
#include <toolkit/KxUtCoordinateTransformation.h>
#include <toolkit/KxUtDatabase.h>

#include <memory>

namespace {

// Drops a world point onto the XY plane of the UCS, moving it along the UCS Z axis. With a UCS
// raised by 5 and otherwise aligned to the world, (3,4,9) becomes (3,4,4) in the UCS, then
// (3,4,0), and returns as (3,4,5).
ZcGePoint3d ToUcsPlane(const ZcGePoint3d& world) {
  ZcGePoint3d ucs = kxutWcsPoint2Ucs(world);
  ucs.z = 0.0;
  return kxutUcsPoint2Wcs(ucs);
}

// A normal pointing the opposite way also counts as parallel. Flatten uses this to leave tilted
// planar entities alone, since shifting their centre or origin would not lay them in the plane.
bool Parallel(const ZcGeVector3d& normal, const ZcGeVector3d& ucsNormal) {
  return normal.isParallelTo(ucsNormal, ZcGeContext::gTol);
}

// Applies fn to every vertex of type V behind the iterator: in memory
// directly, in a database opened for write and closed again.
template <class V, class F>
void ForEachVertex(ZcDbObjectIterator* rawIter, F fn) {
  // Takes ownership of the iterator, which the vertexIterator calls hand over to their caller, so
  // it is freed on every path.
  std::unique_ptr<ZcDbObjectIterator> iter(rawIter);
  if (!iter) return;
  for (iter->start(); !iter->done(); iter->step()) {
    if (ZcDbEntity* inMemory = iter->entity()) {
      if (V* v = V::cast(inMemory)) fn(v);
      continue;
    }
    ZcDbObject* obj = nullptr;
    if (zcdbOpenZcDbObject(obj, iter->objectId(), ZcDb::kForWrite) != Zcad::eOk) continue;
    if (V* v = V::cast(obj)) fn(v);
    // Closed whether or not the cast succeeded; an object left open would block later opens.
    obj->close();
  }
}

template <class V>
void FlattenVertexPosition(V* v) {
  v->setPosition(ToUcsPlane(v->position()));
}

void FlattenText(ZcDbText* text) {
  const ZcDb::TextHorzMode h = text->horizontalMode();
  // Baseline text that is left, aligned or fitted is placed by its position. For other
  // justifications the alignment point governs and the position follows from it, so that is the
  // point to move.
  const bool byPosition = text->verticalMode() == ZcDb::kTextBase &&
                          (h == ZcDb::kTextLeft || h == ZcDb::kTextAlign || h == ZcDb::kTextFit);
  if (byPosition) {
    text->setPosition(ToUcsPlane(text->position()));
  } else {
    text->setAlignmentPoint(ToUcsPlane(text->alignmentPoint()));
  }
}

// Picks the first matching type and changes the entity in place; types not in the chain stay as
// they are. Entities defined by plain points are flattened at any tilt, while those with a normal
// are changed only when it is parallel to the UCS normal.
void Flatten(ZcDbEntity* e, const ZcGeVector3d& ucsNormal) {
  if (auto* p3 = ZcDb3dPolyline::cast(e)) {
    if (p3->polyType() == ZcDb::k3dSimplePoly) {
      ForEachVertex<ZcDb3dPolylineVertex>(p3->vertexIterator(), FlattenVertexPosition<ZcDb3dPolylineVertex>);
    }
  } else if (auto* arc = ZcDbArc::cast(e)) {
    if (Parallel(arc->normal(), ucsNormal)) arc->setCenter(ToUcsPlane(arc->center()));
  } else if (auto* circle = ZcDbCircle::cast(e)) {
    if (Parallel(circle->normal(), ucsNormal)) circle->setCenter(ToUcsPlane(circle->center()));
  } else if (auto* line = ZcDbLine::cast(e)) {
    line->setStartPoint(ToUcsPlane(line->startPoint()));
    line->setEndPoint(ToUcsPlane(line->endPoint()));
  } else if (auto* pl = ZcDbPolyline::cast(e)) {
    if (Parallel(pl->normal(), ucsNormal)) pl->setElevation(0.0);
  } else if (auto* text = ZcDbText::cast(e)) {  // attributes too
    if (Parallel(text->normal(), ucsNormal)) FlattenText(text);
  } else if (auto* ref = ZcDbBlockReference::cast(e)) {
    if (Parallel(ref->normal(), ucsNormal)) ref->setPosition(ToUcsPlane(ref->position()));
  } else if (auto* hatch = ZcDbHatch::cast(e)) {
    if (Parallel(hatch->normal(), ucsNormal)) hatch->setElevation(0.0);
  } else if (auto* wipeout = ZcDbWipeout::cast(e)) {
    ZcGePoint3d origin;
    ZcGeVector3d u, v;
    wipeout->getOrientation(origin, u, v);
    // A wipeout stores no normal to compare, so it is taken from the cross product of its two edge
    // vectors. Only the origin moves; u and v keep the size and direction.
    if (Parallel(u.crossProduct(v), ucsNormal)) wipeout->setOrientation(ToUcsPlane(origin), u, v);
  } else if (auto* ray = ZcDbRay::cast(e)) {
    ray->setBasePoint(ToUcsPlane(ray->basePoint()));
  } else if (auto* xline = ZcDbXline::cast(e)) {
    xline->setBasePoint(ToUcsPlane(xline->basePoint()));
  } else if (auto* face = ZcDbFace::cast(e)) {
    for (std::uint16_t i = 0; i < 4; ++i) {
      ZcGePoint3d corner;
      if (face->getVertexAt(i, corner) == Zcad::eOk) face->setVertexAt(i, ToUcsPlane(corner));
    }
  } else if (auto* pfm = ZcDbPolyFaceMesh::cast(e)) {
    // The iterator can also deliver the mesh's face records, which hold no position; the cast
    // inside ForEachVertex passes over them.
    ForEachVertex<ZcDbPolyFaceMeshVertex>(pfm->vertexIterator(), FlattenVertexPosition<ZcDbPolyFaceMeshVertex>);
  } else if (auto* mesh = ZcDbPolygonMesh::cast(e)) {
    if (mesh->polyMeshType() == ZcDb::kSimpleMesh) {
      ForEachVertex<ZcDbPolygonMeshVertex>(mesh->vertexIterator(), FlattenVertexPosition<ZcDbPolygonMeshVertex>);
    }
  }
}

// The entity's layer name as a CString ("" when it has none).
CString EntityLayerName(const ZcDbEntity* e) {
  // The returned name is allocated for the caller, so it is copied into the CString first and then
  // released.
  wchar_t* name = e->layer();
  CString result(name != nullptr ? name : L"");
  if (name != nullptr) zcutDelString(name);
  return result;
}

// Mode 1 uses the given name, mode 2 wraps the entity's own layer name, and any other mode keeps
// that name. With layer ROAD, prefix X- and suffix -OLD, mode 2 gives X-ROAD-OLD; a null prefix or
// suffix adds nothing.
CString TargetLayerName(const ZcDbEntity* e, int layerMode, const wchar_t* layerName, const wchar_t* prefix,
                        const wchar_t* suffix) {
  switch (layerMode) {
    case 1:
      return CString(layerName != nullptr ? layerName : L"");
    case 2: {
      CString name = EntityLayerName(e);
      if (prefix != nullptr) name = CString(prefix) + name;
      if (suffix != nullptr) name += suffix;
      return name;
    }
    default:
      return EntityLayerName(e);
  }
}

ZcDbObjectId EnsureLayer(const CString& name) {
  ZcDbObjectId id;
  if (kxdbGetLayerIdFromString(name.GetString(), id) != Zcad::eOk) {
    // Reset before the layer is created, so that an id left by the failed lookup cannot be
    // mistaken for a layer. Callers test for a null id and then skip setting the layer.
    id = ZcDbObjectId::kNull;
    kxdbAddLayer(name.GetString(), id, 7, ZcDb::kLnWtByLwDefault);
  }
  return id;
}

// Appends the reference to the source's owner block; the reference is
// deleted when it cannot be placed.
void PlaceReference(ZcDbEntity* source, ZcDbObjectId blockId, ZcDbObjectId layerId) {
  // The block's origin is the world origin and its parts keep their drawn coordinates, so a
  // reference inserted at the origin without rotation shows them exactly where the source stood.
  auto* ref = new ZcDbBlockReference(ZcGePoint3d::kOrigin, blockId);
  ref->setRotation(0.0);
  ref->setNormal(ZcGeVector3d::kZAxis);
  if (!layerId.isNull()) ref->setLayer(layerId);
  ref->setColor(source->color());
  ref->setLinetype(source->linetypeId());
  ref->setLinetypeScale(source->linetypeScale());
  ref->setLineWeight(source->lineWeight());
  ZcDbBlockTableRecord* owner = nullptr;
  if (zcdbOpenObject(owner, source->blockId(), ZcDb::kForWrite) != Zcad::eOk) {
    delete ref;
    return;
  }
  if (owner->appendZcDbEntity(ref) == Zcad::eOk) {
    // Once appended, the reference belongs to the database and must be closed, not deleted. Until
    // then it belongs to this function, hence the delete on both failure paths.
    ref->close();
  } else {
    delete ref;
  }
  owner->close();
}

// Captures the entity's drawing into a new anonymous block and references
// it in the entity's space.
void ConvertOne(ZcDbEntity* source, ZcDbBlockTable* table, const ZcGeVector3d& ucsNormal, int layerMode,
                const wchar_t* layerName, const wchar_t* prefix, const wchar_t* suffix, bool setLayerOnParts,
                bool flatten, bool transfer) {
  const CString target = TargetLayerName(source, layerMode, layerName, prefix, suffix);
  const ZcDbObjectId layerId = EnsureLayer(target);

  ZcDbVoidPtrArray parts;
  {
    KxGiWorldDraw capture(source);
    // Raised only for the duration of worldDraw and cleared unconditionally afterwards, so the
    // next entity's capture does not inherit it.
    if (transfer) KxGiWorldDraw::g_transferInProgress = 1;
    source->worldDraw(&capture);
    KxGiWorldDraw::g_transferInProgress = 0;
    capture.entityArray(parts);
  }

  auto* block = new ZcDbBlockTableRecord();
  // The name *U asks the database for an anonymous block, which receives its own unique name when
  // it is added to the table.
  block->setName(L"*U");
  block->setOrigin(ZcGePoint3d::kOrigin);
  ZcDbObjectId blockId;
  table->add(blockId, block);  // like every later failure here, not reported
  for (void* p : parts) {
    auto* part = static_cast<ZcDbEntity*>(p);
    if (part == nullptr) continue;
    if (setLayerOnParts && !layerId.isNull()) part->setLayer(layerId, true);
    // Each captured part ends up either in the block or deleted. After a successful append it is
    // still open for write, which lets Flatten edit it before it is closed.
    if (block->appendZcDbEntity(part) != Zcad::eOk) {
      delete part;
      continue;
    }
    if (flatten) Flatten(part, ucsNormal);
    part->close();
  }
  PlaceReference(source, blockId, layerId);
  block->close();
}

}  // namespace

// ids is both input and output: entries that cannot be opened or are of another kind are removed,
// so on success it lists just the entities that went through conversion. The originals are left in
// place. An early error return leaves ids unchanged.
Zcad::ErrorStatus kxobConvertKxEntityToBlock(ZcArray<ZcDbObjectId>& ids, int layerMode, const wchar_t* layerName,
                                             const wchar_t* prefix, const wchar_t* suffix, bool setLayerOnParts,
                                             bool flatten, bool transfer) {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  // With no working database there is no block table to open: opening it
  // would dereference null.
  if (db == nullptr) return Zcad::eNoDatabase;
  ZcDbBlockTable* table = nullptr;
  Zcad::ErrorStatus es = db->getBlockTable(table, ZcDb::kForWrite);
  if (es != Zcad::eOk) return es;
  const ZcGeVector3d ucsNormal = kxutGetUcsNormal();

  int index = 0;
  // The index advances only past an entry that is kept, because removal moves the next one into
  // its place. With three ids and the second rejected, the third slides to index 1 and is handled
  // next.
  while (index < ids.length()) {
    ZcDbEntity* source = nullptr;
    if (zcdbOpenZcDbEntity(source, ids[index], ZcDb::kForRead) != Zcad::eOk) {
      ids.removeAt(index);
      continue;
    }
    if (!source->isKindOf(KxDbEntity::desc()) && !source->isKindOf(KxDbCurve::desc())) {
      source->close();
      ids.removeAt(index);
      continue;
    }
    ConvertOne(source, table, ucsNormal, layerMode, layerName, prefix, suffix, setLayerOnParts, flatten, transfer);
    source->close();
    ++index;
  }
  table->close();
  return Zcad::eOk;
}

bool kxobEraseEntitiesForConvertToBlock(const ZcArray<ZcDbObjectId>& ids, ZcArray<ZcDbObjectId>* failed) {
  // The list is emptied first so that it reports this call alone. It must not be the same array as
  // ids, which would then be cleared before the loop.
  if (failed != nullptr) failed->setLogicalLength(0);
  bool ok = true;
  // Erasing is enabled just for this loop and disabled again below. The loop has no early return,
  // so a new exit path would have to disable it too.
  kxobSetEraseEnabled(1);
  for (const ZcDbObjectId& id : ids) {
    ZcDbObject* obj = nullptr;
    const Zcad::ErrorStatus es = zcdbOpenZcDbObject(obj, id, ZcDb::kForWrite);
    // An entity already erased counts as done, so an id listed twice does not make the call fail.
    if (es == Zcad::eWasErased) continue;
    bool erased = false;
    if (es == Zcad::eOk) {
      erased = obj->erase() == Zcad::eOk;
      obj->close();
    }
    // Covers both an object that could not be opened and one that refused to be erased. The loop
    // carries on with the rest, so one failure does not stop the others.
    if (!erased) {
      ok = false;
      if (failed != nullptr) failed->append(id);
    }
  }
  kxobSetEraseEnabled(0);
  return ok;
}

bool kxobMakeDrawingThumbnail(ZcDbDatabase* pDb) {
  if (!zcrxLoadApp(L"AcadBlock", false)) return false;
  if (zcrxDynamicLinker->getModuleHandle(L"acblock.arx") == nullptr) return false;
  using PreviewFn = int (*)(ZcDbDatabase*, int);
  // The function is looked up at run time, so this module needs no link to acblock.arx. The lookup
  // gives an untyped address, so PreviewFn has to match the exported function's real signature. A
  // return of 0 from it means success.
  auto fn = reinterpret_cast<PreviewFn>(zcrxDynamicLinker->getSymbolAddress(L"acblock.arx", "acdbMakeDrawingPreview"));
  if (fn == nullptr) return false;
  return fn(pDb, 0) == 0;
}
