// KxDbProfileViewBandStyleProfile: the style of a profile-data band. The band
// writes, in cells under or over a profile view's grid, the values of one or
// two profiles at the marks along the view (start and end, kilometres,
// stations, additional points, cut and irregular stations, PVIs and
// vertical-geometry points, crossings, curve extremes, station data) and the
// distances between marks; or, switched to its projected form, a compact
// graphic of the same.
//
// For every kind of mark the style holds a display component (indices 3 to
// 20; 21 to 28 belong to the projected form) and a label layout bound to the
// band's values through the static label context `layout_data`.
//
// Record (version 10), after the band style base's: UInt32 version, the
// eighteen layouts, then the scalar settings (see dwgOutFields). Versions 1
// to 9 read with their own field lists; 1 to 7 bring the component list up
// to the current twenty-nine. A newer version is refused with 301; a record
// that breaks off keeps what was read before the break, and the filer's
// status reports it.
#pragma once

#include "KxDbProfileViewBandStyle.h"

#include <appearance/KxRsLabelLayout.h>

class KxDbProfile;
class KxRsLabelEntity;
class KxRsStyleSelector;

class KxDbProfileViewBandStyleProfile : public KxDbProfileViewBandStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewBandStyleProfile);

  static constexpr std::uint32_t kCurrentVersionNumber = 10;

  enum ProjectGraphicMode : int {
    kProjStations = 0,
    kProjElevations = 1,
    kProjElevationDifferences = 2,
    kProjDistances = 3
  };

  // What the band drawing tells the layouts' value and location callbacks
  // about the mark being labelled.
  struct LayoutData {
    KxDbProfile* labelProfile1 = nullptr;
    KxDbProfile* labelProfile2 = nullptr;
    KxDbProfile* labelPVIProfile = nullptr;
    int labelPVIIndex = -1;
    int labelKilometre = 0;
    double labelStation = 0.0;
    double labelStartStation = 0.0;
    double labelEndStation = 0.0;
    double labelCutLength = 0.0;
    double labelIrregularLength = 0.0;
    double labelLengthDifference = 0.0;
    double labelMainLength = 0.0;
    double labelMuteDistance = 100.0;
    double labelMuteTolerance = 0.0001;
    double labelDistance = 0.0;
    double labelLeftX = 0.0;
    double labelRightX = 0.0;
    double labelTopY = 0.0;
    double labelBottomY = 0.0;
  };
  static LayoutData layout_data;

  KxDbProfileViewBandStyleProfile();
  KxDbProfileViewBandStyleProfile(const KxDbProfileViewBandStyleProfile& other);
  KxDbProfileViewBandStyleProfile& operator=(const KxDbProfileViewBandStyleProfile& other);
  ~KxDbProfileViewBandStyleProfile() override;

  ZcRxObject* clone() const override;
  // Refuses (eWrongObjectType) an object of another class.
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // Fills the eighteen layouts with their factory components.
  void createDefault() override;
  // Presets: createDefault, then band height, component visibility and (for
  // the elevation preset) six layouts.
  virtual void createDefaultElevation();
  virtual void createDefaultDistance();
  virtual void createDefaultStation();

  KxRsDisplayStyle* displayStartPoint() const { return displayAt(3); }
  KxRsDisplayStyle* displayKilometre() const { return displayAt(4); }
  KxRsDisplayStyle* displayStation() const { return displayAt(5); }
  KxRsDisplayStyle* displayPoint() const { return displayAt(6); }
  KxRsDisplayStyle* displayEquation() const { return displayAt(7); }
  KxRsDisplayStyle* displayIrregular() const { return displayAt(8); }
  KxRsDisplayStyle* displayEndPoint() const { return displayAt(9); }
  KxRsDisplayStyle* displayProfile1PVI() const { return displayAt(10); }
  KxRsDisplayStyle* displayProfile2PVI() const { return displayAt(11); }
  KxRsDisplayStyle* displayProfile1VGP() const { return displayAt(12); }
  KxRsDisplayStyle* displayProfile2VGP() const { return displayAt(13); }
  KxRsDisplayStyle* displayIntersect() const { return displayAt(14); }
  KxRsDisplayStyle* displayProfile1ExtremumPlus() const { return displayAt(15); }
  KxRsDisplayStyle* displayProfile1ExtremumMinus() const { return displayAt(16); }
  KxRsDisplayStyle* displayProfile2ExtremumPlus() const { return displayAt(17); }
  KxRsDisplayStyle* displayProfile2ExtremumMinus() const { return displayAt(18); }
  KxRsDisplayStyle* displayStationData() const { return displayAt(19); }
  KxRsDisplayStyle* displayDistance() const { return displayAt(20); }
  KxRsDisplayStyle* displayProjKilometre() const { return displayAt(21); }
  KxRsDisplayStyle* displayProjStation() const { return displayAt(22); }
  KxRsDisplayStyle* displayProjElevation() const { return displayAt(23); }
  KxRsDisplayStyle* displayProjElevationDifference() const { return displayAt(24); }
  KxRsDisplayStyle* displayProjDistanceLabel() const { return displayAt(25); }
  KxRsDisplayStyle* displayProjDistanceBorder() const { return displayAt(26); }
  KxRsDisplayStyle* displayProjEquationLabel() const { return displayAt(27); }
  KxRsDisplayStyle* displayProjEquationBorder() const { return displayAt(28); }

  KxRsLabelLayout& layoutStartPoint() { return m_layoutsOwn[kLayoutStartPoint]; }
  KxRsLabelLayout& layoutKilometre() { return m_layoutsOwn[kLayoutKilometre]; }
  KxRsLabelLayout& layoutStation() { return m_layoutsOwn[kLayoutStation]; }
  KxRsLabelLayout& layoutPoint() { return m_layoutsOwn[kLayoutPoint]; }
  KxRsLabelLayout& layoutEquation() { return m_layoutsOwn[kLayoutEquation]; }
  KxRsLabelLayout& layoutIrregular() { return m_layoutsOwn[kLayoutIrregular]; }
  KxRsLabelLayout& layoutEndPoint() { return m_layoutsOwn[kLayoutEndPoint]; }
  KxRsLabelLayout& layoutProfile1PVI() { return m_layoutsOwn[kLayoutProfile1PVI]; }
  KxRsLabelLayout& layoutProfile2PVI() { return m_layoutsOwn[kLayoutProfile2PVI]; }
  KxRsLabelLayout& layoutProfile1VGP() { return m_layoutsOwn[kLayoutProfile1VGP]; }
  KxRsLabelLayout& layoutProfile2VGP() { return m_layoutsOwn[kLayoutProfile2VGP]; }
  KxRsLabelLayout& layoutIntersect() { return m_layoutsOwn[kLayoutIntersect]; }
  KxRsLabelLayout& layoutProfile1ExtremumPlus() { return m_layoutsOwn[kLayoutProfile1ExtremumPlus]; }
  KxRsLabelLayout& layoutProfile1ExtremumMinus() { return m_layoutsOwn[kLayoutProfile1ExtremumMinus]; }
  KxRsLabelLayout& layoutProfile2ExtremumPlus() { return m_layoutsOwn[kLayoutProfile2ExtremumPlus]; }
  KxRsLabelLayout& layoutProfile2ExtremumMinus() { return m_layoutsOwn[kLayoutProfile2ExtremumMinus]; }
  KxRsLabelLayout& layoutStationData() { return m_layoutsOwn[kLayoutStationData]; }
  KxRsLabelLayout& layoutDistance() { return m_layoutsOwn[kLayoutDistance]; }

  int precision() const;
  void setPrecision(int value);
  int kilometreRatio() const;
  void setKilometreRatio(int value);
  int kilometreShift() const;
  void setKilometreShift(int value);
  int stationDigit() const;
  void setStationDigit(int value);
  int stationShift() const;
  void setStationShift(int value);
  double pointInterval() const;
  void setPointInterval(double value);
  int stationUse() const;
  void setStationUse(int value);
  int pointUse() const;
  void setPointUse(int value);
  int profile1UsePVI() const;
  void setProfile1UsePVI(int value);
  int profile2UsePVI() const;
  void setProfile2UsePVI(int value);
  int profile1UseVGP() const;
  void setProfile1UseVGP(int value);
  int profile2UseVGP() const;
  void setProfile2UseVGP(int value);
  int stationDataUse() const;
  void setStationDataUse(int value);
  int equationUse() const;
  void setEquationUse(int value);
  double muteDistance() const;
  void setMuteDistance(double value);
  int useProjectGraphic() const;
  void setUseProjectGraphic(int value);
  ProjectGraphicMode projectGraphicMode() const;
  void setProjectGraphicMode(ProjectGraphicMode value);
  double projMinTextDist() const;
  void setProjMinTextDist(double value);
  double projKilometreTextHeight() const;
  void setProjKilometreTextHeight(double value);
  double projStationTextHeight() const;
  void setProjStationTextHeight(double value);
  CString projKilometreFormat() const;
  void setProjKilometreFormat(const CString& value);
  CString projStationFormat() const;
  void setProjStationFormat(const CString& value);
  double projElevationTextHeight() const;
  void setProjElevationTextHeight(double value);
  CString projElevationFormat() const;
  void setProjElevationFormat(const CString& value);
  double projElevationDifferenceTextHeight() const;
  void setProjElevationDifferenceTextHeight(double value);
  CString projElevationDifferenceFormat() const;
  void setProjElevationDifferenceFormat(const CString& value);
  int projPointStart() const;
  void setProjPointStart(int value);
  int projPointEnd() const;
  void setProjPointEnd(int value);
  int projPointKilometre() const;
  void setProjPointKilometre(int value);
  int projPointStationMajor() const;
  void setProjPointStationMajor(int value);
  int projPointStationMinor() const;
  void setProjPointStationMinor(int value);
  double projPointStationMinorStep() const;
  void setProjPointStationMinorStep(double value);
  int projPointPVIProfile1() const;
  void setProjPointPVIProfile1(int value);
  int projPointPVIProfile2() const;
  void setProjPointPVIProfile2(int value);
  int projPointVGProfile1() const;
  void setProjPointVGProfile1(int value);
  int projPointVGProfile2() const;
  void setProjPointVGProfile2(int value);
  int projPointStationData() const;
  void setProjPointStationData(int value);
  int projPointIntersect() const;
  void setProjPointIntersect(int value);
  int projPointExtremumProfile1() const;
  void setProjPointExtremumProfile1(int value);
  int projPointExtremumProfile2() const;
  void setProjPointExtremumProfile2(int value);
  double projDistanceTextHeight() const;
  void setProjDistanceTextHeight(double value);
  double projEquationTextHeight() const;
  void setProjEquationTextHeight(double value);
  CString projDistanceFormat() const;
  void setProjDistanceFormat(const CString& value);
  CString projEquationFormat() const;
  void setProjEquationFormat(const CString& value);
  double projMinTextHeight() const;
  void setProjMinTextHeight(double value);
  double irregularPrecision() const;
  void setIrregularPrecision(double value);
  double distanceSDPercent() const;
  void setDistanceSDPercent(double value);
  int roundDistance() const;
  void setRoundDistance(int value);
  int roundDistancePrecision() const;
  void setRoundDistancePrecision(int value);

  // Draws the band's content between the two stations: the projected form
  // when it is switched on, else the full form. 0 when nothing is drawn.
  int drawBand(ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view, KxDbProfile* profile1,
               KxDbProfile* profile2, double fromStation, double toStation, double weeding,
               KxRsStyleSelector* selector, const ZcArray<CString>* stationDataNames);
  int drawBandFull(ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view, KxDbProfile* profile1,
                   KxDbProfile* profile2, double fromStation, double toStation, double weeding,
                   KxRsStyleSelector* selector, const ZcArray<CString>* stationDataNames);

  // The projected form (kilometres and stations, elevations, elevation
  // differences or distances, by `projectGraphicMode`); always 1.
  int drawBandProj(ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view, KxDbProfile* profile1,
                   KxDbProfile* profile2, double fromStation, double toStation,
                   const ZcArray<CString>* stationDataNames);

  // The layouts' callbacks; they read only `layout_data`.
  static int layout_FeatureGetLocation(unsigned long location, ZcGePoint2d& point, const KxRsLabelEntity* label);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* definition);
  static int layout_FeatureGetValuePVI(const CString& name, COleVariant& value, const KxStValue* definition);

