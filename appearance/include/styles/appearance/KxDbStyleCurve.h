// KxDbStyleCurve: the abstract base of the system's styled curves (the
// alignment, the profile's sub-entities). It gives a host curve the same
// identity, stamps, style bookkeeping, project membership, draw block,
// reference list, sub-entity markers and hooks as KxDbStyleEntity gives an
// entity; the two are parallel classes, and code that handles styled objects
// in general tests for both.
//
// Filing as KxDbStyleEntity, except that every version from 2 to 41 reads
// the full field sequence. The curve keeps the host curve's drawing.
#pragma once

#include <db/Date.h>
#include <db/SubentId.h>
#include <mfc/CString.h>
#include <mfc/Guid.h>
#include <primitives/KxDbCurve.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbStyleCurve : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStyleCurve);

  static constexpr std::uint32_t kCurrentVersionNumber = 41;

  ~KxDbStyleCurve() override;

  // --- KxDbCurve ---
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;
  ZcDbObjectId styleId() const override;

  // --- hooks of the object modules (base behaviour noted) ---
  // "Неопределенный тип линейного вирона".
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
  // Asserts write access; true.
  virtual int updateDataByStyle();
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

  // The erase-by-parent flag (transient, neither filed nor copied): a parent
  // that erases this curve sets it to 1 just before the erase and back to 0
  // right after, so that the curve's own erase does not call back into the
  // parent.
  int m_bParentForErase = 0;

protected:
  KxDbStyleCurve();
  KxDbStyleCurve(const KxDbStyleCurve& other);
  KxDbStyleCurve& operator=(const KxDbStyleCurve& other);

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
};
