// sound_maker: synthesises the game's sound effects from a JSON recipe at build time.
//
//   sound_maker <recipe.json> <out dir>
//
// Writes <out dir>/<name>.wav (16-bit PCM, mono, 44 100 Hz) for every sound of the recipe.
//
// Recipe format (content/sounds/README.md has the same with examples):
//   { "sounds": {
//       "<name>": {                      letters, digits, '_' and '-' only
//         "volume": 1.0,                 gain of the whole sound (0..1, default 1)
//         "lowpass": 8000,               optional one-pole low-pass on the mix, cut-off in Hz
//         "echo": { "delay": 0.1,        optional feedback echo: delay in seconds,
//                   "feedback": 0.3,     how much of each repeat comes back (0..0.95),
//                   "mix": 0.3 },        level of the repeats against the dry sound (0..1)
//         "tail": 0.0,                   seconds of room after the last segment for the echo
//         "seed": 1,                     optional noise seed (default: derived from the name)
//         "loop": false,                 true: a seamless loop (music); see below
//         "layers": [                    optional voices mixed together, each
//           { "volume": 1.0,             its own gain (0..1),
//             "start": 0.0,              start time in seconds,
//             "lowpass": 3000,           optional low-pass on this layer, Hz
//             "segments": [...] } ],     and its own segment list (as below)
//         "segments": [                  played one after another (one more layer)
//           { "wave": "sine",            sine | triangle | square | noise | rest (silence)
//             "from": "C5", "to": 880,   pitch at start and end: Hz or a note name ("A4",
//                                        "F#5", "Bb3"); "to" defaults to "from"; the sweep is
//                                        exponential, so it sounds even; noise ignores pitch
//             "duration": 0.1,           seconds (required, up to 30)
//             "attack": 0.005,           ADSR: rise time (s),
//             "decay": 0.05,             fall time towards the sustain level (s),
//             "sustain": 0.6,            sustain level (0..1),
//             "release": 0.05,           fade to silence at the end of the segment (s)
//             "volume": 1.0,             gain of the segment (0..1)
//             "lowpass": 4000,           optional low-pass on this segment, Hz
//             "harmonics": [1, 0.3],     optional partial levels for sine: 1st, 2nd, ... harmonic
//             "detune": 6,               cents: every pitch sounds twice, spread by this (chorus)
//             "ring": 1.5 }              seconds the note sounds on over what follows it
//         ] } } }
// "from" may also be a list of pitches: a chord, every note with the same envelope.
// A loop ("loop": true) is as long as its longest layer (no "tail"); whatever rings past the end
// (rings, echoes, filters) wraps round to the start and nothing is faded at the ends, so the
// last sample leads straight into the first.
// Every segment ramps in and out over at least a few milliseconds whatever its envelope says, so
// joints never click; the sound's length is the sum of its segment durations plus "tail". Peaks
// are kept below full scale. Any error names the sound and exits 1, which stops the build.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kRate = 44100;
constexpr double kMinRamp = 0.004;  // seconds; shortest fade at either end of a segment
constexpr double kPeak = 0.89;      // about -1 dBFS
constexpr double kMaxSegment = 30.0;
constexpr double kMaxSound = 60.0;
constexpr double kMaxLoop = 180.0;  // music loops
constexpr int kMaxChord = 8;

enum class Wave { Sine, Triangle, Square, Noise, Rest };

struct Segment {
  Wave wave = Wave::Sine;
  double from = 440.0;
  double to = 440.0;
  std::vector<double> chord;  // further pitches sounding with `from` (no sweep)
  double duration = 0.0;
  double ring = 0.0;    // seconds sounding past the slot
  double detune = 0.0;  // cents between the two copies of every pitch; 0: one copy
  double attack = 0.005;
  double decay = 0.05;
  double sustain = 1.0;
  double release = 0.02;
  double volume = 1.0;
  double lowpass = 0.0;  // 0: off
  std::vector<double> harmonics{1.0};
};

struct Layer {
  double volume = 1.0;
  double start = 0.0;
  double lowpass = 0.0;
  std::vector<Segment> segments;
  double Length() const {
    double t = start;
    for (const Segment& s : segments) t += s.duration;
    return t;
  }
};

