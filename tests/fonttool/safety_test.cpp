// velloquin-font run from a shell as a user runs it, with the mistakes users make and
// the file system's limits: every refusal leaves the directory as it was, byte for byte.
// Every file a case names lies in its own directory, devices included: a tool that
// replaced its output wrongly must not be able to harm the machine (/dev/null, the
// /dev/stdout link) while the tests run as root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "TempFile.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A hash of the file's bytes, read a piece at a time (some files are large).
std::uint64_t HashOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::uint64_t hash = 14695981039346656037u;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i)
      hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211u;
  }
  return hash;
}

// Every entry under dir: its kind, permissions, owner and size, and its content's hash
// or the target of a link.
std::map<std::string, std::string> Listing(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    std::string text = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + ":" +
                       std::to_string(info.st_gid) + " " + std::to_string(info.st_size);
    if (S_ISLNK(info.st_mode)) text += " -> " + fs::read_symlink(entry.path()).string();
    if (S_ISREG(info.st_mode)) text += " #" + std::to_string(HashOf(entry.path()));
    entries[fs::relative(entry.path(), dir).string()] = text;
  }
  return entries;
}

// A 4 x 3 font in the layout the tool writes, with a few pixels: f.font in every case.
std::string SmallFont() {
  FontBuilder font(4, 3);
  font.AllChars(4).Picture(33, {"#..#", ".##.", "####"}).Picture(240, {"###"});
  const Bytes& bytes = font.Build();
  return std::string(bytes.begin(), bytes.end());
}

// AddressSanitizer reserves terabytes of address space for its shadow memory: a program
// built with it cannot start under an address-space limit at all.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

struct Case {
  std::string what;
  std::string setup;    // shell commands that prepare the directory (must succeed)
  std::string command;  // what the user types
  int status;           // 0 done, 1 refused or failed
  std::string err = {};    // part of the one line of standard error on a refusal
  std::string check = {};  // after a success: shell commands that must succeed
  bool rootOnly = false;
  bool limitsAddressSpace = false;  // runs only where the program can take such a limit
};

// Runs each case in a directory of its own holding f.font and an older out.bdf (mode
// 644). A refusal must say so on one line and leave every entry as it was.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + ": " + c.command);
    if (c.rootOnly && ::geteuid() != 0) continue;
    if (c.limitsAddressSpace && AddressSanitizer) continue;
    TempFile dir(Bytes{}, "out.bdf");
    std::ofstream(dir.Dir() / "f.font", std::ios::binary) << SmallFont();
    std::ofstream(dir.Dir() / "out.bdf") << "an older BDF\n";
    fs::permissions(dir.Path(), fs::perms(0644));
    if (!c.setup.empty()) {
      const ToolResult prepared = RunShell("set -e; " + c.setup, dir.Dir().string());
      ASSERT_EQ(prepared.status, 0) << prepared.err;
    }
    const auto before = Listing(dir.Dir());
    const ToolResult result = RunShell(c.command, dir.Dir().string());
    EXPECT_EQ(result.status, c.status) << result.err;
    if (c.status != 0) {
      EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
      EXPECT_TRUE(!result.err.empty() && result.err.find('\n') == result.err.size() - 1)
          << "one line: " << result.err;
      EXPECT_EQ(Listing(dir.Dir()), before);
    } else if (!c.check.empty()) {
      const ToolResult checked = RunShell(c.check, dir.Dir().string());
      EXPECT_EQ(checked.status, 0) << c.check << "\n" << checked.out << checked.err;
    }
    // Nothing is ever left behind.
    for (const auto& [name, entry] : Listing(dir.Dir()))
      EXPECT_EQ(name.find(".velloquin-font-"), std::string::npos) << name;
  }
}

const std::string AsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
// A copy of the program that another user may run, wherever the build lies.
const std::string ProgramForNobody = "cp \"$(command -v velloquin-font)\" . && chmod 755 . ";

