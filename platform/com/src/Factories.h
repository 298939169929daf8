// The platform's COM servers: one creation function per class, answering a
// new object with no reference held yet (CoCreateInstance queries it).
#pragma once

#include <com/ComObject.h>

namespace kxp::factories {
ComObject* NewExcelApplication();
ComObject* NewDomDocument();
ComObject* NewAdoConnection();
ComObject* NewAdoRecordset();
ComObject* NewAdoCommand();
ComObject* NewDaoEngine();
}  // namespace kxp::factories
