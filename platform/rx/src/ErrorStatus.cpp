/*
 * Turns a status code into the name of its enumerator, or eUnknownStatus when the list lacks it.
 */
#include <rx/ErrorStatus.h>

const wchar_t* zcadErrorStatusText(Zcad::ErrorStatus status) {
  switch (status) {
#define ZCAD_ERROR_STATUS_TEXT_ENTRY(name, value) \
  case Zcad::name:                               \
    return L"" #name;
    ZCAD_ERROR_STATUS_LIST(ZCAD_ERROR_STATUS_TEXT_ENTRY)
#undef ZCAD_ERROR_STATUS_TEXT_ENTRY
  }
  return L"eUnknownStatus";
}
