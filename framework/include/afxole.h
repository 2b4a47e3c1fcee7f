// The framework's OLE support: what afxdisp.h holds (AfxOleInit, AfxOleTerm).
#pragma once
#include "afxdisp.h"
