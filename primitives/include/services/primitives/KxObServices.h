// Exported services of the primitives module: the per-drawing settings and
// output scale, the drawing's linear precision, the module-wide
// erase-enabled flag and the preview-isoline list with its colour.
//
// The settings object of a database is found by pointer among the kept
// entries; a database without one gets an entry on the spot, loaded from that
// database (a null database: from the working database). The objects stay
// owned by the module until their document closes or the module unloads.
#pragma once

#include <db/CmColor.h>
#include <mfc/CArray.h>

class ZcDbDatabase;
class KxObSettingsDrawing;

double kxobGetOutputScale(ZcDbDatabase* pDb);
void kxobSetOutputScale(double scale, ZcDbDatabase* pDb);
// size * scale
double kxobOutputScaleSize(double size, double scale);
// size / scale (no guard against 0)
double kxobInputScaleSize(double size, double scale);
KxObSettingsDrawing* kxobSettingsDrawing(ZcDbDatabase* pDb);

// LUPREC of the database (the working database for null).
short kxobGetPrecision(ZcDbDatabase* pDb);
// Sets LUPREC only when it differs; nothing without a database.
void kxobSetPrecision(int precision, ZcDbDatabase* pDb);

int kxobIsEraseEnabled();
void kxobSetEraseEnabled(int enabled);

// The module keeps the array and colour for callers; it never fills, reads or
// frees the array's elements.
CPtrArray* kxobGetPreviewIsolinesArray();
ZcCmColor kxobGetPreviewIsolinesColor();
void kxobSetPreviewIsolinesColor(const ZcCmColor& color);
