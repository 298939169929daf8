// KxDbTableDataCivilCommonPavement: the schedule of pavements, paths and
// grounds of the site plan. Its rows come from the drawing's hatches that
// carry extended data of "KXCV_PLOSCHADKA" (after the application name: the
// pavement type as text, the name as text, the position number as a 16- or
// 32-bit integer, the note as text) with the hatch's area; hatches of one
// position make one row with the sum of their areas. Hatches whose data do
// not have that form are left out.
//
// Record: the schedule base's, then UInt32 version 1 (a later one is
// refused with eMakeMeProxy).
#pragma once

#include "KxDbTableDataCivilCommonMembers.h"

class KxDbTableDataCivilCommonPavement : public KxDbTableData {
public:
  struct TableItem {
    int rowNumber = -1;
    int position = -1;
    CString name;
    CString pavementType;
    double area = 0.0;
    CString note;
  };

  KX_CIVIL_COMMON_SCHEDULE_MEMBERS(KxDbTableDataCivilCommonPavement)
};
