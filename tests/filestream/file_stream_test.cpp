#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Exception.h"
#include "ExceptionMatchers.h"
#include "TFileStream.h"
#include "TempFile.h"

namespace fs = std::filesystem;

namespace {

// Opens path and returns the reason of the refusal, checking the message on the way;
// "" when the file opened.
std::string OpenRefusal(const std::string& path) {
  try {
    TFileStream stream(path);
  } catch (const EFOpenError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open file " + path);
    return error.Reason().empty() ? "?" : error.Reason();
  }
  return "";
}

TEST(FileStream, RefusesWhatIsNoWritableRegularFile) {
  TempFile file({1, 2, 3});
  const std::string dir = file.Dir().string();
  const std::string fifo = (file.Dir() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  EXPECT_EQ(OpenRefusal(dir + "/missing"), "No such file or directory");
  EXPECT_NE(OpenRefusal(dir), "");  // a directory cannot even be opened for writing
  EXPECT_EQ(OpenRefusal(fifo), "not a regular file");  // and does not hang
  EXPECT_EQ(OpenRefusal("/dev/null"), "not a regular file");
  EXPECT_FALSE(fs::exists(dir + "/missing")) << "opening must never create a file";
}

TEST(FileStream, SecondOpenerIsRefusedUntilTheFirstCloses) {
  TempFile file({1, 2});
  {
    TFileStream first(file.Path());
    EXPECT_EQ(OpenRefusal(file.Path()), "locked by another process");
  }
  EXPECT_EQ(OpenRefusal(file.Path()), "");
}

TEST(FileStream, DescriptorIsCloseOnExec) {
  TempFile file({1});
  TFileStream stream(file.Path());
  int found = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (fs::read_symlink(entry.path(), ignored) != fs::path(file.Path())) continue;
    int fd = std::stoi(entry.path().filename().string());
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    ++found;
  }
  EXPECT_EQ(found, 1);
}

// Drops the capability to override file permissions (held by root) in this process.
bool DropDacOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    data[cap / 32].effective &= ~(1u << (cap % 32));
    data[cap / 32].permitted &= ~(1u << (cap % 32));
  }
  return syscall(SYS_capset, &header, data) == 0;
}

TEST(FileStream, RefusesReadOnlyFileEvenForRoot) {
  TempFile file({1, 2});
  ASSERT_EQ(::chmod(file.Path().c_str(), 0444), 0);
  // The check runs in a child that gives up root's override, so that "read-only" means
  // the same for root (as in CI) as for everyone else.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!DropDacOverride()) _exit(2);
    try {
      TFileStream stream(file.Path());
    } catch (const EFOpenError& error) {
      _exit(std::string(error.what()) == "Cannot open file " + file.Path() &&
                    error.Reason() == "Permission denied"
                ? 0
                : 3);
    }
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot drop CAP_DAC_OVERRIDE here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened a read-only file; 3: wrong message";
}

TEST(FileStream, ShortReadsFillOnlyWhatTheFileHolds) {
  TempFile file({0x11, 0x22, 0x33});
  TFileStream stream(file.Path());

  unsigned char word[2] = {0xAA, 0xBB};
  stream.SetPosition(2);
  EXPECT_EQ(stream.Read(word, 2), 1u);
  EXPECT_EQ(word[0], 0x33);
  EXPECT_EQ(word[1], 0xBB) << "a short read leaves the rest of the buffer alone";
  EXPECT_EQ(stream.Position(), 3);

  unsigned char block[6];
  std::fill(std::begin(block), std::end(block), 0xEE);
  EXPECT_EQ(stream.ReadAt(1, block, 6), 2u);
  EXPECT_EQ(Bytes(block, block + 6), (Bytes{0x22, 0x33, 0, 0, 0, 0}));
  EXPECT_EQ(stream.ReadAt(70000, block, 6), 0u);
  EXPECT_EQ(Bytes(block, block + 6), Bytes(6, 0));
  EXPECT_EQ(stream.Position(), 3) << "ReadAt leaves the position alone";
}

