// Entry point of the test executables that need no namespace tree control (the framework's).
#include "TestMain.h"

int main(int argc, char** argv)
{
    return RunAllTests(argc, argv);
}
