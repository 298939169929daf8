// The label style: layout, dragged state, child styles and filing.
#include <appearance/KxDbLabelStyle.h>

#include "KxStInternal.h"

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFeatureData.h>
#include <primitives/KxDbFiling.h>

#include <db/Database.h>
#include <db/DwgFiler.h>

#include <memory>

// Keeps a label style as a node in a tree: it holds a layout part, a dragged-state part and a list
// of child style ids, and it files, copies and searches them. Both parts carry a pointer back to
// their style, so copying and reading restore that pointer afterwards. The child list and the
// children's own owner ids are separate records of the same link; create, append and subErase keep
// them in step. Edits need the style open for write, lookups open for read.
ZCRX_DXF_DEFINE_MEMBERS(KxDbLabelStyle, L"KxDbStyleObject", 33, 4, 3071, L"KXDBLABELSTYLE",
                        kxstClassAppText(L"KxAppearance", L"Стиль подписей", KxStAppTextStyle::kStandard))

KxDbLabelStyle::KxDbLabelStyle()
    : m_layout(this), m_draggedState(this), m_bUseDataFromLabel(0), m_arrChildren(0, 8) {}

// Delegating to the default constructor first binds both parts to this object, so the assignment
// works on a fully built style.
KxDbLabelStyle::KxDbLabelStyle(const KxDbLabelStyle& other) : KxDbLabelStyle() { *this = other; }

KxDbLabelStyle& KxDbLabelStyle::operator=(const KxDbLabelStyle& other) {
  if (this == &other) return *this;
  KxDbStyleObject::operator=(other);
  copyData(other);
  return *this;
}

KxDbLabelStyle::~KxDbLabelStyle() = default;

void KxDbLabelStyle::takeOwnership() {
  m_layout.setOwnerStyle(this);
  m_draggedState.setOwnerStyle(this);
}

// These shortcuts go through layout() or draggedState(), so the read check applies. They return
// references into this style's own members, which must not outlive it.
KxStPropertyTextStyle& KxDbLabelStyle::textStyle() { return layout().textStyle(); }
KxStPropertyBoolean& KxDbLabelStyle::visibility() { return layout().visibility(); }
KxStPropertyEnum& KxDbLabelStyle::displayMode() { return layout().displayMode(); }
KxStPropertyLayer& KxDbLabelStyle::layer() { return layout().layer(); }
KxStPropertyEnum& KxDbLabelStyle::orientationReference() { return layout().orientationReference(); }
KxStPropertyBoolean& KxDbLabelStyle::planReadableText() { return layout().planReadableText(); }
KxStPropertyDouble& KxDbLabelStyle::planReadableBias() { return layout().planReadableBias(); }
KxStPropertyEnum& KxDbLabelStyle::forceInsertionType() { return layout().forceInsertionType(); }
KxStPropertyBoolean& KxDbLabelStyle::forceInsideCurve() { return layout().forceInsideCurve(); }
KxStPropertyBoolean& KxDbLabelStyle::canBeDragged() { return draggedState().canBeDragged(); }

KxRsLabelLayout& KxDbLabelStyle::layout() {
  assertReadEnabled();
  return m_layout;
}

const KxRsLabelLayout& KxDbLabelStyle::layout() const {
  assertReadEnabled();
  return m_layout;
}

KxRsLabelDraggedState& KxDbLabelStyle::draggedState() {
  assertReadEnabled();
  return m_draggedState;
}

const KxRsLabelDraggedState& KxDbLabelStyle::draggedState() const {
  assertReadEnabled();
  return m_draggedState;
}

KxStFeatureData& KxDbLabelStyle::featureData() { return layout().featureData(); }

void KxDbLabelStyle::disconnectFeatureData() { m_layout.featureData().clearData(); }

int KxDbLabelStyle::useDataFromLabel() const {
  assertReadEnabled();
  return m_bUseDataFromLabel;
}

void KxDbLabelStyle::setUseDataFromLabel(const int& use) {
  assertWriteEnabled();
  m_bUseDataFromLabel = use;
}

ZcDbObjectId KxDbLabelStyle::parent() const {
  assertReadEnabled();
  return m_idParent;
}

