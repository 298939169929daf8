/*
 * Builds the process-wide registry and gives access to it. The first call of zcrxSysRegistry runs
 * makeRegistry, which turns the kHostClasses table into class records, links them to their parents
 * and stores them in a class dictionary beside a new service dictionary. Later calls return the
 * same registry. The helpers in kxp reach their dictionaries through it, so even the first lookup
 * in the process finds the host classes in place. Nothing run by makeRegistry may call back into
 * these functions, since the registry is still being created at that point.
 */
#include <rx/SysRegistry.h>

#include <rx/ZcRxClass.h>

#include "RxInternal.h"

#include <map>
#include <string>

namespace {

// One row of the table. A field without a value must be an empty string, not null, because
// makeRegistry turns the fields into std::wstring, which cannot be built from a null pointer.
struct HostClass {
  // Key of the map that links the rows, so it has to be unique: a repeated name would replace the
  // earlier record there.
  const wchar_t* name;
  // Name of another row, which may stand before or after this one; empty for the root.
  const wchar_t* parent;
  // Not a unique key: AcDb2dPolyline, AcDb3dPolyline, AcDbPolyFaceMesh and AcDbPolygonMesh share
  // POLYLINE. It is empty for classes such as AcDbCurve that have no record name here.
  const wchar_t* dxfName;
};

// The host's own classes, under the names the modules use as parents, with
// their DXF record names. The platform's C++ classes bind to these records
// (ZCRX_DEFINE_HOST_*), which then also get their pseudo-constructors.
constexpr HostClass kHostClasses[] = {
    {L"AcRxObject", L"", L""},
    {L"AcRxClass", L"AcRxObject", L""},
    {L"AcRxDictionary", L"AcRxObject", L""},
    {L"AcRxIterator", L"AcRxObject", L""},
    {L"AcRxDictionaryIterator", L"AcRxIterator", L""},
    {L"AcRxService", L"AcRxObject", L""},
    {L"AcRxDynamicLinker", L"AcRxObject", L""},
    {L"AcEditor", L"AcRxObject", L""},
    // Drawing interfaces
    {L"AcGiDrawable", L"AcRxObject", L""},
    {L"AcGiCommonDraw", L"AcRxObject", L""},
    {L"AcGiWorldDraw", L"AcGiCommonDraw", L""},
    {L"AcGiViewportDraw", L"AcGiCommonDraw", L""},
    {L"AcGiGeometry", L"AcRxObject", L""},
    {L"AcGiWorldGeometry", L"AcGiGeometry", L""},
    {L"AcGiViewportGeometry", L"AcGiGeometry", L""},
    {L"AcGiSubEntityTraits", L"AcRxObject", L""},
    {L"AcGiContext", L"AcRxObject", L""},
    {L"AcGiTextStyle", L"AcRxObject", L""},
    // Database objects
    {L"AcDbObject", L"AcRxObject", L""},
    {L"AcDbDictionary", L"AcDbObject", L"DICTIONARY"},
    {L"AcDbDictionaryWithDefault", L"AcDbDictionary", L"ACDBDICTIONARYWDFLT"},
    {L"AcDbXrecord", L"AcDbObject", L"XRECORD"},
    {L"AcDbProxyObject", L"AcDbObject", L"ACAD_PROXY_OBJECT"},
    {L"AcDbGroup", L"AcDbObject", L"GROUP"},
    {L"AcDbPlaceHolder", L"AcDbObject", L"ACDBPLACEHOLDER"},
    {L"AcDbPlotSettings", L"AcDbObject", L"PLOTSETTINGS"},
    {L"AcDbLayout", L"AcDbPlotSettings", L"LAYOUT"},
    {L"AcDbTableStyle", L"AcDbObject", L"TABLESTYLE"},
    {L"AcDbMlineStyle", L"AcDbObject", L"MLINESTYLE"},
    {L"AcDbRasterImageDef", L"AcDbObject", L"IMAGEDEF"},
    {L"AcDbSymbolTable", L"AcDbObject", L"TABLE"},
    {L"AcDbBlockTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbLayerTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbTextStyleTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbLinetypeTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbRegAppTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbDimStyleTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbViewTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbViewportTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbUCSTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbSymbolTableRecord", L"AcDbObject", L""},
    {L"AcDbBlockTableRecord", L"AcDbSymbolTableRecord", L"BLOCK_RECORD"},
    {L"AcDbLayerTableRecord", L"AcDbSymbolTableRecord", L"LAYER"},
    {L"AcDbTextStyleTableRecord", L"AcDbSymbolTableRecord", L"STYLE"},
    {L"AcDbLinetypeTableRecord", L"AcDbSymbolTableRecord", L"LTYPE"},
    {L"AcDbRegAppTableRecord", L"AcDbSymbolTableRecord", L"APPID"},
    {L"AcDbDimStyleTableRecord", L"AcDbSymbolTableRecord", L"DIMSTYLE"},
    {L"AcDbAbstractViewTableRecord", L"AcDbSymbolTableRecord", L""},
    {L"AcDbViewTableRecord", L"AcDbAbstractViewTableRecord", L"VIEW"},
    {L"AcDbViewportTableRecord", L"AcDbAbstractViewTableRecord", L"VPORT"},
    {L"AcDbUCSTableRecord", L"AcDbSymbolTableRecord", L"UCS"},
    // Entities
    {L"AcDbEntity", L"AcDbObject", L""},
    {L"AcDbProxyEntity", L"AcDbEntity", L"ACAD_PROXY_ENTITY"},
    {L"AcDbBlockBegin", L"AcDbEntity", L"BLOCK"},
    {L"AcDbBlockEnd", L"AcDbEntity", L"ENDBLK"},
    {L"AcDbSequenceEnd", L"AcDbEntity", L"SEQEND"},
    {L"AcDbCurve", L"AcDbEntity", L""},
    {L"AcDbLine", L"AcDbCurve", L"LINE"},
    {L"AcDbArc", L"AcDbCurve", L"ARC"},
    {L"AcDbCircle", L"AcDbCurve", L"CIRCLE"},
    {L"AcDbEllipse", L"AcDbCurve", L"ELLIPSE"},
    {L"AcDbSpline", L"AcDbCurve", L"SPLINE"},
    {L"AcDbRay", L"AcDbCurve", L"RAY"},
    {L"AcDbXline", L"AcDbCurve", L"XLINE"},
    {L"AcDbPolyline", L"AcDbCurve", L"LWPOLYLINE"},
    {L"AcDb2dPolyline", L"AcDbCurve", L"POLYLINE"},
    {L"AcDb3dPolyline", L"AcDbCurve", L"POLYLINE"},
    {L"AcDbLeader", L"AcDbCurve", L"LEADER"},
    {L"AcDbVertex", L"AcDbEntity", L""},
    {L"AcDb2dVertex", L"AcDbVertex", L"VERTEX"},
    {L"AcDb3dPolylineVertex", L"AcDbVertex", L"VERTEX"},
    {L"AcDbPolyFaceMeshVertex", L"AcDbVertex", L"VERTEX"},
    {L"AcDbPolygonMeshVertex", L"AcDbVertex", L"VERTEX"},
    {L"AcDbFaceRecord", L"AcDbVertex", L"VERTEX"},
    {L"AcDbPolyFaceMesh", L"AcDbEntity", L"POLYLINE"},
    {L"AcDbPolygonMesh", L"AcDbEntity", L"POLYLINE"},
    {L"AcDbPoint", L"AcDbEntity", L"POINT"},
    {L"AcDbFace", L"AcDbEntity", L"3DFACE"},
    {L"AcDbSolid", L"AcDbEntity", L"SOLID"},
    {L"AcDbTrace", L"AcDbEntity", L"TRACE"},
    {L"AcDbShape", L"AcDbEntity", L"SHAPE"},
    {L"AcDbRegion", L"AcDbEntity", L"REGION"},
    {L"AcDb3dSolid", L"AcDbEntity", L"3DSOLID"},
    {L"AcDbBody", L"AcDbEntity", L"BODY"},
    {L"AcDbText", L"AcDbEntity", L"TEXT"},
    {L"AcDbAttributeDefinition", L"AcDbText", L"ATTDEF"},
    {L"AcDbAttribute", L"AcDbText", L"ATTRIB"},
    {L"AcDbMText", L"AcDbEntity", L"MTEXT"},
    {L"AcDbBlockReference", L"AcDbEntity", L"INSERT"},
    {L"AcDbMInsertBlock", L"AcDbBlockReference", L"INSERT"},
    {L"AcDbTable", L"AcDbBlockReference", L"ACAD_TABLE"},
    {L"AcDbHatch", L"AcDbEntity", L"HATCH"},
    {L"AcDbMline", L"AcDbEntity", L"MLINE"},
    {L"AcDbViewport", L"AcDbEntity", L"VIEWPORT"},
    {L"AcDbImage", L"AcDbEntity", L""},
    {L"AcDbRasterImage", L"AcDbImage", L"IMAGE"},
    {L"AcDbWipeout", L"AcDbRasterImage", L"WIPEOUT"},
    {L"AcDbOle2Frame", L"AcDbEntity", L"OLE2FRAME"},
    {L"AcDbDimension", L"AcDbEntity", L""},
    {L"AcDbAlignedDimension", L"AcDbDimension", L"DIMENSION"},
    {L"AcDbRotatedDimension", L"AcDbDimension", L"DIMENSION"},
    {L"AcDbRadialDimension", L"AcDbDimension", L"DIMENSION"},
    {L"AcDbDiametricDimension", L"AcDbDimension", L"DIMENSION"},
    {L"AcDb2LineAngularDimension", L"AcDbDimension", L"DIMENSION"},
    {L"AcDb3PointAngularDimension", L"AcDbDimension", L"DIMENSION"},
    {L"AcDbOrdinateDimension", L"AcDbDimension", L"DIMENSION"},
    {L"AcDbArcDimension", L"AcDbDimension", L"ARC_DIMENSION"},
};

// Builds the registry: called once, before anything can look classes up, so
// it links the host classes by name directly (no run-time class queries).
ZcRxDictionary* makeRegistry() {
  // Works on local pointers throughout, because this runs while the static in zcrxSysRegistry is
  // being initialised. Going through rxFindClass, for example, would enter that initialisation
  // again, which C++ leaves undefined.
  auto* registry = new ZcRxDictionary();
  auto* classes = new ZcRxDictionary();
  std::map<std::wstring, ZcRxClass*> byName;
  // The first pass makes all the records with only the parent's name in them, so the second pass
  // can find a parent wherever its row stands.
  for (const HostClass& h : kHostClasses) {
    ZcRxClass* cls = ZcRxClassAccess::make(h.name, h.parent);
    ZcRxClassAccess::dxfName(cls) = h.dxfName;
    byName[h.name] = cls;
    classes->atPut(h.name, cls);
  }
  for (const HostClass& h : kHostClasses) {
    // AcDbLine, for example, names AcDbCurve and gets a pointer to that record. AcRxObject has an
    // empty parent, which matches no row, so its link stays as the constructor left it.
    auto parent = byName.find(h.parent);
    // This sets the link without the cycle test of rxLinkParent, so the table itself must be free
    // of cycles.
    if (parent != byName.end()) ZcRxClassAccess::parent(byName[h.name]) = parent->second;
  }
  registry->atPut(ZCRX_CLASS_DICTIONARY, classes);
  // Has to be entered here, because rxServiceDictionary looks it up but does not create it.
  registry->atPut(ZCRX_SERVICE_DICTIONARY, new ZcRxDictionary());
  return registry;
}

}  // namespace

