#include "engine/render/strip.h"

#include <cmath>

namespace eng {

namespace {

Vec2 LeftNormal(Vec2 a, Vec2 b) {
  Vec2 d = (b - a).Normalized();
  return {-d.y, d.x};
}

// Parameters in (0, 1) where the linear map s -> a + (b - a) s crosses an integer, ascending,
// framed by 0 and 1.
void Cuts(float a, float b, std::vector<float>& out) {
  out.clear();
  out.push_back(0);
  if (b > a) {
    for (float k = std::floor(a) + 1; k < b; k += 1) out.push_back((k - a) / (b - a));
  } else if (b < a) {
    for (float k = std::ceil(a) - 1; k > b; k -= 1) out.push_back((k - a) / (b - a));
  }
  out.push_back(1);
}

// The fractional range of [x0, x1] inside the unit cell both ends share.
void Fraction(float x0, float x1, float& f0, float& f1) {
  float k = std::floor((x0 + x1) * 0.5f);
  f0 = std::clamp(x0 - k, 0.0f, 1.0f);
  f1 = std::clamp(x1 - k, 0.0f, 1.0f);
}

// Widens [f0, f1] to at least `span` around its middle, inside 0..1, keeping its direction.
void Widen(float& f0, float& f1, float span) {
  if (std::fabs(f1 - f0) >= span) return;
  if (span >= 1) {
    bool down = f1 < f0;
    f0 = down ? 1.0f : 0.0f;
    f1 = down ? 0.0f : 1.0f;
    return;
  }
  float mid = std::clamp((f0 + f1) * 0.5f, span * 0.5f, 1 - span * 0.5f);
  float half = (f1 < f0 ? -span : span) * 0.5f;
  f0 = mid - half;
  f1 = mid + half;
}

}  // namespace

void StripBuilder::AddSection(const StripPoint& p, Vec2 offset) {
  sections_.push_back({p.pos + offset, p.pos - offset, p.color, p.u});
}

void StripBuilder::AddJoin(const StripPoint& p, Vec2 nIn, Vec2 nOut, bool incomingOnly) {
  Vec2 m = nIn + nOut;
  float len = m.Length();
  float cosHalf = len > 1e-4f ? Vec2::Dot(m / len, nIn) : 0;
  if (cosHalf * kMiterLimit >= 1) {
    AddSection(p, m / len * (p.halfWidth / cosHalf));
    return;
  }
  // Bevel: two sections at the same point; the zero-length quad between them fills the corner.
  AddSection(p, nIn * p.halfWidth);
  if (!incomingOnly) AddSection(p, nOut * p.halfWidth);
}

bool StripBuilder::Build(bool closed, const StripMaterial& material, const Affine& toPixels,
                         std::vector<Vertex>& out) {
  distinct_.clear();
  for (const StripPoint& p : points_)
    if (distinct_.empty() || (p.pos - distinct_.back().pos).SqrLength() > 1e-12f) distinct_.push_back(p);
  size_t n = distinct_.size();
  if (n < 2) return true;
  // A closed strip needs its repeated first point plus at least three corners.
  closed = closed && n >= 4 && (distinct_.front().pos - distinct_.back().pos).SqrLength() <= 1e-12f;

  sections_.clear();
  const auto& P = distinct_;
  if (closed) {
    Vec2 nIn = LeftNormal(P[n - 2].pos, P[0].pos), nOut = LeftNormal(P[0].pos, P[1].pos);
    AddJoin(P[0], nIn, nOut, false);
  } else {
    AddSection(P[0], LeftNormal(P[0].pos, P[1].pos) * P[0].halfWidth);
  }
  for (size_t i = 1; i + 1 < n; i++)
    AddJoin(P[i], LeftNormal(P[i - 1].pos, P[i].pos), LeftNormal(P[i].pos, P[i + 1].pos), false);
  if (closed) {
    // The corner was filled at the start; here the strip only has to arrive at it.
    Vec2 nIn = LeftNormal(P[n - 2].pos, P[n - 1].pos), nOut = LeftNormal(P[0].pos, P[1].pos);
    AddJoin(P[n - 1], nIn, nOut, true);
  } else {
    AddSection(P[n - 1], LeftNormal(P[n - 2].pos, P[n - 1].pos) * P[n - 1].halfWidth);
  }

  size_t start = out.size();
  int pieces = 0;
  for (size_t i = 0; i + 1 < sections_.size(); i++)
    if (!EmitQuad(sections_[i], sections_[i + 1], material, toPixels, out, pieces)) {
      out.resize(start);
      return false;
    }
  return true;
}

bool StripBuilder::EmitQuad(const Section& a, const Section& b, const StripMaterial& m,
                            const Affine& toPixels, std::vector<Vertex>& out, int& pieces) {
  const bool textured = m.texture != nullptr;
  float u0 = a.u * m.scale.x + m.offset.x, u1 = b.u * m.scale.x + m.offset.x;
  float v0 = m.offset.y, v1 = m.scale.y + m.offset.y;
  if (textured) {
    // Far from zero, float steps get coarser than one repeat; such a strip cannot be cut.
    const float kLimit = 1 << 22;
    for (float x : {u0, u1, v0, v1})
      if (!std::isfinite(x) || std::fabs(x) > kLimit) return false;
    if (std::fabs(u1 - u0) + 1 > kMaxPieces || std::fabs(v1 - v0) + 1 > kMaxPieces) return false;
    Cuts(u0, u1, cutsU_);
    Cuts(v0, v1, cutsV_);
  } else {
    cutsU_.assign({0.0f, 1.0f});
    cutsV_.assign({0.0f, 1.0f});
  }
  pieces += static_cast<int>((cutsU_.size() - 1) * (cutsV_.size() - 1));
  if (pieces > kMaxPieces) return false;

  // SDL's software renderer snaps texture coordinates to whole texels and draws a piece whose
  // source is under one texel wide (bevels, slivers at cuts) in flat white; give every piece a
  // little more than a texel to sample.
  float spanU = 1, spanV = 1;
  if (textured) {
    spanU = 1.25f / std::max(1.0f, m.uv.w * static_cast<float>(m.texture->Width()));
    spanV = 1.25f / std::max(1.0f, m.uv.h * static_cast<float>(m.texture->Height()));
  }
  auto corner = [&](float s, float t) {
    Vec2 l = Vec2::Lerp(a.left, b.left, s), r = Vec2::Lerp(a.right, b.right, s);
    return toPixels.Apply(Vec3(Vec2::Lerp(l, r, t))).xy();
  };
  for (size_t i = 0; i + 1 < cutsU_.size(); i++) {
    float s0 = cutsU_[i], s1 = cutsU_[i + 1];
    eng::Color c0 = eng::Color::Lerp(a.color, b.color, s0), c1 = eng::Color::Lerp(a.color, b.color, s1);
    float fu0 = 0.5f, fu1 = 0.5f;
    if (textured) {
      Fraction(u0 + (u1 - u0) * s0, u0 + (u1 - u0) * s1, fu0, fu1);
      Widen(fu0, fu1, spanU);
    }
    for (size_t j = 0; j + 1 < cutsV_.size(); j++) {
      float t0 = cutsV_[j], t1 = cutsV_[j + 1];
      float fv0 = 0.5f, fv1 = 0.5f;
      if (textured) {
        Fraction(v0 + (v1 - v0) * t0, v0 + (v1 - v0) * t1, fv0, fv1);
        Widen(fv0, fv1, spanV);
      }
      float tu0 = m.uv.x + fu0 * m.uv.w, tu1 = m.uv.x + fu1 * m.uv.w;
      float tv0 = m.uv.y + fv0 * m.uv.h, tv1 = m.uv.y + fv1 * m.uv.h;
      Vertex q00{corner(s0, t0), c0, {tu0, tv0}};
      Vertex q10{corner(s1, t0), c1, {tu1, tv0}};
      Vertex q11{corner(s1, t1), c1, {tu1, tv1}};
      Vertex q01{corner(s0, t1), c0, {tu0, tv1}};
      out.push_back(q00);
      out.push_back(q10);
      out.push_back(q11);
      out.push_back(q00);
      out.push_back(q11);
      out.push_back(q01);
    }
  }
  return true;
}

}  // namespace eng
