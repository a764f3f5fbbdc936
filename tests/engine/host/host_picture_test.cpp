// Pictures for the game's camera and gallery requests: the request's size, the file checks, the
// scaling, and the three ways a picture arrives (a set path, a file dialog, nothing).
#include "engine/host/host_picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/core/log.h"
#include "engine/host/desktop_host.h"
#include "tests/engine/host/host_test_support.h"

namespace eng {
namespace {

using namespace host_test;
using Received = std::vector<HostMessage>;

// One pixel, with exact comparison for cases where filtering must not change the colour. Near is
// for the others.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

// The casts matter: a uint8_t would be streamed as a character, leaving failure messages
// unreadable.
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

// A w × h picture painted by `paint(x, y)`.
struct Pixels {
  // Rows are packed with no padding, four bytes per pixel in R, G, B, A order, so the pitch is w *
  // 4.
  int w = 0, h = 0;
  std::vector<uint8_t> data;
  Pixels(int width, int height, const std::function<Rgba(int, int)>& paint) : w(width), h(height) {
    data.resize(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        Rgba c = paint(x, y);
        // In a picture 7 wide, pixel (2, 1) starts at byte (1 * 7 + 2) * 4 = 36. At uses the same
        // sum to read it back.
        uint8_t* p = &data[static_cast<size_t>((y * w + x) * 4)];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
      }
    }
  }
};

// Expects packed rows and does no range check, so x must stay below w and y below the height the
// data was made with.
Rgba At(const std::vector<uint8_t>& data, int w, int x, int y) {
  const uint8_t* p = &data[static_cast<size_t>((y * w + x) * 4)];
  return {p[0], p[1], p[2], p[3]};
}

// Each channel, alpha included, must lie within the tolerance on its own. The subtraction is done
// in int, so a negative difference does not wrap.
bool Near(Rgba a, Rgba b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// Saves `p` as PNG (or JPEG) at `path`.
void Save(const Pixels& p, const fs::path& path, bool jpeg = false) {
  // The surface borrows the vector's memory instead of copying it. SDL takes a non-const pointer,
  // hence the cast, and SDL_FreeSurface leaves borrowed pixels alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(p.data.data()), p.w, p.h, 32,
                                                      p.w * 4, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  int rc = jpeg ? IMG_SaveJPG(s, path.string().c_str(), 95) : IMG_SavePNG(s, path.string().c_str());
  // Freed before the result is checked, because a failing ASSERT returns at once and would leak
  // the surface.
  SDL_FreeSurface(s);
  ASSERT_EQ(rc, 0) << IMG_GetError();
}

// Loads a picture as RGBA.
std::optional<Pixels> Load(const fs::path& path) {
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (!loaded) return std::nullopt;
  // PNG and JPEG files can load in various pixel layouts. Converting to RGBA32 gives the byte
  // order that Pixels and At expect.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return std::nullopt;
  Pixels out(rgba->w, rgba->h, [](int, int) { return Rgba{}; });
  // Copied row by row because SDL may pad its rows: the source advances by pitch, the destination
  // by w * 4.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(&out.data[static_cast<size_t>(y * rgba->w * 4)],
                static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(rgba->w * 4));
  }
  SDL_FreeSurface(rgba);
  return out;
}

// A file that cannot be opened reads as an empty string, without an error.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PictureRequest, SizesAreTwoNumbersInRange) {
  EXPECT_EQ(ParsePictureRequest("512,512"), (PictureSize{512, 512}));
  EXPECT_EQ(ParsePictureRequest("64,32"), (PictureSize{64, 32}));
  EXPECT_EQ(ParsePictureRequest("1,4096"), (PictureSize{1, 4096}));
  // Covers missing parts, both ends of the 1 to 4096 range, a number too large for 32 bits, and
  // spellings that a lenient number parser would accept, such as a sign, a space, a fraction or
  // hex.
  for (const char* bad : {"", "64", "64,", ",32", "0,32", "64,0", "-1,32", "64,4097", "a,b", " 64,32",
                          "64, 32", "64,32,1", "+64,32", "64.0,32", "99999999999,1", "0x40,32"}) {
    EXPECT_FALSE(ParsePictureRequest(bad)) << bad;
  }
}

