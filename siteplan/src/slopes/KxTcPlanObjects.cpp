// The module's slope and slope style: their registrations.
#include "KxDbSlope2d.h"
#include "KxDbSlope2dStyle.h"
#include "KxTcClassText.h"

// Gives each class its parent's name, its DXF name and an application text, which lets the runtime
// match drawing records to the class.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSlope2d, L"KxDbEntity", 33, 4, 3071, L"KXDBSLOPE2D",
                        kxtcClassAppText(L"Object of KxDbSlope2d", KxTcClassGroup::kEntity))
ZCRX_DXF_DEFINE_MEMBERS(KxDbSlope2dStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBSLOPE2DSTYLE",
                        kxtcClassAppText(L"Стиль 2D откоса", KxTcClassGroup::kObject))
