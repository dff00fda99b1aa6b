// velloquin-font run from a shell as a user runs it, with the mistakes users make and
// the file system's limits: every refusal leaves the directory as it was, byte for byte.
// Every file a case names lies in its own directory, devices included: a tool that
// replaced its output wrongly must not be able to harm the machine (/dev/null, the
// /dev/stdout link) while the tests run as root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "FileText.h"
#include "FontBuilder.h"
#include "TempFile.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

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
// Links are not followed, even to see whether they name directories: a loop of them is
// listed as it is.
std::map<std::string, std::string> Listing(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  std::vector<fs::path> directories = {dir};
  while (!directories.empty()) {
    const fs::path directory = directories.back();
    directories.pop_back();
    for (const auto& entry : fs::directory_iterator(directory)) {
      struct stat info {};
      ::lstat(entry.path().c_str(), &info);
      std::string text = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + ":" +
                         std::to_string(info.st_gid) + " " + std::to_string(info.st_size);
      if (S_ISLNK(info.st_mode)) text += " -> " + fs::read_symlink(entry.path()).string();
      if (S_ISREG(info.st_mode)) text += " #" + std::to_string(HashOf(entry.path()));
      if (S_ISDIR(info.st_mode)) directories.push_back(entry.path());
      entries[entry.path().lexically_relative(dir).string()] = text;
    }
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
  std::string setup;       // shell commands that prepare the directory (must succeed)
  std::string command;     // what the user types
  int status;              // 0 done, 1 refused or failed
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

// Every input is read before any output is opened, so that an output reached through a
// redirection of the standard output is seen to be an input too.
TEST(ToolSafety, AnOutputOpenedByTheShellIsNeverAnInput) {
  const std::string text = "velloquin-font show f.font >t.txt";
  const std::string bdf = "velloquin-font to-bdf f.font s.bdf";
  RunCases({
      {"read and written", text, "velloquin-font from-text t.txt - 1<>t.txt", 1,
       "velloquin-font: Cannot write the standard output (the same file as the input t.txt)"},
      {"appended", text, "velloquin-font from-text t.txt - >>t.txt", 1,
       "Cannot write the standard output (the same file as the input t.txt)"},
      {"the standard streams", text, "velloquin-font from-text - /dev/stdout <t.txt >>t.txt", 1,
       "Cannot create file /dev/stdout (the same file as the input the standard input)"},
      {"from-bdf appended", bdf, "velloquin-font from-bdf s.bdf - >>s.bdf", 1,
       "Cannot write the standard output (the same file as the input s.bdf)"},
      {"from-bdf read and written", bdf, "velloquin-font from-bdf - /dev/fd/1 <s.bdf 1<>s.bdf", 1,
       "Cannot create file /dev/fd/1 (the same file as the input the standard input)"},
  });
}

// A standard descriptor the caller closed is not taken by a file the program opens, and
// what goes to a closed standard output fails.
TEST(ToolSafety, ClosedStandardDescriptorsTakeNoFile) {
  const std::string bdfWithWarning =
      "printf 'STARTFONT 2.1\\nFONTBOUNDINGBOX 1 1 0 0\\nCHARS 1\\nSTARTCHAR lost\\nENCODING 5\\n"
      "DWIDTH 1 0\\nBBX 1 1 0 0\\nBITMAP\\n80\\nENDCHAR\\nENDFONT\\n' >w.bdf";
  const std::string isFont = "test \"$(stat -c %s z.font)\" = 8680";
  RunCases({
      {"standard error", bdfWithWarning, "velloquin-font from-bdf w.bdf z.font --max-width 2 2>&-",
       0, "", isFont},
      {"all three", "", "velloquin-font new z.font --max-width 2 --height 2 <&- >&- 2>&-", 0, "",
       isFont},
      // An output to a closed standard output is not written, and the run says so.
      {"standard output written", "", "velloquin-font new - --max-width 2 --height 2 >&-", 1,
       "velloquin-font: Cannot write the standard output (Bad file descriptor)"},
      {"standard output printed", "velloquin-font new z.font --max-width 2 --height 2",
       "velloquin-font show z.font 0 >&-", 1,
       "velloquin-font: Cannot write the standard output (Bad file descriptor)"},
  });
}

TEST(ToolSafety, WhatDoesNotLookLikeAFontIsNotReadAsOne) {
  const std::string hint = " (--force reads it anyway)";
  RunCases({
      {"arguments swapped", "velloquin-font to-bdf f.font f.bdf",
       "velloquin-font to-bdf f.bdf f.font", 1,
       "velloquin-font: f.bdf does not look like a font file: it is a BDF font" + hint},
      {"arguments swapped", "velloquin-font to-bdf f.font f.bdf", "velloquin-font png f.bdf f.font",
       1, "f.bdf does not look like a font file: it is a BDF font"},
      {"too short", "printf 'ab' >short.font", "velloquin-font show short.font", 1,
       "short.font does not look like a font file: it has 2 bytes, fewer than the 968 of the "
       "header and table" +
           hint},
      {"no rows", "printf '\\010\\000' >flat.font && head -c 966 /dev/zero >>flat.font",
       "velloquin-font show flat.font", 1, "CharHeight is 0, not 1 to 16" + hint},
      {"read anyway", "velloquin-font to-bdf f.font f.bdf", "velloquin-font show f.bdf 0 --force",
       0, "", ""},
  });
}

// Files of other formats, as their own makers write them, are named for what they are.
TEST(ToolSafety, FilesOfOtherFormatsAreNamed) {
  const std::string hint = " (--force reads it anyway)";
  const std::string dejaVu = "cp /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf d.ttf";
  const auto is = [&](const std::string& file, const std::string& what) {
    return "velloquin-font: " + file + " does not look like a font file: it is " + what + hint;
  };
  RunCases({
      {"to-c", "velloquin-font to-c f.font f.h", "velloquin-font show f.h", 1,
       is("f.h", "a C header, as velloquin-font to-c writes it")},
      {"to-c, gfx layout", "velloquin-font to-c f.font f.h --layout gfx",
       "velloquin-font to-bdf f.h o.bdf", 1,
       is("f.h", "a C header, as velloquin-font to-c writes it")},
      {"show", "velloquin-font show f.font >f.txt", "velloquin-font to-bdf f.txt o.bdf", 1,
       is("f.txt", "a font as text, as velloquin-font show prints it")},
      {"to-hex", "velloquin-font to-hex f.font f.hex", "velloquin-font png f.hex o.png", 1,
       is("f.hex", "a hex font (GNU Unifont's format)")},
      // A .fnt reads as a font's name; each form is named, its page is a PNG.
      {"to-bmfont", "velloquin-font to-bmfont f.font g.fnt", "velloquin-font show g.fnt", 1,
       is("g.fnt", "a BMFont description (a game font's .fnt)")},
      {"to-bmfont, XML", "velloquin-font to-bmfont f.font g.fnt --format xml",
       "velloquin-font to-bdf g.fnt o.bdf", 1,
       is("g.fnt", "a BMFont description (a game font's .fnt)")},
      {"to-bmfont, binary", "velloquin-font to-bmfont f.font g.fnt --format binary",
       "velloquin-font show g.fnt", 1, is("g.fnt", "a BMFont description (a game font's .fnt)")},
      {"a BMFont's page", "velloquin-font to-bmfont f.font g.fnt", "velloquin-font show g_0.png", 1,
       is("g_0.png", "a PNG picture")},
      {"Unifont's own hex", "head -c 100000 /usr/share/unifont/unifont.hex >u.hex",
       "velloquin-font show u.hex", 1, is("u.hex", "a hex font (GNU Unifont's format)")},
      {"TrueType", dejaVu, "velloquin-font show d.ttf", 1, is("d.ttf", "a TrueType font")},
      {"WOFF2", dejaVu + " && woff2_compress d.ttf >/dev/null", "velloquin-font show d.woff2", 1,
       is("d.woff2", "a WOFF2 web font")},
      // What the editor's refusal says converts it does.
      {"WOFF2 converted", dejaVu + " && woff2_compress d.ttf >/dev/null",
       "velloquin-font from-ttf d.woff2 d.font --size 12 --crop --quiet", 0, "",
       "velloquin-font show d.font 33 >/dev/null"},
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
      // Reading cannot harm a held font: it is read as it stands, and said so once.
      {"an input the editor holds", "",
       "flock -x f.font velloquin-font to-bdf f.font out.bdf 2>err.txt", 0, "",
       "test \"$(cat err.txt)\" = 'velloquin-font: warning: f.font is locked by another "
       "process; it is read as it stands' && grep STARTFONT out.bdf >/dev/null"},
      {"an input the editor holds, as the output too", "cp f.font kept.font",
       "flock -x f.font sh -c 'velloquin-font to-bdf f.font f.font 2>err.txt; echo $? >status.txt'",
       0, "",
       "test \"$(cat status.txt)\" = 1 && grep 'Cannot write file f.font' err.txt >/dev/null && "
       "cmp f.font kept.font"},
      {"another reader", "", "flock -s f.font velloquin-font show f.font >/dev/null", 0, "", ""},
      // A BMFont's page is an output like its description: held, an input or in a
      // directory another user may not write, it is refused and neither is written.
      {"a BMFont page the editor holds", "cp f.font out_0.png",
       "flock -x out_0.png velloquin-font to-bmfont f.font out.fnt", 1,
       "velloquin-font: Cannot write file out_0.png (locked by another process)"},
      {"a BMFont page that is the input", "cp f.font out_0.png",
       "velloquin-font to-bmfont out_0.png out.fnt", 1,
       "velloquin-font: Cannot write file out_0.png (the same file as the input out_0.png)"},
      {"a BMFont in a read-only directory of another user", ProgramForNobody + "&& chmod 555 .",
       AsNobody + "./velloquin-font to-bmfont f.font out.fnt", 1,
       "Cannot write file out_0.png (Permission denied)", "", true},
      {"readers at once", "", eightReadersAndWriters, 0, "", "cmp out1.bdf out8.bdf"},
      {"a read-only font, read by another user", ProgramForNobody + "&& chmod 444 f.font",
       AsNobody + "./velloquin-font show f.font 33 >/dev/null", 0, "", "", true},
      {"a read-only output of another user",
       ProgramForNobody + "&& chmod 777 . && chmod 444 out.bdf",
       AsNobody + "./velloquin-font to-bdf f.font out.bdf", 1,
       "Cannot write file out.bdf (Permission denied)", "", true},
      {"a read-only output, as root", "chmod 444 out.bdf", "velloquin-font to-bdf f.font out.bdf",
       1, "Cannot write file out.bdf (Permission denied)", "", true},
      // However the standard output names a regular file, the editor's lock is asked for.
      {"the standard output the editor holds", "cp f.font X.font",
       "flock -x X.font sh -c 'velloquin-font new - --max-width 3 --height 3 1<>X.font'", 1,
       "velloquin-font: Cannot write the standard output (locked by another process)"},
      {"/dev/stdout the editor holds", "",
       "flock -x out.bdf sh -c 'velloquin-font to-bdf f.font /dev/stdout 1<>out.bdf'", 1,
       "velloquin-font: Cannot write file /dev/stdout (locked by another process)"},
      {"the lock is let go", "",
       "exec 3>>a.txt && velloquin-font show f.font 0 >/dev/fd/3 && flock -n -x a.txt true", 0, "",
       "grep -q 'char 0' a.txt"},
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
      {"out of memory",
       "printf 'STARTFONT 2.1\\nCOMMENT ' >big.bdf && truncate -s 120M big.bdf",
       "prlimit --as=157286400 velloquin-font from-bdf big.bdf n.font",
       1,
       "velloquin-font: from-bdf: out of memory",
       {},
       false,
       true},
      {"control characters in a name", "", "velloquin-font show \"$(printf 'a\\033[1mb\\nc')\"", 1,
       "velloquin-font: Cannot open file a\\x1b[1mb\\x0ac (No such file or directory)\n"},
      {"a right-to-left override in a name", "",
       "velloquin-font show \"$(printf 'a\\342\\200\\256b')\"", 1,
       "velloquin-font: Cannot open file a\\xe2\\x80\\xaeb (No such file or directory)\n"},
      {"a font without glyphs as BDF",
       "velloquin-font new z.font --max-width 4 --height 3 --width 0",
       "velloquin-font to-bdf z.font out.bdf", 1,
       "velloquin-font: z.font has no character of width above 0: a BDF font needs at least one "
       "glyph\n"},
      {"a loop of links", "ln -s b a && ln -s c b && ln -s a c", "velloquin-font to-c f.font a", 1,
       "velloquin-font: Cannot write file a (Too many levels of symbolic links)\n"},
      {"a link into a loop", "ln -s b a && ln -s a b && ln -s a out.h",
       "velloquin-font to-bdf f.font out.h", 1,
       "Cannot write file out.h (Too many levels of symbolic links)\n"},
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
      {"a device (a null device of our own)", "mknod null c 1 3", "velloquin-font png f.font null",
       0, "", "test -c null", true},
      {"a descriptor's name", "", "velloquin-font png f.font /dev/fd/1 >sheet.png", 0, "",
       "test \"$(head -c 4 sheet.png | tail -c 3)\" = PNG"},
      {"- both ways", "", "velloquin-font to-bdf f.font - | velloquin-font from-bdf - copy.font", 0,
       "", "cmp f.font copy.font"},
      {"- as new output", "", "velloquin-font new - --max-width 4 --height 3 --width 4 >n.font", 0,
       "", "test \"$(stat -c %s n.font)\" = 8680"},
      {"leading zeros in a text",
       "velloquin-font show f.font | sed 's/^char 8 /char 0000000008 /' >z.txt",
       "velloquin-font from-text z.txt z.font", 0, "",
       "grep -q '^char 0000000008 ' z.txt && cmp f.font z.font"},
      {"a name of 255 bytes", "", "velloquin-font to-bdf f.font " + long255, 0, "",
       "grep -q STARTFONT " + long255},
      {"a name of 248 bytes", "", "velloquin-font new " + long248 + " --max-width 2 --height 2", 0,
       "", "test -s " + long248},
      {"a display named in the environment", "",
       "QT_QPA_PLATFORM=xcb DISPLAY=:99 WAYLAND_DISPLAY= velloquin-font png f.font sheet.png", 0,
       "", "test \"$(head -c 4 sheet.png | tail -c 3)\" = PNG"},
  });
}

// A signal at the worst moment, delivered by strace as the program makes a system call:
// its first fsync (its output is still a temporary file) or its second link (a pair
// with the properties in place and the font not yet). The directory is as it was, but
// for what the program could not undo itself: a properties file without its font,
// which the next run replaces, saying so.
TEST(ToolSafety, AKillAtAnyMomentLeavesNoLitter) {
  struct KillCase {
    std::string command;
    std::string inject;  // strace's -e inject
    std::string added;   // what is left in the directory, "" when nothing
  };
  const std::string pair = "new p.font --max-width 2 --height 2 --family X";
  std::vector<KillCase> cases;
  for (const std::string signal : {"KILL", "QUIT", "USR1", "USR2", "ALRM", "TERM", "PIPE"}) {
    cases.push_back({"to-bdf f.font out.bdf", "fsync:signal=" + signal + ":when=1", ""});
    cases.push_back({"edit f.font 0 --invert", "fsync:signal=" + signal + ":when=1", ""});
    cases.push_back({pair, "fsync:signal=" + signal + ":when=2", ""});
  }
  cases.push_back({pair, "linkat:signal=KILL:when=2", "p.font.props"});
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.command + " " + c.inject);
    TempFile dir(Bytes{}, "out.bdf");
    std::ofstream(dir.Dir() / "f.font", std::ios::binary) << SmallFont();
    std::ofstream(dir.Dir() / "out.bdf") << "an older BDF\n";
    auto before = Listing(dir.Dir());
    const ToolResult killed = RunShell(
        "ulimit -c 0; ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -o "
        "/dev/null "
        "-e inject=" +
            c.inject + " velloquin-font " + c.command + "; test $? -gt 128",
        dir.Dir().string());
    EXPECT_EQ(killed.status, 0) << "not killed: " << killed.err;
    auto after = Listing(dir.Dir());
    if (!c.added.empty()) {
      EXPECT_EQ(after.erase(c.added), 1u);
    }
    EXPECT_EQ(after, before);
    if (c.added.empty()) continue;
    const ToolResult again = RunShell("velloquin-font " + c.command, dir.Dir().string());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "velloquin-font: warning: " + c.added +
                             ", left over without its font, was replaced\n");
  }
}

