/*
 * Holds a table of hand-drawn figures and expands it into a flat list of stroke drawings on a grid
 * where column 4 is the axis of symmetry and rows count downwards. Each table entry is a lambda
 * that draws one size of a figure plus the optional parts named by a bit mask. The library
 * function runs every entry over its sizes and masks, gives each run a fresh drawing through a
 * borrowed pen, and keeps the drawing when the lambda returns true. Strokes go in exactly as
 * drawn, so they may overlap, repeat, cross or leave the 0 to 8 column range. The order of the
 * table, then size, then mask fixes the order of the result.
 */
#include "game/modes/game1/tools/levelgen/shapes.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace levelgen {
namespace {

using P = std::pair<int, int>;

// Draws strokes; M() also draws the mirror image about column 4.
struct Pen {
  // Borrowed, not owned: it must point at a live Drawing before any call, since L, M and Pin
  // dereference it without a check.
  Drawing* d = nullptr;
  // Joins consecutive points, so n points give n - 1 strokes and a lone point gives none. A closed
  // shape must repeat its first point at the end. Keeping a pointer to the previous point is fine
  // because the list outlives the loop.
  void L(std::initializer_list<P> pts) {
    const P* prev = nullptr;
    for (const P& p : pts) {
      if (prev) d->strokes.push_back({prev->first, prev->second, p.first, p.second});
      prev = &p;
    }
  }
  // Draws the path as given, then again with each column c replaced by 8 - c. A path that ends on
  // column 4 therefore meets its mirror: {4,0}, {2,2}, {4,4} also gives {4,0}, {6,2}, {4,4}, a
  // closed diamond. A stroke lying wholly on column 4 would be stored twice, which is why centre
  // lines mostly go through L.
  void M(std::initializer_list<P> pts) {
    L(pts);
    const P* prev = nullptr;
    for (const P& p : pts) {
      if (prev) d->strokes.push_back({8 - prev->first, prev->second, 8 - p.first, p.second});
      prev = &p;
    }
  }
  // Stores the point as it is; nothing checks that it lies on a stroke, so the caller has to work
  // out a point on the figure.
  void Pin(int c, int r) { d->pins.push_back({c, r}); }
  // Pins a point and its mirror. On column 4 the two coincide, so the same pin is stored twice.
  void MPin(int c, int r) { Pin(c, r), Pin(8 - c, r); }
};

// A family draws size `s` with the extras of bit mask `m`; false skips a combination that does
// not fit.
struct Family {
  // Becomes the family of each drawing. Names need not be unique: two entries are called hexagon,
  // and their variant texts overlap too, so family plus variant does not identify one drawing.
  const char* name;
  // Number of sizes; s runs from 0 to sizes - 1. The lambdas index their tables with s unchecked,
  // so raising this means lengthening every table in the lambda.
  int sizes;
  // Number of mask bits, not of combinations: 3 extras means masks 0 to 7 are tried for each size.
  int extras;
  // May return false after it has already drawn something, because the caller then throws the
  // whole drawing away.
  std::function<bool(Pen&, int s, int m)> draw;
};

// Builds the table anew on each call. Adding or moving an entry shifts the position of every later
// drawing in the library, while changes at the end leave the earlier ones where they were.
std::vector<Family> Families() {
  std::vector<Family> f;
  // Six sizes and two extras give 24 attempts. Bit 1 is the centre line, bit 2 the inner triangle.
  f.push_back({"triangle", 6, 2, [](Pen& p, int s, int m) {
                 const int hw[] = {2, 3, 4, 2, 4, 3}, h[] = {2, 3, 4, 4, 6, 6};
                 p.M({{4, 0}, {4 - hw[s], h[s]}, {4, h[s]}});
                 if (m & 1) p.L({{4, 0}, {4, h[s]}});
                 if (m & 2) {
                   // The inner triangle joins the midpoints of the sides, which are grid points
                   // only when half-width and height are both even. Size 2 (4 by 4) gets a = 2, y
                   // = 2; sizes 1 and 5, with half-width 3, are skipped.
                   if (hw[s] % 2 || h[s] % 2) return false;
                   const int a = 4 - hw[s] / 2, y = h[s] / 2;
                   p.M({{a, y}, {4, y}}), p.M({{a, y}, {4, h[s]}});
                 }
                 return true;
               }});
  f.push_back({"diamond", 8, 3, [](Pen& p, int s, int m) {
                 // Half-width and half-height, so the figure is 2 * hh rows tall and its side
                 // corners sit on row hh.
                 const int hw[] = {2, 2, 3, 3, 4, 4, 2, 3}, hh[] = {2, 3, 3, 4, 4, 6, 5, 6};
                 const int w = hw[s], v = hh[s];
                 p.M({{4, 0}, {4 - w, v}, {4, 2 * v}});
                 if (m & 1) p.L({{4 - w, v}, {4 + w, v}});
                 if (m & 2) p.L({{4, 0}, {4, 2 * v}});
                 if (m & 4) {
                   // The inner rectangle has its corners at the midpoints of the four sides, so
                   // both halves must be even. Only sizes 0, 4 and 5 pass; size 4 gets corners (2,
                   // 2) and (6, 6).
                   if (w % 2 || v % 2) return false;
                   p.M({{4, v / 2}, {4 - w / 2, v / 2}, {4 - w / 2, 3 * v / 2}, {4, 3 * v / 2}});
                 }
                 return true;
               }});
  f.push_back({"house", 8, 4, [](Pen& p, int s, int m) {
                 const int hw[] = {2, 2, 3, 3, 4, 4, 3, 4}, roof[] = {2, 2, 2, 3, 3, 4, 2, 2},
                           wall[] = {2, 3, 3, 4, 4, 5, 5, 6};
                 // t is the row of the eaves and b the row of the ground: size 2 has roof 2 and
                 // wall 3, so t = 2 and b = 5.
                 const int w = hw[s], t = roof[s], b = roof[s] + wall[s];
                 p.M({{4, 0}, {4 - w, t}, {4 - w, b}, {4, b}});
                 if (m & 1) p.L({{4 - w, t}, {4 + w, t}});
                 if (m & 2) p.L({{4 - w, t}, {4 + w, b}}), p.L({{4 + w, t}, {4 - w, b}});
                 if (m & 4) {
                   // The door is two rows high. With a wall of 2, as in size 0, its top would fall
                   // on the eaves row, so that size goes without.
                   if (wall[s] < 3 || w < 2) return false;
                   p.M({{3, b}, {3, b - 2}, {4, b - 2}});
                 }
                 if (m & 8) {
                   // Each window is one cell, one column in from the wall. At half-width 3 they
                   // cover columns 2 to 3 and 5 to 6; at half-width 2 they would both touch column
                   // 4 and merge.
                   if (w < 3) return false;  // a window each side
                   p.M({{4 - w + 1, t + 1},
                        {4 - w + 2, t + 1},
                        {4 - w + 2, t + 2},
                        {4 - w + 1, t + 2},
                        {4 - w + 1, t + 1}});
                 }
                 return true;
               }});
  f.push_back({"envelope", 6, 2, [](Pen& p, int s, int m) {
                 const int hw[] = {3, 4, 4, 3, 2, 4}, h[] = {4, 5, 6, 5, 4, 8}, v[] = {2, 3, 3, 3, 2, 4};
                 p.M({{4, 0}, {4 - hw[s], 0}, {4 - hw[s], h[s]}, {4, h[s]}});
                 // The top flap: both slanted strokes meet on the axis at row v[s].
                 p.M({{4 - hw[s], 0}, {4, v[s]}});
                 if (m & 1) p.M({{4 - hw[s], h[s]}, {4, h[s] - v[s]}});
                 if (m & 2) {
                   // With both flaps drawn the vertical joins their tips. Where h is twice v, as
                   // in sizes 0, 2, 4 and 5, the tips are the same point and the stroke would have
                   // no length.
                   if (h[s] - v[s] == v[s] && (m & 1)) return false;
                   // Without the lower flap the vertical runs on to the bottom edge. In sizes 1
                   // and 3 the flaps cross (v = 3, h - v = 2), so with both it is a one-row stroke
                   // drawn upwards.
                   p.L({{4, v[s]}, {4, (m & 1) ? h[s] - v[s] : h[s]}});
                 }
                 return true;
               }});
  f.push_back({"star", 3, 2, [](Pen& p, int s, int m) {
                 // The tips are listed as top, left, right, lower left, lower right. The index
                 // orders below rely on this.
                 const P tips[3][5] = {{{4, 0}, {0, 4}, {8, 4}, {1, 11}, {7, 11}},
                                       {{4, 0}, {0, 3}, {8, 3}, {2, 9}, {6, 9}},
                                       {{4, 0}, {1, 3}, {7, 3}, {2, 7}, {6, 7}}};
                 const P* t = tips[s];
                 // Visits the tips by skipping a neighbour each time, which gives the five
                 // crossing strokes in one closed path.
                 p.L({t[0], t[3], t[2], t[1], t[4], t[0]});
                 // Visits the same tips in order around the figure, which gives the outer ring.
                 if (m & 1) p.L({t[0], t[2], t[4], t[3], t[1], t[0]});
                 if (m & 2) {
                   // The stand hangs from the two lower tips and needs the ring's bottom edge to
                   // close it into a triangle, so bit 2 alone is skipped and masks 0, 1 and 3
                   // remain.
                   if (!(m & 1)) return false;
                   p.L({t[3], {4, t[3].second + 2}, t[4]});  // a stand
                 }
                 return true;
               }});
  f.push_back({"heart", 3, 2, [](Pen& p, int s, int m) {
                 int top = 0, bottom = 0, wide = 0;
                 // The comma operator keeps the three assignments inside the if without braces.
                 // top, bottom and wide have to match corners of the outline of the same size,
                 // since the extras below run between them.
                 if (s == 0)
                   p.M({{4, 2}, {3, 0}, {1, 0}, {0, 2}, {0, 4}, {4, 9}}), top = 2, bottom = 9, wide = 2;
                 if (s == 1)
                   p.M({{4, 2}, {3, 1}, {2, 1}, {1, 2}, {1, 4}, {4, 8}}), top = 2, bottom = 8, wide = 4;
                 if (s == 2)
                   p.M({{4, 1}, {3, 0}, {2, 0}, {1, 1}, {1, 2}, {4, 5}}), top = 1, bottom = 5, wide = 2;
                 if (m & 1) p.L({{4, top}, {4, bottom}});
                 // The bar runs between the side corners, which lie on column 0 in size 0 and on
                 // column 1 in the others; wide is the row of such a corner.
                 if (m & 2) p.L({{s == 0 ? 0 : 1, wide}, {s == 0 ? 8 : 7, wide}});
                 return true;
               }});
  f.push_back({"arrow", 6, 3, [](Pen& p, int s, int m) {
                 const int hw[] = {3, 4, 2, 3, 4, 4}, hh[] = {3, 4, 2, 3, 4, 3}, sw[] = {1, 1, 1, 1, 2, 2},
                           len[] = {4, 6, 4, 7, 6, 7};
                 // y is the row where the head ends and b the foot of the shaft; len counts from
                 // the head, not from the tip.
                 const int y = hh[s], b = hh[s] + len[s];
                 p.M({{4, 0}, {4 - hw[s], y}, {4 - sw[s], y}, {4 - sw[s], b}, {4, b}});
                 if (m & 1) p.L({{4 - sw[s], y}, {4 + sw[s], y}});
                 if (m & 2) p.L({{4, 0}, {4, b}});
                 // The middle of the shaft, rounded down: size 3 has y = 3 and b = 10, so the bar
                 // falls on row 6.
                 if (m & 4) p.L({{4 - sw[s], (y + b) / 2}, {4 + sw[s], (y + b) / 2}});
                 return true;
               }});
  f.push_back({"tree", 3, 3, [](Pen& p, int s, int m) {
                 if (s == 0) p.M({{4, 0}, {2, 3}, {3, 3}, {1, 6}, {3, 6}, {0, 9}, {3, 9}, {3, 11}, {4, 11}});
                 if (s == 1) p.M({{4, 0}, {1, 4}, {3, 4}, {0, 8}, {3, 8}, {3, 10}, {4, 10}});
                 if (s == 2) p.M({{4, 0}, {2, 3}, {3, 3}, {1, 6}, {3, 6}, {3, 8}, {4, 8}});
                 // The rows where the outline steps back in to column 3. They repeat numbers from
                 // the outlines above, so a change to one needs the same change to the other.
                 const std::vector<int> tiers = s == 0   ? std::vector<int>{3, 6, 9}
                                                : s == 1 ? std::vector<int>{4, 8}
                                                         : std::vector<int>{3, 6};
                 const int bottom = s == 0 ? 11 : s == 1 ? 10 : 8;
                 if (m & 1) {
                   // Closes each tier by joining its two inner corners on columns 3 and 5.
                   for (int t : tiers) p.L({{3, t}, {5, t}});
                 }
                 // Splits the trunk from the last tier down to the ground; bit 4 does the same for
                 // the top tier.
                 if (m & 2) p.L({{4, tiers.back()}, {4, bottom}});
                 if (m & 4) p.L({{4, 0}, {4, tiers.front()}});
                 return true;
               }});
  f.push_back({"crown", 3, 2, [](Pen& p, int s, int m) {
                 int band = 0, bottom = 0;
                 if (s == 0) p.M({{4, 0}, {3, 3}, {1, 1}, {1, 6}, {4, 6}}), band = 4, bottom = 6;
                 if (s == 1) p.M({{4, 1}, {2, 4}, {0, 0}, {0, 7}, {4, 7}}), band = 5, bottom = 7;
                 if (s == 2)
                   p.M({{4, 0}, {3, 3}, {2, 0}, {1, 3}, {0, 0}, {0, 6}, {4, 6}}), band = 4, bottom = 6;
                 // The outer wall is on column 1 in size 0 and on column 0 in the others, and the
                 // band has to end on it.
                 const int side = s == 0 ? 1 : 0;
                 if (m & 1) p.L({{side, band}, {8 - side, band}});
                 if (m & 2) {
                   // The slanted strokes form a small peak on the base, from columns 3 and 5 up to
                   // the axis one row higher; the pin marks the base point below it.
                   p.Pin(4, bottom);
                   p.M({{3, bottom}, {4, bottom - 1}});
                 }
                 return true;
               }});
  f.push_back({"gem", 5, 3, [](Pen& p, int s, int m) {
                 const int t[] = {2, 1, 2, 1, 2}, g[] = {4, 3, 4, 4, 3}, ch[] = {2, 2, 3, 2, 1},
                           ph[] = {6, 5, 7, 6, 5};
                 // ch is the height of the slanted top and ph that of the point below it: size 0
                 // gives 2 + 6 = 8.
                 const int bottom = ch[s] + ph[s];
                 p.M({{4, 0}, {4 - t[s], 0}, {4 - g[s], ch[s]}, {4, bottom}});
                 if (m & 1) p.L({{4 - g[s], ch[s]}, {4 + g[s], ch[s]}});
                 // The facets run from the ends of the top edge to the bottom point, where they
                 // meet the sides.
                 if (m & 2) p.M({{4 - t[s], 0}, {4, bottom}});
                 if (m & 4) {
                   p.Pin(4, 0);
                   p.L({{4, 0}, {4, bottom}});
                 }
                 return true;
               }});
  f.push_back({"letterA", 5, 1, [](Pen& p, int s, int m) {
                 const int k[] = {3, 2, 4, 4, 3}, j[] = {2, 1, 2, 3, 1};
                 // The legs drop three rows for every column, so the crossbar corner lies exactly
                 // on the leg: size 2 passes (2, 6) on its way to (0, 12). This needs j smaller
                 // than k in each size.
                 p.M({{4, 0}, {4 - j[s], 3 * j[s]}, {4 - k[s], 3 * k[s]}});
                 p.L({{4 - j[s], 3 * j[s]}, {4 + j[s], 3 * j[s]}});
                 if (m & 1) p.L({{4 - k[s], 3 * k[s]}, {4 + k[s], 3 * k[s]}});
                 return true;
               }});
  f.push_back({"letterM", 6, 2, [](Pen& p, int s, int m) {
                 const int h[] = {8, 6, 10, 7, 9, 6}, d[] = {4, 3, 5, 4, 6, 6};
                 p.M({{0, h[s]}, {0, 0}, {4, d[s]}});
                 if (m & 1) p.L({{0, h[s]}, {8, h[s]}});
                 if (m & 2) {
                   // The stem goes from the middle dip to the base. In size 5 the dip is already
                   // at the base (6 and 6), leaving no room for it.
                   if (d[s] >= h[s]) return false;
                   p.L({{4, d[s]}, {4, h[s]}});
                 }
                 return true;
               }});
  f.push_back({"letterW", 5, 2, [](Pen& p, int s, int m) {
                 const int h[] = {8, 6, 10, 7, 9}, d[] = {3, 2, 4, 3, 5};
                 p.M({{0, 0}, {2, h[s]}, {4, d[s]}});
                 if (m & 1) p.L({{0, 0}, {8, 0}});
                 // The stem starts at the top row whether or not bit 1 has drawn the top bar that
                 // it would meet there.
                 if (m & 2) p.L({{4, 0}, {4, d[s]}}), p.Pin(4, 0);
                 return true;
               }});
  f.push_back({"letterH", 3, 2, [](Pen& p, int s, int m) {
                 const int hw[] = {3, 2, 4}, h[] = {8, 6, 10};
                 p.M({{4 - hw[s], 0}, {4 - hw[s], h[s]}});
                 // All three heights are even, so the crossbar sits exactly halfway; the braces of
                 // both extras end at its centre.
                 p.L({{4 - hw[s], h[s] / 2}, {4 + hw[s], h[s] / 2}});
                 if (m & 1) p.M({{4 - hw[s], 0}, {4, h[s] / 2}});
                 if (m & 2) p.M({{4 - hw[s], h[s]}, {4, h[s] / 2}});
                 return true;
               }});
  f.push_back({"octagon", 4, 3, [](Pen& p, int s, int m) {
                 const int cut[] = {2, 2, 3, 1}, hw[] = {4, 3, 4, 2}, h[] = {8, 6, 10, 4};
                 const int w = hw[s], c = cut[s], H = h[s];
                 // The corners are cut at 45 degrees, c columns by c rows. Size 0 (w 4, c 2, H 8)
                 // goes (4, 0), (2, 0), (0, 2), (0, 6), (2, 8), (4, 8).
                 p.M({{4, 0}, {4 - w + c, 0}, {4 - w, c}, {4 - w, H - c}, {4 - w + c, H}, {4, H}});
                 if (m & 1) p.L({{4, 0}, {4, H}}), p.Pin(4, 0), p.Pin(4, H);
                 if (m & 2) p.L({{4 - w, c}, {4 + w, c}}), p.L({{4 - w, H - c}, {4 + w, H - c}});
                 if (m & 4) {
                   // The middle bar needs a whole row. All four heights are even now, so this
                   // matters only once an odd one is added.
                   if (H % 2) return false;
                   p.MPin(4 - w, H / 2);
                   p.L({{4 - w, H / 2}, {4 + w, H / 2}});
                 }
                 return true;
               }});
  f.push_back({"rocket", 2, 3, [](Pen& p, int s, int m) {
                 const int nose = s == 0 ? 3 : 2, b = s == 0 ? 9 : 8;
                 p.M({{4, 0}, {2, nose}, {2, b}, {4, b}});
                 // The fins start three rows above the base and come back to the body's bottom
                 // corner, closing a triangle on each side.
                 p.M({{2, b - 3}, {0, b}, {2, b}});
                 if (m & 1) p.L({{2, nose}, {6, nose}});
                 // A diamond-shaped porthole on columns 3 to 5, starting one row under the nose
                 // line so the two do not touch.
                 if (m & 2) p.M({{4, nose + 1}, {3, nose + 2}, {4, nose + 3}});
                 // The flame is a V below the base, from the pinned points on columns 3 and 5 to a
                 // tip two rows down.
                 if (m & 4) p.MPin(3, b), p.M({{3, b}, {4, b + 2}});
                 return true;
               }});
  f.push_back({"bell", 2, 3, [](Pen& p, int s, int m) {
                 const int lip = s == 0 ? 8 : 7;
                 if (s == 0) p.M({{4, 0}, {3, 1}, {2, 3}, {2, 6}, {0, lip}, {4, lip}});
                 if (s == 1) p.M({{4, 0}, {2, 1}, {2, 5}, {1, lip}, {4, lip}});
                 if (m & 1) p.Pin(4, lip), p.L({{4, lip}, {4, lip + 2}});
                 // The loop on top uses rows -1 and -2. Rows are stored as drawn, so code that
                 // reads a drawing must not assume that it starts at row 0.
                 if (m & 2) p.M({{4, 0}, {3, -1}, {4, -2}});
                 if (m & 4) {
                   // The bar joins the corners where the side starts to flare, which are on row 6
                   // in size 0 and row 5 in size 1.
                   if (s == 0)
                     p.L({{2, 6}, {6, 6}});
                   else
                     p.L({{2, 5}, {6, 5}});
                 }
                 return true;
               }});
  f.push_back({"hourglass", 3, 3, [](Pen& p, int s, int m) {
                 const int hw[] = {3, 2, 4}, h[] = {5, 4, 6};
                 p.M({{4 - hw[s], 0}, {4, h[s]}, {4 - hw[s], 2 * h[s]}});
                 p.L({{4 - hw[s], 0}, {4 + hw[s], 0}}), p.L({{4 - hw[s], 2 * h[s]}, {4 + hw[s], 2 * h[s]}});
                 if (m & 1) {
                   // The posts stand one column outside the glass. Size 2 already fills columns 0
                   // to 8, so it has no room for them.
                   if (hw[s] + 1 > 4) return false;
                   p.M({{4 - hw[s] - 1, 0}, {4 - hw[s] - 1, 2 * h[s]}});
                   // The wider plates lie over the top and bottom bars drawn above, so these
                   // strokes overlap on purpose of the frame reaching its posts.
                   p.L({{4 - hw[s] - 1, 0}, {4 + hw[s] + 1, 0}}),
                       p.L({{4 - hw[s] - 1, 2 * h[s]}, {4 + hw[s] + 1, 2 * h[s]}});
                 }
                 if (m & 2) p.L({{4, h[s]}, {4, 2 * h[s]}}), p.Pin(4, 2 * h[s]);
                 if (m & 4) {
                   // The bar joins points halfway down the upper sides, so both numbers must be
                   // even: size 1 (2 by 4) gets (3, 2) to (5, 2), and size 0 (3 by 5) is skipped.
                   if (hw[s] % 2 || h[s] % 2) return false;
                   p.L({{4 - hw[s] / 2, h[s] / 2}, {4 + hw[s] / 2, h[s] / 2}});
                 }
                 return true;
               }});
  f.push_back({"butterfly", 2, 2, [](Pen& p, int s, int m) {
                 const int b = s == 0 ? 10 : 8;
                 p.L({{4, 2}, {4, b}});
                 if (s == 0) p.M({{4, 3}, {0, 0}, {1, 6}, {4, 6}}), p.M({{4, 6}, {1, 10}, {4, 9}});
                 if (s == 1) p.M({{4, 3}, {1, 1}, {1, 5}, {4, 5}}), p.M({{4, 5}, {2, 8}, {4, 7}});
                 if (m & 1) p.M({{4, 2}, {3, 0}});
                 // The vein runs from the outer tip of the upper wing to the point where that wing
                 // returns to the body, so it differs by size.
                 if (m & 2) {
                   if (s == 0)
                     p.M({{0, 0}, {4, 6}});
                   else
                     p.M({{1, 1}, {4, 5}});
                 }
                 return true;
               }});
  f.push_back({"kite", 3, 3, [](Pen& p, int s, int m) {
                 if (!(m & 4)) return false;  // without its tail a kite reads as a diamond
                 const int hw[] = {3, 4, 2}, y[] = {3, 3, 2}, b[] = {9, 10, 7};
                 p.M({{4, 0}, {4 - hw[s], y[s]}, {4, b[s]}});
                 if (m & 1) p.L({{4 - hw[s], y[s]}, {4 + hw[s], y[s]}});
                 if (m & 2) p.L({{4, 0}, {4, b[s]}});
                 // The test always holds here, since masks without bit 4 have already returned;
                 // only masks 4 to 7 give a kite.
                 if (m & 4) p.L({{4, b[s]}, {3, b[s] + 1}, {5, b[s] + 2}});
                 return true;
               }});
  f.push_back({"umbrella", 2, 2, [](Pen& p, int s, int m) {
                 const int handle = s == 0 ? 10 : 8;
                 p.M({{4, 0}, {1, 1}, {0, 4}, {2, 3}, {4, 4}});
                 // Drawn with L because the handle hooks to one side only: in size 0 it goes down
                 // to row 10, then by (3, 11) to (2, 10).
                 p.L({{4, 4}, {4, handle}, {3, handle + 1}, {2, handle}});
                 if (m & 1) p.M({{4, 0}, {2, 3}});
                 if (m & 2) p.L({{4, 0}, {4, 4}});
                 return true;
               }});
  f.push_back({"mushroom", 2, 3, [](Pen& p, int s, int m) {
                 const int cap = s == 0 ? 4 : 3, stem = s == 0 ? 8 : 7;
                 // cap is the row of the underside; the rim is one row tall, from cap - 1 to cap,
                 // on columns 0 and 8.
                 p.M({{4, 0}, {1, 1}, {0, cap - 1}, {0, cap}, {4, cap}});
                 p.M({{3, cap}, {3, stem}, {4, stem}});
                 if (m & 1) p.M({{2, cap}, {4, 0}});
                 // Ground strokes that widen the foot of the stem to columns 1 and 7.
                 if (m & 2) p.M({{1, stem}, {3, stem}});
                 if (m & 4) p.L({{4, 0}, {4, cap}}), p.Pin(4, cap);
                 return true;
               }});
  f.push_back({"castle", 2, 3, [](Pen& p, int s, int m) {
                 const int b = s == 0 ? 9 : 7;
                 p.M({{4, 1}, {3, 1}, {3, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0}, {0, 0}, {0, b}, {4, b}});
                 // The doorway rises three rows and ends in a peak on the axis one row higher. In
                 // size 1 that is rows 7 to 4 with the peak on row 3, just below the battlement
                 // bar on row 2.
                 if (m & 1) p.M({{3, b}, {3, b - 3}, {4, b - 4}});
                 if (m & 2) p.L({{0, 2}, {8, 2}});
                 if (m & 4) p.M({{1, 3}, {2, 3}, {2, 5}, {1, 5}, {1, 3}});
                 return true;
               }});
  f.push_back({"shield", 2, 3, [](Pen& p, int s, int m) {
                 const int b = s == 0 ? 10 : 8, side = s == 0 ? 6 : 5;
                 p.M({{4, 0}, {0, 1}, {0, side}, {4, b}});
                 if (m & 1) p.L({{4, 0}, {4, b}});
                 // Row 4 lies on the straight part of both sides, which runs to row 6 or 5, so the
                 // bar meets the outline at the pinned points.
                 if (m & 2) p.MPin(0, 4), p.L({{0, 4}, {8, 4}});
                 // The strokes from the shoulders meet at (4, 4), a point that the bars of bits 1
                 // and 2 also pass through.
                 if (m & 4) p.M({{0, 1}, {4, 4}}), p.Pin(4, 4);
                 return true;
               }});
  f.push_back({"sword", 2, 2, [](Pen& p, int s, int m) {
                 const int g = s == 0 ? 8 : 7;
                 p.M({{4, 0}, {3, 1}, {3, g}, {4, g}});
                 // The guard lies over the blade's bottom edge and sticks out two columns on each
                 // side; the grip goes three rows down from it.
                 p.L({{1, g}, {7, g}}), p.L({{4, g}, {4, g + 3}});
                 if (m & 1) p.M({{1, g}, {1, g - 1}});
                 if (m & 2) p.M({{4, g + 3}, {3, g + 4}, {4, g + 4}});
                 return true;
               }});
  f.push_back({"snowflake", 2, 3, [](Pen& p, int s, int m) {
                 // c is the middle row, v the reach of the vertical arms and d that of the
                 // diagonal ones: size 0 spans rows 0 to 12, size 1 rows 1 to 11.
                 const int c = 6, v = s == 0 ? 6 : 5, d = s == 0 ? 4 : 3;
                 p.L({{4, c - v}, {4, c + v}});
                 p.M({{4, c}, {4 - d, c - d}}), p.M({{4, c}, {4 - d, c + d}});
                 // Short barbs that leave the vertical arms two rows in from each end and point
                 // outwards.
                 if (m & 1) p.M({{4, c - v + 2}, {3, c - v + 1}}), p.M({{4, c + v - 2}, {3, c + v - 1}});
                 if (m & 2) p.L({{4 - d, c - d}, {4 - d, c + d}}), p.L({{4 + d, c - d}, {4 + d, c + d}});
                 if (m & 4) p.M({{4 - d, c - d}, {4, c - v}}), p.M({{4 - d, c + d}, {4, c + v}});
                 return true;
               }});
  // A wheel is a hexagon to the eye: one family with the flat-topped hexagons below.
  f.push_back({"hexagon", 2, 2, [](Pen& p, int s, int m) {
                 if (m == 0) return false;  // a bare outline, not yet a wheel
                 // k is the row of the upper side corners. Size 0 has its sides on rows 3 to 7 and
                 // its hub, pinned below, at (4, 5); both heights are even so that the hub is a
                 // grid point.
                 const int w = s == 0 ? 4 : 3, h = s == 0 ? 10 : 8, k = s == 0 ? 3 : 2;
                 p.M({{4, 0}, {4 - w, k}, {4 - w, h - k}, {4, h}});
                 if (m & 1) p.L({{4, 0}, {4, h}}), p.Pin(4, h / 2);
                 if (m & 2) p.M({{4 - w, k}, {4, h / 2}, {4 - w, h - k}}), p.Pin(4, h / 2);
                 return true;
               }});
  f.push_back({"cat", 2, 3, [](Pen& p, int s, int m) {
                 const int b = s == 0 ? 8 : 7;
                 p.M({{4, 2}, {2, 2}, {1, 0}, {1, b - 2}, {2, b}, {4, b}});
                 if (m & 1) p.M({{2, 2}, {1, 3}});
                 // The nose is a triangle with its apex on row b - 3, the same row as the whiskers
                 // of bit 4, which stop at columns 3 and 5.
                 if (m & 2) p.M({{4, b - 3}, {3, b - 2}, {4, b - 2}});
                 if (m & 4) p.M({{1, b - 3}, {3, b - 3}});
                 return true;
               }});
  f.push_back({"owl", 2, 2, [](Pen& p, int s, int m) {
                 const int b = s == 0 ? 10 : 9;
                 p.M({{4, 1}, {1, 0}, {1, b - 2}, {3, b}, {4, b}});
                 // Each eye is a closed four-sided ring. The path touches column 4 at row 3, so
                 // the eye and its mirror share that one point.
                 p.M({{1, 3}, {3, 1}, {4, 3}, {3, 5}, {1, 3}});
                 if (m & 1) p.M({{3, 5}, {4, 6}});
                 if (m & 2) p.M({{1, b - 2}, {4, b - 4}});
                 return true;
               }});
  f.push_back({"temple", 2, 2, [](Pen& p, int s, int m) {
                 const int b = s == 0 ? 9 : 8;
                 p.M({{4, 0}, {0, 2}, {0, 3}, {4, 3}});
                 // Mirroring the two columns gives four pillars, on columns 1, 3, 5 and 7.
                 p.M({{1, 3}, {1, b}}), p.M({{3, 3}, {3, b}});
                 p.L({{0, b}, {8, b}});
                 if (m & 1) p.L({{0, 2}, {8, 2}});
                 if (m & 2) p.M({{0, b}, {0, b + 1}, {4, b + 1}});
                 return true;
               }});
  f.push_back({"ladder", 3, 2, [](Pen& p, int s, int m) {
                 const int rungs[] = {3, 4, 5}, gap = 2, w = 2;
                 const int b = rungs[s] * gap;
                 p.M({{4 - w, 0}, {4 - w, b}});
                 // The loop includes its upper bound, so there is one stroke more than rungs[s]:
                 // size 0 gets rows 0, 2, 4 and 6, and the first and last close the ends.
                 for (int i = 0; i <= rungs[s]; ++i) p.L({{4 - w, i * gap}, {4 + w, i * gap}});
                 if (m & 1) {
                   for (int i = 0; i < rungs[s]; ++i) p.L({{4 - w, i * gap}, {4 + w, (i + 1) * gap}});
                 }
                 if (m & 2) {
                   // Steps by two, so together with bit 1 the cells alternate between an X and a
                   // single diagonal. Size 0 has its X in cells 0 and 2.
                   for (int i = 0; i < rungs[s]; i += 2) p.L({{4 + w, i * gap}, {4 - w, (i + 1) * gap}});
                 }
                 return true;
               }});
  f.push_back({"tower", 2, 2, [](Pen& p, int s, int m) {
                 // A lattice tower: legs spreading to the ground, braced in storeys.
                 if (s == 0)
                   p.M({{4, 0}, {3, 3}, {2, 6}, {1, 9}, {0, 12}}), p.L({{3, 3}, {5, 3}}),
                       p.L({{2, 6}, {6, 6}}), p.L({{1, 9}, {7, 9}});
                 if (s == 1)
                   p.M({{4, 0}, {3, 3}, {2, 6}, {1, 9}}), p.L({{3, 3}, {5, 3}}), p.L({{2, 6}, {6, 6}});
                 // Each stroke runs from one leg to the opposite leg a storey lower, so the pair
                 // forms an X between rows 3 and 6.
                 if (m & 1) p.M({{3, 3}, {6, 6}}), p.MPin(3, 3);
                 if (m & 2) {
                   // These braces span rows 6 to 12, and size 1 stops at row 9.
                   if (s == 1) return false;
                   p.M({{2, 6}, {4, 9}}), p.Pin(4, 9), p.M({{1, 9}, {4, 12}}), p.L({{0, 12}, {8, 12}});
                 }
                 return true;
               }});
  f.push_back({"window", 3, 3, [](Pen& p, int s, int m) {
                 const int w[] = {4, 3, 4}, h[] = {8, 6, 12};
                 const int W = w[s], H = h[s];
                 p.M({{4, 0}, {4 - W, 0}, {4 - W, H}, {4, H}});
                 p.L({{4, 0}, {4, H}}), p.L({{4 - W, H / 2}, {4 + W, H / 2}});
                 if (m & 1) p.M({{4 - W, 0}, {4, H / 2}}), p.M({{4 - W, H}, {4, H / 2}});
                 if (m & 2) p.M({{4, 0}, {4 - W, H / 2}}), p.M({{4, H}, {4 - W, H / 2}});
                 if (m & 4) {
                   // The extra bars lie at a quarter and three quarters of the height. Heights 8
                   // and 12 give rows 2, 6 and 3, 9; size 1, with height 6, is skipped.
                   if (H % 4) return false;
                   p.L({{4 - W, H / 4}, {4 + W, H / 4}}), p.L({{4 - W, 3 * H / 4}, {4 + W, 3 * H / 4}});
                 }
                 return true;
               }});
  f.push_back({"web", 2, 2, [](Pen& p, int s, int m) {
                 // Spokes from the middle, joined by rings.
                 const int c = 6, r = s == 0 ? 4 : 3;
                 // The start works out as c - 2 * r, twice the reach of the lower end: row -2 in
                 // size 0 and row 0 in size 1. It is the peak that the roof strokes of bit 2 run
                 // to.
                 p.L({{4, c - 2 * r / 2 - r}, {4, c + r}});
                 p.L({{4 - r, c}, {4 + r, c}});
                 p.M({{4, c}, {4 - r, c - r}}), p.M({{4, c}, {4 - r, c + r}});
                 p.M({{4, c - r}, {4 - r, c - r}, {4 - r, c}, {4 - r, c + r}, {4, c + r}});
                 if (m & 1) {
                   // The inner ring has its corners on the spokes, q steps out on the diagonals
                   // and 2 * q on the straight ones. Size 0 (r 4, q 2) touches the outer square at
                   // four midpoints; size 1 (r 3, q 1) stays inside it.
                   const int q = r / 2;
                   p.M({{4, c - 2 * q}, {4 - q, c - q}, {4 - 2 * q, c}, {4 - q, c + q}, {4, c + 2 * q}});
                 }
                 if (m & 2) p.M({{4, c - r}, {4, c - 2 * r}}), p.M({{4 - r, c - r}, {4, c - 2 * r}});
                 return true;
               }});

  // Small outlines and letters for the first panels.
  f.push_back({"letterU", 3, 1, [](Pen& p, int s, int m) {
                 const int hw[] = {3, 2, 4}, h[] = {5, 6, 4};
                 // Here the mask bit swaps the outline instead of adding to it: the bottom corners
                 // are cut by one cell. Size 0 goes (1, 4), (2, 5) in place of the corner (1, 5).
                 if (m & 1)
                   p.M({{4 - hw[s], 0}, {4 - hw[s], h[s] - 1}, {5 - hw[s], h[s]}, {4, h[s]}});
                 else
                   p.M({{4 - hw[s], 0}, {4 - hw[s], h[s]}, {4, h[s]}});
                 return true;
               }});
  f.push_back({"trapezoid", 4, 2, [](Pen& p, int s, int m) {
                 const int top[] = {2, 1, 2, 1}, bottom[] = {4, 3, 3, 4}, h[] = {5, 4, 6, 6};
                 p.M({{4, 0}, {4 - top[s], 0}, {4 - bottom[s], h[s]}, {4, h[s]}});
                 // The path crosses the axis, so with its mirror it gives both diagonals of the
                 // figure.
                 if (m & 1) p.M({{4 - top[s], 0}, {4 + bottom[s], h[s]}});
                 if (m & 2) p.L({{4, 0}, {4, h[s]}}), p.Pin(4, 0), p.Pin(4, h[s]);
                 return true;
               }});
  f.push_back({"pentagon", 3, 2, [](Pen& p, int s, int m) {
                 const int w[] = {4, 3, 4}, y[] = {3, 2, 4}, bw[] = {2, 2, 3}, h[] = {8, 6, 9};
                 p.M({{4, 0}, {4 - w[s], y[s]}, {4 - bw[s], h[s]}, {4, h[s]}});
                 // These are four of the five diagonals; the bar of bit 2 is the fifth, so mask 3
                 // draws a complete five-pointed star inside the outline.
                 if (m & 1) p.M({{4, 0}, {4 - bw[s], h[s]}}), p.M({{4 - w[s], y[s]}, {4 + bw[s], h[s]}});
                 if (m & 2) p.L({{4 - w[s], y[s]}, {4 + w[s], y[s]}});
                 return true;
               }});
  f.push_back({"hexagon", 3, 2, [](Pen& p, int s, int m) {
                 const int a[] = {2, 2, 1}, w[] = {4, 4, 3}, h[] = {8, 6, 6};
                 const int H = h[s];
                 // Flat top and bottom with the side corners at half height, so H must be even:
                 // size 0 goes (2, 0), (0, 4), (2, 8).
                 p.M({{4, 0}, {4 - a[s], 0}, {4 - w[s], H / 2}, {4 - a[s], H}, {4, H}});
                 if (m & 1) p.MPin(4, 0), p.Pin(4, H / 2), p.L({{4, 0}, {4, H}});
                 if (m & 2) p.L({{4 - w[s], H / 2}, {4 + w[s], H / 2}});
                 return true;
               }});
  f.push_back({"bowtie", 4, 2, [](Pen& p, int s, int m) {
                 const int hw[] = {4, 3, 4, 2}, h[] = {6, 8, 4, 6};
                 // The path runs from the top left across the axis to the bottom right and up. Its
                 // mirror does the opposite, so both upright ends are closed and the diagonals
                 // cross at (4, h / 2).
                 p.M({{4 - hw[s], 0}, {4 + hw[s], h[s]}, {4 + hw[s], 0}});
                 // The bar passes through the crossing, so that point and both ends are pinned;
                 // every height is even, which keeps them on grid points.
                 if (m & 1)
                   p.Pin(4, h[s] / 2), p.MPin(4 - hw[s], h[s] / 2),
                       p.L({{4 - hw[s], h[s] / 2}, {4 + hw[s], h[s] / 2}});
                 if (m & 2) p.M({{4 - hw[s], 0}, {4 - hw[s] + 1, -1}, {4, -1}});
                 return true;
               }});
  f.push_back({"tent", 3, 2, [](Pen& p, int s, int m) {
                 const int hw[] = {4, 3, 4}, h[] = {8, 6, 6}, door[] = {3, 3, 2};
                 p.M({{4, 0}, {4 - hw[s], h[s]}, {4, h[s]}});
                 p.M({{3, h[s]}, {4, h[s] - door[s]}});
                 // The pennant points one way, so it uses L and the tent is no longer symmetric;
                 // it also reaches up to row -2.
                 if (m & 1) p.L({{4, 0}, {4, -2}, {6, -1}, {4, -1}});
                 if (m & 2) p.L({{4, 0}, {4, h[s] - door[s]}});
                 return true;
               }});
  f.push_back({"chevron", 4, 2, [](Pen& p, int s, int m) {
                 const int hw[] = {4, 3, 4, 3}, t[] = {4, 3, 3, 4}, k[] = {3, 2, 2, 3};
                 // The lower edge is the upper edge moved down k rows, which keeps the band
                 // equally thick all along.
                 p.M({{4, 0}, {4 - hw[s], t[s]}, {4 - hw[s], t[s] + k[s]}, {4, k[s]}});
                 if (m & 1) p.L({{4, 0}, {4, k[s]}});
                 if (m & 2) p.L({{4, k[s]}, {4, k[s] + 5}});
                 return true;
               }});
  f.push_back({"zigzag", 4, 1, [](Pen& p, int s, int m) {
                 const int turns[] = {3, 4, 5, 6}, step[] = {3, 3, 2, 2};
                 // Even steps go from column 2 to 6 and odd ones back, each starting where the
                 // last ended: size 0 gives (2, 0), (6, 3), (2, 6), (6, 9).
                 for (int i = 0; i < turns[s]; ++i)
                   p.L({{i % 2 ? 6 : 2, i * step[s]}, {i % 2 ? 2 : 6, (i + 1) * step[s]}});
                 if (m & 1) p.L({{2, 0}, {6, 0}});
                 return true;
               }});
  f.push_back({"cross", 3, 2, [](Pen& p, int s, int m) {
                 const int arm[] = {3, 2, 3}, bar[] = {2, 2, 3}, h[] = {10, 8, 12};
                 // The column 4 - b + bar % 2 used below comes to 3 for both bar values: 4 - 1 + 0
                 // for 2 and 4 - 2 + 1 for 3. The upright is thus on columns 3 to 5 in every size.
                 // top equals the arm length, so the part above the bar is as tall as each arm is
                 // long.
                 const int a = arm[s], b = bar[s] / 2 + (bar[s] % 2), top = a;
                 p.M({{4, 0},
                      {4 - b + (bar[s] % 2), 0},
                      {4 - b + (bar[s] % 2), top},
                      {0, top},
                      {0, top + bar[s]},
                      {4 - b + (bar[s] % 2), top + bar[s]},
                      {4 - b + (bar[s] % 2), h[s]},
                      {4, h[s]}});
                 if (m & 1) p.L({{4, 0}, {4, h[s]}}), p.MPin(4, 0), p.Pin(4, h[s]);
                 // For a bar three rows thick the half rounds down, so in size 2 the line is on
                 // row 4 between edges on rows 3 and 6.
                 if (m & 2) p.MPin(0, top + bar[s] / 2), p.L({{0, top + bar[s] / 2}, {8, top + bar[s] / 2}});
                 return true;
               }});
  f.push_back({"digit8", 2, 2, [](Pen& p, int s, int m) {
                 const int mid = s == 0 ? 4 : 5, b = s == 0 ? 9 : 11;
                 p.M({{4, 0}, {2, 0}, {1, 1}, {1, mid - 1}, {2, mid}, {4, mid}});
                 // The lower loop starts at the corner where the upper one ended and shares its
                 // bar on row mid, so that bar is drawn once.
                 p.M({{2, mid}, {1, mid + 1}, {1, b - 1}, {2, b}, {4, b}});
                 if (m & 1) p.L({{4, 0}, {4, b}}), p.Pin(4, 0), p.Pin(4, mid), p.Pin(4, b);
                 if (m & 2) p.M({{1, 1}, {2, 2}, {4, 2}});
                 return true;
               }});
  f.push_back(
      {"cup", 3, 2, [](Pen& p, int s, int m) {
         const int hw[] = {4, 3, 4}, bw[] = {2, 2, 3}, h[] = {6, 7, 5};
         p.M({{4 - hw[s], 0}, {4 - bw[s], h[s]}, {4, h[s]}});
         if (m & 1) p.M({{4 - bw[s], h[s]}, {4 - bw[s], h[s] + 2}, {4, h[s] + 2}});
         // Wider foot: the base reaches one column past the bowl's bottom on each side. Combined
         // with bit 1, the uprights and the middle of the base are stored twice.
         if (m & 2)
           p.M({{4 - bw[s] - 1, h[s] + 2}, {4, h[s] + 2}}), p.M({{4 - bw[s], h[s]}, {4 - bw[s], h[s] + 2}});
         return true;
       }});
  f.push_back({"cube", 3, 2, [](Pen& p, int s, int m) {
                 const int side[] = {6, 4, 8};
                 const int h = side[s];
                 p.M({{4, 0}, {0, 2}, {0, 2 + h}, {4, 4 + h}});
                 // The three inner edges meet at (4, 4), the near corner of the top face.
                 p.M({{4, 4}, {0, 2}}), p.L({{4, 4}, {4, 4 + h}});
                 if (m & 1) p.M({{2, 1}, {6, 3}});
                 if (m & 2) {
                   // Splits each side face both ways. The two strokes cross at (2, 3 + h / 2) and
                   // its mirror, the points pinned next; all three sides are even, so that row is
                   // whole.
                   p.M({{2, 3}, {2, 3 + h}}), p.M({{0, 2 + h / 2}, {4, 4 + h / 2}});
                   p.MPin(2, 3 + h / 2);
                 }
                 // The centre of the top face, where the two strokes of the first extra cross: (2,
                 // 1) to (6, 3) passes column 4 at row 2.
                 if (m & 1) p.Pin(4, 2);
                 return true;
               }});
  // Figures that face one way: digits, letters, things in profile.
  f.push_back({"digit2", 2, 1, [](Pen& p, int s, int m) {
                 const int b = s == 0 ? 9 : 7;
                 p.L({{1, 1}, {2, 0}, {6, 0}, {7, 1}, {7, 3}, {1, b}, {7, b}});
                 if (m & 1) p.L({{1, 1}, {1, 2}});
                 return true;
               }});
  f.push_back({"digit4", 2, 1, [](Pen& p, int s, int m) {
                 const int b = s == 0 ? 10 : 8, bar = s == 0 ? 6 : 5;
                 // One path: up the stem, down the slant, then along the bar, which crosses the
                 // stem at (5, bar) and ends two columns past it.
                 p.L({{5, b}, {5, 0}, {1, bar}, {7, bar}});
                 if (m & 1) p.Pin(5, bar), p.L({{4, b}, {6, b}});
                 return true;
               }});
  f.push_back({"digit5", 2, 1, [](Pen& p, int s, int m) {
                 const int mid = s == 0 ? 4 : 3, b = s == 0 ? 9 : 7;
                 p.L({{7, 0}, {1, 0}, {1, mid}, {6, mid}, {7, mid + 1}, {7, b - 1}, {6, b}, {1, b}});
                 if (m & 1) p.L({{1, b}, {1, b - 1}});
                 return true;
               }});
  f.push_back({"letterD", 2, 1, [](Pen& p, int s, int m) {
                 const int b = s == 0 ? 9 : 7;
                 p.L({{1, 0}, {1, b}, {5, b}, {7, b - 2}, {7, 2}, {5, 0}, {1, 0}});
                 // A small tab on the stem, one row high. The half rounds down, so it starts on
                 // row 4 in size 0 and row 3 in size 1.
                 if (m & 1) p.Pin(1, b / 2), p.L({{1, b / 2}, {3, b / 2}, {3, b / 2 + 1}, {1, b / 2 + 1}});
                 return true;
               }});
  f.push_back({"letterP", 2, 1, [](Pen& p, int s, int m) {
                 const int b = s == 0 ? 10 : 8, mid = s == 0 ? 5 : 4;
                 p.L({{2, b}, {2, 0}, {6, 0}, {7, 1}, {7, mid - 1}, {6, mid}, {2, mid}});
                 if (m & 1) p.L({{1, b}, {4, b}}), p.Pin(2, b);
                 return true;
               }});
  f.push_back({"mug", 2, 2, [](Pen& p, int s, int m) {
                 const int b = s == 0 ? 8 : 6;
                 p.L({{0, 0}, {5, 0}, {5, b}, {0, b}, {0, 0}});
                 p.L({{5, 2}, {7, 2}, {7, b - 2}, {5, b - 2}});
                 if (m & 1) p.L({{0, 1}, {5, 1}}), p.Pin(0, 1), p.Pin(5, 1);
                 // Together with the mug's own base these strokes close a slanted slab, moved one
                 // column right and one row down.
                 if (m & 2) p.L({{1, b + 1}, {6, b + 1}, {5, b}}), p.L({{0, b}, {1, b + 1}});
                 return true;
               }});
  f.push_back({"key", 2, 2, [](Pen& p, int s, int m) {
                 const int end = s == 0 ? 8 : 7;
                 p.L({{0, 2}, {2, 0}, {4, 2}, {2, 4}, {0, 2}});
                 // The shaft leaves the ring at its right corner; the path then draws the teeth
                 // and comes back up to the shaft two columns before its end.
                 p.L({{4, 2}, {end, 2}, {end, 4}, {end - 1, 3}, {end - 2, 4}, {end - 2, 2}});
                 if (m & 1) p.L({{1, 2}, {2, 1}, {3, 2}, {2, 3}, {1, 2}});
                 if (m & 2) p.L({{0, 2}, {4, 2}});
                 return true;
               }});
  f.push_back({"chair", 2, 2, [](Pen& p, int s, int m) {
                 const int seat = s == 0 ? 6 : 5, b = s == 0 ? 10 : 9;
                 p.L({{1, 0}, {1, b}}), p.L({{1, seat}, {6, seat}, {6, b}});
                 if (m & 1) p.L({{1, 0}, {3, 0}, {3, seat}}), p.Pin(1, seat);
                 // The rail sits one row above the feet, with a pin where it meets each leg.
                 if (m & 2) p.L({{1, b - 1}, {6, b - 1}}), p.Pin(1, b - 1), p.Pin(6, b - 1);
                 return true;
               }});
  // Bigger figures for the later panels.
  f.push_back({"pyramid", 4, 3, [](Pen& p, int s, int m) {
                 const int rows[] = {4, 3, 3, 4}, step[] = {3, 4, 3, 2};
                 if (m == 0) return false;  // the bare outline is a triangle
                 const int k = rows[s], v = step[s];
                 p.M({{4, 0}, {4 - k, k * v}, {4, k * v}});
                 for (int j = 1; j < k; ++j) {
                   if (m & 1) p.L({{4 - j, j * v}, {4 + j, j * v}});
                   // Strokes parallel to the sides, from the edge at row j * v down to the base.
                   // In size 1 (k 3, v 4), j = 1 gives (5, 4) to (3, 12); with the rows of bit 1
                   // they form a grid of small triangles.
                   if (m & 2) p.M({{4 - k + 2 * j, k * v}, {4 + j, j * v}});
                 }
                 if (m & 4) {
                   // The centre line is pinned on every row line, and those exist only with bit 1.
                   // Masks 0, 4 and 6 are dropped, leaving 1, 2, 3, 5 and 7.
                   if (!(m & 1)) return false;
                   p.L({{4, 0}, {4, k * v}});
                   for (int j = 1; j <= k; ++j) p.Pin(4, j * v);
                 }
                 return true;
               }});
  f.push_back({"bridge", 3, 3, [](Pen& p, int s, int m) {
                 const int rise[] = {3, 2, 4};
                 const int d = rise[s], t = 0;
                 p.L({{0, d}, {8, d}}), p.L({{1, t}, {7, t}});
                 // The truss touches the lower beam on even columns and the upper one on odd
                 // columns; the uprights of bit 1 drop from those upper points.
                 p.L({{0, d}, {1, t}, {2, d}, {3, t}, {4, d}, {5, t}, {6, d}, {7, t}, {8, d}});
                 if (m & 1) {
                   for (int c : {1, 3, 5, 7}) p.L({{c, t}, {c, d}});
                 }
                 if (m & 2)
                   p.M({{0, d}, {0, d + 5}}), p.M({{2, d}, {2, d + 5}}), p.L({{0, d + 5}, {8, d + 5}});
                 if (m & 4) p.M({{0, d}, {2, d + 2}, {4, d + 3}});
                 return true;
               }});
  f.push_back({"fence", 3, 3, [](Pen& p, int s, int m) {
                 // A gap of 4 gives three posts, on columns 0, 4 and 8; a gap of 2 gives five. The
                 // gap must divide 8, or the last post would miss the ends of the rails.
                 const int gap = s == 2 ? 4 : 2, h = s == 1 ? 8 : 10;
                 for (int c = 0; c <= 8; c += gap) p.L({{c, 1}, {c, h}});
                 p.L({{0, 3}, {8, 3}}), p.L({{0, h - 2}, {8, h - 2}});
                 if (m & 1) {
                   for (int c = 0; c < 8; c += gap) p.L({{c, 3}, {c + gap, h - 2}});
                 }
                 if (m & 2) {
                   // Two prongs per post, so the outer ones reach columns -1 and 9. With a gap of
                   // 2, prongs of neighbouring posts meet and form a zigzag.
                   for (int c = 0; c <= 8; c += gap) p.L({{c, 1}, {c + 1, 0}}), p.L({{c, 1}, {c - 1, 0}});
                 }
                 if (m & 4) p.L({{0, h}, {8, h}});
                 return true;
               }});
  f.push_back({"robot", 2, 3, [](Pen& p, int s, int m) {
                 const int body = s == 0 ? 9 : 8;
                 p.M({{4, 0}, {2, 0}, {2, 3}, {4, 3}});
                 p.L({{4, 3}, {4, 4}});
                 p.M({{4, 4}, {1, 4}, {1, body}, {4, body}});
                 // The feet are on row 12 in both sizes, so the shorter body of size 1 gets legs
                 // of four rows instead of three.
                 p.M({{3, body}, {3, 12}});
                 p.M({{1, 5}, {0, 8}});
                 if (m & 1) p.M({{3, 1}, {3, 2}});
                 if (m & 2) p.M({{2, 6}, {3, 7}, {4, 6}});
                 if (m & 4) p.M({{3, 12}, {2, 12}}), p.M({{2, 0}, {1, -1}});
                 return true;
               }});
  f.push_back({"bookcase", 2, 3, [](Pen& p, int s, int m) {
                 const int b = s == 0 ? 12 : 9, shelf = s == 0 ? 4 : 3;
                 p.M({{4, 0}, {0, 0}, {0, b}, {4, b}});
                 // Stops short of b, where the base already is. Both sizes get two shelves, on
                 // rows 4 and 8 or 3 and 6, and the extras count on 2 * shelf being the second.
                 for (int r = shelf; r < b; r += shelf) p.L({{0, r}, {8, r}});
                 if (m & 1) p.M({{2, 0}, {2, shelf}}), p.Pin(4, 0);
                 if (m & 2) p.M({{1, shelf}, {2, 2 * shelf}}), p.M({{3, shelf}, {3, 2 * shelf}});
                 if (m & 4) p.L({{4, 2 * shelf}, {4, b}}), p.Pin(4, b);
                 return true;
               }});
  f.push_back({"crate", 3, 3, [](Pen& p, int s, int m) {
                 const int h[] = {8, 10, 12};
                 const int H = h[s];
                 p.M({{4, 0}, {0, 0}, {0, H}, {4, H}});
                 p.M({{4, 1}, {1, 1}, {1, H - 1}, {4, H - 1}});
                 // The diagonals of the inner frame cross at (4, H / 2), which is a grid point
                 // because all heights are even.
                 if (m & 1) p.M({{1, 1}, {7, H - 1}}), p.Pin(4, H / 2);
                 if (m & 2) p.MPin(0, H / 2), p.L({{0, H / 2}, {8, H / 2}});
                 if (m & 4) p.M({{0, 0}, {1, 1}}), p.M({{0, H}, {1, H - 1}});
                 return true;
               }});
  f.push_back({"gift", 2, 3, [](Pen& p, int s, int m) {
                 const int lid = s == 0 ? 3 : 2, b = s == 0 ? 12 : 10;
                 p.M({{4, lid}, {0, lid}, {0, b}, {4, b}});
                 p.L({{4, lid}, {4, b}});
                 // Each loop of the bow is a closed triangle that starts and ends at the knot on
                 // the lid's middle.
                 p.M({{4, lid}, {2, 0}, {1, 1}, {4, lid}});
                 if (m & 1) p.MPin(0, lid + 2), p.L({{0, lid + 2}, {8, lid + 2}});
                 // One row below the middle of the box, rounded down first: size 0 gives 15 / 2 +
                 // 1 = 8, size 1 gives 12 / 2 + 1 = 7.
                 if (m & 2)
                   p.MPin(0, (lid + b) / 2 + 1), p.L({{0, (lid + b) / 2 + 1}, {8, (lid + b) / 2 + 1}});
                 if (m & 4) p.M({{4, lid}, {3, lid + 1}, {2, lid + 3}});
                 return true;
               }});
  f.push_back({"honeycomb", 1, 4, [](Pen& p, int, int m) {
                 // Flat-topped cells four columns wide; the first always, the others by mask.
                 auto cell = [&p](int c, int r) {
                   p.L({{c + 1, r},
                        {c + 3, r},
                        {c + 4, r + 2},
                        {c + 3, r + 4},
                        {c + 1, r + 4},
                        {c, r + 2},
                        {c + 1, r}});
                 };
                 cell(0, 4);
                 // Offsets chosen so that each added cell shares a whole edge with the first: the
                 // cell at (3, 2) shares (3, 4) to (4, 6). The shared edge is stored once per
                 // cell.
                 const int at[4][2] = {{3, 2}, {3, 6}, {0, 0}, {0, 8}};
                 for (int i = 0; i < 4; ++i) {
                   if (m & (1 << i)) cell(at[i][0], at[i][1]);
                 }
                 return true;
               }});
  f.push_back({"lantern", 2, 3, [](Pen& p, int s, int m) {
                 if (!(m & 1)) return false;  // without its ribs a lantern is an octagon
                 const int b = s == 0 ? 11 : 9;
                 p.M({{4, 1}, {3, 1}, {1, 3}, {1, b - 2}, {3, b}, {4, b}});
                 p.L({{4, 0}, {4, 1}});
                 if (m & 1) p.M({{3, 1}, {3, b}}), p.Pin(4, 1);
                 if (m & 2) p.M({{1, 3}, {4, 3}}), p.M({{1, b - 2}, {4, b - 2}});
                 if (m & 4) p.L({{4, b}, {4, b + 2}}), p.Pin(4, b);
                 return true;
               }});
  f.push_back({"sun", 2, 3, [](Pen& p, int s, int m) {
                 const int c = 6, r = s == 0 ? 2 : 3;
                 p.M({{4, c - r}, {4 - r, c}, {4, c + r}});
                 p.L({{4, c - r}, {4, c - r - 2}}), p.L({{4, c + r}, {4, c + r + 2}});
                 // The side rays are two columns long, so in size 1, with radius 3, they end on
                 // columns -1 and 9.
                 p.M({{4 - r, c}, {2 - r, c}});
                 if (m & 1) p.M({{4 - r, c}, {4, c}}), p.Pin(4, c);
                 // The slanted rays start one step along the body's edge from its top and bottom
                 // corners, which is on the outline as the edges run at 45 degrees.
                 if (m & 2) p.M({{3, c - r + 1}, {1, c - r - 1}}), p.M({{3, c + r - 1}, {1, c + r + 1}});
                 if (m & 4) p.L({{4, c - r}, {4, c + r}}), p.Pin(4, c);
                 return true;
               }});
  // Figures that face one way.
  f.push_back({"fish", 3, 3, [](Pen& p, int s, int m) {
                 // len / 2 is the column of the top and bottom corners. For the length 5 of size 2
                 // it rounds down to 2, so the body is a little fuller towards the head.
                 const int h = s == 0 ? 3 : 2, len = s == 0 ? 6 : s == 1 ? 4 : 5;
                 p.L({{0, h}, {len / 2, 0}, {len, h}, {len / 2, 2 * h}, {0, h}});
                 p.L({{len, h}, {len + 2, h - 2}, {len + 2, h + 2}, {len, h}});
                 if (m & 1) p.L({{len / 2, 0}, {len / 2, 2 * h}});
                 if (m & 2) p.L({{0, h}, {len, h}});
                 if (m & 4) p.L({{len / 2, 0}, {len / 2 + 1, -1}, {len / 2 + 2, 1}});
                 return true;
               }});
  f.push_back(
      {"boat", 2, 3, [](Pen& p, int s, int m) {
         const int deck = s == 0 ? 7 : 6;
         p.L({{0, deck}, {8, deck}, {6, deck + 2}, {2, deck + 2}, {0, deck}});
         // Mast and right sail in one path: up the mast, down the slant to (7, deck - 1), and back
         // to the mast one row above the deck.
         p.L({{4, deck}, {4, 0}, {7, deck - 1}, {4, deck - 1}});
         if (m & 1) p.L({{4, 1}, {1, deck - 1}, {4, deck - 1}});
         if (m & 2) p.L({{4, 0}, {3, -1}});
         if (m & 4)
           p.Pin(2, deck), p.Pin(6, deck), p.L({{2, deck}, {2, deck + 2}}), p.L({{6, deck}, {6, deck + 2}});
         return true;
       }});
  f.push_back({"flag", 2, 2, [](Pen& p, int s, int m) {
                 const int b = s == 0 ? 12 : 10;
                 // Up the pole, out to the tip of the pennant and back to the pole at row 4, so
                 // one path makes both.
                 p.L({{1, b}, {1, 0}, {7, 2}, {1, 4}});
                 if (m & 1) p.L({{0, b}, {3, b}}), p.Pin(1, b);
                 if (m & 2) p.L({{1, 2}, {7, 2}});
                 return true;
               }});
  f.push_back({"bolt", 2, 1, [](Pen& p, int s, int m) {
                 // A closed outline of seven strokes; its halves differ, so it is written out in
                 // full with L.
                 if (s == 0) p.L({{5, 0}, {1, 7}, {4, 7}, {2, 12}, {7, 4}, {4, 4}, {6, 0}, {5, 0}});
                 if (s == 1) p.L({{5, 0}, {2, 5}, {4, 5}, {3, 10}, {7, 3}, {5, 3}, {6, 0}, {5, 0}});
                 if (m & 1) p.L({{1, 7}, {4, 4}});
                 return true;
               }});
  f.push_back({"letterN", 2, 1, [](Pen& p, int s, int m) {
                 const int h = s == 0 ? 9 : 6;
                 p.L({{1, h}, {1, 0}, {7, h}, {7, 0}});
                 if (m & 1) p.L({{1, 0}, {7, 0}});
                 return true;
               }});
  f.push_back({"letterZ", 2, 1, [](Pen& p, int s, int m) {
                 const int h = s == 0 ? 8 : 5;
                 p.L({{1, 0}, {7, 0}, {1, h}, {7, h}});
                 if (m & 1) p.L({{1, 0}, {1, h}});
                 return true;
               }});
  f.push_back({"letterK", 2, 1, [](Pen& p, int s, int m) {
                 const int h = s == 0 ? 8 : 6;
                 // The arms meet the stem at half height, a whole row since both heights are even.
                 p.L({{2, 0}, {2, h}}), p.L({{6, 0}, {2, h / 2}, {6, h}});
                 if (m & 1) p.L({{6, 0}, {6, h}});
                 return true;
               }});
  f.push_back(
      {"apple", 2, 2, [](Pen& p, int s, int m) {
         const int b = s == 0 ? 9 : 7;
         p.L({{4, 2}, {2, 1}, {0, 3}, {0, b - 2}, {2, b}, {6, b}, {8, b - 2}, {8, 3}, {6, 1}, {4, 2}});
         // The body is symmetric, but the stalk leans right from the top notch; the leaf of the
         // first extra starts at its tip.
         p.L({{4, 2}, {5, 0}});
         if (m & 1) p.L({{5, 0}, {7, 0}, {5, 1}});
         if (m & 2) p.L({{4, 2}, {4, b}}), p.Pin(4, b);
         return true;
       }});
  f.push_back(
      {"car", 2, 2, [](Pen& p, int s, int m) {
         const int r = s == 0 ? 4 : 3;
         p.L({{0, r + 2}, {0, r}, {2, r}, {3, r - 2}, {6, r - 2}, {7, r}, {8, r}, {8, r + 2}, {0, r + 2}});
         // The wheels are triangles that touch the underside of the body with one corner each, and
         // these are the two points of contact.
         p.Pin(2, r + 2), p.Pin(6, r + 2);
         p.L({{2, r + 2}, {1, r + 3}, {3, r + 3}, {2, r + 2}}),
             p.L({{6, r + 2}, {5, r + 3}, {7, r + 3}, {6, r + 2}});
         if (m & 1) p.L({{2, r}, {7, r}});
         if (m & 2) p.L({{4, r - 2}, {4, r + 2}});
         return true;
       }});
  return f;
}

}  // namespace

// Walks families, then sizes, then masks, with no sorting or randomness, so every call returns the
// same drawings in the same order.
std::vector<Drawing> DrawingLibrary() {
  std::vector<Drawing> out;
  for (const Family& fam : Families()) {
    for (int s = 0; s < fam.sizes; ++s) {
      // Mask 0, the bare figure, is tried too; a family that should not show its plain outline has
      // to reject it itself.
      for (int m = 0; m < (1 << fam.extras); ++m) {
        Drawing d;
        d.family = fam.name;
        // Uses the raw loop values, so rejected combinations leave gaps: star has extras 0, 1 and
        // 3 but never 2. The mask is printed in decimal, so extras 5 means bits 1 and 4.
        d.variant = "size " + std::to_string(s) + " extras " + std::to_string(m);
        Pen pen{&d};
        // The drawing is moved out only after draw has returned, and the pen that points at it is
        // not used again before both go out of scope. A rejected drawing is dropped with its
        // strokes.
        if (fam.draw(pen, s, m)) out.push_back(std::move(d));
      }
    }
  }
  return out;
}

}  // namespace levelgen
