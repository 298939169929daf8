// KxDbLeader: fields, tags, host edits, listing and filing.
#include <primitives/KxDbLeader.h>

#include <primitives/KxDbFiling.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObAccessors.h>
#include <primitives/KxObClassText.h>

#include <db/AdsDefs.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <ed/CommandLine.h>
#include <mfc/Guid.h>
#include <toolkit/KxUtColor.h>

namespace {

// Stores a leader: a host polyline, two texts with their colours, type and marker codes, sizes and
// a list of named tags. Snaps, grips and transforms are passed to the polyline, with the leader
// adding its circle centre or elevation. Exploding and both models draw a clone into a collecting
// draw object and hand over the resulting entities. Tags live in two parallel lists, where one
// index joins a name to its value. The drawing record starts with a version that decides how the
// colours are read.
const wchar_t* TypeName(int type) {
  switch (type) {
    case KxDbLeader::kCircleTwoTxt: return L"kCircleTwoTxt";
    case KxDbLeader::kCircleOneTxt: return L"kCircleOneTxt";
    case KxDbLeader::kLineTwoTxt: return L"kLineTwoTxt";
    case KxDbLeader::kLineOneTxt: return L"kLineOneTxt";
    default: return L"";
  }
}

// An unknown code gives an empty string, so list() prints the label with nothing after it.
const wchar_t* MarkName(int mark) {
  switch (mark) {
    case KxDbLeader::kIsNull: return L"kIsNull";
    case KxDbLeader::kIsArrow: return L"kIsArrow";
    case KxDbLeader::kIsCircle: return L"kIsCircle";
    default: return L"";
  }
}

// Copies every field of a host polyline (its entity properties too).
void CopyPolyline(ZcDbPolyline& target, const ZcDbPolyline& source) {
  // Copying a polyline onto itself is skipped, for instance when a caller passes the leader's own
  // polyline back.
  if (&target == &source) return;
  target.copyFrom(&source);
}

}  // namespace

// Version 2 writes whole colour values; version 1 records hold a colour index for each text, and
// dwgInFields() reads both.
const std::uint16_t KxDbLeader::kCurrentVersionNumber = 2;

ZCRX_DXF_DEFINE_MEMBERS(KxDbLeader, L"KxDbEntity", 33, 4, 3071, L"KXDBLEADER",
                        kxobClassAppText(L"Object of KxDbLeader", KxObAppTextSeparator::kSixTabsBlank))

KxDbLeader::KxDbLeader()
    : m_flip(0),
      m_nearToCircle(1),
      m_endMark(kIsNull),
      m_lineWidth(0.0),
      m_textHeight(2.0),
      m_rotation(0.0),
      m_elevation(0.0),
      m_type(kCircleOneTxt),
      m_styleName(L"Standard"),
      m_circleCenter(0, 0, 0) {}

KxDbLeader::~KxDbLeader() = default;

void KxDbLeader::setPolyLine(ZcDbPolyline* polyline) {
  assertWriteEnabled();
  // A null polyline would be dereferenced (the host stops): it is taken as
  // no call.
  if (polyline == nullptr) return;
  // The contents are copied, so the caller keeps its polyline and later changes to it do not reach
  // the leader.
  CopyPolyline(m_polyline, *polyline);
}

