// KxDbStyleObject: the persistent base of every named object kept in the
// style trees and registries (styles, label sets, storages, ...).
//
// A style object normally lives as an owned entry of a KxDbTreeNode under its
// own name: renaming it renames the entry, erasing it removes the entry and
// unerasing puts it back. It carries audit stamps (creator/modifier and their
// dates) and the list of entities that use it as their style, so that a
// changed style can redraw exactly its users.
//
// Abstract: registered by name with the parent AcDbObject only.
#pragma once

#include <db/Date.h>
#include <db/Object.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbStyleObject : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStyleObject);

  static constexpr std::uint32_t kCurrentVersionNumber = 41;

  ~KxDbStyleObject() override;

  CString name() const;
  // Renames the owning tree node's entry (old name, any case) and stamps the
  // modification; the same text (case-sensitive) changes nothing.
  virtual void setName(const CString& name);
  CString description() const;
  void setDescription(const CString& description);
  CString typeString() const;
  void setTypeString(const CString& type);

  // Stamps: "ARDENTO" for objects the system makes as defaults, else the
  // user's LOGINNAME; dates are local time.
  void updateCreated(int isDefault = 0);
  void updateModified(int isDefault = 0);
  void updateCreatedDefault();
  void updateModifiedDefault();
  CString createdName() const;
  CString modifiedName() const;
  // "dd.mm.yyyy hh:mm:ss".
  CString createdDate() const;
  CString modifiedDate() const;

  // The entities that use this object as their style (no null, no repeats).
  virtual void referenceEntityAppend(const ZcDbObjectId& id);
  virtual void referenceEntityRemove(const ZcDbObjectId& id);
  virtual void referenceEntityRemoveAll();
  int referenceEntityCount() const;
  void referenceEntityGetArray(ZcDbObjectIdArray& ids) const;
  // Hard references to this object in its database; 1 outside a database or
  // when the count fails.
  int referenceCount() const;
  // Marks every referencing entity as graphically modified.
  virtual void referenceUpdate();
  // Called on a deep-cloned style once the clone is complete; 1.
  virtual int cleanupAfterDeepClone();

  // Set by an owner that erases this object while it holds itself open.
  void setParentForErase(ZcDbObject* parent);
  void resetParentForErase();
  ZcDbObjectId idParenForErase() const;
  ZcDbObject* parenForErase() const;

  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  KxDbStyleObject();
  KxDbStyleObject(const KxDbStyleObject& other);
  KxDbStyleObject& operator=(const KxDbStyleObject& other);

  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  friend class KxDbTreeNode;

  CString m_strName;
  CString m_strDescription;
  CString m_strCreatedName;
  ZcDbDate m_dateCreated;
  CString m_strModifiedName;
  ZcDbDate m_dateModified;
  CString m_strTypeString;
  ZcDbObjectIdArray m_arrReferenceEntities;

protected:
  // Set by the owning tree node for the span of its own erase; the erase
  // code of derived styles reads it too.
  int m_bParentErasing;

private:
  ZcDbObjectId m_idParentForErase;
  ZcDbObject* m_pParentForErase;
};
