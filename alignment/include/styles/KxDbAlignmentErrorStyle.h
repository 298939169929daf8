// KxDbAlignmentErrorStyle: The style of the drawn design-norm violations of alignments, kept in the
// style tree under style type 60. This first form registers the class and
// files an empty record; its components and norms come with the checks.
#pragma once

#include <appearance/KxDbObjectStyle.h>

class KxDbAlignmentErrorStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbAlignmentErrorStyle);

  KxDbAlignmentErrorStyle();
  ~KxDbAlignmentErrorStyle() override;
  // The layer of the violation borders; none in this first form.
  ZcDbObjectId borderLayerId() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
