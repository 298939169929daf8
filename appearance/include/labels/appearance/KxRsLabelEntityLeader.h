// KxRsLabelEntityLeader: the label component that draws an arrow line from
// one location of the labelled object (A) to another (B) and a shelf from B
// along the layout's reference direction, on which texts of the layout can
// sit. Texts anchored to the leader ask it whether to flip (needFlipText)
// and may size the shelf by their width. Both points come from the feature
// data; the leader depends on no other component.
//
// Filed after the base record: UInt32 version (1), the eleven properties.
#pragma once

#include <appearance/KxRsLabelEntity.h>

class KxRsLabelEntityLeader : public KxRsLabelEntity {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // acadEntity: the shelf as a host line (caller owns it), or null.
  // acadPointLocation: 0 shelf start, 1 middle, 2 end; other codes no point.
  KXRS_LABEL_COMPONENT_MEMBERS(KxRsLabelEntityLeader, KxSt::kLabelEntityLeader)

  KXST_PROPERTY_REF(KxStPropertyEnum, insertionPointAnchorPoint, m_insertionPointAnchorPoint)
  KXST_PROPERTY_REF(KxStPropertyEnum, draggedPointAnchorPoint, m_draggedPointAnchorPoint)
  KXST_PROPERTY_REF(KxStPropertyEnum, arrowType, m_arrowType)
  KXST_PROPERTY_REF(KxStPropertyDouble, arrowSize, m_arrowSize)
  KXST_PROPERTY_REF(KxStPropertyBoolean, flipReferenceText, m_flipReferenceText)
  KXST_PROPERTY_REF(KxStPropertyBoolean, useTextWidth, m_useTextWidth)
  KXST_PROPERTY_REF(KxStPropertyDouble, lengthShelf, m_lengthShelf)
  KXST_PROPERTY_REF(KxStPropertyDouble, angle, m_angle)
  KXST_PROPERTY_REF(KxStPropertyColor, color, m_color)
  KXST_PROPERTY_REF(KxStPropertyLinetype, linetype, m_linetype)
  KXST_PROPERTY_REF(KxStPropertyEnum, lineweight, m_lineweight)

  ZcGePoint2d acadStartPointLocation() const;
  ZcGePoint2d acadMiddlePointLocation() const;
  ZcGePoint2d acadEndPointLocation() const;
  void calculateShelf(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGeVector2d& reference,
                      ZcGePoint2d& start, ZcGePoint2d& end) const;
  int needFlipText() const;

private:
  KxStPropertyEnum m_insertionPointAnchorPoint;
  KxStPropertyEnum m_draggedPointAnchorPoint;
  KxStPropertyEnum m_arrowType;
  KxStPropertyDouble m_arrowSize;
  KxStPropertyBoolean m_flipReferenceText;
  KxStPropertyBoolean m_useTextWidth;
  KxStPropertyDouble m_lengthShelf;
  KxStPropertyDouble m_angle;
  KxStPropertyColor m_color;
  KxStPropertyLinetype m_linetype;
  KxStPropertyEnum m_lineweight;

  // A and B from the feature data; false when either is unavailable.
  bool points(ZcGePoint2d& a, ZcGePoint2d& b) const;
  bool shelf(ZcGePoint2d& start, ZcGePoint2d& end) const;
};