KxDbLeader::Type KxDbLeader::type() const {
  assertReadEnabled();
  // The code is stored as a number and cast without a range check.
  return static_cast<Type>(m_type);
}
KXOB_SETTER(KxDbLeader, Type, setType, m_type)
KxDbLeader::Marker KxDbLeader::typeArrow() const {
  assertReadEnabled();
  return static_cast<Marker>(m_endMark);
}
KXOB_SETTER(KxDbLeader, Marker, setTypeArrow, m_endMark)
KXOB_ACCESSORS(KxDbLeader, int, isFlip, setFlip, m_flip)
KXOB_ACCESSORS(KxDbLeader, int, isNearToCircle, setNearToCircle, m_nearToCircle)
KXOB_GETTER(KxDbLeader, double, widthLine, m_lineWidth)
void KxDbLeader::setWidthLine(double width) {
  assertWriteEnabled();
  // The negated test also turns away NaN, for which every comparison is false. Zero is accepted; a
  // refused width leaves the old one in place.
  if (!(width >= 0.0)) return;
  m_lineWidth = width;
}
KXOB_GETTER(KxDbLeader, double, txtHeight, m_textHeight)
void KxDbLeader::setTxtHeight(double height) {
  assertWriteEnabled();
  // Stricter than the line width: zero is refused too, along with negative values and NaN.
  if (!(height > 0.0)) return;
  m_textHeight = height;
}
KXOB_ACCESSORS(KxDbLeader, double, rotate, setRotate, m_rotation)
KXOB_ACCESSORS(KxDbLeader, double, elevation, setElevation, m_elevation)
KXOB_REF_ACCESSORS(KxDbLeader, CString, upString, setUpString, m_upText)
KXOB_REF_ACCESSORS(KxDbLeader, CString, downString, setDownString, m_downText)
KXOB_ACCESSORS(KxDbLeader, ZcCmColor, colorUpStr, setColorUpStr, m_upColor)
KXOB_ACCESSORS(KxDbLeader, ZcCmColor, colorDownStr, setColorDownStr, m_downColor)
KXOB_REF_ACCESSORS(KxDbLeader, CString, txtStyleName, setTxtStyleName, m_styleName)

// --- tags ---

int KxDbLeader::addTag(const CString& name, const CString& value) {
  assertWriteEnabled();
  // Names are compared exactly, case included. A name already present returns 0 and keeps its old
  // value; setValueTag() is the call that changes it.
  for (const CString& n : m_tagNames)
    if (n == name) return 0;
  // Both lists must grow together, since the other tag methods use one index for both.
  m_tagNames.push_back(name);
  m_tagValues.push_back(value);
  return 1;
}

int KxDbLeader::removeTag(const CString& name) {
  assertWriteEnabled();
  for (std::size_t i = 0; i < m_tagNames.size(); ++i) {
    if (m_tagNames[i] != name) continue;
    // The same position is erased from both lists, or each later name would be paired with its
    // neighbour's value. Later tags move down by one, so a loop that removes while using tagAt()
    // should run from the end.
    m_tagNames.erase(m_tagNames.begin() + static_cast<std::ptrdiff_t>(i));
    m_tagValues.erase(m_tagValues.begin() + static_cast<std::ptrdiff_t>(i));
    // Returning at once matters: the erase has shifted the elements, and going on with i + 1 would
    // skip one.
    return 1;
  }
  return 0;
}

int KxDbLeader::setValueTag(const CString& name, const CString& value) {
  assertWriteEnabled();
  for (std::size_t i = 0; i < m_tagNames.size(); ++i) {
    if (m_tagNames[i] != name) continue;
    m_tagValues[i] = value;
    return 1;
  }
  // An unknown name is not added; 0 tells the caller to use addTag().
  return 0;
}

int KxDbLeader::valueTag(const CString& name, CString& value) const {
  assertReadEnabled();
  for (std::size_t i = 0; i < m_tagNames.size(); ++i) {
    if (m_tagNames[i] != name) continue;
    // The output is written only on a match, so with a result of 0 the caller's string keeps its
    // former content.
    value = m_tagValues[i];
    return 1;
  }
  return 0;
}

int KxDbLeader::numTags() const {
  assertReadEnabled();
  return static_cast<int>(m_tagNames.size());
}

int KxDbLeader::tagAt(int index, CString& name, CString& value) const {
  assertReadEnabled();
  // A negative index would read before the lists: it finds nothing.
  if (index < 0 || index >= static_cast<int>(m_tagNames.size())) return 0;
  name = m_tagNames[static_cast<std::size_t>(index)];
  value = m_tagValues[static_cast<std::size_t>(index)];
  return 1;
}

// --- host protocol ---

ZcRxObject* KxDbLeader::clone() const {
  ZcRxObject* copy = KxDbEntity::clone();
  if (KxDbLeader* leader = KxDbLeader::cast(copy); leader != nullptr) {
    // The working polyline and the circle centre are not in the record that dwgOutFields() writes,
    // so a copy made through filing would lack them. They are carried over by hand; a new unfiled
    // field needs the same step.
    CopyPolyline(leader->m_workPolyline, m_workPolyline);
    leader->m_circleCenter = m_circleCenter;
  }
  return copy;
}

