// The standard content of a drawing, the database's symbol-table getters
// and the content hook the database constructor calls.
#include <db/StandardContents.h>

#include <db/BlockTable.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DimStyleTable.h>
#include <db/LayerTable.h>
#include <db/Layout.h>
#include <db/LayoutManager.h>
#include <db/LinetypeTable.h>
#include <db/PlaceHolder.h>
#include <db/RegAppTable.h>
#include <db/TextStyleTable.h>
#include <db/UcsTable.h>
#include <db/ViewTable.h>
#include <db/ViewportTable.h>

#include "SymbolTableInternal.h"

// --- the database's symbol-table getters ---

Zcad::ErrorStatus ZcDbDatabase::getBlockTable(ZcDbBlockTable*& table, ZcDb::OpenMode mode) {
  // Like the getters below, this opens the object behind a stored table id in the requested mode.
  // On eOk the caller holds it open and must close it.
  return zcdbOpenObject(table, blockTableId(), mode);
}
Zcad::ErrorStatus ZcDbDatabase::getLayerTable(ZcDbLayerTable*& table, ZcDb::OpenMode mode) {
  return zcdbOpenObject(table, layerTableId(), mode);
}
Zcad::ErrorStatus ZcDbDatabase::getLinetypeTable(ZcDbLinetypeTable*& table, ZcDb::OpenMode mode) {
  return zcdbOpenObject(table, linetypeTableId(), mode);
}
Zcad::ErrorStatus ZcDbDatabase::getTextStyleTable(ZcDbTextStyleTable*& table, ZcDb::OpenMode mode) {
  return zcdbOpenObject(table, textStyleTableId(), mode);
}
Zcad::ErrorStatus ZcDbDatabase::getDimStyleTable(ZcDbDimStyleTable*& table, ZcDb::OpenMode mode) {
  return zcdbOpenObject(table, dimStyleTableId(), mode);
}
Zcad::ErrorStatus ZcDbDatabase::getUCSTable(ZcDbUCSTable*& table, ZcDb::OpenMode mode) {
  return zcdbOpenObject(table, UCSTableId(), mode);
}
Zcad::ErrorStatus ZcDbDatabase::getViewTable(ZcDbViewTable*& table, ZcDb::OpenMode mode) {
  return zcdbOpenObject(table, viewTableId(), mode);
}
Zcad::ErrorStatus ZcDbDatabase::getViewportTable(ZcDbViewportTable*& table, ZcDb::OpenMode mode) {
  return zcdbOpenObject(table, viewportTableId(), mode);
}

