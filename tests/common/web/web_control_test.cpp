/*
 * Exercises a web control's text requests, form posts and picture downloads, mostly against a
 * local server, and checks what the returned promises report. Requests go through the shared
 * TestWeb instance, and the tests then run frames, because answers are delivered only while the
 * loop turns. A failure must reach the callback as false with the text "Error" or a null texture,
 * and leave a line in the log. The picture tests first set up a software renderer.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/web/base_web_control.h"
#include "engine/core/log.h"
#include "tests/common/web/web_loop.h"

namespace {

// The smallest control of its own class, as a game would derive one.
class TestWeb : public Common::BaseWebControl<TestWeb> {
 public:
  // The instance is shared by the tests, so this reads 1 whichever of them creates it.
  int initCalls = 0;
  void Init() override { ++initCalls; }
};

// What a text request reported, and how often.
struct TextOutcome {
  int calls = 0;
  bool ok = false;
  std::string text;
  // The callback writes through this object's address, so the outcome must stay in place until its
  // request has reported.
  std::function<void(bool, const std::string&)> Callback() {
    return [this](bool o, const std::string& t) {
      ++calls;
      ok = o;
      text = t;
    };
  }
};

using WebControlTest = webtest::WebLoop;

TEST_F(WebControlTest, InstanceIsMadeOnceAndInitialisedOnce) {
  TestWeb& a = TestWeb::Instance();
  EXPECT_EQ(&a, &TestWeb::Instance());
  EXPECT_EQ(a.initCalls, 1);
}

TEST_F(WebControlTest, GetAnswersTheBodyOnTheLoopNotInsideTheCall) {
  const std::string base = StartServer(std::nullopt, {{"AB_2", "{\"a\":1}"}});
  TextOutcome out;
  auto promise = TestWeb::Instance().WebGet(base + "/ab/AB_2");
  promise.Then(out.Callback());  // added after the call: must still hear the answer
  EXPECT_EQ(out.calls, 0);
  ASSERT_TRUE(RunUntil([&] { return out.calls > 0; }));
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.text, "{\"a\":1}");
  // Further frames after the answer give a second report the chance to show up as calls == 2.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(out.calls, 1) << "resolved once";
}

TEST_F(WebControlTest, FailedRequestsGiveErrorAndTheErrorLine) {
  const std::string base = StartServer();
  // Taken after the server has started: a port released earlier could be handed to that server,
  // and this address would then answer.
  const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/time";
  for (const std::string& url : {closed, base + "/ab/unknown"}) {
    SCOPED_TRACE(url);
    eng::LogCapture log;
    TextOutcome out;
    TestWeb::Instance().WebGet(url).Then(out.Callback());
    ASSERT_TRUE(RunUntil([&] { return out.calls > 0; }));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.text, "Error") << "the caller never sees an error page's body";
    // The space after the address makes the match end where the address ends.
    EXPECT_TRUE(log.Contains("Web失败 " + url + " ")) << log.Text();
  }
}

TEST_F(WebControlTest, AddressesThatAreNotWebFailOnTheNextFrameWithoutARequest) {
  struct Case {
    std::string url;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"", "empty address"},
      {"ftp://127.0.0.1/x", "not an http(s) address"},
      {"127.0.0.1:8080/time", "not an http(s) address"},
      {"http://", "not an http(s) address"},
      {"file:///etc/passwd", "not an http(s) address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    eng::LogCapture log;
    TextOutcome get, post;
    int pictures = 0;
    TestWeb::Instance().WebGet(c.url).Then(get.Callback());
    TestWeb::Instance().WebPost(c.url, {{"a", "1"}}).Then(post.Callback());
    TestWeb::Instance().WebGetTexture2D(c.url).Then([&](bool ok, const eng::TexturePtr& t) {
      ++pictures;
      EXPECT_FALSE(ok);
      EXPECT_EQ(t, nullptr);
    });
    EXPECT_EQ(client.PendingCount(), 0u) << "nothing was sent";
    EXPECT_EQ(get.calls + post.calls + pictures, 0) << "not inside the call";
    // Two frames leave room for a repeated report, which the exact counts below would catch.
    Frame();
    Frame();
    EXPECT_EQ(get.calls, 1);
    EXPECT_EQ(post.calls, 1);
    EXPECT_EQ(pictures, 1);
    EXPECT_FALSE(get.ok);
    EXPECT_EQ(get.text, "Error");
    EXPECT_EQ(post.text, "Error");
    EXPECT_TRUE(log.Contains(c.why)) << log.Text();
  }
  EXPECT_TRUE(TestWeb::IsWebUrl("HTTPS://example.org/x"));
}

TEST_F(WebControlTest, FormPostReachesTheServersLog) {
  const std::string base = StartServer();
  TextOutcome out;
  // Sent unencoded, the value's & and = would split it: Referrer would end at "GAME_UserType_1 a"
  // and an extra field b would hold "c".
  TestWeb::Instance()
      .WebPost(base + "/log", {{"action", "Referrer"}, {"Referrer", "GAME_UserType_1 a&b=c"}})
      .Then(out.Callback());
  ASSERT_TRUE(RunUntil([&] { return out.calls > 0; }));
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.text, "ok");

  // The data folder is new for this test, so the first line is this post's record.
  std::ifstream in(dataDir / puzzles_server::kLogPostsFile);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  const auto record = nlohmann::json::parse(line);
  EXPECT_EQ(record["fields"]["action"], "Referrer");
  EXPECT_EQ(record["fields"]["Referrer"], "GAME_UserType_1 a&b=c") << "fields are encoded, not glued";
}

// Pictures need a renderer: a software one on a plain surface stands in for the window's.
class WebPictureTest : public webtest::WebLoop {
 protected:
  // A failed ASSERT here skips the test body but TearDown still runs, so it must cope with members
  // that are still null.
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    target_ = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(target_, nullptr);
    renderer_ = SDL_CreateSoftwareRenderer(target_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    gfx_ = std::make_unique<eng::Gfx>(renderer_);
    Common::WebControl::SetGfx(gfx_.get());

    root_ = dataDir / "root";
    std::filesystem::create_directories(root_);
    // Unequal sides let the size check tell width from height.
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(pic, (root_ / "pic.png").c_str()), 0);
    SDL_FreeSurface(pic);
    std::ofstream(root_ / "not_a_picture.png") << "hello";
  }
  // Undoes SetUp in reverse: the control drops its pointer before the Gfx is destroyed, the Gfx
  // goes before the renderer it was built on, and the renderer before the surface it draws into.
  void TearDown() override {
    Common::WebControl::SetGfx(nullptr);
    gfx_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
    SDL_Quit();
  }
  std::filesystem::path root_;

 private:
  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<eng::Gfx> gfx_;
};

TEST_F(WebPictureTest, APictureBecomesATextureAndAnythingElseFails) {
  const std::string base = StartServer(std::nullopt, {}, root_.string());
  struct Case {
    std::string path;
    bool ok;
  };
  // not_a_picture.png exists on the server but cannot be decoded, while missing.png has no file
  // behind it; both must end the same way.
  for (const Case& c :
       {Case{"/res/pic.png", true}, Case{"/res/not_a_picture.png", false}, Case{"/res/missing.png", false}}) {
    SCOPED_TRACE(c.path);
    eng::LogCapture log;
    int calls = 0;
    // Starts as the opposite of the expected result, so only the callback can make the check pass.
    bool ok = !c.ok;
    eng::TexturePtr texture;
    TestWeb::Instance().WebGetTexture2D(base + c.path).Then([&](bool o, const eng::TexturePtr& t) {
      ++calls;
      ok = o;
      texture = t;
    });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    EXPECT_EQ(ok, c.ok);
    if (c.ok) {
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(texture->Width(), 5);
      EXPECT_EQ(texture->Height(), 3);
    } else {
      EXPECT_EQ(texture, nullptr);
      EXPECT_TRUE(log.Contains("Web失败 " + base + c.path)) << log.Text();
    }
  }
}

}  // namespace
