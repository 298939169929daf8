// A layout: a named tab of the drawing bound to a layout block (model space
// for "Model", a paper space for the others), with its tab order, limits,
// extents, insertion base and UCS, and the paper settings it plots with.
// Layouts live in the named-objects dictionary under "ACAD_LAYOUT", keyed by
// their names.
#pragma once

#include <db/Object.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>

class ZcDbLayout : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbLayout);

  ZcDbLayout();
  ~ZcDbLayout() override;

  Zcad::ErrorStatus getLayoutName(const wchar_t*& layoutName) const;
  Zcad::ErrorStatus getLayoutName(CString& layoutName) const;
  // Sets the name only; the layout manager's renameLayout keeps the
  // dictionary key in step. eInvalidSymbolTableName for an invalid name.
  Zcad::ErrorStatus setLayoutName(const wchar_t* layoutName);
  int getTabOrder() const;
  void setTabOrder(int newOrder);
  bool getTabSelected() const;
  void setTabSelected(bool tabSelected);
  ZcDbObjectId getBlockTableRecordId() const;
  Zcad::ErrorStatus setBlockTableRecordId(ZcDbObjectId blockTableRecordId);
  bool modelType() const;
  // The viewport last active in the layout (DXF 331); null for none. A link
  // whose object is missing or erased is filed null.
  ZcDbObjectId lastActiveViewportId() const;
  void setLastActiveViewportId(ZcDbObjectId id);

  void getLimits(ZcGePoint2d& limMin, ZcGePoint2d& limMax) const;
  void setLimits(const ZcGePoint2d& limMin, const ZcGePoint2d& limMax);
  void getExtents(ZcGePoint3d& extMin, ZcGePoint3d& extMax) const;
  void setExtents(const ZcGePoint3d& extMin, const ZcGePoint3d& extMax);
  ZcGePoint3d insertionBase() const;
  void setInsertionBase(const ZcGePoint3d& base);
  double elevation() const;
  void setElevation(double elevation);
  void getUcs(ZcGePoint3d& origin, ZcGeVector3d& xAxis, ZcGeVector3d& yAxis) const;
  void setUcs(const ZcGePoint3d& origin, const ZcGeVector3d& xAxis, const ZcGeVector3d& yAxis);

  // Paper: size in millimetres, margins, plot origin, rotation (0, 90, 180,
  // 270 as 0..3) and the plot configuration and style-sheet names.
  void getPlotPaperSize(double& width, double& height) const;
  void setPlotPaperSize(double width, double height);
  void getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const;
  void setPlotPaperMargins(double left, double bottom, double right, double top);
  void getPlotOrigin(double& x, double& y) const;
  void setPlotOrigin(double x, double y);
  int plotRotation() const;
  void setPlotRotation(int rotation);
  const wchar_t* plotCfgName() const;
  void setPlotCfgName(const wchar_t* name);
  const wchar_t* canonicalMediaName() const;
  void setCanonicalMediaName(const wchar_t* name);
  const wchar_t* currentStyleSheet() const;
  void setCurrentStyleSheet(const wchar_t* name);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  // DXF: subclasses "AcDbPlotSettings" and "AcDbLayout" with the host's
  // groups.
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  static constexpr const wchar_t* kModelName = L"Model";

private:
  CString mName;
  int mTabOrder = 0;
  bool mTabSelected = false;
  ZcDbObjectId mBlockId;
  ZcDbObjectId mLastViewport;
  ZcGePoint2d mLimMin{0.0, 0.0};
  ZcGePoint2d mLimMax{420.0, 297.0};
  ZcGePoint3d mExtMin{1e20, 1e20, 1e20};
  ZcGePoint3d mExtMax{-1e20, -1e20, -1e20};
  ZcGePoint3d mInsBase;
  double mElevation = 0.0;
  ZcGePoint3d mUcsOrigin;
  ZcGeVector3d mUcsX{1.0, 0.0, 0.0};
  ZcGeVector3d mUcsY{0.0, 1.0, 0.0};
  double mPaperWidth = 297.0;
  double mPaperHeight = 210.0;
  double mMargins[4] = {7.5, 20.0, 7.5, 20.0};  // left, bottom, right, top
  double mPlotOrigin[2] = {0.0, 0.0};
  int mRotation = 1;
  CString mPlotCfg = L"none_device";
  CString mMedia = L"ISO_A4_(297.00_x_210.00_MM)";
  CString mStyleSheet;
  // The other plot settings a DXF file gives (kept and written back): page
  // setup name (1), view name (6), window corners (48, 49, 140, 141), custom
  // scale (142, 143), plot flags (70), paper units (72), plot type (74),
  // standard scale (75), scale factor (147), shade mode (76), resolution
  // (77), dots per inch (78), image origin (148, 149), the layout's flags
  // (AcDbLayout 70) and UCS type (76).
  struct PlotExtras {
    CString pageSetup, viewName;
    double window[4] = {0.0, 0.0, 0.0, 0.0};
    double scale[2] = {1.0, 1.0};
    std::int16_t flags = 688, units = 1, type = 5, standardScale = 16;
    double scaleFactor = 1.0;
    std::int16_t shadeMode = 0, resolution = 2, dpi = 300;
    double imageOrigin[2] = {0.0, 0.0};
    std::int16_t layoutFlags = 1, ucsType = 1;
  } mPlot;
};
