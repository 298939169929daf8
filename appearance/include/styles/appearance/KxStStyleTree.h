// What the style managers of the object modules share about their branches
// of the drawing's style tree: the table of a module's kinds (node key,
// parent kind, caption, type caption, help topic) and the lookups every
// manager makes in the tree. Each module keeps its own kinds, names and
// rules; these steps are written once.
//
// Lookups open each node for read and close it again; a node that is missing
// or cannot be opened (a damaged or partly copied drawing) gives the null id,
// never a stop of the host.
#pragma once

#include <db/Object.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

#include <cstddef>
#include <functional>
#include <initializer_list>

class KxDbStyleObject;
class ZcRxClass;
class KxDbTreeNode;
class ZcDbDatabase;

// One kind of a module's branch: its code, the key of its node, the code of
// the parent kind (0: above the module's nodes), the node's caption, whether
// the node sorts its entries, the caption of the kind's styles (null: not a
// kind of styles) and its help topic (null: none).
struct KxStStyleKind {
  int type;
  const wchar_t* key;
  int parent;
  const wchar_t* caption;
  int sort;
  const wchar_t* typeString;
  const wchar_t* help;
};

// A module's table of kinds, searched in its order.
class KxStStyleKinds {
public:
  template <std::size_t N>
  constexpr KxStStyleKinds(const KxStStyleKind (&kinds)[N]) : m_kinds(kinds), m_count(N) {}

  const KxStStyleKind* begin() const { return m_kinds; }
  const KxStStyleKind* end() const { return m_kinds + m_count; }

  // The row of a kind; null for a code outside the table.
  const KxStStyleKind* find(int type) const;
  // The node key of a kind; null for a code outside the table.
  const wchar_t* key(int type) const;
  // The caption of a kind's styles; "Неизвестный стиль" for a code outside
  // the table or a kind without one.
  CString typeString(int type) const;
  // The help topic of a kind; `fallback` for a code outside the table or a
  // kind without one.
  CString help(int type, const wchar_t* fallback = L"") const;
  // The first of `candidates` whose node key is `key` exactly (case counts);
  // 0 when none is.
  int kindOfKey(const CString& key, std::initializer_list<int> candidates) const;
  // The first kind of the table whose node key is `key` exactly; 0 when none.
  int kindOfKey(const CString& key) const;
  // The same among the kinds for which `accept(type)` holds.
  template <class Accept>
  int kindOfKeyWhere(const CString& key, Accept accept) const {
    for (const KxStStyleKind& kind : *this)
      if (accept(kind.type) && key.Compare(kind.key) == 0) return kind.type;
    return 0;
  }
  // Creates the nodes of the kinds, in order, at the end of the parent node
  // (entry data 0); with `onlyMissing` a kind whose key the parent holds is
  // passed over. 1 when the parent opened for write, else 0 (nothing made).
  int createNodes(const ZcDbObjectId& parentId, std::initializer_list<int> types, bool onlyMissing) const;

private:
  const KxStStyleKind* m_kinds;
  std::size_t m_count;
};

// The folder that keeps a style found by its owner (see kxst::styleOwner).
struct KxStStyleOwner {
  // The owner is a tree node: its key.
  bool inFolder = false;
  CString folderKey;
  // The owner is another object (a style nested in a set or a style): its id,
  // for the caller to classify in turn.
  ZcDbObjectId nestedIn;
};

// A folder of a module's branch that the drawing names but that does not
// open as a folder: the entry `key` names `id`, an object of another class
// (or an erased or missing one), `es` the status of its open.
struct KxStFolderFault {
  CString key;
  ZcDbObjectId id;
  Zcad::ErrorStatus es = Zcad::eOk;
};