// A full disk (a small ext2 file system of our own, where the machine lets root mount
// one): the pair that does not fit says that neither file was written, and leaves none.
// command run on a loop-mounted ext2 of 512 KiB left full but for freeKiB, setup run in
// its parent directory first; what it gave, and the names on the disk after it. Status
// -2 (and why in err) where no disk can be mounted.
std::pair<ToolResult, std::string> RunOnAFullDisk(int freeKiB, const std::string& setup,
                                                  const std::string& command) {
  const auto skipped = [](const std::string& why) {
    ToolResult result;
    result.status = -2;
    result.err = why;
    return std::pair<ToolResult, std::string>{result, ""};
  };
  if (::geteuid() != 0) return skipped("mounting needs root");
  TempFile dir(Bytes{}, "unused");
  const std::string mounted = (dir.Dir() / "disk").string();
  const ToolResult mount = RunShell(
      "dd if=/dev/zero of=disk.img bs=1k count=512 2>/dev/null && mke2fs -q -F disk.img && "
      "mkdir disk && mount -o loop disk.img disk",
      dir.Dir().string());
  if (mount.status != 0) return skipped("no loop mount here: " + mount.err);
  const ToolResult prepared = RunShell(setup.empty() ? "true" : setup, dir.Dir().string());
  const ToolResult filled =
      RunShell("dd if=/dev/zero of=fill bs=1k 2>/dev/null; sync; truncate -s -" +
                   std::to_string(freeKiB) + "k fill && sync",
               mounted);
  const ToolResult result = RunShell(command, mounted);
  const std::string names = RunShell("ls -A", mounted).out;
  RunShell("umount disk", dir.Dir().string());
  EXPECT_EQ(prepared.status, 0) << prepared.err;
  EXPECT_EQ(filled.status, 0) << filled.err;
  return {result, names};
}

