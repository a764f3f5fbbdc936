/*
 * Keeps one process-wide table from a screen's name to the function that opens it, so a caller
 * that holds only a string can show a screen. RegisterResultScreens has to run before this
 * library's names can be found, since the table starts empty.
 */
#include "game/ui/result/screen_directory.h"

#include <map>

#include "engine/core/log.h"
#include "framework/ui/ui_mgr.h"
#include "game/ui/result/ui_fail.h"
#include "game/ui/result/ui_pause.h"
#include "game/ui/result/ui_win.h"

namespace Game {

namespace {
// Built on first use, so Add does not depend on the order of static initialisation; std::less<>
// lets find and count take a string_view without making a string.
std::map<std::string, std::function<void()>, std::less<>>& Openers() {
  static std::map<std::string, std::function<void()>, std::less<>> openers;
  return openers;
}
}  // namespace

void ScreenDirectory::Add(std::string_view name, std::function<void()> open) {
  Openers()[std::string(name)] = std::move(open);
}

bool ScreenDirectory::Open(std::string_view name) {
  auto it = Openers().find(name);
  // A name added with an empty function fails here, though Has and Names still report it.
  if (it == Openers().end() || !it->second) {
    eng::LogError("ScreenDirectory: no screen named " + std::string(name));
    return false;
  }
  it->second();
  return true;
}

bool ScreenDirectory::Has(std::string_view name) { return Openers().count(name) > 0; }

std::vector<std::string> ScreenDirectory::Names() {
  std::vector<std::string> names;
  for (const auto& [name, open] : Openers()) names.push_back(name);
  return names;
}

void RegisterResultScreens() {
  ScreenDirectory::Add(UIWin::kName, [] { UIWin::NewOpen(); });
  ScreenDirectory::Add(UIPause::kName, [] { ZarResFrame::UIMgr::GetUI<UIPause>().Open({}, {}); });
  ScreenDirectory::Add(UIFail::kName, [] { ZarResFrame::UIMgr::OpenUI<UIFail>(); });
}

}  // namespace Game
