// Drawing roots, documents and object queries.
#include <appearance/KxStDrawing.h>

#include <appearance/KxDbStyleCurve.h>
#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxDbStyleObject.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStSettingsDrawing.h>

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentIterator.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/LayerTableRecord.h>
#include <db/Resbuf.h>
#include <db/TextStyleTableRecord.h>
#include <db/Xrecord.h>
#include <primitives/KxObServices.h>

#include "KxStInternal.h"

#include <cstdint>

namespace {

// Answers questions about a drawing and its objects for the rest of the styles code: where its
// product dictionaries lie, which document holds it, what version it carries, and what an object
// or record is called. The dictionary lookups start at the named objects dictionary and go down
// through the "ARDENTA" entry. Each object opened here is closed before its function returns, so
// callers receive ids, numbers and copied text, not open objects. Failure shows in the result: a
// null id, -1, an empty name, the placeholder text below, or 1 from the two project state queries.
const wchar_t* const kNoValueName = L"<НЕТ ЗНАЧЕНИЯ>";

// Looks up `key` inside the product dictionary and returns its id without opening the entry. A
// null database, a missing dictionary or a missing key all give the null id, and nothing is
// created on the way.
ZcDbObjectId RootOf(ZcDbDatabase* db, const wchar_t* key) {
  if (db == nullptr) return ZcDbObjectId::kNull;
  ZcDbDictionary* nod = nullptr;
  if (db->getNamedObjectsDictionary(nod, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId result;
  ZcDbObject* obj = nullptr;
  if (nod->getAt(L"ARDENTA", obj, ZcDb::kForRead) == Zcad::eOk) {
    // Another class could hold the "ARDENTA" key, so the cast decides whether to look further; the
    // object was opened either way and is closed below.
    if (ZcDbDictionary* product = ZcDbDictionary::cast(obj); product != nullptr) {
      ZcDbObjectId id;
      if (product->getAt(key, id) == Zcad::eOk) result = id;
    }
    obj->close();
  }
  nod->close();
  return result;
}

template <class Record>
CString RecordName(const ZcDbObjectId& id) {
  // A record that does not open gives the empty name: entities of a damaged
  // drawing can name a layer or text style that is gone, and stopping the
  // host over such data read from a file would end the whole session.
  Record* record = nullptr;
  if (zcdbOpenObject(record, id, ZcDb::kForRead) != Zcad::eOk) return CString();
  const wchar_t* name = nullptr;
  record->getName(name);
  // The text is copied while the record is still open, because `name` may point into the record
  // itself.
  CString text(name != nullptr ? name : L"");
  record->close();
  return text;
}

// Null while no settings provider is set, so the callers below test the result.
KxStSettingsDrawing* DrawingSettingsOf(ZcDbDatabase* db) { return KxStSettingsDrawing::ofDatabase(db); }

}  // namespace

ZcDbObjectId kxstGetObjectsRoot(ZcDbDatabase* db) { return RootOf(db, L"Objects"); }
ZcDbObjectId kxstGetStylesRoot(ZcDbDatabase* db) { return RootOf(db, L"Styles"); }
ZcDbObjectId kxstGetDocumentsRoot(ZcDbDatabase* db) { return RootOf(db, L"Documents"); }
ZcDbObjectId kxstObjectIdFromOldId(kxp::DbStub* oldId) { return ZcDbObjectId::fromStub(oldId); }

// Walks the open documents for the one whose database is `db`. When none matches, the current
// document is returned instead, so a non-null result does not prove that the document belongs to
// `db`.
ZcApDocument* kxstGetDocument(ZcDbDatabase* db) {
  ZcApDocManager* manager = zcDocManager;
  if (manager == nullptr) return nullptr;
  ZcApDocumentIterator* it = manager->newZcApDocumentIterator();
  ZcApDocument* found = nullptr;
  // The search stops at the first match. A null iterator skips the loop, and deleting it
  // afterwards does nothing.
  for (; it != nullptr && !it->done() && found == nullptr; it->step())
    if (it->document() != nullptr && it->document()->database() == db) found = it->document();
  delete it;
  return found != nullptr ? found : manager->curDocument();
}

// Reads the first value of the DRAWING_VERSION record in the product dictionary. -1 stands for
// every case without a readable version: no document, no dictionary, no record, or a first value
// that is no integer.
int kxstDrawingVersion(ZcApDocument* doc) {
  if (doc == nullptr || doc->database() == nullptr) return -1;
  int version = -1;
  ZcDbDictionary* nod = nullptr;
  if (doc->database()->getNamedObjectsDictionary(nod, ZcDb::kForRead) != Zcad::eOk) return -1;
  ZcDbObject* obj = nullptr;
  if (nod->getAt(L"ARDENTA", obj, ZcDb::kForRead) == Zcad::eOk) {
    if (ZcDbDictionary* product = ZcDbDictionary::cast(obj); product != nullptr) {
      ZcDbObject* rec = nullptr;
      if (product->getAt(L"DRAWING_VERSION", rec, ZcDb::kForRead) == Zcad::eOk) {
        if (ZcDbXrecord* xrec = ZcDbXrecord::cast(rec); xrec != nullptr) {
          resbuf* chain = nullptr;
          // The first value is taken as a 32-bit integer when it holds an
          // integer of any width. A text, real, point or id item has no integer:
          // reading its bytes as one would make up a version (a real 41.0
          // would read as the valid version 0), so it leaves -1.
          if (xrec->rbChain(&chain) == Zcad::eOk && chain != nullptr) {
            switch (kxp::resbufKind(chain->restype)) {
              case kxp::ResbufKind::kInt16: version = chain->resval.rint; break;
              case kxp::ResbufKind::kInt32: version = chain->resval.rlong; break;
              // A 64-bit value is cut to its low 32 bits, so 4294967301 (2^32 + 5) would read as
              // 5.
              case kxp::ResbufKind::kInt64: version = static_cast<std::int32_t>(chain->resval.rlong64); break;
              default: break;
            }
          }
          // The chain returned by rbChain belongs to the caller and is released here, once the
          // number has been copied out.
          zcutRelRb(chain);
        }
        rec->close();
      }
    }
    obj->close();
  }
  nod->close();
  return version;
}

// Accepts version 0 and versions 2 to 41; 1 and the "no version" result -1 are refused.
int kxstIsDrawingValid(ZcApDocument* doc) {
  const int version = kxstDrawingVersion(doc);
  if (version == 1 || version == -1) return 0;
  // The unsigned cast refuses negative numbers with the same comparison: -5 becomes 4294967291,
  // which is above 41.
  return static_cast<unsigned int>(version) <= 41u ? 1 : 0;
}

// With settings present, the scale comes from the database they are bound to; `db` itself is asked
// only when there are none.
double kxstOutputScale(ZcDbDatabase* db) {
  KxStSettingsDrawing* settings = DrawingSettingsOf(db);
  return kxobGetOutputScale(settings != nullptr ? settings->database() : db);
}

double kxstOutputScaleSize(double size, double scale) { return size * scale; }

int kxstUpdateDrawingOnRegenAll(ZcDbDatabase* db) {
  KxStSettingsDrawing* settings = DrawingSettingsOf(db);
  return settings != nullptr ? settings->updateDrawingOnRegenAll() : 0;
}

CString kxstGetLayerName(const ZcDbObjectId& layerId) { return RecordName<ZcDbLayerTableRecord>(layerId); }
CString kxstGetTextStyleName(const ZcDbObjectId& styleId) { return RecordName<ZcDbTextStyleTableRecord>(styleId); }

// Tries the three named base classes in turn. An id that does not open, or an object of another
// class, gives the placeholder text.
CString kxstGetObjectName(const ZcDbObjectId& id) {
  CString name(kNoValueName);
  ZcDbObject* obj = nullptr;
  if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return name;
  if (KxDbStyleObject* style = KxDbStyleObject::cast(obj); style != nullptr)
    name = style->name();
  else if (KxDbStyleEntity* entity = KxDbStyleEntity::cast(obj); entity != nullptr)
    name = entity->name();
  else if (KxDbStyleCurve* curve = KxDbStyleCurve::cast(obj); curve != nullptr)
    name = curve->name();
  obj->close();
  return name;
}

// An id that cannot be opened counts as erased, so 1 is returned for it. An open object that is
// neither a style entity nor a style curve gives 0.
int kxstIsErasedFromProject(const ZcDbObjectId& id) {
  ZcDbObject* obj = nullptr;
  if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return 1;
  int result = 0;
  if (KxDbStyleEntity* entity = KxDbStyleEntity::cast(obj); entity != nullptr)
    result = entity->isErasedFromProject();
  else if (KxDbStyleCurve* curve = KxDbStyleCurve::cast(obj); curve != nullptr)
    result = curve->isErasedFromProject();
  obj->close();
  return result;
}

// Uses the same rule as kxstIsErasedFromProject: 1 for an id that does not open, 0 for an object
// of another class.
int kxstIsDrawingOnlyObject(const ZcDbObjectId& id) {
  ZcDbObject* obj = nullptr;
  if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return 1;
  int result = 0;
  if (KxDbStyleEntity* entity = KxDbStyleEntity::cast(obj); entity != nullptr)
    result = entity->isDrawingOnlyObject();
  else if (KxDbStyleCurve* curve = KxDbStyleCurve::cast(obj); curve != nullptr)
    result = curve->isDrawingOnlyObject();
  obj->close();
  return result;
}

