// atlas_maker: rasterises a folder of SVG pictures and packs them into one texture atlas.
//
//   atlas_maker <svg folder> <out dir> <AtlasName> [--scale S] [--padding P] [--extrude E]
//               [--ppu N] [--pot]
//
// Writes <out dir>/<AtlasName>.png and <out dir>/<AtlasName>.json, the latter in the form the
// engine's Gfx::AtlasFromJson reads:
//   { "texture": "<AtlasName>.png", "pixelsPerUnit": 100,
//     "sprites": { "<file stem>": { "rect": [x, y, w, h], "pivot": [0.5, 0.5],
//                                    "border": [l, b, r, t] } } }
// rect is in pixels with the origin top-left. Each picture is drawn at its own size times --scale
// (default 1). The root <svg> element may carry two custom attributes:
//   data-border="l b r t"   9-slice borders in SVG user units (scaled like the picture)
//   data-pivot="x y"        pivot as a fraction of the sprite (default 0.5 0.5)
// Pictures are packed with a skyline packer, --padding pixels apart (default 2), and each one's
// edge pixels are repeated outwards --extrude pixels (default 1) so that filtering never samples a
// neighbour. --pot rounds the texture up to powers of two. Any error names the file and exits 1,
// which stops the build.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxTextureSide = 8192;

struct Options {
  fs::path svgDir;
  fs::path outDir;
  std::string name;
  double scale = 1.0;
  int padding = 2;
  int extrude = 1;
  double ppu = 100.0;
  bool pot = false;
};

struct Picture {
  std::string stem;
  fs::path file;
  int w = 0;
  int h = 0;
  double border[4] = {0, 0, 0, 0};  // l b r t, in pixels
  double pivot[2] = {0.5, 0.5};
  std::vector<uint32_t> pixels;  // premultiplied ARGB32, w*h
  int x = 0;                     // placement of the picture itself (inside its extruded cell)
  int y = 0;
};

void Fail(const std::string& message) { eng::LogError("atlas_maker: " + message); }

bool ParseNumber(const char* text, double& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

void PrintUsage() {
  std::fprintf(stderr,
               "usage: atlas_maker <svg folder> <out dir> <AtlasName> [--scale S] [--padding P]"
               " [--extrude E] [--ppu N] [--pot]\n");
}

std::optional<Options> ParseArgs(int argc, char** argv) {
  Options o;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    auto number = [&](double lo, double hi, double& out) {
      double v = 0;
      if (i + 1 >= argc || !ParseNumber(argv[i + 1], v) || v < lo || v > hi) {
        Fail(a + " needs a number between " + std::to_string(lo) + " and " + std::to_string(hi));
        return false;
      }
      out = v;
      i++;
      return true;
    };
    double v = 0;
    if (a == "--scale") {
      if (!number(0.01, 16, o.scale)) return std::nullopt;
    } else if (a == "--padding") {
      if (!number(0, 64, v)) return std::nullopt;
      o.padding = static_cast<int>(v);
    } else if (a == "--extrude") {
      if (!number(0, 16, v)) return std::nullopt;
      o.extrude = static_cast<int>(v);
    } else if (a == "--ppu") {
      if (!number(0.001, 100000, o.ppu)) return std::nullopt;
    } else if (a == "--pot") {
      o.pot = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      Fail("unknown option " + a);
      return std::nullopt;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 3) {
    PrintUsage();
    return std::nullopt;
  }
  o.svgDir = positional[0];
  o.outDir = positional[1];
  o.name = positional[2];
  if (o.name.empty() || o.name.find_first_of("/\\") != std::string::npos || o.name[0] == '.') {
    Fail("atlas name '" + o.name + "' must be a plain file name");
    return std::nullopt;
  }
  return o;
}

// The text of the root <svg ...> start tag, skipping the XML declaration, comments and doctype.
std::string RootTag(const std::string& text) {
  size_t i = 0;
  while ((i = text.find('<', i)) != std::string::npos) {
    if (text.compare(i, 4, "<!--") == 0) {
      size_t e = text.find("-->", i + 4);
      if (e == std::string::npos) return {};
      i = e + 3;
    } else if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0) {
      size_t e = text.find('>', i);
      if (e == std::string::npos) return {};
      i = e + 1;
    } else {
      // The first real element is the root; the tag ends at the first '>' outside quotes.
      char quote = 0;
      for (size_t j = i + 1; j < text.size(); j++) {
        char c = text[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          return text.substr(i, j - i + 1);
        }
      }
      return {};
    }
  }
  return {};
}

