// Message boxes. Every MessageBoxW/AfxMessageBox call goes to one replaceable
// sink. The default sink writes "caption: text" to standard error. When
// message boxes are routed to the modal-dialog driver
// (kxp::RouteMessageBoxesToDriver) and a driver is installed, it answers
// the box: the request has the
// state name "MessageBox", the box's caption, its text as the one entry and
// its buttons by caption ("OK", "Cancel", "Abort", "Retry", "Ignore",
// "Yes", "No", "Try Again", "Continue"); pressing a caption or closing with
// one of the box's ids answers that button, Cancel answers IDCANCEL when the
// box has it (IDOK for a plain OK box) and anything else the default
// button. Without a driver the default button answers without waiting: the
// button chosen by MB_DEFBUTTON1..4 among the buttons of the box type (the
// first button when the flag names a button the box does not have). So
// MB_OK answers IDOK, MB_YESNO answers IDYES and MB_YESNO | MB_DEFBUTTON2
// answers IDNO.
#pragma once

#include <mfc/WinTypes.h>

#include <functional>

// Box types (buttons).
#ifndef MB_OK
#define MB_OK 0x00000000u
#endif
#ifndef MB_OKCANCEL
#define MB_OKCANCEL 0x00000001u
#endif
#ifndef MB_ABORTRETRYIGNORE
#define MB_ABORTRETRYIGNORE 0x00000002u
#endif
#ifndef MB_YESNOCANCEL
#define MB_YESNOCANCEL 0x00000003u
#endif
#ifndef MB_YESNO
#define MB_YESNO 0x00000004u
#endif
#ifndef MB_RETRYCANCEL
#define MB_RETRYCANCEL 0x00000005u
#endif
#ifndef MB_CANCELTRYCONTINUE
#define MB_CANCELTRYCONTINUE 0x00000006u
#endif
// Icons.
#ifndef MB_ICONHAND
#define MB_ICONHAND 0x00000010u
#endif
#ifndef MB_ICONQUESTION
#define MB_ICONQUESTION 0x00000020u
#endif
#ifndef MB_ICONEXCLAMATION
#define MB_ICONEXCLAMATION 0x00000030u
#endif
#ifndef MB_ICONASTERISK
#define MB_ICONASTERISK 0x00000040u
#endif
#ifndef MB_ICONERROR
#define MB_ICONERROR MB_ICONHAND
#endif
#ifndef MB_ICONSTOP
#define MB_ICONSTOP MB_ICONHAND
#endif
#ifndef MB_ICONWARNING
#define MB_ICONWARNING MB_ICONEXCLAMATION
#endif
#ifndef MB_ICONINFORMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#endif
// Default button.
#ifndef MB_DEFBUTTON1
#define MB_DEFBUTTON1 0x00000000u
#endif
#ifndef MB_DEFBUTTON2
#define MB_DEFBUTTON2 0x00000100u
#endif
#ifndef MB_DEFBUTTON3
#define MB_DEFBUTTON3 0x00000200u
#endif
#ifndef MB_DEFBUTTON4
#define MB_DEFBUTTON4 0x00000300u
#endif
// Modality and other flags (accepted, no effect without windows).
#ifndef MB_APPLMODAL
#define MB_APPLMODAL 0x00000000u
#endif
#ifndef MB_SYSTEMMODAL
#define MB_SYSTEMMODAL 0x00001000u
#endif
#ifndef MB_TASKMODAL
#define MB_TASKMODAL 0x00002000u
#endif
#ifndef MB_HELP
#define MB_HELP 0x00004000u
#endif
#ifndef MB_SETFOREGROUND
#define MB_SETFOREGROUND 0x00010000u
#endif
#ifndef MB_TOPMOST
#define MB_TOPMOST 0x00040000u
#endif
#ifndef MB_TYPEMASK
#define MB_TYPEMASK 0x0000000Fu
#endif
#ifndef MB_ICONMASK
#define MB_ICONMASK 0x000000F0u
#endif
#ifndef MB_DEFMASK
#define MB_DEFMASK 0x00000F00u
#endif

// Answers.
#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif
#ifndef IDABORT
#define IDABORT 3
#endif
#ifndef IDRETRY
#define IDRETRY 4
#endif
#ifndef IDIGNORE
#define IDIGNORE 5
#endif
#ifndef IDYES
#define IDYES 6
#endif
#ifndef IDNO
#define IDNO 7
#endif
#ifndef IDTRYAGAIN
#define IDTRYAGAIN 10
#endif
#ifndef IDCONTINUE
#define IDCONTINUE 11
#endif

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
inline int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return MessageBoxW(owner, text, caption, type);
}
// The application's message box: no owner, the program's file name (without
// extension) as caption. The help context id is ignored.
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);

namespace kxp {
// Lets the modal-dialog driver answer message boxes (off by default, so a
// driver scripted for one dialog is not asked about boxes it does not
// expect); returns the previous setting.
bool RouteMessageBoxesToDriver(bool on);
}  // namespace kxp

// Sounds are not played; each call is counted (see kxp::MessageBeepCount).
BOOL MessageBeep(UINT uType);

namespace kxp {

// The number of MessageBeep calls so far, and the type of the last one.
int MessageBeepCount();
UINT LastMessageBeepType();

using MessageBoxSink = std::function<int(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)>;

// Installs the sink and returns the previous one. An empty function restores
// the default sink. A null text reaches the sink as an empty string, a null
// caption as "Error" (the Windows default title).
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);

// The answer of the default sink for a box type (see above).
int DefaultMessageBoxAnswer(UINT type);

}  // namespace kxp
