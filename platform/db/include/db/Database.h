// The drawing database: the id table (handles -> object slots), the header
// variables, the named-objects dictionary and the symbol tables, the undo
// record and the database reactors.
//
// Construction: ZcDbDatabase(true) builds a drawing ready for use: the
// named-objects dictionary, the registered-application table with "ACAD", and
// whatever the installed default-content hook adds (the symbol-table code
// installs one with kxp::SetDatabaseContentHook to create layer "0", the line
// types, "Standard", model and paper space and the layout). ZcDbDatabase(false)
// gives an empty database that a drawing-file reader fills.
//
// Members implemented elsewhere in this component: the symbol-table getters
// (symbol-table code), saveAs/readDwgFile (native drawing file), dxfOut/dxfIn
// (DXF file), loadLineTypeFile (line types).
#pragma once

#include <cstdint>
#include <memory>

#include <db/CmColor.h>
#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

class ZcDbObject;
class ZcDbDatabaseReactor;
class ZcDbDictionary;
class ZcDbIdMapping;
class ZcDbDwgFiler;
class ZcDbRegAppTable;
class ZcDbBlockTable;
class ZcDbLayerTable;
class ZcDbLinetypeTable;
class ZcDbTextStyleTable;
class ZcDbDimStyleTable;
class ZcDbDimStyleTableRecord;
class ZcDbUCSTable;
class ZcDbViewTable;
class ZcDbViewportTable;

namespace kxp {
class UndoController;
struct DatabaseImpl;

// The symbol tables and root objects a database keeps ids of.
enum class DbRoot : int {
  kBlockTable = 0,
  kLayerTable,
  kLinetypeTable,
  kTextStyleTable,
  kDimStyleTable,
  kUCSTable,
  kViewTable,
  kViewportTable,
  kRegAppTable,
  kNamedObjectsDictionary,
  kLayoutDictionary,
  kGroupDictionary,
  kCount
};

// Adds the standard content of a new drawing (called by ZcDbDatabase(true)
// after the named-objects dictionary and the application table exist).
using DatabaseContentHook = void (*)(ZcDbDatabase& db);
DatabaseContentHook SetDatabaseContentHook(DatabaseContentHook hook);
}  // namespace kxp

// Sharing modes of readDwgFile.
#ifndef _SH_DENYRW
#define _SH_DENYRW 0x10
#define _SH_DENYWR 0x20
#define _SH_DENYRD 0x30
#define _SH_DENYNO 0x40
#endif

