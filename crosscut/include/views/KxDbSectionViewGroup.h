// KxDbSectionViewGroup: the section views drawn together for one
// sample-line group, laid out on the sheet by a group plot style. It keeps
// ids only: its sample group, its group plot style and its member views in
// insertion order. Erasing the group erases its views and takes it out of
// its sample group; unerasing puts both back.
//
// Record after the styled entity's: UInt32 version (1), HardPointerId
// sample group, HardPointerId group plot style, Int32 view count,
// HardPointerId per view. Version 0 holds nothing more; a newer version
// fails with eMakeMeProxy; a failed read leaves the group as far as it was read.
#pragma once

#include <appearance/KxDbStyleEntity.h>
#include <ge/Point2d.h>

#include <cstdint>

class KxDbAlignment;
class KxDbSampleGroup;

class KxDbSectionViewGroup : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionViewGroup);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxDbSectionViewGroup(ZcDbObject* unusedOwner = nullptr);
  KxDbSectionViewGroup(const KxDbSectionViewGroup& other);
  KxDbSectionViewGroup& operator=(const KxDbSectionViewGroup& other);
  ~KxDbSectionViewGroup() override;

  int viewCount() const;
  // False for the null id.
  bool viewContains(const ZcDbObjectId& id) const;
  // The null id for an index outside the list.
  ZcDbObjectId viewAt(int index) const;
  // Appends unless the id is a member already (the null id always).
  void viewAppend(const ZcDbObjectId& id);
  // Removes the id at `index` (nothing outside the list); the view stays.
  void viewRemoveAt(int index);
  void viewRemove(const ZcDbObjectId& id);
  void viewRemoveAll();
  ZcDbObjectId sampleGroupId() const;
  void setSampleGroupId(const ZcDbObjectId& id);
  ZcDbObjectId groupPlotStyle() const;
  void setGroupPlotStyle(const ZcDbObjectId& id);

  // Lays the member views out from `base` through the group plot style;
  // nothing when the style does not open.
  void plotViews(const ZcGePoint2d& base, KxDbAlignment* alignment) const;
  // The member ids, ordered by view name (ignoring case) when asked.
  void viewGetObjectIdArray(ZcDbObjectIdArray& ids, int ordered) const;
  // The sample line of every member view that opens (duplicates kept),
  // ordered by station when asked.
  void lineGetObjectIdArray(ZcDbObjectIdArray& ids, int ordered) const;
  // The smallest and largest station of the members' lines; -1e20 without.
  double startViewStation() const;
  double endViewStation() const;
  int isChildObjectsOnLockedLayer() const override;
  // Enters the group in its sample group (the open one given, else the
  // stored one); false when that does not open.
  bool updateReferences(KxDbSampleGroup* sampleGroup);
  // Makes every member view that opens point back to this group; true when
  // one was changed.
  bool fixReferences() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  Zcad::ErrorStatus readRecord(ZcDbDwgFiler* filer);

  ZcDbObjectId m_sampleGroupId;
  ZcDbObjectIdArray m_views;
  ZcDbObjectId m_plotStyleId;
};
