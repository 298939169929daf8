// KxRsLabelEntityText: the label component that shows text. Its contents
// are a template whose value fields ("<[" name "(" attributes ")" "]>") are
// filled from the layout's feature data while a label is drawn; the filled
// text is drawn as a host MText placed at its anchor, optionally framed,
// masked, turned to stay readable in plan or bent along the labelled curve.
//
// Filed after the base record: UInt32 version (5), then its properties
// (older versions 1 to 4 hold fewer, see dwgInFields).
#pragma once

#include <appearance/KxRsLabelEntity.h>

#include <dbent/MText.h>
#include <mfc/CArray.h>

class KxStValue;
class ZcDbDatabase;

class KxRsLabelEntityText : public KxRsLabelEntity {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 5;

  KXRS_LABEL_COMPONENT_MEMBERS(KxRsLabelEntityText, KxSt::kLabelEntityText)

  KXST_PROPERTY_REF(KxStPropertyString, anchorEntity, m_anchorEntity)
  KXST_PROPERTY_REF(KxStPropertyEnum, anchorPoint, m_anchorPoint)
  KXST_PROPERTY_REF(KxStPropertyString, contents, m_contents)
  KXST_PROPERTY_REF(KxStPropertyDouble, height, m_height)
  KXST_PROPERTY_REF(KxStPropertyDouble, angle, m_angle)
  KXST_PROPERTY_REF(KxStPropertyEnum, attachment, m_attachment)
  KXST_PROPERTY_REF(KxStPropertyEnum, justification, m_justification)
  KXST_PROPERTY_REF(KxStPropertyDouble, offsetX, m_offsetX)
  KXST_PROPERTY_REF(KxStPropertyDouble, offsetY, m_offsetY)
  KXST_PROPERTY_REF(KxStPropertyColor, color, m_color)
  KXST_PROPERTY_REF(KxStPropertyEnum, lineweight, m_lineweight)
  KXST_PROPERTY_REF(KxStPropertyEnum, emptyValueMode, m_emptyValueMode)
  KXST_PROPERTY_REF(KxStPropertyBoolean, allowCurvedText, m_allowCurvedText)
  KXST_PROPERTY_REF(KxStPropertyEnum, draggedShelfMode, m_draggedShelfMode)
  KXST_PROPERTY_REF(KxStPropertyBoolean, maskVisibility, m_maskVisibility)
  KXST_PROPERTY_REF(KxStPropertyColor, maskColor, m_maskColor)
  KXST_PROPERTY_REF(KxStPropertyDouble, maskGap, m_maskGap)
  KXST_PROPERTY_REF(KxStPropertyBoolean, maskWipeout, m_maskWipeout)
  KXST_PROPERTY_REF(KxStPropertyBoolean, borderVisibility, m_borderVisibility)
  KXST_PROPERTY_REF(KxStPropertyEnum, borderType, m_borderType)
  KXST_PROPERTY_REF(KxStPropertyDouble, borderGap, m_borderGap)
  KXST_PROPERTY_REF(KxStPropertyColor, borderColor, m_borderColor)
  KXST_PROPERTY_REF(KxStPropertyLinetype, borderLinetype, m_borderLinetype)
  KXST_PROPERTY_REF(KxStPropertyEnum, borderLineweight, m_borderLineweight)

  int setAnchorEntity(const CString& name);

  // The well-formed fields of the template: names and whole field texts at
  // the same index.
  void getValueList(CStringArray& names, CStringArray& formats) const;
  // The filled template.
  CString acadTextContents() const;
  // The insertion point of the text in the label's frame, or no point.
  ZcGePoint2d acadTextPointLocation() const;
  // The text at the origin along X, without consulting the anchor; null
  // for an empty filled text. Owned by the caller.
  ZcDbEntity* acadEntityLocal() const;
  // The width of the local text; 0 for an empty filled text.
  double acadTextWidth() const;
  int isCurvedText() const;

  static ZcDbMText::AttachmentPoint convertAttachmentPointFromKxToAc(const KxSt::TextAttachmentType& attachment);
  static ZcDbMText::AttachmentPoint convertAttachmentPointForReadable(const ZcDbMText::AttachmentPoint& attachment);

protected:
  void convertTextForReverse(ZcDbMText* text) const;

private:
  KxStPropertyString m_anchorEntity;
  KxStPropertyEnum m_anchorPoint;
  KxStPropertyString m_contents;
  KxStPropertyDouble m_height;
  KxStPropertyDouble m_angle;
  KxStPropertyEnum m_attachment;
  KxStPropertyEnum m_justification;
  KxStPropertyDouble m_offsetX;
  KxStPropertyDouble m_offsetY;
  KxStPropertyColor m_color;
  KxStPropertyEnum m_lineweight;
  KxStPropertyEnum m_emptyValueMode;
  KxStPropertyBoolean m_allowCurvedText;
  KxStPropertyEnum m_draggedShelfMode;
  KxStPropertyBoolean m_maskVisibility;
  KxStPropertyColor m_maskColor;
  KxStPropertyDouble m_maskGap;
  KxStPropertyBoolean m_maskWipeout;
  KxStPropertyBoolean m_borderVisibility;
  KxStPropertyEnum m_borderType;
  KxStPropertyDouble m_borderGap;
  KxStPropertyColor m_borderColor;
  KxStPropertyLinetype m_borderLinetype;
  KxStPropertyEnum m_borderLineweight;

  // The anchor's point and reference direction (before normalising); false
  // when the anchor cannot be located.
  bool anchorPointAndDirection(ZcGePoint2d& point, ZcGeVector2d& direction) const;
  // The anchor component when it is a leader that flips its text.
  bool anchorFlipsText() const;
  // A host text with the common settings (style, height, contents, colour,
  // lineweight) at the origin; null for an empty text.
  ZcDbMText* makeText(const CString& contents) const;
};
