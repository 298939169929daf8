// The settings of dragged labels of a label style.
#include <appearance/KxRsLabelDraggedState.h>
#include <primitives/KxDbFiling.h>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>
#include <ge/Vector3d.h>
#include <toolkit/KxUtColor.h>


namespace {

// Holds the settings a label style applies to dragged labels, covering leader, text, border and
// mask, each as a property object of its own. The numbered list in property() ties the class
// together: filing and the passing on of the owner both walk it from 0 to kPropertyCount. Its
// order is therefore also the order in the file.
ZcDbObjectId byBlockLinetype() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  return db != nullptr ? db->byBlockLinetype() : ZcDbObjectId::kNull;
}

// Lineweight codes are stored as the unsigned value of the enumeration
// property (-1 by layer).
constexpr std::uint32_t kByLayerLineweight = static_cast<std::uint32_t>(-1);

}  // namespace

// The properties are created without an owner because the call in the body hands it to all of them
// at once. Both linetypes start as the working database's ByBlock linetype, or as a null id when
// there is no working database at that moment.
KxRsLabelDraggedState::KxRsLabelDraggedState(ZcDbObject* ownerStyle)
    : KxRsObject(ownerStyle),
      m_canBeDragged(0, nullptr),
      m_leaderArrowType(1, nullptr),
      m_leaderArrowSize(3.0, nullptr),
      m_leaderIndentSize(2.0, nullptr),
      m_leaderVisibility(1, nullptr),
      m_leaderShelfVisibility(1, nullptr),
      m_leaderAttachment(2, nullptr),
      m_leaderColor(kxedStringToColor(L"BYLAYER"), nullptr),
      m_leaderLinetype(byBlockLinetype(), nullptr),
      m_leaderLineweight(kByLayerLineweight, nullptr),
      m_textDrawAsComposed(0, nullptr),
      m_textHeight(2.6, nullptr),
      m_textJustification(2, nullptr),
      m_textAutoJustification(0, nullptr),
      m_textUseAutoFlip(1, nullptr),
      m_textColorAsComposed(1, nullptr),
      m_textColor(kxedStringToColor(L"BYLAYER"), nullptr),
      m_textLineweight(kByLayerLineweight, nullptr),
      m_borderVisibility(0, nullptr),
      m_borderType(0, nullptr),
      m_borderGap(0.1, nullptr),
      m_borderColor(kxedStringToColor(L"BYLAYER"), nullptr),
      m_borderLinetype(byBlockLinetype(), nullptr),
      m_borderLineweight(kByLayerLineweight, nullptr),
      m_maskVisibility(0, nullptr),
      m_maskWipeout(1, nullptr),
      m_maskColor(kxedStringToColor(L"1"), nullptr),
      m_pOwnerStyle(ownerStyle) {
  // Needs every property to be constructed already, so it stands in the body, after the
  // initializer list.
  setOwnerDbObject(ownerStyle);
}

// Builds a complete object with default values and no owner, then takes over the values. The copy
// stays without an owner until setOwnerStyle is called.
KxRsLabelDraggedState::KxRsLabelDraggedState(const KxRsLabelDraggedState& other) : KxRsLabelDraggedState(nullptr) {
  *this = other;
}

// Takes over the values but not the owner: m_pOwnerStyle stays what it was. Each property is named
// here by hand, so a new one has to be added here as well as in the list in property().
KxRsLabelDraggedState& KxRsLabelDraggedState::operator=(const KxRsLabelDraggedState& other) {
  if (this == &other) return *this;
  m_canBeDragged = other.m_canBeDragged;
  m_leaderArrowType = other.m_leaderArrowType;
  m_leaderArrowSize = other.m_leaderArrowSize;
  m_leaderIndentSize = other.m_leaderIndentSize;
  m_leaderVisibility = other.m_leaderVisibility;
  m_leaderShelfVisibility = other.m_leaderShelfVisibility;
  m_leaderAttachment = other.m_leaderAttachment;
  m_leaderColor = other.m_leaderColor;
  m_leaderLinetype = other.m_leaderLinetype;
  m_leaderLineweight = other.m_leaderLineweight;
  m_textDrawAsComposed = other.m_textDrawAsComposed;
  m_textHeight = other.m_textHeight;
  m_textJustification = other.m_textJustification;
  m_textAutoJustification = other.m_textAutoJustification;
  m_textUseAutoFlip = other.m_textUseAutoFlip;
  m_textColorAsComposed = other.m_textColorAsComposed;
  m_textColor = other.m_textColor;
  m_textLineweight = other.m_textLineweight;
  m_borderVisibility = other.m_borderVisibility;
  m_borderType = other.m_borderType;
  m_borderGap = other.m_borderGap;
  m_borderColor = other.m_borderColor;
  m_borderLinetype = other.m_borderLinetype;
  m_borderLineweight = other.m_borderLineweight;
  m_maskVisibility = other.m_maskVisibility;
  m_maskWipeout = other.m_maskWipeout;
  m_maskColor = other.m_maskColor;
  // Points all properties at this object's own style again, whatever owner the assignments above
  // may have left in them.
  setOwnerDbObject(m_pOwnerStyle);
  return *this;
}