TEST(PictureHeader, SizeIsReadWithoutDecoding) {
  TempFolder temp;
  // The sides differ so that swapping width and height would be caught.
  Pixels p(37, 21, [](int, int) { return kRed; });
  Save(p, temp.Path() / "a.png");
  Save(p, temp.Path() / "a.jpg", /*jpeg=*/true);
  EXPECT_EQ(PeekPictureSize(ReadAll(temp.Path() / "a.png")), (PictureSize{37, 21}));
  EXPECT_EQ(PeekPictureSize(ReadAll(temp.Path() / "a.jpg")), (PictureSize{37, 21}));

  const std::string png = ReadAll(temp.Path() / "a.png");
  const std::string jpg = ReadAll(temp.Path() / "a.jpg");
  // The PNG cut at 20 bytes ends right after the width, since signature, chunk length and chunk
  // type take 16 bytes and the width four. The last string is a JPEG start marker followed
  // directly by the end marker, with no frame header to hold a size.
  for (const std::string& broken : {std::string(), std::string("GIF89a......"), png.substr(0, 20),
                                    jpg.substr(0, 4), std::string("\xFF\xD8\xFF\xD9", 4)}) {
    EXPECT_FALSE(PeekPictureSize(broken)) << broken.size();
  }
}

TEST(ScaleCover, KeepsAspectByCroppingAndFiltersWell) {
  // Same size: an exact copy.
  Pixels noise(7, 5, [](int x, int y) {
    return Rgba{uint8_t(x * 30), uint8_t(y * 50), uint8_t(x * y), 255};
  });
  EXPECT_EQ(ScaleCoverRgba(noise.data.data(), 7, 5, 7 * 4, 7, 5), noise.data);

  // Wider than the target: the sides are cropped, the middle fills the picture (the filter may
  // reach a little past the crop at the very edge).
  Pixels bands(100, 50, [](int x, int) { return x < 25 ? kRed : x < 75 ? kBlue : kGreen; });
  // A square cut from 100 × 50 keeps the middle 50 columns, 25 to 74, which are exactly the blue
  // band.
  std::vector<uint8_t> square = ScaleCoverRgba(bands.data.data(), 100, 50, 400, 16, 16);
  ASSERT_EQ(square.size(), 16u * 16 * 4);
  for (int x : {2, 8, 13}) EXPECT_TRUE(Near(At(square, 16, x, 8), kBlue, 2)) << x << At(square, 16, x, 8);

  // Taller than the target: top and bottom go.
  Pixels rows(40, 100, [](int, int y) { return y < 30 ? kRed : y < 70 ? kGreen : kBlue; });
  // A 2:1 cut from 40 × 100 keeps 20 rows, 40 to 59, well inside the green band of rows 30 to 69.
  std::vector<uint8_t> wide = ScaleCoverRgba(rows.data.data(), 40, 100, 160, 64, 32);
  for (int y : {2, 16, 29}) EXPECT_TRUE(Near(At(wide, 64, 32, y), kGreen, 2)) << y << At(wide, 64, 32, y);

  // Shrinking a fine checkerboard averages it instead of picking every other pixel.
  Pixels checker(64, 64, [](int x, int y) {
    return (x + y) % 2 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
  });
  // Each output pixel stands for a 4 × 4 block with eight white and eight black pixels, so the
  // average is about 128. Picking single pixels would give 0 or 255.
  std::vector<uint8_t> grey = ScaleCoverRgba(checker.data.data(), 64, 64, 256, 16, 16);
  for (int i = 0; i < 16; ++i)
    EXPECT_TRUE(Near(At(grey, 16, i, i), Rgba{128, 128, 128, 255}, 10)) << At(grey, 16, i, i);

  // Growing keeps the corners and blends between them.
  Pixels two(2, 1, [](int x, int) { return x == 0 ? kRed : kBlue; });
  // Both sizes are 2:1, so nothing is cropped. The centre of output column 4 maps to 4.5 / 4 - 0.5
  // = 0.625 of the way from red to blue, where a plain linear mix would give about 96 red and 159
  // blue. The limits of 60 leave room for other filters.
  std::vector<uint8_t> grown = ScaleCoverRgba(two.data.data(), 2, 1, 8, 8, 4);
  EXPECT_EQ(At(grown, 8, 0, 0), kRed);
  EXPECT_EQ(At(grown, 8, 7, 3), kBlue);
  Rgba middle = At(grown, 8, 4, 2);
  EXPECT_GT(middle.r, 60);
  EXPECT_GT(middle.b, 60);

  // Invisible pixels lend no colour to their neighbours.
  Pixels halo(4, 4, [](int x, int) { return x < 2 ? Rgba{255, 0, 0, 0} : kBlue; });
  std::vector<uint8_t> blended = ScaleCoverRgba(halo.data.data(), 4, 4, 16, 2, 2);
  // This pixel lies over the transparent red half but close to the blue. Its partial alpha shows
  // that the two were mixed, and zero red shows that colours are weighted by alpha.
  Rgba edge = At(blended, 2, 0, 0);
  EXPECT_EQ(edge.r, 0) << edge;
  EXPECT_GT(edge.a, 0);
  EXPECT_LT(edge.a, 255);

  // A pitch wider than the row is honoured.
  std::vector<uint8_t> padded(static_cast<size_t>(5 * 40), 0);
  for (int y = 0; y < 5; ++y)
    std::memcpy(&padded[static_cast<size_t>(y * 40)], &noise.data[static_cast<size_t>(y * 28)], 28);
  EXPECT_EQ(ScaleCoverRgba(padded.data(), 7, 5, 40, 7, 5), noise.data);

  // An empty result is the error signal: for a zero target width, for a pitch of 20 bytes where a
  // row needs 28, and for null pixels.
  EXPECT_TRUE(ScaleCoverRgba(noise.data.data(), 7, 5, 28, 0, 5).empty());
  EXPECT_TRUE(ScaleCoverRgba(noise.data.data(), 7, 5, 20, 7, 5).empty());
  EXPECT_TRUE(ScaleCoverRgba(nullptr, 7, 5, 28, 7, 5).empty());
}

