// KxDbProfileViewBandStyleError: the style of a violation-control band. It
// holds the design limits a profile is checked against (grades, grade
// changes at PVIs without curves, vertical radii, curve and tangent
// lengths, the least grade, PVIs on plan spirals) and marks what the check
// finds inside the band: too flat stretches as hatched zones across the
// band, every other violation as a filled circle with a letter. The check
// (validateProfile) also serves without drawing, on a transient style made
// from an alignment's error style.
//
// Record (version 1), after the band style base's: UInt32 version, then
// checkGeometry, checkGradeMinimum, gradeMinimum, checkGrade, gradeIn,
// gradeOut, checkGradeChange, gradeChangeCrest, gradeChangeSag,
// checkRadius, radiusCrest, radiusSag, checkLength, length (switches as
// Booleans, limits as Doubles). Version 0 carries no field of its own; a
// newer version is refused with 301; a record that breaks off keeps what
// was read before the break.
#pragma once

#include "KxDbProfileViewBandStyle.h"

#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class KxDbAlignmentErrorStyle;
class KxDbProfile;
class KxGeParabola;
class KxRsDisplayHatchStyle;
class ZcGeCircArc2d;

class KxDbProfileViewBandStyleError : public KxDbProfileViewBandStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewBandStyleError);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // Violation kinds; the letter of each is drawn in its mark.
  enum ViolationKind {
    kNone = 0,
    kGeometry = 1,     // PVI on a plan spiral
    kGrade = 2,        // grade too large
    kGradeChange = 3,  // grade change too large
    kRadius = 4,       // vertical radius too small
    kLength = 5,       // curve or tangent too short
    kSeveral = 6       // several at one PVI (combined mode)
  };

  KxDbProfileViewBandStyleError();
  // A transient style holding the profile limits of an alignment's error
  // style, for the check only: the band part keeps the base's defaults.
  explicit KxDbProfileViewBandStyleError(const KxDbAlignmentErrorStyle* errorStyle);
  KxDbProfileViewBandStyleError(const KxDbProfileViewBandStyleError& other);
  KxDbProfileViewBandStyleError& operator=(const KxDbProfileViewBandStyleError& other);
  ~KxDbProfileViewBandStyleError() override;

  ZcRxObject* clone() const override;
  // Refuses (eWrongObjectType) an object of another class.
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  // Nothing to set up: the constructor gives the defaults.
  void createDefault() override {}

  int checkGeometry() const;
  void setCheckGeometry(int check);
  int checkGradeMinimum() const;
  void setCheckGradeMinimum(int check);
  double gradeMinimum() const;
  void setGradeMinimum(double grade);
  int checkGrade() const;
  void setCheckGrade(int check);
  double gradeIn() const;
  void setGradeIn(double grade);
  double gradeOut() const;
  void setGradeOut(double grade);
  int checkGradeChange() const;
  void setCheckGradeChange(int check);
  double gradeChangeCrest() const;
  void setGradeChangeCrest(double change);
  double gradeChangeSag() const;
  void setGradeChangeSag(double change);
  int checkRadius() const;
  void setCheckRadius(int check);
  double radiusCrest() const;
  void setRadiusCrest(double radius);
  double radiusSag() const;
  void setRadiusSag(double radius);
  int checkLength() const;
  void setCheckLength(int check);
  double length() const;
  void setLength(double length);

  KxRsDisplayStyle* displaySign() const;
  KxRsDisplayStyle* displaySymbol() const;
  KxRsDisplayStyle* displayRegion() const;
  KxRsDisplayHatchStyle* displayHatchRegion() const;

  // The profile's violations at points (kind, station, message; in
  // combined mode one entry per PVI, its messages on separate lines) and
  // its too flat zones (x start, y end station) with their texts. The
  // lists are emptied first. 1 when anything was found; 0 and empty lists
  // for a profile without an alignment. A check that finds no flat zone
  // says so on the command line.
  int validateProfile(KxDbProfile* profile, ZcArray<int>& kinds, ZcArray<double>& stations,
                      ZcArray<CString>& messages, int combined, ZcArray<ZcGePoint2d>& zones,
                      ZcArray<CString>& zoneTexts) const;
  // The stretches of the profile flatter than |limit|, touching stretches
  // joined; appended to the two lists. 1 when there is one; without one
  // the command line says so.
  int getGradeMinimumRegion(KxDbProfile* profile, double limit, ZcArray<double>& starts, ZcArray<double>& ends) const;
  // The stretch of one vertical curve flatter than |limit| (x start, y end
  // station); 1 when there is one.
  static int getGradeMinimumRegionForVerticalCurve(const ZcGeCircArc2d& arc, double limit, ZcGePoint2d& zone);
  static int getGradeMinimumRegionForVerticalCurve(const KxGeParabola& parabola, double limit, ZcGePoint2d& zone);

  // Zones and marks inside the band, each taking the next marker counted
  // down from 2147483647 into the band's error lists. 1 when the profile
  // has violations or zones, wherever they lie.
  int drawBand(ZcGiWorldDraw* draw, double bandBottom, KxDbProfileView* view, KxDbProfile* profile,
               KxRsProfileViewBand* band);

  // The letter drawn for a kind ("+" for an unknown one).
  static const wchar_t* kindLetter(int kind);

private:
  int m_checkGeometry = 1;
  int m_checkGradeMinimum = 1;
  double m_gradeMinimum = 0.005;
  int m_checkGrade = 1;
  double m_gradeIn = 0.008;
  double m_gradeOut = 0.018;
  int m_checkGradeChange = 1;
  double m_gradeChangeCrest = 0.012;
  double m_gradeChangeSag = 0.012;
  int m_checkRadius = 1;
  double m_radiusCrest = 10000.0;
  double m_radiusSag = 10000.0;
  int m_checkLength = 1;
  double m_length = 200.0;
};
