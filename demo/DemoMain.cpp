// The one application object of SylvanetDemo.exe; the framework's entry point runs it.
#include "SylvanetDemo.h"

CSylvanetDemoApp theApp;
