// The 3D street class: registered here.
#include "KxDbStreet3D.h"

#include "KxCvClassText.h"


ZCRX_DXF_DEFINE_MEMBERS(KxDbStreet3D, L"KxDbCurve", 33, 4, 3071, L"KXDBSTREET3D",
                        kxcvClassAppText(L"Object of KxDbStreet3D", KxCvClassGroup::kEntity))
