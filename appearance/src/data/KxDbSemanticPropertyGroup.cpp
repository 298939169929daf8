// Numbered lists of semantic property groups.
#include <appearance/KxDbSemanticPropertyGroup.h>

#include <appearance/KxRsDataProperty.h>

#include "KxStInternal.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbSemanticPropertyGroup, L"KxDbStyleObject", 33, 4, 3071, L"KXDBSEMANTICPROPERTYSET",
                        kxstClassAppText(L"KxAppearance", L"Группа свойств", KxStAppTextStyle::kCompactLabel))

KxDbSemanticPropertyGroup::KxDbSemanticPropertyGroup() = default;
KxDbSemanticPropertyGroup::KxDbSemanticPropertyGroup(const KxDbSemanticPropertyGroup& other) = default;
KxDbSemanticPropertyGroup& KxDbSemanticPropertyGroup::operator=(const KxDbSemanticPropertyGroup& other) = default;
KxDbSemanticPropertyGroup::~KxDbSemanticPropertyGroup() = default;

int KxDbSemanticPropertyGroup::append(const KxRsDataProperty* item) { return item != nullptr ? append(item->number()) : 0; }
