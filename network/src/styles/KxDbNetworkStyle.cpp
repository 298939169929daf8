/*
 * Holds the settings for a network's two project labels, vertex elevation and segment grade: a
 * text style, height, offset and value format for each, plus one 2D display style per label. The
 * constructor fills in defaults, partly through a hook that supplies the value formats. Copy
 * construction, clone and copyFrom all end in the assignment operator, so that is where a copied
 * setting has to be listed. The two filing methods write and read the same fields in the same
 * order behind a version number.
 */
#include "KxDbNetworkStyle.h"

#include "KxNtClassText.h"
#include "KxNtFiling.h"
#include "KxNtHooks.h"

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStValueTypes.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <toolkit/KxUtDatabase.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbNetworkStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBNETWORKSTYLE",
                        kxntClassAppText(L"Стиль сети", true))

namespace {

// The order is a contract: the constructor appends the display styles in this order, and the
// display getters fetch them by position, 0 for the elevation and 1 for the grade.
const wchar_t* const kNetworkStyleComponents[] = {L"Проектирование - Отметка вершины",
                                                  L"Проектирование - Уклон участка"};

// Asks the installed hook for the default format of a value type. With no hook installed, or when
// the hook returns false, the result is an empty string, so a style built before the hook is set
// gets empty formats.
CString NetworkStyleFormat(int valueType) {
  CString format;
  if (const KxNtValueFormatFunc hook = kxnt::valueFormatHook(); hook != nullptr && hook(valueType, format))
    return format;
  return CString();
}

}  // namespace

KxDbNetworkStyle::KxDbNetworkStyle() {
  for (const wchar_t* name : kNetworkStyleComponents)
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(name), this, 0, 0));
  // The working drawing's "Standard" text style; the null id without one.
  ZcDbObjectId standard;
  kxdbGetTextStyleIdFromString(L"Standard", standard);
  m_elevationTextStyle = standard;
  m_gradeTextStyle = standard;
  m_strElevationTextFormat = NetworkStyleFormat(KxSt::kValueElevation);
  // The grade label's default format is the module's area value format, as
  // stored styles have it.
  m_strGradeTextFormat = NetworkStyleFormat(KxSt::kValueArea);
}

// Appends no display styles of its own, unlike the default constructor; those of the copy can come
// only from the base class.
KxDbNetworkStyle::KxDbNetworkStyle(const KxDbNetworkStyle& other) : KxDbObjectStyle() { *this = other; }

// Every field of this class must be listed here, as the copy constructor, clone and copyFrom have
// no other way to carry it over.
KxDbNetworkStyle& KxDbNetworkStyle::operator=(const KxDbNetworkStyle& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  m_elevationTextStyle = other.m_elevationTextStyle;
  m_dElevationTextHeight = other.m_dElevationTextHeight;
  m_dElevationTextOffset = other.m_dElevationTextOffset;
  m_strElevationTextFormat = other.m_strElevationTextFormat;
  m_gradeTextStyle = other.m_gradeTextStyle;
  m_dGradeTextHeight = other.m_dGradeTextHeight;
  m_dGradeTextOffset = other.m_dGradeTextOffset;
  m_strGradeTextFormat = other.m_strGradeTextFormat;
  return *this;
}

KxDbNetworkStyle::~KxDbNetworkStyle() = default;

ZcRxObject* KxDbNetworkStyle::clone() const {
  assertReadEnabled();
  return new KxDbNetworkStyle(*this);
}

// The type check comes before the assignment, so a refused source leaves this style unchanged.
Zcad::ErrorStatus KxDbNetworkStyle::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  const KxDbNetworkStyle* style = KxDbNetworkStyle::cast(other);
  // Another class would be read through the wrong layout: it is refused.
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

// Position 0 is the first name in kNetworkStyleComponents. The draw context plays no part in the
// choice.
KxRsDisplayStyle* KxDbNetworkStyle::displayProjectElevationLabel(ZcGiWorldDraw*) const {
  assertReadEnabled();
  return displayStyle2dAt(0);
}

