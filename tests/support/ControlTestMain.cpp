// Entry point of the control's and the demo's test executables: the process decides at once,
// as the control's first Create would, which namespace tree control it uses, so suites that
// make the shell control through COM themselves see the same one.
#include "TestMain.h"
#include "Sylvanet.h"

int main(int argc, char** argv)
{
    return RunAllTests(argc, argv, SylvanetInitialize);
}
