// KxDbPoint: fields, accessors, own edits, host edits, listing and filing.
#include <primitives/KxDbPoint.h>

#include <primitives/KxDbFiling.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObAccessors.h>
#include <primitives/KxObClassText.h>

#include <db/AdsDefs.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <dbent/Point.h>
#include <ed/CommandLine.h>
#include <ed/Ucs.h>
#include <ed/Units.h>
#include <foundation/KxBsNoValue.h>
#include <ge/Matrix3d.h>
#include <mfc/Guid.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <numbers>

namespace {

using kxbs::kNoValue;
// The first three bits live in the upper half of m_markerKind, whose lower 16 bits hold the marker
// type. kBitLeader can repeat the value of kBitCircle because it is applied to m_textFlags.
constexpr std::uint32_t kBitCircle = 1u << 16;
constexpr std::uint32_t kBitSquare = 1u << 17;
constexpr std::uint32_t kBitFill = 1u << 18;
constexpr std::uint32_t kBitLeader = 1u << 16;
constexpr int kMaxDescription = 255;

ZcCmColor IndexColor(std::uint16_t index) {
  ZcCmColor c;
  c.setColorIndex(index);
  return c;
}

// f is the format of a single number: with %.2f the point (1, 2, 3) comes out as (1.00, 2.00,
// 3.00).
CString PointText(const wchar_t* f, const ZcGePoint3d& p) {
  CString fmt = CString(L"(") + f + L", " + f + L", " + f + L")";
  CString out;
  out.Format(fmt.GetString(), p.x, p.y, p.z);
  return out;
}

ZcGePoint3d ToUcs(const ZcGePoint3d& p) {
  ads_point in = {p.x, p.y, p.z};
  ads_point out = {p.x, p.y, p.z};
  if (!zcdbWcs2Ucs(in, out, false)) return p;
  return ZcGePoint3d(out[0], out[1], out[2]);
}

// An angle the host cannot format gives an empty string, so the listing shows only the label.
CString KxDbPointAngleText(double angle) {
  wchar_t buffer[64] = {0};
  if (zcdbAngToS(angle, 1, 4, buffer, 64) != RTNORM) return CString();
  return CString(buffer);
}

}  // namespace

// Written ahead of the fields in DWG and DXF. dwgInFields gates fields on 2, 3 and 4, so a field
// added to that stream needs a higher number here and a matching gate there, or existing drawings
// would be read out of step.
const std::uint32_t KxDbPoint::kCurrentVersionNumber = 4;

ZCRX_DXF_DEFINE_MEMBERS(KxDbPoint, L"KxDbEntity", 33, 4, 3071, L"KXDBPOINT",
                        kxobClassAppText(L"Object of KxDbPoint", KxObAppTextSeparator::kOneTab))

KxDbPoint::KxDbPoint()
    : m_markerPosition(0, 0, 0),
      m_markerKind(16),
      m_markerSize(5.0),
      m_markerFlags(7),
      m_textPosition(0, 0, 0),
      m_textFlags(0x1000F),
      m_textRotation(0.0),
      m_number(0),
      m_numberColor(IndexColor(2)),
      m_elevation(kNoValue),
      m_elevationColor(IndexColor(1)),
      m_description(L"."),
      m_descriptionColor(IndexColor(3)),
      m_styleName(L"Standard"),
      m_textHeight(2.0),
      m_normal(0, 0, 1),
      m_textFollowsMarker(1),
      m_localPrecision(-1) {}

KxDbPoint::~KxDbPoint() = default;

// The word comes in by reference, so one helper serves m_markerKind, m_markerFlags and
// m_textFlags. A nonzero on sets the bit, and the other bits stay as they are.
void KxDbPoint::setBit(std::uint32_t& word, std::uint32_t bit, int on) {
  assertWriteEnabled();
  if (on != 0)
    word |= bit;
  else
    word &= ~bit;
}

// --- marker ---

KXOB_GETTER(KxDbPoint, ZcGePoint3d, GetMarkerPosition, m_markerPosition)