struct Sound {
  std::string name;
  bool loop = false;
  double volume = 1.0;
  double lowpass = 0.0;
  double echoDelay = 0.0;
  double echoFeedback = 0.0;
  double echoMix = 0.0;
  double tail = 0.0;
  uint32_t seed = 1;
  std::vector<Layer> layers;
};

void Fail(const std::string& message) { eng::LogError("sound_maker: " + message); }

// "A4" = 440 Hz; accepts sharps (#) and flats (b), octaves -1..9.
std::optional<double> NoteToHz(const std::string& s) {
  if (s.size() < 2) return std::nullopt;
  static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semi = kSemis[letter - 'A'];
  size_t i = 1;
  if (s[i] == '#') {
    semi++;
    i++;
  } else if (s[i] == 'b') {
    semi--;
    i++;
  }
  if (i >= s.size()) return std::nullopt;
  char* end = nullptr;
  long octave = std::strtol(s.c_str() + i, &end, 10);
  if (*end != '\0' || octave < -1 || octave > 9) return std::nullopt;
  int midi = static_cast<int>(12 * (octave + 1) + semi);
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::optional<double> ParsePitch(const json& v) {
  if (v.is_number()) {
    double hz = v.get<double>();
    if (hz > 0 && hz < kRate / 2.0) return hz;
    return std::nullopt;
  }
  if (v.is_string()) return NoteToHz(v.get<std::string>());
  return std::nullopt;
}

// Reads an optional number within [lo, hi]; false (after logging) if present but wrong.
bool ReadNumber(const json& obj, const char* key, double lo, double hi, double& out,
                const std::string& where) {
  if (!obj.contains(key)) return true;
  const json& v = obj[key];
  if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi || !std::isfinite(v.get<double>())) {
    Fail(where + ": \"" + key + "\" must be a number from " + std::to_string(lo) + " to " +
         std::to_string(hi));
    return false;
  }
  out = v.get<double>();
  return true;
}

