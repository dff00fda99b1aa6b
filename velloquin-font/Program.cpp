/*
 * Turns a command line into the run of one command and an exit status. RunProgram hands the
 * arguments to Run, which answers the program's own options, looks the first argument up in
 * AllCommands, parses the rest by that command's option lists and calls its run function. Mistakes
 * in the command line are answered inside Run with status 2; other exceptions travel up to
 * RunProgram, which prints them and returns the status Run had stored by then. ProgramHelp lists
 * the same table, so a command added there can be both run and found.
 */
#include "Program.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <new>

#include "Exception.h"
#include "Files.h"
#include "FormatTable.h"
#include "HelpText.h"

namespace {

// help is what follows the program's name in the hint: "--help", or "to-bdf --help" once a command
// is known. The status is returned so that a caller can end with a single return.
int UsageFailure(const std::string& problem, const std::string& help) {
  std::cerr << ProgramName << ": " << problem << "\nTry '" << ProgramName << " " << help
            << "' for more information.\n";
  return 2;
}

// Runs the command line; throws what the command throws, with the command's name and
// its exit status on failure set.
int Run(const std::vector<std::string>& args, std::string& commandName, int& failureStatus) {
  if (args.empty()) return UsageFailure("no command given", "--help");
  // Just the first argument is looked at: "help to-bdf" prints the program's help and ignores
  // to-bdf.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    WriteOutput("-", ProgramHelp(), Existing::Replaced);
    return 0;
  }
  if (args[0] == "--version") {
    WriteOutput("-", std::string(ProgramName) + " " + VELLOQUIN_VERSION + "\n", Existing::Replaced);
    return 0;
  }
  const Command* command = nullptr;
  for (const Command& candidate : AllCommands())
    if (candidate.name == args[0]) command = &candidate;
  if (!command) return UsageFailure("unknown command '" + Excerpt(args[0]) + "'", "--help");

  // Stored before anything of the command can throw, since RunProgram's handlers read both.
  commandName = command->name;
  failureStatus = command->failureStatus;
  try {
    const Arguments arguments({args.begin() + 1, args.end()}, command->valueOptions,
                              command->flagOptions);
    // Asked before run, which checks the positional arguments: "to-bdf --help" needs no FILE.
    if (arguments.Flag("--help")) {
      WriteOutput("-", HelpText(*command), Existing::Replaced);
      return 0;
    }
    return command->run(arguments);
  } catch (const ValueError& error) {  // UsageError, or a value a format could not take
    // The status is 2 here whatever failureStatus says: "to-bmfont A B.fnt --format gif" ends with
    // a pointer to "to-bmfont --help".
    return UsageFailure(command->name + ": " + error.what(), command->name + " --help");
  }
}

}  // namespace

const std::vector<Command>& AllCommands() {
  // Built at the first call and kept until the program ends, so Run may hold a pointer into it.
  static const std::vector<Command> commands = {
      NewCommand(),    ShowCommand(),    PngCommand(),   ToBdfCommand(),    FromBdfCommand(),
      ToPsfCommand(),  FromPsfCommand(), ToHexCommand(), FromHexCommand(),  FromTtfCommand(),
      ToOtbCommand(),  ToTtfCommand(),   ToCCommand(),   ToBmFontCommand(), FromTextCommand(),
      RenderCommand(), DiffCommand(),    PropsCommand(), EditCommand()};
  return commands;
}

namespace {

// text as lines of at most 80 characters, broken at spaces.
std::string Wrapped(const std::string& text) {
  std::string wrapped, line;
  std::size_t at = 0;
  while (at < text.size()) {
    // For the last word find gives npos, which min turns into the text's size; at then becomes
    // size + 1 and the loop ends.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    // The 1 is the space before the word: a line of 75 takes a word of 4 (80 in all) but not one
    // of 5 (81). A word longer than 80 is not cut; it gets a line to itself.
    if (!line.empty() && line.size() + 1 + word.size() > 80) {
      wrapped += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  return wrapped + line + "\n";
}

}  // namespace

std::string ProgramHelp() {
  std::string text =
      "Usage: velloquin-font COMMAND ARGUMENTS...\n"
      "       velloquin-font --help | --version\n"
      "\n"
      "Creates, shows and converts the font files of the Velloquin editor: @CHAR_COUNT@ "
      "characters\n"
      "of up to 16 x 16 pixels with a width each, a MaxCharWidth and a CharHeight.\n"
      "The font file and the properties file beside it (FILE.props) are described in\n"
      "velloquin(5): man 5 velloquin.\n"
      "\n"
      "Commands:\n";
  for (const Command& command : AllCommands())
    text += "  " + command.synopsis + "\n      " + command.summary + "\n";
  text +=
      "\n"
      "Options anywhere after the command, as --name VALUE or --name=VALUE; -- ends them.\n"
      "  --help     the command's own help ('velloquin-font COMMAND --help')\n"
      "  --version  the program's version (before any command)\n"
      "\n"
      "Numbers (codes, indexes, sizes) are decimal or hexadecimal: 65, 0x41, U+0041.\n"
      "In BDF, character i is the glyph with encoding i + 32 unless --first-code C (i + C)\n"
      "or --codes LIST (the i-th code of a list such as 0x20-0x7E,0xA0-0x131) says\n"
      "otherwise: the bundled sample font holds code points 32 to 272, character 0 being\n"
      "the space and the printable ASCII characters following it.\n"
      "\n"
      "Files: a font is only read (read access is enough), under a shared lock, so any\n"
      "number of runs may read it at once; one open in the editor is read as it stands,\n"
      "with a warning. A font that does not look like one (shorter than @TABLE_END@ bytes,\n"
      "MaxCharWidth or CharHeight outside 1 to @USUAL_LIMIT@) is refused unless --force is given.\n"
      "An output is never an input, under any name; it is written to a temporary file and\n"
      "renamed into place when whole, so a failure never leaves half a file, and a file\n"
      "the editor has open or a read-only file is not replaced. - as an output is the\n" +
      Wrapped("standard output, as the input of " + ListOf(ImportCommands()) +
              " the standard input.") +
      "\n"
      "Exit status: 0 done (also when the output's directory could not be flushed to disk\n"
      "afterwards, which a warning says), 1 failed, 2 a command line that cannot be meant;\n"
      "diff exits with 0 when the fonts look the same, 1 when they differ and 2 on trouble.\n";
  return WithNumbers(text);
}

int RunProgram(int argc, char** argv) {
  // Past a file size limit a write fails (and is reported) instead of killing the
  // program, which would leave its temporary file behind.
  std::signal(SIGXFSZ, SIG_IGN);
  // Declared outside the try so that the handlers see what Run stored; until a command is found
  // the name is empty and the status 1.
  std::string commandName;
  int failureStatus = 1;
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc), commandName, failureStatus);
  } catch (const Exception& error) {
    std::cerr << ProgramName << ": " << error.what();
    if (!error.Reason().empty()) std::cerr << " (" << error.Reason() << ")";
    std::cerr << "\n";
  } catch (const std::bad_alloc&) {
    // This handler stands ahead of the one for std::exception, its base class, which would
    // otherwise take the error. The pieces are streamed one by one, as joining them into a string
    // could need more memory.
    std::cerr << ProgramName << ": ";
    if (!commandName.empty()) std::cerr << commandName << ": ";
    std::cerr << "out of memory\n";
  } catch (const std::exception& error) {
    std::cerr << ProgramName << ": " << Shown(error.what()) << "\n";
  }
  return failureStatus;
}
