// The base of every object with graphics: it lives in a block (model space,
// paper space or a block definition) and carries the common properties layer,
// colour, line type, line-type scale, line weight, visibility and plot style.
//
// A new entity has no layer and no line type until setDatabaseDefaults runs
// (appendZcDbEntity runs it for an entity whose layer was never set). Layer
// and line type are kept as ids of their records (hard pointers); the name
// forms look the record up in the entity's database, or in the working
// database for an entity outside any database.
//
// The geometric protocol (transformBy, extents, grips, snaps, intersections,
// explode, drawing) is virtual; the defaults here are the host's: an entity
// without geometry answers eNotApplicable (transformBy, explode,
// intersectWith ...), has no grips and no snap points, and draws nothing.
//
// Filing: after the object's own fields, the common properties (DWG: the
// layer and line type as hard pointers; DXF: subclass "AcDbEntity" with 8
// layer name, 6 line type name, 62/420/430 colour, 370 line weight, 48
// line-type scale, 60 visibility, 440 transparency, 67 paper space).
#pragma once

#include <cstdint>

#include <db/CmColor.h>
#include <db/CmTransparency.h>
#include <db/DbEnums.h>
#include <db/EntityEnums.h>
#include <db/Object.h>
#include <db/SubentId.h>
#include <ge/GeArrays.h>
#include <mfc/CString.h>

class ZcDbExtents;
class ZcGeMatrix3d;
class ZcGePlane;
class ZcGiWorldDraw;
class ZcGiViewportDraw;
class ZcGiDrawableTraits;
class ZcDbGripData;
struct GUID;

using ZcDbVoidPtrArray = ZcArray<void*>;
using ZcDbIntArray = ZcArray<int>;
using ZcDbGripDataPtrArray = ZcArray<ZcDbGripData*>;