// Value of attribute `name` in a start tag, or nullopt when absent.
std::optional<std::string> Attribute(const std::string& tag, const std::string& name) {
  size_t i = 0;
  while ((i = tag.find(name, i)) != std::string::npos) {
    bool startsWord = i > 0 && std::isspace(static_cast<unsigned char>(tag[i - 1]));
    size_t j = i + name.size();
    while (j < tag.size() && std::isspace(static_cast<unsigned char>(tag[j]))) j++;
    if (startsWord && j < tag.size() && tag[j] == '=') {
      j++;
      while (j < tag.size() && std::isspace(static_cast<unsigned char>(tag[j]))) j++;
      if (j < tag.size() && (tag[j] == '"' || tag[j] == '\'')) {
        size_t e = tag.find(tag[j], j + 1);
        if (e != std::string::npos) return tag.substr(j + 1, e - j - 1);
      }
      return std::string();  // present but malformed: reported by the caller as a bad value
    }
    i += name.size();
  }
  return std::nullopt;
}

// Parses exactly `n` numbers separated by spaces or commas.
bool ParseList(const std::string& s, size_t n, double* out) {
  std::string t = s;
  std::replace(t.begin(), t.end(), ',', ' ');
  std::istringstream in(t);
  size_t count = 0;
  std::string word;
  while (in >> word) {
    double v = 0;
    if (count >= n || !ParseNumber(word.c_str(), v)) return false;
    out[count++] = v;
  }
  return count == n;
}

struct RsvgDeleter {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

// Loads, measures and rasterises one SVG. Returns false after logging an error naming the file.
bool Rasterise(const fs::path& file, double scale, Picture& pic) {
  const std::string fname = file.string();
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    Fail(fname + ": cannot read the file");
    return false;
  }
  GError* err = nullptr;
  std::unique_ptr<RsvgHandle, RsvgDeleter> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &err));
  if (!handle) {
    Fail(fname + ": not a readable SVG (" + (err ? err->message : "unknown error") + ")");
    if (err) g_error_free(err);
    return false;
  }
  rsvg_handle_set_dpi(handle.get(), 96.0);

  gboolean hasW = FALSE, hasH = FALSE, hasViewBox = FALSE;
  RsvgLength lw{}, lh{};
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(handle.get(), &hasW, &lw, &hasH, &lh, &hasViewBox, &viewBox);
  double w = 0, h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &w, &h)) {
    if (!hasViewBox) {
      Fail(fname + ": no size (give the root <svg> width and height, or a viewBox)");
      return false;
    }
    w = viewBox.width;
    h = viewBox.height;
  }
  if (!(w > 0) || !(h > 0)) {
    Fail(fname + ": picture has no area");
    return false;
  }
  pic.w = static_cast<int>(std::ceil(w * scale - 1e-6));
  pic.h = static_cast<int>(std::ceil(h * scale - 1e-6));
  if (pic.w <= 0 || pic.h <= 0 || pic.w > kMaxTextureSide || pic.h > kMaxTextureSide) {
    Fail(fname + ": scaled size " + std::to_string(pic.w) + "x" + std::to_string(pic.h) + " is out of range");
    return false;
  }

  // User units map to pixels through the viewBox when there is one, else one unit is one px.
  double unitX = hasViewBox && viewBox.width > 0 ? pic.w / viewBox.width : scale;
  double unitY = hasViewBox && viewBox.height > 0 ? pic.h / viewBox.height : scale;
  std::string root = RootTag(text);
  if (auto b = Attribute(root, "data-border")) {
    double v[4];
    if (!ParseList(*b, 4, v) || std::any_of(v, v + 4, [](double x) { return x < 0; })) {
      Fail(fname + ": data-border must be four non-negative numbers \"l b r t\", got \"" + *b + "\"");
      return false;
    }
    pic.border[0] = std::round(v[0] * unitX);
    pic.border[1] = std::round(v[1] * unitY);
    pic.border[2] = std::round(v[2] * unitX);
    pic.border[3] = std::round(v[3] * unitY);
    if (pic.border[0] + pic.border[2] > pic.w || pic.border[1] + pic.border[3] > pic.h) {
      Fail(fname + ": data-border is larger than the picture");
      return false;
    }
  }
  if (auto p = Attribute(root, "data-pivot")) {
    if (!ParseList(*p, 2, pic.pivot)) {
      Fail(fname + ": data-pivot must be two numbers \"x y\", got \"" + *p + "\"");
      return false;
    }
  }

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pic.w, pic.h);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, static_cast<double>(pic.w), static_cast<double>(pic.h)};
  gboolean ok = rsvg_handle_render_document(handle.get(), cr, &viewport, &err);
  cairo_destroy(cr);
  if (!ok) {
    Fail(fname + ": rendering failed (" + (err ? err->message : "unknown error") + ")");
    if (err) g_error_free(err);
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  pic.pixels.resize(static_cast<size_t>(pic.w) * pic.h);
  for (int row = 0; row < pic.h; row++) {
    std::memcpy(&pic.pixels[static_cast<size_t>(row) * pic.w], data + static_cast<size_t>(row) * stride,
                static_cast<size_t>(pic.w) * 4);
  }
  cairo_surface_destroy(surface);
  return true;
}

