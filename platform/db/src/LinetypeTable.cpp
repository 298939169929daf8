// The line-type table and its records.
#include <db/LinetypeTable.h>

#include <cmath>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/Resbuf.h>

#include "SymbolTableInternal.h"

// Keeps line types as table records: comments, a pattern length and a list of dashes, where a dash
// may carry a text or a shape. The per-dash functions reach their dash through dashAt, which
// checks the index, so setNumDashes has to size the list before dashes are filled. The DWG and DXF
// functions carry a record to and from files, and both readers collect into locals that replace
// the members only once the whole record is accepted. The names BYBLOCK, BYLAYER and CONTINUOUS
// have their own rules for renaming and erasing.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbLinetypeTable, L"AcDbLinetypeTable", ZcDbSymbolTable, L"TABLE")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbLinetypeTableRecord, L"AcDbLinetypeTableRecord", ZcDbSymbolTableRecord, L"LTYPE")

namespace {
// Written ahead of the fields by dwgOutFields and compared in dwgInFields. A change in the fields
// or their order needs a higher number and a branch that still reads the old layout.
constexpr std::uint32_t kLinetypeVersion = 1;
// Complex-element flags of DXF group 74.
constexpr int kAbsoluteRotation = 1;
// Text and shape exclude each other, while the rotation bit combines with either: text at an
// absolute rotation is 2 | 1 = 3, a shape 4 | 1 = 5.
constexpr int kTextElement = 2;
constexpr int kShapeElement = 4;

}  // namespace

ZcDbLinetypeTable::ZcDbLinetypeTable() = default;
ZcDbLinetypeTable::~ZcDbLinetypeTable() = default;

ZcDbLinetypeTableRecord::ZcDbLinetypeTableRecord() = default;
ZcDbLinetypeTableRecord::~ZcDbLinetypeTableRecord() = default;

ZcDbObjectId ZcDbLinetypeTableRecord::tableIdIn(const ZcDbDatabase* db) const {
  return db ? db->linetypeTableId() : ZcDbObjectId();
}

bool ZcDbLinetypeTableRecord::isStandardName() const {
  // Folded first, so that "ByLayer" is recognised as well.
  const CString n = foldName(getName());
  return n == L"BYBLOCK" || n == L"BYLAYER" || n == L"CONTINUOUS";
}

bool ZcDbLinetypeTableRecord::isRenamable() const {
  return !isStandardName() && ZcDbSymbolTableRecord::isRenamable();
}

// For a standard name refuseEraseUnlessUndoing decides first, and a status other than eOk stops
// the erase before the base class sees it.
Zcad::ErrorStatus ZcDbLinetypeTableRecord::subErase(bool erasing) {
  if (isStandardName()) {
    Zcad::ErrorStatus es = refuseEraseUnlessUndoing(erasing);
    if (es != Zcad::eOk) return es;
  }
  return ZcDbSymbolTableRecord::subErase(erasing);
}

// Returns null for an index outside the list, which the getters turn into a neutral value. The
// pointer leads into mDashes, so resizing the list ends its use.
const ZcDbLinetypeTableRecord::Dash* ZcDbLinetypeTableRecord::dashAt(int index) const {
  assertReadEnabled();
  if (index < 0 || index >= static_cast<int>(mDashes.size())) return nullptr;
  return &mDashes[static_cast<std::size_t>(index)];
}

// The index is checked before assertWriteEnabled, so a call with a bad index changes nothing and
// does not ask for write access either.
ZcDbLinetypeTableRecord::Dash* ZcDbLinetypeTableRecord::dashAt(int index) {
  if (index < 0 || index >= static_cast<int>(mDashes.size())) return nullptr;
  assertWriteEnabled();
  return &mDashes[static_cast<std::size_t>(index)];
}

// Gives out a copy made by zcutNewString, which the caller has to release; the const overload
// lends the record's own string.
Zcad::ErrorStatus ZcDbLinetypeTableRecord::comments(wchar_t*& pString) const {
  assertReadEnabled();
  pString = zcutNewString(mComments.GetString());
  return Zcad::eOk;
}

