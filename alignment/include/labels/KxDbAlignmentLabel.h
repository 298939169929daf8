// KxDbAlignmentLabel: A standalone label of an alignment, listed in the alignment's label set.
// This first form registers the class and files an empty record after the
// label's own; its kinds and values come with the label work.
#pragma once

#include <appearance/KxDbLabel.h>

class KxDbAlignmentLabel : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbAlignmentLabel);

  KxDbAlignmentLabel();
  ~KxDbAlignmentLabel() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
