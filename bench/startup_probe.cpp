// The editor's own start-up, run by the start-up benchmark (first_paint_signal.cpp reports the first paint).
#include "app/program_body.h"

int main(int argc, char* argv[])
{
    return kestrom::runProgram(argc, argv);
}
