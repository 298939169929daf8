// KxDbNetworkStyle: the named display style of a network. A net refers to it
// by its style id, which enters the net into the style's list of users.
//
// This first form is the registered class with the object-style record; the
// settings of the design labels (text styles, heights, offsets and value
// formats of elevations and grades) come with the module's style tree.
//
// Record after the KxDbObjectStyle fields: UInt32 version (0). A later
// version fails with eMakeMeProxy.
#pragma once

#include <appearance/KxDbObjectStyle.h>

class KxDbNetworkStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbNetworkStyle);

  KxDbNetworkStyle();
  ~KxDbNetworkStyle() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
};
