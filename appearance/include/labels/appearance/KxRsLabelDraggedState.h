// KxRsLabelDraggedState: the settings of a label style that apply once a
// label is dragged away from its anchor: whether its labels may be dragged
// at all, and how a dragged label is drawn (leader back to the anchor,
// stacked texts, optional border and mask). Every label style owns one
// beside its layout; the dragged drawing of the labeling entities reads it.
//
// Each setting is a property descriptor (value plus locked, overridden and
// overrideable flags) returned by reference. Filed inline by the style:
// UInt32 version (1), then the 27 properties in declaration order, each as
// its own inline record.
#pragma once

#include <appearance/KxStProperty.h>

#include <ge/Vector2d.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class ZcDbDwgFiler;
class ZcDbEntity;
class ZcDbObject;
class ZcGiWorldDraw;

class KxRsLabelDraggedState : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // The owner style is also the owner database object.
  explicit KxRsLabelDraggedState(ZcDbObject* ownerStyle);
  // Default settings and no owner style, then the assignment: a copy gets
  // an owner when its style sets itself.
  KxRsLabelDraggedState(const KxRsLabelDraggedState& other);
  // Copies the 27 settings (values and flags); the target keeps its own
  // owner style, which its properties report to again.
  KxRsLabelDraggedState& operator=(const KxRsLabelDraggedState& other);
  ~KxRsLabelDraggedState() override;

  KXST_PROPERTY_REF(KxStPropertyBoolean, canBeDragged, m_canBeDragged)
  KXST_PROPERTY_REF(KxStPropertyEnum, leaderArrowType, m_leaderArrowType)
  KXST_PROPERTY_REF(KxStPropertyDouble, leaderArrowSize, m_leaderArrowSize)
  KXST_PROPERTY_REF(KxStPropertyDouble, leaderIndentSize, m_leaderIndentSize)
  KXST_PROPERTY_REF(KxStPropertyBoolean, leaderVisibility, m_leaderVisibility)
  KXST_PROPERTY_REF(KxStPropertyBoolean, leaderShelfVisibility, m_leaderShelfVisibility)
  KXST_PROPERTY_REF(KxStPropertyEnum, leaderAttachment, m_leaderAttachment)
  KXST_PROPERTY_REF(KxStPropertyColor, leaderColor, m_leaderColor)
  KXST_PROPERTY_REF(KxStPropertyLinetype, leaderLinetype, m_leaderLinetype)
  KXST_PROPERTY_REF(KxStPropertyEnum, leaderLineweight, m_leaderLineweight)
  KXST_PROPERTY_REF(KxStPropertyBoolean, textDrawAsComposed, m_textDrawAsComposed)
  KXST_PROPERTY_REF(KxStPropertyDouble, textHeight, m_textHeight)
  KXST_PROPERTY_REF(KxStPropertyEnum, textJustification, m_textJustification)
  KXST_PROPERTY_REF(KxStPropertyEnum, textAutoJustification, m_textAutoJustification)
  KXST_PROPERTY_REF(KxStPropertyBoolean, textUseAutoFlip, m_textUseAutoFlip)
  KXST_PROPERTY_REF(KxStPropertyBoolean, textColorAsComposed, m_textColorAsComposed)
  KXST_PROPERTY_REF(KxStPropertyColor, textColor, m_textColor)
  KXST_PROPERTY_REF(KxStPropertyEnum, textLineweight, m_textLineweight)
  KXST_PROPERTY_REF(KxStPropertyBoolean, borderVisibility, m_borderVisibility)
  KXST_PROPERTY_REF(KxStPropertyEnum, borderType, m_borderType)
  KXST_PROPERTY_REF(KxStPropertyDouble, borderGap, m_borderGap)
  KXST_PROPERTY_REF(KxStPropertyColor, borderColor, m_borderColor)
  KXST_PROPERTY_REF(KxStPropertyLinetype, borderLinetype, m_borderLinetype)
  KXST_PROPERTY_REF(KxStPropertyEnum, borderLineweight, m_borderLineweight)
  KXST_PROPERTY_REF(KxStPropertyBoolean, maskVisibility, m_maskVisibility)
  KXST_PROPERTY_REF(KxStPropertyBoolean, maskWipeout, m_maskWipeout)
  KXST_PROPERTY_REF(KxStPropertyColor, maskColor, m_maskColor)

  ZcDbObject* ownerStyle() const { return m_pOwnerStyle; }
  void setOwnerStyle(ZcDbObject* style);
  // Passes the owner to all 27 properties too.
  void setOwnerDbObject(ZcDbObject* owner) override;

  // The X axis of the working drawing's current UCS, in plan.
  ZcGeVector2d referenceDirection() const;
  // Draws nothing: dragged labels are drawn by the labeling entities.
  void drawDragged(ZcGiWorldDraw* draw, ZcDbEntity* entity) const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  static constexpr int kPropertyCount = 27;

  // The 27 properties in filed order.
  KxStProperty* property(int index);
  const KxStProperty* property(int index) const;

  KxStPropertyBoolean m_canBeDragged;
  KxStPropertyEnum m_leaderArrowType;
  KxStPropertyDouble m_leaderArrowSize;
  KxStPropertyDouble m_leaderIndentSize;
  KxStPropertyBoolean m_leaderVisibility;
  KxStPropertyBoolean m_leaderShelfVisibility;
  KxStPropertyEnum m_leaderAttachment;
  KxStPropertyColor m_leaderColor;
  KxStPropertyLinetype m_leaderLinetype;
  KxStPropertyEnum m_leaderLineweight;
  KxStPropertyBoolean m_textDrawAsComposed;
  KxStPropertyDouble m_textHeight;
  KxStPropertyEnum m_textJustification;
  KxStPropertyEnum m_textAutoJustification;
  KxStPropertyBoolean m_textUseAutoFlip;
  KxStPropertyBoolean m_textColorAsComposed;
  KxStPropertyColor m_textColor;
  KxStPropertyEnum m_textLineweight;
  KxStPropertyBoolean m_borderVisibility;
  KxStPropertyEnum m_borderType;
  KxStPropertyDouble m_borderGap;
  KxStPropertyColor m_borderColor;
  KxStPropertyLinetype m_borderLinetype;
  KxStPropertyEnum m_borderLineweight;
  KxStPropertyBoolean m_maskVisibility;
  KxStPropertyBoolean m_maskWipeout;
  KxStPropertyColor m_maskColor;
  ZcDbObject* m_pOwnerStyle;
};
