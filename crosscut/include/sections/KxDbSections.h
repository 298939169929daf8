// KxDbSections: the per-alignment container of sample lines, sample-line
// groups and cross-section sources. An invisible entity in model space; the
// alignment keeps its id and so does every member. It hands out free names
// (" (n)" numbering, letter case ignored), keeps the lines in station order,
// and erases or restores its members together with its alignment.
//
// Record (version 1) after the styled entity: alignment id [HardPointerId];
// lines, groups and sources, each [Int32 count, HardPointerId each]; group
// counter [Int32]. A newer version is refused (eMakeMeProxy); the fields are
// read in place, so a record that breaks off keeps what was read before.
#pragma once

#include "KxScTypes.h"

#include <appearance/KxDbStyleEntity.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <memory>
#include <vector>

class CStringArray;
class KxDbAlignment;
class KxDbCrossSectionSource;
class KxDbSampleLine;

class KxDbSections : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSections);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbSections();
  KxDbSections(const KxDbSections& other);
  KxDbSections& operator=(const KxDbSections& other);
  ~KxDbSections() override;

  // The alignment opened in `mode` (the caller closes it); null when it does
  // not open (a damaged drawing), so that the host goes on.
  KxDbAlignment* alignment(ZcDb::OpenMode mode) const;
  ZcDbObjectId alignmentId() const;
  void setAlignmentId(const ZcDbObjectId& id);

  // --- sample lines ---
  int lineCount() const;
  // The index accessors answer the null id (null) outside their list.
  ZcDbObjectId lineAt(int index) const;
  // The lines in list order, read in place (valid while the container is open and unchanged).
  const ZcDbObjectIdArray& lineIds() const { assertReadEnabled(); return m_lines; }
  ZcDbObjectId lineAtNumber(int number) const;
  int lineIsNameExist(const CString& name, const ZcDbObjectId& id) const;
  CString lineNextName(const CString& base, const ZcDbObjectId& id) const;
  int lineAppend(const ZcDbObjectId& id);
  void lineRemove(const ZcDbObjectId& id);
  void lineRemoveAll();
  void updateAllLines() const;
  void lineGetObjectIdArray(ZcDbObjectIdArray& ids, int sorted) const;
  void lineGetDataArray(CStringArray& names, int sorted, ZcDbObjectIdArray* ids, ZcArray<double>* stations) const;
  // Reorders the lines by station; `line` is a line the caller has open.
  // A list found in order is left as it is; a reordering files the order it
  // replaces (a partial undo record).
  void sortLines(const KxDbSampleLine* line);

  // --- groups ---
  int groupCount() const;
  ZcDbObjectId groupAt(int index) const;
  // Groups that do not open are passed over.
  int groupIsNameExist(const CString& name) const;
  CString groupNextName(const CString& base) const;
  int groupAppend(const ZcDbObjectId& id, int count);
  void groupRemove(const ZcDbObjectId& id);
  void groupRemoveAll();
  void groupRemoveSampleLine(const ZcDbObjectId& lineId) const;
  int groupNextCounter() const;
  void moveGroupNextCounter();
  void updateAllGroups(const KxDbAlignment* alignment) const;
  void groupGetObjectIdArray(ZcDbObjectIdArray& ids, int sorted) const;
  // Appends the name (and the id, when `ids` is given) of every group that
  // opens, in the order of groupGetObjectIdArray.
  void groupGetDataArray(CStringArray& names, int sorted, ZcDbObjectIdArray* ids) const;

  // --- sources ---
  int sourceCount() const;
  ZcDbObjectId sourceAt(int index) const;
  KxDbCrossSectionSource* source(int index, ZcDb::OpenMode mode) const;
  KxDbCrossSectionSource* source(const CString& name, ZcDb::OpenMode mode) const;
  ZcDbObjectId sourceAtNumber(int number) const;
  int sourceIsNameExist(const CString& name) const;
  ZcDbObjectId sourceAtName(const CString& name) const;
  CString sourceNextName(const CString& base) const;
  int sourceAppend(const ZcDbObjectId& id);
  void sourceRemove(const ZcDbObjectId& id);
  void sourceRemoveAt(int index);
  void sourceRemoveAll();
  void sourceGetObjectIdArray(ZcDbObjectIdArray& ids, int sorted) const;
  // Appends the name, type (and id, when `ids` is given) of every source
  // that opens; `sorted` orders the appended entries together by name.
  void sourceGetDataArray(CStringArray& names, ZcArray<KxSc::SectionSourceType>& types, int sorted,
                          ZcDbObjectIdArray* ids) const;

  // --- section views of lines that are in no view group ---
  void singleViewGetObjectIdArray(ZcDbObjectIdArray& ids, int sorted) const;

  // --- KxDbStyleEntity ---
  int getChildObjects(long kind, ZcDbObjectIdArray& ids) const override;
  int isChildObjectsOnLockedLayer() const override;
  void setErasedFromProject(int erased, int project = 0) override;

  bool worldDraw(ZcGiWorldDraw* draw) override;
  // The styled entity's listing only.
  void list() const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  // Puts back the line order that a reordering by station replaced.
  Zcad::ErrorStatus applyPartialUndo(ZcDbDwgFiler* undoFiler, ZcRxClass* classObj) override;
  // Every change files itself (a write check or a partial undo record): the
  // container is not filed whole at each open for write.
  bool filesChangesByPart() const override { return true; }

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  struct LineStationIndex;
  // True when the station index shows the lines in order with `line` (null
  // or open) as it stands now; false when it does not know or they are not.
  bool stationIndexInOrder(const KxDbSampleLine* line, std::uint32_t serial);
  void keepStationIndex(const std::vector<int>& places, const std::vector<double>& stations);


  ZcDbObjectId m_alignmentId;
  ZcDbObjectIdArray m_lines;
  ZcDbObjectIdArray m_groups;
  ZcDbObjectIdArray m_sources;
  int m_groupCounter = 1;
  // Not filed: the stations of the lines in list order as last read, good
  // while the container is unchanged and the sample lines' station watch has
  // moved for no line but the one a sort is told about.
  std::unique_ptr<LineStationIndex> m_stationIndex;
};
