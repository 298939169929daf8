// Line types the streets draw with, loaded into the working drawing by the
// streets' drawing.
#pragma once

class ZcDbDatabase;

// Loads the "CENTER" line type of the shipped line-type file into db when the
// drawing lacks it; nothing when db is null or its table does not open.
void kxcvEnsureCenterLinetype(ZcDbDatabase* db);

// Loads the "CENTER" line type of the shipped line-type file into db whether
// or not the drawing has it (a drawing that has it keeps its own); nothing
// when db is null.
void kxcvLoadCenterLinetype(ZcDbDatabase* db);