namespace kxst {

// Walks the folders of a module's branch that the drawing holds, the kinds
// of `kinds` in their order (a parent before its children), from the node
// `topId` that holds the kinds of parent 0. A folder that is missing is
// passed over with its children; the first one entered under its key that
// does not open as a tree node (a damaged drawing, or one another program
// wrote) is told in `fault` and ends the walk: true then. False when every
// folder held opens (also when `topId` does not open).
// With `check`, only the kinds for which `check(type)` holds are opened; the
// others are only followed to their children (the children of one that does
// not open are passed over).
bool findFolderFault(const ZcDbObjectId& topId, const KxStStyleKinds& kinds, KxStFolderFault& fault,
                     const std::function<bool(int)>& check = {});
// Tells on one line of the command line what is wrong with the drawing's
// folder and that the module `module` leaves its branch as it is, e.g.
// "KxSubsoilModel: the drawing is damaged: its folder "Geology" (handle 2A1)
// holds an object of another class (AcDbXrecord); the module's folders are
// left as they are".
void tellFolderFault(const wchar_t* module, const KxStFolderFault& fault);

// The id entered under `key` (keys compare without case) in the tree node
// `nodeId`; null when the node is missing, does not open or lacks the key.
ZcDbObjectId treeEntry(const ZcDbObjectId& nodeId, const CString& key);
// Whether the tree node holds an entry under `key` (without case); false
// when it does not open.
bool treeHasKey(const ZcDbObjectId& nodeId, const CString& key);
// The entries of the tree node `nodeId` in `ids` (what it held replaced),
// sorted by key with `sort`; false, `ids` left as it was, when the node is
// missing or does not open.
bool treeEntries(const ZcDbObjectId& nodeId, ZcDbObjectIdArray& ids, int sort = 0);
// The expression storage of a tree node; null when the node does not open.
ZcDbObjectId treeExpressionStorage(const ZcDbObjectId& nodeId);
// Where the object `selfId` whose owner is `ownerId` is kept: in a folder
// (the owner is a tree node) or nested in another object; neither when the
// owner is null, is the object itself or does not open (an object owning
// itself, as a damaged drawing can hold, would send a caller that follows
// the owners round without end).
KxStStyleOwner styleOwner(const ZcDbObjectId& ownerId, const ZcDbObjectId& selfId);
// Whether `obj` (open) is of one of `classes` or of a class derived from
// one: the objects whose kind is that of the folder or the object keeping
// them. When it is, `where` tells where it is kept (see styleOwner).
bool styleOwnerIfKindOf(const ZcDbObject* obj, std::initializer_list<const ZcRxClass*> classes,
                        KxStStyleOwner& where);

// Called on a new object of the tree once the drawing holds it, before it
// is closed: for contents that look up the drawing the object belongs to.
using AddedFunc = void (*)(ZcDbObject* object);

// Adds a new object of the tree (a style, a set) to the drawing and enters
// it in the folder (open for write) as an owned entry under `name`; the
// object is closed. A null object gives the null id; one the drawing refuses
// is deleted and gives the null id, the folder left as it was. `added`, when
// given, runs on the object between its adding and its closing.
ZcDbObjectId enterInFolder(KxDbTreeNode* folder, const CString& name, ZcDbObject* object, ZcDbDatabase* db,
                           AddedFunc added = nullptr);
// The same in the node `nodeId`, opened for write here and closed again; a
// node that is missing or does not open deletes the object and gives the
// null id.
ZcDbObjectId enterInNode(const ZcDbObjectId& nodeId, const CString& name, ZcDbObject* object, ZcDbDatabase* db);

// The folder `folderId` opened for write to take a new entry under `name`;
// null (nothing left open) without a drawing, when the folder is missing or
// does not open, or when it holds the name already (keys compare without
// case: an existing entry is never replaced).
KxDbTreeNode* openFolderForNew(const ZcDbObjectId& folderId, const CString& name, ZcDbDatabase* db);
// Enters the object in the folder as enterInFolder does, then closes the
// folder.
ZcDbObjectId enterAndClose(KxDbTreeNode* folder, const CString& name, ZcDbObject* object, ZcDbDatabase* db,
                           AddedFunc added = nullptr);
// The object `make()` returns entered in the folder `folderId` under `name`:
// `make` runs only when openFolderForNew gives the folder, while it is open.
// Null when nothing was entered.
template <class Make>
ZcDbObjectId newInFolder(const ZcDbObjectId& folderId, const CString& name, ZcDbDatabase* db, Make make,
                         AddedFunc added = nullptr) {
  KxDbTreeNode* folder = openFolderForNew(folderId, name, db);
  if (folder == nullptr) return ZcDbObjectId::kNull;
  return enterAndClose(folder, name, make(), db, added);
}

// Names a new style, gives it the caption of its kind and stamps it as made
// by the product (`created` 1) or by the drawing's user (0).
void finishStyle(KxDbStyleObject* style, const CString& name, const CString& typeString, int created);

// Writes the data of a tree node (a module's style version); false when the
// node is missing or does not open.
bool setTreeData(const ZcDbObjectId& nodeId, long data);

// What `read` answers of a module's settings object `opened` (open; closed
// here), or `fallback` when it is null (the settings did not open).
template <class Settings, class T, class Read>
T readSettings(Settings* opened, T fallback, Read read) {
  if (opened == nullptr) return fallback;
  const T value = read(opened);
  opened->close();
  return value;
}

// The drawing's default style of a kind as the module's settings object
// (class `Settings`, with `styleId(type)`) names it; null when the settings
// do not open.
template <class Settings, class Type>
ZcDbObjectId settingsStyleId(const ZcDbObjectId& settingsId, Type type) {
  Settings* settings = nullptr;
  if (settingsId.isNull() || zcdbOpenObject(settings, settingsId, ZcDb::kForRead) != Zcad::eOk)
    return ZcDbObjectId::kNull;
  const ZcDbObjectId id = settings->styleId(type);
  settings->close();
  return id;
}

}  // namespace kxst
