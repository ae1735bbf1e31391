// The program's entry point; its body is runProgram.
#include "app/program_body.h"

int main(int argc, char* argv[])
{
    return kestrom::runProgram(argc, argv);
}
