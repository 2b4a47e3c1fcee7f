// The framework's base layer: Windows, COM and shell utility headers, run-time
// classes, exceptions, CString, CFileFind, the geometry classes, COM smart
// pointers and the string conversion classes.
#pragma once
#include "fw/base/winver.h"
#include <windows.h>
#include <objbase.h>
#include <ole2.h>
#include <shlwapi.h>
#include <tchar.h>
#include "fw/base/defs.h"
#include "fw/base/object.h"
#include "fw/base/string.h"
#include "fw/base/exception.h"
#include "fw/base/filefind.h"
#include "atltypes.h"
#include "atlbase.h"
#include "atlconv.h"
