// KxRsCrossSectionOverride: how a cross section shows in one section view:
// whether it is drawn there, and the style and label set that view uses
// instead of the section's own. Owned and filed inline by its section.
//
// Record: version [UInt32, 1], view id [SoftPointerId], drawSection,
// overrideStyle, overrideLabelSet [Boolean], styleId [HardPointerId], the
// label set. A newer version is refused (eMakeMeProxy).
#pragma once

#include "KxDbCrossSectionLabelSet.h"

#include <primitives/KxRsObject.h>

#include <cstdint>

class KxDbSectionStyleSection;

class KxRsCrossSectionOverride : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxRsCrossSectionOverride(const ZcDbObjectId& viewId, ZcDbObject* owner);
  KxRsCrossSectionOverride(const KxRsCrossSectionOverride& other);
  KxRsCrossSectionOverride& operator=(const KxRsCrossSectionOverride& other);
  ~KxRsCrossSectionOverride() override;

  void setOwnerDbObject(ZcDbObject* owner) override;
  int drawSection() const;
  void setDrawSection(int value);
  int overrideStyle() const;
  void setOverrideStyle(int value);
  int overrideLabelSet() const;
  void setOverrideLabelSet(int value);
  ZcDbObjectId sourceObjectId() const;
  void setSourceObjectId(const ZcDbObjectId& id);
  // The stored style id; when none, the profiles module's standard section
  // style of the owner's drawing.
  ZcDbObjectId styleId() const;
  // The stored style opened for read (the caller closes it); null when it
  // does not open.
  KxDbSectionStyleSection* style() const;
  void setStyleId(const ZcDbObjectId& id);
  KxDbCrossSectionLabelSet& labelSet();
  const KxDbCrossSectionLabelSet& labelSet() const;
  // The default section style of the working drawing and the default labels.
  void createDefault();

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  int m_drawSection = 1;
  int m_overrideStyle = 0;
  int m_overrideLabelSet = 0;
  ZcDbObjectId m_styleId;
  KxDbCrossSectionLabelSet m_labelSet;
  ZcDbObjectId m_viewId;
};
