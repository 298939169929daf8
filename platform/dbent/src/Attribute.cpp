// Attribute definitions and attributes, and the attribute side of block
// references (append, open, the DXF ATTRIB sequence).
#include <dbent/Attribute.h>

#include <memory>

#include <db/DrawingCheck.h>
#include <db/DxfSubEntities.h>
#include <dbent/BlockReference.h>
#include <dbent/Vertex.h>
#include <gi/WorldDraw.h>
#include <rx/ZcRxClass.h>

#include "BlockSupport.h"
#include "EntitySupport.h"

// Gives block attribute definitions and attributes their tag, prompt, flag bits, field length and
// lock flag on top of the text entity they derive from, with drawing, listing and DWG and DXF
// input and output. A definition lives in a block; setAttributeFromBlock copies its text and
// fields into an attribute and moves the result by the block transform. Both classes share the
// file-local readers, so the field order in each writer must match them. The rest ties attributes
// to block references: appending, opening by id, and functions registered at load time that the
// DXF reader and the drawing check find by class name.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbAttributeDefinition, L"AcDbAttributeDefinition", ZcDbText, L"ATTDEF")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbAttribute, L"AcDbAttribute", ZcDbText, L"ATTRIB")

using namespace kxp::ent;

namespace {
// These numbers go out ahead of the DWG fields and are handed to ReadDwgVersion on input, so
// writer and reader of a class must use the same one.
constexpr std::uint32_t kAttDefVersion = 1;
constexpr std::uint32_t kAttribVersion = 1;
constexpr std::int16_t kAllFlags = kAttInvisible | kAttConstant | kAttVerify | kAttPreset;

// The array comes from new[], so the caller owns it and must release it with delete[]. An empty
// string still gives one element, the terminator.
wchar_t* NewCopy(const CString& s) {
  const int n = s.GetLength();
  auto* out = new wchar_t[static_cast<std::size_t>(n) + 1];
  std::copy(s.GetString(), s.GetString() + n, out);
  out[n] = 0;
  return out;
}

// Tags hold no blanks.
CString CleanTag(const wchar_t* tag) {
  // Each space becomes one underscore, so "FIRST NAME" gives "FIRST_NAME" and two spaces in a row
  // give two underscores. CString takes a null pointer as empty.
  CString s(tag);
  s.Replace(L' ', L'_');
  return s;
}

// The operands widen to int, hence the cast back. With flags 0101 and bit 0100, off gives 0001 and
// on leaves 0101; the other bits never change.
std::int16_t WithFlag(std::int16_t flags, std::int16_t bit, bool on) {
  return static_cast<std::int16_t>(on ? (flags | bit) : (flags & ~bit));
}

// DWG fields carry no labels, so the reads must follow the order of the two dwgOutFields.
// withPrompt must be true for definitions only: an attribute writes no prompt, and reading one
// would shift every later field. Tag, prompt and lock are filled even when the read then fails, so
// callers pass locals and copy them after success.
Zcad::ErrorStatus ReadAttributeFields(ZcDbDwgFiler* filer, std::uint32_t version, bool withPrompt, CString& tag,
                                      CString& prompt, std::int16_t& flags, std::uint16_t& fieldLength,
                                      bool& lock) {
  Zcad::ErrorStatus es = ReadDwgVersion(filer, version);
  if (es != Zcad::eOk) return es;
  filer->readString(tag);
  if (withPrompt) filer->readString(prompt);
  std::int16_t f = 0, len = 0;
  filer->readInt16(&f);
  filer->readInt16(&len);
  filer->readBool(&lock);
  // One status test covers all the reads above; the values count for nothing until it passes.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // A bit outside the four known ones means the data is not what the writer produced. A negative
  // value is refused too, as its sign bit is not a known flag. The failure is also put on the
  // filer, so code that looks only at the filer's status sees it.
  if ((f & ~kAllFlags) != 0) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  flags = f;
  fieldLength = static_cast<std::uint16_t>(len);
  return Zcad::eOk;
}

// Reads the groups of the attribute subclass (after its marker). The
// subclass holds group 280 twice: first the record's version (0), right
// after the marker, then the lock-position flag after the tag and flags. A
// 280 is the version while it is the first one and no tag has come yet;
// any other 280 is the lock flag (older writers gave the lock flag alone,
// after the tag).
Zcad::ErrorStatus ReadAttributeGroups(ZcDbDxfFiler* filer, CString* prompt, CString& tag, std::int16_t& flags,
                                      std::uint16_t& fieldLength, bool& lock, int& vertMode) {
  // DXF groups are told apart by code, so order matters only for 280, and these two booleans hold
  // all the state that decision needs.
  bool haveTag = false;
  bool haveVersion = false;
  Zcad::ErrorStatus es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      // A missing string counts as an empty tag, and haveTag is set all the same: the error below
      // is for a record with no group 2, not for an empty tag.
      case 2: tag = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; haveTag = true; return true;
      case 3: if (prompt != nullptr) *prompt = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; return true;
      // Unknown bits are dropped here, whereas the DWG reader refuses them.
      case 70: flags = static_cast<std::int16_t>(rb.resval.rint & kAllFlags); return true;
      case 73: fieldLength = static_cast<std::uint16_t>(rb.resval.rint); return true;
      // The only group that can make the callback return false: a value outside 0 to 3 must not
      // reach the callers' cast to a vertical mode.
      case 74: vertMode = rb.resval.rint; return vertMode >= 0 && vertMode <= 3;
      case 280:
        // With 280=0, 2=TAG, 280=1 the first 280 is skipped as the version and the second sets
        // lock to true. With 2=TAG, 280=1 haveTag is already set, so the single 280 sets lock.
        if (!haveVersion && !haveTag) {
          haveVersion = true;
          return true;
        }
        haveVersion = true;
        lock = rb.resval.rint != 0;
        return true;
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  if (!haveTag) return filer->setError(Zcad::eMissingDxfField, L"\nError: attribute without a tag");
  return Zcad::eOk;
}

// The two 280 groups of the attribute subclass: the record's version (0)
// right after the marker, the lock-position flag at the end. Writing the
// lock flag alone would have readers take it for the version.
void WriteAttributeVersion(ZcDbDxfFiler* filer) { filer->writeInt16(static_cast<ZcDb::DxfCode>(280), 0); }
void WriteLockPosition(ZcDbDxfFiler* filer, bool lock) {
  filer->writeInt16(static_cast<ZcDb::DxfCode>(280), lock ? 1 : 0);
}

// Copies the text part (placement, size, style, justification, string) of
// one text to another.
void CopyText(const ZcDbText* src, ZcDbText* dst) {
  dst->setNormal(src->normal());
  dst->setThickness(src->thickness());
  dst->setOblique(src->oblique());
  dst->setRotation(src->rotation());
  dst->setHeight(src->height());
  dst->setWidthFactor(src->widthFactor());
  dst->mirrorInX(src->isMirroredInX());
  dst->mirrorInY(src->isMirroredInY());
  dst->setHorizontalMode(src->horizontalMode());
  dst->setVerticalMode(src->verticalMode());
  dst->setTextString(src->textStringConst());
  dst->setTextStyle(src->textStyle());
  dst->setPosition(src->position());
  dst->setAlignmentPoint(src->alignmentPoint());
}
}  // namespace

