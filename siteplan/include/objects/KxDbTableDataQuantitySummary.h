// KxDbTableDataQuantitySummary: the summary of material quantities, a general schedule of the
// topographic-plan module. The class is registered so that drawings keep
// such schedules and gives their default table style.
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableStyle;

class KxDbTableDataQuantitySummary : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataQuantitySummary);

  KxDbTableDataQuantitySummary() = default;
  ~KxDbTableDataQuantitySummary() override = default;

  // Turns a table style into the default style of this table.
  static void makeDefaultTableStyle(KxDbTableStyle* style);
};
