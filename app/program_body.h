// The program body as a function, so a start-up probe can run exactly what the program runs.
#pragma once

namespace kestrom {

/// Everything main does: the command line, then either the windowless check or
/// the level model, the main window, the hidden settings window and the event
/// loop. Returns the exit code.
int runProgram(int argc, char* argv[]);

} // namespace kestrom
