// KxRsSectionViewProjection: an outside object (a point, a block, a curve,
// a survey point, a utility network) or a user-placed point shown in a
// section view at the offset where it meets the sample line and at an
// elevation taken by one of six rules. KxRsSectionViewProjectionSet: the
// view's projections, unique by name ignoring case, and their labels.
//
// Projection: UInt32 version (2), String name, description, Double offset,
// elevation, Boolean visibility, HardPointerId label style, Int32 object
// kind, String material, Double diameter, Int32 count, String note, Int32
// elevation rule, Double delta, String surface, SoftPointerId object, and
// since version 2 String object name and layer. Set: UInt32 version (1),
// Int32 count, the projections.
#pragma once

#include <appearance/KxStNoValue.h>
#include <appearance/KxStProjectionTypes.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class COleVariant;
class KxDbLabelStyle;
class KxDbSampleLine;
class KxDbSectionView;
class KxRsLabelEntity;
class KxStFeatureData;
class KxStValue;
class ZcDbDwgFiler;
class ZcGiWorldDraw;

class KxRsSectionViewProjection : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 2;

  explicit KxRsSectionViewProjection(double offset = KxSt::kNoValue, double elevation = KxSt::kNoValue,
                                     ZcDbObject* owner = nullptr);
  KxRsSectionViewProjection(const KxRsSectionViewProjection& other) = default;
  KxRsSectionViewProjection& operator=(const KxRsSectionViewProjection& other) = default;
  ~KxRsSectionViewProjection() override;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Version 1 leaves the object name and layer as they were; a failed read
  // keeps what was read.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  CString name() const;
  // 0 for an empty name, the present one (ignoring case) or one the view's
  // set already holds.
  int setName(const CString& name);
  CString description() const;
  void setDescription(const CString& text);
  ZcGePoint2d position() const;
  void setPosition(const ZcGePoint2d& point);
  double offset() const;
  void setOffset(double offset);
  double elevation() const;
  void setElevation(double elevation);
  int visibility() const;
  void setVisibility(int visible);
  ZcDbObjectId labelStyleId() const;
  void setLabelStyleId(const ZcDbObjectId& id);
  KxSt::ProjectionObjectType objectType() const;
  CString semanticMaterial() const;
  void setSemanticMaterial(const CString& text);
  double semanticDiameter() const;
  void setSemanticDiameter(double value);
  int semanticCount() const;
  void setSemanticCount(int value);
  CString semanticNote() const;
  void setSemanticNote(const CString& text);
  KxSt::ProjectionElevationType elevationType() const;
  void setElevationType(KxSt::ProjectionElevationType type);
  double elevationDelta() const;
  void setElevationDelta(double delta);
  CString elevationSurface() const;
  void setElevationSurface(const CString& name);
  ZcDbObjectId projectionEntityId() const;
  // Classifies the object (kind, name, layer); an object that does not
  // open leaves kind 0 and the stored id.
  void setProjectionEntityId(const ZcDbObjectId& id);
  CString objectName() const;
  CString objectLayerName() const;
  // The kind's name ("Проекция" for a user-placed point).
  CString objectTypeName() const;
  int isValid() const;
  // Offset and elevation again from the object and the elevation rule; 1
  // when both were found.
  int updateProjection(KxDbSampleLine* line);
  KxDbSectionView* ownerSectionView() const;

private:
  CString m_name, m_description;
  double m_offset, m_elevation;
  int m_visibility = 1;
  ZcDbObjectId m_labelStyle;
  KxSt::ProjectionObjectType m_objectType = KxSt::kProjectionUser;
  CString m_material;
  double m_diameter = 0.0;
  int m_count = 0;
  CString m_note;
  KxSt::ProjectionElevationType m_elevationType = KxSt::kProjectionElevationUser;
  double m_delta = 0.0;
  CString m_surface;
  ZcDbObjectId m_entity;
  CString m_objectName, m_layerName;
};

class KxRsSectionViewProjectionSet : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  struct LayoutData {
    KxDbSectionView* view = nullptr;
    const KxRsSectionViewProjection* label = nullptr;
  };
  static LayoutData layout_data;

  explicit KxRsSectionViewProjectionSet(ZcDbObject* owner = nullptr);
  KxRsSectionViewProjectionSet(const KxRsSectionViewProjectionSet& other);
  KxRsSectionViewProjectionSet& operator=(const KxRsSectionViewProjectionSet& other);
  ~KxRsSectionViewProjectionSet() override;

  void setOwnerDbObject(ZcDbObject* owner) override;
  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  // Replaces the projections by those read, each appended (so renamed apart);
  // a failed read keeps what was read.
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  int count() const;
  // Null for an index outside the set.
  KxRsSectionViewProjection* at(int index) const;
  int contains(const CString& name) const;
  CString nextName(const CString& name) const;
  // Takes the projection over and renames it to a free name.
  void append(KxRsSectionViewProjection* projection);
  void removeAt(int index);
  void removeAll();
  void updateProjections(KxDbSampleLine* line);
  void generateProjections(ZcGiWorldDraw* draw);
  KxDbSectionView* ownerView() const;

  static void connectToLabelStyleDataProjection(KxStFeatureData& data);
  static void disconnectFromLabelStyle(KxDbLabelStyle* style);
  static int layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format);
  static int layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity* component);
  static int layout_FeatureGetDirection(ZcGeVector2d& direction);

private:
  ZcArray<KxRsSectionViewProjection*> m_items = ZcArray<KxRsSectionViewProjection*>(0, 8);
};
