/*
 * Writes one warning line to standard error, led by the program's name.
 */
#include <iostream>

#include "Commands.h"

void Warn(const std::string& text) {
  std::cerr << ProgramName << ": warning: " << text << std::endl;
}