TEST(ToolSafety, AnOutputIsNeverAnInput) {
  RunCases({
      {"the same name", "", "velloquin-font to-bdf f.font f.font", 1,
       "velloquin-font: Cannot write file f.font (the same file as the input f.font)"},
      {"the same name", "", "velloquin-font png f.font f.font", 1, "(the same file as the input"},
      {"a hard link", "ln f.font hard.font", "velloquin-font to-bdf f.font hard.font", 1,
       "Cannot write file hard.font (the same file as the input f.font)"},
      {"a symbolic link as input", "ln -s f.font link.font",
       "velloquin-font to-bdf link.font f.font", 1,
       "Cannot write file f.font (the same file as the input link.font)"},
      {"a symbolic link as output", "ln -s f.font link.png", "velloquin-font png f.font link.png",
       1, "Cannot write file link.png (the same file as the input f.font)"},
      {"the standard output", "", "velloquin-font to-bdf f.font - >>f.font", 1,
       "Cannot write the standard output (the same file as the input f.font)"},
      {"the standard output", "", "velloquin-font show f.font >>f.font", 1,
       "Cannot write the standard output (the same file as the input f.font)"},
      {"a descriptor's name", "", "velloquin-font to-bdf f.font /dev/fd/1 >>f.font", 1,
       "Cannot write file /dev/fd/1 (the same file as the input f.font)"},
      {"from-bdf", "velloquin-font to-bdf f.font f.bdf", "velloquin-font from-bdf f.bdf f.bdf", 1,
       "Cannot create file f.bdf (File exists)"},
  });
}

TEST(ToolSafety, WhatDoesNotLookLikeAFontIsNotReadAsOne) {
  const std::string hint = " (--force reads it anyway)";
  RunCases({
      {"arguments swapped", "velloquin-font to-bdf f.font f.bdf",
       "velloquin-font to-bdf f.bdf f.font", 1,
       "velloquin-font: f.bdf does not look like a font file: MaxCharWidth is 21587, not 1 to "
       "16" + hint},
      {"arguments swapped", "velloquin-font to-bdf f.font f.bdf", "velloquin-font png f.bdf f.font",
       1, "MaxCharWidth is 21587"},
      {"too short", "printf 'ab' >short.font", "velloquin-font show short.font", 1,
       "short.font does not look like a font file: it has 2 bytes, fewer than the 968 of the "
       "header and table" + hint},
      {"no rows", "printf '\\010\\000' >flat.font && head -c 966 /dev/zero >>flat.font",
       "velloquin-font show flat.font", 1, "CharHeight is 0, not 1 to 16" + hint},
      {"read anyway", "velloquin-font to-bdf f.font f.bdf", "velloquin-font show f.bdf 0 --force",
       0, "", ""},
  });
}

TEST(ToolSafety, LocksAreHonouredAndReadersShare) {
  const std::string eightReadersAndWriters =
      "pids=''; for i in 1 2 3 4 5 6 7 8; do "
      "velloquin-font show f.font >/dev/null & pids=\"$pids $!\"; "
      "velloquin-font to-bdf f.font out$i.bdf & pids=\"$pids $!\"; "
      "velloquin-font png f.font - >/dev/null & pids=\"$pids $!\"; done; "
      "for p in $pids; do wait $p || exit 1; done";
  RunCases({
      {"an output the editor holds", "", "flock -x out.bdf velloquin-font to-bdf f.font out.bdf", 1,
       "velloquin-font: Cannot write file out.bdf (locked by another process)"},
      {"an input the editor holds", "", "flock -x f.font velloquin-font show f.font", 1,
       "velloquin-font: Cannot open file f.font (locked by another process)"},
      {"another reader", "", "flock -s f.font velloquin-font show f.font >/dev/null", 0, "", ""},
      {"readers at once", "", eightReadersAndWriters, 0, "", "cmp out1.bdf out8.bdf"},
      {"a read-only font, read by another user", ProgramForNobody + "&& chmod 444 f.font",
       AsNobody + "./velloquin-font show f.font 33 >/dev/null", 0, "", "", true},
      {"a read-only output of another user", ProgramForNobody + "&& chmod 777 . && chmod 444 out.bdf",
       AsNobody + "./velloquin-font to-bdf f.font out.bdf", 1,
       "Cannot write file out.bdf (Permission denied)", "", true},
  });
}

