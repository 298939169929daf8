// Filling combo boxes from the working drawing's name tables, finding texts
// in combo and list boxes, checking layer names and widening drop-down lists.
#pragma once

#include <db/ObjectId.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <mfc/WinTypes.h>
#include <rx/ErrorStatus.h>

class CComboBox;
class CListBox;
class CWnd;

// Add the names (external-reference dependent ones left out; empty text
// style and dimension style names too) in table order; the combo is not
// emptied first.
Zcad::ErrorStatus kxedCopyLineTypeNames(CComboBox* combo);
Zcad::ErrorStatus kxedCopyLayerNames(CComboBox* combo);
Zcad::ErrorStatus kxedCopyTextStyleNames(CComboBox* combo);
Zcad::ErrorStatus kxedCopyDimStyleNames(CComboBox* combo);
// Refills the combo with the table styles and selects the current one (the
// first when it is null or missing); the selection's answer, or the item
// count of an empty combo.
int kxedCopyTableStyleNames(CComboBox* combo, const ZcDbObjectId& current);
// The names of the user coordinate systems, into the combo and/or the array.
void kxedCopyUCSNames(CComboBox* combo, CStringArray* names);
// The index of the first item equal to the text, letter case ignored; -1
// when none (or no control).
int kxedFindStringInCombo(CComboBox* combo, const CString& text);
int kxedFindStringInList(CListBox* list, const CString& text);
// TRUE for a valid layer name; otherwise FALSE after the message that lists
// the characters not allowed (when asked) and moving the focus (when given).
BOOL kxedIsLayerNameValid(const CString& name, BOOL showMessage, CWnd* focus);
// Widens the drop-down list to its longest item.
void kxutSetMaxDroppedWidth(CComboBox* combo);
