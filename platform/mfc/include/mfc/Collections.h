// All of the framework's collection classes: arrays, lists and maps.
#pragma once

#include <mfc/CArray.h>
#include <mfc/CList.h>
#include <mfc/CMap.h>
