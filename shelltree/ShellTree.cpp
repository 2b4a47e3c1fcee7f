#include "ShellTree.h"
HRESULT ShellTreeRegister() { return S_FALSE; }
void ShellTreeRevoke() {}
LONG ShellTreeLiveObjects() { return 0; }
