// The run-time class definition of the test entity, once per test program.
#include "EdTestEntity.h"

ZCRX_DXF_DEFINE_MEMBERS(KxEdTestSegment, L"AcDbEntity", 33, 4, 0, L"KXEDSEGMENT", L"kx editor tests")