TEST(ToolSafety, APairOnAFullDiskSaysNeitherFileWasWritten) {
  // Full, but for 3 blocks of 1 KiB: room for the properties file, not for the font.
  const auto [result, names] =
      RunOnAFullDisk(3, "", "velloquin-font new p.font --max-width 8 --height 8 --family X");
  if (result.status == -2) GTEST_SKIP() << result.err;
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "velloquin-font: Cannot create file p.font (No space left on device); "
            "neither p.font.props nor p.font was written\n");
  EXPECT_EQ(names, "fill\nlost+found\n");
}

TEST(ToolSafety, ABmFontOnAFullDiskSaysNeitherFileWasWritten) {
  // Room for the blank font's page (1 block), not for its description (about 20 KiB).
  const auto [result, names] =
      RunOnAFullDisk(6, "velloquin-font new n.font --max-width 8 --height 8",
                     "velloquin-font to-bmfont ../n.font out.fnt");
  if (result.status == -2) GTEST_SKIP() << result.err;
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "velloquin-font: Cannot write file out.fnt (No space left on device); "
            "neither out_0.png nor out.fnt was written\n");
  EXPECT_EQ(names, "fill\nlost+found\n");
}

// The peak memory of a run, against a bound far above what the work needs and far
// below what a copy of every pixel or of every word would take.
TEST(ToolSafety, MemoryFollowsTheWork) {
  // AddressSanitizer keeps up to 256 MiB of freed memory from reuse by default, which
  // would count as the program's own; a small quarantine still catches reuse.
  if (AddressSanitizer) ::setenv("ASAN_OPTIONS", "quarantine_size_mb=8", 0);
  TempFile dir(Bytes{}, "unused");
  fs::permissions(dir.Path(), fs::perms(0644));
  constexpr long MiB = 1024;  // in KiB, as the peak is counted

  // An 11 x 22 font at scale 64: a PNG of 30976 x 30976 pixels, which as a 32-bit
  // raster would take 3.6 GiB.
  ASSERT_EQ(
      RunShell("velloquin-font new m.font --max-width 11 --height 22 --force", dir.Dir().string())
          .status,
      0);
  const ToolResult png =
      RunShell("velloquin-font png m.font m.png --scale 64 --force", dir.Dir().string());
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
  // Thousands of ranges of characters, and a text of nothing but line ends: their
  // whole text or a list of their lines would take hundreds of MiB.
  std::string ranges;
  for (int k = 0; k < 2000; ++k) ranges += " 0-240";
  const ToolResult shown =
      RunShell("velloquin-font show m.font" + ranges + " --force | wc -c", dir.Dir().string());
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_GT(std::stol(shown.out), 2000L * 241 * 23);
  EXPECT_LT(shown.peakKiB, 64 * MiB);
  ASSERT_EQ(
      RunShell("head -c 16777216 /dev/zero | tr '\\0' '\\n' >lines.txt", dir.Dir().string()).status,
      0);
  const ToolResult lines =
      RunShell("velloquin-font from-text lines.txt lines.font", dir.Dir().string());
  EXPECT_EQ(lines.status, 1);
  EXPECT_NE(lines.err.find("lines.txt:1: expected 'MaxCharWidth W CharHeight H'"),
            std::string::npos);
  EXPECT_LT(lines.peakKiB, 64 * MiB);

  for (const std::string name : {"words", "rows"}) {
    const long size = static_cast<long>(fs::file_size(dir.Dir() / (name + ".bdf")) / 1024);
    // The words font has no glyph to take a width from.
    const ToolResult read =
        RunShell("velloquin-font from-bdf " + name + ".bdf " + name + ".font --max-width 1",
                 dir.Dir().string());
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_LT(read.peakKiB, 3 * size + 64 * MiB) << name;
    EXPECT_EQ(fs::file_size(dir.Dir() / (name + ".font")), 8680u) << name;
  }
}