bool ValidName(const std::string& n) {
  if (n.empty() || n.size() > 64) return false;
  return std::all_of(n.begin(), n.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

std::optional<Segment> ParseSegment(const json& j, const std::string& where) {
  if (!j.is_object()) {
    Fail(where + ": a segment must be an object");
    return std::nullopt;
  }
  Segment s;
  std::string wave = j.value("wave", std::string("sine"));
  if (wave == "sine")
    s.wave = Wave::Sine;
  else if (wave == "triangle")
    s.wave = Wave::Triangle;
  else if (wave == "square")
    s.wave = Wave::Square;
  else if (wave == "noise")
    s.wave = Wave::Noise;
  else if (wave == "rest")
    s.wave = Wave::Rest;
  else {
    Fail(where + ": unknown wave \"" + wave + "\" (sine, triangle, square, noise or rest)");
    return std::nullopt;
  }
  if (!j.contains("duration")) {
    Fail(where + ": \"duration\" is required");
    return std::nullopt;
  }
  if (!ReadNumber(j, "duration", 0.001, kMaxSegment, s.duration, where)) return std::nullopt;
  bool pitched = s.wave != Wave::Noise && s.wave != Wave::Rest;
  if (pitched) {
    if (!j.contains("from")) {
      Fail(where + ": \"from\" (Hz or a note such as \"C5\") is required");
      return std::nullopt;
    }
    std::optional<double> from;
    std::optional<double> to;
    if (j["from"].is_array()) {
      const json& notes = j["from"];
      if (notes.empty() || notes.size() > kMaxChord || j.contains("to")) {
        Fail(where + ": a chord (\"from\" as a list) holds 1 to " + std::to_string(kMaxChord) +
             " pitches and takes no \"to\"");
        return std::nullopt;
      }
      for (size_t k = 0; k < notes.size(); k++) {
        auto p = ParsePitch(notes[k]);
        if (!p) {
          from.reset();
          break;
        }
        if (k == 0)
          from = p;
        else
          s.chord.push_back(*p);
      }
      to = from;
    } else {
      from = ParsePitch(j["from"]);
      to = j.contains("to") ? ParsePitch(j["to"]) : from;
    }
    if (!from || !to) {
      Fail(where + ": pitch must be a frequency below 22050 Hz or a note name such as \"C5\"");
      return std::nullopt;
    }
    s.from = *from;
    s.to = *to;
  }
  if (!ReadNumber(j, "attack", 0, kMaxSegment, s.attack, where) ||
      !ReadNumber(j, "decay", 0, kMaxSegment, s.decay, where) ||
      !ReadNumber(j, "sustain", 0, 1, s.sustain, where) ||
      !ReadNumber(j, "release", 0, kMaxSegment, s.release, where) ||
      !ReadNumber(j, "volume", 0, 1, s.volume, where) ||
      !ReadNumber(j, "lowpass", 20, kRate / 2.0, s.lowpass, where) ||
      !ReadNumber(j, "ring", 0, kMaxSegment, s.ring, where) ||
      !ReadNumber(j, "detune", 0, 100, s.detune, where)) {
    return std::nullopt;
  }
  if (j.contains("harmonics")) {
    const json& h = j["harmonics"];
    if (!h.is_array() || h.empty() || h.size() > 16 || !std::all_of(h.begin(), h.end(), [](const json& x) {
          return x.is_number() && x.get<double>() >= 0;
        })) {
      Fail(where + ": \"harmonics\" must be a list of 1 to 16 non-negative levels");
      return std::nullopt;
    }
    s.harmonics.clear();
    for (const json& x : h) s.harmonics.push_back(x.get<double>());
  }
  return s;
}

uint32_t HashName(const std::string& n) {
  uint32_t h = 2166136261u;
  for (unsigned char c : n) h = (h ^ c) * 16777619u;
  return h ? h : 1;
}

// A segment list: `segs` must be a non-empty list of segment objects.
bool ParseSegments(const json& segs, const std::string& where, std::vector<Segment>& out) {
  if (!segs.is_array() || segs.empty()) {
    Fail(where + ": needs a non-empty \"segments\" list");
    return false;
  }
  for (size_t i = 0; i < segs.size(); i++) {
    auto seg = ParseSegment(segs[i], where + " segment " + std::to_string(i + 1));
    if (!seg) return false;
    out.push_back(std::move(*seg));
  }
  return true;
}

std::optional<Sound> ParseSound(const std::string& name, const json& j) {
  const std::string where = "sound \"" + name + "\"";
  if (!ValidName(name)) {
    Fail(where + ": names may hold only letters, digits, '_' and '-'");
    return std::nullopt;
  }
  if (!j.is_object() || (!j.contains("segments") && !j.contains("layers"))) {
    Fail(where + ": needs a non-empty \"segments\" list (or \"layers\")");
    return std::nullopt;
  }
  Sound s;
  s.name = name;
  s.seed = HashName(name);
  if (!ReadNumber(j, "volume", 0, 1, s.volume, where) ||
      !ReadNumber(j, "lowpass", 20, kRate / 2.0, s.lowpass, where) ||
      !ReadNumber(j, "tail", 0, kMaxSegment, s.tail, where)) {
    return std::nullopt;
  }
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) {
      Fail(where + ": \"loop\" must be true or false");
      return std::nullopt;
    }
    s.loop = j["loop"].get<bool>();
    if (s.loop && j.contains("tail")) {
      Fail(where + ": a loop has no \"tail\" (what rings past the end wraps round to the start)");
      return std::nullopt;
    }
  }
  double seed = 0;
  if (j.contains("seed")) {
    if (!ReadNumber(j, "seed", 1, 4294967295.0, seed, where)) return std::nullopt;
    s.seed = static_cast<uint32_t>(seed);
  }
  if (j.contains("echo")) {
    const json& e = j["echo"];
    if (!e.is_object() || !e.contains("delay")) {
      Fail(where + ": \"echo\" needs at least a \"delay\"");
      return std::nullopt;
    }
    s.echoFeedback = 0.3;
    s.echoMix = 0.3;
    if (!ReadNumber(e, "delay", 0.005, 2, s.echoDelay, where + " echo") ||
        !ReadNumber(e, "feedback", 0, 0.95, s.echoFeedback, where + " echo") ||
        !ReadNumber(e, "mix", 0, 1, s.echoMix, where + " echo")) {
      return std::nullopt;
    }
  }
  if (j.contains("segments")) {
    Layer layer;
    if (!ParseSegments(j["segments"], where, layer.segments)) return std::nullopt;
    s.layers.push_back(std::move(layer));
  }
  if (j.contains("layers")) {
    const json& ls = j["layers"];
    if (!ls.is_array() || ls.empty() || ls.size() > 16) {
      Fail(where + ": \"layers\" must be a list of 1 to 16 layers");
      return std::nullopt;
    }
    for (size_t i = 0; i < ls.size(); i++) {
      const std::string lw = where + " layer " + std::to_string(i + 1);
      if (!ls[i].is_object() || !ls[i].contains("segments")) {
        Fail(lw + ": needs a non-empty \"segments\" list");
        return std::nullopt;
      }
      Layer layer;
      if (!ReadNumber(ls[i], "volume", 0, 1, layer.volume, lw) ||
          !ReadNumber(ls[i], "start", 0, kMaxLoop, layer.start, lw) ||
          !ReadNumber(ls[i], "lowpass", 20, kRate / 2.0, layer.lowpass, lw) ||
          !ParseSegments(ls[i]["segments"], lw, layer.segments)) {
        return std::nullopt;
      }
      s.layers.push_back(std::move(layer));
    }
  }
  double total = 0;
  for (const Layer& l : s.layers) total = std::max(total, l.Length());
  if (!s.loop) {
    // Rings that outlast the last slot still count: they are heard.
    for (const Layer& l : s.layers) {
      double t = l.start;
      for (const Segment& seg : l.segments) {
        total = std::max(total, t + seg.duration + seg.ring);
        t += seg.duration;
      }
    }
    total += s.tail;
  }
  const double limit = s.loop ? kMaxLoop : kMaxSound;
  if (total > limit) {
    Fail(where + ": longer than " + std::to_string(static_cast<int>(limit)) + " seconds");
    return std::nullopt;
  }
  return s;
}

