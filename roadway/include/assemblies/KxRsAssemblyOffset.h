// The assembly offsets of an assembly and their groups: an offset is a
// numbered, named base position (offset, elevation) from the assembly's
// base point; a group is the chain of subassembly ids hanging from one
// offset. Both are filed inline by the assembly (no version of their own in
// the drawing record) and in its archive form (version 1).
#pragma once

#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <mfc/CString.h>
#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class CArchive;
class ZcDbDwgFiler;

class KxRsAssemblyGroup : public KxRsObject {
public:
  static const unsigned long kCurrentVersionNumber;

  KxRsAssemblyGroup() = default;
  KxRsAssemblyGroup(const KxRsAssemblyGroup& other);
  KxRsAssemblyGroup& operator=(const KxRsAssemblyGroup& other);
  ~KxRsAssemblyGroup() override;

  CString name() const;
  void setName(const CString& name);
  int assembyOffsetNumber() const;
  void setAssembyOffsetNumber(int number);
  int numSubassemblies() const;
  // Index accessors give the null id outside the chain (and on an empty one).
  ZcDbObjectId subassemblyIdAt(int index) const;
  ZcDbObjectId subassemblyIdFirst() const;
  ZcDbObjectId subassemblyIdLast() const;
  void insertSubassemblyId(int index, const ZcDbObjectId& id);
  // Replaces inside the chain, appends past its end; a negative index
  // changes nothing.
  void setSubassemblyIdAt(int index, const ZcDbObjectId& id);
  void addSubassemblyId(const ZcDbObjectId& id);
  void removeSubassemblyIdAt(int index);

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
  // 0 for a newer version (nothing else read); a short archive throws.
  int serialize(CArchive& ar);

private:
  CString m_name;
  ZcArray<ZcDbObjectId> m_ids;
  int m_offsetNumber = 0;
};

class KxRsAssemblyOffset : public KxRsObject {
public:
  static const unsigned long kCurrentVersionNumber;

  KxRsAssemblyOffset() = default;
  KxRsAssemblyOffset(int number, const ZcGePoint2d& offsetElevation, const CString& name);
  KxRsAssemblyOffset(const KxRsAssemblyOffset& other);
  KxRsAssemblyOffset& operator=(const KxRsAssemblyOffset& other);
  ~KxRsAssemblyOffset() override;

  long assemblyOffsetNumber() const;
  void setAssemblyOffsetNumber(int number);
  CString name() const;
  void setName(const CString& name);
  double offset() const;
  double elevation() const;
  ZcGePoint2d offsetElevation() const;
  void setOffsetElevation(double offset, double elevation);
  void setOffsetElevation(const ZcGePoint2d& offsetElevation);
  int isRedifined() const;
  void setRedifined(int redefined);

  int numGroups() const;
  // Null outside the groups.
  KxRsAssemblyGroup* groupAt(int index) const;
  void addGroup(KxRsAssemblyGroup* group);
  // An index outside the groups changes nothing.
  void removeGroupAt(int index);
  int isGroupExists(const CString& name) const;
  void setOwnerDbObject(ZcDbObject* owner) override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);
  int serialize(CArchive& ar);

private:
  void deleteGroups();

  int m_number = -1;
  double m_offset = 0.0;
  double m_elevation = 0.0;
  CString m_name;
  ZcArray<KxRsAssemblyGroup*> m_groups;
  int m_redefined = 0;
};
