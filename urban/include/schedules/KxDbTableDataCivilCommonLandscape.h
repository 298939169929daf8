// KxDbTableDataCivilCommonLandscape: the schedule of landscaping elements
// of the site plan. Its rows come from the drawing's settings section
// "\ARDENTA\Genplan\Blagoystroistvo\Vedom_Ozel": trees and bushes
// ("Count_TB"; "NumberTB_k", "NameTB_k", "OldTB_k", "CountTB_k", "CntnsTB_k"),
// lawns ("Count_L"; "NumberL_k", "NameL_k", "AreaL_k", "CntnsL_k") and flower
// beds ("Count_FB"; the same with "FB"), sorted by the position number across
// the three groups and numbered from 1. The area of a lawn or flower bed
// stands in the quantity column when it is a whole number (else -1); they
// have no age.
//
// Record: the schedule base's, then UInt32 version 1 (a later one is
// refused with eMakeMeProxy).
#pragma once

#include "KxDbTableDataCivilCommonMembers.h"

class KxDbTableDataCivilCommonLandscape : public KxDbTableData {
public:
  struct TableItem {
    int rowNumber = -1;
    int position = -1;
    CString name;
    int age = -1;
    int quantity = -1;
    CString note;
  };

  KX_CIVIL_COMMON_SCHEDULE_MEMBERS(KxDbTableDataCivilCommonLandscape)
};