// A program that cannot start for want of memory aborts wherever it runs short; it may
// not have made its temporary file by then. Limits from too small to load the program
// to enough for the whole work (four runs in a row), in small steps, meet every place
// it can run short.
TEST(ToolSafety, RunningShortOfMemoryAtAnyPointLeavesNothing) {
  if (AddressSanitizer) GTEST_SKIP() << "a program built with AddressSanitizer takes no such limit";
  TempFile dir(Bytes{}, "unused");
  fs::permissions(dir.Path(), fs::perms(0644));
  ASSERT_EQ(
      RunShell("velloquin-font new m.font --max-width 16 --height 16", dir.Dir().string()).status,
      0);
  // The offscreen platform reads the system's fonts; a fontconfig that runs short of
  // memory can write an empty font cache, and as root the system's own would be the one
  // written. Its cache goes into the test's directory instead.
  {
    std::ofstream conf(dir.Dir() / "fonts.conf");
    conf << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <cachedir>"
         << (dir.Dir() / "fontcache").string()
         << "</cachedir>\n  <include "
            "ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n</fontconfig>\n";
  }
  const ToolResult swept = RunShell(
      "export FONTCONFIG_FILE=\"$PWD/fonts.conf\"; ok=0; kib=40960; while [ $ok -lt 4 ] && [ $kib "
      "-le 524288 ]; do "
      "  prlimit --as=$((kib * 1024)) velloquin-font png m.font m.png >/dev/null 2>&1; s=$?; "
      "  for f in .velloquin-font-*; do [ -e \"$f\" ] && { echo \"$kib KiB: $f left\"; exit 1; }; "
      "done; "
      "  if [ $s = 0 ]; then ok=$((ok + 1)); rm m.png; "
      "  elif [ -e m.png ]; then echo \"$kib KiB: status $s and m.png\"; exit 1; "
      "  else ok=0; fi; "
      "  kib=$((kib + 256)); done; "
      "[ $ok = 4 ] || { echo 'never enough memory'; exit 1; }",
      dir.Dir().string());
  EXPECT_EQ(swept.status, 0) << swept.out << swept.err;
}