void KxDbPoint::SetMarkerPosition(const ZcGePoint3d& position) {
  assertWriteEnabled();
  m_markerPosition = position;
  // The first placement after construction or reading also puts the text on the marker. Clearing
  // the flag makes later calls leave the text alone: (5, 5, 0) followed by (9, 9, 0) leaves the
  // text at (5, 5, 0).
  if (m_textFollowsMarker != 0) {
    m_textPosition = position;
    m_textFollowsMarker = 0;
  }
}

KXOB_GETTER(KxDbPoint, double, GetMarkerSize, m_markerSize)

void KxDbPoint::SetMarkerSize(double size) {
  assertWriteEnabled();
  // Written as a negated comparison so that NaN is refused too; a refused size leaves the old one
  // and reports nothing.
  if (!(size >= 0.01)) return;
  m_markerSize = size;
}

// m_markerFlags packs three switches as the values 1, 2 and 4; the constructor's 7 turns them all
// on.
int KxDbPoint::GetMarkerSizeFlag() const {
  assertReadEnabled();
  return (m_markerFlags & 1u) != 0 ? 1 : 0;
}
void KxDbPoint::SetMarkerSizeFlag(int on) { setBit(m_markerFlags, 1u, on); }
int KxDbPoint::GetMarkerViewFlag() const {
  assertReadEnabled();
  return (m_markerFlags & 2u) != 0 ? 1 : 0;
}
void KxDbPoint::SetMarkerViewFlag(int on) { setBit(m_markerFlags, 2u, on); }
int KxDbPoint::GetMarkerAngleByDesc() const {
  assertReadEnabled();
  return (m_markerFlags & 4u) != 0 ? 1 : 0;
}
void KxDbPoint::SetMarkerAngleByDesc(int on) { setBit(m_markerFlags, 4u, on); }

int KxDbPoint::GetMarkerType() const {
  assertReadEnabled();
  // The mask drops the circle, square and fill bits. The lower half holds one power of two per
  // type, so 16 reads as type 5, while a value with two bits set, such as 3, gives 0.
  switch (m_markerKind & 0xFFFFu) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 8: return 4;
    case 16: return 5;
    default: return 0;
  }
}

void KxDbPoint::SetMarkerType(int code) {
  assertWriteEnabled();
  std::uint32_t value = 0;
  switch (code) {
    case 1: value = 1; break;
    case 2: value = 2; break;
    case 3: value = 4; break;
    case 4: value = 8; break;
    case 5: value = 16; break;
    default: value = 0; break;
  }
  // Replaces just the lower half, so circle, square and fill survive a change of type: 0x00010010
  // with code 3 becomes 0x00010004. Codes outside 1 to 5 store 0 there.
  m_markerKind = (m_markerKind & 0xFFFF0000u) | value;
}

int KxDbPoint::GetMarkerCircle() const {
  assertReadEnabled();
  return (m_markerKind & kBitCircle) != 0 ? 1 : 0;
}
void KxDbPoint::SetMarkerCircle(int on) { setBit(m_markerKind, kBitCircle, on); }
int KxDbPoint::GetMarkerSquare() const {
  assertReadEnabled();
  return (m_markerKind & kBitSquare) != 0 ? 1 : 0;
}
void KxDbPoint::SetMarkerSquare(int on) { setBit(m_markerKind, kBitSquare, on); }
int KxDbPoint::GetMarkerFill() const {
  assertReadEnabled();
  return (m_markerKind & kBitFill) != 0 ? 1 : 0;
}
void KxDbPoint::SetMarkerFill(int on) { setBit(m_markerKind, kBitFill, on); }

// --- texts ---

