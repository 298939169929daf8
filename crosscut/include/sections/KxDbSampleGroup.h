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

#include <cstdint>
#include <unordered_map>
#include <vector>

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
  // Reorders the lines by station. A list found in order is left as it is;
  // a reordering files the order it replaces (a partial undo record).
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
  // Puts back the line order that a reordering by station replaced.
  Zcad::ErrorStatus applyPartialUndo(ZcDbDwgFiler* undoFiler, ZcRxClass* classObj) override;
  // Every change files itself (a write check or a partial undo record): the
  // group is not filed whole at each open for write.
  bool filesChangesByPart() const override { return true; }

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  // Not filed: the stations of the lines in list order as last read, with
  // what keeps them good: the object they were read for (a copy does not
  // inherit them), the group's write serial and the sample lines' station
  // watch when they were last brought up to date. Usable only when every
  // line opened, none twice, with a station that compares (no NaN): then the
  // lines are in order exactly when no neighbour pair is out of order, and a
  // change of one line's station changes only its two pairs.
  struct LineStationIndex {
    const KxDbSampleGroup* owner = nullptr;
    std::uint32_t serial = 0;
    std::uint64_t watch = 0;
    std::vector<double> stations;
    std::unordered_map<ZcDbObjectId, int> places;
    int pairsOutOfOrder = 0;
  };
  // The container's lines as last checked against the group's (a selected
  // group keeps only lines of its container), with the group's write serial
  // then: while both stand, the check would find what it found.
  struct ContainerLinesSeen {
    const KxDbSampleGroup* owner = nullptr;
    std::uint32_t serial = 0;
    ZcDbObjectId container;
    std::vector<ZcDbObjectId> lines;
  };
  bool stationIndexInOrder(std::uint32_t serial);
  void keepStationIndex(const std::vector<int>& places, const std::vector<double>& stations);
  // sortLines for a caller that took the write serial before its own write
  // check: `serial` is what the group stood at before the caller's changes.
  void sortLinesSince(std::uint32_t serial);

  ZcDbObjectId m_sectionsId;
  KxSc::SampleGroupType m_type = KxSc::kSampleGroupSelected;
  int m_useRange = 0;
  double m_startStation = KxSt::kNoValue;
  double m_endStation = KxSt::kNoValue;
  ZcDbObjectIdArray m_lines;
  ZcDbObjectIdArray m_viewGroups;
  LineStationIndex m_stationIndex;
  ContainerLinesSeen m_containerLinesSeen;
};
