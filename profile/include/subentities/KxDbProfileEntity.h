// KxDbProfileEntity: the base of the profile sub-entities, the grade lines
// and vertical curves of one profile shown in one profile view as entities
// of their own. Geometry lives in the station-elevation plane of the
// profile (x station, y elevation); drawing coordinates exist only through
// the owner view. The same objects also serve as calculators outside the
// database: nothing here depends on the sub-entity's own id except erase and
// the grip dimension callbacks.
//
// Record, after the styled curve's: UInt32 version (1), hard owner view id,
// Boolean arrow visible. The profile id and the PVI and segment indexes are
// set by whoever builds the sub-entity and never filed.
#pragma once

#include <appearance/KxDbStyleCurve.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>

#include <cstdint>

class KxDbAlignment;
class KxDbProfileEntityCurveCircular;
class KxDbProfileEntityCurveParabolic;
class KxDbProfileEntityCurveAsymmetric;

class KxDbProfileEntity : public KxDbStyleCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileEntity);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // 0 grade line, 1 circular, 2 parabolic, 3 asymmetric curve.
  enum ProfileEntityType { kTangent = 0, kCurveCircular = 1, kCurveParabolic = 2, kCurveAsymmetric = 3 };

  ~KxDbProfileEntity() override;

  // Asserts write access; copies the host entity properties, the styled
  // curve's part and the five fields of this class.
  KxDbProfileEntity& operator=(const KxDbProfileEntity& other);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // --- the protocol every kind answers (setters: nonzero when changed) ---
  virtual ProfileEntityType profileEntityType() const = 0;
  virtual double lengthProj() const = 0;
  virtual double lengthFull() const = 0;
  virtual ZcGePoint2d startStationElevation() const = 0;
  virtual double startStation() const;
  virtual double startElevation() const;
  virtual int setStartStationElevation(const ZcGePoint2d& point) = 0;
  virtual int setStartStationElevation(double station, double elevation) = 0;
  virtual int setStartStation(double station) = 0;
  virtual int setStartElevation(double elevation) = 0;
  virtual ZcGePoint2d endStationElevation() const = 0;
  virtual double endStation() const;
  virtual double endElevation() const;
  virtual int setEndStationElevation(const ZcGePoint2d& point) = 0;
  virtual int setEndStationElevation(double station, double elevation) = 0;
  virtual int setEndStation(double station) = 0;
  virtual int setEndElevation(double elevation) = 0;
  virtual double startGrade() const = 0;
  virtual int setStartGrade(double grade) = 0;
  virtual double endGrade() const = 0;
  virtual int setEndGrade(double grade) = 0;
  // This object itself, or the same piece (profile, PVI and segment index)
  // of a known profile in another view.
  virtual int isSamePartProfileEntity(const KxDbProfileEntity* other) const;
  virtual double minStation() const = 0;
  virtual double minElevation() const = 0;
  virtual double maxStation() const = 0;
  virtual double maxElevation() const = 0;
  virtual void flip() = 0;
  // A nonzero flag widens the test (each kind says how).
  virtual int isOn(const ZcGePoint2d& point, int wide) const = 0;

  // --- common fields ---
  ZcDbObjectId ownerView() const;
  void setOwnerView(const ZcDbObjectId& id);
  int isArrowVisible() const;
  void setArrowVisible(int visible);
  ZcDbObjectId idProfile() const { return m_idProfile; }
  void setIdProfile(const ZcDbObjectId& id) { m_idProfile = id; }
  int indexPVI() const { return m_indexPVI; }
  void setIndexPVI(int index) { m_indexPVI = static_cast<std::uint16_t>(index); }
  int indexSegment() const { return m_indexSegment; }
  void setIndexSegment(int index) { m_indexSegment = static_cast<std::uint16_t>(index); }
  // The owner view's alignment as the view gives it, open for read (the
  // caller closes it); null when the view cannot be opened.
  KxDbAlignment* alignment() const;

  // This object as the named kind, without a type test: callers test the
  // kind first (profileEntityType or the run-time class).
  KxDbProfileEntityCurveCircular* asCurveCircular();
  KxDbProfileEntityCurveParabolic* asCurveParabolic();
  KxDbProfileEntityCurveAsymmetric* asCurveAsymmetric();

protected:
  KxDbProfileEntity();
  KxDbProfileEntity(const KxDbProfileEntity& other);

  // Removes the erased sub-entity from its view (unless the view erases it).
  Zcad::ErrorStatus subErase(bool erasing) override;

  // The base block alone (version, owner view, arrow flag), for the kinds.
  Zcad::ErrorStatus dwgOutFieldsWithoutBaseClass(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFieldsWithoutBaseClass(ZcDbDwgFiler* filer);

private:
  ZcDbObjectId m_idOwnerView;
  int m_arrowVisible = 1;
  std::uint16_t m_indexPVI = 0;
  std::uint16_t m_indexSegment = 0;
  ZcDbObjectId m_idProfile;
};

// A grade line type of older versions of the module: it adds nothing, is
// not registered with the host and nothing creates it; kept so that code
// naming it still builds.
class KxDbProfileTangent : public KxDbProfileEntity {};