namespace kxp::ent {
// The invisible flag is tested only on attributes; any other visible entity counts as shown, and
// null does not.
bool IsShownAttribute(const ZcDbEntity* entity) {
  if (entity == nullptr || entity->visibility() != ZcDb::kVisible) return false;
  if (const ZcDbAttribute* a = ZcDbAttribute::cast(entity)) return !a->isInvisible();
  return true;
}

bool IsShownConstantDefinition(const ZcDbEntity* entity) {
  const ZcDbAttributeDefinition* def = ZcDbAttributeDefinition::cast(entity);
  return def != nullptr && def->isConstant() && !def->isInvisible() && def->visibility() == ZcDb::kVisible;
}

// The caller owns the returned text; the result is null when the entity is not a definition. Tag,
// prompt and flags are not carried over, so an invisible definition yields an ordinary text.
ZcDbEntity* TextOfDefinition(const ZcDbEntity* entity) {
  const ZcDbAttributeDefinition* def = ZcDbAttributeDefinition::cast(entity);
  if (def == nullptr) return nullptr;
  auto* text = new ZcDbText();
  CopyText(def, text);
  CopyProperties(def, text);
  return text;
}
}  // namespace kxp::ent

// --- attribute definition ---

ZcDbAttributeDefinition::ZcDbAttributeDefinition() = default;
// Null strings become empty ones here, while setPrompt and setTag refuse null.
ZcDbAttributeDefinition::ZcDbAttributeDefinition(const ZcGePoint3d& position, const wchar_t* text, const wchar_t* tag,
                                                 const wchar_t* prompt, ZcDbObjectId style)
    : ZcDbText(position, text != nullptr ? text : L"", style), mTag(CleanTag(tag != nullptr ? tag : L"")),
      mPrompt(prompt != nullptr ? prompt : L"") {}
