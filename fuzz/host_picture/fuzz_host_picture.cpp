// The host's picture message: the request's "x,y" argument and the picked file, through the
// same steps the desktop host takes (parse the request, check the header, decode, scale, write
// a PNG). The input is the argument, a line break, then the file's bytes.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/host/host_picture.h"
#include "fuzz/fuzz_image.h"
#include "fuzz/fuzz_support.h"

namespace {

std::filesystem::path g_source;
std::filesystem::path g_target;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  const std::string tag = std::to_string(::getpid());
  g_source = std::filesystem::temp_directory_path() / ("puzzles_fuzz_picture_" + tag + ".in");
  g_target = std::filesystem::temp_directory_path() / ("puzzles_fuzz_picture_" + tag) / "out.png";
  fuzz::RequireImageLibrary("fuzz_host_picture");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const size_t eol = text.find('\n');
  const std::string_view arg = text.substr(0, eol);
  const std::string_view file = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);

  std::optional<eng::PictureSize> size2 = eng::ParsePictureRequest(arg);
  if (size2 && (size2->width < 1 || size2->height < 1 || size2->width > eng::kMaxRequestedSide ||
                size2->height > eng::kMaxRequestedSide))
    fuzz::Broken("a request out of range was accepted");
  if (auto declared = eng::PeekPictureSize(file)) {
    if (declared->width < 1 || declared->height < 1) fuzz::Broken("a header of no pixels was accepted");
  }
  if (!size2) return 0;
  // The fuzzer explores the decoding, not the cost of large outputs: scale to at most 64 a side.
  eng::PictureSize want{std::min(size2->width, 64), std::min(size2->height, 64)};
  {
    std::ofstream out(g_source, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }
  std::string error;
  if (!eng::MakeScaledPicture(g_source, want, g_target, error) && error.empty())
    fuzz::Broken("a refused picture has no reason");
  std::error_code ec;
  std::filesystem::remove(g_target, ec);
  std::filesystem::remove(g_source, ec);
  return 0;
}
