// KxDbLabeling: the base of every label that is a database entity of its
// own. It holds which label style draws it, which object it labels and an
// optional marker (a symbol at the labelled point, with its own marker
// style and a rule for where a leader meets it). It keeps the styles' lists
// of referencing entities in step with itself, and offers the three drawing
// paths derived labels combine: in place (drawLabelDefault), dragged away
// from the anchor as a stacked text block (drawLabelDragged) and the leader
// back to the anchor (drawLabelLeaderLine).
//
// Filed after the host entity fields (the KxDbEntity base files nothing):
// UInt32 version (2), HardPointerId style, SoftPointerId labelled object,
// then for version 2 Boolean use marker, HardPointerId marker style and
// UInt8 marker leader attachment.
#pragma once

#include <db/ObjectId.h>
#include <dbent/GripData.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <primitives/KxDbEntity.h>
#include <rx/ZcArray.h>

#include <cstdint>

class KxDbLabelStyle;
class ZcDbLayerTableRecord;
class ZcGiWorldDraw;

namespace KxSt {

// Where a dragged label's leader meets the marker.
enum MarkerLeaderAttachmentType : int {
  kMarkerLeaderAtAnchor = 0,     // at the anchor point
  kMarkerLeaderAtOutline = 1,    // where it crosses the marker's outline
  kMarkerLeaderByStyle = 2,      // as the marker style says
};

// Visibility of a part of a dragged label (leader, indent, shelf).
enum ElementVisibility : int {
  kElementHidden = 0,   // never
  kElementByStyle = 1,  // as the label style's dragged state says
  kElementShown = 2,    // always
};

}  // namespace KxSt

// The application data of one label grip: what the grip does, the
// direction its glyph is drawn along and, for an undragged label's position
// grip, the vector from the grip to the anchor.
struct KxDbLabelGripAppData {
  int kind = 0;
  ZcGeVector2d direction;
  ZcGeVector2d toAnchor;
};

class KxDbLabeling : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbLabeling);

  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  KxDbLabeling();
  KxDbLabeling(const ZcDbObjectId& styleId, const ZcDbObjectId& labeledObjectId);
  // Switches the marker on.
  KxDbLabeling(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId, const ZcDbObjectId& labeledObjectId);
  // Takes style and marker style through their setters (reference lists
  // follow); the grip data list is not copied.
  KxDbLabeling& operator=(const KxDbLabeling& other);
  KxDbLabeling(const KxDbLabeling&) = delete;
  ~KxDbLabeling() override;

  ZcDbObjectId styleId() const override;
  // Moves this entity from the old style's referencing entities to the new
  // one's; a style that does not open for write stops the host.
  void setStyleId(const ZcDbObjectId& id);
  ZcDbObjectId labeledObject() const;
  void setLabeledObject(const ZcDbObjectId& id);
  int useMarker() const;
  void setUseMarker(const int& use);
  ZcDbObjectId markerStyleId() const;
  void setMarkerStyleId(const ZcDbObjectId& id);
  KxSt::MarkerLeaderAttachmentType markerLeaderAttachment() const;
  void setMarkerLeaderAttachment(const KxSt::MarkerLeaderAttachmentType& attachment);

  // Where the marker is drawn and its angle; the origin and 0 here.
  virtual ZcGePoint3d markerPosition() const;
  virtual double markerAngle() const;
  virtual CString labelTypeName() const;
  // List / unlist this entity with its style and (marker on) marker style;
  // 0 when a style does not open for write, else 1.
  virtual int appendStyleReferences();
  virtual int removeStyleReferences();

  // Set to 1 by the labelled object just before it erases (or unerases) the
  // label along with itself and back to 0 just after: while it is set the
  // label's own erase leaves its owner's label list alone. Not filed.
  int erasedByOwner = 0;

  // Draws the marker, then the style's layout components in order. With
  // oneMarker each component gets `marker`, else component i gets
  // marker + i; nextMarker (when given) receives the marker after them.
  Zcad::ErrorStatus drawLabelDefault(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* labelledEntity,
                                     int marker, int oneMarker, int* nextMarker);
  // Draws the label dragged away from its anchor: visible text components
  // stacked beside the label point (the last of `points`; the first is the
  // anchor), optionally above and below a shelf, framed by the dragged
  // state's border and mask. lastMarker receives the marker of the last
  // component drawn.
  Zcad::ErrorStatus drawLabelDragged(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* entity,
                                     const ZcArray<ZcGePoint2d>& points, KxSt::ElementVisibility shelf,
                                     double angle, int marker, ZcDbLayerTableRecord* layer, int oneMarker,
                                     int* lastMarker);
  // Draws the leader from the anchor (with the dragged state's arrow) to
  // the label point, with an indent before the last point when asked.
  Zcad::ErrorStatus drawLabelLeaderLine(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* entity,
                                        const ZcArray<ZcGePoint2d>& points, double angle,
                                        KxSt::ElementVisibility indent, ZcDbLayerTableRecord* layer);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  // Status 1 (grips deleted) frees the grip application data records.
  void gripStatus(ZcDb::GripStat status) override;

protected:
  // Derived labels connect their feature-data callbacks here; nothing here.
  virtual void connectToLabelStyle(KxDbLabelStyle* style);
  // Not while undoing; else the host's erase and then the references are
  // removed (status 2 when a style does not open).
  Zcad::ErrorStatus subErase(bool erasing) override;

  // Keeps a grip record until the host drops the grips.
  void appendGripData(KxDbLabelGripAppData* data) const;

  // Draws the grip glyph chosen by the record's kind; false for an
  // unknown kind.
  static bool grip_worldDraw(ZcDbGripData* gripData, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                             ZcDbGripOperations::DrawType drawType, ZcGePoint3d* imageGripPoint, double gripSize);

  // Draws the marker when it is on and its style opens.
  void drawMarkerIfAny(ZcGiWorldDraw* draw) const;

private:
  int tellStyles(bool append);

  ZcDbObjectId m_idStyle;
  ZcDbObjectId m_idLabeledObject;
  int m_bUseMarker;
  ZcDbObjectId m_idMarkerStyle;
  std::uint8_t m_markerLeaderAttachment;
  mutable ZcArray<KxDbLabelGripAppData*> m_gripData;
};