ZcDbAttributeDefinition::~ZcDbAttributeDefinition() = default;

wchar_t* ZcDbAttributeDefinition::prompt() const {
  assertReadEnabled();
  return NewCopy(mPrompt);
}
wchar_t* ZcDbAttributeDefinition::tag() const {
  assertReadEnabled();
  return NewCopy(mTag);
}
// Points into the member string, so it must not be freed and holds only until the prompt changes
// or the object goes away. tagConst works the same way.
const wchar_t* ZcDbAttributeDefinition::promptConst() const {
  assertReadEnabled();
  return mPrompt.GetString();
}
const wchar_t* ZcDbAttributeDefinition::tagConst() const {
  assertReadEnabled();
  return mTag.GetString();
}
Zcad::ErrorStatus ZcDbAttributeDefinition::setPrompt(const wchar_t* prompt) {
  if (prompt == nullptr) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mPrompt = prompt;
  return Zcad::eOk;
}
// Null is refused before assertWriteEnabled, so a rejected call does not touch the object. Blanks
// are replaced as in the constructor, so tagConst may differ from what was passed in.
Zcad::ErrorStatus ZcDbAttributeDefinition::setTag(const wchar_t* tag) {
  if (tag == nullptr) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mTag = CleanTag(tag);
  return Zcad::eOk;
}

// Makes a getter and setter pair for one bit of mFlags. The setter goes through WithFlag, so the
// other flags keep their values.
#define KXP_ATT_FLAG(CLASS, GET, SET, BIT)            \
  bool CLASS::GET() const {                           \
    assertReadEnabled();                              \
    return (mFlags & (BIT)) != 0;                     \
  }                                                   \
  Zcad::ErrorStatus CLASS::SET(bool value) {          \
    assertWriteEnabled();                             \
    mFlags = WithFlag(mFlags, (BIT), value);          \
    return Zcad::eOk;                                 \
  }

KXP_ATT_FLAG(ZcDbAttributeDefinition, isInvisible, setInvisible, kAttInvisible)
KXP_ATT_FLAG(ZcDbAttributeDefinition, isConstant, setConstant, kAttConstant)
KXP_ATT_FLAG(ZcDbAttributeDefinition, isVerifiable, setVerifiable, kAttVerify)
KXP_ATT_FLAG(ZcDbAttributeDefinition, isPreset, setPreset, kAttPreset)
KXP_ATT_FLAG(ZcDbAttribute, isInvisible, setInvisible, kAttInvisible)

std::uint16_t ZcDbAttributeDefinition::fieldLength() const {
  assertReadEnabled();
  return mFieldLength;
}
Zcad::ErrorStatus ZcDbAttributeDefinition::setFieldLength(std::uint16_t length) {
  assertWriteEnabled();
  mFieldLength = length;
  return Zcad::eOk;
}
bool ZcDbAttributeDefinition::lockPositionInBlock() const {
  assertReadEnabled();
  return mLockPosition;
}
Zcad::ErrorStatus ZcDbAttributeDefinition::setLockPositionInBlock(bool value) {
  assertWriteEnabled();
  mLockPosition = value;
  return Zcad::eOk;
}

bool ZcDbAttributeDefinition::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  // Returning true reports the drawing as complete, so an invisible definition shows nothing and
  // asks for no further per-viewport drawing.
  if ((mFlags & kAttInvisible) != 0) return true;
  return ZcDbText::worldDraw(mode);
}

void ZcDbAttributeDefinition::list() const {
  ZcDbText::list();
  kxp::CommandLinePrintf(L"\n                  Tag: %s", mTag.GetString());
  kxp::CommandLinePrintf(L"\n               Prompt: %s", mPrompt.GetString());
}

