// All Windows services of this component in one include.
#pragma once

#include <win/FileSystem.h>
#include <win/MessageBox.h>
#include <win/Module.h>
#include <win/Path.h>
#include <win/Process.h>
#include <win/Profile.h>
#include <win/Registry.h>
#include <win/SystemInfo.h>
#include <win/WinError.h>
