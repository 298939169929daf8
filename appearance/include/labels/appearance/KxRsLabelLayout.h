// KxRsLabelLayout: the body of a label style: the ordered label components
// (drawing order = list order, names unique, owned), the label-wide
// settings the components read (text style, layer, scale use, orientation
// reference, readability rule, ...) and the feature data through which the
// labelled object hands its values, locations and directions to the
// components while a label is drawn.
//
// The layout does no geometry of its own: each component places itself.
// It is filed inline by its style (version 3), each component as its kind
// code followed by its own record.
#pragma once

#include <appearance/KxRsLabelEntity.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStLabelTypes.h>
#include <appearance/KxStProperty.h>

#include <ge/Vector2d.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

#include <cstdint>

class ZcDbDwgFiler;
class ZcDbEntity;
class ZcDbObject;
class ZcGiWorldDraw;

class KxRsLabelLayout : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 3;

  explicit KxRsLabelLayout(ZcDbObject* ownerStyle = nullptr);
  KxRsLabelLayout(const KxRsLabelLayout& other);
  KxRsLabelLayout& operator=(const KxRsLabelLayout& other);
  ~KxRsLabelLayout() override;

  void setOwnerDbObject(ZcDbObject* owner) override;
  ZcDbObject* ownerStyle() const { return m_pOwnerStyle; }
  void setOwnerStyle(ZcDbObject* style);

  KXST_PROPERTY_REF(KxStPropertyTextStyle, textStyle, m_textStyle)
  KXST_PROPERTY_REF(KxStPropertyBoolean, visibility, m_visibility)
  KXST_PROPERTY_REF(KxStPropertyEnum, displayMode, m_displayMode)
  KXST_PROPERTY_REF(KxStPropertyBoolean, useScale, m_useScale)
  KXST_PROPERTY_REF(KxStPropertyLayer, layer, m_layer)
  KXST_PROPERTY_REF(KxStPropertyEnum, orientationReference, m_orientationReference)
  KXST_PROPERTY_REF(KxStPropertyBoolean, planReadableText, m_planReadableText)
  KXST_PROPERTY_REF(KxStPropertyDouble, planReadableBias, m_planReadableBias)
  KXST_PROPERTY_REF(KxStPropertyEnum, forceInsertionType, m_forceInsertionType)
  KXST_PROPERTY_REF(KxStPropertyBoolean, forceInsideCurve, m_forceInsideCurve)
  KXST_PROPERTY_REF(KxStFeatureData, featureData, m_featureData)

  unsigned char entityAllowedType() const;
  void setEntityAllowedType(unsigned char types);
  int allowDisplayTag() const;
  void setAllowDisplayTag(int allow);
  int allowCurvedText() const;
  void setAllowCurvedText(int allow);
  int allowStationData() const;
  void setAllowStationData(int allow);
  KxSt::CoordinateReferenceType coordinateReference() const;
  void setCoordinateReference(const KxSt::CoordinateReferenceType& reference);
  CString coordinateUCSName() const;
  void setCoordinateUCSName(CString name);

  // The station-data view scales (not filed; no access assertion).
  void setViewScaleSD(double horizontal, double vertical);
  double scaleViewHorizontalSD() const { return m_scaleViewHorizontalSD; }
  double scaleViewVerticalSD() const { return m_scaleViewVerticalSD; }

  int count() const { return m_entities.length(); }
  // The index is not tested: 0 <= index < count.
  KxRsLabelEntity* at(int index) const { return m_entities[index]; }
  KxRsLabelEntity* at(const CString& name) const;
  int indexByName(const CString& name) const;
  int isNameExist(const CString& name) const;

  // Takes the component (1) or refuses it (0, the caller keeps it) when its
  // name is taken; an unnamed component is named first.
  int append(KxRsLabelEntity* entity);
  // Releases every anchor to the component, then deletes it.
  void removeAt(int index);
  int removeAt(const CString& name);
  void removeAll();
  int moveEntityUp(int index);
  int moveEntityDown(int index);

  CString nextName(const CString& baseName, const CStringArray* exclude) const;
  CString nextEntityName(KxSt::LabelEntityType type, const CStringArray* exclude) const;

  // The direction along which components lay out their offsets and texts.
  ZcGeVector2d referenceDirection(unsigned long location) const;

  // Draws the components in list order.
  void drawLayout(ZcGiWorldDraw* worldDraw, ZcDbEntity* entity) const;
  void drawDragged(ZcGiWorldDraw* worldDraw, ZcDbEntity* entity) const;
  // Appends each component's plain host entity (caller owns them); 0.
  int getAcadEntities(ZcArray<void*>& entities) const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  KxStPropertyTextStyle m_textStyle;
  KxStPropertyBoolean m_visibility;
  KxStPropertyEnum m_displayMode;
  KxStPropertyBoolean m_useScale;
  KxStPropertyLayer m_layer;
  KxStPropertyEnum m_orientationReference;
  KxStPropertyBoolean m_planReadableText;
  KxStPropertyDouble m_planReadableBias;
  KxStPropertyEnum m_forceInsertionType;
  KxStPropertyBoolean m_forceInsideCurve;
  double m_scaleViewHorizontalSD;
  double m_scaleViewVerticalSD;
  ZcArray<KxRsLabelEntity*> m_entities;
  unsigned char m_entityAllowedType;
  int m_bAllowDisplayTag;
  int m_bAllowCurvedText;
  int m_bAllowStationData;
  unsigned char m_coordinateReference;
  CString m_strCoordinateUCSName;
  KxStFeatureData m_featureData;
  ZcDbObject* m_pOwnerStyle;

  // Ids of the working drawing's standard text style and layer "0".
  void deleteEntities();
};