namespace kxp {

namespace {

// A root object (table or dictionary) of the database, created when missing.
template <class T>
Zcad::ErrorStatus ensureRoot(ZcDbDatabase* db, DbRoot root) {
  // A root counts as present only if its id is set and an object of type T is found behind it. A
  // stored id that leads to nothing usable is replaced by a new object.
  if (!db->rootId(root).isNull() && Peek<T>(db->rootId(root)) != nullptr) return Zcad::eOk;
  auto* obj = new T();
  ZcDbObjectId id;
  Zcad::ErrorStatus es = db->addZcDbObject(id, obj);
  if (es != Zcad::eOk) {
    // A failed add leaves the object with this function, so it is deleted here.
    delete obj;
    return es;
  }
  obj->close();
  // The root id is stored only once the object is in the database, so a failure leaves the old
  // value in place.
  db->setRootId(root, id);
  return Zcad::eOk;
}

// A dictionary entry of the named-objects dictionary, created when missing.
Zcad::ErrorStatus ensureNamedDictionary(ZcDbDatabase* db, const wchar_t* key, DbRoot root) {
  ZcDbDictionary* nod = nullptr;
  // Opened for read first, so a dictionary that already has the entry is not opened for write.
  Zcad::ErrorStatus es = db->getNamedObjectsDictionary(nod, ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  ZcDbObjectId id;
  if (nod->getAt(key, id) == Zcad::eOk && Peek<ZcDbDictionary>(id) != nullptr) {
    nod->close();
    // The root id is refreshed even when the entry already exists, so it follows what the
    // dictionary holds. DbRoot::kCount means that there is no root to store.
    if (root != DbRoot::kCount) db->setRootId(root, id);
    return Zcad::eOk;
  }
  es = nod->upgradeOpen();
  if (es != Zcad::eOk) {
    nod->close();
    return es;
  }
  auto* dict = new ZcDbDictionary();
  es = nod->setAt(key, dict, id);
  // Closed before the status is tested, so the success and failure paths both leave the
  // named-objects dictionary closed.
  nod->close();
  if (es != Zcad::eOk) {
    delete dict;
    return es;
  }
  dict->close();
  if (root != DbRoot::kCount) db->setRootId(root, id);
  return Zcad::eOk;
}

// The plot-style-name dictionary holds the place holder "Normal" (the plot
// style that other DXF readers expect to find there).
void ensurePlotStyleNormal(ZcDbDatabase* db) {
  ZcDbDictionary* nod = nullptr;
  if (db->getNamedObjectsDictionary(nod, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbObjectId dictId;
  const bool found = nod->getAt(L"ACAD_PLOTSTYLENAME", dictId) == Zcad::eOk;
  // Only the id is needed from here on, so the outer dictionary is closed before the inner one is
  // opened for write.
  nod->close();
  ZcDbDictionary* dict = nullptr;
  // The test on found comes first, so an id that was not filled in is never opened.
  if (!found || zcdbOpenObject(dict, dictId, ZcDb::kForWrite) != Zcad::eOk) return;
  // An existing "Normal" entry is left alone, whatever it is.
  if (!dict->has(L"Normal")) {
    auto* normal = new ZcDbPlaceHolder();
    ZcDbObjectId id;
    if (dict->setAt(L"Normal", normal, id) == Zcad::eOk) normal->close();
    else delete normal;
  }
  dict->close();
}

// A record of a table, created with init(record) when missing; its id.
template <class Table, class Record, class Init>
ZcDbObjectId ensureRecord(ZcDbDatabase* db, ZcDbObjectId tableId, const wchar_t* name, Init init) {
  // An existing record is returned untouched and init does not run, so calling this for a drawing
  // that already has content does not reset its settings. A null id means the record is missing
  // and could not be made.
  ZcDbObjectId id = FindSymbolRecord(tableId, name);
  if (!id.isNull()) return id;
  Table* table = nullptr;
  if (zcdbOpenObject(table, tableId, ZcDb::kForWrite) != Zcad::eOk) return ZcDbObjectId();
  auto* rec = new Record();
  // The name and the values from init are set before the add, so the record enters the table
  // complete.
  rec->setName(name);
  init(*rec);
  if (table->add(id, rec) == Zcad::eOk) {
    rec->close();
  } else {
    delete rec;
    // Clears whatever the failed add may have left in id, so the caller's null test is reliable.
    id.setNull();
  }
  table->close();
  (void)db;
  return id;
}

// A layout of the layout dictionary bound to a block, created when missing.
ZcDbObjectId ensureLayout(ZcDbDatabase* db, const wchar_t* name, int tab, ZcDbObjectId blockId) {
  // The layout and its block refer to each other, and this sets both sides: the layout gets the
  // block id before it is stored, and the block gets the layout id once that is known.
  ZcDbDictionary* dict = nullptr;
  if (zcdbOpenObject(dict, db->layoutDictionaryId(), ZcDb::kForWrite) != Zcad::eOk) return ZcDbObjectId();
  ZcDbObjectId id;
  // An existing layout of this name is returned as it is; neither its block nor its tab order is
  // changed.
  if (dict->getAt(name, id) == Zcad::eOk) {
    dict->close();
    return id;
  }
  auto* layout = new ZcDbLayout();
  layout->setLayoutName(name);
  layout->setTabOrder(tab);
  layout->setBlockTableRecordId(blockId);
  // Tab 0 is the "Model" layout, which takes its limits from the database; other tabs keep the
  // defaults of a new layout.
  if (tab == 0) {
    // Model space extends without paper limits.
    layout->setLimits(db->limmin(), db->limmax());
  }
  if (dict->setAt(name, layout, id) == Zcad::eOk) {
    layout->close();
  } else {
    delete layout;
    id.setNull();
  }
  dict->close();
  ZcDbBlockTableRecord* btr = nullptr;
  if (!id.isNull() && zcdbOpenObject(btr, blockId, ZcDb::kForWrite) == Zcad::eOk) {
    // A block that already has a layout keeps it, so a second layout for the same block does not
    // take over the link.
    if (btr->getLayoutId().isNull()) btr->setLayoutId(id);
    btr->close();
  }
  return id;
}

// Whether a layout is bound to a paper-space block.
bool hasPaperLayout(ZcDbDatabase* db) {
  for (const ZcDbObjectId& id : LayoutManager()->layoutIds(db)) {
    ZcDbLayout* layout = nullptr;
    // A layout that cannot be opened is skipped and does not end the search.
    if (zcdbOpenObject(layout, id, ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcDbObjectId block = layout->getBlockTableRecordId();
    layout->close();
    // The test is for a prefix at position 0, so numbered blocks such as "*Paper_Space0" count as
    // paper space too. The literal is in upper case to match the folded name.
    if (ZcDbSymbolTableRecord::foldName(SymbolRecordName(block)).Find(L"*PAPER_SPACE") == 0) return true;
  }
  return false;
}

// The hook has no return value, so the status of CreateStandardContents is dropped here.
void standardContentHook(ZcDbDatabase& db) { CreateStandardContents(&db); }

// Installed when the library loads: every ZcDbDatabase(true) gets the
// standard content.
[[maybe_unused]] const bool kHookInstalled = (SetDatabaseContentHook(&standardContentHook), true);

}  // namespace

Zcad::ErrorStatus CreateSymbolTables(ZcDbDatabase* db) {
  if (db == nullptr) return Zcad::eNoDatabase;
  Zcad::ErrorStatus es = Zcad::eOk;
  // Keeps the first error. Every step still runs, because each call is evaluated before its status
  // reaches keep, so one failure does not stop the remaining tables from being made.
  auto keep = [&es](Zcad::ErrorStatus s) {
    if (es == Zcad::eOk) es = s;
  };
  // Must come first: the named dictionaries at the end are entries of this one.
  keep(ensureRoot<ZcDbDictionary>(db, DbRoot::kNamedObjectsDictionary));
  keep(ensureRoot<ZcDbBlockTable>(db, DbRoot::kBlockTable));
  keep(ensureRoot<ZcDbLayerTable>(db, DbRoot::kLayerTable));
  keep(ensureRoot<ZcDbLinetypeTable>(db, DbRoot::kLinetypeTable));
  keep(ensureRoot<ZcDbTextStyleTable>(db, DbRoot::kTextStyleTable));
  keep(ensureRoot<ZcDbDimStyleTable>(db, DbRoot::kDimStyleTable));
  keep(ensureRoot<ZcDbUCSTable>(db, DbRoot::kUCSTable));
  keep(ensureRoot<ZcDbViewTable>(db, DbRoot::kViewTable));
  keep(ensureRoot<ZcDbViewportTable>(db, DbRoot::kViewportTable));
  keep(ensureRoot<ZcDbRegAppTable>(db, DbRoot::kRegAppTable));
  keep(ensureNamedDictionary(db, L"ACAD_GROUP", DbRoot::kGroupDictionary));
  keep(ensureNamedDictionary(db, L"ACAD_LAYOUT", DbRoot::kLayoutDictionary));
  // This dictionary has no root id of its own, hence kCount; ensurePlotStyleNormal finds it by its
  // key.
  keep(ensureNamedDictionary(db, L"ACAD_PLOTSTYLENAME", DbRoot::kCount));
  return es;
}

// Adds only what is missing, so it can run again on a database that already has content. The order
// matters: line types come before the layer and text styles before the dimension style that refer
// to them, and blocks come before their layouts.
Zcad::ErrorStatus CreateStandardContents(ZcDbDatabase* db) {
  Zcad::ErrorStatus es = CreateSymbolTables(db);
  // The records below need their tables, so nothing is added if any table or dictionary failed.
  if (es != Zcad::eOk) return es;

  // Line types.
  auto noPattern = [](ZcDbLinetypeTableRecord&) {};
  const ZcDbObjectId byBlock =
      ensureRecord<ZcDbLinetypeTable, ZcDbLinetypeTableRecord>(db, db->linetypeTableId(), L"ByBlock", noPattern);
  const ZcDbObjectId byLayer =
      ensureRecord<ZcDbLinetypeTable, ZcDbLinetypeTableRecord>(db, db->linetypeTableId(), L"ByLayer", noPattern);
  const ZcDbObjectId continuous = ensureRecord<ZcDbLinetypeTable, ZcDbLinetypeTableRecord>(
      db, db->linetypeTableId(), L"Continuous", [](ZcDbLinetypeTableRecord& r) { r.setComments(L"Solid line"); });

  // Layer "0".
  const ZcDbObjectId layer0 = ensureRecord<ZcDbLayerTable, ZcDbLayerTableRecord>(
      db, db->layerTableId(), L"0", [continuous](ZcDbLayerTableRecord& r) {
        ZcCmColor white;
        white.setColorIndex(7);
        r.setColor(white);
        // If "Continuous" could not be made, the layer keeps its default line type here, and the
        // check at the end reports the failure.
        if (!continuous.isNull()) r.setLinetypeObjectId(continuous);
      });

  // Text and dimension styles.
  const ZcDbObjectId standardText = ensureRecord<ZcDbTextStyleTable, ZcDbTextStyleTableRecord>(
      db, db->textStyleTableId(), L"Standard", [](ZcDbTextStyleTableRecord& r) {
        r.setFileName(L"txt");
        r.setXScale(1.0);
        r.setPriorSize(2.5);
      });
  const ZcDbObjectId standardDim = ensureRecord<ZcDbDimStyleTable, ZcDbDimStyleTableRecord>(
      db, db->dimStyleTableId(), L"Standard",
      [standardText](ZcDbDimStyleTableRecord& r) { r.setDimtxsty(standardText); });

  // Registered application "ACAD".
  RegisterApplication(db, L"ACAD");

  // Layout blocks and layouts.
  const ZcDbObjectId modelSpace = ensureRecord<ZcDbBlockTable, ZcDbBlockTableRecord>(
      db, db->blockTableId(), L"*Model_Space", [](ZcDbBlockTableRecord&) {});
  // A paper space exists when any paper layout block does.
  ZcDbObjectId paperSpace = FindSymbolRecord(db->blockTableId(), L"*Paper_Space");
  if (paperSpace.isNull())
    paperSpace = ensureRecord<ZcDbBlockTable, ZcDbBlockTableRecord>(db, db->blockTableId(), L"*Paper_Space",
                                                                     [](ZcDbBlockTableRecord&) {});
  if (!modelSpace.isNull()) ensureLayout(db, L"Model", 0, modelSpace);
  // Any layout bound to a paper-space block counts, whatever its name. A drawing whose only sheet
  // is called "Plan" therefore does not get an extra "Layout1".
  const bool paperLayout = hasPaperLayout(db);
  if (!paperLayout && !paperSpace.isNull()) ensureLayout(db, L"Layout1", 1, paperSpace);

  // Viewport "*Active".
  ensureRecord<ZcDbViewportTable, ZcDbViewportTableRecord>(
      db, db->viewportTableId(), L"*Active", [db](ZcDbViewportTableRecord& r) {
        const ZcGePoint2d lo = db->limmin(), hi = db->limmax();
        // The view is centred on the drawing limits and covers them. Limits from (0, 0) to (12, 9)
        // give the centre (6, 4.5), height 9 and width 12.
        r.setCenterPoint(ZcGePoint2d(0.5 * (lo.x + hi.x), 0.5 * (lo.y + hi.y)));
        r.setHeight(hi.y - lo.y);
        r.setWidth(hi.x - lo.x);
        r.setViewDirection(ZcGeVector3d(0.0, 0.0, 1.0));
        r.setTarget(ZcGePoint3d(0.0, 0.0, 0.0));
      });

  // Needs the "ACAD_PLOTSTYLENAME" dictionary made by CreateSymbolTables. A failure here is not
  // reported and does not affect the result.
  ensurePlotStyleNormal(db);

  // Header: current layer, line type, text and dimension style.
  if ((db->clayer().isNull() || db->clayer().isErased()) && !layer0.isNull()) db->setClayer(layer0);
  // Like the neighbouring settings, this fills in a header value only while it is null, so a
  // current line type already chosen is kept.
  if (db->celtype().isNull() && !byLayer.isNull()) db->setCeltype(byLayer);
  if (db->textstyle().isNull() && !standardText.isNull()) db->setTextstyle(standardText);
  if (db->dimstyle().isNull() && !standardDim.isNull()) db->setDimstyle(standardDim);
  (void)byBlock;

  // Only these four decide the result. A missing text style, dimension style, paper space or
  // viewport does not make the call fail.
  if (layer0.isNull() || byLayer.isNull() || continuous.isNull() || modelSpace.isNull()) return Zcad::eCreateFailed;
  return Zcad::eOk;
}

// Finds the record by name on each call instead of keeping its id, so the answer follows the
// table's present content. A null database gives a null id, as in the lookups below.
ZcDbObjectId ByLayerLinetypeId(const ZcDbDatabase* db) {
  return db ? FindSymbolRecord(db->linetypeTableId(), L"ByLayer") : ZcDbObjectId();
}
ZcDbObjectId ByBlockLinetypeId(const ZcDbDatabase* db) {
  return db ? FindSymbolRecord(db->linetypeTableId(), L"ByBlock") : ZcDbObjectId();
}
ZcDbObjectId ContinuousLinetypeId(const ZcDbDatabase* db) {
  return db ? FindSymbolRecord(db->linetypeTableId(), L"Continuous") : ZcDbObjectId();
}
ZcDbObjectId LayerZeroId(const ZcDbDatabase* db) {
  return db ? FindSymbolRecord(db->layerTableId(), L"0") : ZcDbObjectId();
}
ZcDbObjectId StandardTextStyleId(const ZcDbDatabase* db) {
  return db ? FindSymbolRecord(db->textStyleTableId(), L"Standard") : ZcDbObjectId();
}

}  // namespace kxp

// The member functions forward to the lookups above and likewise return a null id when the record
// does not exist.
ZcDbObjectId ZcDbDatabase::layerZero() const { return kxp::LayerZeroId(this); }
ZcDbObjectId ZcDbDatabase::byLayerLinetype() const { return kxp::ByLayerLinetypeId(this); }
ZcDbObjectId ZcDbDatabase::byBlockLinetype() const { return kxp::ByBlockLinetypeId(this); }
ZcDbObjectId ZcDbDatabase::continuousLinetype() const { return kxp::ContinuousLinetypeId(this); }
