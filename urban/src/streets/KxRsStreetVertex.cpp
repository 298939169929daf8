#include "KxRsStreetVertex.h"

#include "KxDbStreet3D.h"

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>
#include <db/Object.h>
#include <ge/GeTol.h>
#include <rx/ZcRxClass.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int AbsIndex(int i) { return i < 0 ? -i : i; }

}  // namespace

KxDbStreet3D* KxRsStreetVertex::street3dOf(ZcDbObject* owner) {
  if (owner == nullptr) return nullptr;
  ZcRxClass* cls = KxDbStreet3D::desc();
  return cls != nullptr && owner->isA() == cls ? static_cast<KxDbStreet3D*>(owner) : nullptr;
}

void KxRsStreetVertex::assertReadEnabled() const {
  if (m_owner != nullptr) m_owner->assertReadEnabled();
}

void KxRsStreetVertex::assertWriteEnabled(int autoUndo, int recordModified) {
  if (m_owner != nullptr) m_owner->assertWriteEnabled(autoUndo != 0, recordModified != 0);
}

KxRsStreetVertex::KxRsStreetVertex(ZcDbObject* owner) : KxRsObject(nullptr), m_owner(owner) {
  m_street3d = street3dOf(owner);
}

KxRsStreetVertex::KxRsStreetVertex(KxRsStreetVertex* other) : KxRsObject(nullptr) { *this = other; }

KxRsStreetVertex::KxRsStreetVertex(const KxRsStreetVertex& other) : KxRsObject(other) {
  copyFields(other);
  m_street3d = other.m_street3d;
}

KxRsStreetVertex& KxRsStreetVertex::operator=(const KxRsStreetVertex& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  copyFields(other);
  m_street3d = other.m_street3d;
  return *this;
}

KxRsStreetVertex* KxRsStreetVertex::operator=(KxRsStreetVertex* other) {
  // A null vertex has nothing to give (reading it would stop the host).
  if (other == nullptr || other == this) return this;
  copyFields(*other);
  return this;
}

KxRsStreetVertex::~KxRsStreetVertex() = default;

void KxRsStreetVertex::copyFields(const KxRsStreetVertex& other) {
  m_owner = other.m_owner;
  m_point = other.m_point;
  m_radius = other.m_radius;
  m_joinType = other.m_joinType;
  m_leftWidths = other.m_leftWidths;
  m_rightWidths = other.m_rightWidths;
  m_thicknesses = other.m_thicknesses;
  m_lineTypes = other.m_lineTypes;
  m_scales = other.m_scales;
  m_sectionIndex = other.m_sectionIndex;
}

KxRsStreetVertex* KxRsStreetVertex::clone() const {
  auto* copy = new KxRsStreetVertex(static_cast<ZcDbObject*>(nullptr));
  copy->m_point = ZcGePoint3d(m_point.x, m_point.y, 0.0);
  copy->m_radius = m_radius;
  copy->m_joinType = m_joinType;
  copy->m_thicknesses = m_thicknesses;
  copy->m_lineTypes = m_lineTypes;
  for (int i = 0; i < m_leftWidths.length(); ++i)
    copy->appendWidth(m_leftWidths[i], i < m_rightWidths.length() ? m_rightWidths[i] : 0.0);
  copy->m_scales = m_scales;
  copy->m_sectionIndex = m_sectionIndex;
  copy->setOwnerDbObject(nullptr);
  return copy;
}

void KxRsStreetVertex::setOwnerDbObject(ZcDbObject* owner) {
  m_owner = owner;
  m_street3d = street3dOf(owner);
}

// --- point, corner ---

ZcGePoint3d KxRsStreetVertex::getVertex() const {
  assertReadEnabled();
  return ZcGePoint3d(m_point.x, m_point.y, 0.0);
}

void KxRsStreetVertex::setVertex(const ZcGePoint3d& point) {
  assertWriteEnabled(1, 1);
  m_point = ZcGePoint3d(point.x, point.y, 0.0);
}

double KxRsStreetVertex::getRadius() const {
  assertReadEnabled();
  return m_radius;
}

void KxRsStreetVertex::setRadius(double radius) {
  assertWriteEnabled(1, 1);
  m_radius = radius;
}

KxRsStreetVertex::KxJoinType KxRsStreetVertex::getJoinType() const {
  assertReadEnabled();
  return static_cast<KxJoinType>(m_joinType);
}