KXOB_REF_ACCESSORS(KxDbPoint, ZcGePoint3d, GetDescPosition, SetDescPosition, m_textPosition)
KXOB_ACCESSORS(KxDbPoint, double, GetDescTextRotate, SetDescTextRotate, m_textRotation)
KXOB_GETTER(KxDbPoint, double, GetDescHeight, m_textHeight)
void KxDbPoint::SetDescHeight(double height) {
  assertWriteEnabled();
  // Zero, negative and NaN heights are ignored and the old height stays.
  if (!(height > 0.0)) return;
  m_textHeight = height;
}
KXOB_GETTER(KxDbPoint, CString, GetDescStyle, m_styleName)
void KxDbPoint::SetDescStyle(const CString& name) {
  assertWriteEnabled();
  // The name is stored only after a lookup of it succeeds. Without a drawing, with an empty name
  // or with a failed lookup the previous name stays, and the caller is not told.
  if (kxdbGetDb() == nullptr || name.IsEmpty()) return;
  ZcDbObjectId id;
  if (kxdbGetTextStyleIdFromString(name.GetString(), id) != Zcad::eOk) return;
  m_styleName = name;
}
KXOB_GETTER(KxDbPoint, long, GetDescNumber, m_number)
void KxDbPoint::SetDescNumber(long number) {
  assertWriteEnabled();
  // Held in 32 bits to match writeInt32 and readInt32 in the filing; a value beyond that range
  // does not survive the cast.
  m_number = static_cast<std::int32_t>(number);
}
KXOB_ACCESSORS(KxDbPoint, double, GetDescElevation, SetDescElevation, m_elevation)
KXOB_GETTER(KxDbPoint, CString, GetDescText, m_description)
void KxDbPoint::SetDescText(const CString& text) {
  assertWriteEnabled();
  // Longer texts are cut, not refused: one of 300 characters keeps its first 255.
  m_description = text.GetLength() > kMaxDescription ? text.Left(kMaxDescription) : text;
}
KXOB_REF_ACCESSORS(KxDbPoint, CString, GetName, SetName, m_name)
KXOB_GETTER(KxDbPoint, CString, GetCode1, m_code1)
KXOB_GETTER(KxDbPoint, CString, GetCode2, m_code2)
KXOB_GETTER(KxDbPoint, CString, GetCode3, m_code3)
KXOB_SETTER(KxDbPoint, const CString&, SetCode1, m_code1)
KXOB_SETTER(KxDbPoint, const CString&, SetCode2, m_code2)
KXOB_SETTER(KxDbPoint, const CString&, SetCode3, m_code3)

int KxDbPoint::GetDescVisibleNumber() const {
  // The values 1, 2, 4 and 8 in m_textFlags switch number, elevation, text and name, and
  // kBitLeader switches the leader; the constructor's 0x1000F sets all five.
  assertReadEnabled();
  return (m_textFlags & 1u) != 0 ? 1 : 0;
}
int KxDbPoint::GetDescVisibleElevation() const {
  assertReadEnabled();
  return (m_textFlags & 2u) != 0 ? 1 : 0;
}
int KxDbPoint::GetDescVisibleText() const {
  assertReadEnabled();
  return (m_textFlags & 4u) != 0 ? 1 : 0;
}
int KxDbPoint::GetDescVisibleName() const {
  assertReadEnabled();
  return (m_textFlags & 8u) != 0 ? 1 : 0;
}
int KxDbPoint::GetLeaderVisible() const {
  assertReadEnabled();
  return (m_textFlags & kBitLeader) != 0 ? 1 : 0;
}
void KxDbPoint::SetDescVisibleNumber(int on) { setBit(m_textFlags, 1u, on); }
void KxDbPoint::SetDescVisibleElevation(int on) { setBit(m_textFlags, 2u, on); }
void KxDbPoint::SetDescVisibleText(int on) { setBit(m_textFlags, 4u, on); }
void KxDbPoint::SetDescVisibleName(int on) { setBit(m_textFlags, 8u, on); }
void KxDbPoint::SetLeaderVisible(int on) { setBit(m_textFlags, kBitLeader, on); }