// Two one-pole stages: gentle enough to keep the character, steep enough to tame harsh edges.
struct LowPass {
  double a = 1.0;
  double y1 = 0.0;
  double y2 = 0.0;
  explicit LowPass(double cutoff)
      : a(cutoff > 0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / kRate) : 1.0) {}
  double operator()(double x) {
    y1 += a * (x - y1);
    y2 += a * (y1 - y2);
    return y2;
  }
};

// Band-limiting correction for the square's jumps, so high notes do not alias into a buzz.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Level at `t` of a note sounding for `span` seconds (its slot plus its ring).
double Envelope(const Segment& s, double span, double t) {
  double level = 1.0;
  if (t < s.attack) {
    level = 0.5 - 0.5 * std::cos(std::numbers::pi * t / s.attack);
  } else if (s.decay > 0) {
    level = s.sustain + (1.0 - s.sustain) * std::exp(-5.0 * (t - s.attack) / s.decay);
  } else {
    level = s.sustain;
  }
  double releaseStart = std::max(0.0, span - s.release);
  if (s.release > 0 && t > releaseStart) {
    double r = std::min(1.0, (t - releaseStart) / std::min(s.release, span));
    level *= 0.5 + 0.5 * std::cos(std::numbers::pi * r);
  }
  // The guard ramp: never start or stop a segment at a non-zero level.
  double ramp = std::min(kMinRamp, span / 4.0);
  double edge = std::min(t, span - t) / ramp;
  if (edge < 1.0) level *= std::max(0.0, edge);
  return level;
}

// One oscillator of a segment: the waveform at a (possibly sweeping) pitch.
struct Voice {
  double from = 440.0;  // start pitch, Hz
  double phase = 0.0;   // 0..1
};

