// KxDbSemanticPropertyGroup: a named list of semantic property numbers, so
// that a whole group of properties can be attached to an entity in one step.
// Groups are the entries of the "General_Semantic_Data_Group" tree node; the
// semantic storage removes numbers the registry no longer has.
//
// Filing: that of KxDbNumberList.
#pragma once

#include <appearance/KxDbNumberList.h>

#include <cstdint>

class KxRsDataProperty;

class KxDbSemanticPropertyGroup : public KxDbNumberList {
public:
  ZCRX_DECLARE_MEMBERS(KxDbSemanticPropertyGroup);

  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  KxDbSemanticPropertyGroup();
  KxDbSemanticPropertyGroup(const KxDbSemanticPropertyGroup& other);
  KxDbSemanticPropertyGroup& operator=(const KxDbSemanticPropertyGroup& other);
  ~KxDbSemanticPropertyGroup() override;

  using KxDbNumberList::append;
  int append(const KxRsDataProperty* property);
  int movePropertyUp(int index) { return moveUp(index); }
  int movePropertyDown(int index) { return moveDown(index); }
};
