// KxRsLabelEntityLine: the label component that draws one straight segment.
// Its start is anchored to the labelled object or to a point of another
// component; its end is anchored the same way or free (a length and an
// angle from the start direction). Both anchored ends can be shifted along
// and across their anchor direction.
//
// Filed after the base record: UInt32 version (1), the fourteen properties.
#pragma once

#include <appearance/KxRsLabelEntity.h>

class KxRsLabelEntityLine : public KxRsLabelEntity {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // acadEntity: a host line (caller owns it), or null when an end cannot be
  // located. acadPointLocation: 0 start, 1 middle, 2 end; other codes no
  // point. acadDirection: end minus start (not normalised); (1, 0) for a
  // zero-length line.
  KXRS_LABEL_COMPONENT_MEMBERS(KxRsLabelEntityLine, KxSt::kLabelEntityLine)

  KXST_PROPERTY_REF(KxStPropertyString, startPointAnchorEntity, m_startPointAnchorEntity)
  KXST_PROPERTY_REF(KxStPropertyEnum, startPointAnchorPoint, m_startPointAnchorPoint)
  KXST_PROPERTY_REF(KxStPropertyBoolean, useEndPointAnchor, m_useEndPointAnchor)
  KXST_PROPERTY_REF(KxStPropertyString, endPointAnchorEntity, m_endPointAnchorEntity)
  KXST_PROPERTY_REF(KxStPropertyEnum, endPointAnchorPoint, m_endPointAnchorPoint)
  KXST_PROPERTY_REF(KxStPropertyDouble, length, m_length)
  KXST_PROPERTY_REF(KxStPropertyDouble, angle, m_angle)
  KXST_PROPERTY_REF(KxStPropertyDouble, startPointXOffset, m_startPointXOffset)
  KXST_PROPERTY_REF(KxStPropertyDouble, startPointYOffset, m_startPointYOffset)
  KXST_PROPERTY_REF(KxStPropertyDouble, endPointXOffset, m_endPointXOffset)
  KXST_PROPERTY_REF(KxStPropertyDouble, endPointYOffset, m_endPointYOffset)
  KXST_PROPERTY_REF(KxStPropertyColor, color, m_color)
  KXST_PROPERTY_REF(KxStPropertyLinetype, linetype, m_linetype)
  KXST_PROPERTY_REF(KxStPropertyEnum, lineweight, m_lineweight)

  int setStartPointAnchorEntity(const CString& name);
  int setEndPointAnchorEntity(const CString& name);

  ZcGePoint2d acadStartPointLocation() const;
  ZcGePoint2d acadMiddlePointLocation() const;
  ZcGePoint2d acadEndPointLocation() const;

private:
  KxStPropertyString m_startPointAnchorEntity;
  KxStPropertyEnum m_startPointAnchorPoint;
  KxStPropertyBoolean m_useEndPointAnchor;
  KxStPropertyString m_endPointAnchorEntity;
  KxStPropertyEnum m_endPointAnchorPoint;
  KxStPropertyDouble m_length;
  KxStPropertyDouble m_angle;
  KxStPropertyDouble m_startPointXOffset;
  KxStPropertyDouble m_startPointYOffset;
  KxStPropertyDouble m_endPointXOffset;
  KxStPropertyDouble m_endPointYOffset;
  KxStPropertyColor m_color;
  KxStPropertyLinetype m_linetype;
  KxStPropertyEnum m_lineweight;

  // The start anchor's direction, normalised and turned by the rotation.
  ZcGeVector2d startDirection() const;
};