struct Cell {
  int w = 0;
  int h = 0;
  int x = 0;
  int y = 0;
};

// Skyline bottom-left packing into a strip `binWidth` wide. Cells are placed in the given order;
// returns the used height, or -1 when a cell is wider than the strip.
int PackSkyline(std::vector<Cell>& cells, const std::vector<size_t>& order, int binWidth) {
  struct Seg {
    int x, y, w;
  };
  std::vector<Seg> sky{{0, 0, binWidth}};
  int height = 0;
  for (size_t idx : order) {
    Cell& c = cells[idx];
    if (c.w > binWidth) return -1;
    int bestY = INT32_MAX, bestX = 0;
    size_t bestI = 0;
    for (size_t i = 0; i < sky.size(); i++) {
      if (sky[i].x + c.w > binWidth) break;
      int y = 0;
      int covered = 0;
      for (size_t k = i; k < sky.size() && covered < c.w; k++) {
        y = std::max(y, sky[k].y);
        covered = sky[k].x + sky[k].w - sky[i].x;
      }
      if (y < bestY) {  // lowest spot wins; scanning left to right keeps the leftmost on ties
        bestY = y;
        bestX = sky[i].x;
        bestI = i;
      }
    }
    c.x = bestX;
    c.y = bestY;
    height = std::max(height, bestY + c.h);
    // Raise the skyline under the new cell: insert its segment, trim the ones it covers.
    Seg top{bestX, bestY + c.h, c.w};
    sky.insert(sky.begin() + static_cast<long>(bestI), top);
    size_t i = bestI + 1;
    while (i < sky.size()) {
      int end = top.x + top.w;
      if (sky[i].x >= end) break;
      int segEnd = sky[i].x + sky[i].w;
      if (segEnd <= end) {
        sky.erase(sky.begin() + static_cast<long>(i));
      } else {
        sky[i].w = segEnd - end;
        sky[i].x = end;
        break;
      }
    }
    for (size_t k = 0; k + 1 < sky.size();) {
      if (sky[k].y == sky[k + 1].y) {
        sky[k].w += sky[k + 1].w;
        sky.erase(sky.begin() + static_cast<long>(k) + 1);
      } else {
        k++;
      }
    }
  }
  return height;
}

int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Packs every picture; sets pic.x/y and returns the texture size, or nullopt when it cannot fit.
std::optional<std::pair<int, int>> Pack(std::vector<Picture>& pics, const Options& o) {
  // Each cell reserves its extruded picture plus the padding on its right and bottom; the strip is
  // one padding wider so the last column needs no trailing gap.
  std::vector<Cell> cells(pics.size());
  int maxW = 0, sumW = 0;
  for (size_t i = 0; i < pics.size(); i++) {
    cells[i].w = pics[i].w + 2 * o.extrude + o.padding;
    cells[i].h = pics[i].h + 2 * o.extrude + o.padding;
    maxW = std::max(maxW, cells[i].w);
    sumW += cells[i].w;
  }
  std::vector<size_t> order(pics.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return cells[a].h != cells[b].h ? cells[a].h > cells[b].h : cells[a].w > cells[b].w;
  });

  // Try a range of strip widths. Among the textures within 5 % of the smallest area keep the one
  // with the shortest longest side: a hundred equal thumbnails would otherwise pack into a tall
  // strip that phones with a 4096-pixel texture limit cannot load.
  std::vector<int> strips;
  int lo = maxW, hi = std::min(sumW, kMaxTextureSide + o.padding);
  int step = std::max(1, (hi - lo) / 256);
  for (int strip = lo; strip < hi; strip += step) strips.push_back(strip);
  strips.push_back(hi);
  struct Trial {
    int strip, w, h;
    long long area;
  };
  std::vector<Trial> trials;
  for (int strip : strips) {
    std::vector<Cell> trial = cells;
    if (PackSkyline(trial, order, strip) < 0) continue;
    int texW = 0, texH = 0;
    for (const Cell& c : trial) {
      texW = std::max(texW, c.x + c.w - o.padding);
      texH = std::max(texH, c.y + c.h - o.padding);
    }
    if (o.pot) {
      texW = NextPow2(texW);
      texH = NextPow2(texH);
    }
    if (texW > kMaxTextureSide || texH > kMaxTextureSide) continue;
    trials.push_back({strip, texW, texH, static_cast<long long>(texW) * texH});
  }
  long long bestArea = -1;
  for (const Trial& t : trials) bestArea = bestArea < 0 ? t.area : std::min(bestArea, t.area);
  int bestW = 0, bestH = 0, bestStrip = 0;
  for (const Trial& t : trials) {
    if (t.area * 100 > bestArea * 105) continue;
    int side = std::max(t.w, t.h), bestSide = std::max(bestW, bestH);
    if (bestW == 0 || side < bestSide ||
        (side == bestSide && t.area < static_cast<long long>(bestW) * bestH)) {
      bestW = t.w;
      bestH = t.h;
      bestStrip = t.strip;
    }
  }
  if (bestArea < 0) return std::nullopt;
  PackSkyline(cells, order, bestStrip);
  for (size_t i = 0; i < pics.size(); i++) {
    pics[i].x = cells[i].x + o.extrude;
    pics[i].y = cells[i].y + o.extrude;
  }
  return std::make_pair(bestW, bestH);
}

