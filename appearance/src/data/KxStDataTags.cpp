// Number tags in extended data and the lookup of the data nodes.
#include "KxStDataTags.h"

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFail.h>

#include <db/AdsDefs.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>
#include <mfc/CString.h>

namespace {

// Keeps a list of whole numbers in an entity's extended data and finds entries in the style tree.
// Readers take the chain of items and scan it; writers change the chain in memory and then put the
// whole of it back with setXData. Nothing reaches the entity before that call, so an earlier exit
// leaves its list unchanged.
constexpr int kAppCode = 1001;
constexpr int kNumberCode = 1071;

using Chain = kxp::ResbufChain;

using kxst::Opened;

bool Lists(const resbuf* chain, int number) {
  // A null chain, from an entity without data for the application, simply lists nothing. The code
  // is tested before the value because resval is a union and rlong has meaning only for the number
  // items.
  for (const resbuf* item = chain; item != nullptr; item = item->rbnext)
    if (item->restype == kNumberCode && item->resval.rlong == number) return true;
  return false;
}

}  // namespace

namespace kxst {

int tagExists(const wchar_t* application, const ZcDbObjectId& entity, int number) {
  Opened<ZcDbEntity> opened(entity, ZcDb::kForRead, true);
  if (opened.get() == nullptr) return 0;
  Chain data(opened->xData(application));
  return Lists(data.get(), number) ? 1 : 0;
}

int tagAppend(const wchar_t* application, const ZcDbObjectId& entity, int number, ZcDbObjectReactor* reactor) {
  // The check closes its read open before the write open below, which would otherwise conflict
  // with it. It also keeps each number from being added twice.
  if (tagExists(application, entity, number)) return 0;
  Opened<ZcDbEntity> opened(entity, ZcDb::kForWrite, false);
  if (opened.get() == nullptr) return 0;
  Chain data(opened->xData(application));
  if (data.get() == nullptr) {
    // An application name has to be registered in the drawing before setXData accepts data under
    // it.
    if (ZcDbDatabase* db = opened->database(); db != nullptr) kxp::RegisterApplication(db, application);
    resbuf* head = zcutNewRb(kAppCode);
    // The string is a heap copy because releasing the chain frees it along with the item.
    head->resval.rstring = zcutNewString(application);
    data.reset(head);
  }
  resbuf* last = data.get();
  while (last->rbnext != nullptr) last = last->rbnext;
  // Attaching 5 and then 7 gives the application item, 5, 7.
  last->rbnext = zcutNewRb(kNumberCode);
  last->rbnext->resval.rlong = number;
  if (opened->setXData(data.get()) != Zcad::eOk) return 0;
  // Added only after the data is written, so a failed write leaves no reactor behind.
  if (reactor != nullptr) opened->addReactor(reactor);
  return 1;
}

int tagRemove(const wchar_t* application, const ZcDbObjectId& entity, int number) {
  Opened<ZcDbEntity> opened(entity, ZcDb::kForWrite, false);
  if (opened.get() == nullptr) return 0;
  Chain data(opened->xData(application));
  if (data.get() == nullptr) return 0;
  // The application item heads the chain: a found item has one before it.
  for (resbuf* previous = data.get(); previous->rbnext != nullptr; previous = previous->rbnext) {
    resbuf* item = previous->rbnext;
    if (item->restype != kNumberCode || item->resval.rlong != number) continue;
    previous->rbnext = item->rbnext;
    // zcutRelRb releases everything linked after the item it is given, so the item is cut loose
    // first; otherwise the numbers still in use would be freed too.
    item->rbnext = nullptr;
    zcutRelRb(item);
    return opened->setXData(data.get()) == Zcad::eOk ? 1 : 0;
  }
  return 0;
}

ZcArray<int> tagNumbersOf(const wchar_t* application, const ZcDbObject* object) {
  ZcArray<int> numbers;
  if (object == nullptr) return numbers;
  Chain data(object->xData(application));
  for (const resbuf* item = data.get(); item != nullptr; item = item->rbnext)
    if (item->restype == kNumberCode) numbers.append(item->resval.rlong);
  return numbers;
}

int tagNumbers(const wchar_t* application, const ZcDbObjectId& entity, ZcArray<int>& numbers) {
  Opened<ZcDbEntity> opened(entity, ZcDb::kForRead, true);
  if (opened.get() != nullptr) numbers.append(tagNumbersOf(application, opened.get()));
  // Numbers the caller already had in the array count as well, so pass an empty array to learn
  // whether this entity has any.
  return numbers.length() > 0 ? 1 : 0;
}

ZcDbObjectId generalEntry(ZcDbDatabase* db, const wchar_t* key, const wchar_t* source, int line) {
  if (db == nullptr) return ZcDbObjectId::kNull;
  const ZcDbObjectId general = treeEntry(kxstGetStylesRoot(db), L"General");
  if (general.isNull()) return ZcDbObjectId::kNull;
  return dataRootEntry(general, key, source, line);
}

ZcDbObjectId dataRootEntry(const ZcDbObjectId& root, const wchar_t* key, const wchar_t* source, int line) {
  if (root.isNull()) return ZcDbObjectId::kNull;
  KxDbTreeNode* node = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(node, root, ZcDb::kForRead); es != Zcad::eOk)
    failStatus(source, line, es);
  // The node is used without a null check, which relies on failStatus stopping the host when the
  // open fails.
  const ZcDbObjectId id = node->at(CString(key));
  node->close();
  return id;
}

}  // namespace kxst
