// KxDbSettingsProfile: the profile settings of one drawing, kept in the
// profile style node under "Profile_Settings": the default style of each
// profile style kind, the snap steps of editing in a view, the styles of
// the three fault parts of views, two marker styles, the captions of the
// four kinds of profile element and the settings layout the object was last
// brought up to.
//
// Filed by the settings base as 37 named values (in registration order),
// then UInt32 version 1; a later version fails with eMakeMeProxy (301).
// Layouts: 1 added the fault styles, 2 the station-elevation styles on a
// profile and the two marker styles, 3 the table styles and the captions.
#pragma once

#include "KxPfTypes.h"

#include <appearance/KxDbSettings.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

#include <cstdint>

class KxDbSettingsProfile : public KxDbSettings {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSettingsProfile);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;
  static constexpr int kCurrentSettingsVersion = 3;

  // Every id null, both snaps off with step 1.0, empty captions, layout 0.
  explicit KxDbSettingsProfile(ZcDbDatabase* db);
  KxDbSettingsProfile(const KxDbSettingsProfile& other);
  KxDbSettingsProfile& operator=(const KxDbSettingsProfile& other);
  ~KxDbSettingsProfile() override;

  // Every default: the "Стандартный" style of each kind (null where the
  // drawing's style tree lacks it), the captions, the current layout.
  void createDefault(ZcDbDatabase* db) override;
  // Brings an object of an older layout up to the current one; the steps
  // add up from the saved layout. Nothing at the current layout.
  void upgradeDefault(ZcDbDatabase* db);

  // The 22 style kinds 20, 31..38, 50, 42, 41, 43, 70, 81, 82, 91..96; the
  // null id (and no change) for any other.
  ZcDbObjectId styleId(KxPf::StyleType type) const;
  void setStyleId(KxPf::StyleType type, const ZcDbObjectId& id);
  int useStationSnap() const;
  void setUseStationSnap(int value);
  double stationSnapStep() const;
  void setStationSnapStep(double value);
  int useElevationSnap() const;
  void setUseElevationSnap(int value);
  double elevationSnapStep() const;
  void setElevationSnapStep(double value);
  ZcDbObjectId startFaultStyleId() const;
  void setStartFaultStyleId(const ZcDbObjectId& id);
  ZcDbObjectId midFaultStyleId() const;
  void setMidFaultStyleId(const ZcDbObjectId& id);
  ZcDbObjectId endFaultStyleId() const;
  void setEndFaultStyleId(const ZcDbObjectId& id);
  ZcDbObjectId viewLabelStyleSEOnProfile() const;
  void setViewLabelStyleSEOnProfile(const ZcDbObjectId& id);
  ZcDbObjectId viewMarkerStyleSE() const;
  void setViewMarkerStyleSE(const ZcDbObjectId& id);
  ZcDbObjectId viewMarkerStyleSEOnProfile() const;
  void setViewMarkerStyleSEOnProfile(const ZcDbObjectId& id);
  // Element kinds 0 tangent, 1 circular, 2 parabolic, 3 asymmetric; "" (and
  // no change) for any other.
  CString profileEntityTypeCaption(KxPf::ProfileEntityType type) const;
  void setProfileEntityTypeCaption(KxPf::ProfileEntityType type, const CString& caption);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  void registerAll();
  void copyValues(const KxDbSettingsProfile& other);
  const ZcDbObjectId* styleSlot(KxPf::StyleType type) const;

  ZcDbObjectId m_styles[22];  // rows 1 to 22, in registration order
  ZcDbObjectId m_viewLabelStyleSEOnProfile;
  ZcDbObjectId m_viewMarkerStyleSE;
  ZcDbObjectId m_viewMarkerStyleSEOnProfile;
  int m_useStationSnap = 0;
  double m_stationSnapStep = 1.0;
  int m_useElevationSnap = 0;
  double m_elevationSnapStep = 1.0;
  ZcDbObjectId m_faultStyles[3];
  CString m_captions[4];
  int m_savedSettingsVersion = 0;
};
