// KxDbGeneralLabelNote: the note label, a general label of the topographic-
// plan module at one 3D point of the drawing with its coordinates and its
// design, existing and work elevations. It labels no object and carries a
// marker at its point.
//
// Filed after the label's fields: UInt32 version (1), Double red and black
// elevation, String red and black surface name, Boolean x2 auto-update flags.
#pragma once

#include "KxTcTypes.h"

#include <appearance/KxDbLabel.h>

#include <ge/Point3d.h>

#include <cstdint>

class COleVariant;
class KxRsLabelEntity;
class KxStFeatureData;
class KxStValue;

class KxDbGeneralLabelNote : public KxDbLabel {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGeneralLabelNote);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  struct LayoutData {
    KxDbGeneralLabelNote* label = nullptr;
  };
  static LayoutData layout_data;

  KxDbGeneralLabelNote();
  KxDbGeneralLabelNote(const ZcDbObjectId& styleId, const ZcDbObjectId& markerStyleId, const ZcGePoint3d& position);
  KxDbGeneralLabelNote(const KxDbGeneralLabelNote& other);
  KxDbGeneralLabelNote& operator=(const KxDbGeneralLabelNote& other);
  ~KxDbGeneralLabelNote() override;

  KxTc::StyleType type() const { return KxTc::kStyleGeneralLabelNote; }
  ZcGePoint3d position() const;
  void setPosition(const ZcGePoint3d& position);
  ZcGePoint2d coordinate() const;
  // The note keeps its elevation.
  void setCoordinate(const ZcGePoint2d& point);
  double elevation() const;
  void setElevation(double elevation);
  double elevationRed() const;
  void setElevationRed(const double& value);
  double elevationBlack() const;
  void setElevationBlack(const double& value);
  double elevationWork() const;
  void setElevationWork(const double& work);
  CString surfaceNameRed() const;
  void setSurfaceNameRed(const CString& name);
  CString surfaceNameBlack() const;
  void setSurfaceNameBlack(const CString& name);
  int isAutoUpdateElevationRed() const;
  void setAutoUpdateElevationRed(const int& value);
  int isAutoUpdateElevationBlack() const;
  void setAutoUpdateElevationBlack(const int& value);

  ZcGePoint3d markerPosition() const override;
  void initLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity) override;
  void endLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity) override;
  CString labelTypeString() const override;
  CString labeledObjectString() const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  static void connectToLabelStyleDataNote(KxStFeatureData& data);
  static int layout_FeatureGetLocation(unsigned long number, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetDataObjectInfo(ZcDbObjectId& id);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;
  void connectToLabelStyle(KxDbLabelStyle* style) override;

private:
  double m_elevationRed = 0.0;
  double m_elevationBlack = 0.0;
  CString m_surfaceNameRed;
  CString m_surfaceNameBlack;
  int m_autoUpdateElevationRed = 1;
  int m_autoUpdateElevationBlack = 1;
};
