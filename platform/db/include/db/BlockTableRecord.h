// A block: a named list of entities. "*Model_Space" and "*Paper_Space" (and
// "*Paper_Space<n>") are the layout blocks; a name "*U" (a star and one
// letter) makes an anonymous block "*U<n>".
//
// appendZcDbEntity adds a new entity to the block's database, owned by the
// block, in append order; an entity whose layer was never set gets the
// database's current properties first. Erasing a block erases its entities.
#pragma once

#include <cstdint>
#include <vector>

#include <db/CmColor.h>
#include <db/SymbolTable.h>
#include <ge/Point3d.h>

class ZcDbEntity;
class ZcDbBlockTableRecord;
namespace kxp {
class LayoutBlockAccess;
struct BlockEntityHistory;
}

// Walks the entities of a block in append order (a list taken when the
// iterator was made).
class ZcDbBlockTableRecordIterator {
public:
  ~ZcDbBlockTableRecordIterator();

  void start(bool atBeginning = true, bool skipDeleted = true);
  bool done() const;
  void step(bool forward = true, bool skipDeleted = true);
  // eIteratorDone when done.
  Zcad::ErrorStatus getEntityId(ZcDbObjectId& entityId) const;
  Zcad::ErrorStatus getEntity(ZcDbEntity*& pEntity, ZcDb::OpenMode openMode = ZcDb::kForRead,
                              bool openErasedEntity = false) const;
  // The block the iterator walks.
  ZcDbBlockTableRecord* blockTableRecord() const { return mpBlock; }
  // Moves to an entity; eInvalidInput when it is not in the list.
  Zcad::ErrorStatus seek(ZcDbObjectId id);
  Zcad::ErrorStatus seek(const ZcDbEntity* pEntity);

private:
  friend class ZcDbBlockTableRecord;
  ZcDbBlockTableRecordIterator() = default;
  void skipErased(bool forward);
  ZcDbBlockTableRecord* mpBlock = nullptr;
  ZcDbObjectIdArray mIds;
  int mPos = 0;
};