KXOB_GETTER(KxDbPoint, ZcCmColor, GetDescColorNumber, m_numberColor)
KXOB_GETTER(KxDbPoint, ZcCmColor, GetDescColorElevation, m_elevationColor)
KXOB_GETTER(KxDbPoint, ZcCmColor, GetDescColorText, m_descriptionColor)
KXOB_GETTER(KxDbPoint, ZcCmColor, GetDescColorName, m_nameColor)
KXOB_SETTER(KxDbPoint, ZcCmColor&, SetDescColorNumber, m_numberColor)
KXOB_SETTER(KxDbPoint, ZcCmColor&, SetDescColorElevation, m_elevationColor)
KXOB_SETTER(KxDbPoint, ZcCmColor&, SetDescColorText, m_descriptionColor)
KXOB_SETTER(KxDbPoint, ZcCmColor&, SetDescColorName, m_nameColor)
KXOB_REF_ACCESSORS(KxDbPoint, ZcGeVector3d, GetNormal, SetNormal, m_normal)
KXOB_ACCESSORS(KxDbPoint, signed char, localPrecison, setLocalPrecison, m_localPrecision)

// --- own edits ---

void KxDbPoint::move(const ZcGeVector3d& offset) {
  assertWriteEnabled();
  // Both positions shift together, so the text keeps its distance from the marker. m_elevation is
  // held apart from the marker's z and is not touched here.
  m_markerPosition += offset;
  m_textPosition += offset;
}

void KxDbPoint::move(const ZcGePoint3d& markerTo) {
  assertWriteEnabled();
  // Taken before the marker is overwritten, because the text needs the old position: a marker
  // going from (1, 1, 0) to (4, 3, 0) moves the text by (3, 2, 0).
  const ZcGeVector3d offset = markerTo - m_markerPosition;
  m_markerPosition = markerTo;
  m_textPosition += offset;
}

void KxDbPoint::scale(const ZcGePoint3d& base, const ZcGeScale3d& factors) {
  assertWriteEnabled();
  // Scales the distance from base on each axis separately: with base.x 10 and sx 2, an x of 13
  // becomes 16.
  auto scaled = [&](const ZcGePoint3d& p) {
    return ZcGePoint3d(base.x + (p.x - base.x) * factors.sx, base.y + (p.y - base.y) * factors.sy,
                       base.z + (p.z - base.z) * factors.sz);
  };
  m_markerPosition = scaled(m_markerPosition);
  m_textPosition = scaled(m_textPosition);
  // kNoValue marks a point without elevation and must stay exactly that, so it is not scaled. A
  // real elevation is treated like a z: base.z 10, elevation 12 and sz 3 give 16.
  if (m_elevation != kNoValue) m_elevation = base.z + (m_elevation - base.z) * factors.sz;
}

void KxDbPoint::rotateBy(double& angle, const ZcGePoint3d& base, const ZcGeVector3d& axis) {
  assertWriteEnabled();
  transformBy(ZcGeMatrix3d::rotation(angle, axis, base));
  m_textRotation += angle;
}

// --- added protocol ---

CString KxDbPoint::typeString() const {
  assertReadEnabled();
  return CString(L"Геоточка");
}

KxSt::EntityType KxDbPoint::entityType() const {
  assertReadEnabled();
  return KxSt::kEntityGeoPoint;
}

ZcGePoint3d KxDbPoint::tableDataFieldPosition() const {
  assertReadEnabled();
  return ZcGePoint3d(m_markerPosition.x, m_markerPosition.y, m_elevation);
}

bool KxDbPoint::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  // Flattened to z 0. The new point belongs to no drawing and is not freed here, so whoever
  // receives the array must take it over or delete it.
  auto* point = new ZcDbPoint(ZcGePoint3d(m_markerPosition.x, m_markerPosition.y, 0.0));
  point->setColorIndex(colorIndex());
  if (!layerId().isNull()) point->setLayer(layerId());
  entities.append(point);
  return true;
}

