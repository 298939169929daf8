// KxDbCorridorStyleSet: the code style set of corridors (style type 71, node
// "Corridor_Style_Set"): it maps the code names of corridor strings and
// surface strips to their code styles. Two lists of codes, one per kind, and
// per kind two fixed entries: "<ПО УМОЛЧАНИЮ>" (whose style new codes take)
// and "<БЕЗ КОДА>" (used for strings and strips whose code is not listed).
// Code names are compared without regard to case; append and rename keep
// them unique within a list ("Кромка", "Кромка (1)", ...).
//
// Besides the named sets of the style tree, every corridor region owns a set
// of its own, filed inside the region's record. Such a set has an owner
// object (the corridor): its assertions and its codes' assertions go to it.
//
// Record after the label set's part: UInt32 version (1); the string default
// and no-code entries; Int32 count and the string codes; the same for
// surfaces. A code: UInt32 version (1), String name, String description,
// Boolean visibility, HardPointerId style. A newer version of the set or of a
// code fails with eMakeMeProxy (301). Reading empties both lists once the
// version is known (a version-0 record holds nothing more); a record that
// breaks off keeps what was read up to there.
// The lists, their names and their records are those of KxAgCorridorCodeList.
#pragma once

#include "KxAgCorridorCodeList.h"

#include <appearance/KxDbLabelSet.h>

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbCorridorStyleSet;
class ZcDbDwgFiler;

class KxRsCorridorStyleSetCode : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxRsCorridorStyleSetCode& operator=(const KxRsCorridorStyleSetCode& other);

  CString code() const;
  CString description() const;
  void setDescription(const CString& description);
  int visibility() const;
  void setVisibility(int visibility);
  ZcDbObjectId objectStyleId() const;
  void setObjectStyleId(const ZcDbObjectId& id);
  // The owner as a set: meaningful for the codes of a set without an owner
  // object only.
  KxDbCorridorStyleSet* ownerStyleSet() const;

protected:
  friend class KxDbCorridorStyleSet;
  template <class Entry, CString Entry::*Code, class Access>
  friend class KxAgCorridorCodeList;
  explicit KxRsCorridorStyleSetCode(ZcDbObject* owner = nullptr, const CString& code = CString());
  KxRsCorridorStyleSetCode(const KxRsCorridorStyleSetCode& other);
  ~KxRsCorridorStyleSetCode() override;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  CString m_strCode;
  CString m_strDescription;
  int m_bVisibility = 1;
  ZcDbObjectId m_idObjectStyle;
};

class KxDbCorridorStyleSet : public KxDbLabelSet {
public:
  ZCRX_DECLARE_MEMBERS(KxDbCorridorStyleSet);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbCorridorStyleSet();
  KxDbCorridorStyleSet(const KxDbCorridorStyleSet& other);
  // Copies everything but the owner object, which stays.
  KxDbCorridorStyleSet& operator=(const KxDbCorridorStyleSet& other);
  ~KxDbCorridorStyleSet() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // The fixed entries take the styles "Стандартный" of the nodes
  // "Corridor_Polyline" and "Corridor_Surface" of the working drawing (null
  // ids where there is none).
  virtual void createDefault();
  // The host's read / write checks on the owner object, or on the set itself
  // when none is set.
  virtual void assertReadEnabled() const;
  virtual void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
  // The object the open-mode checks go to (none: the set checks itself);
  // also the owner of every code and fixed entry from now on.
  virtual void setOwnerDbObject(ZcDbObject* owner);
  // The owner object, or the set itself when none is set.
  ZcDbObject* ownerDbObject() const;

  // --- string codes ---
  KxRsCorridorStyleSetCode* polylineCodeDefault();
  KxRsCorridorStyleSetCode* polylineCodeNoCodes();
  int polylineCount() const;
  int polylineContains(const CString& name) const;
  CString polylineNextCode(const CString& name) const;
  KxRsCorridorStyleSetCode* polylineAppend(const CString& name);
  // 1 after the change; 0 when the name is already used (this code's own
  // name in any case included).
  int polylineRenameCode(int index, const CString& name);
  KxRsCorridorStyleSetCode* polylineAt(int index) const;
  KxRsCorridorStyleSetCode* polylineAt(const CString& name) const;
  int polylineRemoveAt(int index);
  int polylineRemove(const CString& name);
  void polylineRemoveAll();

  // --- surface codes ---
  KxRsCorridorStyleSetCode* surfaceCodeDefault();
  KxRsCorridorStyleSetCode* surfaceCodeNoCodes();
  int surfaceCount() const;
  int surfaceContains(const CString& name) const;
  CString surfaceNextCode(const CString& name) const;
  KxRsCorridorStyleSetCode* surfaceAppend(const CString& name);
  int surfaceRenameCode(int index, const CString& name);
  KxRsCorridorStyleSetCode* surfaceAt(int index) const;
  KxRsCorridorStyleSetCode* surfaceAt(const CString& name) const;
  int surfaceRemoveAt(int index);
  int surfaceRemove(const CString& name);
  void surfaceRemoveAll();

private:
  using Codes = KxAgCorridorCodeList<KxRsCorridorStyleSetCode, &KxRsCorridorStyleSetCode::m_strCode>;
  using CodeList = Codes::List;
  ZcDbObject* codeOwner();
  KxRsCorridorStyleSetCode* append(CodeList& list, const KxRsCorridorStyleSetCode& defaultEntry, const CString& name);
  int rename(CodeList& list, int index, const CString& name);

  KxRsCorridorStyleSetCode m_polylineDefault;
  KxRsCorridorStyleSetCode m_polylineNoCodes;
  CodeList m_polylineCodes;
  KxRsCorridorStyleSetCode m_surfaceDefault;
  KxRsCorridorStyleSetCode m_surfaceNoCodes;
  CodeList m_surfaceCodes;
  ZcDbObject* m_pOwnerObject = nullptr;  // not owned
};
