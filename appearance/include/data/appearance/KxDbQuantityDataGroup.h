// KxDbQuantityDataGroup: a named list of quantity definition numbers, so
// that several quantities can be attached to an entity in one step. Groups
// are the entries of the "General_Quantity_Data_Group" tree node; the
// quantity storage removes numbers the registry no longer has.
//
// Filing: the style-object part, version (UInt32, 1), then the numbers
// through the host's integer-array filing.
#pragma once

#include <appearance/KxDbStyleObject.h>

#include <rx/ZcArray.h>

#include <cstdint>

class KxRsQuantityDefinition;

class KxDbQuantityDataGroup : public KxDbStyleObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbQuantityDataGroup);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbQuantityDataGroup();
  KxDbQuantityDataGroup(const KxDbQuantityDataGroup& other);
  KxDbQuantityDataGroup& operator=(const KxDbQuantityDataGroup& other);
  ~KxDbQuantityDataGroup() override;

  int count() const;
  // The number at the index (no range test).
  int at(int index) const;
  int isExist(int number) const;
  // 0 when the number is there already; else appended, 1.
  int append(int number);
  int append(KxRsQuantityDefinition* definition);
  // 0 for the first (last) index, else exchanged with the neighbour, 1.
  int moveDefinitionUp(int index);
  int moveDefinitionDown(int index);
  // An index outside the list changes nothing.
  void removeAt(int index);
  void removeAll();

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  ZcArray<int> m_arrNumbers;
};
