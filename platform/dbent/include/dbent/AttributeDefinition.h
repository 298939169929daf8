// An attribute definition: a text in a block that becomes an attribute of
// each reference to the block. The text string is the default value; the tag
// names the attribute, the prompt is what an editor asks for it.
//
// Flags: invisible (1), constant (2), verify (4), preset (8); the field
// length is kept for other programs (0: any length). lockPositionInBlock
// keeps the attribute where the definition is when the block is edited.
//
// Attribute definitions show only in the block itself: a block reference
// neither draws them nor counts them in its extents.
//
// DWG fields after the text's: UInt32 version (1), String tag, String prompt,
// Int16 flags, Int16 field length, Bool lock position.
// DXF (ATTDEF): the text's first "AcDbText" subclass, then subclass
// "AcDbAttributeDefinition" with 280 version (0), 3 prompt, 2 tag, 70 flags,
// 73 field length, 74 vertical mode (when not 0), 280 lock position.
#pragma once

#include <dbent/Text.h>

namespace kxp::ent {
// The attribute flags shared by definitions and attributes.
enum AttributeFlags : std::int16_t { kAttInvisible = 1, kAttConstant = 2, kAttVerify = 4, kAttPreset = 8 };
}  // namespace kxp::ent

class ZcDbAttributeDefinition : public ZcDbText {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbAttributeDefinition);

  ZcDbAttributeDefinition();
  ZcDbAttributeDefinition(const ZcGePoint3d& position, const wchar_t* text, const wchar_t* tag,
                          const wchar_t* prompt, ZcDbObjectId style = ZcDbObjectId::kNull);
  ~ZcDbAttributeDefinition() override;

  // New copies (delete[] by the caller).
  wchar_t* prompt() const;
  wchar_t* tag() const;
  // The texts held (valid while the definition is unchanged).
  const wchar_t* promptConst() const;
  const wchar_t* tagConst() const;
  // eInvalidInput for null; a tag holds no blanks (they become '_').
  Zcad::ErrorStatus setPrompt(const wchar_t* prompt);
  Zcad::ErrorStatus setTag(const wchar_t* tag);

  bool isInvisible() const;
  Zcad::ErrorStatus setInvisible(bool value);
  bool isConstant() const;
  Zcad::ErrorStatus setConstant(bool value);
  bool isVerifiable() const;
  Zcad::ErrorStatus setVerifiable(bool value);
  bool isPreset() const;
  Zcad::ErrorStatus setPreset(bool value);
  std::uint16_t fieldLength() const;
  Zcad::ErrorStatus setFieldLength(std::uint16_t length);
  bool lockPositionInBlock() const;
  Zcad::ErrorStatus setLockPositionInBlock(bool value);

  // An invisible definition draws nothing.
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  CString mTag;
  CString mPrompt;
  std::int16_t mFlags = 0;
  std::uint16_t mFieldLength = 0;
  bool mLockPosition = false;
};