Zcad::ErrorStatus ZcDbAttributeDefinition::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbText::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kAttDefVersion);
  filer->writeString(mTag);
  filer->writeString(mPrompt);
  filer->writeInt16(mFlags);
  // The unsigned length travels as a signed 16-bit value and is cast back on reading: 40000 is
  // stored as -25536 and returns as 40000.
  filer->writeInt16(static_cast<std::int16_t>(mFieldLength));
  filer->writeBool(mLockPosition);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbAttributeDefinition::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbText::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  // Reading into locals keeps this class's members unchanged if the record turns out bad; the text
  // part has already been read into the object by then.
  CString tag, prompt;
  std::int16_t flags = 0;
  std::uint16_t len = 0;
  bool lock = false;
  es = ReadAttributeFields(filer, kAttDefVersion, true, tag, prompt, flags, len, lock);
  if (es != Zcad::eOk) return es;
  mTag = tag;
  mPrompt = prompt;
  mFlags = flags;
  mFieldLength = len;
  mLockPosition = lock;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbAttributeDefinition::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  es = dxfOutTextFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbAttributeDefinition");
  WriteAttributeVersion(filer);
  filer->writeString(static_cast<ZcDb::DxfCode>(3), mPrompt);
  filer->writeString(static_cast<ZcDb::DxfCode>(2), mTag);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), mFlags);
  // Group 73 is the field length in this subclass, so the vertical mode goes out as 74. It is left
  // out for baseline text, which the reader restores by starting from 0.
  filer->writeInt16(static_cast<ZcDb::DxfCode>(73), static_cast<std::int16_t>(mFieldLength));
  if (verticalMode() != ZcDb::kTextBase)
    filer->writeInt16(static_cast<ZcDb::DxfCode>(74), static_cast<std::int16_t>(verticalMode()));
  WriteLockPosition(filer, mLockPosition);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbAttributeDefinition::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = dxfInTextFields(filer);
  if (es != Zcad::eOk) return es;
  // The subclass marker must be taken off the filer before the groups are read, since
  // ReadAttributeGroups starts right after it.
  es = ExpectSubclass(filer, L"AcDbAttributeDefinition");
  if (es != Zcad::eOk) return es;
  CString tag, prompt;
  std::int16_t flags = 0;
  std::uint16_t len = 0;
  bool lock = false;
  int vert = 0;
  es = ReadAttributeGroups(filer, &prompt, tag, flags, len, lock, vert);
  if (es != Zcad::eOk) return es;
  // A DXF file may come from another program with blanks in the tag, so it is cleaned again on the
  // way in.
  mTag = CleanTag(tag.GetString());
  mPrompt = prompt;
  mFlags = flags;
  mFieldLength = len;
  mLockPosition = lock;
  // Applied after the text groups, so the mode from group 74, or baseline when there was none, is
  // the one that stays. Its status becomes the result of the whole read.
  return setVerticalMode(static_cast<ZcDb::TextVertMode>(vert));
}

// --- attribute ---

ZcDbAttribute::ZcDbAttribute() = default;
ZcDbAttribute::ZcDbAttribute(const ZcGePoint3d& position, const wchar_t* text, const wchar_t* tag, ZcDbObjectId style)
    : ZcDbText(position, text != nullptr ? text : L"", style), mTag(CleanTag(tag != nullptr ? tag : L"")) {}
ZcDbAttribute::~ZcDbAttribute() = default;

wchar_t* ZcDbAttribute::tag() const {
  assertReadEnabled();
  return NewCopy(mTag);
}
const wchar_t* ZcDbAttribute::tagConst() const {
  assertReadEnabled();
  return mTag.GetString();
}
Zcad::ErrorStatus ZcDbAttribute::setTag(const wchar_t* tag) {
  if (tag == nullptr) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mTag = CleanTag(tag);
  return Zcad::eOk;
}
// Constant, verify and preset are set here only by copying a definition or reading a file; the
// invisible flag alone also gets a setter from the macro above.
bool ZcDbAttribute::isConstant() const {
  assertReadEnabled();
  return (mFlags & kAttConstant) != 0;
}
bool ZcDbAttribute::isVerifiable() const {
  assertReadEnabled();
  return (mFlags & kAttVerify) != 0;
}
bool ZcDbAttribute::isPreset() const {
  assertReadEnabled();
  return (mFlags & kAttPreset) != 0;
}
std::uint16_t ZcDbAttribute::fieldLength() const {
  assertReadEnabled();
  return mFieldLength;
}
Zcad::ErrorStatus ZcDbAttribute::setFieldLength(std::uint16_t length) {
  assertWriteEnabled();
  mFieldLength = length;
  return Zcad::eOk;
}
bool ZcDbAttribute::lockPositionInBlock() const {
  assertReadEnabled();
  return mLockPosition;
}
Zcad::ErrorStatus ZcDbAttribute::setLockPositionInBlock(bool value) {
  assertWriteEnabled();
  mLockPosition = value;
  return Zcad::eOk;
}

