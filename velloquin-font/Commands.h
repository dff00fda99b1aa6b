#pragma once

#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "Arguments.h"
#include "Messages.h"

// One command of the program: its name, its line in the program's help, its own help
// and what it does. run writes its results and returns the exit status (0 done; diff: 1
// when the fonts differ), or throws UsageError or a format's ValueError (exit status 2)
// or Exception (status failureStatus); warnings go to standard error.
//
// A command is added to AllCommands() (Program.cpp) and to the library's sources; that
// is all: the program's help lists it, and the manual page gets its section from it at
// build time (ManPage.h), so its help is written here and nowhere else. The help is
// plain text that reads well in a terminal and turns into roff by its layout:
// paragraphs at the left margin, option lists as "  --name VALUE  what it does" with
// their descriptions' further lines under the description, and examples indented on
// lines of their own. Its usage line is not written: HelpText (HelpText.h) puts
// "Usage: velloquin-font " and the synopsis in front of it. A limit of the program is
// named, not written ("shorter than @TABLE_END@ bytes", WithNumbers), so the help says
// what the constants hold. The synopsis names exactly the options the command takes
// (tests/fonttool/program_test.cpp checks it).
struct Command {
  std::string name;
  std::string synopsis;  // the command and its arguments, for the program's help and
                         // the manual page
  std::string summary;   // what it does, a few words, for the program's help
  std::string help;      // "COMMAND --help" after its usage, and the command's section
                         // of the manual page: what HelpText makes whole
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
Command ToOtbCommand();
Command ToTtfCommand();
Command RenderCommand();
Command DiffCommand();
Command ToCCommand();
Command ToBmFontCommand();
Command FromTextCommand();
Command PropsCommand();
Command EditCommand();

// The rules of Files.h, for the help of the commands that read a font and write an
// output.
inline constexpr const char* FileRulesHelp = R"(
FILE is only read (read access is enough); one the editor has open is read as it
stands, with a warning. The output is never FILE (also under another name or through
a link); it is written to a temporary file and renamed into place when whole, keeps
the permissions of the file it replaces, is not replaced while the editor has it open
or when it is read-only (also for root), and is written directly when it is not a
regular file (/dev/null, a FIFO).
)";
