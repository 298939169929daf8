// KxRsLabelEntity: the abstract base of the label components (line, text,
// block, leader) that a label layout (KxRsLabelLayout) holds in drawing
// order. A component places itself relative to the labelled object (the
// reserved anchor name "<ОБЪЕКТ>", with a location number of the layout's
// feature data) or to a point of another component of the same layout,
// found by name; it draws itself into a world draw and represents itself by
// a plain host entity.
//
// The base holds the name (unique within the layout), a description, the
// common display switches and the station-data names, and files them inline
// (version 3) before the fields of the derived kind. The record belongs to
// its owning database object (the label style): accessors assert read or
// write access on it.
//
// Anchors never form a cycle: anchoring a component to itself or to a
// component whose own anchor chain leads back to it is refused. Location
// queries also guard against a cycle that a damaged drawing might carry:
// a component whose query comes back to it answers "no point" instead of
// recursing without end until the stack overflows.
#pragma once

#include <appearance/KxStProperty.h>

#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>
#include <initializer_list>

class KxRsLabelEntityBlock;
class KxRsLabelEntityLeader;
class KxRsLabelEntityLine;
class KxRsLabelEntityText;
class KxRsLabelLayout;
class KxStFeatureData;
class ZcDbDwgFiler;
class ZcDbEntity;
class ZcDbObject;
class ZcGiWorldDraw;

namespace KxSt {

// The reserved anchor name that stands for the labelled object itself.
inline constexpr const wchar_t* kLabelAnchorObject = L"<ОБЪЕКТ>";

// The kinds of label component.
enum LabelEntityType : int {
  kLabelEntityLine = 1,
  kLabelEntityText = 2,
  kLabelEntityBlock = 3,
  kLabelEntityLeader = 4,
};

// Which point of a label text lies on its insertion point; the host's MText
// attachment is the value plus 1.
enum TextAttachmentType : int {
  kTextAttachmentTopLeft = 0,
  kTextAttachmentTopCenter = 1,
  kTextAttachmentTopRight = 2,
  kTextAttachmentMiddleLeft = 3,
  kTextAttachmentMiddleCenter = 4,
  kTextAttachmentMiddleRight = 5,
  kTextAttachmentBottomLeft = 6,
  kTextAttachmentBottomCenter = 7,
  kTextAttachmentBottomRight = 8,
};

}  // namespace KxSt

// Declares the members every component kind defines: construction, copy,
// and the overrides of the component interface (see KxRsLabelEntity).
#define KXRS_LABEL_COMPONENT_MEMBERS(CLASS, KIND)                                                        \
  explicit CLASS(ZcDbObject* owner = nullptr);                                                           \
  CLASS(const CLASS& other);                                                                             \
  CLASS& operator=(const CLASS& other);                                                                  \
  ~CLASS() override;                                                                                     \
  void setOwnerDbObject(ZcDbObject* owner) override;                                                     \
  KxSt::LabelEntityType type() const override { return KIND; }                                           \
  KxRsLabelEntity* clone() const override;                                                               \
  int isAnchor(const CString& name) const override;                                                      \
  void removeAnchor(const CString& name) override;                                                       \
  int checkAnchor(const CString& name) const override;                                                   \
  ZcDbEntity* acadEntity() const override;                                                               \
  ZcGePoint2d acadPointLocation(unsigned char code) const override;                                      \
  ZcGeVector2d acadDirection() const override;                                                           \
  void drawEntity(ZcGiWorldDraw* worldDraw, ZcDbEntity* labelEntity, ZcDbEntity* labelledEntity, int flag) \
      const override;                                                                                    \
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;                                    \
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

