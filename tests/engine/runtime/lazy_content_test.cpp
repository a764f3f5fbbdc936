// The engine registers the build's atlases and sounds by name and reads each on its first use.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_format.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, since opening a stream does not. The temporary stream closes
// at the end of its statement, so the file is complete when this returns.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Builds a content folder of good and damaged files, then starts a headless engine on it. The
// process id in the name keeps test processes running side by side out of each other's folder, and
// the folder is wiped before and after each test.
struct LazyContent : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("lazy_content_" + std::to_string(::getpid()));
  std::unique_ptr<Engine> engine;

  void SetUp() override {
    fs::remove_all(dir);
    // A good atlas, one whose picture is missing, one whose description is broken.
    fs::create_directories(dir / "atlases");
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(picture);
    SDL_FillRect(picture, nullptr, 0xFFFFFFFFu);
    ASSERT_EQ(IMG_SavePNG(picture, (dir / "atlases" / "UI.png").c_str()), 0);
    SDL_FreeSurface(picture);
    Write(dir / "atlases" / "UI.json", R"({"texture": "UI.png", "pixelsPerUnit": 100,
      "sprites": {"age_badge": {"rect": [0, 0, 8, 8], "pivot": [0.5, 0.5], "border": [0, 0, 0, 0]}}})");
    Write(dir / "atlases" / "NoPicture.json", R"({"texture": "NoPicture.png", "sprites": {}})");
    // A picture whose header is whole but whose pixels are cut off.
    std::ifstream good(dir / "atlases" / "UI.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
    // A PNG signature takes 8 bytes and the header chunk 25, so 40 bytes keep the 8x8 size
    // readable and cut the file off before any complete pixel data.
    Write(dir / "atlases" / "Cut.png", png.substr(0, 40));
    Write(dir / "atlases" / "Cut.json", R"({"texture": "Cut.png",
      "sprites": {"half": {"rect": [0, 0, 8, 4]}}})");
    Write(dir / "atlases" / "Broken.json", "{ not json");
    // 4410 samples at 44100 per second last 0.1 s, the length the sound test expects.
    const std::vector<int16_t> tone(4410, 1000);
    const std::vector<uint8_t> wav = EncodeWavPcm16(tone, 44100);
    Write(dir / "sounds" / "tone.wav", std::string(wav.begin(), wav.end()));
    Write(dir / "sounds" / "noise.wav", "RIFF but not really");

    EngineConfig c;
    c.headless = true;
    c.renderWidth = 108;
    c.renderHeight = 192;
    c.contentDir = dir.string();
    c.generatedDir = dir.string();
    // The engine starts only after the files exist, because Init registers the names it finds in
    // the folder.
    engine = std::make_unique<Engine>(c);
    ASSERT_TRUE(engine->Init());
  }
  void TearDown() override {
    // The engine goes before its folder, so that nothing is still reading the files while they are
    // deleted.
    engine.reset();
    fs::remove_all(dir);
  }
};

TEST_F(LazyContent, AtlasesAreKnownAtStartAndReadOnFirstLookup) {
  SpriteLibrary& sprites = engine->Sprites();
  // The damaged atlases are known as well: registering needs only the name, and their contents
  // have not been looked at yet.
  for (const char* name : {"UI", "NoPicture", "Broken", "Cut"}) {
    EXPECT_TRUE(sprites.HasAtlas(name)) << name;
    EXPECT_FALSE(sprites.IsAtlasLoaded(name)) << name;
  }
  EXPECT_FALSE(sprites.HasAtlas("Showcase"));

  SpritePtr badge = sprites.Find("UI/age_badge");
  ASSERT_TRUE(badge);
  EXPECT_TRUE(sprites.IsAtlasLoaded("UI"));
  EXPECT_FALSE(sprites.IsAtlasLoaded("Broken")) << "one lookup loads only its own atlas";
  EXPECT_EQ(sprites.Find("UI/age_badge"), badge) << "the loaded atlas is kept";
}

TEST_F(LazyContent, BadAtlasesFailOnceAndCountAsMissing) {
  SpriteLibrary& sprites = engine->Sprites();
  // Cut is left out because its description loads properly. Its fault shows only when the texture
  // is asked for.
  for (const char* ref : {"Broken/x", "NoPicture/x"}) {
    SCOPED_TRACE(ref);
    LogCapture log;
    EXPECT_FALSE(sprites.Find(ref));
    EXPECT_GE(log.Errors(), 1) << "the failed load says why";
    // The first failure may log more than one error, so its count is taken as the baseline.
    // Neither Find nor TryFind may add to it afterwards.
    const int first = log.Errors();
    EXPECT_FALSE(sprites.Find(ref));
    EXPECT_FALSE(sprites.TryFind(ref));
    EXPECT_EQ(log.Errors(), first) << "the loader is not asked again: " << log.Text();
  }
}

