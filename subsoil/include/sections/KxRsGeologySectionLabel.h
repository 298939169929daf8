// The point labels of a geological section and the set that holds them.
// A point label is anchored at (station, elevation) of the section plane
// with a second point for its callout; the set owns its labels and is filed
// inline in the section's record.
//
// Label: the label's fields, UInt32 version (1), UInt8 kind, Point2d
// anchor, Point2d callout point.
// Label set: UInt32 version (1), Int32 count, then each label.
#pragma once

#include "KxGoTypes.h"
#include "KxRsGeologySectionGenerator.h"

#include <appearance/KxRsLabel.h>
#include <ge/Point2d.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbBaseView;
class KxDbGeologySection;
class KxRsLabelEntity;
class KxStValue;
class ZcGeVector2d;

class KxRsGeologySectionLabel : public KxRsLabel {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsGeologySectionLabel(ZcDbObject* owner = nullptr);
  KxRsGeologySectionLabel(const KxRsGeologySectionLabel& other);
  KxRsGeologySectionLabel& operator=(const KxRsGeologySectionLabel& other);
  ~KxRsGeologySectionLabel() override;

  KxGo::StyleType type() const;
  // Only the section-view point label kind is kept; any other is ignored.
  void setType(KxGo::StyleType type);
  ZcGePoint2d positionSE() const;
  void setPositionSE(const ZcGePoint2d& point);
  ZcGePoint2d positionSEoffset() const;
  void setPositionSEoffset(const ZcGePoint2d& point);

  void drawLabel(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* labelledEntity) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // A failed read keeps what was read before it.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  std::uint8_t m_type = KxGo::kStyleSectionViewLabelPoint;
  ZcGePoint2d m_positionSE;
  ZcGePoint2d m_positionSEoffset;
};

class KxRsGeologySectionLabelSet : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsGeologySectionLabelSet(ZcDbObject* owner = nullptr);
  // Copying takes the owner only: a copy starts without labels and an
  // assigned set keeps its own.
  KxRsGeologySectionLabelSet(const KxRsGeologySectionLabelSet& other);
  KxRsGeologySectionLabelSet& operator=(const KxRsGeologySectionLabelSet& other);
  ~KxRsGeologySectionLabelSet() override;

  // The set's owner becomes the owner of every label.
  void setOwnerDbObject(ZcDbObject* owner) override;

  int labelCount() const;
  // The caller keeps the index within the list.
  KxRsGeologySectionLabel* labelAt(int index) const;
  // Takes the label over.
  void labelAppend(KxRsGeologySectionLabel* label);
  // An index outside the list does nothing.
  void labelRemoveAt(int index);
  void labelRemoveAll();

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Version 1 replaces the labels by those read (a label's own result is
  // not examined); version 0 reads nothing and keeps the labels.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  // Draws the visible labels whose anchor lies in the view's frame, the
  // label at index i with selection marker -(i + 1); `list` is not read.
  void generateLabels(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view, ZcArray<int>* list);
  void drawAll(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view);
  // Generated labels of one kind: the mouth labels take the label style of
  // the section's own style (`labelStyle` is not read), the others the one
  // given.
  void drawGeneratorSectionBorehole(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view,
                                    const ZcDbObjectId& labelStyle);
  void drawGeneratorSectionProbe(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view,
                                 const ZcDbObjectId& labelStyle);
  void drawGeneratorSectionAquifer(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view,
                                   const ZcDbObjectId& labelStyle);
  void drawGeneratorSectionElementUpper(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view,
                                        const ZcDbObjectId& labelStyle);
  void drawGeneratorSectionElementBottom(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view,
                                         const ZcDbObjectId& labelStyle);
  void drawGeneratorSectionElement(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view,
                                   const ZcDbObjectId& labelStyle, KxRsGeologySectionGenerator::GeneratorType type);

  // Point labels name the element at their anchor: its name and
  // description, and the thickness and the top and bottom elevations of the
  // element at the anchor's station.
  static void connectToLabelStylePoint(KxDbLabelStyle* style);
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

private:
  ZcArray<KxRsGeologySectionLabel*> m_labels = ZcArray<KxRsGeologySectionLabel*>(0, 8);
};
