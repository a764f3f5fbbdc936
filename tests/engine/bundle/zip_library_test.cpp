/*
 * Checks when libzip gets mapped into the process, that threads loading it together get the same
 * table, and what is reported when a library cannot be used. The first two tests go through
 * BundleWriter and Bundle, as ordinary callers do, while the last binds named libraries directly.
 */
#include "engine/bundle/zip_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/bundle/bundle.h"
#include "engine/core/log.h"

namespace eng {
namespace {

// Looked at before any test runs: linking engine_bundle must not map libzip.
const bool kZipMappedAtStart = ::dlopen(kZipLibraryFile, RTLD_NOW | RTLD_NOLOAD) != nullptr;

// RTLD_NOLOAD makes dlopen return a handle only for a library that is already mapped, so these
// checks do not load libzip themselves. The first looks at the state before the tests, the second
// at the state after an archive was written.
TEST(ZipLibrary, ArrivesWithTheFirstBundle) {
  EXPECT_FALSE(kZipMappedAtStart) << "engine_bundle links libzip again";
  EXPECT_STREQ(kZipLibraryFile, "libzip.so.4");
  BundleWriter writer;
  ASSERT_TRUE(writer.Add("levels/1.txt", "one"));
  std::optional<std::string> bytes = writer.WriteMemory();
  ASSERT_TRUE(bytes.has_value());
  EXPECT_NE(::dlopen(kZipLibraryFile, RTLD_NOW | RTLD_NOLOAD), nullptr);
  std::unique_ptr<Bundle> bundle = Bundle::OpenMemory(*bytes, "levels");
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->Read("levels/1.txt"), "one");
}

// Loader threads may open the first bundles together: all of them must find one table.
TEST(ZipLibrary, LoadsOnceForEveryThread) {
  constexpr size_t kThreads = 8;
  std::vector<const ZipLibrary*> seen(kThreads, nullptr);
  std::vector<std::string> errors(kThreads);
  std::vector<std::optional<std::string>> read(kThreads);
  std::vector<std::thread> threads;
  LogCapture log;
  for (size_t i = 0; i < kThreads; ++i) {
    // Each thread writes only to index i of the result vectors, which are sized beforehand and so
    // do not reallocate. i is copied because the loop changes it.
    threads.emplace_back([&, i] {
      const std::string text = "asset " + std::to_string(i);
      BundleWriter writer;
      writer.Add("a.txt", text);
      if (std::optional<std::string> bytes = writer.WriteMemory()) {
        if (std::unique_ptr<Bundle> bundle = Bundle::OpenMemory(*bytes)) read[i] = bundle->Read("a.txt");
      }
      seen[i] = LoadZipLibrary(&errors[i]);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(log.Errors(), 0) << log.Text();
  ASSERT_NE(seen[0], nullptr) << errors[0];
  for (size_t i = 0; i < kThreads; ++i) {
    EXPECT_EQ(seen[i], seen[0]) << i;
    EXPECT_EQ(errors[i], "") << i;
    EXPECT_EQ(read[i], "asset " + std::to_string(i)) << i;
  }
  EXPECT_EQ(LoadZipLibrary(), seen[0]);
}

TEST(ZipLibrary, UnusableLibrariesSayWhy) {
  struct Case {
    const char* file;
    const char* mentions;
  };
  // The two files fail at different steps: the first cannot be loaded, while zlib loads but lacks
  // the first symbol reported. The message must name the file in both cases.
  for (const Case& c : {Case{"libno_such_zip.so.4", "cannot load libno_such_zip.so.4"},
                        Case{"libz.so.1", "libz.so.1: the library has no zip_open"}}) {
    SCOPED_TRACE(c.file);
    ZipLibrary table;
    std::string error;
    EXPECT_FALSE(BindZipLibrary(c.file, &table, &error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace eng
