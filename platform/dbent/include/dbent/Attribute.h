// An attribute: a tagged text value owned by a block reference (see
// ZcDbBlockReference::appendAttribute). It is a text with a tag, the flags of
// its definition (invisible, constant, verify, preset), a field length and
// the lock-position flag.
//
// setAttributeFromBlock(def, blockTransform) takes the definition's text
// (placement, height, style, justification, default value as the string),
// tag, flags and properties and carries them into the reference's frame;
// setAttributeFromBlock(blockTransform) only transforms the attribute.
//
// DWG fields after the text's: UInt32 version (1), String tag, Int16 flags,
// Int16 field length, Bool lock position.
// DXF (ATTRIB): the text's first "AcDbText" subclass, then subclass
// "AcDbAttribute" with 280 version (0), 2 tag, 70 flags, 73 field length, 74
// vertical mode (when not 0), 280 lock position.
#pragma once

#include <dbent/AttributeDefinition.h>

class ZcDbAttribute : public ZcDbText {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbAttribute);

  ZcDbAttribute();
  ZcDbAttribute(const ZcGePoint3d& position, const wchar_t* text, const wchar_t* tag,
                ZcDbObjectId style = ZcDbObjectId::kNull);
  ~ZcDbAttribute() override;

  // A new copy (delete[] by the caller) and the text held.
  wchar_t* tag() const;
  const wchar_t* tagConst() const;
  // eInvalidInput for null; blanks become '_'.
  Zcad::ErrorStatus setTag(const wchar_t* tag);

  bool isInvisible() const;
  Zcad::ErrorStatus setInvisible(bool value);
  bool isConstant() const;
  bool isVerifiable() const;
  bool isPreset() const;
  std::uint16_t fieldLength() const;
  Zcad::ErrorStatus setFieldLength(std::uint16_t length);
  bool lockPositionInBlock() const;
  Zcad::ErrorStatus setLockPositionInBlock(bool value);

  Zcad::ErrorStatus setAttributeFromBlock(const ZcGeMatrix3d& blkXform);
  // eNullEntityPointer for a null definition.
  Zcad::ErrorStatus setAttributeFromBlock(const ZcDbAttributeDefinition* pAttdef, const ZcGeMatrix3d& blkXform);

  // An invisible attribute draws nothing.
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  CString mTag;
  std::int16_t mFlags = 0;
  std::uint16_t mFieldLength = 0;
  bool mLockPosition = false;
};
