// Reads of the enciphered preference set: a cached entry (a map lookup) against an entry read
// for the first time (MD5 of the name, store lookup, Base64 and AES decryption).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "common/prefs/base_game_prefs_secret.h"

namespace {

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kIv = "ZmVkY2JhOTg3NjU0MzIxMA==";
constexpr int kEntries = 4096;

std::vector<std::string> FillStore(eng::KvStore& store) {
  Common::SecretPrefs writer(kKey, kIv, &store);
  std::vector<std::string> names;
  for (int i = 0; i < kEntries; ++i) {
    names.push_back("LevelStar1" + std::to_string(i));
    writer.SetStringSecret(names.back(), "a typical stored value " + std::to_string(i));
  }
  return names;
}

void BM_GetStringSecretCached(benchmark::State& state) {
  eng::KvStore store;
  const std::vector<std::string> names = FillStore(store);
  Common::SecretPrefs prefs(kKey, kIv, &store);
  benchmark::DoNotOptimize(prefs.GetStringSecret(names[7], ""));
  for (auto _ : state) benchmark::DoNotOptimize(prefs.GetStringSecret(names[7], ""));
}
BENCHMARK(BM_GetStringSecretCached);

void BM_GetStringSecretUncached(benchmark::State& state) {
  eng::KvStore store;
  const std::vector<std::string> names = FillStore(store);
  auto prefs = std::make_unique<Common::SecretPrefs>(kKey, kIv, &store);
  size_t next = 0;
  for (auto _ : state) {
    if (next == names.size()) {
      // Every name has been read once: start again with an empty cache.
      state.PauseTiming();
      prefs = std::make_unique<Common::SecretPrefs>(kKey, kIv, &store);
      next = 0;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(prefs->GetStringSecret(names[next++], ""));
  }
}
BENCHMARK(BM_GetStringSecretUncached);

}  // namespace
