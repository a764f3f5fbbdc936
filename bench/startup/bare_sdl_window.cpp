// The floor for the desktop program's start-up: SDL opens the same window and renderer as the
// game (engine/runtime/engine.cpp), clears, presents one frame and quits. Nothing else.
// When PUZZLES_FIRST_FRAME_FD names an open file descriptor, one byte is written to it right
// after the present, as the game does (app/main.cpp), so the benchmark can time start-up alone.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

void ReportFirstFrame() {
  const char* fd = std::getenv("PUZZLES_FIRST_FRAME_FD");
  if (!fd || !*fd) return;
  const int n = std::atoi(fd);
  const char byte = 1;
  if (n > 2 && write(n, &byte, 1) == 1) close(n);
}

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "SDL does not start: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_Window* window = SDL_CreateWindow("Puzzles", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_SetWindowMinimumSize(window, 270, 480);
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer)
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer) {
    std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  // The game's portrait picture is letter-boxed the same way.
  SDL_RenderSetLogicalSize(renderer, 1080, 1920);
  SDL_PumpEvents();
  SDL_SetRenderDrawColor(renderer, 0x1B, 0x2A, 0x41, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  ReportFirstFrame();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