// The static is initialised once, on the first call, even if several threads arrive together. That
// also makes it usable from static constructors in other files, whatever order they run in.
ZcRxDictionary* zcrxSysRegistry() {
  // Deliberately never deleted: libraries may reach the registry while they
  // are unloaded at process exit.
  static ZcRxDictionary* registry = makeRegistry();
  return registry;
}

namespace kxp {

// The cast gives null if the entry is anything but a dictionary, so callers have to allow for
// null.
ZcRxDictionary* rxClassDictionary() { return dynamic_cast<ZcRxDictionary*>(zcrxSysRegistry()->at(ZCRX_CLASS_DICTIONARY)); }

ZcRxDictionary* rxServiceDictionary() {
  return dynamic_cast<ZcRxDictionary*>(zcrxSysRegistry()->at(ZCRX_SERVICE_DICTIONARY));
}

// Gives null for a null name, when there is no class dictionary, and when the object under the
// name is not a class record. rxResolveClass takes null to mean that there is nothing to cache
// yet.
ZcRxClass* rxFindClass(const wchar_t* name) {
  if (name == nullptr) return nullptr;
  ZcRxDictionary* dict = rxClassDictionary();
  return dict != nullptr ? dynamic_cast<ZcRxClass*>(dict->at(name)) : nullptr;
}

}  // namespace kxp
