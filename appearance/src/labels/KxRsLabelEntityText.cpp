// The text component: template fill, placement, readability and drawing.
#include <appearance/KxRsLabelEntityText.h>

#include "KxRsLabelSupport.h"
#include "KxStCurvedText.h"
#include "KxStFieldList.h"

#include <appearance/KxRsLabelEntityLeader.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStDisplayProperties.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStObjectDataManager.h>
#include <appearance/KxStSemanticDataManager.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <db/LayerTableRecord.h>
#include <dbent/Curve.h>
#include <ed/Ucs.h>
#include <ge/GeArrays.h>
#include <ge/Matrix3d.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {


// The value formats of "SD:" and "OD:" fields, from the data managers.
KxStValue* SemanticFieldValue(const CString& name, ZcDbDatabase* db) {
  // A result of 0 from the manager is turned into null, which acadTextContents treats as a broken
  // field. The pointer that comes back passes to the caller, which keeps it in a unique_ptr.
  KxStValue* value = nullptr;
  return kxstSemanticDataManager()->getPropertyKxStValue(name, value, db) != 0 ? value : nullptr;
}
KxStValue* ObjectDataFieldValue(const CString& name, ZcDbDatabase*) {
  KxStValue* value = nullptr;
  return kxstObjectDataManager()->getPropertyKxStValue(name, value) != 0 ? value : nullptr;
}

// The index is narrowed to 16 bits, which holds the values passed in this file: 1 and 256, the
// host's by-layer color.
ZcCmColor ColorIndex(int index) {
  ZcCmColor c;
  c.setColorIndex(static_cast<Adesk::UInt16>(index));
  return c;
}

// Mirrors a host attachment left and right (1-3, 4-6, 7-9).
int KxRsLabelEntityTextMirrorLeftRight(int a) {
  // The centre attachments 2, 5 and 8 have no left or right side, so they come back unchanged, as
  // does a number outside 1 to 9. Mirroring twice gives the first value again.
  switch (a) {
    case 1: return 3;
    case 3: return 1;
    case 4: return 6;
    case 6: return 4;
    case 7: return 9;
    case 9: return 7;
    default: return a;
  }
}

// Mirrors a host attachment top and bottom (1-7, 2-8, 3-9).
int KxRsLabelEntityTextMirrorTopBottom(int a) {
  // Top left 1 becomes bottom left 7 and 8 becomes 2, so the column is kept. The middle row 4 to 6
  // falls through unchanged.
  if (a >= 1 && a <= 3) return a + 6;
  if (a >= 7 && a <= 9) return a - 6;
  return a;
}

// Moves the -pi to pi result of atan2 into the range from 0 up to 2 pi, which the readability test
// in acadEntity relies on for its comparison with one interval. For (0, -1) atan2 gives -pi/2 and
// the result is 3 pi/2.
double AngleOf(double x, double y) {
  double a = std::atan2(y, x);
  if (a < 0.0) a += 2.0 * std::numbers::pi;
  return a;
}

// Replaces every field "<[" name ... "]>" by `replacement`.
void ReplaceField(CString& text, const CString& name, const CString& replacement) {
  // The opening is built without the closing mark, so a format that follows the name inside the
  // field is found and replaced together with it.
  const CString open = CString(L"<[") + name;
  int from = 0;
  for (;;) {
    const int start = text.Find(open, from);
    if (start < 0) return;
    // A field that is opened but not closed ends the search, and the rest of the text stays as it
    // is.
    const int end = text.Find(L"]>", start);
    if (end < 0) return;
    text = text.Left(start) + replacement + text.Mid(end + 2);
    // The search goes on behind the replacement. acadTextContents can replace a broken field by
    // "<[name]>", which matches the opening again, so starting from the same place would loop
    // without end.
    from = start + replacement.GetLength();
  }
}


}  // namespace

