// Numbered lists of quantity groups.
#include <appearance/KxDbQuantityDataGroup.h>

#include <appearance/KxRsQuantityDefinition.h>

#include "KxStInternal.h"

ZCRX_DXF_DEFINE_MEMBERS(KxDbQuantityDataGroup, L"KxDbStyleObject", 33, 4, 3071, L"KXDBQUANTITYDATAGROUP",
                        kxstClassAppText(L"KxAppearance", L"Группа материалов", KxStAppTextStyle::kCompactLabel))

KxDbQuantityDataGroup::KxDbQuantityDataGroup() = default;
KxDbQuantityDataGroup::KxDbQuantityDataGroup(const KxDbQuantityDataGroup& other) = default;
KxDbQuantityDataGroup& KxDbQuantityDataGroup::operator=(const KxDbQuantityDataGroup& other) = default;
KxDbQuantityDataGroup::~KxDbQuantityDataGroup() = default;

int KxDbQuantityDataGroup::append(const KxRsQuantityDefinition* item) { return item != nullptr ? append(item->number()) : 0; }
