// Resource ids of the application-layer tests.
#pragma once
#define IDR_TESTMAIN   100
#define IDR_TESTDOC    200
