/*
 * Generates the manual page by converting each command's synopsis and help to roff and placing the
 * results in a template. ManPage first collects one RoffCommand section per command, then copies
 * the template line by line, filling in its marks. RoffHelp reads the help as lines with their
 * indents and decides from these, the blank lines and the next line which kind of block it is in.
 * Text from the synopsis and the help passes through RoffEscaped before it joins any roff markup.
 */
#include "ManPage.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "FormatTable.h"
#include "HelpText.h"

namespace {

// Must be a whole line of the template, exactly as here. It is itself a roff comment, so it has to
// come after the first line that is not one; before that, ManPage skips it with the opening notes.
constexpr const char* CommandsMarker = ".\\\" @COMMANDS@";
constexpr const char* NewFileCommandsMarker = "@NEW_FILE_COMMANDS@";

// The commands that write a new file, never replacing one, as .BR lists them: new and
// the imports of the table of formats, bold, with roman ", " and " and " between.
std::string NewFileCommands() {
  std::vector<std::string> names = ImportCommands();
  names.insert(names.begin(), "new");
  std::string text;
  // .BR sets its arguments in turn bold and roman, so names and separators must alternate. The
  // quotes keep the spaces of a separator inside one argument.
  for (std::size_t k = 0; k < names.size(); ++k)
    text += (k == 0                  ? ""
             : k + 1 == names.size() ? " \" and \" "
                                     : " \", \" ") +
            RoffEscaped(names[k]);
  return text;
}

struct Line {
  std::size_t indent = 0;
  std::string text;  // without the indent and trailing spaces
  bool blank = true;
};

std::vector<Line> Lines(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    Line line;
    const std::size_t start = raw.find_first_not_of(' ');
    const std::size_t end = raw.find_last_not_of(' ');
    if (start != std::string::npos) {
      line.indent = start;
      line.text = raw.substr(start, end - start + 1);
      line.blank = false;
    }
    lines.push_back(line);
  }
  return lines;
}

// "TERM  DESCRIPTION": the term and where the description starts in the text, or
// nothing when the line has no run of two spaces.
bool SplitItem(const std::string& text, std::string& term, std::size_t& descriptionAt) {
  // The text comes from Lines without spaces at either end, so a description always follows the
  // gap and the term is not empty.
  const std::size_t gap = text.find("  ");
  if (gap == std::string::npos) return false;
  term = text.substr(0, gap);
  descriptionAt = text.find_first_not_of(' ', gap);
  return true;
}

// Code points from UTF-8; a byte that does not start a well-formed sequence stands for
// itself, as Latin-1.
std::vector<std::uint32_t> CodePoints(const std::string& text) {
  std::vector<std::uint32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The high bits of the first byte give the length of the sequence; 0 marks a byte that cannot
    // start one.
    const int length = byte < 0x80       ? 1
                       : byte >> 5 == 6  ? 2
                       : byte >> 4 == 14 ? 3
                       : byte >> 3 == 30 ? 4
                                         : 0;
    std::uint32_t point = length == 1   ? byte
                          : length == 2 ? byte & 0x1F
                          : length == 3 ? byte & 0x0F
                                        : byte & 0x07;
    bool whole = length > 0 && i + length <= text.size();
    // Each further byte must have the form 10xxxxxx and adds six bits: C3 A9 gives 3, then 3 << 6
    // | 0x29 = 0xE9, which RoffEscaped writes as \[u00E9].
    for (int k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      whole = next >> 6 == 2;
      point = point << 6 | (next & 0x3F);
    }
    // Only one byte is consumed here, so the bytes after it are tried again as starts of their
    // own.
    if (!whole) {
      points.push_back(byte);
      ++i;
    } else {
      points.push_back(point);
      i += length;
    }
  }
  return points;
}

}  // namespace

std::string RoffEscaped(const std::string& text) {
  std::string escaped;
  for (const std::uint32_t point : CodePoints(text)) {
    if (point == '\\') {
      escaped += "\\e";
    } else if (point == '-') {
      escaped += "\\-";
    } else if (point < 0x80) {
      escaped += static_cast<char>(point);
    } else {
      // Four bytes carry at most 21 bits, so the longest name, \[u1FFFFF], has 10 characters and
      // fits with its terminator.
      char name[16];
      std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(point));
      escaped += name;
    }
  }
  if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\'')) escaped = "\\&" + escaped;
  return escaped;
}

std::string RoffSynopsis(const std::string& synopsis) {
  // The words, each marked bold or italic; inside brackets the spaces do not break.
  std::string roff;
  int depth = 0;
  std::istringstream words(synopsis);
  std::string word;
  bool first = true;
  while (words >> word) {
    // depth still stands as the previous word left it: [--width N] gets an unbreakable space
    // before N, while the space before the bracket may break.
    if (!first) roff += depth > 0 ? "\\ " : " ";
    std::string piece;
    // Writes the piece gathered so far in its font. It must run before each bracket or bar and at
    // the end of a word, so that those signs stay outside the font change.
    const auto flush = [&] {
      if (piece.empty()) return;
      std::string dots;  // the "..." after an argument that may be repeated
      // The dots are taken off so that they follow in the surrounding font. A piece that is only
      // "..." stays whole and is set bold.
      if (piece.size() > 3 && piece.compare(piece.size() - 3, 3, "...") == 0) {
        piece.resize(piece.size() - 3);
        dots = "...";
      }
      // The first word is the command's name and is bold whatever its case.
      const bool argument = !first && std::isupper(static_cast<unsigned char>(piece[0]));
      roff += (argument ? "\\fI" : "\\fB") + RoffEscaped(piece) + "\\fP" + dots;
      piece.clear();
    };
    for (const char c : word) {
      if (c == '[' || c == ']' || c == '|') {
        flush();
        if (c == '[') ++depth;
        if (c == ']' && depth > 0) --depth;
        roff += c;
      } else {
        piece += c;
      }
    }
    flush();
    first = false;
  }
  return roff;
}

