#pragma once
// Precompiled once and reused by every library of the project (see puzzles_library in
// cmake/Helpers.cmake): the standard headers most sources use. Not nlohmann/json: GCC redoes a
// precompiled header's pending template instantiations in every source that loads it, and json's
// would cost the four sources in five that never use json more than parsing it costs the fifth.
// Nothing may rely on it: every source still includes what it uses, and the tree builds with
// -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON too.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>