// Expects the attribute's geometry to be in block coordinates still. The transform applies to the
// current geometry, so a second call moves it again.
Zcad::ErrorStatus ZcDbAttribute::setAttributeFromBlock(const ZcGeMatrix3d& blkXform) { return transformBy(blkXform); }

Zcad::ErrorStatus ZcDbAttribute::setAttributeFromBlock(const ZcDbAttributeDefinition* pAttdef,
                                                       const ZcGeMatrix3d& blkXform) {
  if (pAttdef == nullptr) return Zcad::eNullEntityPointer;
  assertWriteEnabled();
  CopyText(pAttdef, this);
  // A definition with no layer set has no properties worth taking over, so the attribute keeps its
  // own.
  if (!pAttdef->layerId().isNull()) setPropertiesFrom(pAttdef);
  mTag = pAttdef->tagConst();
  // The flags are rebuilt from the definition's getters rather than merged, so no earlier flag of
  // the attribute survives.
  mFlags = static_cast<std::int16_t>((pAttdef->isInvisible() ? kAttInvisible : 0) |
                                     (pAttdef->isConstant() ? kAttConstant : 0) |
                                     (pAttdef->isVerifiable() ? kAttVerify : 0) |
                                     (pAttdef->isPreset() ? kAttPreset : 0));
  mFieldLength = pAttdef->fieldLength();
  mLockPosition = pAttdef->lockPositionInBlock();
  // Must come last: the copied geometry is in the block's coordinates, and the transform takes it
  // to where the reference stands.
  return transformBy(blkXform);
}

bool ZcDbAttribute::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if ((mFlags & kAttInvisible) != 0) return true;
  return ZcDbText::worldDraw(mode);
}

void ZcDbAttribute::list() const {
  ZcDbText::list();
  kxp::CommandLinePrintf(L"\n                  Tag: %s", mTag.GetString());
}

Zcad::ErrorStatus ZcDbAttribute::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbText::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kAttribVersion);
  filer->writeString(mTag);
  filer->writeInt16(mFlags);
  filer->writeInt16(static_cast<std::int16_t>(mFieldLength));
  filer->writeBool(mLockPosition);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbAttribute::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbText::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  // The prompt is only there to satisfy the shared reader; with withPrompt false it stays empty
  // and is dropped.
  CString tag, prompt;
  std::int16_t flags = 0;
  std::uint16_t len = 0;
  bool lock = false;
  es = ReadAttributeFields(filer, kAttribVersion, false, tag, prompt, flags, len, lock);
  if (es != Zcad::eOk) return es;
  mTag = tag;
  mFlags = flags;
  mFieldLength = len;
  mLockPosition = lock;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbAttribute::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  es = dxfOutTextFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbAttribute");
  WriteAttributeVersion(filer);
  // Same layout as the definition's subclass but without group 3, as an attribute has no prompt.
  filer->writeString(static_cast<ZcDb::DxfCode>(2), mTag);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), mFlags);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(73), static_cast<std::int16_t>(mFieldLength));
  if (verticalMode() != ZcDb::kTextBase)
    filer->writeInt16(static_cast<ZcDb::DxfCode>(74), static_cast<std::int16_t>(verticalMode()));
  WriteLockPosition(filer, mLockPosition);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbAttribute::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = dxfInTextFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbAttribute");
  if (es != Zcad::eOk) return es;
  CString tag;
  std::int16_t flags = 0;
  std::uint16_t len = 0;
  bool lock = false;
  int vert = 0;
  // The null prompt makes the reader skip any group 3 it meets. Members are assigned only after it
  // succeeds, so a record without a tag leaves them as they were.
  es = ReadAttributeGroups(filer, nullptr, tag, flags, len, lock, vert);
  if (es != Zcad::eOk) return es;
  mTag = CleanTag(tag.GetString());
  mFlags = flags;
  mFieldLength = len;
  mLockPosition = lock;
  return setVerticalMode(static_cast<ZcDb::TextVertMode>(vert));
}