protected:
  void connectToLayout(KxRsLabelLayout* layout, const CString& name);
  void connectToLayoutDistance(KxRsLabelLayout* layout, const CString& name);
  void connectToLayoutKilometre(KxRsLabelLayout* layout, const CString& name);
  void connectToLayoutStation(KxRsLabelLayout* layout, const CString& name);
  void connectToLayoutEquation(KxRsLabelLayout* layout, const CString& name);
  void connectToLayoutIrregular(KxRsLabelLayout* layout, const CString& name);
  void connectToLayoutPVI(KxRsLabelLayout* layout, const CString& name);

private:
  // The layouts in registration (and filing) order.
  enum LayoutIndex : int {
    kLayoutStartPoint, kLayoutKilometre, kLayoutStation, kLayoutPoint, kLayoutEquation, kLayoutIrregular,
    kLayoutEndPoint, kLayoutProfile1PVI, kLayoutProfile2PVI, kLayoutProfile1VGP, kLayoutProfile2VGP,
    kLayoutIntersect, kLayoutProfile1ExtremumPlus, kLayoutProfile1ExtremumMinus, kLayoutProfile2ExtremumPlus,
    kLayoutProfile2ExtremumMinus, kLayoutStationData, kLayoutDistance, kLayoutCount
  };
  KxRsLabelLayout& layoutAt(int index) { return m_layoutsOwn[index]; }
  // Display components 3..28 (null when the list is shorter).
  KxRsDisplayStyle* displayAt(int index) const;
  void connectAll();
  void copyOwnFields(const KxDbProfileViewBandStyleProfile& other);
  Zcad::ErrorStatus readFields(ZcDbDwgFiler* filer, std::uint32_t version);

  KxRsLabelLayout m_layoutsOwn[kLayoutCount];
  int m_precision = 4;
  int m_kilometreRatio = 10;
  int m_kilometreShift = 0;
  int m_stationDigit = 1;
  int m_stationShift = 0;
  double m_pointInterval = 50.0;
  int m_stationUse = 1;
  int m_pointUse = 0;
  int m_profile1UsePVI = 0;
  int m_profile2UsePVI = 0;
  int m_profile1UseVGP = 1;
  int m_profile2UseVGP = 1;
  int m_stationDataUse = 1;
  int m_equationUse = 0;
  double m_muteDistance = 100.0;
  int m_useProjectGraphic = 0;
  ProjectGraphicMode m_projectGraphicMode = kProjStations;
  double m_projMinTextDist = 0.2;
  double m_projKilometreTextHeight = 2.0;
  double m_projStationTextHeight = 2.0;
  CString m_projKilometreFormat;
  CString m_projStationFormat;
  double m_projElevationTextHeight = 2.0;
  CString m_projElevationFormat;
  double m_projElevationDifferenceTextHeight = 2.0;
  CString m_projElevationDifferenceFormat;
  int m_projPointStart = 1;
  int m_projPointEnd = 1;
  int m_projPointKilometre = 1;
  int m_projPointStationMajor = 1;
  int m_projPointStationMinor = 1;
  double m_projPointStationMinorStep = 20.0;
  int m_projPointPVIProfile1 = 1;
  int m_projPointPVIProfile2 = 1;
  int m_projPointVGProfile1 = 1;
  int m_projPointVGProfile2 = 1;
  int m_projPointStationData = 1;
  int m_projPointIntersect = 1;
  int m_projPointExtremumProfile1 = 1;
  int m_projPointExtremumProfile2 = 1;
  double m_projDistanceTextHeight = 2.0;
  double m_projEquationTextHeight = 2.0;
  CString m_projDistanceFormat;
  CString m_projEquationFormat;
  double m_projMinTextHeight = 0.5;
  double m_irregularPrecision = 0.01;
  double m_distanceSDPercent = 1.0;
  int m_roundDistance = 1;
  int m_roundDistancePrecision = 0;
};
