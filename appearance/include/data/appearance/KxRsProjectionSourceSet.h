// KxRsProjectionSourceSet: a named set of projection sources. It owns its
// sources and gives each the set's owning database object and itself as the
// owner set whenever a source enters it (append, copy, read).
//
// Filing: UInt32 version (1), String name, String description, Int32 count,
// then each source's own record. A newer version is refused with
// eMakeMeProxy (301); a damaged record leaves the set as it was.
#pragma once

#include <appearance/KxRsProjectionSource.h>

#include <rx/ZcArray.h>

class KxRsProjectionSourceSet : public KxRsObject {
public:
  static constexpr unsigned kCurrentVersionNumber = 1;

  explicit KxRsProjectionSourceSet(ZcDbObject* owner = nullptr);
  KxRsProjectionSourceSet(const KxRsProjectionSourceSet& other);
  KxRsProjectionSourceSet& operator=(const KxRsProjectionSourceSet& other);
  ~KxRsProjectionSourceSet() override;

  // Sets the owner of the set and of every source.
  void setOwnerDbObject(ZcDbObject* owner) override;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  CString name() const;
  void setName(const CString& name);
  CString description() const;
  void setDescription(const CString& text);

  int count() const;
  // The caller keeps the index within [0, count()).
  KxRsProjectionSource* at(int index) const;
  // 1 when a source carries the name (letter case ignored); 0 for an empty name.
  int contains(const CString& name) const;
  // Takes ownership and appends; no name test (see nextName).
  void append(KxRsProjectionSource* source);
  // Deletes the source at the index; an index outside the list does nothing.
  void removeAt(int index);
  void removeAll();
  // `base` when free, else the first free of "base (1)", "base (2)", ...
  CString nextName(const CString& base) const;

private:
  CString m_name;
  CString m_description;
  ZcArray<KxRsProjectionSource*> m_sources;  // grows by 8
};
