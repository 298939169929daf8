// KxDbTableDataCommonEntitySummary: the summary of the drawing's objects, a general schedule of the
// topographic-plan module. The class is registered so that drawings keep
// such schedules; its rows and default style land with the schedules.
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableDataCommonEntitySummary : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataCommonEntitySummary);

  KxDbTableDataCommonEntitySummary() = default;
  ~KxDbTableDataCommonEntitySummary() override = default;
};