// Color index 256 is by layer, and so is lineweight -1. The lineweight is stored as an unsigned
// 32-bit number (4294967295), which is why its users cast it to int32 before they make a
// ZcDb::LineWeight of it. Curved text, mask and border start switched off.
KxRsLabelEntityText::KxRsLabelEntityText(ZcDbObject* owner)
    : KxRsLabelEntity(owner),
      m_anchorEntity(CString(KxSt::kLabelAnchorObject), owner),
      m_anchorPoint(0, owner),
      m_contents(CString(L"Текст подписи"), owner),
      m_height(2.6, owner),
      m_angle(0.0, owner),
      m_attachment(KxSt::kTextAttachmentMiddleCenter, owner),
      m_justification(0, owner),
      m_offsetX(0.0, owner),
      m_offsetY(0.0, owner),
      m_color(ColorIndex(256), owner),
      m_lineweight(static_cast<std::uint32_t>(-1), owner),
      m_emptyValueMode(0, owner),
      m_allowCurvedText(0, owner),
      m_draggedShelfMode(0, owner),
      m_maskVisibility(0, owner),
      m_maskColor(ColorIndex(1), owner),
      m_maskGap(0.25, owner),
      m_maskWipeout(1, owner),
      m_borderVisibility(0, owner),
      m_borderType(0, owner),
      m_borderGap(0.1, owner),
      m_borderColor(ColorIndex(256), owner),
      m_borderLinetype(kxst::label::byBlockLinetype(), owner),
      m_borderLineweight(static_cast<std::uint32_t>(-1), owner) {
  // This property comes from the base class, so it is set in the body and not in the initializer
  // list.
  draggedVisibility().setValue(1);
}

// Runs the main constructor with a null owner so that the properties exist, then assigns the
// values. The copy therefore has no owner object until one is set.
KxRsLabelEntityText::KxRsLabelEntityText(const KxRsLabelEntityText& other) : KxRsLabelEntityText(nullptr) {
  *this = other;
}

// Every property takes the other's value and flags; each keeps its owner,
// and the base keeps the owner layout.
KxRsLabelEntityText& KxRsLabelEntityText::operator=(const KxRsLabelEntityText& other) = default;

KxRsLabelEntityText::~KxRsLabelEntityText() = default;

void KxRsLabelEntityText::setOwnerDbObject(ZcDbObject* owner) {
  KxRsLabelEntity::setOwnerDbObject(owner);
  // A new property has to be added to this list as well as to both filing methods; left out here,
  // it would keep its former owner when the component changes hands.
  setPropertiesOwner(owner,
                     {&m_anchorEntity, &m_anchorPoint,    &m_contents,        &m_height,           &m_angle,
                      &m_attachment,   &m_justification,  &m_offsetX,         &m_offsetY,          &m_color,
                      &m_lineweight,   &m_emptyValueMode, &m_allowCurvedText, &m_draggedShelfMode, &m_maskVisibility,
                      &m_maskColor,    &m_maskGap,        &m_maskWipeout,     &m_borderVisibility, &m_borderType,
                      &m_borderGap,    &m_borderColor,    &m_borderLinetype,  &m_borderLineweight});
}

// The caller owns the copy. KxRsLabelLayout's assignment uses this to duplicate its components and
// then gives each copy its new layout.
KxRsLabelEntity* KxRsLabelEntityText::clone() const { return new KxRsLabelEntityText(*this); }

// KxRsLabelLayout::removeAt asks this of its components to find those that hang on the one being
// removed.
int KxRsLabelEntityText::isAnchor(const CString& name) const { return anchorEntity().value() == name ? 1 : 0; }

void KxRsLabelEntityText::removeAnchor(const CString& name) { resetAnchorPair(m_anchorEntity, m_anchorPoint, name); }

int KxRsLabelEntityText::checkAnchor(const CString& name) const {
  const CString anchor = anchorEntity().value();
  return checkAnchorNames(name, &anchor, 1);
}

int KxRsLabelEntityText::setAnchorEntity(const CString& name) {
  return setAnchorPair(m_anchorEntity, m_anchorPoint, name);
}

// --- template ---

void KxRsLabelEntityText::getValueList(CStringArray& names, CStringArray& formats) const {
  // The two arrays run in parallel: acadTextContents uses formats[i] for the field names[i].
  kxst::CollectValueFields(contents().value(), names, formats);
}

