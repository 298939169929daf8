// KxAgTableSuperElevation: the superelevation norms of one road category,
// kept in one XML file of the norm-table folder: the full superelevation
// grade and the lane widening as functions of the curve radius (rows in
// ascending order of radius, read as polylines), the maximum grade, the
// minimum shoulder width, the distances over which the shoulders are raised
// towards a neighbouring curve turning the same or the opposite way, the
// minimum runoff distance and the minimum tangent lengths between curves.
// Lengths are metres, grades fractions (0.06 is 6 %). The manager
// (KxAgTableSuperElevationManager) owns the tables and alone renames them.
//
// File: root element "TableSuperElevation" with the attributes "Version"
// ("1") and "Name"; the children "Description", "GradeArray" (elements
// "Grade" with "curveRadius" and "fullGrade"), "WidthArray" (elements
// "Width" with "curveRadius" and "AdditionalWidth"), "MaxGrade",
// "MinShoulderWidth", "ShoulderElevationDistSameDir",
// "ShoulderElevationDistOppositeDir", "MinSuperElevationDist",
// "TangentMinLengthSameDirection" and "TangentMinLengthOppositeDirection".
// Names are case-sensitive; numbers are written with 8 decimals, -1e20 as ".".
#pragma once

#include <appearance/KxStNoValue.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class KxAgTableSuperElevation {
public:
  static constexpr int kCurrentVersionNumber = 1;

  // Full superelevation grade at a curve radius.
  struct SuperElevationGrade {
    SuperElevationGrade() = default;
    SuperElevationGrade(double radius, double grade) : curveRadius(radius), fullGrade(grade) {}
    double curveRadius = KxSt::kNoValue;
    double fullGrade = KxSt::kNoValue;
  };
  // Lane widening at a curve radius.
  struct SuperElevationWidth {
    SuperElevationWidth() = default;
    SuperElevationWidth(double radius, double width) : curveRadius(radius), additionalWidth(width) {}
    double curveRadius = KxSt::kNoValue;
    double additionalWidth = KxSt::kNoValue;
  };

  // A table of the given name with the built-in norms: grades from 0.06 at
  // radius 400 to 0.02 at 3000, widening from 1.4 at radius 60 to 0 at 610.
  explicit KxAgTableSuperElevation(const CString& name);
  KxAgTableSuperElevation(const KxAgTableSuperElevation& other) = default;
  KxAgTableSuperElevation& operator=(const KxAgTableSuperElevation& other) = default;
  virtual ~KxAgTableSuperElevation();

  CString name() const { return m_name; }
  CString description() const { return m_description; }
  void setDescription(const CString& text) { m_description = text; }

  // Reads the file: 1 when it holds a "TableSuperElevation" root, else 0.
  // The rows are emptied first, so a file that cannot be read leaves a table
  // without rows and its other fields as they were; so does a file of
  // another format version, which reads with 1. Numbers that do not convert
  // leave -1e20 in a row and the previous value in a scalar field; the rows
  // come out sorted.
  int load(const CString& path);
  // Writes the file (replacing it); 1 on success. A failed write leaves an
  // existing file as it was.
  int save(const CString& path) const;

  double maxGrade() const { return m_maxGrade; }
  void setMaxGrade(double value) { m_maxGrade = value; }
  double minShoulderWidth() const { return m_minShoulderWidth; }
  void setMinShoulderWidth(double value) { m_minShoulderWidth = value; }
  double shoulderElevationDistSameDir() const { return m_shoulderElevationDistSameDir; }
  void setShoulderElevationDistSameDir(double value) { m_shoulderElevationDistSameDir = value; }
  double shoulderElevationDistOppositeDir() const { return m_shoulderElevationDistOppositeDir; }
  void setShoulderElevationDistOppositeDir(double value) { m_shoulderElevationDistOppositeDir = value; }
  double minSuperElevationDist() const { return m_minSuperElevationDist; }
  void setMinSuperElevationDist(double value) { m_minSuperElevationDist = value; }
  double minTangentLengthSameDir() const { return m_minTangentLengthSameDir; }
  void setMinTangentLengthSameDir(double value) { m_minTangentLengthSameDir = value; }
  double minTangentLengthOppositeDir() const { return m_minTangentLengthOppositeDir; }
  void setMinTangentLengthOppositeDir(double value) { m_minTangentLengthOppositeDir = value; }

  // The rows, for editing; callers sort them afterwards.
  ZcArray<SuperElevationGrade>& superElevationGradeArray() { return m_grades; }
  ZcArray<SuperElevationWidth>& superElevationWidthArray() { return m_widths; }
  void sortSuperElevationGradeArray();
  void sortSuperElevationWidthArray();

  // Index of the first row whose radius is exactly `radius`; -1 when none.
  int findRadiusForGrade(double radius) const;
  int findRadiusForWidth(double radius) const;
  // The radius of the last grade row (the largest once sorted): beyond it a
  // curve needs no superelevation. -1e20 for a table without grade rows,
  // which then covers every radius.
  double maxRadius() const;

  // The value of the rows' polyline at `radius`, flat beyond the first and
  // last rows; -1e20 without rows, and without `extrapolate` outside the
  // rows' radii (the end rows included). At a radius that two rows share
  // the first of them holds.
  void getSuperElevationGrade(double radius, double& grade, int extrapolate) const;
  void getSuperElevationWidth(double radius, double& width, int extrapolate) const;

private:
  friend class KxAgTableSuperElevationManager;
  void setName(const CString& name) { m_name = name; }

  CString m_name;
  CString m_description;
  ZcArray<SuperElevationGrade> m_grades{0, 8};
  double m_maxGrade = 0.0;
  ZcArray<SuperElevationWidth> m_widths{0, 8};
  double m_minShoulderWidth = 1.5;
  double m_shoulderElevationDistSameDir = 10.0;
  double m_shoulderElevationDistOppositeDir = 20.0;
  double m_minSuperElevationDist = 50.0;
  double m_minTangentLengthSameDir = 100.0;
  double m_minTangentLengthOppositeDir = 60.0;
};
