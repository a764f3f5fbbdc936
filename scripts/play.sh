#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target puzzles
exec ./build/app/puzzles --content "$PWD/content" "$@"
