// KxDbGeneralLabelEntity: the label of a plan object (curve, point or segment), a general label of the topographic-plan
// module. The class is registered so that drawings keep such labels; its
// own data and drawing land with the general labels.
#pragma once

#include <appearance/KxDbLabel.h>

class KxDbGeneralLabelEntity : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeneralLabelEntity);

  KxDbGeneralLabelEntity() = default;
  ~KxDbGeneralLabelEntity() override = default;
};
