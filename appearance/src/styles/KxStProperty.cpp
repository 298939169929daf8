// Typed property descriptors.
#include <appearance/KxStProperty.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>

#include <db/BlockTableRecord.h>
#include <db/DwgFiler.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTableRecord.h>
#include <db/Object.h>
#include <db/TextStyleTableRecord.h>

namespace {

// How each value type goes through the filer.
void WriteValue(ZcDbDwgFiler* f, double v) { f->writeDouble(v); }
// The text goes to the filer as a string item. Every WriteValue overload has a ReadValue partner
// that must use the same filer item type, or the values behind it would be read out of place.
void WriteValue(ZcDbDwgFiler* f, const CString& v) { f->writeString(v); }
void WriteValue(ZcDbDwgFiler* f, std::uint32_t v) { f->writeUInt32(v); }
// A plain int is filed as a Boolean, so only its truth value is meant to survive; numbers take the
// tagged overload below.
void WriteValue(ZcDbDwgFiler* f, int v) { f->writeBoolean(v); }
// The colour files itself, so its layout in the stream is decided by ZcCmColor and not here.
void WriteValue(ZcDbDwgFiler* f, const ZcCmColor& v) { v.dwgOut(f); }
// A hard pointer makes the filed reference count as a real use of the record, which keeps it from
// being purged while the property's owner refers to it.
void WriteValue(ZcDbDwgFiler* f, const ZcDbObjectId& v) { f->writeHardPointerId(ZcDbHardPointerId(v)); }
// Int32 is a distinct path from the Boolean of the same C++ type.
struct Int32Tag {};
// The empty tag argument only steers overload resolution and carries no data. Without it an
// integer property would pick the Boolean overload and a value such as 7 would not be kept.
void WriteValue(ZcDbDwgFiler* f, std::int32_t v, Int32Tag) { f->writeInt32(v); }

Zcad::ErrorStatus ReadValue(ZcDbDwgFiler* f, double& v) { return f->readDouble(&v); }
Zcad::ErrorStatus ReadValue(ZcDbDwgFiler* f, CString& v) { return f->readString(v); }
Zcad::ErrorStatus ReadValue(ZcDbDwgFiler* f, std::uint32_t& v) { return f->readUInt32(&v); }
// Partner of the Boolean writer; integer properties pass the tag and reach readInt32 instead.
Zcad::ErrorStatus ReadValue(ZcDbDwgFiler* f, int& v) { return f->readBoolean(&v); }
Zcad::ErrorStatus ReadValue(ZcDbDwgFiler* f, ZcCmColor& v) { return v.dwgIn(f); }
Zcad::ErrorStatus ReadValue(ZcDbDwgFiler* f, ZcDbObjectId& v) {
  ZcDbHardPointerId id;
  // The id is read into a hard pointer id, matching the writer, and then handed over as a plain
  // object id. The assignment is made whatever the status, and the status is returned for the
  // caller to judge.
  const Zcad::ErrorStatus es = f->readHardPointerId(&id);
  v = id;
  return es;
}
Zcad::ErrorStatus ReadValue(ZcDbDwgFiler* f, std::int32_t& v, Int32Tag) { return f->readInt32(&v); }

// The name of the record `id` names, opened for read as a T.
template <class T>
CString RecordName(const ZcDbObjectId& id, const wchar_t* fallback) {
  // The fallback covers a null id, an id that does not open as a T, and a record that gives no
  // name. The name is fetched into its own string, so it outlives the close.
  T* record = nullptr;
  if (id.isNull() || zcdbOpenObject(record, id, ZcDb::kForRead) != Zcad::eOk) return CString(fallback);
  CString name;
  const Zcad::ErrorStatus es = record->getName(name);
  record->close();
  return es == Zcad::eOk ? name : CString(fallback);
}

}  // namespace

// --- KxStProperty ---

KxStProperty::KxStProperty(ZcDbObject* owner)
    : KxRsObject(owner), m_bLocked(0), m_bOverridden(0), m_bOverrideable(1) {}

KxStProperty::KxStProperty(const KxStProperty& other) = default;

// Copies the base part and the three flags. The derived classes call this first and then copy
// their value, so assigning one property to another carries its state as well as its value.
const KxStProperty& KxStProperty::operator=(const KxStProperty& other) {
  KxRsObject::operator=(other);
  m_bLocked = other.m_bLocked;
  m_bOverridden = other.m_bOverridden;
  m_bOverrideable = other.m_bOverrideable;
  return *this;
}

