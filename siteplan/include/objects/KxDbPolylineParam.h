// KxDbPolylineParam: the legacy 2D rule-driven polyline. Drawings of older
// versions hold it; the module registers it so that they read, and
// converts it into a rule-driven 3D polyline at drawing load.
#pragma once

#include <db/entities/Polyline.h>

class KxDbPolylineParam : public ZcDbPolyline {
public:
  ZCRX_DECLARE_MEMBERS(KxDbPolylineParam);

  KxDbPolylineParam() = default;
  ~KxDbPolylineParam() override = default;

  // The line rule the polyline is drawn by (null when none); stored as
  // given, the line type is not touched.
  void setRuleId(const ZcDbObjectId& ruleId) { m_ruleId = ruleId; }
  ZcDbObjectId getRuleId() const { return m_ruleId; }

private:
  ZcDbObjectId m_ruleId;
};
