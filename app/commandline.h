#pragma once

// The client's command line, looked at before anything else starts: `--help` and
// `--version` are answered on the terminal and end the program without a window, a log
// or a word to a running copy; an option it does not know ends it with a one-line error.
// A meeting link (zqmeet://...) stays the one positional argument and is left to start-up;
// Qt's own display options (-platform, -display, -style, ...) are left to QApplication.
//
// Returns true when the program ends here, with the exit code in *exitCode (0 for --help
// and --version, 2 for a bad command line).
bool commandLineEndsProgram(int argc, char* argv[], int* exitCode);
