// KxRsProfileViewBand: one data band of a profile view, a strip stacked
// above (top list) or below (bottom list) the view's grid. The band set
// that holds it keeps its location and its links to the neighbouring bands
// of the same list; the record itself says which style draws it, which
// alignment and profiles feed it (directly or through a profile alias of
// its band set), its station range, its gap to the band towards the view
// and the station data it shows. It is filed inline by its band set.
#pragma once

#include <appearance/KxRsStyleSelector.h>
#include <primitives/KxRsObject.h>

#include <db/ObjectId.h>
#include <ge/BoundBlock2d.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class ZcDbDatabase;
class ZcDbDwgFiler;
class ZcGiWorldDraw;
class KxDbProfileView;
class KxDbProfileViewBandSet;

class KxRsProfileViewBand : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 5;

  enum BandLocation : std::uint8_t { kTop = 0, kBottom = 1 };
  enum BandType : std::uint8_t {
    kProfileData = 0,
    kVerticalGeometry = 1,
    kHorizontalGeometry = 2,
    kStationData = 3,
    kViolationControl = 4
  };

  explicit KxRsProfileViewBand(BandType type);
  // A record equal to `other` with no owner and no neighbours.
  KxRsProfileViewBand(const KxRsProfileViewBand& other);
  // Copies everything filed and the error lists; keeps owner and neighbours.
  KxRsProfileViewBand& operator=(const KxRsProfileViewBand& other);
  ~KxRsProfileViewBand() override;

  void setOwnerDbObject(ZcDbObject* owner) override;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
  // Border and title through the band style; the content comes with each
  // band type's own drawing. Selectable lines take `markerCounter` in turn
  // and their ends are appended to `starts` and `ends`.
  virtual void worldDraw(ZcGiWorldDraw* draw, int& markerCounter, ZcArray<ZcGePoint2d>& starts,
                         ZcArray<ZcGePoint2d>& ends);

  BandType type() const;
  BandLocation location() const;
  int visibility() const;
  void setVisibility(int visible);
  ZcDbObjectId style() const;
  void setStyle(const ZcDbObjectId& id);
  CString description() const;
  void setDescription(const CString& text);
  double gap() const;
  void setGap(double gap);
  // The stored id when null or when it still opens as that class, else null.
  ZcDbObjectId alignment() const;
  ZcDbObjectId profile1() const;
  ZcDbObjectId profile2() const;
  void setAlignment(const ZcDbObjectId& id);
  void setProfile1(const ZcDbObjectId& id);
  void setProfile2(const ZcDbObjectId& id);
  int useAliasProfile1() const;
  void setUseAliasProfile1(int use);
  CString aliasProfile1() const;
  void setAliasProfile1(const CString& name);
  int useAliasProfile2() const;
  void setUseAliasProfile2(int use);
  CString aliasProfile2() const;
  void setAliasProfile2(const CString& name);
  // The profiles the drawing uses: through the alias when switched on.
  ZcDbObjectId profile1Work() const;
  ZcDbObjectId profile2Work() const;
  int useStartStation() const;
  void setUseStartStation(int use);
  double startStation() const;
  void setStartStation(double station);
  int useEndStation() const;
  void setUseEndStation(int use);
  double endStation() const;
  void setEndStation(double station);
  double weeding() const;
  void setWeeding(double weeding);
  KxRsStyleSelector& styleSelector() { return m_styleSelector; }
  const KxRsStyleSelector& styleSelector() const { return m_styleSelector; }
  ZcArray<CString>& stationDataNameArray() { return m_stationDataNames; }
  const ZcArray<CString>& stationDataNameArray() const { return m_stationDataNames; }
  ZcArray<int>& errorGsMarkerArray() { return m_errorMarkers; }
  ZcArray<CString>& errorStringArray() { return m_errorStrings; }
  // The one station data name, or empty unless the list has exactly one.
  CString stationDataName() const;
  void setStationDataName(const CString& name);
  CString stationDataNameString() const;
  CString typeString() const;

  // Height of the band's style; 0 when it cannot be opened.
  double height() const;
  KxDbProfileViewBandSet* ownerBandSet() const;
  KxDbProfileView* ownerProfileView() const;
  // The band's box in drawing coordinates, stacked on its previous band or
  // on the view; an empty box without an owner view.
  ZcGeBoundBlock2d acadBound() const;
  double bottom() const;

  KxRsProfileViewBand* prevBand() const { return m_prev; }
  KxRsProfileViewBand* nextBand() const { return m_next; }

private:
  friend class KxDbProfileViewBandSet;
  void setLocationRaw(BandLocation location) { m_location = location; }
  void setPrevRaw(KxRsProfileViewBand* band) { m_prev = band; }
  void setNextRaw(KxRsProfileViewBand* band) { m_next = band; }

  BandLocation m_location = kTop;
  BandType m_type;
  int m_visibility = 1;
  ZcDbObjectId m_style;
  CString m_description;
  double m_gap = 0.0;
  ZcDbObjectId m_alignment;
  ZcDbObjectId m_profile1;
  int m_useAliasProfile1 = 0;
  CString m_aliasProfile1;
  ZcDbObjectId m_profile2;
  int m_useAliasProfile2 = 0;
  CString m_aliasProfile2;
  int m_useStartStation = 0;
  double m_startStation = 0.0;
  int m_useEndStation = 0;
  double m_endStation = 0.0;
  double m_weeding = 0.0;
  ZcArray<CString> m_stationDataNames = ZcArray<CString>(0, 8);
  KxRsStyleSelector m_styleSelector{nullptr};
  ZcArray<int> m_errorMarkers = ZcArray<int>(0, 8);
  ZcArray<CString> m_errorStrings = ZcArray<CString>(0, 8);
  KxRsProfileViewBand* m_prev = nullptr;
  KxRsProfileViewBand* m_next = nullptr;
};