bool KxDbPoint::model3d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  // A set elevation wins over the marker's z: marker z 2 with elevation 12.5 gives 12.5, and with
  // kNoValue it gives 2.
  const double z = m_elevation != kNoValue ? m_elevation : m_markerPosition.z;
  auto* point = new ZcDbPoint(ZcGePoint3d(m_markerPosition.x, m_markerPosition.y, z));
  point->setColorIndex(colorIndex());
  if (!layerId().isNull()) point->setLayer(layerId());
  entities.append(point);
  return true;
}

// --- host protocol ---

ZcRxObject* KxDbPoint::clone() const {
  ZcRxObject* copy = KxDbEntity::clone();
  // The flag is not part of the filed data, so it is carried over by hand. Otherwise a copy could
  // start with the constructor's 1 and pull its text onto the marker at the next
  // SetMarkerPosition.
  if (KxDbPoint* point = KxDbPoint::cast(copy); point != nullptr) point->m_textFollowsMarker = m_textFollowsMarker;
  return copy;
}

Zcad::ErrorStatus KxDbPoint::getClassID(GUID* pClsid) const {
  if (pClsid == nullptr) return Zcad::eNullObjectPointer;
  *pClsid = GUID{0x4CE977A3, 0x9128, 0x4BBC, {0xA8, 0x78, 0x14, 0x1A, 0xA3, 0x94, 0x26, 0x14}};
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbPoint::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d&,
                                            const ZcGePoint3d&, const ZcGeMatrix3d&, ZcGePoint3dArray& snapPoints,
                                            ZcDbIntArray&) const {
  assertReadEnabled();
  // Snapping is offered for node and insertion; other modes succeed with nothing appended, which
  // means no snap point.
  if (osnapMode != ZcDb::kOsModeNode && osnapMode != ZcDb::kOsModeIns) return Zcad::eOk;
  ZcGePoint3d p = m_markerPosition;
  if (m_elevation != kNoValue) p.z = m_elevation;
  snapPoints.append(p);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbPoint::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  // The one grip is the text position, so dragging it changes the text and not the marker.
  gripPoints.append(m_textPosition);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbPoint::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  // As getGripPoints adds a single grip, one index is enough to identify it and its value is not
  // looked at. Other lengths succeed without a change.
  if (indices.length() != 1) return Zcad::eOk;
  assertWriteEnabled();
  m_textPosition += offset;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbPoint::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  ZcGePoint3d moved = m_textPosition;
  moved.transformBy(xform);
  // A transform that shifts the text stores the new position and returns before any angle is
  // worked out. The angle is derived when the text stays put, as in a turn about its own point.
  if (!moved.isEqualTo(m_textPosition)) {
    m_textPosition = moved;
    return Zcad::eOk;
  }
  const double x = xform(0, 0);
  const double y = xform(1, 0);
  const double s = xform.scale();
  // Three equal diagonal entries that match the scale factor mean no rotation, so the stored angle
  // is left alone. An unscaled turn about z has the cosine in the first two and 1 in the third, so
  // it goes on.
  if (xform(0, 0) == xform(1, 1) && xform(1, 1) == xform(2, 2) && xform(2, 2) == s) return Zcad::eOk;
  // The first matrix column is the turned x axis, and its slope gives the angle. atan covers just
  // -90 to 90 degrees, so the next lines restore the quadrant: x 0.5, y -0.866 gives -60 and
  // becomes 300, while x -0.5, y 0.866 also gives -60 and becomes 120. atan2 takes over at x 0,
  // where the division would fail.
  double angle = x != 0.0 ? std::atan(y / x) : std::atan2(y, x);
  if (x > 0.0 && y < 0.0) angle += 2.0 * std::numbers::pi;
  if (x < 0.0) angle += std::numbers::pi;
  m_textRotation = angle;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbPoint::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  // A clone does the drawing, so whatever worldDraw changes stays off this const object. A clone
  // of another class is deleted, and the call succeeds with no pieces.
  ZcRxObject* raw = clone();
  KxDbPoint* copy = KxDbPoint::cast(raw);
  if (copy == nullptr) {
    delete raw;
    return Zcad::eOk;
  }
  {
    // Collects what worldDraw emits and hands it over as entities. The inner block ends the
    // collector's life before the clone it drew from is deleted.
    KxGiWorldDraw draw;
    draw.setInitialProps(const_cast<KxDbPoint*>(this));
    draw.setRegenType(kZcGiStandardDisplay);
    copy->worldDraw(&draw);
    draw.entityArray(entitySet);
  }
  delete copy;
  return Zcad::eOk;
}

