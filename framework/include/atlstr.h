// CStringT, CString, CStringA and CStringW for code that includes ATL's string header.
#pragma once
#include "fw/base/string.h"
#include "fw/base/exception.h"