TEST(ToolSafety, MessagesQuoteOnlyTheStartOfALongLine) {
  TempFile dir(Bytes{}, "unused");
  fs::permissions(dir.Path(), fs::perms(0644));
  const std::string longRow =
      "{ echo 'MaxCharWidth 4 CharHeight 3'; echo 'char 0 offset 0 width 4'; "
      "head -c 16000000 /dev/zero | tr '\\0' x; echo; } >row.txt && "
      "velloquin-font from-text row.txt row.font";
  const std::string longHex =
      "{ printf 'STARTFONT 2.1\\nFONTBOUNDINGBOX 8 1 0 0\\nCHARS 1\\nSTARTCHAR a\\n"
      "ENCODING 65\\nDWIDTH 8 0\\nBBX 8 1 0 0\\nBITMAP\\n'; head -c 16000000 /dev/zero | "
      "tr '\\0' g; echo; } >hex.bdf && velloquin-font from-bdf hex.bdf hex.font";
  const std::string longArgument =
      "velloquin-font show m.font $(head -c 100000 /dev/zero | tr '\\0' 9)";
  for (const auto& [command, message] :
       {std::pair{longRow, "row.txt:3: row 0 of char 0 is '" + std::string(40, 'x') + "...'"},
        std::pair{longHex, "hex.bdf:9: bitmap row '" + std::string(40, 'g') + "...' is not hex"},
        std::pair{longArgument,
                  "must be a whole number from 0 to 240, not '" + std::string(40, '9') + "...'"}}) {
    const ToolResult result = RunShell(command, dir.Dir().string());
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err.substr(0, 300);
    EXPECT_LT(result.err.size(), 300u) << command;
  }
}

