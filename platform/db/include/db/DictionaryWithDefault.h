// A dictionary with a default entry: the plot-style-name dictionary
// (ACAD_PLOTSTYLENAME) of drawings of other programs names its "Normal"
// place holder as the default. DXF: the dictionary's groups, then subclass
// "AcDbDictionaryWithDefault" with 340 the default object.
#pragma once

#include <db/Dictionary.h>

class ZcDbDictionaryWithDefault : public ZcDbDictionary {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbDictionaryWithDefault);

  ZcDbDictionaryWithDefault();
  ~ZcDbDictionaryWithDefault() override;

  Zcad::ErrorStatus getDefaultId(ZcDbObjectId& id) const;
  Zcad::ErrorStatus setDefaultId(const ZcDbObjectId& id);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  ZcDbObjectId mDefaultId;
};