Zcad::ErrorStatus KxDbLeader::getClassID(GUID* pClsid) const {
  if (pClsid == nullptr) return Zcad::eNullObjectPointer;
  *pClsid = GUID{0x75D7364B, 0x1B4C, 0x49DA, {0xAD, 0xE3, 0xE7, 0x41, 0x31, 0x2D, 0xAA, 0x32}};
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbLeader::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                             const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                             const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                             ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  m_polyline.getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
  // The circle types also offer the circle's centre, which is held outside the polyline and so is
  // not among the polyline's own snap points.
  if (m_type == kCircleOneTxt || m_type == kCircleTwoTxt) snapPoints.append(m_circleCenter);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbLeader::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                            ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  m_polyline.getGripPoints(gripPoints, osnapModes, geomIds);
  // The height comes from the leader's own elevation, which is kept apart from the polyline; x and
  // y stay as the polyline gave them.
  for (int i = 0; i < gripPoints.length(); ++i) gripPoints[i].z = m_elevation;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbLeader::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  // The indices are passed on unchanged, which works because getGripPoints() adds no grips of its
  // own to the polyline's.
  m_polyline.moveGripPointsAt(indices, offset);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbLeader::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  // Only the polyline is transformed; rotation, text height, elevation and circle centre keep
  // their values.
  return m_polyline.transformBy(xform);
}

Zcad::ErrorStatus KxDbLeader::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  // Drawing runs on a clone because this method is const and worldDraw() is not, so changes made
  // while drawing stay out of this object.
  ZcRxObject* raw = clone();
  KxDbLeader* copy = KxDbLeader::cast(raw);
  if (copy == nullptr) {
    // Without a leader to draw, the clone is freed here and the call still reports success with
    // nothing added.
    delete raw;
    return Zcad::eOk;
  }
  {
    // The inner block destroys the draw object before the clone it has drawn is deleted.
    KxGiWorldDraw draw;
    // The starting properties come from this object, not the clone; the cast is there because the
    // call takes a non-const pointer.
    draw.setInitialProps(const_cast<KxDbLeader*>(this));
    draw.setRegenType(kZcGiForExplode);
    copy->worldDraw(&draw);
    draw.entityArray(entitySet);
  }
  delete copy;
  return Zcad::eOk;
}

bool KxDbLeader::model2d(ZcDbVoidPtrArray& entities) const {
  // The status is ignored, so the model reports true even when no entity was added. model3d() does
  // the same and yields the same entities.
  explode(entities);
  return true;
}

bool KxDbLeader::model3d(ZcDbVoidPtrArray& entities) const {
  explode(entities);
  return true;
}


CString KxDbLeader::typeString() const { return KxDbEntity::typeString(); }
KxSt::EntityType KxDbLeader::entityType() const { return KxDbEntity::entityType(); }
ZcGePoint3d KxDbLeader::tableDataFieldPosition() const { return KxDbEntity::tableDataFieldPosition(); }

void KxDbLeader::list() const {
  assertReadEnabled();
  KxDbEntity::list();
  CString number;
  zcutPrintf(L"\n                  Тип выноски:         %s", TypeName(m_type));
  zcutPrintf(L"\n                  Тип маркера:         %s", MarkName(m_endMark));
  zcutPrintf(L"\n                  Верхний текст:       %s", m_upText.GetString());
  // The temporary string lives until the end of the whole statement, so its pointer stays valid
  // during the print.
  zcutPrintf(L"\n                  Цвет:                %s", kxedColorToString(m_upColor).GetString());
  zcutPrintf(L"\n                  Нижний текст:        %s", m_downText.GetString());
  zcutPrintf(L"\n                  Цвет:                %s", kxedColorToString(m_downColor).GetString());
  // The stored number is printed as it is, without conversion to the drawing's angle units.
  zcutPrintf(L"\n                  Угол поворота:       %.2f", m_rotation);
  zcutPrintf(L"\n                  Высота текста:       %.2f", m_textHeight);
  zcutPrintf(L"\n                  Стиль текста:        %s", m_styleName.GetString());
  zcutPrintf(L"\n                  Ширина линии:        %.2f", m_lineWidth);
}