// Collects the fields of the template, finds a value object for each and lets it write itself into
// the text. An empty result makes makeText return null, so the component is then neither drawn nor
// able to give points to others.
CString KxRsLabelEntityText::acadTextContents() const {
  CString text = contents().value();
  CStringArray names, formats;
  // Fields are collected once, from the unfilled template. Text that a value brings in adds no
  // further entries to the list.
  getValueList(names, formats);
  KxStFeatureData* data = featureData();
  ZcDbDatabase* db = kxst::label::workingDatabase();
  KxStSettingsDrawing* settings = kxstSettingsDrawing(db);

  for (int i = 0; i < names.GetSize(); ++i) {
    const CString name = names[i];
    std::unique_ptr<KxStValue> value;
    // The marks are looked for anywhere in the name, and "SD:" is tested before "OD:". A name with
    // neither is looked up among the values of the labelled object.
    if (name.Find(L"SD:") >= 0) {
      value.reset(SemanticFieldValue(name, db));
    } else if (name.Find(L"OD:") >= 0) {
      value.reset(ObjectDataFieldValue(name, db));
    } else if (data != nullptr) {
      // The declared value belongs to the feature data, so a clone is taken: its format is changed
      // below and the unique_ptr deletes it at the end of the pass.
      if (const KxStValue* declared = data->valueAt(name); declared != nullptr) value.reset(declared->clone());
    }

    // No value object means the field name is unknown, which is a different case from a known
    // field without data. The field is either reduced to "<[name]>", losing its format, or
    // removed. Without drawing settings it is removed.
    if (!value) {
      const bool show = settings != nullptr && settings->showBrokenPropertyName() != 0;
      ReplaceField(text, name, show ? CString(L"<[") + name + L"]>" : CString());
      continue;
    }

    // The format written in the template replaces the one the value came with, and has to be in
    // place before insertValue runs.
    value->setFormatString(formats[i]);
    COleVariant variant;
    // Without feature data nothing can be fetched, so a known field then takes the empty-value
    // path below.
    const int fetched = data != nullptr ? data->getValue(value->name(), variant, value.get()) : 0;
    if (fetched != 0) {
      // Any number-kind value the object already wrote as text (a station,
      // the radii of a compound curve), not only a station, goes in as that
      // text: formatted as a number it would show the variant's unused
      // number field instead of the value, a plainly wrong label.
      if (value->valueType() != KxSt::kValueString && variant.vt == VT_BSTR)
        value->insertValue(text, CString(variant.bstrVal != nullptr ? variant.bstrVal : L""));
      else
        value->insertValue(text, variant);
      continue;
    }
    // Mode 0 inserts an empty string, mode 2 the string from the drawing settings, or an empty one
    // without settings. Mode 1 gives up the whole text, so a single missing value hides the
    // component. Another mode leaves the field in the text.
    switch (emptyValueMode().value()) {
      case 0: value->insertValue(text, CString()); break;
      case 1: return CString();
      case 2: value->insertValue(text, settings != nullptr ? settings->emptyValueString() : CString()); break;
      default: break;
    }
  }
  // Done after the fill, so it reaches dollar signs that came in with values as well as those of
  // the template: "$25" becomes "Ø25".
  text.Replace(L"$", L"Ø");
  return text;
}

// --- placement ---

bool KxRsLabelEntityText::anchorFlipsText() const {
  // A missing anchor, or one that is not a leader, gives false. The result mirrors the attachment
  // in acadEntity and goes together with the swap of start and end in anchorPointAndDirection.
  const KxRsLabelEntity* anchor = anchorComponent(anchorEntity().value());
  const KxRsLabelEntityLeader* leader = anchor != nullptr ? anchor->asLeader() : nullptr;
  return leader != nullptr && leader->needFlipText() != 0;
}

