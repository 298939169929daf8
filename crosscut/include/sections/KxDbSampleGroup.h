// KxDbSampleGroup: a named selection of the sample lines of one alignment:
// all of them, those within a station range, or a hand-picked set; it keeps
// the section-view groups drawn for it, which go with it when it is erased.
// The type and the range flag move together: a range group uses its range.
//
// Record (version 1) after the styled entity: sectionsId [HardPointerId],
// type [Char], useRange [Boolean], startStation, endStation [Double], lines
// and view groups [Int32 count, HardPointerId each]. A newer version is
// refused (eMakeMeProxy) after the styled entity is read; other versions
// read nothing more; a record that breaks off keeps what was read.
#pragma once

#include "KxScTypes.h"

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxStNoValue.h>

class KxDbAlignment;
class KxDbSections;
class KxDbSectionViewGroup;

class KxDbSampleGroup : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSampleGroup);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbSampleGroup();
  ~KxDbSampleGroup() override;

  ZcDbObjectId sectionsId() const;
  void setSectionsId(const ZcDbObjectId& id);
  KxSc::SampleGroupType type() const;
  void setType(int type);
  int useRange() const;
  void setUseRange(int use);
  double startStation() const;
  void setStartStation(double station);
  double endStation() const;
  void setEndStation(double station);
  // The owning container open in `mode`; null when it does not open.
  KxDbSections* sections(ZcDb::OpenMode mode) const;

  int lineCount() const;
  ZcDbObjectId lineAt(int index) const;
  int lineIsExist(const ZcDbObjectId& id) const;
  int lineAppend(const ZcDbObjectId& id);
  void lineRemove(const ZcDbObjectId& id);
  void lineRemoveAll();
  void lineGetObjectIdArray(ZcDbObjectIdArray& ids, int sortByStation) const;
  void sortLines();
  void updateAllLine() const;
  int lineIsNameExist(const CString& name) const;
  CString lineNextName(const CString& base) const;

  int viewGroupCount() const;
  ZcDbObjectId viewGroupAt(int index) const;
  KxDbSectionViewGroup* viewGroup(int index, ZcDb::OpenMode mode) const;
  int viewGroupAppend(const ZcDbObjectId& id);
  void viewGroupRemove(const ZcDbObjectId& id);
  void viewGroupRemoveAt(int index);
  void viewGroupRemoveAll();
  void viewGroupGetObjectIdArray(ZcDbObjectIdArray& ids, int sortByName) const;
  ZcDbObjectId viewGroupAtName(const CString& name) const;
  int viewGroupIsNameExist(const CString& name) const;
  CString viewGroupNextName(const CString& base) const;

  // Recomputes the lines and the range by the type; with `updateViews` the
  // view groups let go of the views whose line left. 0 without a container
  // or an alignment (nothing changes).
  int updateGroup(KxDbSections* sections, KxDbAlignment* alignment, int updateViews);
  int updateReferences(int advanceCounter, KxDbSections* sections);

  int getChildObjects(long kind, ZcDbObjectIdArray& ids) const override;
  int isChildObjectsOnLockedLayer() const override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  ZcDbObjectId m_sectionsId;
  KxSc::SampleGroupType m_type = KxSc::kSampleGroupSelected;
  int m_useRange = 0;
  double m_startStation = KxSt::kNoValue;
  double m_endStation = KxSt::kNoValue;
  ZcDbObjectIdArray m_lines;
  ZcDbObjectIdArray m_viewGroups;
};