KxStProperty::~KxStProperty() = default;

// The flags are plain integers used as truth values. Each getter asserts read access and each
// setter asserts write access before touching the member; setting one flag neither checks nor
// changes the other two.
int KxStProperty::locked() const {
  assertReadEnabled();
  return m_bLocked;
}
void KxStProperty::setLocked(int locked) {
  assertWriteEnabled();
  m_bLocked = locked;
}
int KxStProperty::overridden() const {
  assertReadEnabled();
  return m_bOverridden;
}
// Stores the flag alone: m_bOverrideable is not consulted, so a caller that cares must ask
// overrideable() itself.
void KxStProperty::setOverridden(int overridden) {
  assertWriteEnabled();
  m_bOverridden = overridden;
}
int KxStProperty::overrideable() const {
  assertReadEnabled();
  return m_bOverrideable;
}
void KxStProperty::setOverrideable(int overrideable) {
  assertWriteEnabled();
  m_bOverrideable = overrideable;
}

// Files the version number, then the three flags. dwgInFields reads in the same order, so a new
// field needs a change in both and a way to tell older data by its version.
Zcad::ErrorStatus KxStProperty::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (filer->writeUInt32(kCurrentVersionNumber) != Zcad::eOk) return Zcad::eFilerError;
  filer->writeBoolean(m_bLocked);
  filer->writeBoolean(m_bOverridden);
  filer->writeBoolean(m_bOverrideable);
  // The results of the flag writes are not looked at one by one; the filer's own status reports
  // for them together.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxStProperty::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 is taken to have no flags behind it, so the members keep their present values. The
  // status is still returned as success if the filer is fine, and the derived class goes on to
  // read its value.
  if (version == 0) return filer->filerStatus();
  filer->readBoolean(&m_bLocked);
  filer->readBoolean(&m_bOverridden);
  filer->readBoolean(&m_bOverrideable);
  return filer->filerStatus();
}

// --- the concrete classes ---

#define KXST_DEFINE_PROPERTY_COMMON(CLASS, VALUE, ARG, ...)                                   \
  CLASS::CLASS(ARG value, ZcDbObject* owner) : KxStProperty(owner), m_value(value) {}        \
  CLASS::CLASS(const CLASS& other) : KxStProperty(other), m_value(other.m_value) {}          \
  CLASS::~CLASS() = default;                                                                 \
  const CLASS& CLASS::operator=(const CLASS& other) {                                        \
    KxStProperty::operator=(other);                                                          \
    m_value = other.m_value;                                                                 \
    return *this;                                                                            \
  }                                                                                          \
  const VALUE& CLASS::operator=(ARG value) {                                                 \
    assertWriteEnabled();                                                                    \
    m_value = value;                                                                         \
    return m_value;                                                                          \
  }                                                                                          \
  KXOB_GETTER(CLASS, VALUE, value, m_value)                                                  \
  KXOB_SETTER(CLASS, ARG, setValue, m_value)                                                 \
  int CLASS::operator==(const CLASS& other) const {                                          \
    assertReadEnabled();                                                                     \
    return m_value == other.m_value ? 1 : 0;                                                 \
  }                                                                                          \
  int CLASS::operator!=(const CLASS& other) const { return (*this == other) ? 0 : 1; }       \
  int CLASS::operator==(ARG value) const {                                                   \
    assertReadEnabled();                                                                     \
    return m_value == value ? 1 : 0;                                                         \
  }                                                                                          \
  int CLASS::operator!=(ARG value) const { return (*this == value) ? 0 : 1; }                \
  Zcad::ErrorStatus CLASS::dwgOutFields(ZcDbDwgFiler* filer) const {                         \
    const Zcad::ErrorStatus es = KxStProperty::dwgOutFields(filer);                          \
    if (es != Zcad::eOk) return es;                                                          \
    WriteValue(filer, m_value __VA_OPT__(, ) __VA_ARGS__);                                   \
    return filer->filerStatus();                                                             \
  }                                                                                          \
  Zcad::ErrorStatus CLASS::dwgInFields(ZcDbDwgFiler* filer) {                                \
    const Zcad::ErrorStatus es = KxStProperty::dwgInFields(filer);                           \
    if (es != Zcad::eOk) return es;                                                          \
    ReadValue(filer, m_value __VA_OPT__(, ) __VA_ARGS__);                                    \
    return filer->filerStatus();                                                             \
  }