TEST(ToolSafety, FailedWritesLeaveNothingBehind) {
  RunCases({
      {"file size limit", "",
       "prlimit --fsize=4096 velloquin-font new big.font --max-width 8 --height 8", 1,
       "velloquin-font: Cannot create file big.font (File too large)"},
      {"file size limit", "", "prlimit --fsize=4096 velloquin-font to-bdf f.font out.bdf", 1,
       "velloquin-font: Cannot write file out.bdf (File too large)"},
      {"a full standard output", "", "velloquin-font --help >/dev/full", 1,
       "velloquin-font: Cannot write the standard output (No space left on device)"},
      {"a full standard output", "", "velloquin-font show f.font >/dev/full", 1,
       "velloquin-font: Cannot write the standard output (No space left on device)"},
      {"an existing font", "ln -s nowhere n.font",
       "velloquin-font new n.font --max-width 2 --height 2", 1,
       "Cannot create file n.font (File exists)"},
      {"out of memory", "printf 'STARTFONT 2.1\\nCOMMENT ' >big.bdf && truncate -s 120M big.bdf",
       "prlimit --as=157286400 velloquin-font from-bdf big.bdf n.font", 1,
       "velloquin-font: from-bdf: out of memory", {}, false, true},
      {"control characters in a name", "",
       "velloquin-font show \"$(printf 'a\\033[1mb\\nc')\"", 1,
       "velloquin-font: Cannot open file a\\x1b[1mb\\x0ac (No such file or directory)\n"},
  });
}

TEST(ToolSafety, OutputsAreReplacedAsACarefulToolReplacesThem) {
  const std::string long255 = std::string(251, 'a') + ".bdf";
  const std::string long248 = std::string(243, 'b') + ".font";
  RunCases({
      {"permissions kept", "chmod 640 out.bdf", "velloquin-font to-bdf f.font out.bdf", 0, "",
       "test \"$(stat -c %a out.bdf)\" = 640 && grep -q STARTFONT out.bdf"},
      {"owner kept", "chown 1234:5678 out.bdf", "velloquin-font to-bdf f.font out.bdf", 0, "",
       "test \"$(stat -c %u:%g out.bdf)\" = 1234:5678 && grep -q STARTFONT out.bdf", true},
      {"a new file's permissions", "",
       "umask 027 && velloquin-font new n.font --max-width 2 --height 2", 0, "",
       "test \"$(stat -c %a n.font)\" = 640"},
      {"through a symbolic link", "mkdir d && echo old >d/real.bdf && ln -s d/real.bdf link.bdf",
       "velloquin-font to-bdf f.font link.bdf", 0, "",
       "test \"$(readlink link.bdf)\" = d/real.bdf && grep -q STARTFONT d/real.bdf"},
      {"through a link to nothing yet", "ln -s made.bdf link.bdf",
       "velloquin-font to-bdf f.font link.bdf", 0, "",
       "test -L link.bdf && grep -q STARTFONT made.bdf"},
      {"a FIFO", "mkfifo pipe.bdf",
       "timeout 20 cat pipe.bdf >got.bdf & velloquin-font to-bdf f.font pipe.bdf && wait $!", 0, "",
       "test -p pipe.bdf && grep -q STARTFONT got.bdf"},
      {"a device (a null device of our own)", "mknod null c 1 3",
       "velloquin-font png f.font null", 0, "", "test -c null", true},
      {"a descriptor's name", "", "velloquin-font png f.font /dev/fd/1 >sheet.png", 0, "",
       "test \"$(head -c 4 sheet.png | tail -c 3)\" = PNG"},
      {"- both ways", "", "velloquin-font to-bdf f.font - | velloquin-font from-bdf - copy.font", 0,
       "", "cmp f.font copy.font"},
      {"- as new output", "", "velloquin-font new - --max-width 4 --height 3 --width 4 >n.font", 0,
       "", "test \"$(stat -c %s n.font)\" = 8680"},
      {"a name of 255 bytes", "", "velloquin-font to-bdf f.font " + long255, 0, "",
       "grep -q STARTFONT " + long255},
      {"a name of 248 bytes", "", "velloquin-font new " + long248 + " --max-width 2 --height 2", 0,
       "", "test -s " + long248},
      {"a display named in the environment", "",
       "QT_QPA_PLATFORM=xcb DISPLAY=:99 WAYLAND_DISPLAY= velloquin-font png f.font sheet.png", 0,
       "", "test \"$(head -c 4 sheet.png | tail -c 3)\" = PNG"},
  });
}