// An atlas's picture is decoded on a worker; the sprites are there at once and the texture when
// it is first drawn. A picture that fails to decode says so then and draws nothing.
TEST_F(LazyContent, AtlasPicturesArriveByTheirFirstDraw) {
  SpriteLibrary& sprites = engine->Sprites();
  SpritePtr badge = sprites.Find("UI/age_badge");
  ASSERT_TRUE(badge);
  ASSERT_TRUE(badge->texture);
  // The size is asked for before Sdl(), so it must be right even while the texture has not been
  // made.
  EXPECT_EQ(badge->texture->Width(), 8);
  EXPECT_EQ(badge->texture->Height(), 8);
  SDL_Texture* texture = badge->texture->Sdl();
  ASSERT_NE(texture, nullptr);
  int w = 0, h = 0;
  ASSERT_EQ(SDL_QueryTexture(texture, nullptr, nullptr, &w, &h), 0);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 8);
  EXPECT_EQ(badge->texture->Sdl(), texture) << "made once";

  LogCapture log;
  SpritePtr half = sprites.Find("Cut/half");
  ASSERT_TRUE(half) << "its description is sound";
  EXPECT_EQ(half->rect.h, 4);
  // This first request for the texture is what reports the failed decode. The second one below
  // returns null again without another error.
  EXPECT_EQ(half->texture->Sdl(), nullptr);
  EXPECT_EQ(log.Errors(), 1) << log.Text();
  EXPECT_NE(log.Text().find("Cut"), std::string::npos) << log.Text();
  EXPECT_EQ(half->texture->Sdl(), nullptr);
  EXPECT_EQ(log.Errors(), 1) << "said once";
}

TEST_F(LazyContent, LoadersGiveWayToAddedAtlasesAndRemoval) {
  SpriteLibrary& sprites = engine->Sprites();
  int calls = 0;
  // Counts its runs and hands back the UI atlas, so loading Later starts a second load from inside
  // the first. The library has to allow this nested lookup.
  sprites.AddAtlasLoader("Later", [&] {
    calls++;
    return sprites.FindAtlas("UI");  // a loader may look other atlases up
  });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(sprites.FindAtlas("Later"), sprites.FindAtlas("UI"));
  EXPECT_EQ(sprites.FindAtlas("Later"), sprites.FindAtlas("UI"));
  // Two lookups of Later ran the loader once, so its result was kept.
  EXPECT_EQ(calls, 1);

  // A null result looks the same to the caller as an unknown atlas, so only the counter can show
  // whether the loader ran.
  sprites.AddAtlasLoader("Gone", [&] {
    calls++;
    return nullptr;
  });
  sprites.RemoveAtlas("Gone");
  EXPECT_FALSE(sprites.HasAtlas("Gone"));
  EXPECT_FALSE(sprites.FindAtlas("Gone"));
  // The engine already registered this name at start. After Clear neither its loader nor this one
  // may answer.
  sprites.AddAtlasLoader("Broken", [&] {
    calls++;
    return nullptr;
  });
  sprites.Clear();
  EXPECT_FALSE(sprites.FindAtlas("Broken"));
  EXPECT_EQ(calls, 1) << "removed and cleared loaders never run";
}

TEST_F(LazyContent, SoundsAreReadOnTheirFirstFind) {
  AudioLibrary& sounds = engine->Sounds();
  auto tone = sounds.Find("tone");
  ASSERT_TRUE(tone);
  EXPECT_NEAR(tone->Length(), 0.1, 1e-6);
  // The same pointer shows that the clip was kept and not read again.
  EXPECT_EQ(sounds.Find("tone"), tone);

  LogCapture log;
  EXPECT_FALSE(sounds.Find("noise"));
  EXPECT_FALSE(sounds.Find("noise"));
  EXPECT_FALSE(sounds.Find("missing"));
  EXPECT_EQ(log.Errors(), 2) << "one for the unreadable file, one for the unknown name: " << log.Text();

  // Sounds added later replace a registered file, and a file replaces an added clip.
  sounds.AddFile("tone2", (dir / "sounds" / "tone.wav").string());
  // The last registration of a name wins. Getting this very clip back shows that the file
  // registered just before was not used.
  sounds.Add("tone2", tone);
  EXPECT_EQ(sounds.Find("tone2"), tone);
  sounds.AddFile("tone", (dir / "sounds" / "tone.wav").string());
  auto reread = sounds.Find("tone");
  ASSERT_TRUE(reread);
  // The file holds the same sound as before, so only a different pointer proves that the kept clip
  // was dropped and the file read again.
  EXPECT_NE(reread, tone);
}

}  // namespace
}  // namespace eng