// Calls a DesktopHost directly, without an engine, so a test sees its answers by draining
// messages_ itself.
class HostPictures : public ::testing::Test {
 protected:
  void SetUp() override { setenv("PUZZLES_NO_BROWSER", "1", 1); }
  void TearDown() override { unsetenv("PUZZLES_NO_BROWSER"); }

  std::unique_ptr<DesktopHost> MakeHost(DesktopHostSettings settings) {
    auto host = std::make_unique<DesktopHost>(temp_.Path() / "data", messages_, std::move(settings));
    // One second of frames followed by a drain clears whatever the host posts while starting, so
    // later message counts belong to the test's own requests.
    RunFrames(*host, 1.0);
    Drain(messages_);
    return host;
  }

  // A 200 × 100 picture: red left quarter, green middle, blue right quarter.
  fs::path Picture(const char* name = "picked.png") {
    fs::path path = temp_.Path() / name;
    // The extension chooses the encoder, so a name ending in .jpg gives a real JPEG.
    Save(Pixels(200, 100, [](int x, int) { return x < 50    ? kRed
                                                  : x < 150 ? kGreen
                                                            : kBlue; }), path,
         fs::path(name).extension() == ".jpg");
    return path;
  }

  TempFolder temp_;
  HostMessages messages_;
};

TEST_F(HostPictures, SetPictureIsScaledIntoTheDataFolder) {
  DesktopHostSettings settings;
  settings.picturePath = Picture().string();
  auto host = MakeHost(settings);

  // The return value is empty even on success. The path of the finished picture comes as a
  // PhotoImage message.
  EXPECT_EQ(host->Call("GetPhotoImage", "64,32"), "");
  Received got = Drain(messages_);
  ASSERT_EQ(got.size(), 1u) << "a set picture answers at once";
  EXPECT_EQ(got[0].method, "PhotoImage");
  const fs::path first = got[0].arg;
  EXPECT_EQ(first, host->PictureFolder() / "pick-1.png");
  std::optional<Pixels> scaled = Load(first);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->w, 64);
  EXPECT_EQ(scaled->h, 32);
  // 200 × 100 to 64 × 32 keeps the whole picture at 3.125 source pixels per output pixel, so red
  // fills columns 0 to 15, green 16 to 47 and blue the rest.
  EXPECT_TRUE(Near(At(scaled->data, 64, 0, 16), kRed, 2));
  EXPECT_TRUE(Near(At(scaled->data, 64, 32, 16), kGreen, 2));
  EXPECT_TRUE(Near(At(scaled->data, 64, 63, 16), kBlue, 2));

  // The camera takes the same road; a new request never overwrites an earlier picture.
  host->Call("GetCameraImage", "30,30");
  got = Drain(messages_);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (HostMessage{"PhotoImage", (host->PictureFolder() / "pick-2.png").string()}));
  scaled = Load(got[0].arg);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->w, 30);
  // The square crop keeps source columns 50 to 149, exactly the green quarter-to-quarter band, so
  // red or blue here would mean an off-centre crop.
  for (int x : {3, 15, 26})
    EXPECT_TRUE(Near(At(scaled->data, 30, x, 15), kGreen, 2)) << "the square crop keeps the middle";
  EXPECT_TRUE(fs::exists(first));

  // JPEG in, PNG out.
  settings.picturePath = Picture("picked.jpg").string();
  host->SetSettings(settings);
  host->Call("GetPhotoImage", "20,10");
  got = Drain(messages_);
  ASSERT_EQ(got.size(), 1u);
  scaled = Load(got[0].arg);
  ASSERT_TRUE(scaled);
  // The bytes "PNG" follow the first byte of the PNG signature, so this checks the stored format
  // itself and not the file's extension.
  EXPECT_EQ(ReadAll(got[0].arg).substr(1, 3), "PNG");
  EXPECT_EQ(scaled->h, 10);
}