// Adds the segment into `out` from sample `at` on; with `wrap`, samples past the end go round to
// the start (loops), otherwise `out` grows to hold them.
void Render(const Segment& s, uint32_t& noise, double gain, size_t at, bool wrap, std::vector<double>& out) {
  const double span = s.duration + s.ring;
  const size_t n = static_cast<size_t>(std::llround(span * kRate));
  if (wrap && out.empty()) return;
  LowPass lp(s.lowpass);
  double hsum = 0.0;
  for (double h : s.harmonics) hsum += h;
  if (hsum <= 0) hsum = 1.0;
  std::vector<Voice> voices;
  std::vector<double> pitches{s.from};
  pitches.insert(pitches.end(), s.chord.begin(), s.chord.end());
  for (double p : pitches) {
    if (s.detune > 0) {
      const double spread = std::pow(2.0, s.detune / 2.0 / 1200.0);
      // The second copy starts a quarter turn on, so the pair never starts in phase and thumps.
      voices.push_back({p / spread, 0.0});
      voices.push_back({p * spread, 0.25});
    } else {
      voices.push_back({p, 0.0});
    }
  }
  const double voiceGain = 1.0 / std::sqrt(static_cast<double>(voices.size()));
  const bool sweeps = s.to != s.from;
  if (!wrap && out.size() < at + n) out.resize(at + n, 0.0);
  for (size_t i = 0; i < n; i++) {
    double t = static_cast<double>(i) / kRate;
    double v = 0.0;
    if (s.wave == Wave::Noise) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      v = static_cast<double>(noise) / 2147483647.5 - 1.0;
    } else if (s.wave != Wave::Rest) {
      const double sweep = sweeps ? std::pow(s.to / s.from, std::min(1.0, t / s.duration)) : 1.0;
      for (Voice& o : voices) {
        const double f = o.from * sweep;
        const double dt = f / kRate;
        const double phase = o.phase;
        double x = 0.0;
        switch (s.wave) {
          case Wave::Sine: {
            // sin(kx) by the Chebyshev recurrence: one sine and one cosine per sample, not one
            // sine per harmonic.
            const double w = 2.0 * std::numbers::pi * phase;
            const double s1 = std::sin(w);
            const double c2 = 2.0 * std::cos(w);
            double prev = 0.0;
            double cur = s1;
            for (size_t k = 0; k < s.harmonics.size(); k++) {
              if (f * static_cast<double>(k + 1) >= kRate / 2.0) break;
              x += s.harmonics[k] * cur;
              const double next = c2 * cur - prev;
              prev = cur;
              cur = next;
            }
            x /= hsum;
            break;
          }
          case Wave::Triangle:
            x = 1.0 - 4.0 * std::abs(phase - 0.5);
            break;
          case Wave::Square:
            x = phase < 0.5 ? 1.0 : -1.0;
            x += PolyBlep(phase, dt);
            x -= PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
            x *= 0.7;  // a square is louder than a sine at the same peak
            break;
          default:
            break;
        }
        v += x;
        o.phase += dt;
        o.phase -= std::floor(o.phase);
      }
      v *= voiceGain;
    }
    if (s.lowpass > 0) v = lp(v);
    const double sample = v * s.volume * gain * Envelope(s, span, t);
    const size_t index = wrap ? (at + i) % out.size() : at + i;
    out[index] += sample;
  }
}

// A filter over a loop: run once round to settle, then again for real, so the state at the
// start is the state the end leaves behind.
void LowPassLoop(double cutoff, std::vector<double>& mix) {
  LowPass lp(cutoff);
  for (double v : mix) lp(v);
  for (double& v : mix) v = lp(v);
}

// Feedback echo; a loop feeds its repeats round to the start (two turns settle it, since the
// repeats have died away long before a second turn of a loop worth the name).
void Echo(const Sound& sound, std::vector<double>& mix) {
  const size_t len = mix.size();
  const size_t d = static_cast<size_t>(std::llround(sound.echoDelay * kRate));
  if (len == 0 || d == 0) return;
  std::vector<double> wet(len, 0.0);
  if (sound.loop) {
    for (int turn = 0; turn < 2; turn++) {
      for (size_t i = 0; i < len; i++) {
        const size_t from = (i + len - d % len) % len;
        wet[i] = mix[from] + sound.echoFeedback * wet[from];
      }
    }
  } else {
    for (size_t i = d; i < len; i++) wet[i] = mix[i - d] + sound.echoFeedback * wet[i - d];
  }
  for (size_t i = 0; i < len; i++) mix[i] += sound.echoMix * wet[i];
}

