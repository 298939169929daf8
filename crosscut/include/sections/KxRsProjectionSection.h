// KxRsProjectionSection: where another drawing object (a point, a block, a
// survey point, a curve or a utility network) crosses or lies near a sample
// line, as (offset, elevation) points in the line's section plane, with the
// projection source that names the object and how the points take their
// elevations. KxRsProjectionSectionSet: the projections of one sample line,
// owned and filed inline by the line.
//
// Projection record: version [UInt32, 1], name, description [String], type
// [Int8], points [Int32 count, Point2d each], visibility [Boolean], style,
// point label style, segment label style [HardPointerId], the source's own
// record. Set record: version [UInt32, 1], count [Int32], each projection.
// A newer version is refused (eMakeMeProxy); other versions read nothing; a
// record that breaks off keeps what was read before the break.
#pragma once

#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <db/ObjectId.h>
#include <rx/ErrorStatus.h>

#include <cstdint>
#include <vector>

class KxDbLabelStyle;
class KxDbSampleLine;
class KxDbSectionView;
class KxRsProjectionSource;
class KxRsSectionViewProjection;
class ZcDbDwgFiler;
class ZcGiWorldDraw;

class KxRsProjectionSection : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // The projection owns a copy of `source` (a new empty one without).
  explicit KxRsProjectionSection(const KxRsProjectionSource* source = nullptr, ZcDbObject* owner = nullptr);
  KxRsProjectionSection(const KxRsProjectionSection& other);
  // Copies names, visibility, style ids and the source; not the points nor
  // the type, which the projected object gives.
  KxRsProjectionSection& operator=(const KxRsProjectionSection& other);
  ~KxRsProjectionSection() override;

  void setOwnerDbObject(ZcDbObject* owner) override;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  CString name() const;
  // 0 and the name kept for an empty name, the current name in any letter
  // case, or a name the owner line's set already holds.
  int setName(const CString& name);
  CString description() const;
  void setDescription(const CString& text);
  int visibility() const;
  void setVisibility(int value);
  int type() const;
  void setType(int type);
  ZcDbObjectId styleId() const;
  void setStyleId(const ZcDbObjectId& id);
  ZcDbObjectId pointLabelStyleId() const;
  void setPointLabelStyleId(const ZcDbObjectId& id);
  ZcDbObjectId segmentLabelStyleId() const;
  void setSegmentLabelStyleId(const ZcDbObjectId& id);
  KxRsProjectionSource* source() const;
  KxDbSampleLine* ownerSampleLine() const;

  int pointCount() const;
  ZcGePoint2d pointAt(int index) const;
  void setPointAt(int index, const ZcGePoint2d& point);
  void appendPoint(const ZcGePoint2d& point);
  void removePointAt(int index);
  void removePointALL();

  // Recomputes the points from the projected object and the elevation rule;
  // 1 when points result. Points placed by hand (object type 0) are kept and
  // take the source's elevation shift once, at the first update after they
  // were placed.
  int updateProjection();
  // Takes a section view's projection record of an older drawing: its
  // object, kind, elevation rule and semantic values into the source, its
  // name, description and label style, and its one point as it was placed
  // (no further elevation shift); then updates. 0 for a null record.
  int setFromOldProjection(const KxRsSectionViewProjection* old);

private:
  CString m_name;
  CString m_description;
  int m_type = 0;
  std::vector<ZcGePoint2d> m_points;
  int m_visibility = 1;
  ZcDbObjectId m_styleId, m_pointLabelStyleId, m_segmentLabelStyleId;
  KxRsProjectionSource* m_source = nullptr;
  bool m_shiftPending = false;  // hand-placed points not shifted yet
};

class KxRsProjectionSectionSet : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  explicit KxRsProjectionSectionSet(ZcDbObject* owner = nullptr);
  KxRsProjectionSectionSet(const KxRsProjectionSectionSet& other);
  KxRsProjectionSectionSet& operator=(const KxRsProjectionSectionSet& other);
  ~KxRsProjectionSectionSet() override;

  void setOwnerDbObject(ZcDbObject* owner) override;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  int count() const { return static_cast<int>(m_items.size()); }
  KxRsProjectionSection* at(int index) const { return m_items[static_cast<std::size_t>(index)]; }
  void append(KxRsProjectionSection* projection);
  void removeAt(int index);
  void removeAll();
  // Moves every projection of `other` to the end of this set, points and
  // all (assignment copies leave the points out).
  void takeFrom(KxRsProjectionSectionSet& other);
  int contains(const CString& name) const;
  CString nextName(const CString& base) const;
  void updateProjections();
  // One label per projected point inside the view's window, with each
  // visible projection's point label style.
  void generateProjections(ZcGiWorldDraw* draw, KxDbSectionView* view);

  static void connectToLabelStyleProjection(KxDbLabelStyle* style);
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);

private:
  std::vector<KxRsProjectionSection*> m_items;
};
