// KxDbStyleEntity: the abstract base of the system's drawn objects that are
// not curves. It gives every such object the same identity and bookkeeping:
// number, name, description, creation and modification stamps, the style
// that governs its drawing, project membership with a stand-in draw block,
// the ids of objects linking to it, the sub-entity markers collected while
// grips drag it, and a record of the parent erasing it.
//
// Style references: the entity keeps its style id (hard pointer) and the
// style keeps the entity in its list of users. setStyleId moves the entry,
// erasing removes it, and the styles module's database reactor enters an
// entity when it is appended (appendStyleReferences).
//
// Filing: the host entity's fields, then version 41 and the fields in the
// order of dwgOutFields; versions 1 and above 41 are refused with
// eMakeMeProxy, version 0 reads nothing further.
#pragma once

#include <db/Date.h>
#include <db/SubentId.h>
#include <mfc/CString.h>
#include <mfc/Guid.h>
#include <primitives/KxDbEntity.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbStyleEntity : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStyleEntity);

  static constexpr std::uint32_t kCurrentVersionNumber = 41;

  ~KxDbStyleEntity() override;

  // --- KxDbEntity ---
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;
  ZcDbObjectId styleId() const override;

  // --- hooks of the object modules (base behaviour noted) ---
  // "Неопределенный тип вирона".
  virtual CString objectTypeName() const;
  virtual CString name() const;
  // Assigns only a different text.
  virtual void setName(const CString& name);
  // Moves this entity from the old style's users to the new style's.
  virtual void setStyleId(const ZcDbObjectId& id);
  // Stores `erased`; asserts nothing.
  virtual void setErasedFromProject(int erased, int unused = 0);
  // Replaces the draw block by the entity's current drawing; false outside a
  // database or without a project.
  virtual int createDrawBlock();
  // The children of one kind (0..12); none here.
  virtual int getChildObjects(long kind, ZcDbObjectIdArray& ids) const;
  virtual int isChildObjectsOnLockedLayer() const;
  // True here.
  virtual int isDrawingOnlyObject() const;
  // Called when a linked object changed; nothing here.
  virtual void updateData();
  // The objects this one links to; none here.
  virtual int getLinkArray(ZcDbObjectIdArray& ids) const;
  // Called when a linked object goes away; nothing here.
  virtual void linkErased(const ZcDbObjectId& id);
  // Enters / removes this entity in its style's users: true for a null
  // style, false when the style cannot be opened for write.
  virtual int appendStyleReferences();
  virtual int removeStyleReferences();
  virtual bool modelLabels(ZcDbVoidPtrArray& entities, int kind) const;

  // Sub-entity markers of the parts dragged by grips: a positive marker
  // stands alone, negative markers accumulate. Only read access is asserted.
  virtual int gsMarkerCount() const;
  virtual int gsMarkerAppend(long marker);
  // No bounds test: callers ask gsMarkerCount first.
  virtual long gsMarkerFirst() const;
  virtual long gsMarkerAt(int index) const;
  virtual void gsMarkerRemoveAll();
  // One edge path per negative marker, else one path with marker 0.
  virtual void gsMarkerSubentPaths(ZcDbFullSubentPathArray& paths) const;

  // --- host protocol ---
  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // Neither makes a copy: the clone is null and the answer success.
  Zcad::ErrorStatus deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                              bool isPrimary = true) const override;
  Zcad::ErrorStatus wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                bool isPrimary = true) const override;
  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                             const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                             int& numPaths, ZcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                             ZcArray<Adesk::GsMarker>& gsMarkers) const override;
  void list() const override;
  // Plain host entities of the entity's drawing (through a capture), or a
  // reference to the draw block when the entity belongs to another project.
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  void dragStatus(ZcDb::DragStat status) override;

  // --- identity, stamps, project ---
  CString description() const;
  void setDescription(const CString& description);
  // LOGINNAME and the local time; updateCreated also stamps the change.
  void updateCreated();
  void updateModified();
  // "Admin", dates untouched; asserts nothing.
  void updateCreatedDefault();
  void updateModifiedDefault();
  CString createdName() const;
  // "dd.mm.yyyy hh:mm:ss".
  CString createdDate() const;
  CString modifiedName() const;
  CString modifiedDate() const;
  std::uint32_t objectClass() const;
  void setObjectClass(std::uint32_t objectClass);
  GUID projectGUID() const;
  void setProjectGUID(const GUID& guid);
  int hasProject() const;
  void setHasProject(int hasProject);
  int autoUpdate() const;
  void setAutoUpdate(int autoUpdate);
  int isErasedFromProject() const;
  // The entity's own flag, else any child's (children by kinds 0..12).
  int isAnyChildErasedFromProject() const;
  int number() const;
  void setNumber(int number);
  ZcDbObjectId drawBlockId() const;
  void setDrawBlockId(const ZcDbObjectId& id);
  // Asserts write access; true.
  int updateDataByStyle();

  // --- objects linking to this one ---
  int referenceCount() const;
  int referenceIsExist(const ZcDbObjectId& id) const;
  // Ignores null and present ids.
  void referenceAppend(const ZcDbObjectId& id);
  void referenceRemove(const ZcDbObjectId& id);
  // Tells every linking object updateData.
  void referenceUpdateAll();
  // Tells every linking object linkErased and leaves the reference lists of
  // the objects this one links to.
  void referenceRemoveThis();
  // Whether `id` is reached through this object's links (recursively).
  int hasCrossLink(const ZcDbObjectId& id) const;

  // --- parent erasing this entity (transient; asserts nothing) ---
  void setParentForErase(ZcDbObject* parent);
  void resetParentForErase();
  ZcDbObjectId idParenForErase() const;
  ZcDbObject* parenForErase() const;

protected:
  KxDbStyleEntity();
  KxDbStyleEntity(const KxDbStyleEntity& other);
  KxDbStyleEntity& operator=(const KxDbStyleEntity& other);

  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  std::uint32_t m_objectClass;
  CString m_strName;
  CString m_strDescription;

protected:
  // The stamps; the archive copies of derived objects carry them as stored.
  CString m_strCreatedName;
  ZcDbDate m_dateCreated;
  CString m_strModifiedName;
  ZcDbDate m_dateModified;

private:
  int m_bHasProject;
  GUID m_projectGuid;
  int m_nNumber;
  int m_bAutoUpdate;
  int m_bErasedFromProject;
  ZcDbObjectId m_idStyle;
  ZcDbObjectId m_idDrawBlock;
  ZcDbObjectIdArray m_arrReferences;
  ZcArray<int> m_arrGsMarkers;
  ZcArray<int> m_arrGsMarkers2;
  int m_bParentForErase;
  ZcDbObjectId m_idParentForErase;
  ZcDbObject* m_pParentForErase;
};