class ZcDbEntity : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbEntity);

  ~ZcDbEntity() override;

  // The block the entity belongs to (its owner).
  ZcDbObjectId blockId() const;

  // --- common properties ---
  ZcCmColor color() const;
  virtual Zcad::ErrorStatus setColor(const ZcCmColor& color, bool doSubents = true);
  // 0 by block, 256 by layer, 1..255 (true colours: the nearest index).
  std::uint16_t colorIndex() const;
  // eOutOfRange above 256.
  virtual Zcad::ErrorStatus setColorIndex(std::uint16_t color, bool doSubents = true);
  ZcCmEntityColor entityColor() const;

  // The layer name as a new text (the caller frees it with zcutDelString);
  // null when the entity has no layer.
  wchar_t* layer() const;
  ZcDbObjectId layerId() const;
  // eKeyNotFound when the layer does not exist, eNoDatabase without a
  // database to look in.
  virtual Zcad::ErrorStatus setLayer(const wchar_t* newVal, bool doSubents = true, bool allowHiddenLayer = false);
  // eNullObjectId, eWasErased, eWrongObjectType (not a layer record).
  virtual Zcad::ErrorStatus setLayer(ZcDbObjectId newVal, bool doSubents = true, bool allowHiddenLayer = false);

  // The line-type name as a new text (zcutDelString); null when none.
  wchar_t* linetype() const;
  ZcDbObjectId linetypeId() const;
  virtual Zcad::ErrorStatus setLinetype(const wchar_t* newVal, bool doSubents = true);
  virtual Zcad::ErrorStatus setLinetype(ZcDbObjectId newVal, bool doSubents = true);

  double linetypeScale() const;
  // eInvalidInput for a scale that is not a positive finite number.
  virtual Zcad::ErrorStatus setLinetypeScale(double newVal, bool doSubents = true);

  ZcDb::LineWeight lineWeight() const;
  // eInvalidInput for a value that is not a line weight.
  virtual Zcad::ErrorStatus setLineWeight(ZcDb::LineWeight newVal, bool doSubents = true);

  ZcDb::Visibility visibility() const;
  virtual Zcad::ErrorStatus setVisibility(ZcDb::Visibility newVal, bool doSubents = true);

  // By layer unless set. eInvalidInput for the error method.
  ZcCmTransparency transparency() const;
  virtual Zcad::ErrorStatus setTransparency(const ZcCmTransparency& trans, bool doSubents = true);

  // The plot-style name as a new text (zcutDelString): "ByLayer" by default.
  wchar_t* plotStyleName() const;
  virtual Zcad::ErrorStatus setPlotStyleName(const wchar_t* newName, bool doSubents = true);

  // Layer, colour, line type, scale, weight, visibility, transparency and
  // plot style of another entity. eNullEntityPointer for null.
  Zcad::ErrorStatus setPropertiesFrom(const ZcDbEntity* pEntity, bool doSubents = true);
  // The current properties of a database (cecolor, clayer, celtype,
  // celweight, celtscale); the entity's database, else the working one.
  void setDatabaseDefaults();
  void setDatabaseDefaults(ZcDbDatabase* pDb);
  // Called at the end of setDatabaseDefaults for the subclass's own defaults.
  virtual void subSetDatabaseDefaults(ZcDbDatabase* pDb);

  // --- drawing ---
  // Draws the entity; true when no viewportDraw is needed. Draws nothing here.
  virtual bool worldDraw(ZcGiWorldDraw* mode);
  virtual void viewportDraw(ZcGiViewportDraw* mode);
  // Sets the drawing traits from the entity's properties (through the
  // graphics layer's hook); returns the drawable's flags.
  virtual std::uint32_t setAttributes(ZcGiDrawableTraits* traits);
  // Draws for a saved proxy picture: worldDraw.
  virtual void saveAs(ZcGiWorldDraw* mode, ZcDb::SaveType st);
  // Asks the graphics system to redraw the entity now (through the hook).
  virtual Zcad::ErrorStatus draw();
  virtual Zcad::ErrorStatus highlight(const ZcDbFullSubentPath& subId = kNullSubent,
                                      bool highlightAll = false) const;
  virtual Zcad::ErrorStatus unhighlight(const ZcDbFullSubentPath& subId = kNullSubent,
                                        bool highlightAll = false) const;
  // Prints the entity's listing on the command line (class, layer, space,
  // handle, and the properties that are not by layer).
  virtual void list() const;

  // --- geometry ---
  virtual Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform);
  // A copy (not in a database) transformed by xform; the copy is deleted and
  // the status returned when its transformBy fails.
  virtual Zcad::ErrorStatus getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const;
  // The extents of what the entity draws (worldDraw, viewportDraw) unless a
  // class answers its own; eInvalidExtents when it draws nothing with extents.
  virtual Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const;
  // New entities (not in a database) that together make this one.
  virtual Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const;
  virtual bool isPlanar() const;
  virtual Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const;
  // The entity coordinate system (identity here).
  virtual void getEcs(ZcGeMatrix3d& retVal) const;
  virtual Zcad::ErrorStatus getClassID(GUID* pClsid) const;

  // --- grips and stretch points ---
  virtual Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                          ZcDbIntArray& geomIds) const;
  virtual Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset);
  // Grip-data forms: eNotImplementedYet here, so callers fall back to the
  // point forms.
  virtual Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                          const ZcGeVector3d& curViewDir, int bitflags) const;
  virtual Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                             int bitflags);
  virtual void gripStatus(ZcDb::GripStat status);
  // Grips of one sub-entity (grip-data form), their move and the end of
  // their use. The defaults: no sub-entity grips (eNotImplemented), nothing
  // moved (eNotImplemented), nothing to release.
  virtual Zcad::ErrorStatus getGripPointsAtSubentPath(const ZcDbFullSubentPath& path, ZcDbGripDataPtrArray& grips,
                                                      double curViewUnitSize, int gripSize,
                                                      const ZcGeVector3d& curViewDir, int bitflags) const;
  virtual Zcad::ErrorStatus moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray& paths,
                                                        const ZcDbVoidPtrArray& gripAppData,
                                                        const ZcGeVector3d& offset, int bitflags);
  virtual void subentGripStatus(ZcDb::GripStat status, const ZcDbFullSubentPath& subentity);
  virtual void dragStatus(ZcDb::DragStat status);
  // The grip points and their move.
  virtual Zcad::ErrorStatus getStretchPoints(ZcGePoint3dArray& stretchPoints) const;
  virtual Zcad::ErrorStatus moveStretchPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset);

  // --- object snaps ---
  virtual Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                           const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                           const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                           ZcDbIntArray& geomIds) const;

  // --- intersections ---
  virtual Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                          ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                          Adesk::GsMarker otherGsMarker = 0) const;
  virtual Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                          const ZcGePlane& projPlane, ZcGePoint3dArray& points,
                                          Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const;
  // The crossings of the outlines of the two entities' extents in the XY
  // plane (at the middle of the common height range); eInvalidExtents when
  // either entity has none.
  virtual Zcad::ErrorStatus boundingBoxIntersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                                     ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                                     Adesk::GsMarker otherGsMarker = 0) const;

  // --- sub-entities ---
  virtual Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                                     const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                                     int& numPaths, ZcDbFullSubentPath*& subentPaths,
                                                     int numInserts = 0,
                                                     ZcDbObjectId* entAndInsertStack = nullptr) const;
  virtual Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                                     ZcArray<Adesk::GsMarker>& gsMarkers) const;
  // A new entity for the sub-entity (the caller deletes it); null here.
  virtual ZcDbEntity* subentPtr(const ZcDbFullSubentPath& id) const;
  virtual Zcad::ErrorStatus deleteSubentPaths(const ZcDbFullSubentPathArray& paths);

  // --- clones ---
  // A primary clone whose owner is a block table record is appended to it.
  Zcad::ErrorStatus deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                              bool isPrimary = true) const override;
  Zcad::ErrorStatus wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                bool isPrimary = true) const override;

  // --- filing ---
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

