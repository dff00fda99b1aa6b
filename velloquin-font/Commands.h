#pragma once

#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "Arguments.h"
#include "Messages.h"

// One command of the program: its name, its line in the program's help, its own help
// and what it does. run writes its results and returns the exit status (0 done; diff: 1
// when the fonts differ), or throws UsageError (exit status 2) or Exception (status
// failureStatus); warnings go to standard error.
struct Command {
  std::string name;
  std::string synopsis;  // the command and its arguments, for the program's help
  std::string summary;   // what it does, a few words
  std::string help;      // the whole text of "COMMAND --help"
  std::set<std::string> valueOptions;
  std::set<std::string> flagOptions;
  int (*run)(const Arguments& arguments);
  int failureStatus = 1;  // the exit status when run fails (diff: 2, as 1 means "differ")
};

Command NewCommand();
Command ShowCommand();
Command PngCommand();
Command ToBdfCommand();
Command FromBdfCommand();
Command ToPsfCommand();
Command FromPsfCommand();
Command ToHexCommand();
Command FromHexCommand();
Command FromTtfCommand();
Command RenderCommand();
Command DiffCommand();
Command ToCCommand();
Command FromTextCommand();
Command PropsCommand();
Command EditCommand();

// The rules of Files.h, for the help of the commands that read a font and write an
// output.
inline constexpr const char* FileRulesHelp = R"(
FILE is only read (read access is enough) and is refused while the editor has it
open. The output is never FILE (also under another name or through a link); it is
written to a temporary file and renamed into place when whole, keeps the permissions
of the file it replaces, is not replaced while the editor has it open or when it is
read-only (also for root), and is written directly when it is not a regular file
(/dev/null, a FIFO).
)";