void KxRsStreetVertex::setJoinType(KxJoinType type) {
  assertWriteEnabled(1, 1);
  m_joinType = type;
}

// --- line weights, line types, scales ---

int KxRsStreetVertex::getThickness(int i) const {
  i = AbsIndex(i);
  return i < m_thicknesses.length() ? m_thicknesses[i] : 0;
}

void KxRsStreetVertex::setThicknessAt(int i, int weight) {
  assertWriteEnabled(1, 1);
  i = AbsIndex(i);
  if (i < m_thicknesses.length()) m_thicknesses[i] = weight;
}

void KxRsStreetVertex::appendThickness(int weight) {
  assertWriteEnabled(1, 1);
  m_thicknesses.append(weight);
}

void KxRsStreetVertex::removeThicknessAt(int i) {
  assertWriteEnabled(1, 1);
  i = AbsIndex(i);
  if (i < m_thicknesses.length()) m_thicknesses.removeAt(i);
}

void KxRsStreetVertex::removeThicknessAll() {
  assertWriteEnabled(1, 1);
  m_thicknesses.removeAll();
}

int KxRsStreetVertex::ThicknessNum() const {
  assertReadEnabled();
  return m_thicknesses.length();
}

ZcDbObjectId KxRsStreetVertex::getLineType(int i) const {
  assertReadEnabled();
  return m_lineTypes[i];
}

void KxRsStreetVertex::setLineTypeAt(int i, const ZcDbObjectId& id) {
  assertWriteEnabled(1, 1);
  m_lineTypes[i] = id;
}

void KxRsStreetVertex::appendLineType(const ZcDbObjectId& id) {
  assertWriteEnabled(1, 1);
  m_lineTypes.append(id);
}

void KxRsStreetVertex::removeLineTypeAt(int i) {
  assertWriteEnabled(1, 1);
  if (i >= 0 && i < m_lineTypes.length()) m_lineTypes.removeAt(i);
}

void KxRsStreetVertex::removeLineTypeAll() {
  assertWriteEnabled(1, 1);
  m_lineTypes.removeAll();
}

int KxRsStreetVertex::LineTypeCount() const {
  assertReadEnabled();
  return m_lineTypes.length();
}

double KxRsStreetVertex::getScale(int i) const {
  assertReadEnabled();
  return m_scales[i];
}

void KxRsStreetVertex::setScaleAt(int i, double scale) {
  assertWriteEnabled(1, 1);
  m_scales[i] = scale;
}

void KxRsStreetVertex::appendScale(double scale) {
  assertWriteEnabled(1, 1);
  m_scales.append(scale);
}

void KxRsStreetVertex::removeScaleAt(int i) {
  assertWriteEnabled(1, 1);
  if (i >= 0 && i < m_scales.length()) m_scales.removeAt(i);
}

void KxRsStreetVertex::removeScaleAll() {
  assertWriteEnabled(1, 1);
  m_scales.removeAll();
}

int KxRsStreetVertex::ScaleCount() const {
  assertReadEnabled();
  return m_scales.length();
}

// --- widths and cross-sections ---

int KxRsStreetVertex::crossSection(KxRsStreetSection::COneSection& section) const {
  if (m_street3d == nullptr || m_sectionIndex == -1) return 0;
  // An index that names no cross-section raises the set's invalid-argument
  // exception.
  section = m_street3d->getSection().getSectionAt(m_sectionIndex);
  return 1;
}

double KxRsStreetVertex::getWidth(int i, int side) const {
  assertReadEnabled();
  i = AbsIndex(i);
  KxRsStreetSection::COneSection section;
  if (crossSection(section) > 0) {
    const CArray<KxRsStreetSection::KxBand>& bands = side > 0 ? section.leftBands : section.rightBands;
    const int n = static_cast<int>(bands.GetSize());
    if (n == 0) return 0.0;
    if (i == 0) return 0.0;
    return bands[i <= n ? i - 1 : n - 1].width;
  }
  if (i > m_leftWidths.length() - 1) return -1.0;
  const ZcArray<double>& widths = side > 0 ? m_leftWidths : m_rightWidths;
  double sum = 0.0;
  for (int k = 1; k <= i && k < widths.length(); ++k) sum += widths[k];
  return sum;
}