// --- filing ---

Zcad::ErrorStatus KxDbLeader::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  // From here on the order must match dwgInFields() exactly, since the fields carry no names or
  // lengths. Adding or moving one calls for a new version and a matching branch in the reader.
  filer->writeUInt16(kCurrentVersionNumber);
  m_polyline.dwgOutFields(filer);
  filer->writeBoolean(m_nearToCircle);
  filer->writeInt32(m_endMark);
  filer->writeDouble(m_lineWidth);
  filer->writeDouble(m_textHeight);
  filer->writeInt32(m_type);
  filer->writeDouble(m_rotation);
  filer->writeString(m_upText);
  filer->writeString(m_downText);
  filer->writeBoolean(m_flip);
  filer->writeString(m_styleName);
  filer->writeDouble(m_elevation);
  m_upColor.dwgOut(filer);
  m_downColor.dwgOut(filer);
  // The count goes first so that the reader knows how many name and value pairs follow.
  filer->writeInt32(static_cast<std::int32_t>(m_tagNames.size()));
  for (std::size_t i = 0; i < m_tagNames.size(); ++i) {
    filer->writeString(m_tagNames[i]);
    filer->writeString(m_tagValues[i]);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbLeader::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint16_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersionUInt16(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // For a version other than 1 or 2 that gets this far, reading stops with the fields of this
  // class unchanged, and the result is just the filer's status.
  if (version != 1 && version != 2) return filer->filerStatus();

  // The polyline's own record is nested here; if it fails, the position in the stream is no longer
  // known, so the fields after it are not read.
  if (const Zcad::ErrorStatus es = m_polyline.dwgInFields(filer); es != Zcad::eOk) return es;
  filer->readBoolean(&m_nearToCircle);
  filer->readInt32(&m_endMark);
  filer->readDouble(&m_lineWidth);
  filer->readDouble(&m_textHeight);
  filer->readInt32(&m_type);
  filer->readDouble(&m_rotation);
  filer->readString(m_upText);
  filer->readString(m_downText);
  filer->readBoolean(&m_flip);
  filer->readString(m_styleName);
  filer->readDouble(&m_elevation);
  if (version == 2) {
    m_upColor.dwgIn(filer);
    m_downColor.dwgIn(filer);
  } else {
    // Version 1 stored one 32-bit colour index per text, upper first. The variable starts from the
    // current index, so it is never uninitialised when passed to the setter.
    for (ZcCmColor* color : {&m_upColor, &m_downColor}) {
      std::int32_t index = color->colorIndex();
      filer->readInt32(&index);
      color->setColorIndex(static_cast<std::uint16_t>(index));
    }
  }
  std::int32_t count = 0;
  filer->readInt32(&count);
  // The old tags are dropped first, so reading into a leader that has tags replaces them instead
  // of adding to them. A count of zero or less leaves none.
  m_tagNames.clear();
  m_tagValues.clear();
  for (std::int32_t i = 0; i < count; ++i) {
    // A damaged count would run the loop far past the end of the record:
    // the tags end with the first failed read.
    CString name, value;
    filer->readString(name);
    filer->readString(value);
    // The check follows both reads, so a pair cut off after its name is not stored and the two
    // lists stay equal in length.
    if (filer->filerStatus() != Zcad::eOk) break;
    m_tagNames.push_back(name);
    m_tagValues.push_back(value);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbLeader::dxfOutFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbEntity::dxfOutFields(filer); es != Zcad::eOk) return es;
  // The version is stored unsigned but the DXF helper is given a signed 16-bit value; 2 fits in
  // both.
  kxob::dxfOutVersion(filer, L"KxDbLeader", static_cast<std::int16_t>(kCurrentVersionNumber));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbLeader::dxfInFields(ZcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbEntity::dxfInFields(filer); es != Zcad::eOk) return es;
  // Without this class's section marker nothing more is read, and the filer's status is the
  // result.
  if (!filer->atSubclassData(L"KxDbLeader")) return filer->filerStatus();
  std::int16_t version = 0;
  return kxob::dxfInVersion(filer, static_cast<std::int16_t>(kCurrentVersionNumber), version,
                            {kxob::DxfMissingVersion::kObjectVersionNoBreak});
}