// --- the attributes of a block reference ---

Zcad::ErrorStatus ZcDbBlockReference::appendAttribute(ZcDbAttribute* pAttr) {
  // For callers that do not need the new id; it is received here and dropped.
  ZcDbObjectId id;
  return appendOwned(id, pAttr);
}

Zcad::ErrorStatus ZcDbBlockReference::appendAttribute(ZcDbObjectId& attrId, ZcDbAttribute* pAttr) {
  return appendOwned(attrId, pAttr);
}

Zcad::ErrorStatus ZcDbBlockReference::openAttribute(ZcDbAttribute*& pAttr, ZcDbObjectId attrId,
                                                    ZcDb::OpenMode openMode, bool openErasedOne) {
  // Cleared first, so every failure before the open leaves the caller with null rather than a
  // stale pointer.
  pAttr = nullptr;
  assertReadEnabled();
  bool mine = false;
  // Only ids held by this reference may be opened through it; another reference's attribute gives
  // eInvalidInput. The null test keeps a null id from matching a slot whose own id is null.
  for (const Slot& s : mAttributes)
    if (!attrId.isNull() && s.id == attrId) mine = true;
  if (!mine) return Zcad::eInvalidInput;
  return zcdbOpenObject(pAttr, attrId, openMode, openErasedOne);
}

// The ATTRIB ... SEQEND records after an INSERT in a DXF file.
namespace {

bool CollectAttributes(const ZcDbEntity* owner, ZcDbObjectIdArray& subs) {
  const ZcDbBlockReference* ref = ZcDbBlockReference::cast(owner);
  if (ref == nullptr) return false;
  return ref->collectDxfAttributes(subs);
}

// Both casts are tested before anything is appended, so a wrong owner or sub-entity leaves the
// reference unchanged.
Zcad::ErrorStatus AppendAttribute(ZcDbEntity* owner, ZcDbEntity* sub) {
  ZcDbBlockReference* ref = ZcDbBlockReference::cast(owner);
  ZcDbAttribute* att = ZcDbAttribute::cast(sub);
  if (ref == nullptr || att == nullptr) return Zcad::eWrongObjectType;
  ZcDbObjectId id;
  return ref->appendAttribute(id, att);
}

// Null tells the caller that the record is not an attribute of this reference, which holds for any
// type but ATTRIB.
ZcRxClass* AttributeClass(const ZcDbEntity*, const kxp::DxfRecordView& record) {
  return record.type() == L"ATTRIB" ? ZcDbAttribute::desc() : nullptr;
}

// The initializer runs for its side effect when the program or library loads; the constant itself
// is not read here. The three functions are listed as collect, class, append.
const bool kAttributeSequenceRegistered =
    kxp::RegisterDxfSubEntities(L"AcDbBlockReference", {&CollectAttributes, &AttributeClass, &AppendAttribute});

// A block reference read from a drawing file has a block, and its
// attributes are attributes (the drawing check has seen that they are
// entities it owns).
bool CheckBlockReference(const ZcDbObject* obj) {
  // The cast result is used without a test, so this relies on being called for block references
  // only, as its registration by class name arranges.
  const ZcDbBlockReference* ref = ZcDbBlockReference::cast(obj);
  if (ref->blockTableRecord().isNull()) return false;
  ZcDbObjectIdArray subs;
  CollectAttributes(ref, subs);
  for (const ZcDbObjectId& id : subs) {
    // The class is taken from the id, so the attribute need not be opened. An id without a class
    // fails the check, while a reference with no attributes passes.
    const ZcRxClass* cls = id.objectClass();
    if (cls == nullptr || !cls->isDerivedFrom(ZcDbAttribute::desc())) return false;
  }
  return true;
}

ZcDbObjectId BlockOfReference(const ZcDbEntity* ent) { return ZcDbBlockReference::cast(ent)->blockTableRecord(); }

// Because of the &&, the block-use function is registered only if the first registration returns
// true.
const bool kReferenceChecksRegistered = kxp::RegisterReferenceCheck(L"AcDbBlockReference", &CheckBlockReference) &&
                                        kxp::RegisterBlockUse(L"AcDbBlockReference", &BlockOfReference);

}  // namespace
