// KxRsLabelEntityBlock: the label component that shows a block of the
// drawing. The block is anchored to the labelled object or to a point of
// another component, placed so that one of its attachment points lies on
// the anchor location, sized to a height or by scale factors (which
// station data can multiply), turned with its anchor direction and drawn
// once or repeated in a row.
//
// Filed after the base record: UInt32 version (3), the twenty properties
// (versions 1 and 2 hold fewer, see dwgInFields).
#pragma once

#include <appearance/KxRsLabelEntity.h>

#include <ge/BoundBlock2d.h>

class KxRsLabelEntityBlock : public KxRsLabelEntity {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 3;

  // acadEntity: a block reference (caller owns it), or null.
  // acadPointLocation: codes 3..11 points of the turned bounding box; any
  // other the insertion point.
  KXRS_LABEL_COMPONENT_MEMBERS(KxRsLabelEntityBlock, KxSt::kLabelEntityBlock)

  KXST_PROPERTY_REF(KxStPropertyString, anchorEntity, m_anchorEntity)
  KXST_PROPERTY_REF(KxStPropertyEnum, anchorPoint, m_anchorPoint)
  KXST_PROPERTY_REF(KxStPropertyBlock, block, m_block)
  KXST_PROPERTY_REF(KxStPropertyDouble, height, m_height)
  KXST_PROPERTY_REF(KxStPropertyDouble, angle, m_angle)
  KXST_PROPERTY_REF(KxStPropertyEnum, attachment, m_attachment)
  KXST_PROPERTY_REF(KxStPropertyDouble, offsetX, m_offsetX)
  KXST_PROPERTY_REF(KxStPropertyDouble, offsetY, m_offsetY)
  KXST_PROPERTY_REF(KxStPropertyBoolean, useScale, m_useScale)
  KXST_PROPERTY_REF(KxStPropertyDouble, scaleHorizontal, m_scaleHorizontal)
  KXST_PROPERTY_REF(KxStPropertyDouble, scaleVertical, m_scaleVertical)
  KXST_PROPERTY_REF(KxStPropertyInteger, count, m_count)
  KXST_PROPERTY_REF(KxStPropertyDouble, step, m_step)
  KXST_PROPERTY_REF(KxStPropertyColor, color, m_color)
  KXST_PROPERTY_REF(KxStPropertyLinetype, linetype, m_linetype)
  KXST_PROPERTY_REF(KxStPropertyEnum, lineweight, m_lineweight)
  KXST_PROPERTY_REF(KxStPropertyString, scaleHorizontalSD, m_scaleHorizontalSD)
  KXST_PROPERTY_REF(KxStPropertyString, scaleVerticalSD, m_scaleVerticalSD)
  KXST_PROPERTY_REF(KxStPropertyString, countSD, m_countSD)
  KXST_PROPERTY_REF(KxStPropertyBoolean, useScaleViewSD, m_useScaleViewSD)

  int setAnchorEntity(const CString& name);

  using KxRsLabelEntity::acadPointLocation;
  // The anchor location with the offsets, or no point.
  ZcGePoint2d acadPointLocation() const;
  // The insertion point of the block reference, or no point.
  ZcGePoint2d acadPointInsertion() const;
  double acadBlockScaleHorizontal() const;
  double acadBlockScaleVertical() const;
  // The turned bounding box of the block inserted at `insertion`.
  ZcGeBoundBlock2d acadBound(const ZcGePoint2d& insertion) const;

private:
  KxStPropertyString m_anchorEntity;
  KxStPropertyEnum m_anchorPoint;
  KxStPropertyBlock m_block;
  KxStPropertyDouble m_height;
  KxStPropertyDouble m_angle;
  KxStPropertyEnum m_attachment;
  KxStPropertyDouble m_offsetX;
  KxStPropertyDouble m_offsetY;
  KxStPropertyBoolean m_useScale;
  KxStPropertyDouble m_scaleHorizontal;
  KxStPropertyDouble m_scaleVertical;
  KxStPropertyInteger m_count;
  KxStPropertyDouble m_step;
  KxStPropertyColor m_color;
  KxStPropertyLinetype m_linetype;
  KxStPropertyEnum m_lineweight;
  KxStPropertyString m_scaleHorizontalSD;
  KxStPropertyString m_scaleVerticalSD;
  KxStPropertyString m_countSD;
  KxStPropertyBoolean m_useScaleViewSD;

  double blockScale(bool horizontal) const;
};