double KxRsStreetVertex::getWidthRelative(int i, int side) const {
  assertReadEnabled();
  i = AbsIndex(i);
  if (i > m_leftWidths.length() - 1) return -1.0;
  const ZcArray<double>& widths = side > 0 ? m_leftWidths : m_rightWidths;
  return i < widths.length() ? widths[i] : -1.0;
}

void KxRsStreetVertex::setWidthAt(int i, double left, double right) {
  assertWriteEnabled(1, 1);
  i = AbsIndex(i);
  if (i > m_leftWidths.length() - 1 || i >= m_rightWidths.length()) return;
  m_leftWidths[i] = left;
  m_rightWidths[i] = right;
}

void KxRsStreetVertex::setWidthSingleAt(int i, int side, double width) {
  assertWriteEnabled(1, 1);
  i = AbsIndex(i);
  if (i > m_leftWidths.length() - 1) return;
  ZcArray<double>& widths = side == -1 ? m_leftWidths : m_rightWidths;
  if (i < widths.length()) widths[i] = width;
}

void KxRsStreetVertex::appendWidth(double left, double right) {
  assertWriteEnabled(1, 1);
  m_leftWidths.append(left);
  m_rightWidths.append(right);
}

void KxRsStreetVertex::removeWidthAt(int i) {
  assertWriteEnabled(1, 1);
  i = AbsIndex(i);
  if (i < m_leftWidths.length()) m_leftWidths.removeAt(i);
  if (i < m_rightWidths.length()) m_rightWidths.removeAt(i);
}

void KxRsStreetVertex::removeWidthAll() {
  assertWriteEnabled(1, 1);
  m_leftWidths.removeAll();
  m_rightWidths.removeAll();
}

int KxRsStreetVertex::WidthNum() const {
  KxRsStreetSection::COneSection section;
  if (crossSection(section) > 0)
    return 1 + static_cast<int>(std::max(section.leftBands.GetSize(), section.rightBands.GetSize()));
  return m_leftWidths.length();
}

int KxRsStreetVertex::getSectionIndex() const {
  assertReadEnabled();
  return m_sectionIndex;
}

void KxRsStreetVertex::setSectionIndex(int index) {
  assertWriteEnabled(1, 1);
  m_sectionIndex = index;
}

double KxRsStreetVertex::getSlope(int i, int side) const {
  if (m_street3d == nullptr) return 0.0;
  // The index is not tested for -1: any index that names no cross-section
  // raises the set's invalid-argument exception.
  const KxRsStreetSection::COneSection section = m_street3d->getSection().getSectionAt(m_sectionIndex);
  const CArray<KxRsStreetSection::KxBand>& bands = side > 0 ? section.leftBands : section.rightBands;
  const int n = static_cast<int>(bands.GetSize());
  // A side without bands has no last band to answer with.
  if (n == 0) return 0.0;
  i = AbsIndex(i);
  return bands[i >= 1 && i <= n ? i - 1 : n - 1].slope;
}

ZcCmColor KxRsStreetVertex::getBandColor(int i, int side) const {
  if (m_street3d == nullptr) return ZcCmColor();
  return m_street3d->getSection().getBandColor(m_sectionIndex, i - 1, side);
}

ZcGePoint3d KxRsStreetVertex::getVertexOffset(ZcGeVector3d direction, double d) const {
  assertReadEnabled();
  d = std::fabs(d);
  const ZcGePoint3d start(m_point.x, m_point.y, 0.0);
  if (d == 0.0) return start;
  direction.normalize(ZcGeContext::gTol);
  const double planLength = std::hypot(direction.x, direction.y);
  // The segment of length 2d·planLength holds the point only when it is at
  // least d long.
  if (!(2.0 * planLength >= 1.0)) return ZcGePoint3d(0.0, 0.0, 0.0);
  return ZcGePoint3d(start.x + d * direction.x / planLength, start.y + d * direction.y / planLength, 0.0);
}

// --- filing ---

