// The place-holder object: the base object's fields only.
#include <db/PlaceHolder.h>

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbPlaceHolder, L"AcDbPlaceHolder", ZcDbObject, L"ACDBPLACEHOLDER")

ZcDbPlaceHolder::ZcDbPlaceHolder() = default;
ZcDbPlaceHolder::~ZcDbPlaceHolder() = default;