std::vector<double> Synthesise(const Sound& sound) {
  std::vector<double> mix;
  uint32_t noise = sound.seed;
  if (sound.loop) {
    double length = 0;
    for (const Layer& l : sound.layers) length = std::max(length, l.Length());
    mix.assign(static_cast<size_t>(std::llround(length * kRate)), 0.0);
  }
  for (const Layer& layer : sound.layers) {
    std::vector<double> buf(mix.size(), 0.0);
    double t = layer.start;
    for (const Segment& s : layer.segments) {
      Render(s, noise, layer.volume, static_cast<size_t>(std::llround(t * kRate)), sound.loop, buf);
      t += s.duration;
    }
    if (layer.lowpass > 0) {
      if (sound.loop) {
        LowPassLoop(layer.lowpass, buf);
      } else {
        LowPass lp(layer.lowpass);
        for (double& v : buf) v = lp(v);
      }
    }
    if (mix.size() < buf.size()) mix.resize(buf.size(), 0.0);
    for (size_t i = 0; i < buf.size(); i++) mix[i] += buf[i];
  }
  if (!sound.loop) mix.resize(mix.size() + static_cast<size_t>(std::llround(sound.tail * kRate)), 0.0);
  if (sound.lowpass > 0) {
    if (sound.loop) {
      LowPassLoop(sound.lowpass, mix);
    } else {
      LowPass lp(sound.lowpass);
      for (double& v : mix) v = lp(v);
    }
  }
  if (sound.echoDelay > 0 && sound.echoMix > 0) Echo(sound, mix);
  if (sound.loop) {
    // Noise and uneven partials can leave a slight offset; a loop has no silent ends to hide it.
    double mean = 0.0;
    for (double v : mix) mean += v;
    mean /= std::max<size_t>(1, mix.size());
    for (double& v : mix) v -= mean;
  } else {
    // Filters and echoes can leave energy at the very end: fade the last milliseconds out.
    size_t fade = std::min(mix.size(), static_cast<size_t>(kMinRamp * 2 * kRate));
    for (size_t i = 0; i < fade; i++) mix[mix.size() - 1 - i] *= static_cast<double>(i) / fade;
  }
  double peak = 0.0;
  for (double v : mix) peak = std::max(peak, std::abs(v));
  double gain = sound.volume;
  if (peak * gain > kPeak) gain = kPeak / peak;
  for (double& v : mix) v *= gain;
  return mix;
}

void Put16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v & 0xffff));
  Put16(b, static_cast<uint16_t>(v >> 16));
}

bool WriteWav(const fs::path& path, const std::vector<double>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string b;
  b.reserve(44 + dataBytes);
  b += "RIFF";
  Put32(b, 36 + dataBytes);
  b += "WAVEfmt ";
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, kRate);
  Put32(b, kRate * 2);
  Put16(b, 2);
  Put16(b, 16);
  b += "data";
  Put32(b, dataBytes);
  for (double v : samples) {
    long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
    Put16(b, static_cast<uint16_t>(static_cast<int16_t>(q)));
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
  out.close();
  return static_cast<bool>(out);
}

int Run(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sound_maker <recipe.json> <out dir>\n");
    return 2;
  }
  const fs::path recipe = argv[1];
  const fs::path outDir = argv[2];
  std::ifstream in(recipe, std::ios::binary);
  if (!in) {
    Fail(recipe.string() + ": cannot open the recipe");
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("sounds") || !doc["sounds"].is_object() ||
      doc["sounds"].empty()) {
    Fail(recipe.string() + ": expected JSON of the form {\"sounds\": {\"<name>\": {...}}}");
    return 1;
  }
  // Parse everything before writing anything, so a bad recipe leaves no half-made output.
  std::vector<Sound> sounds;
  for (auto it = doc["sounds"].begin(); it != doc["sounds"].end(); ++it) {
    auto s = ParseSound(it.key(), it.value());
    if (!s) {
      Fail(recipe.string() + ": stopped at the error above");
      return 1;
    }
    sounds.push_back(std::move(*s));
  }
  std::error_code ec;
  fs::create_directories(outDir, ec);
  for (const Sound& s : sounds) {
    const fs::path out = outDir / (s.name + ".wav");
    if (!WriteWav(out, Synthesise(s))) {
      Fail(out.string() + ": cannot write");
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
