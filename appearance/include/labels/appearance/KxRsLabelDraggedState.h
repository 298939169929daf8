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

#define KXRS_DRAGGED_PROPERTY(TYPE, NAME) \
  TYPE& NAME() {                          \
    assertReadEnabled();                  \
    return m_##NAME;                      \
  }                                       \
  const TYPE& NAME() const {              \
    assertReadEnabled();                  \
    return m_##NAME;                      \
  }

class KxRsLabelDraggedState : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr int kPropertyCount = 27;

  // The owner style is also the owner database object.
  explicit KxRsLabelDraggedState(ZcDbObject* ownerStyle = nullptr);
  // Default settings and no owner style, then the assignment: a copy gets
  // an owner when its style sets itself.
  KxRsLabelDraggedState(const KxRsLabelDraggedState& other);
  // Copies the 27 settings (values and flags); the target keeps its own
  // owner style, which its properties report to again.
  KxRsLabelDraggedState& operator=(const KxRsLabelDraggedState& other);
  ~KxRsLabelDraggedState() override;

  KXRS_DRAGGED_PROPERTY(KxStPropertyBoolean, canBeDragged)
  KXRS_DRAGGED_PROPERTY(KxStPropertyEnum, leaderArrowType)
  KXRS_DRAGGED_PROPERTY(KxStPropertyDouble, leaderArrowSize)
  KXRS_DRAGGED_PROPERTY(KxStPropertyDouble, leaderIndentSize)
  KXRS_DRAGGED_PROPERTY(KxStPropertyBoolean, leaderVisibility)
  KXRS_DRAGGED_PROPERTY(KxStPropertyBoolean, leaderShelfVisibility)
  KXRS_DRAGGED_PROPERTY(KxStPropertyEnum, leaderAttachment)
  KXRS_DRAGGED_PROPERTY(KxStPropertyColor, leaderColor)
  KXRS_DRAGGED_PROPERTY(KxStPropertyLinetype, leaderLinetype)
  KXRS_DRAGGED_PROPERTY(KxStPropertyEnum, leaderLineweight)
  KXRS_DRAGGED_PROPERTY(KxStPropertyBoolean, textDrawAsComposed)
  KXRS_DRAGGED_PROPERTY(KxStPropertyDouble, textHeight)
  KXRS_DRAGGED_PROPERTY(KxStPropertyEnum, textJustification)
  KXRS_DRAGGED_PROPERTY(KxStPropertyEnum, textAutoJustification)
  KXRS_DRAGGED_PROPERTY(KxStPropertyBoolean, textUseAutoFlip)
  KXRS_DRAGGED_PROPERTY(KxStPropertyBoolean, textColorAsComposed)
  KXRS_DRAGGED_PROPERTY(KxStPropertyColor, textColor)
  KXRS_DRAGGED_PROPERTY(KxStPropertyEnum, textLineweight)
  KXRS_DRAGGED_PROPERTY(KxStPropertyBoolean, borderVisibility)
  KXRS_DRAGGED_PROPERTY(KxStPropertyEnum, borderType)
  KXRS_DRAGGED_PROPERTY(KxStPropertyDouble, borderGap)
  KXRS_DRAGGED_PROPERTY(KxStPropertyColor, borderColor)
  KXRS_DRAGGED_PROPERTY(KxStPropertyLinetype, borderLinetype)
  KXRS_DRAGGED_PROPERTY(KxStPropertyEnum, borderLineweight)
  KXRS_DRAGGED_PROPERTY(KxStPropertyBoolean, maskVisibility)
  KXRS_DRAGGED_PROPERTY(KxStPropertyBoolean, maskWipeout)
  KXRS_DRAGGED_PROPERTY(KxStPropertyColor, maskColor)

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

#undef KXRS_DRAGGED_PROPERTY