class ZcDbDatabase : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbDatabase);

  explicit ZcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
  ~ZcDbDatabase() override;
  ZcDbDatabase(const ZcDbDatabase&) = delete;
  ZcDbDatabase& operator=(const ZcDbDatabase&) = delete;

  // --- objects and ids ---
  // Adds a new object (not yet in a database): it gets the next handle and an
  // id, stays open for write (close it) and is reported by objectAppended.
  Zcad::ErrorStatus addZcDbObject(ZcDbObjectId& objId, ZcDbObject* obj);
  Zcad::ErrorStatus addZcDbObject(ZcDbObject* obj);
  // Adds obj under a given handle (drawing-file reader): the slot of the
  // handle is used when it exists without an object; eHandleInUse when it
  // holds an object. The object is left closed.
  Zcad::ErrorStatus addZcDbObjectWithHandle(ZcDbObjectId& objId, ZcDbObject* obj, const ZcDbHandle& handle);
  // The id of a handle. With createIfNotFound a slot without an object is made
  // for a handle that has none (and the handle seed moves past it);
  // otherwise eUnknownHandle.
  Zcad::ErrorStatus getZcDbObjectId(ZcDbObjectId& retId, bool createIfNotFound, const ZcDbHandle& handle,
                                    std::uint32_t xRefId = 0);
  // The next handle to be given out, and moving it on (never backwards).
  ZcDbHandle handseed() const;
  Zcad::ErrorStatus setHandseed(const ZcDbHandle& seed);
  // Number of slots holding an object (erased ones included).
  std::int32_t approxNumObjects() const;
  // Ids of every object, in handle order (erased ones included on request).
  ZcDbObjectIdArray allObjectIds(bool includeErased = false) const;
  // For every id: how many objects refer to it by hard pointer or hard
  // ownership. counts has ids.length() entries and is added to.
  Zcad::ErrorStatus countHardReferences(const ZcDbObjectIdArray& ids, std::uint32_t* counts);

  // --- named objects and tables ---
  ZcDbObjectId namedObjectsDictionaryId() const;
  Zcad::ErrorStatus getNamedObjectsDictionary(ZcDbDictionary*& dict, ZcDb::OpenMode mode = ZcDb::kForRead);
  ZcDbObjectId regAppTableId() const;
  Zcad::ErrorStatus getRegAppTable(ZcDbRegAppTable*& table, ZcDb::OpenMode mode = ZcDb::kForRead);
  Zcad::ErrorStatus getSymbolTable(ZcDbRegAppTable*& table, ZcDb::OpenMode mode = ZcDb::kForRead) {
    return getRegAppTable(table, mode);
  }
  ZcDbObjectId blockTableId() const { return rootId(kxp::DbRoot::kBlockTable); }
  ZcDbObjectId layerTableId() const { return rootId(kxp::DbRoot::kLayerTable); }
  ZcDbObjectId linetypeTableId() const { return rootId(kxp::DbRoot::kLinetypeTable); }
  ZcDbObjectId textStyleTableId() const { return rootId(kxp::DbRoot::kTextStyleTable); }
  ZcDbObjectId dimStyleTableId() const { return rootId(kxp::DbRoot::kDimStyleTable); }
  ZcDbObjectId UCSTableId() const { return rootId(kxp::DbRoot::kUCSTable); }
  ZcDbObjectId viewTableId() const { return rootId(kxp::DbRoot::kViewTable); }
  ZcDbObjectId viewportTableId() const { return rootId(kxp::DbRoot::kViewportTable); }
  ZcDbObjectId layoutDictionaryId() const { return rootId(kxp::DbRoot::kLayoutDictionary); }
  ZcDbObjectId groupDictionaryId() const { return rootId(kxp::DbRoot::kGroupDictionary); }
  // The always-present records: layer "0", line types "ByLayer", "ByBlock", "Continuous".
  ZcDbObjectId layerZero() const;
  ZcDbObjectId byLayerLinetype() const;
  ZcDbObjectId byBlockLinetype() const;
  ZcDbObjectId continuousLinetype() const;
  // Symbol-table getters (symbol-table code).
  Zcad::ErrorStatus getBlockTable(ZcDbBlockTable*& table, ZcDb::OpenMode mode = ZcDb::kForRead);
  Zcad::ErrorStatus getLayerTable(ZcDbLayerTable*& table, ZcDb::OpenMode mode = ZcDb::kForRead);
  Zcad::ErrorStatus getLinetypeTable(ZcDbLinetypeTable*& table, ZcDb::OpenMode mode = ZcDb::kForRead);
  Zcad::ErrorStatus getTextStyleTable(ZcDbTextStyleTable*& table, ZcDb::OpenMode mode = ZcDb::kForRead);
  Zcad::ErrorStatus getDimStyleTable(ZcDbDimStyleTable*& table, ZcDb::OpenMode mode = ZcDb::kForRead);
  Zcad::ErrorStatus getUCSTable(ZcDbUCSTable*& table, ZcDb::OpenMode mode = ZcDb::kForRead);
  Zcad::ErrorStatus getViewTable(ZcDbViewTable*& table, ZcDb::OpenMode mode = ZcDb::kForRead);
  Zcad::ErrorStatus getViewportTable(ZcDbViewportTable*& table, ZcDb::OpenMode mode = ZcDb::kForRead);
  // Platform: the root ids, set by the code that creates the tables.
  ZcDbObjectId rootId(kxp::DbRoot root) const;
  void setRootId(kxp::DbRoot root, ZcDbObjectId id);

  // --- drawing files (native drawing file and DXF code) ---
  Zcad::ErrorStatus saveAs(const wchar_t* fileName);
  Zcad::ErrorStatus readDwgFile(const wchar_t* fileName);
  // Reads with a sharing mode (_SH_DENYRW, _SH_DENYWR, _SH_DENYRD, _SH_DENYNO; anything else is
  // eInvalidInput): the database keeps the file open in that mode until it is deleted. A file held
  // deny-read by another database cannot be read (eFileSharingViolation), one held deny-write by another
  // database cannot be saved over (saveAs, dxfOut: eFileSharingViolation). The one-argument form
  // holds nothing.
  Zcad::ErrorStatus readDwgFile(const wchar_t* fileName, int shareMode);
  Zcad::ErrorStatus dxfOut(const wchar_t* fileName, int precision = 16);
  Zcad::ErrorStatus dxfIn(const wchar_t* fileName);
  Zcad::ErrorStatus loadLineTypeFile(const wchar_t* ltname, const wchar_t* fname);
  // The file the drawing was read from or last saved as ("" when none).
  Zcad::ErrorStatus getFilename(const wchar_t*& fileName) const;
  const wchar_t* filename() const;
  void setFilename(const wchar_t* fileName);

  // --- undo ---
  bool undoRecording() const;
  // true switches recording off, false on.
  void disableUndoRecording(bool disable);
  kxp::UndoController& undoController();

  // --- reactors ---
  void addReactor(ZcDbDatabaseReactor* reactor) const;
  void removeReactor(ZcDbDatabaseReactor* reactor) const;

  // --- clone ---
  // Deep clone of objects that share one owner, into this database, owned by
  // owner. The pairs land in idMap; ids are translated unless deferXlation.
  Zcad::ErrorStatus deepCloneObjects(const ZcDbObjectIdArray& objectIds, const ZcDbObjectId& owner,
                                     ZcDbIdMapping& idMap, bool deferXlation = false);
  // Clone of objects of another database into this one (owner belongs to this
  // database). References the clones keep to objects that were not cloned
  // are dropped; hard pointers are followed.
  Zcad::ErrorStatus wblockCloneObjects(const ZcDbObjectIdArray& objectIds, const ZcDbObjectId& owner,
                                       ZcDbIdMapping& idMap, ZcDb::DuplicateRecordCloning drc,
                                       bool deferXlation = false);
  // Makes the block definition `name` from the model space of `source` (another database): the
  // source's symbol-table records (layers, line types, text and dimension styles, registered
  // applications, block definitions other than the layouts) are merged first, a record whose name
  // exists here keeping this drawing's; then the model-space entities are cloned into the block,
  // with their references to the merged records. An existing block definition of that name is
  // emptied and filled again (redefined). blockId receives the block's id. The source is left
  // unchanged either way (preserveSourceDatabase is accepted for the host's signature). eInvalidInput
  // for a null, own or empty-named source/name; the first failing status otherwise, and then a newly
  // made definition is erased again.
  Zcad::ErrorStatus insert(ZcDbObjectId& blockId, const wchar_t* name, ZcDbDatabase* source,
                           bool preserveSourceDatabase = true);
  // Translates the ids filed by every clone of idMap (after a deferred clone).
  Zcad::ErrorStatus translateClonedIds(ZcDbIdMapping& idMap);

  // --- header variables ---
  ZcCmColor cecolor() const;
  Zcad::ErrorStatus setCecolor(const ZcCmColor& color);
  ZcDbObjectId clayer() const;
  Zcad::ErrorStatus setClayer(ZcDbObjectId layerId);
  ZcDbObjectId celtype() const;
  Zcad::ErrorStatus setCeltype(ZcDbObjectId linetypeId);
  ZcDb::LineWeight celweight() const;
  Zcad::ErrorStatus setCelweight(ZcDb::LineWeight weight);
  double celtscale() const;
  Zcad::ErrorStatus setCeltscale(double scale);
  double ltscale() const;
  Zcad::ErrorStatus setLtscale(double scale);
  std::int16_t luprec() const;
  Zcad::ErrorStatus setLuprec(std::int16_t precision);
  std::int16_t lunits() const;
  Zcad::ErrorStatus setLunits(std::int16_t units);
  std::int16_t aunits() const;
  Zcad::ErrorStatus setAunits(std::int16_t units);
  std::int16_t auprec() const;
  Zcad::ErrorStatus setAuprec(std::int16_t precision);
  // Lines per surface of curved solids (ISOLINES, 0..2047, default 4).
  std::int16_t isolines() const;
  Zcad::ErrorStatus setIsolines(std::int16_t isolines);
  double angbase() const;
  Zcad::ErrorStatus setAngbase(double angle);
  bool angdir() const;
  Zcad::ErrorStatus setAngdir(bool clockwise);
  bool tilemode() const;
  Zcad::ErrorStatus setTilemode(bool mode);
  ZcDb::UnitsValue insunits() const;
  Zcad::ErrorStatus setInsunits(ZcDb::UnitsValue units);
  std::int16_t pdmode() const;
  Zcad::ErrorStatus setPdmode(std::int16_t mode);
  double pdsize() const;
  Zcad::ErrorStatus setPdsize(double size);
  double textsize() const;
  Zcad::ErrorStatus setTextsize(double size);
  ZcDbObjectId textstyle() const;
  Zcad::ErrorStatus setTextstyle(ZcDbObjectId styleId);
  ZcDbObjectId dimstyle() const;
  Zcad::ErrorStatus setDimstyle(ZcDbObjectId styleId);
  // The current dimension variables (DIMSCALE, DIMTXT, ... : every value a dimension style holds,
  // the defaults those of a new style). setDimstyleData copies a style's values into them (the
  // record open for read, or the id of one, opened for read here); getDimstyleData gives a new
  // record, not in a database, holding them (the caller deletes it).
  Zcad::ErrorStatus setDimstyleData(ZcDbDimStyleTableRecord* record);
  Zcad::ErrorStatus setDimstyleData(ZcDbObjectId styleId);
  Zcad::ErrorStatus getDimstyleData(ZcDbDimStyleTableRecord*& record) const;
  ZcDbObjectId tablestyle() const;
  Zcad::ErrorStatus setTablestyle(ZcDbObjectId styleId);
  double elevation() const;
  Zcad::ErrorStatus setElevation(double elevation);
  double thickness() const;
  Zcad::ErrorStatus setThickness(double thickness);
  bool orthomode() const;
  Zcad::ErrorStatus setOrthomode(bool mode);
  bool fillmode() const;
  Zcad::ErrorStatus setFillmode(bool mode);
  double plinewid() const;
  Zcad::ErrorStatus setPlinewid(double width);
  bool measurement() const;  // true: metric
  Zcad::ErrorStatus setMeasurement(bool metric);
  bool lineWeightDisplay() const;
  Zcad::ErrorStatus setLineWeightDisplay(bool display);
  ZcGePoint3d ucsorg() const;
  ZcGeVector3d ucsxdir() const;
  ZcGeVector3d ucsydir() const;
  Zcad::ErrorStatus setUcs(const ZcGePoint3d& origin, const ZcGeVector3d& xAxis, const ZcGeVector3d& yAxis);
  ZcGePoint3d extmin() const;
  ZcGePoint3d extmax() const;
  Zcad::ErrorStatus setExtmin(const ZcGePoint3d& p);
  Zcad::ErrorStatus setExtmax(const ZcGePoint3d& p);
  ZcGePoint2d limmin() const;
  ZcGePoint2d limmax() const;
  Zcad::ErrorStatus setLimmin(const ZcGePoint2d& p);
  Zcad::ErrorStatus setLimmax(const ZcGePoint2d& p);

  // Valid line weights: the enumeration's values (special values excluded).
  static bool isValidLineWeight(int weight);

  // Header variables through a filer (drawing files, undo).
  Zcad::ErrorStatus dwgOutHeader(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInHeader(ZcDbDwgFiler* filer);

  // Platform: a number unique to this database in the process (never reused)
  // and the live database with a given number (null when gone).
  std::uint32_t serialNumber() const;
  static ZcDbDatabase* fromSerialNumber(std::uint32_t serial);

  kxp::DatabaseImpl& impl() const { return *mImpl; }

private:
  std::unique_ptr<kxp::DatabaseImpl> mImpl;
};