std::string RoffHelp(const std::string& help) {
  const std::vector<Line> lines = Lines(help);
  std::size_t i = 0;
  // HelpText begins with the usage lines, so for a command this skips up to the blank line after
  // them.
  if (!lines.empty() && lines[0].text.rfind("Usage:", 0) == 0)
    while (i < lines.size() && !lines[i].blank) ++i;

  std::string roff;
  enum class Block { None, Text, List, Literal };
  Block block = Block::None;
  bool newParagraph = false;  // a blank line since the last text
  std::size_t itemIndent = 0, descriptionIndent = 0;
  bool inDescription = false;
  // Only a literal block has requests to end it, so every change from one kind of block to another
  // has to come through here.
  const auto close = [&] {
    if (block == Block::Literal) roff += ".fi\n.RE\n";
    block = Block::None;
  };
  for (; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (line.blank) {
      // A text block stays open across a blank line; newParagraph alone makes the next text line
      // start with .PP.
      if (block == Block::Literal || block == Block::List) close();
      newParagraph = true;
      continue;
    }
    if (line.indent == 0) {
      // A line at the margin right after a list or literal block also needs .PP, even without a
      // blank line between, to return from the indent.
      if (block != Block::Text || newParagraph) {
        close();
        if (!roff.empty()) roff += ".PP\n";
      }
      roff += RoffEscaped(line.text) + "\n";
      block = Block::Text;
      newParagraph = false;
      continue;
    }
    // Indented: the description of the item above, an item, or a line shown as it is.
    if (block == Block::List && inDescription && line.indent >= descriptionIndent) {
      roff += RoffEscaped(line.text) + "\n";
      continue;
    }
    // Looking one line ahead is what tells a term with its description below from a line to be
    // shown as it is.
    const Line* next = i + 1 < lines.size() ? &lines[i + 1] : nullptr;
    std::string term;
    std::size_t at = 0;
    const bool inlineItem = SplitItem(line.text, term, at);
    const bool termOnly = !inlineItem && next && !next->blank && next->indent > line.indent;
    // Such a line has no description of its own. It keeps the descriptionIndent of the item before
    // it, so its tag is as wide as its neighbours'.
    const bool listGoesOn = block == Block::List && line.indent == itemIndent;
    if (inlineItem || termOnly || listGoesOn) {
      if (block != Block::List) {
        close();
        if (!roff.empty()) roff += ".PP\n";
      }
      block = Block::List;
      itemIndent = line.indent;
      if (inlineItem) {
        // For "  -x  Text" the indent is 2 and the description starts at 4 in the trimmed text, so
        // descriptionIndent is 6 and the tag is .TP 4n.
        descriptionIndent = line.indent + at;
      } else if (termOnly) {
        descriptionIndent = next->indent;
        term = line.text;
      } else {
        term = line.text;
      }
      inDescription = inlineItem || termOnly;
      roff += ".TP " +
              std::to_string(descriptionIndent > itemIndent ? descriptionIndent - itemIndent : 2) +
              "n\n" + RoffEscaped(term) + "\n";
      if (inlineItem) roff += RoffEscaped(line.text.substr(at)) + "\n";
      newParagraph = false;
      continue;
    }
    if (block != Block::Literal) {
      close();
      if (!roff.empty()) roff += ".PP\n";
      roff += ".RS 2n\n.nf\n";
      block = Block::Literal;
      itemIndent = line.indent;
    }
    roff +=
        (line.indent > itemIndent ? std::string("\\&") + std::string(line.indent - itemIndent, ' ')
                                  : "") +
        RoffEscaped(line.text) + "\n";
    newParagraph = false;
  }
  close();
  return roff;
}

std::string RoffCommand(const Command& command) {
  // HelpText has already put the numbers in, so ManPage adds these sections without passing them
  // through WithNumbers.
  return ".SS " + RoffEscaped(command.name) + "\n.SY velloquin\\-font\n" +
         RoffSynopsis(command.synopsis) + "\n.YS\n.PP\n" + RoffHelp(HelpText(command));
}

std::string ManPage(const std::string& pageTemplate, const std::vector<Command>& commands,
                    const std::string& version) {
  std::string sections;
  for (const Command& command : commands) sections += RoffCommand(command);
  std::string page =
      ".\\\" Made by velloquin-font-man of velloquin-font.1.in and each command's help:\n"
      ".\\\" change those, not this.\n";
  bool placed = false, started = false;
  std::istringstream in(pageTemplate);
  std::string line;
  while (std::getline(in, line)) {
    // The template's own notes, before its first request, are not the page's.
    if (!started && line.rfind(".\\\"", 0) == 0) continue;
    started = true;
    if (line == CommandsMarker) {
      page += sections;
      placed = true;
      continue;
    }
    // Both marks must be gone before WithNumbers sees the line: they have the form of its number
    // names, and it throws for a name it does not know.
    for (std::size_t at; (at = line.find("@VERSION@")) != std::string::npos;)
      line.replace(at, 9, version);
    for (std::size_t at; (at = line.find(NewFileCommandsMarker)) != std::string::npos;)
      line.replace(at, std::string_view(NewFileCommandsMarker).size(), NewFileCommands());
    page += WithNumbers(line) + "\n";
  }
  // Without the marker the sections would be silently left out of the page.
  if (!placed) throw std::runtime_error(std::string("the template has no line ") + CommandsMarker);
  return page;
}
