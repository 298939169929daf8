// KxDbNetworkLabel: the standalone label of a net, of five kinds: at a
// vertex, on a segment, at a point on the net, on a casing, and at the
// crossing with another net (which also checks the vertical clearance
// between the two nets against a standard distance and follows the
// crossing when either net changes). It draws with a network label style;
// while it draws, its style's feature data fetch the named values (keys
// such as "Вершина.Пикет" or "Сеть.Имя"), the anchor and the direction
// through the static callbacks below, which read the one layout record
// `layout_data`. The texts of vertex inscriptions and tooltips are filled
// through the same callbacks.
//
// Record after the KxDbLabel fields: UInt32 version (1), UInt8 kind,
// SoftPointerId other net, Double other net parameter, Double standard
// distance. A later version fails with 301 (eMakeMeProxy); version 0 keeps
// the present values; a failed read changes nothing.
#pragma once

#include "KxNtTypes.h"

#include <appearance/KxDbLabel.h>
#include <appearance/KxStNoValue.h>

#include <cstdint>

class COleVariant;
class KxDbNet;
class KxDbVertex;
class KxRsLabelEntity;
class KxStFeatureData;
class KxStValue;

class KxDbNetworkLabel : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbNetworkLabel);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  enum LabelNetworkType : std::uint8_t {
    kVertex = 0,
    kSegment = 1,
    kPointOn = 2,
    kCase = 3,
    kIntersection = 4,
    kUndefined = 255,
  };

  // What one rendering of a label (or of a tooltip) works on. Filled for
  // the rendering and emptied after it; renderings must not overlap.
  struct LayoutData {
    KxDbNetworkLabel* label = nullptr;
    KxDbNet* net = nullptr;
    KxDbVertex* vertex = nullptr;
    KxDbNet* upperNet = nullptr;
    KxDbNet* lowerNet = nullptr;
    double upperParam = 0.0;
    double lowerParam = 0.0;
    // The other net of a crossing label, open for read while it draws.
    KxDbNet* otherNet = nullptr;
  };
  static LayoutData layout_data;

  KxDbNetworkLabel();
  // Anchored at a net parameter.
  KxDbNetworkLabel(LabelNetworkType kind, const ZcDbObjectId& styleId, double param, const ZcDbObjectId& netId);
  // A vertex label.
  KxDbNetworkLabel(const ZcDbObjectId& styleId, int vertexIndex, const ZcDbObjectId& netId);
  // A casing label: the casing id (its sign chooses the side of the
  // outline) and the parameter along that side.
  KxDbNetworkLabel(const ZcDbObjectId& styleId, int caseId, double param, const ZcDbObjectId& netId);
  // A crossing label: at `param` on the net, `otherParam` on the other net.
  KxDbNetworkLabel(const ZcDbObjectId& styleId, const ZcDbObjectId& otherNetId, double param, double otherParam,
                   const ZcDbObjectId& netId);
  // Copies take the label and its kind only: a copy has no other net.
  KxDbNetworkLabel(const KxDbNetworkLabel& other);
  KxDbNetworkLabel& operator=(const KxDbNetworkLabel& other);
  ~KxDbNetworkLabel() override;

  LabelNetworkType type() const;
  // The label style kind of the label's kind: 31 to 35, else 0.
  KxNt::StyleType styleType() const;
  ZcDbObjectId otherNetId() const;
  void setOtherNetId(const ZcDbObjectId& id);
  double otherNetParam() const;
  void setOtherNetParam(double param);
  double deltaStandard() const;
  void setDeltaStandard(double distance);

  // --- the feature data of each kind ---
  static void connectToLabelDataGeneral(KxStFeatureData& data);
  static void connectToLabelStyleDataVertex(KxStFeatureData& data);
  static void connectToLabelStyleDataSegment(KxStFeatureData& data);
  static void connectToLabelStyleDataPointOn(KxStFeatureData& data);
  static void connectToLabelStyleDataCase(KxStFeatureData& data);
  static void connectToLabelStyleDataIntersection(KxStFeatureData& data);

  // --- the callbacks (1 with the value set, 0 when there is none) ---
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetValueVertex(const CString& name, COleVariant& value);
  static int layout_FeatureGetValueSegment(const CString& name, COleVariant& value);
  static int layout_FeatureGetValuePointOn(const CString& name, COleVariant& value);
  static int layout_FeatureGetValueCase(const CString& name, COleVariant& value);
  static int layout_FeatureGetValueIntersection(const CString& name, COleVariant& value);
  static int layout_FeatureGetLocation(unsigned long location, ZcGePoint2d& point, const KxRsLabelEntity* entity);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);
  static int layout_FeatureGetDataObjectInfo(ZcDbObjectId& id);

  // The crossing of the two nets nearest to the net's point at `param`: its
  // plan point and its parameters on both nets; 0 when there is none.
  static int findIntesectionPoint(KxDbNet* net, KxDbNet* otherNet, double param, double otherParam,
                                  ZcGePoint2d& point, double& newParam, double& newOtherParam);

  // A crossing label follows the crossing when its net (byObject) or its
  // other net (byReference) has changed; other kinds do nothing. Open for
  // write.
  void updateLabelByObject(KxDbNet* net);
  void updateLabelByReference(KxDbNet* otherNet);
  // The clearance between the nets at the crossing: the upper net's bottom
  // minus the lower net's top; -1e20 when it cannot be computed.
  double deltaCurrent();
  // 1 when the clearance is missing, below the standard distance or below 0.
  int isDeltaError();

  CString labelTypeString() const override;
  CString labeledObjectString() const override;
  int gripInsertionVisibility() const override;
  void initLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity) override;
  void endLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity) override;
  Zcad::ErrorStatus getClassID(GUID* clsid) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

protected:
  void connectToLabelStyle(KxDbLabelStyle* style) override;
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  // Chooses the upper and lower net of a crossing into layout_data, opening
  // the other net for read (kept in layout_data.otherNet).
  void setupCrossing(KxDbNet* net);
  void updateCrossing(KxDbNet* net, KxDbNet* otherNet, bool netIsLabelled);

  std::uint8_t m_type = kUndefined;
  ZcDbObjectId m_otherNetId;
  double m_otherNetParam = KxSt::kNoValue;
  double m_deltaStandard = 0.0;
};
