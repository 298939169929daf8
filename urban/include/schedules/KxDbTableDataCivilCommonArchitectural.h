// KxDbTableDataCivilCommonArchitectural: the schedule of small architectural
// forms of the site plan. Its rows come from the drawing's settings section
// "\ARDENTA\Genplan\Blagoystroistvo\Vedom_MAF" written by the product's
// landscaping commands ("Count_MAF", then per item k "NumberMAF_k",
// "MarkMAF_k", "NameMAF_k", "CountMAF_k", "CntnsMAF_k"), sorted by the
// position number and numbered from 1.
//
// Record: the schedule base's, then UInt32 version 1 (a later one is
// refused with eMakeMeProxy).
#pragma once

#include "KxDbTableDataCivilCommonMembers.h"

class KxDbTableDataCivilCommonArchitectural : public KxDbTableData {
public:
  struct TableItem {
    int rowNumber = -1;
    int position = -1;
    CString designation;
    CString name;
    int quantity = -1;
    CString note;
  };

  KX_CIVIL_COMMON_SCHEDULE_MEMBERS(KxDbTableDataCivilCommonArchitectural)
};
