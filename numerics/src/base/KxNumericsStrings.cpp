// The mathematics module's string table: the texts of the surface file
// error report. Registered under the module's handle while it is loaded.
#include <mfc/StringTable.h>
#include <win/Module.h>

#include <iterator>

namespace {

const kxp::StringTableEntry kStrings[] = {
    {1016, L"Точек"},
    {1017, L"Граней"},
    {1018, L"Горизонталей"},
    {1019, L"Структурных линий"},
    {1020, L"Границ"},
    {1021, L"Опорных точек"},
    {1022, L"Красных горизонталей"},
    {1023, L"Ошибка сохранения в файле %s поверхности."},
    {1024, L"Ошибка загрузки в файле %s поверхности."},
    {1025, L"Неизвестная ошибка сохранения."},
    {1026, L"Некорректный формат файла %s поверхности."},
    {1027, L"Некорректная версия файла %s поверхности."},
};

HINSTANCE moduleHandle() { return kxp::ModuleHandleFromAddress(static_cast<const void*>(kStrings)); }

struct Registration {
  Registration() { kxp::RegisterStringTable(moduleHandle(), kStrings, std::size(kStrings)); }
  ~Registration() { kxp::UnregisterStringTable(moduleHandle()); }
};
const Registration kRegistration;

}  // namespace

namespace kxnum {
HINSTANCE NumericsResourceHandle() { return moduleHandle(); }
}  // namespace kxnum
