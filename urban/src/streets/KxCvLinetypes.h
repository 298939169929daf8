// Line types the streets draw with, loaded into a drawing that lacks them.
#pragma once

class ZcDbDatabase;

// Loads the "CENTER" line type of the shipped line-type file into db when the
// drawing lacks it; nothing when db is null or its table does not open.
void kxcvEnsureCenterLinetype(ZcDbDatabase* db);