// The child list is copied as ids: both styles then list the same child objects, and no child is
// cloned or given a new owner.
void KxDbLabelStyle::copyData(const KxDbLabelStyle& other) {
  assertWriteEnabled();
  if (this == &other) return;
  m_idParent = other.m_idParent;
  m_arrChildren = other.m_arrChildren;
  m_layout = other.m_layout;
  m_draggedState = other.m_draggedState;
  m_bUseDataFromLabel = other.m_bUseDataFromLabel;
  // Assigning the parts may bring over the other style's back pointer, so both are pointed at this
  // style again.
  takeOwnership();
}

int KxDbLabelStyle::count() const {
  assertReadEnabled();
  return m_arrChildren.length();
}

ZcDbObjectId KxDbLabelStyle::at(int index) const {
  assertReadEnabled();
  return m_arrChildren[index];
}

// The id is filled in even when the child cannot be opened; in that case name keeps whatever the
// caller passed in.
void KxDbLabelStyle::at(int index, CString& name, ZcDbObjectId& id) const {
  id = at(index);
  KxDbStyleObject* child = nullptr;
  if (zcdbOpenObject(child, id, ZcDb::kForRead) == Zcad::eOk) {
    name = child->name();
    child->close();
  }
}

// Opens the children one by one in list order and returns the first whose name matches. Children
// that do not open, such as erased ones, are skipped, and no match gives a null id.
ZcDbObjectId KxDbLabelStyle::at(const CString& name) const {
  assertReadEnabled();
  for (const ZcDbObjectId& id : m_arrChildren) {
    KxDbStyleObject* child = nullptr;
    if (zcdbOpenObject(child, id, ZcDb::kForRead) != Zcad::eOk) continue;
    const bool same = child->name() == name;
    child->close();
    if (same) return id;
  }
  return ZcDbObjectId::kNull;
}

int KxDbLabelStyle::isNameExist(const CString& name) const { return at(name).isNull() ? 0 : 1; }

ZcDbObjectId KxDbLabelStyle::create(const CString& name) {
  assertWriteEnabled();
  // Asking twice for the same name returns the first child's id, so create adds no second child
  // with that name.
  if (const ZcDbObjectId existing = at(name); !existing.isNull()) return existing;
  ZcDbDatabase* db = database();
  // A style outside any drawing has no database to add the child to;
  // adding to none would dereference a null database.
  if (db == nullptr) return ZcDbObjectId::kNull;
  std::unique_ptr<KxDbLabelStyle> copy(KxDbLabelStyle::cast(clone()));
  if (!copy) return ZcDbObjectId::kNull;
  // The child starts with no entities of its own that refer to it.
  copy->referenceEntityRemoveAll();
  ZcDbObjectId id;
  // A clone the database refuses is deleted here rather than leaked.
  if (db->addZcDbObject(id, copy.get()) != Zcad::eOk) return ZcDbObjectId::kNull;
  // After a successful add the database owns the object, so the unique_ptr must let go of it. The
  // child is still open here and needs the close below once its name and owner are set.
  KxDbLabelStyle* added = copy.release();
  added->setName(name);
  added->setOwnerId(objectId());
  added->close();
  m_arrChildren.append(id);
  return id;
}

// Returns 1 when the id was added and 0 when it was already listed, in which case the owner is
// left alone too. With setOwner the child is opened for write, so the caller must not hold it
// open; pass false when the owner is already right.
int KxDbLabelStyle::append(const ZcDbObjectId& id, bool setOwner) {
  assertWriteEnabled();
  if (m_arrChildren.contains(id)) return 0;
  if (setOwner) {
    ZcDbObject* child = nullptr;
    if (const Zcad::ErrorStatus es = zcdbOpenObject(child, id, ZcDb::kForWrite); es != Zcad::eOk) KXST_FAIL(es);
    child->setOwnerId(objectId());
    child->close();
  }
  m_arrChildren.append(id);
  return 1;
}

// Drops only the list entry; the child is neither erased nor given another owner.
void KxDbLabelStyle::remove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_arrChildren.remove(id);
}

void KxDbLabelStyle::remove(const CString& name) {
  const ZcDbObjectId id = at(name);
  if (!id.isNull()) remove(id);
}

