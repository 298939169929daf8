// KxDbTableDataCommonLayerSummary: the summary by layers, a general schedule of the
// topographic-plan module. The class is registered so that drawings keep
// such schedules; its rows and default style land with the schedules.
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableDataCommonLayerSummary : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataCommonLayerSummary);

  KxDbTableDataCommonLayerSummary() = default;
  ~KxDbTableDataCommonLayerSummary() override = default;
};
