// Number texts of the network module.
#pragma once

#include <mfc/CString.h>

// 1 and the value when the text is not empty, holds only the characters
// "+-.0123456789" and does not begin with two minus signs, two plus signs
// or two points; 0 otherwise (the value untouched).
int kxobStrToDouble(const CString& text, double& value);
