// The run-time class definitions of the test classes, once per test program.
#include "TestObjects.h"
#include "EntityTestObjects.h"
#include "FileTestSupport.h"

ZCRX_DXF_DEFINE_MEMBERS(KxTestObject, L"AcDbObject", 33, 4, 0, L"KXTESTOBJECT", L"\"KxTest\"")
ZCRX_DXF_DEFINE_MEMBERS(KxTestSegment, L"AcDbEntity", 33, 4, 0, L"KXTESTSEGMENT", L"kx tests")
ZCRX_DXF_DEFINE_MEMBERS(KxFileTestObject, L"AcDbObject", 33, 4, 0x81, L"KXFILETESTOBJECT",
                        L"\"KxFileTest|Product Desc: test objects\"")
ZCRX_DXF_DEFINE_MEMBERS(KxFileTestEntity, L"AcDbEntity", 33, 4, 3071, L"KXFILETESTENTITY", L"\"KxFileTest\"")