protected:
  ZcDbEntity();

private:
  ZcDbDatabase* lookUpDatabase() const;

  ZcDbObjectId mLayerId;
  ZcDbObjectId mLinetypeId;
  ZcCmColor mColor;
  double mLinetypeScale = 1.0;
  std::int32_t mLineWeight = ZcDb::kLnWtByLayer;
  std::int16_t mVisibility = ZcDb::kVisible;
  ZcCmTransparency mTransparency;
  CString mPlotStyleName;
};

namespace kxp {

// Hooks the graphics and editor layers install (they sit above the
// database): traits from an entity, redraw and highlight of an entity, and
// the command line that list() prints on. Each Set function returns the
// previous hook; null hooks do nothing.
using EntityTraitsHook = std::uint32_t (*)(const ZcDbEntity* entity, ZcGiDrawableTraits* traits);
using EntityDrawHook = Zcad::ErrorStatus (*)(const ZcDbEntity* entity);
using EntityHighlightHook = Zcad::ErrorStatus (*)(const ZcDbEntity* entity, const ZcDbFullSubentPath& path,
                                                  bool highlightAll, bool on);
using CommandLinePrintHook = void (*)(const wchar_t* text);
EntityTraitsHook SetEntityTraitsHook(EntityTraitsHook hook);
EntityDrawHook SetEntityDrawHook(EntityDrawHook hook);
EntityHighlightHook SetEntityHighlightHook(EntityHighlightHook hook);
CommandLinePrintHook SetCommandLinePrintHook(CommandLinePrintHook hook);
// Prints through the command-line hook (wide-printf format).
void CommandLinePrintf(const wchar_t* format, ...);

}  // namespace kxp

namespace kxp {
// The place holder of a named plot style in the drawing's plot-style-name
// dictionary (null when the drawing has no such style).
ZcDbObjectId PlotStyleNameId(const ZcDbDatabase* db, const wchar_t* name);
// Adds a place holder for a named plot style that the drawing lacks (an
// entity given that style, so the drawing and its DXF name it).
void EnsurePlotStyleName(ZcDbDatabase* db, const wchar_t* name);
}  // namespace kxp

// Opens an entity; for write, eOnLockedLayer when it lies on a locked layer.
inline Zcad::ErrorStatus zcdbOpenZcDbEntity(ZcDbEntity*& ent, ZcDbObjectId id, ZcDb::OpenMode mode,
                                            bool openErased = false) {
  return zcdbOpenObject(ent, id, mode, openErased);
}
