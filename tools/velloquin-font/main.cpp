// velloquin-font: creates, shows and converts the editor's font files from the command
// line.
#include "Program.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