Zcad::ErrorStatus KxRsStreetVertex::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writePoint3d(m_point);
  filer->writeDouble(m_radius);
  filer->writeUInt32(static_cast<std::uint32_t>(m_joinType));
  const int n = m_leftWidths.length();
  filer->writeUInt32(static_cast<std::uint32_t>(n));
  for (int i = 0; i < n; ++i) filer->writeDouble(m_leftWidths[i]);
  for (int i = 0; i < n; ++i) filer->writeDouble(i < m_rightWidths.length() ? m_rightWidths[i] : 0.0);
  filer->writeUInt32(static_cast<std::uint32_t>(m_thicknesses.length()));
  for (int i = 0; i < m_thicknesses.length(); ++i) filer->writeUInt32(static_cast<std::uint32_t>(m_thicknesses[i]));
  filer->writeUInt32(static_cast<std::uint32_t>(m_sectionIndex));
  filer->writeUInt32(static_cast<std::uint32_t>(m_lineTypes.length()));
  for (int i = 0; i < m_lineTypes.length(); ++i) filer->writeHardPointerId(ZcDbHardPointerId(m_lineTypes[i]));
  filer->writeUInt32(static_cast<std::uint32_t>(m_scales.length()));
  for (int i = 0; i < m_scales.length(); ++i) filer->writeDouble(m_scales[i]);
  return filer->filerStatus();
}

// Counts read from a record are checked against what is left of it: a
// damaged count would otherwise allocate without bound.

Zcad::ErrorStatus KxRsStreetVertex::dwgInFieldsVer0(ZcDbDwgFiler* filer) {
  assertWriteEnabled(1, 1);
  ZcGePoint3d point;
  filer->readPoint3d(&point);
  m_point = ZcGePoint3d(point.x, point.y, 0.0);
  filer->readDouble(&m_radius);
  std::uint32_t join = 0;
  filer->readUInt32(&join);
  m_joinType = static_cast<int>(join);
  std::uint32_t n = 0;
  if (filer->readUInt32(&n) != Zcad::eOk) return filer->filerStatus();
  if (!kxst::countFits(filer, n, 16)) return kxst::refuse(filer, Zcad::eInvalidInput);
  m_leftWidths.removeAll();
  m_rightWidths.removeAll();
  for (std::uint32_t i = 0; i < n; ++i) {
    double w = 0.0;
    if (filer->readDouble(&w) != Zcad::eOk) return filer->filerStatus();
    m_leftWidths.append(w);
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    double w = 0.0;
    if (filer->readDouble(&w) != Zcad::eOk) return filer->filerStatus();
    m_rightWidths.append(w);
  }
  std::uint32_t m = 0;
  if (filer->readUInt32(&m) != Zcad::eOk) return filer->filerStatus();
  if (!kxst::countFits(filer, m, 4)) return kxst::refuse(filer, Zcad::eInvalidInput);
  m_thicknesses.removeAll();
  for (std::uint32_t i = 0; i < m; ++i) {
    std::uint32_t t = 0;
    if (filer->readUInt32(&t) != Zcad::eOk) return filer->filerStatus();
    m_thicknesses.append(static_cast<int>(t));
    // Each line weight has its line type and scale: null and 0.0 here.
    m_lineTypes.append(ZcDbObjectId::kNull);
    m_scales.append(0.0);
  }
  std::uint32_t section = 0;
  if (filer->readUInt32(&section) != Zcad::eOk) return filer->filerStatus();
  m_sectionIndex = static_cast<int>(static_cast<std::int32_t>(section));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsStreetVertex::dwgInFieldsVer1(ZcDbDwgFiler* filer) {
  assertWriteEnabled(1, 1);
  if (const Zcad::ErrorStatus es = dwgInFieldsVer0(filer); es != Zcad::eOk) return es;
  m_lineTypes.removeAll();
  std::uint32_t count = 0;
  if (filer->readUInt32(&count) != Zcad::eOk) return filer->filerStatus();
  if (!kxst::countFits(filer, count, 8)) return kxst::refuse(filer, Zcad::eInvalidInput);
  for (std::uint32_t i = 0; i < count; ++i) {
    ZcDbHardPointerId id;
    if (filer->readHardPointerId(&id) != Zcad::eOk) return filer->filerStatus();
    m_lineTypes.append(ZcDbObjectId(id));
  }
  m_scales.removeAll();
  if (filer->readUInt32(&count) != Zcad::eOk) return filer->filerStatus();
  if (!kxst::countFits(filer, count, 8)) return kxst::refuse(filer, Zcad::eInvalidInput);
  for (std::uint32_t i = 0; i < count; ++i) {
    double scale = 0.0;
    if (filer->readDouble(&scale) != Zcad::eOk) return filer->filerStatus();
    m_scales.append(scale);
  }
  return filer->filerStatus();
}
