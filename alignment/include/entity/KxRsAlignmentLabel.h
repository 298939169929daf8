// KxRsAlignmentLabel: one individually placed label of an alignment kept as
// a record inside the alignment's label set: a PI label, a station/offset
// label, a label on a point of the alignment, or a label of one plan element
// (tangent, curve, spiral, break). Older drawings kept such records in the
// set; the module turns them into standalone label entities at load. The
// record computes nothing.
//
// Filed inline after the label item's record: UInt32 version (2), Int32
// number, UInt8 type, Point2d position, Boolean fixed XY, Int32 element
// number, Double element parameter, String name, String description, Point2d
// dragged position, Double rotation, Double station, SoftPointerId
// alignment, profile 1, profile 2, Int32 PI index. Version 1 holds the six
// fields up to the element parameter and numbers the kinds 36 to 39 for what
// are now 38, 40, 41, 42. A newer version fails with eMakeMeProxy (301).
#pragma once

#include "KxAgTypes.h"

#include <appearance/KxRsLabel.h>
#include <appearance/KxStNoValue.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>

#include <cstdint>

class KxDbAlignmentLabelSet;

class KxRsAlignmentLabel : public KxRsLabel {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  explicit KxRsAlignmentLabel(ZcDbObject* owner = nullptr);
  KxRsAlignmentLabel(const ZcDbObjectId& styleId, int indexPI, const ZcDbObjectId& alignmentId);
  KxRsAlignmentLabel(const ZcDbObjectId& styleId, const ZcGePoint2d& position, int fixedXY);
  KxRsAlignmentLabel(KxAg::StyleType type, const ZcDbObjectId& styleId, long entityNumber, double entityParam);
  KxRsAlignmentLabel(const ZcDbObjectId& styleId, double station, const ZcDbObjectId& alignment,
                     const ZcDbObjectId& profile1, const ZcDbObjectId& profile2);
  // Copies take every field but the owner label set.
  KxRsAlignmentLabel(const KxRsAlignmentLabel& other);
  KxRsAlignmentLabel& operator=(const KxRsAlignmentLabel& other);
  ~KxRsAlignmentLabel() override;

  void setAlignmentPI(const ZcDbObjectId& styleId, int indexPI, const ZcDbObjectId& alignmentId);
  void setPointSO(const ZcDbObjectId& styleId, const ZcGePoint2d& position, int fixedXY);
  void setEntity(KxAg::StyleType type, const ZcDbObjectId& styleId, long entityNumber, double entityParam);
  void setPointOn(const ZcDbObjectId& styleId, double station, const ZcDbObjectId& alignment,
                  const ZcDbObjectId& profile1, const ZcDbObjectId& profile2);

  int number() const;
  KxAg::StyleType type() const;
  ZcGePoint2d position() const;
  void setPosition(const ZcGePoint2d& position);
  int isFixedXY() const;
  void setFixedXY(int fixed);
  int entityNumber() const;
  void setEntityNumber(int number);
  double entityParam() const;
  void setEntityParam(double param);
  CString name() const;
  // Assigns only a name that differs from the stored one.
  virtual void setName(const CString& name);
  CString description() const;
  void setDescription(const CString& text);
  ZcGePoint2d draggedPosition() const;
  void setDraggedPosition(const ZcGePoint2d& point);
  double rotation() const;
  void setRotation(double angle);
  // The X axis turned by the rotation.
  ZcGeVector2d direction() const;
  double station() const;
  void setStation(double station);
  // The stored id; the null id when the alignment cannot be opened (other
  // than because it is erased-but-open or open for write).
  ZcDbObjectId alignment() const;
  void setAlignment(const ZcDbObjectId& id);
  // The stored id; the null id when it is not a styled entity.
  ZcDbObjectId profile1() const;
  void setProfile1(const ZcDbObjectId& id);
  ZcDbObjectId profile2() const;
  void setProfile2(const ZcDbObjectId& id);
  int indexPI() const;
  void setIndexPI(int index);
  // The label set that holds the record, or null.
  KxDbAlignmentLabelSet* ownerLabelSet() const;

  void drawLabel(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* entity) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void copyFields(const KxRsAlignmentLabel& other);

  std::int32_t m_number = -1;
  std::uint8_t m_type = KxAg::kStyleLabelSO;
  ZcGePoint2d m_position{0.0, 0.0};
  int m_bFixedXY = 0;
  std::int32_t m_entityNumber = -1;
  double m_entityParam = 0.0;
  CString m_strName;
  CString m_strDescription;
  ZcGePoint2d m_draggedPosition{KxSt::kNoValue, KxSt::kNoValue};
  double m_rotation = 0.0;
  double m_station = 0.0;
  ZcDbObjectId m_idAlignment;
  ZcDbObjectId m_idProfile1;
  ZcDbObjectId m_idProfile2;
  std::int32_t m_indexPI = -1;
  KxDbAlignmentLabelSet* m_pOwnerLabelSet = nullptr;
};
