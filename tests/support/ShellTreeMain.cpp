// Entry point of the shell tree's test executables: our control is registered as the class
// object of CLSID_NamespaceTreeControl (unless SYLVANET_SHELLTREE says "system"), so the
// suites make it through COM as a host does.
#include "TestMain.h"
#include "ShellTree.h"

int main(int argc, char** argv)
{
    return RunAllTests(argc, argv, ShellTreeRegister);
}