// Each line below defines one property class: its constructors, assignment, comparison and filing
// around a single m_value. Comparison looks at the value alone, so two properties with different
// locked or overridden flags can be equal. Assigning a bare value leaves the flags as they are,
// while assigning a property copies them. In the stream the base fields come first and the value
// follows. Only the integer class passes a fourth argument, the tag that selects the Int32 filer
// path; __VA_OPT__ drops the comma for the others.
KXST_DEFINE_PROPERTY_COMMON(KxStPropertyDouble, double, double)
KXST_DEFINE_PROPERTY_COMMON(KxStPropertyString, CString, const CString&)
KXST_DEFINE_PROPERTY_COMMON(KxStPropertyEnum, std::uint32_t, std::uint32_t)
KXST_DEFINE_PROPERTY_COMMON(KxStPropertyBoolean, int, int)
KXST_DEFINE_PROPERTY_COMMON(KxStPropertyColor, ZcCmColor, const ZcCmColor&)
KXST_DEFINE_PROPERTY_COMMON(KxStPropertyInteger, std::int32_t, std::int32_t, Int32Tag{})
KXST_DEFINE_PROPERTY_COMMON(KxStPropertyLayer, ZcDbObjectId, const ZcDbObjectId&)
KXST_DEFINE_PROPERTY_COMMON(KxStPropertyLinetype, ZcDbObjectId, const ZcDbObjectId&)
KXST_DEFINE_PROPERTY_COMMON(KxStPropertyTextStyle, ZcDbObjectId, const ZcDbObjectId&)
KXST_DEFINE_PROPERTY_COMMON(KxStPropertyBlock, ZcDbObjectId, const ZcDbObjectId&)

#undef KXST_DEFINE_PROPERTY_COMMON

CString& KxStPropertyString::value() {
  // The reference leads to the stored string itself and not to a copy, so it is good only as long
  // as this property lives.
  assertReadEnabled();
  return m_value;
}

namespace {
ZcCmColor ByLayerColor() {
  ZcCmColor color;
  // Colour index 256 is the ByLayer colour, which leaves the actual colour to the layer of the
  // entity drawn.
  color.setColorIndex(256);
  return color;
}
}  // namespace

// Starts as ByLayer and without an owner, through the constructor that takes a value.
KxStPropertyColor::KxStPropertyColor() : KxStPropertyColor(ByLayerColor(), nullptr) {}

// The four record properties start with a null id and no owner; until an id is set, name() gives
// its fallback text.
KxStPropertyLayer::KxStPropertyLayer() : KxStPropertyLayer(ZcDbObjectId::kNull, nullptr) {}
KxStPropertyLinetype::KxStPropertyLinetype() : KxStPropertyLinetype(ZcDbObjectId::kNull, nullptr) {}
KxStPropertyTextStyle::KxStPropertyTextStyle() : KxStPropertyTextStyle(ZcDbObjectId::kNull, nullptr) {}
KxStPropertyBlock::KxStPropertyBlock() : KxStPropertyBlock(ZcDbObjectId::kNull, nullptr) {}

// The name is looked up through the id at each call and not stored, so a renamed layer shows its
// new name at once. The error text marks an id that leads to no readable layer.
CString KxStPropertyLayer::name() const {
  assertReadEnabled();
  return RecordName<ZcDbLayerTableRecord>(m_value, L"**ERROR**");
}
CString KxStPropertyLinetype::name() const {
  assertReadEnabled();
  return RecordName<ZcDbLinetypeTableRecord>(m_value, L"**ERROR**");
}
CString KxStPropertyTextStyle::name() const {
  assertReadEnabled();
  return RecordName<ZcDbTextStyleTableRecord>(m_value, L"**ERROR**");
}
// Works as the other name() methods do, but a block that is absent or unreadable has a fallback
// text of its own.
CString KxStPropertyBlock::name() const {
  assertReadEnabled();
  return RecordName<ZcDbBlockTableRecord>(m_value, L"**НЕТ**");
}
