#pragma once

#include <string>
#include <vector>

#include "Commands.h"

// The manual page velloquin-font(1), made at build time (velloquin-font-man): the page's
// hand-written parts come from a template (share/man/man1/velloquin-font.1.in), its
// section COMMANDS from the command table, each command's synopsis and help turned into
// roff. So a command's help is written once, in its Command, and the page follows it.
//
// How a help text becomes roff (RoffHelp), so that plain text reads well in both:
//   - a first paragraph starting "Usage:" is left out (the synopsis stands for it);
//   - lines at the left margin are running text, filled; a blank line between them
//     starts a new paragraph;
//   - an indented block whose first line is an item is a list: an item is a line
//     "  TERM  DESCRIPTION" (two spaces or more after the term), or a line "  TERM"
//     whose next line is indented further and holds the description; the description
//     goes on in the lines indented as far as it; other lines of the block at the
//     items' indent are items without a description (a heading inside the list);
//   - any other indented block is shown as it is (an example, a line of output).
// A new command needs nothing but its Command with its help written so.

// One line of text made safe for roff: backslashes as \e, hyphens as \- (so that
// options and names copy as typed), characters beyond ASCII as \[uXXXX], and a line
// that would start with a control character ('.' or '\'') behind \&.
std::string RoffEscaped(const std::string& text);

// The synopsis ("new FILE --max-width W [--width N] ...") as a roff text line for
// after ".SY velloquin\-font": the command's name, the options and other literal words
// bold, the arguments (words starting in upper case) italic, no line break inside a
// bracketed group.
std::string RoffSynopsis(const std::string& synopsis);

// A command's help text, as above, in roff.
std::string RoffHelp(const std::string& help);

// One command's subsection: its name as the heading, its synopsis (.SY, .YS), its help.
std::string RoffCommand(const Command& command);

// The template with the line ".\" @COMMANDS@" replaced by the subsections of the
// commands, in order, every "@VERSION@" by version and every "@NEW_FILE_COMMANDS@" by
// new and the table's imports as the arguments of .BR ("new \", \" from\-bdf ..."), and
// the numbers it names as the help names them (WithNumbers, HelpText.h);
// the comment lines that open the template (its notes to whoever edits it) give way to
// one saying where the page comes from. Throws std::runtime_error when the template has no such
// line.
std::string ManPage(const std::string& pageTemplate, const std::vector<Command>& commands,
                    const std::string& version);
