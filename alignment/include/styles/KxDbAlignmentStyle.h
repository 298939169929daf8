// KxDbAlignmentStyle: The object style of alignments, kept in the style tree under style type 20.
// This first form registers the class and files an empty record; its
// display components and switches come with the alignment drawing.
#pragma once

#include <appearance/KxDbObjectStyle.h>

class KxDbAlignmentStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbAlignmentStyle);

  KxDbAlignmentStyle();
  ~KxDbAlignmentStyle() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