class ZcDbBlockTableRecord : public ZcDbSymbolTableRecord {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbBlockTableRecord);

  ZcDbBlockTableRecord();
  ~ZcDbBlockTableRecord() override;

  // eNullEntityPointer, eAlreadyInDb (the entity is in a database already),
  // eNotInDatabase (the block is not). The entity stays open for write.
  Zcad::ErrorStatus appendZcDbEntity(ZcDbObjectId& pOutputId, ZcDbEntity* pEntity);
  Zcad::ErrorStatus appendZcDbEntity(ZcDbEntity* pEntity);
  // Moves entities of the same database from their blocks into this one.
  Zcad::ErrorStatus assumeOwnershipOf(const ZcDbObjectIdArray& entitiesToMove);

  Zcad::ErrorStatus newIterator(ZcDbBlockTableRecordIterator*& pIterator, bool atBeginning = true,
                                bool skipDeleted = true) const;
  // Entity ids in append order.
  ZcDbObjectIdArray entityIds(bool includeErased = false) const;

  ZcGePoint3d origin() const;
  Zcad::ErrorStatus setOrigin(const ZcGePoint3d& origin);
  // The description; comments(wchar_t*&) gives a copy (zcutDelString).
  Zcad::ErrorStatus comments(wchar_t*& pComments) const;
  Zcad::ErrorStatus comments(const wchar_t*& pComments) const;
  Zcad::ErrorStatus setComments(const wchar_t* pComments);
  // The file of an external reference ("" for a plain block). Setting a
  // path makes the block an external reference, setting "" a plain block;
  // a file may give a plain block a path text as well (some writers put the
  // block's name there), which setFromExternalReference(false) keeps.
  Zcad::ErrorStatus pathName(wchar_t*& pPath) const;
  Zcad::ErrorStatus pathName(const wchar_t*& pPath) const;
  Zcad::ErrorStatus setPathName(const wchar_t* pathStr);

  bool isAnonymous() const;
  // A layout's block (model space or a paper space).
  bool isLayout() const;
  ZcDbObjectId getLayoutId() const;
  Zcad::ErrorStatus setLayoutId(ZcDbObjectId layoutId);
  bool isFromExternalReference() const;
  Zcad::ErrorStatus setFromExternalReference(bool xref);
  // Whether the block holds an attribute definition that is not erased.
  bool hasAttributeDefinitions() const;
  // The preview picture the block's file kept (its bytes as stored; empty
  // for none).
  using PreviewIcon = std::vector<std::uint8_t>;
  bool hasPreviewIcon() const;
  Zcad::ErrorStatus getPreviewIcon(PreviewIcon& previewIcon) const;
  Zcad::ErrorStatus setPreviewIcon(const PreviewIcon& previewIcon);
  // The references to the block a file listed with its record, kept and
  // written back (only those that still name an object of the drawing);
  // appending or erasing a reference does not change it.
  ZcDbObjectIdArray keptBlockReferenceIds() const;
  Zcad::ErrorStatus setKeptBlockReferenceIds(const ZcDbObjectIdArray& ids);
  ZcDb::UnitsValue blockInsertUnits() const;
  Zcad::ErrorStatus setBlockInsertUnits(ZcDb::UnitsValue insunits);
  bool explodable() const;
  Zcad::ErrorStatus setExplodable(bool explodable);
  bool blockScaling() const;  // true: uniform scaling only
  Zcad::ErrorStatus setBlockScaling(bool uniformOnly);

  // The layers of the block's begin and end entities (BLOCK and ENDBLK of a
  // DXF file); the null id stands for layer "0".
  ZcDbObjectId blockBeginLayerId() const;
  Zcad::ErrorStatus setBlockBeginLayerId(ZcDbObjectId layerId);
  ZcDbObjectId blockEndLayerId() const;
  Zcad::ErrorStatus setBlockEndLayerId(ZcDbObjectId layerId);
  // The colour and line weight of the begin entity (BLOCK of a DXF file);
  // by layer unless a file gave others. eInvalidInput for a line weight no
  // entity may have.
  ZcCmColor blockBeginColor() const;
  Zcad::ErrorStatus setBlockBeginColor(const ZcCmColor& color);
  ZcDb::LineWeight blockBeginLineWeight() const;
  Zcad::ErrorStatus setBlockBeginLineWeight(ZcDb::LineWeight weight);

  bool isRenamable() const override;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  ZcDbObjectId tableIdIn(const ZcDbDatabase* db) const override;

  static constexpr const wchar_t* kModelSpace = L"*Model_Space";
  static constexpr const wchar_t* kPaperSpace = L"*Paper_Space";

protected:
  Zcad::ErrorStatus validateName(const wchar_t* name) const override;
  bool acceptsAnonymousNames() const override { return true; }
  void nameChanged() override;
  std::int16_t dxfFlags() const override;
  void setDxfFlags(std::int16_t flags) override;
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  friend class kxp::LayoutBlockAccess;
  // The entity list changes other than by appending keep the first `keep`
  // entries; the entries after them are kept for the undo states that
  // still name them.
  void entityListChanging(int keep);
  void removeEntityId(const ZcDbObjectId& id);
  Zcad::ErrorStatus undoFileOutEntities(ZcDbDwgFiler* filer) const;
  // The list an undo state names; cutBack: it is the current list's first
  // `count` entries (ids is left empty).
  bool namedEntities(std::uint64_t serial, std::uint32_t count, ZcDbObjectIdArray& ids, bool& cutBack) const;

  ZcDbObjectIdArray mEntities;
  // The entities the block's erasing erased, which come back with it.
  ZcDbObjectIdArray mErasedWithBlock;
  // Undo states of the entity list (see BlockTable.cpp); null until the
  // first one is taken.
  mutable kxp::BlockEntityHistory* mpHistory = nullptr;
  ZcGePoint3d mOrigin;
  CString mComments;
  CString mPathName;
  ZcDbObjectId mLayoutId;
  ZcDbObjectId mBeginLayerId;
  ZcDbObjectId mEndLayerId;
  ZcCmColor mBeginColor;
  std::int16_t mBeginLineWeight = ZcDb::kLnWtByLayer;
  PreviewIcon mPreview;
  ZcDbObjectIdArray mKeptReferences;
  std::int16_t mInsertUnits = 0;
  bool mXref = false;
  bool mAnonymous = false;
  bool mExplodable = true;
  bool mUniformScaling = false;
};