void KxDbPoint::list() const {
  assertReadEnabled();
  KxDbEntity::list();
  // An entity that is not yet in a drawing has no database of its own, so the current one supplies
  // the precision.
  ZcDbDatabase* db = database() != nullptr ? database() : kxdbGetDb();
  // Without any drawing there is no LUPREC (a null drawing would be
  // dereferenced): the host's default precision, 4, stands in.
  const int prec = db != nullptr ? db->luprec() : 4;
  CString f;
  // Builds one format with another: precision 3 gives %.3f, which PointText then repeats for x, y
  // and z.
  f.Format(L"%%.%df", prec);
  // The finished text goes through %s, so a percent sign inside it is not taken as a format.
  zcutPrintf(L"%s", (CString(L"\n\t Marker location: ") + PointText(f, ToUcs(m_markerPosition))).GetString());
  if ((m_markerFlags & 4u) != 0)
    zcutPrintf(L"\n\t Marker rotate:    %s", KxDbPointAngleText(m_textRotation).GetString());
  zcutPrintf(L"%s", (CString(L"\n\t Normal:          ") + PointText(f, ZcGePoint3d(m_normal.x, m_normal.y, m_normal.z)))
                        .GetString());
  zcutPrintf(L"\n");
  zcutPrintf(L"\n\t Point number:     %u", static_cast<unsigned int>(m_number));
  // The dot stays when m_elevation is kNoValue, so the marker value itself is not printed as a
  // number.
  CString elevation(L".");
  if (m_elevation != kNoValue) elevation.Format(f.GetString(), m_elevation);
  zcutPrintf(L"%s", (CString(L"\n\t Point elevation:  ") + elevation).GetString());
  zcutPrintf(L"%s",
             (CString(L"\n\t Description:      ") + (m_description.IsEmpty() ? CString(L".") : m_description)).GetString());
  zcutPrintf(L"\n\t Name:             %s", m_name.GetString());
  zcutPrintf(L"%s", (CString(L"\n\t Text location:   ") + PointText(f, ToUcs(m_textPosition))).GetString());
  zcutPrintf(L"\n\t Text rotation:    %s", KxDbPointAngleText(m_textRotation).GetString());
  zcutPrintf(L"\n\t Code 1:           %s", m_code1.GetString());
  zcutPrintf(L"\n\t Code 2:           %s", m_code2.GetString());
  zcutPrintf(L"\n\t Code 3:           %s", m_code3.GetString());
}

// --- filing ---

