// KxDbBoundary: a boundary curve of a surface of the surfaces module, a
// closed plan polyline that names its surface and its kind (0 the outer
// boundary). The surfaces module registers the class while it is loaded;
// without it a drawing keeps its boundaries as proxies.
//
// Record: the polyline's, then UInt32 version 1, String surface name,
// Int32 kind. A later version fails with eMakeMeProxy (301); a record that
// cannot be read leaves the boundary as it was. DXF: the polyline's groups,
// then the subclass "KxDbBoundary" with 70 version, 1 surface, 90 kind.
#pragma once

#include <dbent/Polyline.h>
#include <mfc/CString.h>

#include <cstdint>

class KxDbBoundary : public ZcDbPolyline {
public:
  ZCRX_DECLARE_MEMBERS(KxDbBoundary);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbBoundary();
  ~KxDbBoundary() override;

  CString surfaceName() const;
  void setSurfaceName(const CString& name);
  int boundaryType() const;
  void setBoundaryType(int type);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;

private:
  CString m_surfaceName;
  int m_type = 0;
};
