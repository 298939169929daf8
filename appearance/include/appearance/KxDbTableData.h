// KxDbTableData: the schedule table entity. Registered with its DXF name; it
// adds no filed data yet.
#pragma once

#include <appearance/KxDbStyleEntity.h>

class KxDbTableData : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbTableData);

  KxDbTableData();
  ~KxDbTableData() override;

  // The kind of document the table belongs to; 0 by default.
  virtual int documentType() const;
};
