// KxDbGeneralLabelNote: the note label: a text at a point, a general label of the topographic-plan
// module. The class is registered so that drawings keep such labels; its
// own data and drawing land with the general labels.
#pragma once

#include <appearance/KxDbLabel.h>

class KxDbGeneralLabelNote : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeneralLabelNote);

  KxDbGeneralLabelNote() = default;
  ~KxDbGeneralLabelNote() override = default;
};