KxRsLabelDraggedState::~KxRsLabelDraggedState() = default;

// Reuses the const lookup so that there is only one list. Dropping const is sound because this
// overload is called on an object that is not const.
KxStProperty* KxRsLabelDraggedState::property(int index) {
  return const_cast<KxStProperty*>(static_cast<const KxRsLabelDraggedState*>(this)->property(index));
}

// The index is a place in the file as well as a key. Inserting or swapping entries would make
// records already written load into the wrong properties, so such a change needs a new version
// number and its own branch in dwgInFields.
const KxStProperty* KxRsLabelDraggedState::property(int index) const {
  const KxStProperty* const all[kPropertyCount] = {
      &m_canBeDragged,      &m_leaderArrowType,       &m_leaderArrowSize,     &m_leaderIndentSize,
      &m_leaderVisibility,  &m_leaderShelfVisibility, &m_leaderAttachment,    &m_leaderColor,
      &m_leaderLinetype,    &m_leaderLineweight,      &m_textDrawAsComposed,  &m_textHeight,
      &m_textJustification, &m_textAutoJustification, &m_textUseAutoFlip,     &m_textColorAsComposed,
      &m_textColor,         &m_textLineweight,        &m_borderVisibility,    &m_borderType,
      &m_borderGap,         &m_borderColor,           &m_borderLinetype,      &m_borderLineweight,
      &m_maskVisibility,    &m_maskWipeout,           &m_maskColor};
  // An index outside the list gives null. The loops in this class stay below kPropertyCount and so
  // use the result without a test.
  return index >= 0 && index < kPropertyCount ? all[index] : nullptr;
}

// Remembers the style as well as passing it on. Calling setOwnerDbObject alone leaves
// m_pOwnerStyle unchanged, and the next assignment would then go back to the remembered style.
void KxRsLabelDraggedState::setOwnerStyle(ZcDbObject* style) {
  m_pOwnerStyle = style;
  setOwnerDbObject(style);
}

void KxRsLabelDraggedState::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (int i = 0; i < kPropertyCount; ++i) property(i)->setOwnerDbObject(owner);
}

// Gives the X axis of the current UCS in world coordinates with z dropped, or the world X axis
// when there is no UCS matrix. A UCS turned by 90 degrees about Z gives (0, 1). If the UCS is
// tilted out of the plane the result is shorter than 1, so it is not a unit vector in general.
ZcGeVector2d KxRsLabelDraggedState::referenceDirection() const {
  ZcGeMatrix3d ucs;
  if (!zcdbUcsMatrix(ucs)) return ZcGeVector2d(1.0, 0.0);
  ZcGeVector3d x(1.0, 0.0, 0.0);
  x.transformBy(ucs);
  return ZcGeVector2d(x.x, x.y);
}

void KxRsLabelDraggedState::drawDragged(ZcGiWorldDraw*, ZcDbEntity*) const {}

// Writes the version and then each property in list order, stopping at the first one that reports
// an error.
Zcad::ErrorStatus KxRsLabelDraggedState::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  for (int i = 0; i < kPropertyCount; ++i) {
    const Zcad::ErrorStatus es = property(i)->dwgOutFields(filer);
    if (es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsLabelDraggedState::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Only version 1 has a known layout. For any other accepted version no property is read and the
  // current values stay.
  if (version != 1) return filer->filerStatus();
  for (int i = 0; i < kPropertyCount; ++i) {
    const Zcad::ErrorStatus es = property(i)->dwgInFields(filer);
    // Properties read before the failure keep their new values; nothing is rolled back.
    if (es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}
