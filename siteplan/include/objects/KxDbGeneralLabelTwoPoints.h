// KxDbGeneralLabelTwoPoints: the label between two points, a general label of the topographic-plan
// module. The class is registered so that drawings keep such labels; its
// own data and drawing land with the general labels.
#pragma once

#include <appearance/KxDbLabel.h>

class KxDbGeneralLabelTwoPoints : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeneralLabelTwoPoints);

  KxDbGeneralLabelTwoPoints() = default;
  ~KxDbGeneralLabelTwoPoints() override = default;
};