// The pointer leads into mComments, so it is good only until the comments change or the record
// goes away.
Zcad::ErrorStatus ZcDbLinetypeTableRecord::comments(const wchar_t*& pString) const {
  assertReadEnabled();
  pString = mComments.GetString();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLinetypeTableRecord::setComments(const wchar_t* pString) {
  assertWriteEnabled();
  mComments = pString ? pString : L"";
  return Zcad::eOk;
}

double ZcDbLinetypeTableRecord::patternLength() const {
  assertReadEnabled();
  return mPatternLength;
}

// A negative or non-finite length is ignored without a report. The value is not derived from the
// dashes, so whoever changes them must set it too, as addDefinition does with the sum of the
// absolute lengths.
void ZcDbLinetypeTableRecord::setPatternLength(double patternLength) {
  if (!std::isfinite(patternLength) || patternLength < 0.0) return;
  assertWriteEnabled();
  mPatternLength = patternLength;
}

int ZcDbLinetypeTableRecord::numDashes() const {
  assertReadEnabled();
  return static_cast<int>(mDashes.size());
}

// The count is clamped to 0..kMaxDashes. Dashes below the new count keep their values, added ones
// start with the defaults, and those above it are lost.
void ZcDbLinetypeTableRecord::setNumDashes(int count) {
  if (count < 0) count = 0;
  if (count > kMaxDashes) count = kMaxDashes;
  assertWriteEnabled();
  mDashes.resize(static_cast<std::size_t>(count));
}

double ZcDbLinetypeTableRecord::dashLengthAt(int index) const {
  const Dash* d = dashAt(index);
  return d ? d->length : 0.0;
}
// The sign is kept, since a negative length means a gap. A non-finite value or a bad index leaves
// the record as it was.
void ZcDbLinetypeTableRecord::setDashLengthAt(int index, double value) {
  if (!std::isfinite(value)) return;
  if (Dash* d = dashAt(index)) d->length = value;
}
ZcDbObjectId ZcDbLinetypeTableRecord::shapeStyleAt(int index) const {
  const Dash* d = dashAt(index);
  return d ? d->style : ZcDbObjectId();
}
void ZcDbLinetypeTableRecord::setShapeStyleAt(int index, ZcDbObjectId id) {
  if (Dash* d = dashAt(index)) d->style = id;
}
int ZcDbLinetypeTableRecord::shapeNumberAt(int index) const {
  const Dash* d = dashAt(index);
  return d ? d->shapeNumber : 0;
}
void ZcDbLinetypeTableRecord::setShapeNumberAt(int index, int shapeNumber) {
  if (Dash* d = dashAt(index)) d->shapeNumber = shapeNumber;
}
ZcGeVector2d ZcDbLinetypeTableRecord::shapeOffsetAt(int index) const {
  const Dash* d = dashAt(index);
  return d ? ZcGeVector2d(d->offsetX, d->offsetY) : ZcGeVector2d(0.0, 0.0);
}
// Both parts are tested before either is stored, so an offset is taken whole or not at all.
void ZcDbLinetypeTableRecord::setShapeOffsetAt(int index, const ZcGeVector2d& offset) {
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
  if (Dash* d = dashAt(index)) {
    d->offsetX = offset.x;
    d->offsetY = offset.y;
  }
}
// A bad index gives 0.0, not 1.0, so a caller that multiplies by the scale should check the index
// against numDashes first.
double ZcDbLinetypeTableRecord::shapeScaleAt(int index) const {
  const Dash* d = dashAt(index);
  return d ? d->scale : 0.0;
}
void ZcDbLinetypeTableRecord::setShapeScaleAt(int index, double scale) {
  if (!std::isfinite(scale)) return;
  if (Dash* d = dashAt(index)) d->scale = scale;
}
double ZcDbLinetypeTableRecord::shapeRotationAt(int index) const {
  const Dash* d = dashAt(index);
  return d ? d->rotation : 0.0;
}
// The angle is in radians; the DXF functions convert to and from degrees.
void ZcDbLinetypeTableRecord::setShapeRotationAt(int index, double rotation) {
  if (!std::isfinite(rotation)) return;
  if (Dash* d = dashAt(index)) d->rotation = rotation;
}
bool ZcDbLinetypeTableRecord::shapeIsUcsOrientedAt(int index) const {
  const Dash* d = dashAt(index);
  return d ? d->ucsOriented : false;
}
void ZcDbLinetypeTableRecord::setShapeIsUcsOrientedAt(int index, bool isUcsOriented) {
  if (Dash* d = dashAt(index)) d->ucsOriented = isUcsOriented;
}
bool ZcDbLinetypeTableRecord::shapeIsUprightAt(int index) const {
  const Dash* d = dashAt(index);
  return d ? d->upright : false;
}
void ZcDbLinetypeTableRecord::setShapeIsUprightAt(int index, bool isUpright) {
  if (Dash* d = dashAt(index)) d->upright = isUpright;
}
Zcad::ErrorStatus ZcDbLinetypeTableRecord::textAt(int index, wchar_t*& text) const {
  text = nullptr;
  const Dash* d = dashAt(index);
  if (d == nullptr) return Zcad::eInvalidIndex;
  text = zcutNewString(d->text.GetString());
  return Zcad::eOk;
}
// Lends the dash's own string, good until that text or the list of dashes changes; the overload
// above makes a copy. In both, text is null when the index is bad.
Zcad::ErrorStatus ZcDbLinetypeTableRecord::textAt(int index, const wchar_t*& text) const {
  text = nullptr;
  const Dash* d = dashAt(index);
  if (d == nullptr) return Zcad::eInvalidIndex;
  text = d->text.GetString();
  return Zcad::eOk;
}
// Unlike the other per-dash setters this one reports a bad index. A non-empty text also makes
// dxfOutFields write the dash as a text element.
Zcad::ErrorStatus ZcDbLinetypeTableRecord::setTextAt(int index, const wchar_t* text) {
  Dash* d = dashAt(index);
  if (d == nullptr) return Zcad::eInvalidIndex;
  d->text = text ? text : L"";
  return Zcad::eOk;
}

bool ZcDbLinetypeTableRecord::isScaledToFit() const {
  assertReadEnabled();
  return mScaledToFit;
}

void ZcDbLinetypeTableRecord::setIsScaledToFit(bool scaledToFit) {
  assertWriteEnabled();
  mScaledToFit = scaledToFit;
}

// The order of the writes is the format: dwgInFields reads the same fields in the same order, so
// the two must be changed together.
Zcad::ErrorStatus ZcDbLinetypeTableRecord::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kLinetypeVersion);
  filer->writeString(mComments);
  filer->writeDouble(mPatternLength);
  filer->writeBool(mScaledToFit);
  filer->writeUInt32(static_cast<std::uint32_t>(mDashes.size()));
  for (const Dash& d : mDashes) {
    filer->writeDouble(d.length);
    filer->writeHardPointerId(d.style);
    filer->writeInt32(d.shapeNumber);
    filer->writeDouble(d.offsetX);
    filer->writeDouble(d.offsetY);
    filer->writeDouble(d.scale);
    filer->writeDouble(d.rotation);
    filer->writeBool(d.ucsOriented);
    filer->writeBool(d.upright);
    filer->writeString(d.text);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbLinetypeTableRecord::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0, count = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // The layout behind a higher version is unknown here, so reading stops before the fields.
  if (version > kLinetypeVersion) return Zcad::eMakeMeProxy;
  CString comments;
  double patternLength = 0.0;
  bool scaledToFit = false;
  filer->readString(comments);
  filer->readDouble(&patternLength);
  filer->readBool(&scaledToFit);
  filer->readUInt32(&count);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Tested before the vector is made, so a damaged count cannot ask for a huge allocation.
  if (count > static_cast<std::uint32_t>(kMaxDashes) || !std::isfinite(patternLength)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  std::vector<Dash> dashes(count);
  for (Dash& d : dashes) {
    ZcDbHardPointerId style;
    std::int32_t shape = 0;
    filer->readDouble(&d.length);
    filer->readHardPointerId(&style);
    filer->readInt32(&shape);
    filer->readDouble(&d.offsetX);
    filer->readDouble(&d.offsetY);
    filer->readDouble(&d.scale);
    filer->readDouble(&d.rotation);
    filer->readBool(&d.ucsOriented);
    filer->readBool(&d.upright);
    filer->readString(d.text);
    d.style = style;
    d.shapeNumber = shape;
    // A non-finite number becomes a filer error, and the test below then ends the loop at this
    // dash instead of reading on.
    if (!std::isfinite(d.length) || !std::isfinite(d.offsetX) || !std::isfinite(d.offsetY) ||
        !std::isfinite(d.scale) || !std::isfinite(d.rotation))
      filer->setFilerStatus(Zcad::eFilerError);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  }
  // Reached only when the whole record has been read, so a failure above leaves these members with
  // their former values.
  mComments = comments;
  mPatternLength = patternLength;
  mScaledToFit = scaledToFit;
  mDashes = std::move(dashes);
  return Zcad::eOk;
}

// DXF: 3 description, 72 alignment 'A', 73 dash count, 40 pattern length;
// per dash 49 length, 74 element flags and, for a text or shape, 75 shape
// number, 340 style, 46 scale, 50 rotation (degrees), 44 and 45 offsets and
// 9 text.
Zcad::ErrorStatus ZcDbLinetypeTableRecord::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbLinetypeTableRecord");
  dxfOutNameAndFlags(filer);
  filer->writeString(ZcDb::kDxfDescription, mComments);
  // 65 is the character code of 'A', the one alignment that parsePattern accepts.
  filer->writeInt16(ZcDb::kDxfLinetypeAlign, 65);
  filer->writeInt16(ZcDb::kDxfLinetypePDC, static_cast<std::int16_t>(mDashes.size()));
  filer->writeDouble(ZcDb::kDxfReal, mPatternLength);
  for (const Dash& d : mDashes) {
    filer->writeDouble(ZcDb::kDxfDashLength, d.length);
    int flags = 0;
    if (d.ucsOriented) flags |= kAbsoluteRotation;
    // Text is tested before the style because a text dash has a style as well; the other way round
    // it would be written as a shape.
    if (!d.text.IsEmpty()) flags |= kTextElement;
    else if (!d.style.isNull()) flags |= kShapeElement;
    filer->writeInt16(static_cast<ZcDb::DxfCode>(74), static_cast<std::int16_t>(flags));
    // A plain dash ends after groups 49 and 74; the rotation bit alone does not bring the further
    // groups.
    if (flags & (kTextElement | kShapeElement)) {
      filer->writeInt16(static_cast<ZcDb::DxfCode>(75), static_cast<std::int16_t>(d.shapeNumber));
      filer->writeObjectId(ZcDb::kDxfHardPointerId, d.style);
      filer->writeDouble(ZcDb::kDxfShapeScale, d.scale);
      filer->writeDouble(ZcDb::kDxfAngle, kxp::DxfDegrees(d.rotation));
      filer->writeDouble(ZcDb::kDxfShapeXOffset, d.offsetX);
      filer->writeDouble(ZcDb::kDxfShapeYOffset, d.offsetY);
      if (flags & kTextElement) filer->writeString(ZcDb::kDxfCLShapeText, d.text);
    }
  }
  return filer->filerStatus();
}

