// KxDbQuantityDataGroup: a named list of quantity definition numbers, so
// that several quantities can be attached to an entity in one step. Groups
// are the entries of the "General_Quantity_Data_Group" tree node; the
// quantity storage removes numbers the registry no longer has.
//
// Filing: that of KxDbNumberList.
#pragma once

#include <appearance/KxDbNumberList.h>

#include <cstdint>

class KxRsQuantityDefinition;

class KxDbQuantityDataGroup : public KxDbNumberList {
public:
  ZCRX_DECLARE_MEMBERS(KxDbQuantityDataGroup);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbQuantityDataGroup();
  KxDbQuantityDataGroup(const KxDbQuantityDataGroup& other);
  KxDbQuantityDataGroup& operator=(const KxDbQuantityDataGroup& other);
  ~KxDbQuantityDataGroup() override;

  using KxDbNumberList::append;
  int append(const KxRsQuantityDefinition* definition);
  int moveDefinitionUp(int index) { return moveUp(index); }
  int moveDefinitionDown(int index) { return moveDown(index); }
};