bool KxRsLabelEntityText::anchorPointAndDirection(ZcGePoint2d& point, ZcGeVector2d& direction) const {
  // Both results are cleared first because the path for a missing anchor component returns true
  // without filling them.
  point.set(0.0, 0.0);
  direction.set(0.0, 0.0);
  const CString anchorName = anchorEntity().value();
  const unsigned long code = anchorPoint().value();
  if (anchorName != KxSt::kLabelAnchorObject) {
    // Asking an anchor for its point makes it place itself, which for a text anchor leads back
    // into this method for its own anchor. The guard and the own-name test give up here, so that a
    // text hung on itself or on a ring of components does not recurse without end.
    FollowGuard guard(this);
    if (!guard || isOwnName(anchorName)) return false;
    const KxRsLabelEntity* anchor = anchorComponent(anchorName);
    // A name without a component counts as success with a zero point and direction, so the text is
    // placed from the origin and not hidden.
    if (anchor == nullptr) return true;
    unsigned long used = code;
    if (const KxRsLabelEntityLeader* leader = anchor->asLeader(); leader != nullptr && leader->needFlipText()) {
      // With a leader that asks for flipped text, the start code picks the end and the end code
      // the start. Other codes are passed on unchanged.
      if (used == kPointStart)
        used = kPointEnd;
      else if (used == kPointEnd)
        used = kPointStart;
    }
    point = anchor->acadPointLocation(static_cast<unsigned char>(used));
    direction = anchor->acadDirection();
    // An anchor that has no place, such as a text whose template came out empty, leaves this text
    // without a place too.
    return !isNoPoint(point);
  }
  KxStFeatureData* data = featureData();
  if (data == nullptr) return false;
  // On the labelled object the point comes from the feature data, while the direction follows the
  // layout's orientation reference.
  if (data->getLocation(code, point, this) == 0) return false;
  direction = ownerLayout()->referenceDirection(code);
  return !isNoPoint(point);
}

// The offsets are multiplied by the scale factor and laid off along the anchor direction and its
// left-hand normal. From (10, 10) with direction (1, 0), scale 2 and offsets 3 and 1, the text
// lands at (16, 12); on a flipped label that is not dragged it lands at (16, 8).
ZcGePoint2d KxRsLabelEntityText::acadTextPointLocation() const {
  const double s = scaleFactor();
  ZcGePoint2d point;
  ZcGeVector2d direction;
  if (!anchorPointAndDirection(point, direction)) return noPoint();
  KxStFeatureData* data = featureData();
  const bool dragged = data != nullptr && data->isDragged() != 0;
  // The drag moves the anchor point itself, and the component's own offsets are then counted from
  // the moved point.
  if (dragged) point += data->getDraggedOffset();
  direction.normalize();
  // Flipping reverses just the sideways offset, and a dragged label ignores it. acadEntity mirrors
  // the attachment top to bottom under the same condition, so the two tests have to stay alike.
  const double sign = data != nullptr && data->isFlipped() != 0 && !dragged ? -1.0 : 1.0;
  if (offsetX().value() != 0.0) point += direction * (offsetX().value() * s);
  if (offsetY().value() != 0.0) point += direction.perpVector() * (sign * offsetY().value() * s);
  return point;
}

// Takes the direction of the anchor or of the layout's reference, then turns it by the component's
// own angle and by the rotation of the label.
ZcGeVector2d KxRsLabelEntityText::acadDirection() const {
  ZcGeVector2d direction(0.0, 0.0);
  const CString anchorName = anchorEntity().value();
  if (anchorName != KxSt::kLabelAnchorObject) {
    FollowGuard guard(this);
    // A refused guard gives the zero vector, which acadEntity recognises: it then leaves the
    // text's direction unset.
    if (!guard) return direction;
    if (const KxRsLabelEntity* anchor = anchorComponent(anchorName); anchor != nullptr) {
      anchor->acadPointLocation(static_cast<unsigned char>(anchorPoint().value()));
      direction = anchor->acadDirection();
    }
  } else if (ownerLayout() != nullptr) {
    KxStFeatureData* data = featureData();
    const unsigned long code = anchorPoint().value();
    ZcGePoint2d unused;
    data->getLocation(code, unused, this);  // the answer is not used
    direction = ownerLayout()->referenceDirection(code);
  }
  direction.normalize();
  direction = kxst::label::turned(direction, angle().value());
  KxStFeatureData* data = featureData();
  // kNoValue marks a label without a rotation of its own; it must not be used as an angle.
  if (data != nullptr && data->rotation() != KxSt::kNoValue) direction = kxst::label::turned(direction, data->rotation());
  return direction;
}