// Group 49 opens a new dash, and the per-dash groups after it go to the latest one, so the order
// of the items matters. The dash count in group 73 is not used; the list grows with the lengths
// found.
Zcad::ErrorStatus ZcDbLinetypeTableRecord::dxfInFields(ZcDbDxfFiler* filer) {
  CString comments;
  double patternLength = 0.0;
  std::vector<Dash> dashes;
  bool tooMany = false;
  bool bad = false;
  Zcad::ErrorStatus es = dxfInItems(filer, L"AcDbLinetypeTableRecord", [&](const resbuf& rb) {
    // Fetched anew for each item, because emplace_back can move the dashes and leave an older
    // pointer dangling.
    Dash* last = dashes.empty() ? nullptr : &dashes.back();
    switch (rb.restype) {
      case ZcDb::kDxfDescription: comments = kxp::RbString(rb); break;
      case ZcDb::kDxfReal: patternLength = kxp::Finite(rb.resval.rreal); break;
      case ZcDb::kDxfDashLength:
        if (dashes.size() >= static_cast<std::size_t>(kMaxDashes)) {
          // Only noted here. Later groups still land on the last dash, which does no harm as the
          // whole list is thrown away below.
          tooMany = true;
          break;
        }
        dashes.emplace_back();
        dashes.back().length = kxp::Finite(rb.resval.rreal);
        break;
      case 74:
        // Only the rotation bit is taken from the flags; whether a dash is text or a shape follows
        // from its text and style.
        if (last) last->ucsOriented = (rb.resval.rint & kAbsoluteRotation) != 0;
        break;
      case 75:
        if (last) last->shapeNumber = rb.resval.rint;
        break;
      case ZcDb::kDxfHardPointerId:
        if (last) last->style = kxp::RbId(rb);
        break;
      case ZcDb::kDxfShapeScale:
        if (last) last->scale = kxp::Finite(rb.resval.rreal, 1.0);
        break;
      case ZcDb::kDxfAngle:
        if (last) last->rotation = kxp::DegToRad(kxp::Finite(rb.resval.rreal));
        break;
      case ZcDb::kDxfShapeXOffset:
        if (last) last->offsetX = kxp::Finite(rb.resval.rreal);
        break;
      case ZcDb::kDxfShapeYOffset:
        if (last) last->offsetY = kxp::Finite(rb.resval.rreal);
        break;
      case ZcDb::kDxfCLShapeText:
        if (last) last->text = kxp::RbString(rb);
        break;
      default: break;
    }
    // Flags or a shape number ahead of the first length have no dash to belong to.
    bad = bad || (rb.restype >= 74 && rb.restype <= 75 && last == nullptr);
  });
  if (es != Zcad::eOk) return es;
  // The notes taken in the callback become errors here, after the items have been read and before
  // a member changes; too many dashes is reported ahead of a bad sequence.
  if (tooMany)
    return filer->setError(Zcad::eTooManyLineTypeElements, L"\nError: more than %d line type elements", kMaxDashes);
  if (bad) return filer->setError(Zcad::eBadDxfSequence, L"\nError: line type element without a dash length");
  mComments = comments;
  // A negative length becomes 0 instead of failing the record, in line with setPatternLength,
  // which does not store negative values.
  mPatternLength = patternLength < 0.0 ? 0.0 : patternLength;
  mDashes = std::move(dashes);
  return Zcad::eOk;
}
