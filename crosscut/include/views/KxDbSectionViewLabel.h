// KxDbSectionViewLabel: a standalone label of a section view, of one of two
// kinds: 81 at an (offset, elevation) point with the names of two cross
// sections, 82 a grade between two (offset, elevation) points. The points
// are the label's placement (type 7 and type 10 at parameter 0.5); the
// labelled object is the view. A label whose point (or points) lies
// outside the view's frame draws without values or positions.
//
// Record after the label's: UInt32 version (1), UInt8 kind, String section
// names 1 and 2. A newer version fails with eMakeMeProxy.
#pragma once

#include "KxScTypes.h"

#include <appearance/KxDbLabel.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>

#include <cstdint>

class COleVariant;
class KxDbSectionView;
class KxRsLabelEntity;
class KxStFeatureData;
class KxStValue;

class KxDbSectionViewLabel : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSectionViewLabel);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // The view and label being drawn; set only while a label inside its
  // view's frame draws.
  struct LayoutData {
    KxDbSectionView* view = nullptr;
    KxDbSectionViewLabel* label = nullptr;
  };
  static LayoutData layout_data;

  KxDbSectionViewLabel();
  // Kind 81 at `point`, with the marker on.
  KxDbSectionViewLabel(const ZcDbObjectId& labelStyle, const ZcDbObjectId& markerStyle, const ZcGePoint2d& point,
                       const ZcDbObjectId& view);
  // Kind 82 from `start` to `end`.
  KxDbSectionViewLabel(const ZcDbObjectId& labelStyle, const ZcGePoint2d& start, const ZcGePoint2d& end,
                       const ZcDbObjectId& view);
  KxDbSectionViewLabel(const KxDbSectionViewLabel& other);
  KxDbSectionViewLabel& operator=(const KxDbSectionViewLabel& other);
  ~KxDbSectionViewLabel() override;

  KxSc::StyleType type() const;
  CString sectionName1() const;
  void setSectionName1(const CString& name);
  CString sectionName2() const;
  void setSectionName2(const CString& name);
  ZcGePoint2d startOE() const;
  ZcGePoint2d endOE() const;
  ZcGePoint2d middleOE() const;
  // Exchanges the two points of the placement.
  void swap();

  CString labelTypeString() const override;
  CString labeledObjectString() const override;
  ZcGePoint3d markerPosition() const override;
  void initLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity) override;
  void endLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity) override;

  static void connectToLabelStyleDataOffsetElevation(KxStFeatureData& data);
  static void connectToLabelStyleDataGrade(KxStFeatureData& data);
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

  Zcad::ErrorStatus getClassID(GUID* clsid) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // A failed read leaves the label as far as it was read.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  void connectToLabelStyle(KxDbLabelStyle* style) override;
  // Leaves the view's label set on erase and enters it again on unerase
  // (not while undoing, nor while the view erases it, `erasedByOwner`); 87
  // when the view's layer is locked.
  Zcad::ErrorStatus subErase(bool erasing) override;

private:

  KxSc::StyleType m_type = KxSc::kStyleUnknown;
  CString m_name1, m_name2;
};
