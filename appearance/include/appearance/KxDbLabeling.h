// KxDbLabeling: the base of the label entities. Registered with its DXF
// name; it adds no filed data yet. Its style-reference hook enters the
// labeling in its style's list of users.
#pragma once

#include <primitives/KxDbEntity.h>

class KxDbLabeling : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxDbLabeling);

  KxDbLabeling();
  ~KxDbLabeling() override;

  // 0 when the style cannot be opened for write, else 1.
  virtual int appendStyleReferences();
};
