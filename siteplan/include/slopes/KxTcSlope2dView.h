// The view state that slopes consult to tell a plan view after a switch
// between model and paper space. The module's start-up installs the query
// (the per-drawing cache answers it); without one the drawing's own view
// decides.
#pragma once

#include <ge/Vector3d.h>

class ZcDbDatabase;

// 1 and the last recorded view direction when the layout of the drawing was
// switched; 0 otherwise.
typedef int (*KxTcSlope2dViewQuery)(ZcDbDatabase* db, ZcGeVector3d& lastViewDir);

void kxtcSetSlope2dViewQuery(KxTcSlope2dViewQuery query);