Zcad::ErrorStatus KxDbPoint::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The fields after the version carry no tags. dwgInFields must read them in the same order and
  // with the same types, or everything after a mismatch is misread.
  kxob::dwgOutVersion(filer, kCurrentVersionNumber);
  filer->writePoint3d(m_markerPosition);
  filer->writeUInt32(m_markerKind);
  filer->writeDouble(m_markerSize);
  filer->writeUInt32(m_markerFlags);
  filer->writePoint3d(m_textPosition);
  filer->writeUInt32(m_textFlags);
  filer->writeDouble(m_textRotation);
  filer->writeInt32(m_number);
  m_numberColor.dwgOut(filer);
  filer->writeDouble(m_elevation);
  m_elevationColor.dwgOut(filer);
  filer->writeString(m_description);
  m_descriptionColor.dwgOut(filer);
  filer->writeString(m_name);
  m_nameColor.dwgOut(filer);
  filer->writeString(m_styleName);
  filer->writeDouble(m_textHeight);
  filer->writeVector3d(m_normal);
  filer->writeString(m_code1);
  filer->writeString(m_code2);
  filer->writeString(m_code3);
  filer->writeInt8(m_localPrecision);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbPoint::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // A point read from a drawing places its texts with its next marker move.
  m_textFollowsMarker = 1;
  if (version == 0) return filer->filerStatus();

  // Fields that the stored version does not hold keep their values.
  auto readColor = [&](ZcCmColor& color) {
    if (version >= 2) {
      color.dwgIn(filer);
      return;
    }
    std::int32_t value = static_cast<std::int32_t>(color.color());
    filer->readInt32(&value);
    color.setColor(static_cast<std::uint32_t>(value));
  };

  filer->readPoint3d(&m_markerPosition);
  filer->readUInt32(&m_markerKind);
  filer->readDouble(&m_markerSize);
  filer->readUInt32(&m_markerFlags);
  filer->readPoint3d(&m_textPosition);
  filer->readUInt32(&m_textFlags);
  filer->readDouble(&m_textRotation);
  filer->readInt32(&m_number);
  readColor(m_numberColor);
  filer->readDouble(&m_elevation);
  readColor(m_elevationColor);
  filer->readString(m_description);
  readColor(m_descriptionColor);
  // The name and its colour are in the stream from version 3 on, in the middle of it, so the test
  // has to stand exactly here. A version 2 drawing goes straight from the description colour to
  // the style name.
  if (version >= 3) {
    filer->readString(m_name);
    readColor(m_nameColor);
  }
  filer->readString(m_styleName);
  filer->readDouble(&m_textHeight);
  filer->readVector3d(&m_normal);
  if (version >= 3) {
    filer->readString(m_code1);
    filer->readString(m_code2);
    filer->readString(m_code3);
  }
  // The precision comes last and exists from version 4 on. For a version 3 drawing the object
  // keeps the value it has, -1 after construction.
  if (version >= 4) {
    std::int8_t precision = m_localPrecision;
    filer->readInt8(&precision);
    m_localPrecision = static_cast<signed char>(precision);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbPoint::dxfOutFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbEntity::dxfOutFields(filer); es != Zcad::eOk) return es;
  kxob::dxfOutVersion(filer, L"KxDbPoint", static_cast<std::int16_t>(kCurrentVersionNumber));
  using C = ZcDb::DxfCode;
  // Codes 1, 40 and 94 repeat, so only position tells those fields apart, and dxfInFields expects
  // exactly this sequence. It is not the DWG order: here the name follows the normal.
  filer->writePoint3d(static_cast<C>(10), m_markerPosition);
  filer->writeUInt32(static_cast<C>(90), m_markerKind);
  filer->writeDouble(static_cast<C>(40), m_markerSize);
  filer->writeUInt32(static_cast<C>(91), m_markerFlags);
  filer->writePoint3d(static_cast<C>(11), m_textPosition);
  filer->writeUInt32(static_cast<C>(92), m_textFlags);
  filer->writeDouble(static_cast<C>(50), m_textRotation);
  filer->writeInt32(static_cast<C>(93), m_number);
  filer->writeUInt32(static_cast<C>(94), m_numberColor.color());
  filer->writeDouble(static_cast<C>(40), m_elevation);
  filer->writeUInt32(static_cast<C>(94), m_elevationColor.color());
  filer->writeString(static_cast<C>(1), m_description);
  filer->writeUInt32(static_cast<C>(94), m_descriptionColor.color());
  filer->writeString(static_cast<C>(7), m_styleName);
  filer->writeDouble(static_cast<C>(40), m_textHeight);
  filer->writeVector3d(static_cast<C>(210), m_normal);
  filer->writeString(static_cast<C>(1), m_name);
  filer->writeUInt32(static_cast<C>(94), m_nameColor.color());
  filer->writeString(static_cast<C>(1), m_code1);
  filer->writeString(static_cast<C>(1), m_code2);
  filer->writeString(static_cast<C>(1), m_code3);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbPoint::dxfInFields(ZcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbEntity::dxfInFields(filer); es != Zcad::eOk) return es;
  // Without this class's subclass marker nothing more is read and the point's own fields keep
  // their values.
  if (!filer->atSubclassData(L"KxDbPoint")) return filer->filerStatus();
  std::int16_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dxfInVersion(filer, static_cast<std::int16_t>(kCurrentVersionNumber), version,
                             {kxob::DxfMissingVersion::kObjectVersionNoBreak});
      es != Zcad::eOk)
    return es;
  m_textFollowsMarker = 1;
  resbuf item{};

  // Reads the next group; false (filer error set) when its code differs.
  auto expect = [&](int code) {
    // Each value passes through the shared item, so it has to be taken out before the next call. A
    // group with another code is pushed back for the next reader, and the error set here is what
    // callers then return through filerStatus: a 40 where 90 is expected ends the reading.
    const Zcad::ErrorStatus read = filer->readItem(&item);
    if (read == Zcad::eOk && item.restype == code) return true;
    if (read == Zcad::eOk) filer->pushBackItem();
    filer->setError(Zcad::eInvalidDxfCode, L"nError: expected group code %d", code);
    return false;
  };
  auto point = [&]() { return ZcGePoint3d(item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]); };
  auto color = [&](ZcCmColor& target) {
    // Version 1 data holds a colour index under code 63; later versions hold the whole colour
    // value under 94, as dxfOutFields writes it.
    if (version == 1) {
      if (!expect(63)) return false;
      target.setColorIndex(static_cast<std::uint16_t>(item.resval.rint));
      return true;
    }
    if (!expect(94)) return false;
    target.setColor(static_cast<std::uint32_t>(item.resval.rlong));
    return true;
  };
  // CString copies the characters, so the text does not depend on the item afterwards; a null
  // pointer becomes an empty string.
  auto text = [&]() { return CString(item.resval.rstring != nullptr ? item.resval.rstring : L""); };

  // From here on each group is mandatory and must come in order. A failed step returns at once, so
  // the fields already read keep their new values and the rest stay as they were.
  if (!expect(10)) return filer->filerStatus();
  m_markerPosition = point();
  if (!expect(90)) return filer->filerStatus();
  m_markerKind = static_cast<std::uint32_t>(item.resval.rlong);
  if (!expect(40)) return filer->filerStatus();
  m_markerSize = item.resval.rreal;
  if (!expect(91)) return filer->filerStatus();
  m_markerFlags = static_cast<std::uint32_t>(item.resval.rlong);
  if (!expect(11)) return filer->filerStatus();
  m_textPosition = point();
  if (!expect(92)) return filer->filerStatus();
  m_textFlags = static_cast<std::uint32_t>(item.resval.rlong);
  if (!expect(50)) return filer->filerStatus();
  m_textRotation = item.resval.rreal;
  if (!expect(93)) return filer->filerStatus();
  m_number = item.resval.rlong;
  if (!color(m_numberColor)) return filer->filerStatus();
  if (!expect(40)) return filer->filerStatus();
  m_elevation = item.resval.rreal;
  if (!color(m_elevationColor)) return filer->filerStatus();
  if (!expect(1)) return filer->filerStatus();
  m_description = text();
  if (!color(m_descriptionColor)) return filer->filerStatus();
  if (!expect(7)) return filer->filerStatus();
  m_styleName = text();
  if (!expect(40)) return filer->filerStatus();
  m_textHeight = item.resval.rreal;
  if (!expect(210)) return filer->filerStatus();
  m_normal = point().asVector();
  if (!expect(1)) return filer->filerStatus();
  m_name = text();
  if (!color(m_nameColor)) return filer->filerStatus();
  if (!expect(1)) return filer->filerStatus();
  m_code1 = text();
  if (!expect(1)) return filer->filerStatus();
  m_code2 = text();
  if (!expect(1)) return filer->filerStatus();
  m_code3 = text();
  return filer->filerStatus();
}