// The peak memory of a run, against a bound far above what the work needs and far
// below what a copy of every pixel or of every word would take.
TEST(ToolSafety, MemoryFollowsTheWork) {
  TempFile dir(Bytes{}, "unused");
  fs::permissions(dir.Path(), fs::perms(0644));
  constexpr long MiB = 1024;  // in KiB, as the peak is counted

  // An 11 x 22 font at scale 64: a PNG of 30976 x 30976 pixels, which as a 32-bit
  // raster would take 3.6 GiB.
  ASSERT_EQ(RunShell("velloquin-font new m.font --max-width 11 --height 22 --force",
                     dir.Dir().string()).status, 0);
  const ToolResult png = RunShell("velloquin-font png m.font m.png --scale 64 --force", dir.Dir().string());
  ASSERT_EQ(png.status, 0) << png.err;
  EXPECT_LT(png.peakKiB, 256 * MiB);
  const std::string header = Slurp(dir.Dir() / "m.png").substr(16, 8);  // IHDR's width, height
  EXPECT_EQ(header, std::string("\0\0\x79\0\0\0\x79\0", 8));

  // BDF texts of about 64 MiB of which nothing but the header is kept: a COMMENT of
  // 32 Mi one-letter words, and 21 glyphs of 2^20 blank rows each. Written a piece at a
  // time, so this process stays small.
  {
    std::ofstream words(dir.Dir() / "words.bdf", std::ios::binary);
    words << "STARTFONT 2.1\nCOMMENT";
    std::string piece;
    for (int i = 0; i < (1 << 16); ++i) piece += " a";
    for (int k = 0; k < (32 << 20) / (1 << 16); ++k) words << piece;
    words << "\nFONTBOUNDINGBOX 1 1 0 0\nCHARS 0\nENDFONT\n";
  }
  {
    std::ofstream rows(dir.Dir() / "rows.bdf", std::ios::binary);
    rows << "STARTFONT 2.1\nFONTBOUNDINGBOX 1 1 0 0\nCHARS 21\n";
    std::string piece;
    for (int r = 0; r < (1 << 10); ++r) piece += "00\n";
    for (int g = 0; g < 21; ++g) {
      rows << "STARTCHAR g" << g << "\nENCODING " << 32 + g << "\nDWIDTH 1 0\nBBX 1 1048576 0 0\n"
           << "BITMAP\n";
      for (int k = 0; k < (1 << 10); ++k) rows << piece;
      rows << "ENDCHAR\n";
    }
    rows << "ENDFONT\n";
  }
  for (const std::string name : {"words", "rows"}) {
    const long size = static_cast<long>(fs::file_size(dir.Dir() / (name + ".bdf")) / 1024);
    // The words font has no glyph to take a width from.
    const ToolResult read = RunShell(
        "velloquin-font from-bdf " + name + ".bdf " + name + ".font --max-width 1", dir.Dir().string());
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_LT(read.peakKiB, 3 * size + 64 * MiB) << name;
    EXPECT_EQ(fs::file_size(dir.Dir() / (name + ".font")), 8680u) << name;
  }
}

}  // namespace