TEST(ToolSafety, TheStandardInputIsNotComparedWithItself) {
  TempFile dir(Bytes{}, "unused");
  std::ofstream(dir.Dir() / "f.font", std::ios::binary) << SmallFont();
  const ToolResult result = RunShell("velloquin-font diff - - <f.font", dir.Dir().string());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(
      result.err.rfind("velloquin-font: diff: A and B are both the standard input, which can be "
                       "read only once\n",
                       0),
      0u)
      << result.err;
}

// A file name, a family name and a word of a file are outside text: in every message and
// every listing a terminal escape, a bell and a right-to-left override reach the terminal
// as \x escapes, never as themselves.
TEST(ToolSafety, OutsideTextReachesTheTerminalEscaped) {
  TempFile dir(Bytes{}, "unused");
  // N: a font's name; F: a family name; both with an escape sequence, a bell and U+202E.
  const std::string names =
      "N=$(printf 'e\\033]0;x\\007\\342\\200\\256f.font'); F=$(printf "
      "'A\\033[31m\\342\\200\\256B'); ";
  const std::string bdf =
      "printf 'STARTFONT 2.1\\nFONTBOUNDINGBOX 2 2 0 0\\nFAMILY_NAME \"%s\"\\nCHARS 1\\n"
      "STARTCHAR a\\nENCODING 32\\nDWIDTH 2 0\\nBBX 2 2 0 0\\nBITMAP\\n80\\n40\\nENDCHAR\\n"
      "ENDFONT\\n' \"$F\" > b.bdf; ";
  const std::vector<std::string> commands = {
      "velloquin-font new \"$N\" --max-width 2 --height 2",
      "velloquin-font props \"$N\"",  // the default family is the file's name
      "velloquin-font new \"$N\" --max-width 2 --height 2",
      "velloquin-font props \"$N\" --family \"$F\"",
      "velloquin-font props \"$N\" --ascent 3",
      "velloquin-font show \"$N.missing\"",
      "velloquin-font diff \"$N\" \"$N\"",
      "velloquin-font to-bdf \"$N\" \"$N\"",
      "ln -s \"$N\" \"l$N\" && velloquin-font props \"l$N\" && rm \"l$N\"",
      bdf + "velloquin-font from-bdf b.bdf g.font && velloquin-font props g.font",
      bdf + "velloquin-font from-bdf b.bdf \"$N\"",
      "printf 'family %s\\n' \"$F\" > \"$N.props\" && velloquin-font show \"$N\"; rm \"$N.props\"",
      "printf 'x%s 3\\n' \"$F\" > \"$N.props\" && velloquin-font props \"$N\"; rm \"$N.props\"",
  };
  for (const std::string& command : commands) {
    const ToolResult result = RunShell(names + command, dir.Dir().string());
    for (const std::string raw : {"\x1B", "\x07", "\xE2\x80\xAE"}) {
      EXPECT_EQ(result.out.find(raw), std::string::npos) << command << ": " << result.out;
      EXPECT_EQ(result.err.find(raw), std::string::npos) << command << ": " << result.err;
    }
  }
  const ToolResult listed = RunShell(names + "velloquin-font props \"$N\"", dir.Dir().string());
  EXPECT_NE(
      listed.out.find("# family e\\x1b]0;x\\x07\\xe2\\x80\\xaef (default: the font file's name)\n"),
      std::string::npos)
      << listed.out;
}

}  // namespace