// Creates the text with style, height, contents and traits but no position; acadEntity and
// acadEntityLocal add that. The caller owns the result, which is null for an empty text.
ZcDbMText* KxRsLabelEntityText::makeText(const CString& text) const {
  if (text.IsEmpty()) return nullptr;
  auto* mtext = new ZcDbMText();
  ZcDbDatabase* db = kxst::label::workingDatabase();
  // The database defaults go first, because they would overwrite the style and the other
  // properties set below.
  if (db != nullptr) mtext->setDatabaseDefaults(db);
  ZcDbObjectId style = ownerLayout() != nullptr ? ownerLayout()->textStyle().value() : ZcDbObjectId::kNull;
  // A layout without a text style, or no layout at all, falls back to the current style of the
  // working database.
  if (style.isNull() && db != nullptr) style = db->textstyle();
  if (!style.isNull()) mtext->setTextStyle(style);
  // The stored height is multiplied by the scale: the default 2.6 at a scale factor of 2 gives a
  // text 5.2 high.
  mtext->setTextHeight(height().value() * scaleFactor());
  mtext->setContents(text);
  mtext->setColor(color().value(), true);
  // The inner cast brings back the sign, so that 4294967295 is again -1, by layer.
  mtext->setLineWeight(static_cast<ZcDb::LineWeight>(static_cast<std::int32_t>(lineweight().value())));
  return mtext;
}

ZcDbEntity* KxRsLabelEntityText::acadEntity() const {
  const ZcGePoint2d p = acadTextPointLocation();
  // The place is tested before the template is filled, so a text that cannot be placed costs no
  // value lookups.
  if (isNoPoint(p)) return nullptr;
  const CString t = acadTextContents();
  ZcDbMText* text = makeText(t);
  if (text == nullptr) return nullptr;
  text->setLocation(ZcGePoint3d(p.x, p.y, 0.0));

  // Attachments are stored from 0 and the host counts from 1, so a stored 4 becomes 5, middle
  // centre. The mirror functions below expect the host's numbers.
  int a = static_cast<int>(attachment().value()) + 1;
  if (anchorFlipsText()) a = KxRsLabelEntityTextMirrorLeftRight(a);
  KxStFeatureData* data = featureData();
  if (data != nullptr && data->isFlipped() != 0 && data->isDragged() == 0) a = KxRsLabelEntityTextMirrorTopBottom(a);

  ZcGeVector2d d = acadDirection();
  KxRsLabelLayout* layout = ownerLayout();
  if (layout != nullptr && layout->planReadableText().value() == 1) {
    ZcGeMatrix3d ucsToWorld;
    zcedGetCurrentUCS(ucsToWorld);
    // Readability is judged as the user sees the drawing, so the world direction is first brought
    // into the current UCS.
    const ZcGeMatrix3d worldToUcs = ucsToWorld.inverse();
    const ZcGeVector3d inUcs = worldToUcs * ZcGeVector3d(d.x, d.y, 0.0);
    const double bias = layout->planReadableBias().value();
    const double ang = AngleOf(inUcs.x, inUcs.y);
    // Text is turned when its angle lies strictly between the bias and 2 pi minus the bias. With
    // the layout's default of about 1.92 (110 degrees) the limits are 1.92 and 4.36: text at 180
    // degrees (3.14) is turned, while text at 90 degrees (1.57) stays.
    if (ang > bias && ang < 2.0 * std::numbers::pi - bias) {
      // Reversing the direction alone would swing the text to the other side of its insertion
      // point. Taking the opposite attachment as well keeps it on the same area.
      d = -d;
      a = convertAttachmentPointForReadable(static_cast<ZcDbMText::AttachmentPoint>(a));
    }
    const ZcGeVector3d axes = worldToUcs * ZcGeVector3d::kXAxis + worldToUcs * ZcGeVector3d::kYAxis;
    const double sum = AngleOf(axes.x, axes.y);
    if ((sum > std::numbers::pi / 2.0 && sum < std::numbers::pi) || (sum > 3.0 * std::numbers::pi / 2.0 && sum < 2.0 * std::numbers::pi))
      text->setNormal(-ZcGeVector3d::kZAxis);
  }
  // A zero direction, from a refused guard or a missing anchor, is not passed on, and the text
  // keeps the direction it was created with.
  if (!d.isZeroLength()) text->setDirection(ZcGeVector3d(d.x, d.y, 0.0));
  text->setAttachment(static_cast<ZcDbMText::AttachmentPoint>(a));
  // This comes last because convertTextForReverse reads the finished rotation and attachment back
  // from the text.
  if (data != nullptr && data->isGraphReversed() != 0)
    convertTextForReverse(text);
  return text;
}

