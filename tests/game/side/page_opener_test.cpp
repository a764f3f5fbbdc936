// Which privacy-page addresses open, and as what: web addresses as they are, the shipped page as
// a file:// address inside the content folder, everything else refused.
#include "game/ui/side/page_opener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "tests/engine/store/temp_dir.h"

namespace Game {
namespace {

namespace fs = std::filesystem;

class PageOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content = (dir.Path() / "content").string();
    fs::create_directories(dir.Path() / "content/pages");
    eng::test::WriteBytes((dir.Path() / "content/pages/privacy policy.html").string(), "<html></html>");
    eng::test::WriteBytes((dir.Path() / "content/pages/p.html").string(), "<html></html>");
    eng::test::WriteBytes((dir.Path() / "secret.html").string(), "outside");
  }
  eng::test::TempDir dir;
  std::string content;
};

TEST_F(PageOpenerTest, WebAddressesPassAndTheShippedPageBecomesAFileAddress) {
  EXPECT_EQ(PageOpener::Resolve("https://example.org/privacy", content), "https://example.org/privacy");
  EXPECT_EQ(PageOpener::Resolve("http://127.0.0.1:8080/p", content), "http://127.0.0.1:8080/p");
  const std::string root = fs::weakly_canonical(content).string();
  EXPECT_EQ(PageOpener::Resolve("pages/p.html", content), "file://" + root + "/pages/p.html");
  EXPECT_EQ(PageOpener::Resolve("pages/./../pages/p.html", content), "file://" + root + "/pages/p.html");
}

TEST_F(PageOpenerTest, EverythingElseIsRefusedWithAnError) {
  const char* const refused[] = {
      "",                           // an offline row
      "javascript:alert(1)",        // another scheme
      "file:///etc/passwd",         // a file address from the table
      "/etc/passwd",                // an absolute path
      "../secret.html",             // leaves the content folder
      "pages/../../secret.html",    // leaves it further down the path
      "pages/missing.html",         // not shipped
      "pages",                      // a folder, not a page
      "pages/privacy policy.html",  // a space could split an argument
      "https://x.org/a\nb",         // a control character
      "https://x.org/a b",
  };
  for (const char* address : refused) {
    eng::LogCapture log;
    EXPECT_EQ(PageOpener::Resolve(address, content), "") << address;
    EXPECT_GE(log.Errors(), 1) << address;
  }
  EXPECT_EQ(PageOpener::Resolve("pages/p.html", ""), "") << "no content folder";
}

TEST_F(PageOpenerTest, ALinkOutsideTheContentFolderIsRefused) {
  std::error_code ec;
  fs::create_symlink(dir.Path() / "secret.html", dir.Path() / "content/pages/link.html", ec);
  ASSERT_FALSE(ec) << ec.message();
  eng::LogCapture log;
  EXPECT_EQ(PageOpener::Resolve("pages/link.html", content), "");
}

}  // namespace
}  // namespace Game
