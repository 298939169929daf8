// KxDbProfileViewBandStyleSD: the style of a station-data band: the values
// of one station data record of a profile drawn as labels inside the band,
// a point value with the point layout at its station, a range value with
// the range layout over its station range (a range not wholly inside the
// band's range is left out).
//
// Record (version 1), after the band style base's: UInt32 version, the
// point layout, the range layout. A newer version is refused with 301; after
// an error what was read so far stays.
#pragma once

#include "KxDbProfileViewBandStyle.h"

#include <appearance/KxRsLabelLayout.h>

class KxDbProfile;
class KxRsLabelEntity;
class KxRsProfileStationData;
class KxRsStyleSelector;

class KxDbProfileViewBandStyleSD : public KxDbProfileViewBandStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewBandStyleSD);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // What drawBand tells the callbacks about the value labelled.
  struct LayoutData {
    KxDbProfileView* view = nullptr;
    KxDbProfile* profile = nullptr;
    KxRsProfileStationData* record = nullptr;
    int index = -1;
    double topY = 0.0;
    double bottomY = 0.0;
  };
  static LayoutData layout_data;

  KxDbProfileViewBandStyleSD();
  KxDbProfileViewBandStyleSD(const KxDbProfileViewBandStyleSD& other);
  KxDbProfileViewBandStyleSD& operator=(const KxDbProfileViewBandStyleSD& other);
  ~KxDbProfileViewBandStyleSD() override;

  ZcRxObject* clone() const override;
  // Refuses (eWrongObjectType) an object of another class.
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  void createDefault() override;

  KxRsLabelLayout& layoutStation() { return m_layoutStation; }
  KxRsLabelLayout& layoutRangeStation() { return m_layoutRangeStation; }
  KxRsDisplayStyle* displayStation() const;
  KxRsDisplayStyle* displayRangeStation() const;

  // Draws every visible value of `record` (index -1) or the one at `index`
  // between the two stations; 0 when nothing can be drawn (not a plan view,
  // a superimposed profile, an index outside the record).
  int drawBand(ZcGiWorldDraw* draw, double bandBottom, KxDbProfileView* view, KxDbProfile* profile,
               double startStation, double endStation, KxRsProfileStationData* record,
               KxRsStyleSelector* selector, int index);

protected:
  // The layouts' callbacks; they read only `layout_data`.
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* label);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  void connectToStationLayout(KxRsLabelLayout* layout, const CString& name);
  void connectToRangeStationLayout(KxRsLabelLayout* layout, const CString& name);

private:
  KxRsLabelLayout m_layoutStation;
  KxRsLabelLayout m_layoutRangeStation;
};
