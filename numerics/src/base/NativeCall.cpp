// The native-call guard's report.
#include <numerics/NativeCall.h>

#include <rx/Abort.h>

namespace kxnum {

// Turns a reported native failure into a host abort whose text names the unit and the source line.
const wchar_t* const kNativeFailureFormat =
    L"Произошла непредвиденная ошибка! Обратитесь, пожалуйста, к разработчикам!\nФайл - %s, строка - %d";

void ReportNativeFailure(const wchar_t* unit, int line) { zcrx_abort(kNativeFailureFormat, unit, line); }

}  // namespace kxnum
