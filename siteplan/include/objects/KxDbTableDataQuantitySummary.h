// KxDbTableDataQuantitySummary: the summary of material quantities, a general schedule of the
// topographic-plan module. The class is registered so that drawings keep
// such schedules; its rows and default style land with the schedules.
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableDataQuantitySummary : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataQuantitySummary);

  KxDbTableDataQuantitySummary() = default;
  ~KxDbTableDataQuantitySummary() override = default;
};
