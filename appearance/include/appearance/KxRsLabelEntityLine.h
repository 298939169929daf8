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

  explicit KxRsLabelEntityLine(ZcDbObject* owner = nullptr);
  KxRsLabelEntityLine(const KxRsLabelEntityLine& other);
  KxRsLabelEntityLine& operator=(const KxRsLabelEntityLine& other);
  ~KxRsLabelEntityLine() override;

  void setOwnerDbObject(ZcDbObject* owner) override;
  KxSt::LabelEntityType type() const override { return KxSt::kLabelEntityLine; }
  KxRsLabelEntity* clone() const override;
  int isAnchor(const CString& name) const override;
  void removeAnchor(const CString& name) override;
  int checkAnchor(const CString& name) const override;
  // A host line (caller owns it), or null when an end cannot be located.
  ZcDbEntity* acadEntity() const override;
  // 0 start, 1 middle, 2 end; other codes no point.
  ZcGePoint2d acadPointLocation(unsigned char code) const override;
  // End minus start (not normalised); (1, 0) for a zero-length line.
  ZcGeVector2d acadDirection() const override;
  void drawEntity(ZcGiWorldDraw* worldDraw, ZcDbEntity* labelEntity, ZcDbEntity* labelledEntity,
                  int flag) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  KXRS_LABEL_PROPERTY(KxStPropertyString, startPointAnchorEntity, m_startPointAnchorEntity)
  KXRS_LABEL_PROPERTY(KxStPropertyEnum, startPointAnchorPoint, m_startPointAnchorPoint)
  KXRS_LABEL_PROPERTY(KxStPropertyBoolean, useEndPointAnchor, m_useEndPointAnchor)
  KXRS_LABEL_PROPERTY(KxStPropertyString, endPointAnchorEntity, m_endPointAnchorEntity)
  KXRS_LABEL_PROPERTY(KxStPropertyEnum, endPointAnchorPoint, m_endPointAnchorPoint)
  KXRS_LABEL_PROPERTY(KxStPropertyDouble, length, m_length)
  KXRS_LABEL_PROPERTY(KxStPropertyDouble, angle, m_angle)
  KXRS_LABEL_PROPERTY(KxStPropertyDouble, startPointXOffset, m_startPointXOffset)
  KXRS_LABEL_PROPERTY(KxStPropertyDouble, startPointYOffset, m_startPointYOffset)
  KXRS_LABEL_PROPERTY(KxStPropertyDouble, endPointXOffset, m_endPointXOffset)
  KXRS_LABEL_PROPERTY(KxStPropertyDouble, endPointYOffset, m_endPointYOffset)
  KXRS_LABEL_PROPERTY(KxStPropertyColor, color, m_color)
  KXRS_LABEL_PROPERTY(KxStPropertyLinetype, linetype, m_linetype)
  KXRS_LABEL_PROPERTY(KxStPropertyEnum, lineweight, m_lineweight)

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

  // An anchored end: the anchor location with dragged offset and offsets.
  ZcGePoint2d anchoredPoint(const CString& anchorName, unsigned long code, double xOffset, double yOffset) const;
  // The start anchor's direction, normalised and turned by the rotation.
  ZcGeVector2d startDirection() const;
};
