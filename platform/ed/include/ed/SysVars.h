// System variables.
//
// zcedGetVar fills a resbuf with the variable's value and type (RTSHORT,
// RTREAL, RTSTR, RTPOINT, RT3DPOINT, RTLONG); a string is a new text that the
// caller releases with zcutDelString (or zcutRelRb when the resbuf heads a
// chain). zcedSetVar takes a value of the variable's type (an integer type
// also takes RTSHORT, RTLONG or a whole RTREAL; a real takes integers; a
// point takes RTPOINT or RT3DPOINT). Both answer RTNORM, or RTERROR for an
// unknown name, a null argument, a wrong type or a value out of range; a
// read-only variable refuses every write.
//
// Variables stored in the drawing (CLAYER, CECOLOR, CELTYPE, TILEMODE,
// LUPREC, LTSCALE, UCSORG, ...) read and write the working database's
// header; the others live in the editor session. Names are matched ignoring
// letter case. zcedSetVar notifies the editor reactors: sysVarWillChange
// before the change and sysVarChanged(name, success) after it, with the
// name in upper case.
#pragma once

#include <string>
#include <vector>

#include <db/AdsDefs.h>

int zcedGetVar(const wchar_t* sym, resbuf* result);
int zcedSetVar(const wchar_t* sym, const resbuf* val);

namespace kxp {
// Names of every variable the editor knows, in upper case and sorted.
std::vector<std::wstring> SystemVariableNames();
// Whether a variable exists / is read-only.
bool IsSystemVariable(const wchar_t* name);
bool IsReadOnlySystemVariable(const wchar_t* name);
// Puts every session variable back to its start value.
void ResetSessionVariables();
}  // namespace kxp
