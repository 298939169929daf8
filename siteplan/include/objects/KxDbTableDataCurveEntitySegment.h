// KxDbTableDataCurveEntitySegment: the table of the segments of a curve, a general schedule of the
// topographic-plan module. The class is registered so that drawings keep
// such schedules; its rows and default style land with the schedules.
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableDataCurveEntitySegment : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataCurveEntitySegment);

  KxDbTableDataCurveEntitySegment() = default;
  ~KxDbTableDataCurveEntitySegment() override = default;
};
