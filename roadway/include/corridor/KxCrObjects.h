// The corridor entities and objects of the drawing in one include:
// subassemblies, assemblies, design sections, surface descriptions and
// corridor data.
#pragma once

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxDbStyleObject.h>

#include "KxDbAssembly.h"
#include "KxDbCorridorData.h"
#include "KxDbCorridorSurfaceDesc.h"
#include "KxDbRedSection.h"
#include "KxDbSubassembly.h"
