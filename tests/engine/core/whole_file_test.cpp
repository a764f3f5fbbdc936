#include "engine/core/whole_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace eng {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Folder {
  fs::path path;
  Folder() {
    char tmpl[] = "/tmp/puzzles-whole-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  size_t Count() const { return static_cast<size_t>(std::distance(fs::directory_iterator(path), {})); }
};

// A disk that fills up after a few bytes: writes past the limit fail with EFBIG (the signal
// that would end the process is ignored while it holds).
class FullAfter {
 public:
  explicit FullAfter(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FullAfter() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldSignal_);
  }

 private:
  rlimit old_{};
  sighandler_t oldSignal_{};
};

TEST(WholeFile, WritesAndReplacesLeavingNothingBeside) {
  Folder dir;
  const fs::path file = dir.path / "a.png";
  std::string error;
  ASSERT_TRUE(WriteWholeFile(file.string(), "first", &error)) << error;
  ASSERT_TRUE(WriteWholeFile(file.string(), "second, longer", &error)) << error;
  EXPECT_EQ(Slurp(file), "second, longer");
  EXPECT_EQ(dir.Count(), 1u) << "no temporary file is left";
}

TEST(WholeFile, AFailedWriteSaysWhyAndLeavesTheOldFile) {
  Folder dir;
  const fs::path file = dir.path / "a.png";
  ASSERT_TRUE(WriteWholeFile(file.string(), "old", nullptr));
  std::string error;
  {
    FullAfter full(16);
    EXPECT_FALSE(WriteWholeFile(file.string(), std::string(64, 'x'), &error));
  }
  EXPECT_NE(error.find("write"), std::string::npos) << error;
  EXPECT_EQ(Slurp(file), "old") << "the file is whole: the old one, not a part of the new";
  EXPECT_EQ(dir.Count(), 1u) << "the part written is removed";
}

TEST(WholeFile, TargetsThatCannotTakeTheBytesAreReported) {
  Folder dir;
  fs::create_directory(dir.path / "folder");
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {"/dev/full", "No space left on device"},  // a device is written in place, checked
      {(dir.path / "missing" / "a.png").string(), "No such file or directory"},
      {(dir.path / "folder").string(), "directory"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(WriteWholeFile(c.path, "bytes", &error)) << c.path;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
  }
  EXPECT_TRUE(fs::is_directory(dir.path / "folder"));
  EXPECT_EQ(dir.Count(), 1u);
  std::string error;
  EXPECT_TRUE(WriteWholeFile("/dev/null", "bytes", &error)) << "a device that takes them: " << error;
}

// Content is read from folders anyone may have damaged: a pipe must not block the read, a device
// must not be read for ever, and a file past the limit is refused before it is taken in.
TEST(WholeFile, ReadsRegularFilesWithinTheLimitAndRefusesTheRest) {
  Folder dir;
  const uint64_t limit = 1000;
  std::ofstream(dir.path / "empty");
  std::ofstream(dir.path / "at-limit") << std::string(limit, 'a');
  std::ofstream(dir.path / "past-limit") << std::string(limit + 1, 'b');
  fs::create_directory(dir.path / "folder");
  ASSERT_EQ(mkfifo((dir.path / "pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir.path / "zeros.png");
  fs::create_symlink(dir.path / "at-limit", dir.path / "link");
  // A sparse file claims gigabytes without taking them on the disk.
  { std::ofstream(dir.path / "sparse"); }
  fs::resize_file(dir.path / "sparse", uint64_t{8} << 30);

  const struct {
    const char* name;
    std::optional<std::string> bytes;  // nullopt: refused
    const char* reason;
  } cases[] = {
      {"empty", std::string(), ""},
      {"at-limit", std::string(limit, 'a'), ""},
      {"link", std::string(limit, 'a'), ""},
      {"past-limit", std::nullopt, "more than 1000 bytes"},
      {"sparse", std::nullopt, "8589934592 bytes"},
      {"missing", std::nullopt, "No such file or directory"},
      {"folder", std::nullopt, "a folder"},
      {"pipe", std::nullopt, "not a regular file"},
      {"zeros.png", std::nullopt, "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const std::optional<std::string> got = ReadWholeFile((dir.path / c.name).string(), &error, limit);
    EXPECT_EQ(got, c.bytes) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(ReadWholeFile((dir.path / "sparse").string(), &error), std::nullopt)
      << "the usual limit refuses it too";
}

}  // namespace
}  // namespace eng
