// Text heights in paper and drawing units through the output scale of a
// drawing, and the project data of the outside project module.
//
// The output-scale getter is installed by the primitives module when it
// starts; until then the scale is 1.
#pragma once

#include <mfc/Guid.h>

class ZcDbDatabase;

using KxUtOutputScaleFunc = double (*)(ZcDbDatabase*);

// Stores the getter (replacing any earlier one; null removes it).
void kxutSetGetOutputScaleFunc(KxUtOutputScaleFunc func);
// The getter's value for the drawing, 1.0 without a getter.
double kxutGetTxtHeightKoef(ZcDbDatabase* database);
// Paper to drawing units: height * scale.
double kxutCalculateTxtHeightToDrw(double height, ZcDbDatabase* database);
// Drawing to paper units: height / scale.
double kxutCalculateTxtHeightToDlg(double height, ZcDbDatabase* database);
// Always 1.
int kxutGetTxtHeightType();

void kxutSetProjectData(int projectOpen, const GUID& projectId);
void kxutGetProjectData(int& projectOpen, GUID& projectId);
// Pointer forms; a null pointer is skipped.
void kxutSetProjectData(int projectOpen, const GUID* projectId);
void kxutGetProjectData(int* projectOpen, GUID* projectId);
