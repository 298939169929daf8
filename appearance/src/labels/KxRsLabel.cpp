// Label items drawn as part of their object.
#include <appearance/KxRsLabel.h>

#include <appearance/KxDbLabelStyle.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <ge/GeTol.h>

namespace {

// Keeps the state of one label (style, switches and offset), files it and draws it through its
// style. The offset decides most of the behaviour: when it is zero within the general tolerance
// the label counts as not dragged, and only then does drawLabel hand over to the layout of the
// style. The same offset is a shift from the anchor for a normal label and a location in its own
// right for a pinned one.
bool isZeroOffset(const ZcGeVector2d& offset) { return offset.isEqualTo(ZcGeVector2d(0.0, 0.0), ZcGeContext::gTol); }

}  // namespace

KxRsLabel::KxRsLabel(ZcDbObject* owner)
    : KxRsObject(owner), m_bVisibility(1), m_bIsFlip(0), m_bIsPinned(0), m_offset(0.0, 0.0) {}

KxRsLabel::~KxRsLabel() = default;

ZcDbObjectId KxRsLabel::styleId() const {
  assertReadEnabled();
  return m_styleId;
}

void KxRsLabel::setStyleId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_styleId = id;
}

int KxRsLabel::visibility() const {
  assertReadEnabled();
  return m_bVisibility;
}

void KxRsLabel::setVisibility(int visibility) {
  assertWriteEnabled();
  m_bVisibility = visibility;
}

int KxRsLabel::isFlip() const {
  assertReadEnabled();
  return m_bIsFlip;
}

void KxRsLabel::setIsFlip(int flip) {
  assertWriteEnabled();
  m_bIsFlip = flip;
}

int KxRsLabel::isPinned() const {
  assertReadEnabled();
  return m_bIsPinned;
}

void KxRsLabel::setIsPinned(int pinned) {
  assertWriteEnabled();
  m_bIsPinned = pinned;
}

ZcGeVector2d KxRsLabel::offset() const {
  assertReadEnabled();
  return m_offset;
}

void KxRsLabel::setOffset(const ZcGeVector2d& offset) {
  assertWriteEnabled();
  m_offset = offset;
}

int KxRsLabel::isDragged() const {
  assertReadEnabled();
  return isZeroOffset(m_offset) ? 0 : 1;
}

// The anchor matters only while the label is not pinned. With anchor (10, 5) and offset (2, 1) the
// result is (12, 6), but for a pinned label it is (2, 1). z is 0 in both cases.
ZcGePoint3d KxRsLabel::position(const ZcGePoint2d& anchor) const {
  assertReadEnabled();
  if (m_bIsPinned != 0) return ZcGePoint3d(m_offset.x, m_offset.y, 0.0);
  ZcGePoint3d result(anchor.x, anchor.y, 0.0);
  if (!isZeroOffset(m_offset)) {
    result.x += m_offset.x;
    result.y += m_offset.y;
  }
  return result;
}

void KxRsLabel::drawLabel(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* labelledEntity) {
  // No style (its open failed in a caller that did not stop) draws nothing
  // instead of crashing the host.
  if (style == nullptr || !isZeroOffset(offset())) return;
  style->assertReadEnabled();
  // Reached only for a label that is not dragged. The style has to be open at least for read,
  // which the line before asserts.
  style->layout().drawLayout(draw, labelledEntity);
}

Zcad::ErrorStatus KxRsLabel::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The order from here on is the one dwgInFields expects for version 1.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeHardPointerId(m_styleId);
  filer->writeBoolean(m_bVisibility);
  filer->writeBoolean(m_bIsFlip);
  filer->writeBoolean(m_bIsPinned);
  filer->writeVector2d(m_offset);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsLabel::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  // A failed read goes on with the version as it was; only a newer one stops here.
  if (kxob::dwgInVersion(filer, kCurrentVersionNumber, version) == Zcad::eMakeMeProxy) return Zcad::eMakeMeProxy;
  // Any other version, including the 0 left by a failed read, skips the fields, so the label keeps
  // the values it has.
  if (version == 1) {
    ZcDbHardPointerId style = m_styleId;
    filer->readHardPointerId(&style);
    m_styleId = style;
    filer->readBoolean(&m_bVisibility);
    filer->readBoolean(&m_bIsFlip);
    filer->readBoolean(&m_bIsPinned);
    filer->readVector2d(&m_offset);
  }
  return filer->filerStatus();
}
