// velloquin-font: creates, shows and converts the editor's font files from the command
// line. Exit status 0 when done, 1 on a failure, 2 on a command line it cannot mean.
#include <iostream>

#include "Commands.h"
#include "Exception.h"

namespace {

const std::vector<Command>& AllCommands() {
  static const std::vector<Command> commands = {NewCommand(), ShowCommand(), PngCommand(),
                                                ToBdfCommand(), FromBdfCommand()};
  return commands;
}

std::string ProgramHelp() {
  std::string text =
      "Usage: velloquin-font COMMAND ARGUMENTS...\n"
      "\n"
      "Creates, shows and converts the font files of the Velloquin editor: 241 characters\n"
      "of up to 16 x 16 pixels with a width each, a MaxCharWidth and a CharHeight.\n"
      "\n"
      "Commands:\n";
  for (const Command& command : AllCommands()) {
    std::string synopsis = "  " + command.synopsis;
    synopsis.resize(std::max<std::size_t>(synopsis.size() + 2, 40), ' ');
    text += synopsis + command.summary + "\n";
  }
  text +=
      "\n"
      "'velloquin-font COMMAND --help' tells more about each command.\n"
      "\n"
      "In BDF, character i is the glyph with encoding i + 32 unless --first-code says\n"
      "otherwise: the bundled sample font holds code points 32 to 272, character 0 being\n"
      "the space and the printable ASCII characters following it.\n"
      "Font files are opened as the editor opens them, with its lock, so a font open in\n"
      "the editor is refused. Every output is written to a temporary file and renamed into\n"
      "place, so a failure never leaves half a file.\n"
      "Exit status: 0 done, 1 failed, 2 a command line that cannot be meant.\n";
  return text;
}

int UsageFailure(const std::string& problem, const std::string& help) {
  std::cerr << ProgramName << ": " << problem << "\nTry '" << ProgramName << " " << help
            << "' for more information.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return UsageFailure("no command given", "--help");
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << ProgramHelp();
    return 0;
  }
  const Command* command = nullptr;
  for (const Command& candidate : AllCommands())
    if (candidate.name == args[0]) command = &candidate;
  if (!command) return UsageFailure("unknown command '" + args[0] + "'", "--help");

  try {
    const Arguments arguments({args.begin() + 1, args.end()}, command->valueOptions,
                              command->flagOptions);
    if (arguments.Flag("--help")) {
      std::cout << command->help;
      return 0;
    }
    command->run(arguments);
    return 0;
  } catch (const UsageError& error) {
    return UsageFailure(command->name + ": " + error.what(), command->name + " --help");
  } catch (const Exception& error) {
    std::cerr << ProgramName << ": " << error.what();
    if (!error.Reason().empty()) std::cerr << " (" << error.Reason() << ")";
    std::cerr << "\n";
  } catch (const std::exception& error) {
    std::cerr << ProgramName << ": " << error.what() << "\n";
  }
  return 1;
}
