// KxStProperty and its ten typed descriptors: one setting of a style or of a
// label component (a number, a text, an enumeration value, a switch, a
// colour, a layer, a linetype, a text style or a block) kept as a member of
// its owner, together with three flags (locked, overridden, overrideable)
// that outside editors read and set.
//
// A descriptor reports to its owning database object (KxRsObject): reading
// asserts the owner's read access, changing asserts its write access with
// undo, so every change marks the owner modified. Without an owner anything
// goes. Copies keep the source's owner pointer.
//
// Filed inline by the owner: UInt32 version (1), Boolean locked, Boolean
// overridden, Boolean overrideable, then the value in the width of its class
// (Double, String, UInt32, Boolean, the host colour's record, Int32, or a
// hard pointer id). A version above 1 reads as status 301 and changes
// nothing; version 0 has no flags (they stay as they were).
#pragma once

#include <db/CmColor.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class ZcDbDwgFiler;
class ZcDbObject;

class KxStProperty : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  ~KxStProperty() override;

  virtual int locked() const;
  virtual void setLocked(int locked);
  virtual int overridden() const;
  virtual void setOverridden(int overridden);
  virtual int overrideable() const;
  virtual void setOverrideable(int overrideable);

  // The version and the three flags; a concrete class adds its value.
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  explicit KxStProperty(ZcDbObject* owner);
  KxStProperty(const KxStProperty& other);
  const KxStProperty& operator=(const KxStProperty& other);

private:
  int m_bLocked;
  int m_bOverridden;
  int m_bOverrideable;
};

// The ten concrete classes share one shape; VALUE is the stored type and
// ARG the type the setters take.
#define KXST_DECLARE_PROPERTY_COMMON(CLASS, VALUE, ARG)                          \
public:                                                                           \
  CLASS(ARG value, ZcDbObject* owner);                                            \
  CLASS(const CLASS& other);                                                      \
  ~CLASS() override;                                                              \
  const CLASS& operator=(const CLASS& other);                                     \
  const VALUE& operator=(ARG value);                                              \
  VALUE value() const;                                                            \
  void setValue(ARG value);                                                       \
  int operator==(const CLASS& other) const;                                       \
  int operator!=(const CLASS& other) const;                                       \
  int operator==(ARG value) const;                                                \
  int operator!=(ARG value) const;                                                \
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;             \
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;                    \
                                                                                  \
private:                                                                          \
  VALUE m_value;                                                                  \
                                                                                  \
public:

// Declares, inside the class body of a descriptor's owner, the accessor pair
// of one descriptor member: the descriptor itself by reference (its value
// and flags are read and set through it), the owner's read access asserted.
#define KXST_PROPERTY_REF(TYPE, NAME, MEMBER) \
  TYPE& NAME() {                              \
    assertReadEnabled();                      \
    return MEMBER;                            \
  }                                           \
  const TYPE& NAME() const {                  \
    assertReadEnabled();                      \
    return MEMBER;                            \
  }

// Exact floating-point equality: NaN equals nothing, itself included.
class KxStPropertyDouble : public KxStProperty {
  KXST_DECLARE_PROPERTY_COMMON(KxStPropertyDouble, double, double)
};

// Case-sensitive text.
class KxStPropertyString : public KxStProperty {
  KXST_DECLARE_PROPERTY_COMMON(KxStPropertyString, CString, const CString&)
  // The stored text itself, for callers that edit it in place.
  CString& value();
};

class KxStPropertyEnum : public KxStProperty {
  KXST_DECLARE_PROPERTY_COMMON(KxStPropertyEnum, std::uint32_t, std::uint32_t)
};

// A 32-bit Boolean; compared as stored (2 is not 1).
class KxStPropertyBoolean : public KxStProperty {
  KXST_DECLARE_PROPERTY_COMMON(KxStPropertyBoolean, int, int)
};

// Defaults to the by-layer colour (index 256).
class KxStPropertyColor : public KxStProperty {
  KXST_DECLARE_PROPERTY_COMMON(KxStPropertyColor, ZcCmColor, const ZcCmColor&)
  KxStPropertyColor();
};

class KxStPropertyInteger : public KxStProperty {
  KXST_DECLARE_PROPERTY_COMMON(KxStPropertyInteger, std::int32_t, std::int32_t)
};

// Ids of symbol table records; name() opens the record for read, and gives
// "**ERROR**" ("**НЕТ**" for a block) when it does not open as one.
class KxStPropertyLayer : public KxStProperty {
  KXST_DECLARE_PROPERTY_COMMON(KxStPropertyLayer, ZcDbObjectId, const ZcDbObjectId&)
  KxStPropertyLayer();
  CString name() const;
};

class KxStPropertyLinetype : public KxStProperty {
  KXST_DECLARE_PROPERTY_COMMON(KxStPropertyLinetype, ZcDbObjectId, const ZcDbObjectId&)
  KxStPropertyLinetype();
  CString name() const;
};

class KxStPropertyTextStyle : public KxStProperty {
  KXST_DECLARE_PROPERTY_COMMON(KxStPropertyTextStyle, ZcDbObjectId, const ZcDbObjectId&)
  KxStPropertyTextStyle();
  CString name() const;
};

class KxStPropertyBlock : public KxStProperty {
  KXST_DECLARE_PROPERTY_COMMON(KxStPropertyBlock, ZcDbObjectId, const ZcDbObjectId&)
  KxStPropertyBlock();
  CString name() const;
};

#undef KXST_DECLARE_PROPERTY_COMMON
