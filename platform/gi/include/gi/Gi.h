// The drawing interfaces in one include.
#pragma once

#include <gi/ClipBoundary.h>
#include <gi/Context.h>
#include <gi/Drawable.h>
#include <gi/Geometry.h>
#include <gi/GiTypes.h>
#include <gi/SubEntityTraits.h>
#include <gi/TextStyle.h>
#include <gi/ViewportDraw.h>
#include <gi/WorldDraw.h>