TEST_F(HostPictures, BadSizesAreRefused) {
  DesktopHostSettings settings;
  settings.picturePath = Picture().string();
  auto host = MakeHost(settings);
  LogCapture log;
  for (const char* arg : {"", "64", "0,32", "-5,32", "64,5000", "big,small", "64;32"}) {
    EXPECT_EQ(host->Call("GetCameraImage", arg), "") << arg;
  }
  // One error for each of the seven sizes above. Change the count along with the list.
  EXPECT_EQ(log.Errors(), 7);
  EXPECT_TRUE(log.Contains("GetCameraImage refused")) << log.Text();
  EXPECT_TRUE(Drain(messages_).empty());
  // The folder must not appear until there is a picture to put in it, so a refused request leaves
  // no trace on disk.
  EXPECT_FALSE(fs::exists(host->PictureFolder()));
}

TEST_F(HostPictures, UnusablePicturesPostNothing) {
  const fs::path text = temp_.Path() / "notes.png";
  // The name ends in .png on purpose: the content has to decide, not the extension.
  std::ofstream(text) << "not a picture at all";
  // A header that claims a picture too large to decode; the pixels never matter.
  Pixels small(8, 8, [](int, int) { return kRed; });
  Save(small, temp_.Path() / "small.png");
  std::string huge = ReadAll(temp_.Path() / "small.png");
  // A PNG stores its width at bytes 16 to 19, highest byte first: 0x23 * 256 + 0x28 = 9000, above
  // the 8192 limit.
  huge[16] = 0, huge[17] = 0, huge[18] = 0x23, huge[19] = 0x28;  // width 9000
  std::ofstream(temp_.Path() / "huge.png", std::ios::binary) << huge;
  const fs::path big = temp_.Path() / "big.png";
  { std::ofstream(big, std::ios::binary) << ReadAll(temp_.Path() / "small.png"); }
  // Growing the file keeps its valid PNG start, so size is the sole reason to refuse it, by a
  // single byte. The block above closes the stream first, so that its data is written before the
  // resize.
  fs::resize_file(big, kMaxPictureFileBytes + 1);
  std::string truncated = ReadAll(temp_.Path() / "small.png");
  // Signature and header chunk take 8 + 25 = 33 bytes, so 40 leave the size readable and cut the
  // image data. The file passes the earlier checks and fails in the decoder.
  truncated.resize(40);
  std::ofstream(temp_.Path() / "truncated.png", std::ios::binary) << truncated;

  const std::pair<fs::path, const char*> cases[] = {
      {temp_.Path() / "missing.png", "not a readable file"},
      {temp_.Path(), "not a readable file"},
      {"/dev/zero", "not a readable file"},
      {text, "not a PNG or JPEG"},
      {temp_.Path() / "huge.png", "more than 8192 px"},
      {big, "larger than 64 MB"},
      {temp_.Path() / "truncated.png", "cannot decode"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path.string());
    DesktopHostSettings settings;
    settings.picturePath = path.string();
    auto host = MakeHost(settings);
    // Capturing starts after MakeHost, so anything logged during start-up stays out of the error
    // count.
    LogCapture log;
    host->Call("GetPhotoImage", "64,64");
    EXPECT_TRUE(Drain(messages_).empty());
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains(reason)) << log.Text();
    EXPECT_FALSE(log.Contains(path.string())) << "the player's paths stay out of the log";
  }
}

TEST_F(HostPictures, WithoutADialogOrAPathNothingHappens) {
  auto host = MakeHost(DesktopHostSettings{});
  LogCapture log;
  host->Call("GetPhotoImage", "64,64");
  EXPECT_FALSE(host->PickingPicture());
  RunFrames(*host, 1.0);
  EXPECT_TRUE(Drain(messages_).empty());
  // Having no way to ask for a picture is logged but is not an error, unlike a refused size or an
  // unusable file.
  EXPECT_EQ(log.Errors(), 0);
  EXPECT_TRUE(log.Contains("no file dialog here")) << log.Text();
}