// Builds the same text at the origin along the X axis, without anchor, flips or the readability
// turn. That makes it fit for measuring, as acadTextWidth does. The caller owns the result.
ZcDbEntity* KxRsLabelEntityText::acadEntityLocal() const {
  ZcDbMText* text = makeText(acadTextContents());
  if (text == nullptr) return nullptr;
  text->setLocation(ZcGePoint3d::kOrigin);
  text->setDirection(ZcGeVector3d::kXAxis);
  int a = static_cast<int>(attachment().value()) + 1;
  text->setAttachment(static_cast<ZcDbMText::AttachmentPoint>(a));
  KxStFeatureData* data = featureData();
  if (data != nullptr && data->isGraphReversed() != 0)
    convertTextForReverse(text);
  return text;
}

double KxRsLabelEntityText::acadTextWidth() const {
  std::unique_ptr<ZcDbEntity> text(acadEntityLocal());
  if (!text) return 0.0;
  ZcDbExtents extents;
  // Extents are aligned to the axes, so their X size is the text width just because the local text
  // runs along X. Failure to get them counts as width 0, like an empty text.
  if (text->getGeomExtents(extents) != Zcad::eOk) return 0.0;
  return std::fabs(extents.maxPoint().x - extents.minPoint().x);
}

// Swaps the attachment to suit a reversed graph. Text along X is mirrored left to right (1 becomes
// 3), upright text at plus or minus 90 degrees top to bottom (1 becomes 7). At other angles the
// attachment stays.
void KxRsLabelEntityText::convertTextForReverse(ZcDbMText* text) const {
  const double r = text->rotation();
  const int a = text->attachment();
  if (std::fabs(r) <= 1e-8)
    text->setAttachment(static_cast<ZcDbMText::AttachmentPoint>(KxRsLabelEntityTextMirrorLeftRight(a)));
  else if (std::fabs(std::fabs(r) - std::numbers::pi / 2.0) <= 1e-8)
    text->setAttachment(static_cast<ZcDbMText::AttachmentPoint>(KxRsLabelEntityTextMirrorTopBottom(a)));
  const double dx = offsetX().value();
  if (dx != 0.0) text->setLocation(text->location() + ZcGeVector3d(-2.0 * dx, 0.0, 0.0));
}

