// Material sets: a named set (a style object) of materials, each with its
// display style, type, coefficients and criteria; a criterion lists the
// surfaces, cross sections or design-section shape codes whose lines bound
// the material from below or from above.
//
// Filing (DWG only): the set writes its style-object fields, Int32 version 1,
// Int32 material count and each material inline: UInt32 version 1, String
// name, HardPointerId style, UInt32 type, UInt32 criterion count and each
// criterion (UInt32 version 1, String name, UInt32 data count, then per datum
// String value, Int32 type, Int32 boundary), Double cut, slope and
// additional-slope coefficients. A set of a later version is refused
// (eMakeMeProxy) and left as it was; material and criterion records are read
// whatever version they carry. A read that fails later keeps what was read.
#pragma once

#include "KxVlTypes.h"

#include <appearance/KxDbStyleObject.h>
#include <db/ObjectId.h>
#include <primitives/KxRsObject.h>

#include <vector>

class KxRsVolumeMaterial;

class KxRsVolumeMaterialCriteria : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // What a datum's value names.
  enum DataType : int { kDataSurface = 0, kDataSection = 1, kDataShapeCode = 2 };

  struct Data {
    CString value;
    int type = kDataSurface;
    // 0: the line bounds the material from below; else from above.
    int boundary = 0;
  };

  KxRsVolumeMaterialCriteria();
  KxRsVolumeMaterialCriteria(const KxRsVolumeMaterialCriteria& other);
  KxRsVolumeMaterialCriteria& operator=(const KxRsVolumeMaterialCriteria& other);
  ~KxRsVolumeMaterialCriteria() override;

  CString name() const;
  void setName(const CString& name);

  // Appends a copy; a value taken among the data of its type gets the
  // suffix " (n)". -1 (nothing added) after 9,999 clashes, or when the
  // material is of type 3 and the criterion holds two data already.
  int addData(const Data& data);
  int dataCount() const;
  Data dataAt(int index) const;
  // The first datum of that value (case-sensitive) and type (-1: any);
  // an empty datum when there is none.
  Data dataAt(const CString& value, int type) const;
  int dataContains(const CString& value, int type) const;
  void setDataAt(int index, const Data& data);
  void renameDataValue(int index, const CString& value);
  int renameDataValue(const CString& oldValue, const CString& newValue, int type);
  // 1, also for an index outside the list (nothing removed then).
  int removeData(int index);
  int removeData(const CString& value, int type);

  KxRsVolumeMaterial* volumeMaterial() const { return m_pMaterial; }
  void setOwnerVolumeMaterial(KxRsVolumeMaterial* material, int alsoOwner);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

protected:
  void setOwnerDbObject(ZcDbObject* owner) override;

private:
  int findData(const CString& value, int type) const;

  CString m_name;
  std::vector<Data> m_data;
  KxRsVolumeMaterial* m_pMaterial = nullptr;
};

class KxRsVolumeMaterial : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxRsVolumeMaterial();
  KxRsVolumeMaterial(const KxRsVolumeMaterial& other);
  KxRsVolumeMaterial& operator=(const KxRsVolumeMaterial& other);
  ~KxRsVolumeMaterial() override;

  void setOwnerDbObject(ZcDbObject* owner) override;

  CString name() const;
  // Inside a set a name another material bears (case-sensitive) gets the
  // suffix " (n)"; the material's own name changes nothing.
  void setName(const CString& name);
  ZcDbObjectId styleId() const;
  void setStyleId(const ZcDbObjectId& id);
  KxVl::CriteriaType type() const;
  void setType(KxVl::CriteriaType type);
  double coeffCut() const;
  void setCoeffCut(double value);
  double coeffSlope() const;
  void setCoeffSlope(double value);
  double coeffAdditionalSlope() const;
  void setCoeffAdditionalSlope(double value);

  int crieriaCount() const;
  // Takes ownership; returns the index.
  int addCriteria(KxRsVolumeMaterialCriteria* criterion);
  KxRsVolumeMaterialCriteria* addCriteria(const CString& name);
  CString criteriaNext(const CString& name) const;
  int criteriaContains(const CString& name) const;
  KxRsVolumeMaterialCriteria* criteriaAt(int index) const;
  KxRsVolumeMaterialCriteria* criteriaAt(const CString& name) const;
  void criteriaRemoveAt(int index);
  void criteriaRemoveAt(const CString& name);

  class KxDbVolumeMaterialSet* volumeMaterialSet() const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  void deleteCriteria();

  CString m_name;
  ZcDbObjectId m_styleId;
  KxVl::CriteriaType m_type = KxVl::kCriteriaCut;
  std::vector<KxRsVolumeMaterialCriteria*> m_criteria;
  double m_coeffCut = 1.0;
  double m_coeffSlope = 1.0;
  double m_coeffAdditionalSlope = 1.0;
};

class KxDbVolumeMaterialSet : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbVolumeMaterialSet);
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbVolumeMaterialSet();
  KxDbVolumeMaterialSet(const KxDbVolumeMaterialSet& other);
  KxDbVolumeMaterialSet& operator=(const KxDbVolumeMaterialSet& other);
  ~KxDbVolumeMaterialSet() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;

  int materialCount() const;
  int materialContains(const CString& name) const;
  // The name when free (ignoring case), else the first free "name (n)".
  CString materialNext(const CString& name) const;
  KxRsVolumeMaterial* materialAppend(const CString& name);
  KxRsVolumeMaterial* materialAppend(const KxRsVolumeMaterial* material);
  int materialRename(int index, const CString& name);
  KxRsVolumeMaterial* materialAt(int index) const;
  KxRsVolumeMaterial* materialAt(const CString& name) const;
  int materialRemoveAt(int index);
  int materialRemoveAt(const CString& name);
  void materialRemoveAll();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  std::vector<KxRsVolumeMaterial*> m_materials;
};
