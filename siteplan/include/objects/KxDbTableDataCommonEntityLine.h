// KxDbTableDataCommonEntityLine: the schedule of line objects, a general schedule of the
// topographic-plan module. The class is registered so that drawings keep
// such schedules; its rows and default style land with the schedules.
#pragma once

#include <appearance/KxDbTableData.h>

class KxDbTableDataCommonEntityLine : public KxDbTableData {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableDataCommonEntityLine);

  KxDbTableDataCommonEntityLine() = default;
  ~KxDbTableDataCommonEntityLine() override = default;
};