// Builds the complete text on each call and measures it, so the points include drag, flips and the
// readability turn. Components anchored to this one get their place through it.
ZcGePoint2d KxRsLabelEntityText::acadPointLocation(unsigned char code) const {
  std::unique_ptr<ZcDbEntity> entity(acadEntity());
  auto* text = ZcDbMText::cast(entity.get());
  // A text that is empty or cannot be placed reports noPoint, which dependent components test for.
  if (text == nullptr) return noPoint();
  ZcGePoint3dArray corners;
  if (text->getBoundingPoints(corners) != Zcad::eOk || corners.length() < 4) return noPoint();
  auto p2 = [](const ZcGePoint3d& p) { return ZcGePoint2d(p.x, p.y); };
  // The host returns the corners as top left, top right, bottom left, bottom right. These sides
  // belong to the text, so on turned text the top need not be uppermost in the drawing.
  const ZcGePoint2d tl = p2(corners[0]), tr = p2(corners[1]), bl = p2(corners[2]), br = p2(corners[3]);
  auto mid = [](const ZcGePoint2d& a, const ZcGePoint2d& b) { return ZcGePoint2d((a.x + b.x) / 2, (a.y + b.y) / 2); };
  const ZcGePoint2d ml = mid(tl, bl), mr = mid(tr, br);
  switch (code) {
    case kPointTopLeft: return tl;
    case kPointTopCenter: return mid(tl, tr);
    case kPointTopRight: return tr;
    case kPointMiddleLeft: return ml;
    case kPointCenter: return mid(ml, mr);
    case kPointMiddleRight: return mr;
    case kPointBottomLeft: return bl;
    case kPointBottomCenter: return mid(bl, br);
    case kPointBottomRight: return br;
    // Codes that name no place on a text box give the origin and not noPoint, so a caller takes it
    // as a real point.
    default: return ZcGePoint2d(0.0, 0.0);
  }
}

// The layout has to permit curved text, the component has to ask for it, and its own angle has to
// be zero. drawEntity also needs a curve to follow.
int KxRsLabelEntityText::isCurvedText() const {
  const KxRsLabelLayout* layout = ownerLayout();
  if (layout == nullptr || layout->allowCurvedText() != 1) return 0;
  return allowCurvedText().value() == 1 && std::fabs(angle().value()) <= 1e-8 ? 1 : 0;
}

ZcDbMText::AttachmentPoint KxRsLabelEntityText::convertAttachmentPointFromKxToAc(
    const KxSt::TextAttachmentType& attachment) {
  return static_cast<ZcDbMText::AttachmentPoint>(static_cast<int>(attachment) + 1);
}

ZcDbMText::AttachmentPoint KxRsLabelEntityText::convertAttachmentPointForReadable(
    const ZcDbMText::AttachmentPoint& attachment) {
  // Takes the opposite place through the centre of the 3 by 3 grid: 1 becomes 9, 4 becomes 6 and 5
  // stays. Attachments outside the grid are returned unchanged.
  const int a = attachment;
  if (a >= 1 && a <= 9) return static_cast<ZcDbMText::AttachmentPoint>(10 - a);
  return attachment;
}

// --- drawing ---

void KxRsLabelEntityText::drawEntity(ZcGiWorldDraw* worldDraw, ZcDbEntity* labelEntity, ZcDbEntity* labelledEntity,
                                     int flag) const {
  if (worldDraw == nullptr || !kxst::label::componentShown(*this, worldDraw)) return;
  std::unique_ptr<ZcDbEntity> entity(acadEntity());
  auto* text = ZcDbMText::cast(entity.get());
  if (text == nullptr) return;
  // A labelled entity that is not a curve gives null here, and the text is then drawn straight
  // even if curved text is enabled.
  ZcDbCurve* curve = ZcDbCurve::cast(labelledEntity);

  kxst::label::ComponentLayer layer(worldDraw, ownerLayout(), labelEntity, text, L"KxRsLabelEntityText", 619);
  if (layer.hidden()) return;
  const bool curved = isCurvedText() == 1 && curve != nullptr;
  // Mask and border come before the text, so that the mask fill does not cover it. A flag other
  // than 0 draws the text alone.
  if (flag == 0) {
    ZcDbLayerTableRecord* record = layer.record();
    // By-layer and by-block settings are resolved here against the layer record and the label
    // entity, since the border functions get final values.
    const ZcCmColor border = kxstConvertLogicalToRealColor(borderColor().value(), record, labelEntity);
    const ZcDb::LineWeight borderWeight = kxstConvertLogicalToRealLineweight(
        static_cast<ZcDb::LineWeight>(static_cast<std::int32_t>(borderLineweight().value())), record, labelEntity);
    const ZcDbObjectId borderType_ = kxstConvertLogicalToRealLinetype(borderLinetype().value(), record, labelEntity);
    const ZcCmColor mask = kxstConvertLogicalToRealColor(maskColor().value(), record, labelEntity);
    const int wipeout = maskWipeout().value();
    // Wipeout hides what lies below by filling with the background color; otherwise the mask's own
    // color is used.
    const ZcCmColor fill = wipeout == 1 ? kxstBackgroundColor(worldDraw) : mask;
    if (curved) {
      kxst::drawCurvedMTextBorder(worldDraw, text, curve, const_cast<KxRsLabelEntityText*>(this),
                                  static_cast<int>(borderType().value()),
                                  borderGap().value(), borderVisibility().value(), maskVisibility().value(), border,
                                  borderType_, borderWeight, wipeout, fill);
    } else {
      kxstDrawMTextBorder(worldDraw, text, static_cast<int>(borderType().value()), borderGap().value(),
                          borderVisibility().value(), maskVisibility().value(), border, borderType_, borderWeight,
                          wipeout, fill);
    }
  }
  // Set after the border, which is drawn with its own color, linetype and weight, so that the text
  // gets its own traits.
  kxst::label::setResolvedTraits(worldDraw, layer.record(), labelEntity, color().value(), nullptr,
                                 static_cast<ZcDb::LineWeight>(static_cast<std::int32_t>(lineweight().value())));
  if (curved) {
    kxst::drawCurvedMText(worldDraw, text, curve, const_cast<KxRsLabelEntityText*>(this));
  } else {
    kxstDrawMText(worldDraw, text);
  }
}