void KxDbLabelStyle::removeAll() {
  assertWriteEnabled();
  m_arrChildren = ZcDbObjectIdArray(0, 8);
}

// Runs for both erase and unerase, and mirrors the change in the owner's list. During undo it
// returns before touching anything, the base class included.
Zcad::ErrorStatus KxDbLabelStyle::subErase(bool erasing) {
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbStyleObject::subErase(erasing); es != Zcad::eOk) return es;
  const ZcDbObjectId ownerId_ = ownerId();
  // With no owner, or with the parent-erasing flag set, there is no list to update from here.
  if (ownerId_.isNull() || m_bParentErasing) return Zcad::eOk;
  // An owner that erases this style while it holds itself open for write
  // cannot be opened again: that open would fail and stop the host. Such an
  // owner keeps its own list.
  if (parenForErase() != nullptr && idParenForErase() == ownerId_) return Zcad::eOk;
  ZcDbObject* owner = nullptr;
  // An owner id that no longer opens (erased, or damaged in a stored drawing)
  // leaves no list to keep; stopping the host on such data would lose the
  // user's drawing.
  if (zcdbOpenObject(owner, ownerId_, ZcDb::kForWrite) != Zcad::eOk) return Zcad::eOk;
  if (KxDbTreeNode* node = KxDbTreeNode::cast(owner); node != nullptr) {
    if (erasing)
      node->remove(objectId());
    else
      node->setAt(name(), objectId(), false);
  } else if (KxDbLabelStyle* parentStyle = KxDbLabelStyle::cast(owner); parentStyle != nullptr) {
    // Unerasing puts the id back at the end of the list, not at its old position. It passes false
    // because the owner id is already set and this object is itself open; append also ignores an
    // id that is still listed.
    if (erasing)
      parentStyle->remove(objectId());
    else
      parentStyle->append(objectId(), false);
  }
  owner->close();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbLabelStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The order from here on is the file format: version, layout, dragged state, parent id, child
  // count, child ids, flag. dwgInFields must read it in the same order, and any new field needs a
  // version test there.
  filer->writeUInt32(kCurrentVersionNumber);
  if ((es = m_layout.dwgOutFields(filer)) != Zcad::eOk) return es;
  if ((es = m_draggedState.dwgOutFields(filer)) != Zcad::eOk) return es;
  filer->writeHardPointerId(m_idParent);
  filer->writeInt32(m_arrChildren.length());
  for (const ZcDbObjectId& id : m_arrChildren) filer->writeHardPointerId(id);
  filer->writeBoolean(m_bUseDataFromLabel);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbLabelStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if ((es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version)) != Zcad::eOk) return es;
  // Version 0 data holds nothing after the number, so the members keep their present values.
  if (version == 0) return filer->filerStatus();

  es = m_layout.dwgInFields(filer);
  // Done before the error test, so that even a failed read leaves the part pointing at this style.
  takeOwnership();
  if (es != Zcad::eOk) return es;
  // In version 1 data the parent id follows the layout directly, so reading a dragged state there
  // would shift every later value. Version 2 adds the dragged state and version 3 the closing
  // flag.
  if (version >= 2) {
    es = m_draggedState.dwgInFields(filer);
    takeOwnership();
    if (es != Zcad::eOk) return es;
  }
  ZcDbHardPointerId parentId;
  if ((es = filer->readHardPointerId(&parentId)) != Zcad::eOk) return es;
  m_idParent = parentId;
  std::int32_t n = 0;
  if ((es = filer->readInt32(&n)) != Zcad::eOk) return es;
  // The list is emptied first, so reading into a style already in use replaces its children rather
  // than adding to them. A zero or negative count leaves it empty.
  m_arrChildren = ZcDbObjectIdArray(0, 8);
  // A damaged count does not spin through billions of failed reads:
  // reading stops at the first failed id.
  for (std::int32_t i = 0; i < n; ++i) {
    ZcDbHardPointerId child;
    if ((es = filer->readHardPointerId(&child)) != Zcad::eOk) return es;
    m_arrChildren.append(child);
  }
  if (version >= 3) {
    int use = 0;
    if ((es = filer->readBoolean(&use)) != Zcad::eOk) return es;
    m_bUseDataFromLabel = use;
  }
  return filer->filerStatus();
}
