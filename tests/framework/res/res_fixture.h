#pragma once
// A resource set-up in temp folders: the packaged-asset folder, the streaming-assets folder and
// the persistent data folder, a software renderer for textures, and helpers that put the same
// assets into each place the loader reads.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "common/appface/asset_files.h"
#include "engine/bundle/bundle.h"
#include "engine/gfx/gfx.h"
#include "framework/res/path_helper.h"
#include "framework/res/res_mgr.h"
#include "tests/engine/store/temp_dir.h"

namespace ZarResFrame::test {

using Entries = std::map<std::string, std::string>;

/// PNG bytes of a w x h picture of one colour.
inline std::string PngBytes(int w, int h, const std::string& scratch) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
  IMG_SavePNG(s, scratch.c_str());
  SDL_FreeSurface(s);
  return eng::test::ReadBytes(scratch);
}

/// A short 16-bit mono WAV file.
inline std::string WavBytes(int samples = 441, int rate = 44100) {
  auto u32 = [](std::string& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [](std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
  };
  const uint32_t data = static_cast<uint32_t>(samples) * 2;
  std::string w = "RIFF";
  u32(w, 36 + data);
  w += "WAVEfmt ";
  u32(w, 16);
  u16(w, 1);  // PCM
  u16(w, 1);  // mono
  u32(w, static_cast<uint32_t>(rate));
  u32(w, static_cast<uint32_t>(rate) * 2);
  u16(w, 2);
  u16(w, 16);
  w += "data";
  u32(w, data);
  w += std::string(data, '\0');
  return w;
}

class ResTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    gfx_ = std::make_unique<eng::Gfx>(renderer_);
    Common::AssetFiles::SetGraphics(gfx_.get());
    Common::AssetFiles::SetComponents(&registry_);
    ResMgr::Reset();
    std::filesystem::create_directories(Packaged());
    std::filesystem::create_directories(Streaming());
    std::filesystem::create_directories(Persistent());
    Common::AssetFiles::SetPackagedRoot(Packaged());
    PathHelper::SetStreamingAssetsPath(Streaming());
    PathHelper::SetPersistentDataPath(Persistent());
    PathHelper::SetDataPath((dir_.Path() / "app").string());
  }

  void TearDown() override {
    ResMgr::Reset();  // kept atlases hold textures: they go before the renderer
    Common::AssetFiles::SetGraphics(nullptr);
    Common::AssetFiles::SetComponents(nullptr);
    Common::AssetFiles::SetPackagedRoot("");
    PathHelper::SetStreamingAssetsPath("");
    PathHelper::SetPersistentDataPath("");
    PathHelper::SetDataPath("");
    gfx_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  std::string Packaged() const { return (dir_.Path() / "Resources").string(); }
  std::string Streaming() const { return (dir_.Path() / "StreamingAssets").string(); }
  std::string Persistent() const { return (dir_.Path() / "data").string(); }

  /// The same assets of every kind: a level text, a texture, a sound, an atlas with its page and
  /// an object template.
  Entries Sample() const {
    return {
        {"Level_7.txt", "[{\"line\": 1}]"},
        {"bg.png", PngBytes(4, 2, dir_.File("scratch.png"))},
        {"click.wav", WavBytes()},
        {"Game3.atlas", R"({"texture": "Game3.png", "sprites": {"star": {"rect": [0, 0, 2, 2]}}})"},
        {"Game3.png", PngBytes(4, 4, dir_.File("scratch.png"))},
        {"Sub/Item.prefab", R"({"name": "Item", "position": [1, 2, 0]})"},
    };
  }

  /// Puts `entries` where `mode` reads bundle `bundle`: loose files for Resources, a zip file
  /// at the mode's bundle path otherwise.
  void Place(LoadType mode, const std::string& bundle, const Entries& entries) const {
    if (mode == LoadType::Resources) {
      for (const auto& [name, bytes] : entries) {
        const std::filesystem::path file =
            std::filesystem::path(Packaged()) / (bundle.empty() ? name : bundle + "/" + name);
        std::filesystem::create_directories(file.parent_path());
        eng::test::WriteBytes(file.string(), bytes);
      }
      return;
    }
    eng::BundleWriter writer;
    for (const auto& [name, bytes] : entries) writer.Add(name, bytes);
    const std::string file = ResMgr::BundleFile(mode, bundle);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    ASSERT_TRUE(writer.Write(file)) << file;
  }

  eng::test::TempDir dir_;
  eng::ComponentRegistry registry_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<eng::Gfx> gfx_;
};

}  // namespace ZarResFrame::test
