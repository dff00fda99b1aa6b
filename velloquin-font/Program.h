#pragma once

#include <string>
#include <vector>

#include "Commands.h"

// Every command of the program, in the order of its help.
const std::vector<Command>& AllCommands();

// The text of "velloquin-font --help".
std::string ProgramHelp();

// Runs the program with its arguments (argv[1..argc-1]) and returns the exit status:
// 0 done, 1 failed, 2 a command line it cannot mean. Every message goes to standard
// error, through this one place.
int RunProgram(int argc, char** argv);
