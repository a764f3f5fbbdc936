// Built with the bundle sources set to load a libzip that does not exist: every way into libzip
// must fail through the usual error path, naming the library, and leave the caller a plain
// failure to fall back from.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/bundle/bundle.h"
#include "engine/bundle/zip_library.h"
#include "engine/core/log.h"
#include "tests/engine/store/temp_dir.h"

namespace eng {
namespace {

TEST(BundleWithoutZip, EveryWayInFailsNamingTheLibrary) {
  ASSERT_STREQ(kZipLibraryFile, "libno_such_zip.so.4");
  // A valid archive to open: an empty one is the only kind written without libzip.
  const std::optional<std::string> empty = BundleWriter().WriteMemory();
  ASSERT_TRUE(empty.has_value());
  test::TempDir dir;
  const std::string path = dir.File("levels.zip");
  ASSERT_TRUE(BundleWriter().Write(path));
  BundleWriter writer;
  ASSERT_TRUE(writer.Add("a.txt", "alpha"));

  struct Case {
    const char* what;
    bool (*run)(const std::string& path, const std::string& bytes, const BundleWriter& writer);
    const char* context;  // how the message starts
  };
  const Case cases[] = {
      {"open a file",
       [](const std::string& p, const std::string&, const BundleWriter&) {
         return Bundle::OpenFile(p) != nullptr;
       },
       "Bundle: cannot open '"},
      {"open memory",
       [](const std::string&, const std::string& b, const BundleWriter&) {
         return Bundle::OpenMemory(b, "dl") != nullptr;
       },
       "Bundle: cannot open 'memory:dl'"},
      {"write a file",
       [](const std::string& p, const std::string&, const BundleWriter& w) { return w.Write(p + ".out"); },
       "BundleWriter: cannot write '"},
      {"write memory",
       [](const std::string&, const std::string&, const BundleWriter& w) {
         return w.WriteMemory().has_value();
       },
       "BundleWriter: cannot write an archive in memory"},
  };
  // Twice: the failed load is kept and reported the same way, not retried into a hang or crash.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
      LogCapture log;
      EXPECT_FALSE(c.run(path, *empty, writer));
      EXPECT_EQ(log.Errors(), 1) << log.Text();
      EXPECT_TRUE(log.Contains(c.context)) << log.Text();
      EXPECT_TRUE(log.Contains("cannot load libno_such_zip.so.4")) << log.Text();
    }
  }
  std::string error;
  EXPECT_EQ(LoadZipLibrary(&error), nullptr);
  EXPECT_NE(error.find("libno_such_zip.so.4"), std::string::npos) << error;
}

}  // namespace
}  // namespace eng
