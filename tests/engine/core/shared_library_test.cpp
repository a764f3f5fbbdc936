/*
 * Opens the C maths library and binds functions from it by name, first through the free functions
 * and then through the chaining binder. Both ways must keep the first error when several names are
 * missing, and leave the pointer of a failed bind null. Files that are not installed must be named
 * in the error.
 */
#include "engine/core/shared_library.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(SharedLibrary, BindsFunctionsAndSaysWhatIsMissing) {
  std::string error;
  void* libm = OpenSharedLibrary("libm.so.6", &error);
  ASSERT_NE(libm, nullptr) << error;
  double (*cosine)(double) = nullptr;
  double (*missing)(double) = nullptr;
  EXPECT_TRUE(BindSharedSymbol(libm, cosine, "cos", &error));
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_TRUE(error.empty()) << error;

  // A table bound in one go keeps the first missing name.
  bool ok = BindSharedSymbol(libm, missing, "no_such_function", &error);
  // The call stands before `&& ok` so that it runs even though the first bind has failed; the
  // other way round, short-circuiting would skip it.
  ok = BindSharedSymbol(libm, missing, "another_missing_one", &error) && ok;
  EXPECT_FALSE(ok);
  EXPECT_EQ(missing, nullptr);
  EXPECT_NE(error.find("no_such_function"), std::string::npos) << error;

  error.clear();
  EXPECT_EQ(OpenSharedLibrary("libnot-installed-anywhere.so.9", &error), nullptr);
  EXPECT_NE(error.find("libnot-installed-anywhere.so.9"), std::string::npos) << error;
  error.clear();
  // A null handle, as a failed open returns, is refused with a message.
  EXPECT_FALSE(BindSharedSymbol(nullptr, cosine, "cos", &error));
  EXPECT_FALSE(error.empty());
}

TEST(SharedLibrary, ABinderKeepsTheFirstFailureAndNamesTheLibrary) {
  double (*cosine)(double) = nullptr;
  double (*sine)(double) = nullptr;
  double (*missing)(double) = nullptr;
  SharedLibraryBinder whole("libm.so.6");
  whole.Bind(cosine, "cos").Bind(sine, "sin");
  EXPECT_TRUE(whole.Ok()) << whole.Error();
  EXPECT_TRUE(whole.Error().empty());
  EXPECT_DOUBLE_EQ(sine(0.0), 0.0);

  SharedLibraryBinder gap("libm.so.6");
  gap.Bind(cosine, "cos").Bind(missing, "no_such_function").Bind(sine, "another_missing_one");
  EXPECT_FALSE(gap.Ok());
  EXPECT_EQ(missing, nullptr);
  // `sine` was bound by the first binder, so null here shows that a failed bind clears an old
  // pointer.
  EXPECT_EQ(sine, nullptr);
  // rfind from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(gap.Error().rfind("libm.so.6: ", 0), 0u) << gap.Error();
  EXPECT_NE(gap.Error().find("no_such_function"), std::string::npos) << gap.Error();

  SharedLibraryBinder absent("libnot-installed-anywhere.so.9");
  absent.Bind(cosine, "cos");
  EXPECT_FALSE(absent.Ok());
  EXPECT_EQ(cosine, nullptr);
  EXPECT_NE(absent.Error().find("libnot-installed-anywhere.so.9"), std::string::npos) << absent.Error();
}

}  // namespace
}  // namespace eng
