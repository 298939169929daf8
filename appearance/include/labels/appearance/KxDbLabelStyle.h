// KxDbLabelStyle: a label style: the persistent, named object that says
// what a label looks like. It owns a label layout (the ordered components
// and the label-wide settings), the settings of dragged labels and a list
// of child label styles. While a label is drawn, the labelled object
// connects its values and locations to the layout's feature data; the
// drawing path disconnects them again (disconnectFeatureData).
//
// Filed after the style object's fields: UInt32 version (3), the layout,
// the dragged state, the parent id, Int32 child count and the child ids
// (hard pointers), Boolean "use data from label".
#pragma once

#include <appearance/KxDbStyleObject.h>
#include <appearance/KxRsLabelDraggedState.h>
#include <appearance/KxRsLabelLayout.h>

#include <db/ObjectId.h>
#include <mfc/CString.h>

#include <cstdint>

class KxStFeatureData;

class KxDbLabelStyle : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbLabelStyle);

  static constexpr std::uint32_t kCurrentVersionNumber = 3;

  KxDbLabelStyle();
  KxDbLabelStyle(const KxDbLabelStyle& other);
  // copyData plus the style object's assignment.
  KxDbLabelStyle& operator=(const KxDbLabelStyle& other);
  ~KxDbLabelStyle() override;

  // Label-wide properties (read access asserted), from the layout, and
  // canBeDragged from the dragged state.
  KxStPropertyTextStyle& textStyle();
  KxStPropertyBoolean& visibility();
  KxStPropertyEnum& displayMode();
  KxStPropertyLayer& layer();
  KxStPropertyEnum& orientationReference();
  KxStPropertyBoolean& planReadableText();
  KxStPropertyDouble& planReadableBias();
  KxStPropertyEnum& forceInsertionType();
  KxStPropertyBoolean& forceInsideCurve();
  KxStPropertyBoolean& canBeDragged();

  KxRsLabelLayout& layout();
  const KxRsLabelLayout& layout() const;
  KxRsLabelDraggedState& draggedState();
  const KxRsLabelDraggedState& draggedState() const;
  KxStFeatureData& featureData();
  // Clears the feature data the labelled object connected.
  void disconnectFeatureData();

  int useDataFromLabel() const;
  void setUseDataFromLabel(const int& use);
  ZcDbObjectId parent() const;

  // Copies parent, children, layout (deep), dragged state and the flag;
  // the style object's fields are untouched.
  void copyData(const KxDbLabelStyle& other);

  // --- child styles ---
  int count() const;
  // No range check: 0 <= index < count.
  ZcDbObjectId at(int index) const;
  void at(int index, CString& name, ZcDbObjectId& id) const;
  // The first child whose name equals `name` exactly; null when none.
  ZcDbObjectId at(const CString& name) const;
  int isNameExist(const CString& name) const;
  // The child of that name, or a new clone of this style by that name.
  ZcDbObjectId create(const CString& name);
  // 0 for an id already in the list.
  int append(const ZcDbObjectId& id, bool setOwner);
  void remove(const ZcDbObjectId& id);
  void remove(const CString& name);
  void removeAll();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  KxRsLabelLayout m_layout;
  KxRsLabelDraggedState m_draggedState;
  ZcDbObjectId m_idParent;
  int m_bUseDataFromLabel;
  ZcDbObjectIdArray m_arrChildren;

  void takeOwnership();
};