// A stand-in zenity on PATH answers as the player would; the loop keeps running meanwhile.
class HostPictureDialog : public HostPictures {
 protected:
  // Replaces the base SetUp rather than extending it, because PUZZLES_NO_BROWSER must be unset for
  // a dialog to open.
  void SetUp() override {
    unsetenv("PUZZLES_NO_BROWSER");
    const char* path = std::getenv("PATH");
    path_.emplace("PATH", (bin().string() + ":" + (path ? path : "")).c_str());
    display_.emplace("DISPLAY", ":99");
  }
  void TearDown() override {
    path_.reset();
    display_.reset();
  }
  fs::path bin() const { return temp_.Path() / "bin"; }

  // Steps frames until a message arrives or the dialog ends.
  Received Wait(DesktopHost& host) {
    Received got;
    // The dialog is a separate process, so the limit is in real time. It keeps a stuck dialog from
    // hanging the test run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (got.empty() && std::chrono::steady_clock::now() < deadline) {
      host.Update(1.0f / 60.0f);
      got = Drain(messages_);
      if (got.empty() && !host.PickingPicture()) {
        // Drains once more after seeing that the dialog has ended, so a message posted between the
        // first drain and that check is not lost.
        got = Drain(messages_);
        break;
      }
      // Gives the dialog's process time to run instead of spinning through frames.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return got;
  }

  // Optional because ScopedEnv can be neither copied nor assigned and has to be created in SetUp,
  // then reset in TearDown to restore the old values.
  std::optional<ScopedEnv> path_, display_;
};

TEST_F(HostPictureDialog, ThePickedFileIsUsed) {
  // The space in the name checks that the path the dialog prints is taken as a whole line, not
  // split into words.
  const fs::path picked = Picture("my photo.png");
  WriteScript(bin(), "zenity", "printf '%s\\n' '" + picked.string() + "'\n");
  auto host = MakeHost(DesktopHostSettings{});
  host->Call("GetPhotoImage", "64,32");
  EXPECT_TRUE(host->PickingPicture());
  // The refused second request also returns an empty string, so the proof is the single message
  // counted below.
  EXPECT_EQ(host->Call("GetPhotoImage", "64,32"), "") << "one dialog at a time";
  Received got = Wait(*host);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "PhotoImage");
  std::optional<Pixels> scaled = Load(got[0].arg);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->w, 64);
  EXPECT_EQ(scaled->h, 32);
}

TEST_F(HostPictureDialog, CancellingOrNoDialogPostsNothing) {
  {
    // zenity exits with 1 when the player cancels, and prints no path.
    WriteScript(bin(), "zenity", "exit 1\n");
    auto host = MakeHost(DesktopHostSettings{});
    LogCapture log;
    host->Call("GetPhotoImage", "64,32");
    EXPECT_TRUE(Wait(*host).empty());
    EXPECT_FALSE(host->PickingPicture());
    EXPECT_TRUE(log.Contains("no picture was chosen")) << log.Text();
  }
  {
    // The dialog is switched off in the settings.
    WriteScript(bin(), "zenity", "echo /should/not/run\n");
    DesktopHostSettings settings;
    settings.fileDialog = false;
    auto host = MakeHost(settings);
    host->Call("GetPhotoImage", "64,32");
    EXPECT_FALSE(host->PickingPicture());
  }
  {
    // Either variable could point to a usable screen, so both are removed. The fixture's DISPLAY
    // comes back at the end of the block.
    ScopedEnv noDisplay("DISPLAY", nullptr);
    ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
    auto host = MakeHost(DesktopHostSettings{});
    host->Call("GetPhotoImage", "64,32");
    EXPECT_FALSE(host->PickingPicture()) << "no display, no dialog";
  }
}

TEST_F(HostPictureDialog, ClosingTheHostEndsAnOpenDialog) {
  // `exec` makes the shell the sleeper, so ending the dialog process ends the wait.
  WriteScript(bin(), "zenity", "exec sleep 600\n");
  auto host = MakeHost(DesktopHostSettings{});
  host->Call("GetPhotoImage", "64,32");
  ASSERT_TRUE(host->PickingPicture());
  // Lets the shell start and turn into the sleeper, so the reset below meets a dialog that is
  // really running.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  host.reset();  // must not wait ten minutes
  // Ending the dialog this way counts as no choice, so no message may be left for the game.
  EXPECT_TRUE(Drain(messages_).empty());
}

}  // namespace
}  // namespace eng
