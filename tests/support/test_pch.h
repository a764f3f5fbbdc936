#pragma once
// Precompiled once and reused by every test executable (see puzzles_test in cmake/Helpers.cmake):
// GoogleTest and the standard headers most tests use. Not nlohmann/json, which most tests never
// use: GCC would redo its pending template instantiations in every test. Nothing may rely on it:
// every test and helper still includes what it uses, and the tree builds with
// -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON too.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>