// Copies each picture into the atlas and repeats its edge pixels `e` pixels outwards.
void Blit(uint32_t* dst, int dstStride, const Picture& p, int e) {
  for (int y = -e; y < p.h + e; y++) {
    int sy = std::clamp(y, 0, p.h - 1);
    uint32_t* row = dst + static_cast<size_t>(p.y + y) * dstStride;
    const uint32_t* src = &p.pixels[static_cast<size_t>(sy) * p.w];
    for (int x = -e; x < p.w + e; x++) row[p.x + x] = src[std::clamp(x, 0, p.w - 1)];
  }
}

int Run(int argc, char** argv) {
  auto opts = ParseArgs(argc, argv);
  if (!opts) return 2;
  const Options& o = *opts;
  std::error_code ec;
  if (!fs::is_directory(o.svgDir, ec)) {
    Fail(o.svgDir.string() + ": not a folder");
    return 1;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(o.svgDir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".svg") files.push_back(entry.path());
  }
  if (ec) {
    Fail(o.svgDir.string() + ": cannot list the folder (" + ec.message() + ")");
    return 1;
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    Fail(o.svgDir.string() + ": no .svg files, nothing to pack");
    return 1;
  }

  std::vector<Picture> pics;
  for (const fs::path& f : files) {
    Picture p;
    p.stem = f.stem().string();
    p.file = f;
    if (!Rasterise(f, o.scale, p)) return 1;
    pics.push_back(std::move(p));
  }

  auto size = Pack(pics, o);
  if (!size) {
    Fail(o.svgDir.string() + ": pictures do not fit in a " + std::to_string(kMaxTextureSide) + "px texture");
    return 1;
  }
  auto [texW, texH] = *size;

  cairo_surface_t* atlas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, texW, texH);
  if (cairo_surface_status(atlas) != CAIRO_STATUS_SUCCESS) {
    Fail("cannot allocate a " + std::to_string(texW) + "x" + std::to_string(texH) + " texture");
    cairo_surface_destroy(atlas);
    return 1;
  }
  cairo_surface_flush(atlas);
  unsigned char* data = cairo_image_surface_get_data(atlas);
  int stride = cairo_image_surface_get_stride(atlas);
  std::memset(data, 0, static_cast<size_t>(stride) * texH);
  for (const Picture& p : pics) Blit(reinterpret_cast<uint32_t*>(data), stride / 4, p, o.extrude);
  cairo_surface_mark_dirty(atlas);

  fs::create_directories(o.outDir, ec);
  const fs::path png = o.outDir / (o.name + ".png");
  const fs::path json = o.outDir / (o.name + ".json");
  cairo_status_t st = cairo_surface_write_to_png(atlas, png.c_str());
  cairo_surface_destroy(atlas);
  if (st != CAIRO_STATUS_SUCCESS) {
    Fail(png.string() + ": cannot write (" + cairo_status_to_string(st) + ")");
    return 1;
  }

  nlohmann::ordered_json doc;
  doc["texture"] = o.name + ".png";
  doc["pixelsPerUnit"] = o.ppu;
  doc["sprites"] = nlohmann::ordered_json::object();
  for (const Picture& p : pics) {
    nlohmann::ordered_json s;
    s["rect"] = {p.x, p.y, p.w, p.h};
    s["pivot"] = {p.pivot[0], p.pivot[1]};
    s["border"] = {static_cast<int>(p.border[0]), static_cast<int>(p.border[1]),
                   static_cast<int>(p.border[2]), static_cast<int>(p.border[3])};
    doc["sprites"][p.stem] = std::move(s);
  }
  std::ofstream out(json, std::ios::binary | std::ios::trunc);
  out << doc.dump(2) << "\n";
  out.close();
  if (!out) {
    Fail(json.string() + ": cannot write");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
