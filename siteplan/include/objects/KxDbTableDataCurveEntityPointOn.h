// KxDbTableDataCurveEntityPointOn: the table of points along a curve, a general schedule of the
// topographic-plan module. The class is registered so that drawings keep
// such schedules; its rows and default style land with the schedules.
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableDataCurveEntityPointOn : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataCurveEntityPointOn);

  KxDbTableDataCurveEntityPointOn() = default;
  ~KxDbTableDataCurveEntityPointOn() override = default;
};
