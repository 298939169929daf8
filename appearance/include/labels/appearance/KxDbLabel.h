// KxDbLabel: a label that stands in the drawing as an entity of its own,
// attached to the object it annotates through a placement. It draws itself
// with its label style: in place at the anchor, dragged away from it (an
// offset, or pinned to a fixed point) with an optional leader and shelf.
// Grips move the anchor along the object, drag the label, reset it and (in
// derived labels) pin it. Single text components of the style can be given
// another text or hidden for this label alone (names compared without
// regard to letter case).
//
// Filed after the labeling fields: UInt32 version (2), String name, String
// description (version 2 only), the placement record, Vector2d offset,
// Double marker angle, Double text angle, Boolean flipped, Boolean fixed,
// Point2d fixed position, UInt8 x3 leader / indent / shelf visibility,
// Int32 override count and the name/text pairs, Int32 erased count and the
// names.
#pragma once

#include <appearance/KxDbLabeling.h>
#include <appearance/KxStPlacement.h>

#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>

#include <cstdint>

class KxDbLabel : public KxDbLabeling {
public:
  ZCRX_DECLARE_MEMBERS(KxDbLabel);

  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  KxDbLabel();
  KxDbLabel(const ZcDbObjectId& styleId, const ZcDbObjectId& labeledObjectId);
  KxDbLabel(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId, const ZcDbObjectId& labeledObjectId);
  KxDbLabel(const KxDbLabel& other);
  KxDbLabel& operator=(const KxDbLabel& other);
  ~KxDbLabel() override;

  CString name() const;
  virtual void setName(const CString& name);
  CString description() const;
  void setDescription(const CString& description);
  KxStPlacement& placement() { return m_placement; }
  const KxStPlacement& placement() const { return m_placement; }
  ZcGeVector2d offset() const;
  void setOffset(const ZcGeVector2d& offset);
  double markerAngle() const override;
  void setMarkerAngle(double angle);
  double textAngle() const;
  void setTextAngle(double angle);
  int isFliped() const;
  void setIsFliped(int flipped);
  int isFixed() const;
  ZcGePoint2d fixedPosition() const;
  KxSt::ElementVisibility isLeaderVisible() const;
  void setLeaderVisible(KxSt::ElementVisibility visible);
  KxSt::ElementVisibility isLeaderIndentVisible() const;
  void setLeaderIndentVisible(KxSt::ElementVisibility visible);
  KxSt::ElementVisibility isLeaderShelfVisible() const;
  void setLeaderShelfVisible(KxSt::ElementVisibility visible);

  // Fixing stores anchor + offset as the fixed position; unfixing turns the
  // fixed position back into an offset. The anchor comes from the labelled
  // object (which must open).
  void setFixed(int fixed);
  // Stores the point and sets the flag; the offset is left alone.
  void setFixedPosition(const ZcGePoint2d& position);
  void setDraggedPosition(int fixed, const ZcGePoint2d& position);
  // Away from the anchor by more than 1e-10.
  int isDragged() const;

  // --- text component overrides and hiding ---
  int isAnyComponentOverriden() const;
  int isComponentOverriden(const CString& name) const;
  CString componentOverridenText(const CString& name) const;
  void setComponentOverridenText(const CString& name, const CString& text);
  void removeComponentOverride(const CString& name);
  void removeAllComponentOverride();
  int getComponentOverridens(CStringArray& names, CStringArray& texts) const;
  int isAnyComponentErased() const;
  int isComponentErased(const CString& name) const;
  void componentErase(const CString& name);
  void removeComponentErase(const CString& name);
  void removeAllComponentErase();
  int getComponentsErased(CStringArray& names) const;

  int isOverridenByAnyParam() const;
  // Back in place: angles 0, no offset, not flipped or fixed, leader
  // visibilities 1; overrides, hidden components and the fixed point stay.
  void removeOverriding();

  // Draws the label for a labelled entity (may be null).
  void generateLabel(ZcGiWorldDraw* draw, ZcDbEntity* labelledEntity);
  // Empties the style's feature data and its per-draw state.
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);
  // The reset grip's (kind 3) and pin grip's (kind 4) click.
  static ZcDbGripOperations::ReturnValue hotGripfunc(ZcDbGripData* gripData, const ZcDbObjectId& entityId,
                                                     int flags);

  virtual void initLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity);
  virtual void endLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity);
  virtual void setupCurrentLabelStyle();
  virtual CString labelTypeString() const;
  virtual CString labeledObjectString() const;
  virtual ZcDbEntity* virtualEntity() const;
  virtual int gripInsertionVisibility() const;
  virtual Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, int selectionMarker, const ZcGePoint3d& pickPoint,
                                           const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewTransform,
                                           ZcGePoint3dArray& points) const;

  bool worldDraw(ZcGiWorldDraw* draw) override;
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                     int bitflags) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  // A standalone label is never copied by deep clone or block write.
  Zcad::ErrorStatus deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                              bool isPrimary = true) const override;
  Zcad::ErrorStatus wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                bool isPrimary = true) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  using ZcDbEntity::getGripPoints;
  using ZcDbEntity::moveGripPointsAt;

protected:
  void connectToLabelStyle(KxDbLabelStyle* style) override;
  // The style to draw with: the opened style (opened = 1, the caller
  // closes it) or, with overrides or hidden components, an edited copy
  // outside the database (opened = 0, the caller deletes it); null when the
  // style does not open.
  KxDbLabelStyle* activeStyle(int& opened) const;

private:
  // The anchor location on the labelled object (which must open).
  ZcGePoint2d anchorLocation() const;
  int findOverride(const CString& name) const;
  int findErased(const CString& name) const;

  CString m_strName;
  CString m_strDescription;
  KxStPlacement m_placement{this};
  ZcGeVector2d m_offset;
  double m_markerAngle = 0.0;
  double m_textAngle = 0.0;
  int m_bIsFliped = 0;
  int m_bIsFixed = 0;
  ZcGePoint2d m_fixedPosition;
  std::uint8_t m_leaderVisible = KxSt::kElementByStyle;
  std::uint8_t m_leaderIndentVisible = KxSt::kElementByStyle;
  std::uint8_t m_leaderShelfVisible = KxSt::kElementByStyle;
  CStringArray m_overrideNames;
  CStringArray m_overrideTexts;
  CStringArray m_erasedNames;
};
