// The module's parametric polylines, slope and slope style, and the general
// label reactor: their registrations.
#include "KxDb3dPolylineParam.h"
#include "KxDbPolylineParam.h"
#include "KxDbSlope2d.h"
#include "KxDbSlope2dStyle.h"
#include "KxTcClassText.h"
#include "KxTcGeneralLabelReactor.h"

// Defines the runtime class data of four plan objects, each with its parent class, DXF name and
// application text, and holds the switch of the general label reactor.
ZCRX_DXF_DEFINE_MEMBERS(KxDbPolylineParam, L"AcDbPolyline", 33, 4, 3071, L"KXDBPOLYLINEPARAM",
                        kxtcClassAppText(L"Object of KxDbPolylineParam", KxTcClassGroup::kObject))
ZCRX_DXF_DEFINE_MEMBERS(KxDb3dPolylineParam, L"KxDb3dPolyline", 33, 4, 3071, L"KXDB3DPOLYLINEPARAM",
                        kxtcClassAppText(L"Object of KxDb3dPolylineParam", KxTcClassGroup::kEntity))
ZCRX_DXF_DEFINE_MEMBERS(KxDbSlope2d, L"KxDbEntity", 33, 4, 3071, L"KXDBSLOPE2D",
                        kxtcClassAppText(L"Object of KxDbSlope2d", KxTcClassGroup::kEntity))
ZCRX_DXF_DEFINE_MEMBERS(KxDbSlope2dStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBSLOPE2DSTYLE",
                        kxtcClassAppText(L"Стиль 2D откоса", KxTcClassGroup::kObject))

namespace {
// One value for the whole module, on at start and not tied to any drawing.
int g_labelReactorActive = 1;
}

int KxTcGeneralLabelReactor::isActive() { return g_labelReactorActive; }
// The number is kept as given, and isActive returns that same number.
void KxTcGeneralLabelReactor::setActive(int active) { g_labelReactorActive = active; }