TEST(FileStream, WritePastTheEndLengthensTheFile) {
  TempFile file({1, 2, 3});
  {
    TFileStream stream(file.Path());
    const unsigned char word[2] = {0x34, 0x12};
    stream.SetPosition(1);
    stream.Write(word, 2);
    EXPECT_EQ(stream.Position(), 3);
    stream.SetPosition(6);
    stream.Write(word, 2);
  }
  EXPECT_EQ(file.Read(), (Bytes{1, 0x34, 0x12, 0, 0, 0, 0x34, 0x12}));
}

TEST(FileStream, FailedWriteRaisesErrorNamingFileAndReason) {
  TempFile file({1, 2, 3});
  TFileStream stream(file.Path());
  // Past the largest file size the system allows, the write fails with EFBIG or EINVAL.
  stream.SetPosition(std::numeric_limits<std::int64_t>::max() - 1);
  const unsigned char word[2] = {1, 2};
  EXPECT_THAT([&] { stream.Write(word, 2); },
              testing::Throws<EWriteError>(MessageAndReason("Cannot write file " + file.Path(),
                                                            testing::Not(testing::IsEmpty()))));
  EXPECT_EQ(file.Read(), (Bytes{1, 2, 3}));
}

TEST(FileStream, ReserveLengthensWithZerosAndSetSizeCuts) {
  TempFile file({1, 2, 3});
  TFileStream stream(file.Path());
  stream.Reserve(2);
  EXPECT_EQ(stream.Size(), 3);
  stream.Reserve(6);
  EXPECT_EQ(file.Read(), (Bytes{1, 2, 3, 0, 0, 0}));
  stream.SetSize(2);
  EXPECT_EQ(file.Read(), (Bytes{1, 2}));
}

}  // namespace

namespace {

void WriteFile(const fs::path& path, const Bytes& content) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(content.data()),
             static_cast<std::streamsize>(content.size()));
}

// Another program puts a new file at the path between the open and the lock: the
// stream holds what the path names once locked, and gives up when it never settles.
TEST(FileStream, OpensWhatThePathNamesOnceLocked) {
  TempFile file({1, 1});
  const fs::path next = file.Dir() / "next";
  int replacements = 0;
  auto replace = [&] {
    ++replacements;
    WriteFile(next, {2, 2});
    fs::rename(next, file.Path());
  };

  TFileStream::AfterOpen = [&] {
    if (replacements == 0) replace();
  };
  {
    TFileStream stream(file.Path());
    unsigned char bytes[2];
    stream.ReadAt(0, bytes, 2);
    EXPECT_EQ(bytes[0], 2) << "the file put in its place is the one opened";
    EXPECT_NO_THROW(stream.CheckStillAtPath());
  }
  TFileStream::AfterOpen = replace;
  EXPECT_EQ(OpenRefusal(file.Path()), "replaced while it was being opened");
  TFileStream::AfterOpen = nullptr;
  EXPECT_EQ(replacements, 6);
}

// The check before a write: the path must name the file held, whatever took its place.
TEST(FileStream, CheckStillAtPathRefusesAReplacedOrRemovedFile) {
  TempFile file({1});
  TFileStream stream(file.Path());
  EXPECT_NO_THROW(stream.CheckStillAtPath());
  const fs::path link = file.Dir() / "link";
  fs::create_hard_link(file.Path(), link);
  fs::rename(link, file.Path());  // the same file under its name again
  EXPECT_NO_THROW(stream.CheckStillAtPath());

  auto refusal = [&] {
    try {
      stream.CheckStillAtPath();
    } catch (const EWriteError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot write file " + file.Path());
      return error.Reason();
    }
    return std::string("accepted");
  };
  fs::rename(file.Path(), file.Dir() / "moved");
  EXPECT_EQ(refusal(), "replaced or removed since it was opened");
  WriteFile(file.Path(), {1});
  EXPECT_EQ(refusal(), "replaced or removed since it was opened");
}

}  // namespace