KxRsDisplayStyle* KxDbNetworkStyle::displayProjectGradeLabel(ZcGiWorldDraw*) const {
  assertReadEnabled();
  return displayStyle2dAt(1);
}

// A new setting needs a getter and a setter line here, a line in operator= and a matching pair in
// dwgOutFields and dwgInFields.
KXOB_GETTER(KxDbNetworkStyle, ZcDbObjectId, projectElevationTextStyle, m_elevationTextStyle)
KXOB_GETTER(KxDbNetworkStyle, double, projectElevationTextHeight, m_dElevationTextHeight)
KXOB_GETTER(KxDbNetworkStyle, double, projectElevationTextOffset, m_dElevationTextOffset)
KXOB_GETTER(KxDbNetworkStyle, CString, projectElevationTextFormat, m_strElevationTextFormat)
KXOB_GETTER(KxDbNetworkStyle, ZcDbObjectId, projectGradeTextStyle, m_gradeTextStyle)
KXOB_GETTER(KxDbNetworkStyle, double, projectGradeTextHeight, m_dGradeTextHeight)
KXOB_GETTER(KxDbNetworkStyle, double, projectGradeTextOffset, m_dGradeTextOffset)
KXOB_GETTER(KxDbNetworkStyle, CString, projectGradeTextFormat, m_strGradeTextFormat)

KXOB_SETTER(KxDbNetworkStyle, const ZcDbObjectId&, setProjectElevationTextStyle, m_elevationTextStyle)
KXOB_SETTER(KxDbNetworkStyle, double, setProjectElevationTextHeight, m_dElevationTextHeight)
KXOB_SETTER(KxDbNetworkStyle, double, setProjectElevationTextOffset, m_dElevationTextOffset)
KXOB_SETTER(KxDbNetworkStyle, const CString&, setProjectElevationTextFormat, m_strElevationTextFormat)
KXOB_SETTER(KxDbNetworkStyle, const ZcDbObjectId&, setProjectGradeTextStyle, m_gradeTextStyle)
KXOB_SETTER(KxDbNetworkStyle, double, setProjectGradeTextHeight, m_dGradeTextHeight)
KXOB_SETTER(KxDbNetworkStyle, double, setProjectGradeTextOffset, m_dGradeTextOffset)
KXOB_SETTER(KxDbNetworkStyle, const CString&, setProjectGradeTextFormat, m_strGradeTextFormat)

Zcad::ErrorStatus KxDbNetworkStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version follows the base class data and precedes this class's own fields, so the reader
  // can decide how to go on before it touches any of them.
  filer->writeUInt32(kCurrentVersionNumber);
  // A hard pointer keeps the referenced text style from being purged while this style uses it.
  filer->writeHardPointerId(m_elevationTextStyle);
  filer->writeDouble(m_dElevationTextHeight);
  filer->writeDouble(m_dElevationTextOffset);
  filer->writeString(m_strElevationTextFormat);
  filer->writeHardPointerId(m_gradeTextStyle);
  filer->writeDouble(m_dGradeTextHeight);
  filer->writeDouble(m_dGradeTextOffset);
  filer->writeString(m_strGradeTextFormat);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbNetworkStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // The base part has to be read first: it comes first in the stream, and a failure there leaves
  // the position of the later fields unknown.
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  // Version 0 ends the read here, and the eight settings keep the values they had.
  if (version == 0) return filer->filerStatus();
  // The filer reads into a hard pointer id, while the members are plain object ids, so each
  // reference goes through this local.
  ZcDbHardPointerId id;
  filer->readHardPointerId(&id);
  m_elevationTextStyle = id;
  filer->readDouble(&m_dElevationTextHeight);
  filer->readDouble(&m_dElevationTextOffset);
  filer->readString(m_strElevationTextFormat);
  filer->readHardPointerId(&id);
  m_gradeTextStyle = id;
  filer->readDouble(&m_dGradeTextHeight);
  filer->readDouble(&m_dGradeTextOffset);
  filer->readString(m_strGradeTextFormat);
  // The single reads are not checked one by one; the filer's status reports the outcome for all of
  // them.
  return filer->filerStatus();
}
