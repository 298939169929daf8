// KxRsStreetVertex: one vertex of a street (plan or 3D), owned and filed
// inline by its street. It holds the plan position (z always 0), the corner
// kind and fillet radius, and per offset line (index 0 the axis, then
// outwards) the strip widths on both sides, the line weight, line type and
// line-type scale. A vertex of a 3D street names one of the street's typical
// cross-sections instead, whose bands give its widths, slopes and colours.
//
// Side +1 is the left of the direction to the next vertex, -1 the right.
//
// Record (version 1, no version of its own): Point3d point, Double radius,
// UInt32 joinType, UInt32 n and n left widths, n right widths, UInt32 count
// and thicknesses, UInt32 sectionIndex (-1 as 0xFFFFFFFF), UInt32 count and
// HardPointerId line types, UInt32 count and Double scales. Version 0 ends
// after the section index. A record that cannot be read (a short or damaged
// one, a count beyond the record) keeps the fields read before the failure
// and returns a failure status.
#pragma once

#include "KxRsStreetSection.h"

#include <db/CmColor.h>
#include <db/ObjectId.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class KxDbStreet3D;
class ZcDbDwgFiler;
class ZcDbObject;

class KxRsStreetVertex : public KxRsObject {
public:
  enum KxJoinType : int { kJoinSharp = 0, kJoinRound = 1 };

  explicit KxRsStreetVertex(ZcDbObject* owner = nullptr);
  // An empty vertex given the other's fields (pointer form of assignment);
  // its 3D link starts null.
  explicit KxRsStreetVertex(KxRsStreetVertex* other);
  // Copy every field, the 3D link and the base's link included. Neither
  // form of assignment checks write access: a vertex of a street is changed
  // through its setters.
  KxRsStreetVertex(const KxRsStreetVertex& other);
  KxRsStreetVertex& operator=(const KxRsStreetVertex& other);
  // Copies the owner and every stored value but keeps this vertex's own 3D
  // link.
  KxRsStreetVertex* operator=(KxRsStreetVertex* other);
  ~KxRsStreetVertex() override;

  // A new vertex without owner (the caller owns it).
  KxRsStreetVertex* clone() const;

  // The vertex keeps its owner in its own link; the base's link stays
  // empty. The checks go to the owner's host checks (nothing without an
  // owner).
  void assertReadEnabled() const override;
  void assertWriteEnabled(int autoUndo = 1, int recordModified = 1) override;
  void setOwnerDbObject(ZcDbObject* owner) override;
  ZcDbObject* ownerDbObject() const { return m_owner; }

  ZcGePoint3d getVertex() const;
  void setVertex(const ZcGePoint3d& point);
  double getRadius() const;
  void setRadius(double radius);
  KxJoinType getJoinType() const;
  void setJoinType(KxJoinType type);

  // Line weights by absolute index; 0 beyond the list.
  int getThickness(int i) const;
  void setThicknessAt(int i, int weight);
  void appendThickness(int weight);
  void removeThicknessAt(int i);
  void removeThicknessAll();
  int ThicknessNum() const;

  // Line types and scales: callers pass 0..count-1.
  ZcDbObjectId getLineType(int i) const;
  void setLineTypeAt(int i, const ZcDbObjectId& id);
  void appendLineType(const ZcDbObjectId& id);
  void removeLineTypeAt(int i);
  void removeLineTypeAll();
  int LineTypeCount() const;
  double getScale(int i) const;
  void setScaleAt(int i, double scale);
  void appendScale(double scale);
  void removeScaleAt(int i);
  void removeScaleAll();
  int ScaleCount() const;

  // The distance of offset line |i| from the axis on a side (side > 0
  // left): the sum of the own strip widths 1..|i|, -1.0 beyond the list; for
  // a vertex of a 3D street the width of band |i|-1 of its cross-section
  // (the last band beyond the list, 0.0 without bands). A section index
  // other than -1 that names no cross-section raises the invalid-argument
  // exception.
  double getWidth(int i, int side) const;
  // The own strip width |i| of a side; -1.0 beyond the list.
  double getWidthRelative(int i, int side) const;
  void setWidthAt(int i, double left, double right);
  // Side -1 sets the left list, any other value the right list.
  void setWidthSingleAt(int i, int side, double width);
  void appendWidth(double left, double right);
  void removeWidthAt(int i);
  void removeWidthAll();
  // The number of offset lines with the axis.
  int WidthNum() const;

  int getSectionIndex() const;
  void setSectionIndex(int index);
  // Cross-section queries of a vertex of a 3D street; without a 3D link 0.0
  // and the default colour. With the link, a section index that names no
  // cross-section (-1 included) raises the invalid-argument exception.
  double getSlope(int i, int side) const;
  ZcCmColor getBandColor(int i, int side) const;

  // The plan point at distance |d| from the vertex along the plan part of
  // the direction; the vertex for d = 0; (0, 0, 0) when the plan part of the
  // normalised direction is shorter than one half.
  ZcGePoint3d getVertexOffset(ZcGeVector3d direction, double d) const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFieldsVer0(ZcDbDwgFiler* filer);
  virtual Zcad::ErrorStatus dwgInFieldsVer1(ZcDbDwgFiler* filer);

private:
  friend struct KxRsStreetVertexTestAccess;
  // Whether the vertex uses a cross-section of its 3D street: 1 and the
  // cross-section, 0 without a 3D link or with index -1; an index that
  // names no cross-section raises the invalid-argument exception.
  int crossSection(KxRsStreetSection::COneSection& section) const;
  void copyFields(const KxRsStreetVertex& other);
  static KxDbStreet3D* street3dOf(ZcDbObject* owner);

  ZcDbObject* m_owner = nullptr;
  ZcGePoint3d m_point;
  double m_radius = 0.0;
  int m_joinType = 0;
  ZcArray<int> m_thicknesses;
  ZcArray<double> m_scales;
  ZcArray<double> m_leftWidths;
  ZcArray<double> m_rightWidths;
  ZcArray<ZcDbObjectId> m_lineTypes;
  int m_sectionIndex = -1;
  KxDbStreet3D* m_street3d = nullptr;
};
