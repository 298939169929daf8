// KxRsProjectionSource: one drawing object whose crossings with the sample
// lines of an alignment are projected onto cross sections and section views,
// with the way the projected point takes its elevation and the semantic data
// shown for it. A plain record inside its owning database object, held by a
// KxRsProjectionSourceSet and filed inline by its owner.
//
// Filing: UInt32 version (1), String name, String description, Int32 object
// type, String material, Double diameter, Int32 count, String note, Int32
// elevation type, Double elevation delta, String elevation object name, soft
// pointer to the projected entity, String object name. A newer version is
// refused with eMakeMeProxy (301) and nothing read.
#pragma once

#include <appearance/KxStProjectionTypes.h>

#include <primitives/KxRsObject.h>

#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>

class ZcDbDwgFiler;
class KxRsProjectionSourceSet;

class KxRsProjectionSource : public KxRsObject {
public:
  static constexpr unsigned kCurrentVersionNumber = 1;

  explicit KxRsProjectionSource(ZcDbObject* owner = nullptr);
  // Copies the owner link and the data; the copy belongs to no set.
  KxRsProjectionSource(const KxRsProjectionSource& other);
  // Copies the owner link and the data; the set this source is in stays.
  KxRsProjectionSource& operator=(const KxRsProjectionSource& other);
  ~KxRsProjectionSource() override;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

  CString name() const;
  // 0 and the name kept for an empty name, the current name in any letter
  // case, or a name the owning set already holds (letter case ignored).
  int setName(const CString& name);
  CString description() const;
  void setDescription(const CString& text);
  int objectType() const;
  void setObjectType(int type);
  CString semanticMaterial() const;
  void setSemanticMaterial(const CString& text);
  double semanticDiameter() const;
  void setSemanticDiameter(double value);
  long semanticCount() const;
  void setSemanticCount(long value);
  CString semanticNote() const;
  void setSemanticNote(const CString& text);
  int elevationType() const;
  void setElevationType(int type);
  double elevationDelta() const;
  void setElevationDelta(double value);
  CString elevationObjectName() const;
  void setElevationObjectName(const CString& text);
  ZcDbObjectId projectionEntityId() const;
  void setProjectionEntityId(const ZcDbObjectId& id);
  CString objectName() const;
  void setObjectName(const CString& text);
  KxRsProjectionSourceSet* ownerSet() const;
  void setOwnerSet(KxRsProjectionSourceSet* set);

  // Caption of the object type ("Проекция" for codes without one).
  CString objectTypeName() const;
  // Layer of the projected entity; "<НЕТ ЗНАЧЕНИЯ>" when it does not open.
  CString objectLayerName() const;

private:
  CString m_name;
  CString m_description;
  int m_objectType = KxSt::kProjectionUser;
  CString m_semanticMaterial;
  double m_semanticDiameter = 0.0;
  int m_semanticCount = 0;
  CString m_semanticNote;
  int m_elevationType = KxSt::kProjectionElevationUser;
  double m_elevationDelta = 0.0;
  CString m_elevationObjectName;
  ZcDbObjectId m_projectionEntityId;
  CString m_objectName;
  KxRsProjectionSourceSet* m_ownerSet = nullptr;
};
