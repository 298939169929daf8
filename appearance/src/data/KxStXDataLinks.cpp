// Connections kept in extended data.
#include <appearance/KxStXDataLinks.h>

#include <db/AdsDefs.h>
#include <db/Database.h>
#include <db/Handle.h>
#include <db/Object.h>
#include <db/ObjectReactor.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>

#include "KxStDataTags.h"

namespace {

// Keeps links from a holder object to target objects in the holder's extended data, one chain per
// application name. The chain starts with the application item, followed by one handle item per
// target. Reading calls copy the chain out, let go of the holder and then turn the handles back
// into object ids; changing calls keep the holder open for writing, edit the copied chain and
// write it back whole.
constexpr int kHandleCode = 1005;
// Extended data of an application begins with an item of this code that carries the application
// name.
constexpr int kKxStXDataLinksAppCode = 1001;

using Chain = kxp::ResbufChain;

using OpenedObject = kxst::Opened<ZcDbObject>;

// The id a 1005 item names in `db`, or null when it does not resolve.
ZcDbObjectId Resolve(ZcDbDatabase* db, const resbuf* item) {
  // The type is tested before the string is read, because resval is a union and other items keep
  // other data in the same place.
  if (db == nullptr || item->restype != kHandleCode || item->resval.rstring == nullptr) return ZcDbObjectId::kNull;
  ZcDbHandle handle;
  if (!ZcDbHandle::parse(item->resval.rstring, handle)) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  // The false keeps the lookup from creating an id for a handle the database does not know.
  if (db->getZcDbObjectId(id, false, handle) != Zcad::eOk) return ZcDbObjectId::kNull;
  return id;
}

bool Contains(ZcDbDatabase* db, const resbuf* chain, const ZcDbObjectId& target) {
  // The type test matters for a null target: Resolve() gives null for the application item too,
  // which would then count as a match.
  for (const resbuf* item = chain; item != nullptr; item = item->rbnext)
    if (item->restype == kHandleCode && Resolve(db, item) == target) return true;
  return false;
}

resbuf* NewStringItem(int code, const wchar_t* text) {
  resbuf* item = zcutNewRb(code);
  // The text is duplicated because releasing the chain also frees its strings, so an item must own
  // its own.
  if (item != nullptr) item->resval.rstring = zcutNewString(text);
  return item;
}

}  // namespace

int kxstLabelIsConnectionExist(const CString& appName, const ZcDbObjectId& holderId, const ZcDbObjectId& targetId) {
  ZcDbDatabase* db = nullptr;
  Chain data;
  {
    OpenedObject holder(holderId, ZcDb::kForRead, true);
    if (holder.get() == nullptr) return 0;
    // The database is noted while the holder is open, since the handles are resolved after this
    // block has ended.
    db = holder.get()->database();
    data.reset(holder.get()->xData(appName.GetString()));
  }
  if (data.get() == nullptr) return 0;
  return Contains(db, data.get(), targetId) ? 1 : 0;
}

int kxstLabelAppendConnection(const CString& appName, const ZcDbObjectId& holderId, const ZcDbObjectId& targetId,
                              ZcDbObjectReactor* reactor) {
  // Asked before the holder is opened for writing, as the check opens the same object for reading.
  const int exists = kxstLabelIsConnectionExist(appName, holderId, targetId);
  OpenedObject holder(holderId, ZcDb::kForWrite, false);
  ZcDbObject* object = holder.get();
  if (object == nullptr) return 0;
  // Comes before the early return on purpose: reactors added this way are not saved with the
  // drawing, so an existing link still needs its reactor again after loading.
  if (reactor != nullptr) object->addReactor(reactor);
  if (exists) return 1;

  // Sixteen hexadecimal digits of a 64-bit handle and the terminator.
  wchar_t handleText[17] = {};
  targetId.handle().getIntoAsciiBuffer(handleText, 17);
  Chain data(object->xData(appName.GetString()));
  if (data.get() == nullptr) {
    // An application name must be registered in the database before extended data can be stored
    // under it. Existing data show that this has been done.
    if (ZcDbDatabase* db = object->database(); db != nullptr) kxp::RegisterApplication(db, appName.GetString());
    data.reset(NewStringItem(kKxStXDataLinksAppCode, appName.GetString()));
  }
  resbuf* last = data.get();
  while (last->rbnext != nullptr) last = last->rbnext;
  last->rbnext = NewStringItem(kHandleCode, handleText);
  // Replaces the application's data as a whole, hence the walk to the tail: the chain handed over
  // holds the old links and the new one.
  object->setXData(data.get());
  return 1;
}

int kxstLabelRemoveConnection(const CString& appName, const ZcDbObjectId& holderId, const ZcDbObjectId& targetId) {
  OpenedObject holder(holderId, ZcDb::kForWrite, false);
  ZcDbObject* object = holder.get();
  if (object == nullptr) return 0;
  Chain data(object->xData(appName.GetString()));
  if (data.get() == nullptr) return 0;
  ZcDbDatabase* db = object->database();
  // The application item heads the chain, so the found item always has one
  // before it.
  for (resbuf* previous = data.get(); previous->rbnext != nullptr; previous = previous->rbnext) {
    resbuf* item = previous->rbnext;
    if (item->restype != kHandleCode || Resolve(db, item) != targetId) continue;
    previous->rbnext = item->rbnext;
    // Cut loose first, since zcutRelRb() frees everything that follows the item as well. Only the
    // first match is removed, and a reactor given when the link was made stays attached.
    item->rbnext = nullptr;
    zcutRelRb(item);
    object->setXData(data.get());
    return 1;
  }
  return 0;
}

int kxstLabelGetConnectedIdArray(const CString& appName, const ZcDbObjectId& holderId, ZcDbObjectIdArray& ids) {
  ZcDbDatabase* db = nullptr;
  Chain data;
  {
    OpenedObject holder(holderId, ZcDb::kForRead, true);
    if (holder.get() == nullptr) return 0;
    db = holder.get()->database();
    data.reset(holder.get()->xData(appName.GetString()));
  }
  if (data.get() == nullptr) return 0;
  for (const resbuf* item = data.get(); item != nullptr; item = item->rbnext) {
    const ZcDbObjectId id = Resolve(db, item);
    // Handles that no longer resolve are left out. The array is not cleared, and entries it
    // already had count for the answer below, so pass an empty one to learn about this holder
    // alone.
    if (!id.isNull()) ids.append(id);
  }
  return ids.length() > 0 ? 1 : 0;
}
