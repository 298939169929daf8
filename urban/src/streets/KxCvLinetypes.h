// Line types the streets draw with, loaded into a drawing when a street
// enters it (never while drawing: drawing changes nothing in the drawing).
#pragma once

class ZcDbDatabase;

// Loads the "CENTER" line type of the shipped line-type file into db when the
// drawing lacks it; nothing when db is null or its table does not open.
void kxcvEnsureCenterLinetype(ZcDbDatabase* db);
