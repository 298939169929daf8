// The building, stairs and fence classes: registered here.
#include "KxDb3dFence.h"
#include "KxDbBuilding.h"
#include "KxDbStairs.h"

#include "KxCvClassText.h"


// The runtime parents differ: KxDbCurve for the building, KxDbEntity for the stairs and
// KxDb3dPolyline for the fence. All three use the entity group, so their application texts get the
// same tab separator.
ZCRX_DXF_DEFINE_MEMBERS(KxDbBuilding, L"KxDbCurve", 33, 4, 3071, L"KXDBBUILDING",
                        kxcvClassAppText(L"Object of KxDbBuilding", KxCvClassGroup::kEntity))
ZCRX_DXF_DEFINE_MEMBERS(KxDbStairs, L"KxDbEntity", 33, 4, 3071, L"KXDBSTAIRS",
                        kxcvClassAppText(L"Object of KxDbStairs", KxCvClassGroup::kEntity))
ZCRX_DXF_DEFINE_MEMBERS(KxDb3dFence, L"KxDb3dPolyline", 33, 4, 3071, L"KXDB3DFENCE",
                        kxcvClassAppText(L"Object of KxDb3dFence", KxCvClassGroup::kEntity))