// --- filing ---

Zcad::ErrorStatus KxRsLabelEntityText::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = KxRsLabelEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // This order is the record format and has to match dwgInFields. The curved-text flag stands last
  // although it is declared earlier, because it joined the record in version 5.
  return kxst::label::writeVersionedProperties(
      filer, kCurrentVersionNumber,
      {&m_anchorEntity, &m_anchorPoint,    &m_contents,         &m_height,         &m_angle,
       &m_attachment,   &m_justification,  &m_offsetX,          &m_offsetY,        &m_color,
       &m_lineweight,   &m_emptyValueMode, &m_draggedShelfMode, &m_maskVisibility, &m_maskColor,
       &m_maskGap,      &m_maskWipeout,    &m_borderVisibility, &m_borderType,     &m_borderGap,
       &m_borderColor,  &m_borderLinetype, &m_borderLineweight, &m_allowCurvedText});
}

Zcad::ErrorStatus KxRsLabelEntityText::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = KxRsLabelEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  assertWriteEnabled();
  std::uint32_t version = 0;
  if ((es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version)) != Zcad::eOk) return es;
  // Version 0 carries none of the component's own properties, so they keep their current values.
  if (version == 0) return filer->filerStatus();
  using kxst::label::readProperties;
  es = readProperties(filer, {&m_anchorEntity, &m_anchorPoint, &m_contents, &m_height, &m_angle, &m_attachment,
                              &m_justification, &m_offsetX, &m_offsetY, &m_color, &m_lineweight});
  if (es != Zcad::eOk) return es;
  // Properties that a record's version lacks keep their current values. A version 1 record goes
  // straight from the lineweight to the mask settings, with no empty-value mode, shelf mode or
  // curved-text flag.
  if (version >= 2 && (es = readProperties(filer, {&m_emptyValueMode})) != Zcad::eOk) return es;
  if (version == 3) {
    // Version 3 kept the dragged visibility here, between the empty-value
    // mode and the shelf mode.
    KxStPropertyBoolean dragged(draggedVisibility().value(), nullptr);
    if ((es = dragged.dwgInFields(filer)) != Zcad::eOk) return es;
    draggedVisibility().setValue(dragged.value());
  }
  if (version >= 3 && (es = readProperties(filer, {&m_draggedShelfMode})) != Zcad::eOk) return es;
  es = readProperties(filer, {&m_maskVisibility, &m_maskColor, &m_maskGap, &m_maskWipeout, &m_borderVisibility,
                              &m_borderType, &m_borderGap, &m_borderColor, &m_borderLinetype, &m_borderLineweight});
  if (es != Zcad::eOk) return es;
  if (version >= 5 && (es = readProperties(filer, {&m_allowCurvedText})) != Zcad::eOk) return es;
  return filer->filerStatus();
}
