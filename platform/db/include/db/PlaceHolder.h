// An object without data of its own that holds a place in a dictionary: the
// entry "Normal" of the plot-style-name dictionary (ACAD_PLOTSTYLENAME) that
// layers and entities name as their plot style, and that other DXF readers
// expect to find.
#pragma once

#include <db/Object.h>

class ZcDbPlaceHolder : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbPlaceHolder);

  ZcDbPlaceHolder();
  ~ZcDbPlaceHolder() override;
};
