// The program body as a function, so a start-up probe can run exactly what the program runs.
#pragma once

#include <memory>

#include "app/command_line.h"

class QApplication;

namespace kestrom {

class LevelDocument;
class TForm1;
class TForm2;

/// Everything main does: the command line, then either the windowless check or
/// the level model, the main window, the hidden settings window and the event
/// loop. Returns the exit code.
int runProgram(int argc, char* argv[]);

/// The editor's level document and windows, which live until the event loop ends.
struct EditorWindows {
    std::unique_ptr<LevelDocument> document;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;  // never shown

    EditorWindows();
    EditorWindows(EditorWindows&&) noexcept;
    ~EditorWindows();
};

/// What runProgram does between reading a command line that asks for the editor
/// and running the event loop: the application's font, translation and dialog
/// folders, the model and both windows, the main one shown maximized, and, for
/// --open, the level of that project folder loaded, the one --level names or,
/// without it, the one the window finds or asks for (a failure goes to the
/// window's error report).
EditorWindows startEditor(QApplication& app, const CommandLine& command);

} // namespace kestrom
