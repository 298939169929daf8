// KxDbAlignmentLabel: a standalone label of an alignment, listed in the
// label set of the alignment it labels and drawn with an alignment label
// style of its kind: a PI (34), a station and offset (38), a point on the
// alignment (39), a tangent (40), a curve (41), a spiral (42) or a break
// (43). Its own alignment id names the PI alignment of a PI label or the
// other alignment of a point-on label.
//
// Record (version 2) after the KxDbLabel fields: UInt32 version, UInt8 kind,
// String name, String description, SoftPointerId alignment, SoftPointerId
// profile 1, SoftPointerId profile 2. Versions 1 and 2 read the same; a
// version-1 PI or point-on label is read with its marker on; version 0
// holds nothing more; a newer version fails with eMakeMeProxy (301). A
// record cut short keeps the fields read before the cut.
#pragma once

#include "KxAgLabelLayout.h"
#include "KxAgTypes.h"

#include <appearance/KxDbLabel.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbAlignment;
class KxDbLabelStyle;
class KxDbStyleEntity;
class KxRsLabelEntity;
class KxRsPlanEntity;
class KxRsPlanEntityBreak;
class KxRsPlanEntityCurve;
class KxRsPlanEntitySpiral;
class KxRsPlanEntityTangent;
class KxStFeatureData;
class KxStValue;

class KxDbAlignmentLabel : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbAlignmentLabel);

  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  // The drawing context of the label being drawn (one per class: labels
  // draw one after the other on the host's thread).
  struct LayoutData : KxAgLabelLayout<KxDbAlignmentLabel> {
    // 1 when the preparation opened otherAlignment and the end of drawing
    // closes it; 0 when it is the drawn alignment.
    int ownsOtherAlignment = 1;
  };
  static LayoutData layout_data;

  KxDbAlignmentLabel();
  KxDbAlignmentLabel(KxAg::StyleType type, ZcDbObjectId styleId, ZcDbObjectId labelledId);
  // A station and offset label with a marker: fixed at the point, or at
  // station point.x and offset point.y.
  KxDbAlignmentLabel(ZcDbObjectId styleId, ZcDbObjectId markerStyleId, ZcGePoint2d point, int fixed,
                     ZcDbObjectId labelledId);
  KxDbAlignmentLabel(ZcDbObjectId styleId, int piIndex, ZcDbObjectId labelledId);
  KxDbAlignmentLabel(KxAg::StyleType type, ZcDbObjectId styleId, long elementNumber, double elementParam,
                     ZcDbObjectId labelledId);
  KxDbAlignmentLabel(const KxDbAlignmentLabel& other);
  KxDbAlignmentLabel& operator=(const KxDbAlignmentLabel& other);
  ~KxDbAlignmentLabel() override;

  KxAg::StyleType type() const;
  CString name() const;
  void setName(const CString& name) override;
  CString description() const;
  void setDescription(const CString& description);
  // The stored id while its alignment exists (or is open elsewhere); null
  // otherwise.
  ZcDbObjectId alignment() const;
  void setAlignment(const ZcDbObjectId& id);
  ZcDbObjectId profile1() const;
  void setProfile1(const ZcDbObjectId& id);
  ZcDbObjectId profile2() const;
  void setProfile2(const ZcDbObjectId& id);
  int fixCoordinateXY() const;
  // Switches a station and offset label between its fixed point and its
  // station and offset on the labelled alignment.
  void setFixCoordinateXY(int fixed);

  void initLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity) override;
  void endLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity) override;
  CString labelTypeString() const override;
  CString labeledObjectString() const override;
  ZcGePoint3d markerPosition() const override;
  int gripInsertionVisibility() const override;
  Zcad::ErrorStatus getClassID(GUID* classId) const override;

  // Feature data of the kinds (labels with forTable 0; schedule tables
  // append the element values without clearing or callbacks).
  static void connectToLabelStyleDataPI(KxStFeatureData& data);
  static void connectToLabelStyleDataSO(KxStFeatureData& data);
  static void connectToLabelStyleDataPointOn(KxStFeatureData& data);
  static void connectToLabelStyleDataTangent(KxStFeatureData& data, int forTable);
  static void connectToLabelStyleDataCurve(KxStFeatureData& data, int forTable);
  static void connectToLabelStyleDataSpiral(KxStFeatureData& data, int forTable);
  static void connectToLabelStyleDataBreak(KxStFeatureData& data, int forTable);
  static int layout_FeatureGetLocation(unsigned long number, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetValue(const CString& name, COleVariant& result, const KxStValue* format);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);
  static int layout_FeatureGetDataObjectInfo(ZcDbObjectId& id);
  static int layout_FeatureGetValueTangent(KxRsPlanEntityTangent* element, KxDbAlignment* alignment,
                                           const CString& name, COleVariant& result, const KxStValue* format);
  static int layout_FeatureGetValueCurve(KxRsPlanEntityCurve* element, KxDbAlignment* alignment, const CString& name,
                                         COleVariant& result, const KxStValue* format);
  static int layout_FeatureGetValueSpiral(KxRsPlanEntitySpiral* element, KxDbAlignment* alignment,
                                          const CString& name, COleVariant& result, const KxStValue* format);
  static int layout_FeatureGetValueBreak(KxRsPlanEntityBreak* element, KxDbAlignment* alignment, const CString& name,
                                         COleVariant& result, const KxStValue* format);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  void connectToLabelStyle(KxDbLabelStyle* style) override;
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  std::uint8_t m_type = 0;
  CString m_name;
  CString m_description;
  ZcDbObjectId m_idAlignment;
  ZcDbObjectId m_idProfile1;
  ZcDbObjectId m_idProfile2;
};
