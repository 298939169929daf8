// KxDbTableDataQuantityDetailed: the material quantities by object, a general schedule of the
// topographic-plan module. The class is registered so that drawings keep
// such schedules; its rows and default style land with the schedules.
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableDataQuantityDetailed : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataQuantityDetailed);

  KxDbTableDataQuantityDetailed() = default;
  ~KxDbTableDataQuantityDetailed() override = default;
};
