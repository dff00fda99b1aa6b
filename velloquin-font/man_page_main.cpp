// velloquin-font-man TEMPLATE OUTPUT: writes the manual page velloquin-font(1), the
// template's hand-written parts with the section COMMANDS made from the command table
// (see ManPage.h). Run at build time; exit status 1 on any failure.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ManPage.h"
#include "Program.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Usage: velloquin-font-man TEMPLATE OUTPUT\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    std::stringstream pageTemplate;
    pageTemplate << in.rdbuf();
    const std::string page = ManPage(pageTemplate.str(), AllCommands(), VELLOQUIN_VERSION);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << page;
    out.close();
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "velloquin-font-man: " << error.what() << "\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