class KxRsLabelEntity : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 3;

  // Anchor point codes on a component.
  enum AnchorPointCode : unsigned char {
    kPointStart = 0,
    kPointMiddle = 1,
    kPointEnd = 2,
    kPointTopLeft = 3,
    kPointTopCenter = 4,
    kPointTopRight = 5,
    kPointMiddleLeft = 6,
    kPointCenter = 7,
    kPointMiddleRight = 8,
    kPointBottomLeft = 9,
    kPointBottomCenter = 10,
    kPointBottomRight = 11,
    kPointInsertion = 12,
  };

  ~KxRsLabelEntity() override;

  void setOwnerDbObject(ZcDbObject* owner) override;

  virtual KxSt::LabelEntityType type() const = 0;
  // A new component of the same kind, owned by the caller.
  virtual KxRsLabelEntity* clone() const = 0;
  // 1 when one of this component's anchors bears the name.
  virtual int isAnchor(const CString& name) const = 0;
  // Re-anchors every anchor bearing the name to the labelled object.
  virtual void removeAnchor(const CString& name) = 0;
  // Asked of a prospective anchor with the name of the component that wants
  // to anchor to it: 0 when that would close a cycle, else 1.
  virtual int checkAnchor(const CString& name) const = 0;
  // A new plain host entity showing the component in the label's frame,
  // owned by the caller; null when there is nothing to show.
  virtual ZcDbEntity* acadEntity() const;
  // The point an anchor point code names, or the no-point value.
  virtual ZcGePoint2d acadPointLocation(unsigned char code) const = 0;
  // The direction along which the component lies; (1, 0) in the base.
  virtual ZcGeVector2d acadDirection() const;
  // labelEntity: the entity whose drawing shows the label (its database
  // and layer are used); labelledEntity: the labelled object; flag: set
  // while a dragged label is drawn.
  virtual void drawEntity(ZcGiWorldDraw* worldDraw, ZcDbEntity* labelEntity, ZcDbEntity* labelledEntity,
                          int flag) const = 0;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  CString name() const;
  // 1 when renamed or already so named; 0 for the reserved name, an empty
  // name or a name another component of the layout has.
  int setName(const CString& name);
  CString description() const;
  void setDescription(const CString& description);

  KxRsLabelLayout* ownerLayout() const { return m_pOwnerLayout; }
  // 1 when some component of the owner layout is anchored to this one.
  int isNameUsed() const;

  KxRsLabelEntityLine* asLine() const;
  KxRsLabelEntityText* asText() const;
  KxRsLabelEntityBlock* asBlock() const;
  KxRsLabelEntityLeader* asLeader() const;

  KXST_PROPERTY_REF(KxStPropertyBoolean, visibility, m_visibility)
  KXST_PROPERTY_REF(KxStPropertyBoolean, isPlotGeneration, m_isPlotGeneration)
  KXST_PROPERTY_REF(KxStPropertyEnum, displayMode, m_displayMode)
  KXST_PROPERTY_REF(KxStPropertyString, elevationSD, m_elevationSD)
  KXST_PROPERTY_REF(KxStPropertyString, startElevationSD, m_startElevationSD)
  KXST_PROPERTY_REF(KxStPropertyString, endElevationSD, m_endElevationSD)
  KXST_PROPERTY_REF(KxStPropertyBoolean, draggedVisibility, m_draggedVisibility)

  CString elevationSDString() const;
  CString startElevationSDString() const;
  CString endElevationSDString() const;

protected:
  // The no-point value (-1e20, -1e20) and its test (host tolerance).
  static ZcGePoint2d noPoint();
  static bool isNoPoint(const ZcGePoint2d& point);

  explicit KxRsLabelEntity(ZcDbObject* owner = nullptr);
  KxRsLabelEntity(const KxRsLabelEntity& other);
  KxRsLabelEntity& operator=(const KxRsLabelEntity& other);

  friend class KxRsLabelLayout;
  void setOwnerLayout(KxRsLabelLayout* layout) { m_pOwnerLayout = layout; }

  // The owner layout's feature data, or null without a layout.
  KxStFeatureData* featureData() const;
  // Whether an anchor name is this component's own name (such an anchor
  // locates nothing).
  bool isOwnName(const CString& anchorName) const { return anchorName == m_strName; }
  // The other component of the owner layout with that name, or null (never
  // this component itself).
  KxRsLabelEntity* anchorComponent(const CString& name) const;
  // The output scale factor: the working drawing's output scale when the
  // layout uses scale, else 1.
  double scaleFactor() const;
  // The first location number of the feature data (0 when it has none).
  unsigned long firstLocationNumber() const;
  // The steps shared by every anchor setter, on one pair of anchor name and
  // anchor point code.
  int setAnchorPair(KxStPropertyString& anchorName, KxStPropertyEnum& anchorPoint, const CString& name);
  // checkAnchor over a list of anchor names (see the class comment).
  int checkAnchorNames(const CString& name, const CString* anchors, int count) const;
  // removeAnchor on one pair: an anchor bearing the name goes back to the
  // labelled object at its first location.
  void resetAnchorPair(KxStPropertyString& anchorName, KxStPropertyEnum& anchorPoint, const CString& name);
  // The location of an anchored point of a line or block: the anchor's
  // point (the labelled object's location or another component's point),
  // moved by the dragged offset when the label is dragged and composed,
  // then by the offsets (scaled) along and across the anchor direction;
  // the no-point value when the anchor locates nothing.
  ZcGePoint2d anchoredLocation(const CString& anchorName, unsigned long code, double xOffset, double yOffset) const;
  // Hands the owner on to the properties of a derived kind.
  static void setPropertiesOwner(ZcDbObject* owner, std::initializer_list<KxStProperty*> properties);

  // Marks this component as following its anchor for the life of the
  // guard; a second guard while the first lives reports a cycle (false).
  class FollowGuard {
  public:
    explicit FollowGuard(const KxRsLabelEntity* component);
    ~FollowGuard();
    FollowGuard(const FollowGuard&) = delete;
    FollowGuard& operator=(const FollowGuard&) = delete;
    explicit operator bool() const { return m_entered; }

  private:
    const KxRsLabelEntity* m_component;
    bool m_entered;
  };

private:
  CString m_strName;
  CString m_strDescription;
  KxStPropertyBoolean m_visibility;
  KxStPropertyBoolean m_isPlotGeneration;
  KxStPropertyEnum m_displayMode;
  KxStPropertyString m_elevationSD;
  KxStPropertyString m_startElevationSD;
  KxStPropertyString m_endElevationSD;
  KxStPropertyBoolean m_draggedVisibility;
  KxRsLabelLayout* m_pOwnerLayout;
  mutable int m_following;
};
