// Sub-entity ids: a sub-entity kind with an index inside one entity, and the
// full path of a sub-entity (the chain of ids from the outermost block
// reference down to the entity, plus the sub-entity id).
#pragma once

#include <db/EntityEnums.h>
#include <db/ObjectId.h>
#include <rx/ZcArray.h>

class ZcRxClass;

class ZcDbSubentId {
public:
  ZcDbSubentId() = default;
  ZcDbSubentId(ZcDb::SubentType type, Adesk::GsMarker index) : mType(type), mIndex(index) {}
  // A class sub-entity: type kClassSubentType, named by the class whose
  // part it is.
  ZcDbSubentId(ZcRxClass* typeClass, Adesk::GsMarker index)
      : mType(ZcDb::kClassSubentType), mIndex(index), mTypeClass(typeClass) {}

  ZcDb::SubentType type() const { return mType; }
  void setType(ZcDb::SubentType type) { mType = type; }
  Adesk::GsMarker index() const { return mIndex; }
  void setIndex(Adesk::GsMarker index) { mIndex = index; }
  ZcRxClass* typeClass() const { return mTypeClass; }
  void setTypeClass(ZcRxClass* typeClass) { mTypeClass = typeClass; }

  bool operator==(const ZcDbSubentId& o) const {
    return mType == o.mType && mIndex == o.mIndex && mTypeClass == o.mTypeClass;
  }
  bool operator!=(const ZcDbSubentId& o) const { return !(*this == o); }

private:
  ZcDb::SubentType mType = ZcDb::kNullSubentType;
  Adesk::GsMarker mIndex = 0;
  ZcRxClass* mTypeClass = nullptr;
};

class ZcDbFullSubentPath {
public:
  ZcDbFullSubentPath() = default;
  ZcDbFullSubentPath(ZcDb::SubentType type, Adesk::GsMarker index) : mSubentId(type, index) {}
  ZcDbFullSubentPath(ZcDbObjectId entity, ZcDb::SubentType type, Adesk::GsMarker index) : mSubentId(type, index) {
    mIds.append(entity);
  }
  ZcDbFullSubentPath(ZcDbObjectId entity, const ZcDbSubentId& subent) : mSubentId(subent) { mIds.append(entity); }
  ZcDbFullSubentPath(const ZcDbObjectIdArray& objectIds, const ZcDbSubentId& subent)
      : mIds(objectIds), mSubentId(subent) {}

  void objectIds(ZcDbObjectIdArray& objectIds) const { objectIds = mIds; }
  ZcDbObjectIdArray& objectIds() { return mIds; }
  const ZcDbObjectIdArray& objectIds() const { return mIds; }
  const ZcDbSubentId& subentId() const { return mSubentId; }
  ZcDbSubentId& subentId() { return mSubentId; }

  bool operator==(const ZcDbFullSubentPath& o) const;
  bool operator!=(const ZcDbFullSubentPath& o) const { return !(*this == o); }

private:
  ZcDbObjectIdArray mIds;
  ZcDbSubentId mSubentId;
};

inline bool ZcDbFullSubentPath::operator==(const ZcDbFullSubentPath& o) const {
  if (mSubentId != o.mSubentId || mIds.length() != o.mIds.length()) return false;
  for (int i = 0; i < mIds.length(); ++i)
    if (mIds[i] != o.mIds[i]) return false;
  return true;
}

using ZcDbFullSubentPathArray = ZcArray<ZcDbFullSubentPath>;

// The empty path (no ids, null sub-entity).
extern const ZcDbFullSubentPath kNullSubent;
