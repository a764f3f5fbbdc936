#include "game/modes/game3/tools/player/player.h"

#include <algorithm>
#include <sstream>

namespace game3player {

using Game::Game3Board;
using Game::Game3Volume;

namespace {

// Coins and adverts as a player has them: adverts are granted at once when watched.
struct PlayerSession : Game::Game3Session {
  int coins = 0;
  bool watchAdverts = true;
  bool giftOpen = false;
  int adverts = 0;
  int Coins() override { return coins; }
  void SpendCoins(int count) override { coins -= count; }
  void AddCoins(int count) override { coins += count; }
  void PlayRewardedAd(Game::Game3Rewarded, std::function<void()> onReward) override {
    if (!watchAdverts) return;
    ++adverts;
    onReward();
  }
  void OpenGift() override { giftOpen = true; }
};

// Counts what the board does, for the report and the tile balance.
struct PlayerListener : Game::Game3BoardListener {
  const Game3Board* board = nullptr;
  int dealt = 0;
  int merges = 0;       ///< this board
  int totalMerges = 0;  ///< every board
  int defaultOpens = 0;
  int highestMerged = 0;  ///< colour index, over every board
  int boardHighest = 0;   ///< colour index, this board
  /// While the first board plays: its generation count and the report's milestones.
  const int* generation = nullptr;
  std::vector<int>* milestones = nullptr;
  void OnFlyIn(int volume, int firstIndex, Game::FlyFrom from) override {
    if (from == Game::FlyFrom::Generate) dealt += board->Volume(volume).GetCurNumItemCount() - firstIndex;
  }
  void OnLock(int volume, bool locked) override {
    if (!locked && !board->Volume(volume).IsAdlock()) ++defaultOpens;
  }
  void OnMerge(int, int, int32_t color) override {
    ++merges;
    ++totalMerges;
    highestMerged = std::max(highestMerged, color + 1);
    boardHighest = std::max(boardHighest, color + 1);
    if (!milestones) return;
    const int number = color + 2;
    if (static_cast<int>(milestones->size()) <= number) milestones->resize(number + 1, 0);
    if ((*milestones)[number] == 0) (*milestones)[number] = *generation;
  }
};

// Disorder of one volume: a heavy count of the places where the colour changes, less the
// squared lengths of its runs. Sorting moves lower it.
int Disorder(const std::vector<Game::NumData>& tiles) {
  int breaks = 0, runs = 0, run = 0;
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (i > 0 && tiles[i].color != tiles[i - 1].color) {
      ++breaks;
      runs += run * run;
      run = 0;
    }
    ++run;
  }
  runs += run * run;
  return 1000 * breaks - runs;
}

bool CanTake(const Game3Volume& from, const Game3Volume& to) {
  return !to.islock && !to.isAnim && to.PD_IsNoFill() &&
         (to.numItems.empty() || to.GetUpColor() == from.GetUpColor());
}

// Tiles moved out of a spent special volume close it with what it keeps: only when it empties.
bool MayMoveFrom(const Game3Volume& v) {
  if (v.islock || v.isAnim || v.numItems.empty()) return false;
  if (v.IsAdlock() && v.adUnlockRound <= 0) return v.GetUpRunLength() == v.GetCurNumItemCount();
  return true;
}

struct MoveChoice {
  int from = -1, to = -1;
  bool any = false;  ///< some legal move exists, sorting or not
};

MoveChoice BestMove(const Game3Board& board) {
  MoveChoice best;
  int bestGain = 0;
  std::vector<Game::NumData> a, b;
  for (int i = 0; i < board.VolumeCount(); ++i) {
    const Game3Volume& from = board.Volume(i);
    if (from.islock || from.numItems.empty()) continue;
    for (int j = 0; j < board.VolumeCount(); ++j) {
      const Game3Volume& to = board.Volume(j);
      if (i == j || !CanTake(from, to)) continue;
      best.any = true;
      if (!MayMoveFrom(from)) continue;
      const int count = std::min(from.GetUpRunLength(), to.GetNoneNumCount());
      a = from.numItems;
      b = to.numItems;
      b.insert(b.end(), a.end() - count, a.end());
      a.resize(a.size() - count);
      const int gain = Disorder(from.numItems) + Disorder(to.numItems) - Disorder(a) - Disorder(b);
      if (gain > bestGain) {
        bestGain = gain;
        best.from = i;
        best.to = j;
      }
    }
  }
  return best;
}

// Opens a closed special volume: coins first, then an advert. False when none can be opened.
bool OpenSpecial(Game3Board& board, PlayerSession& session, PlayerReport& report) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < board.VolumeCount(); ++i) {
      const Game3Volume& v = board.Volume(i);
      if (!v.islock || !v.IsAdlock()) continue;
      if (pass == 0 && !(v.isCoinlock && session.coins >= Game::kVolumeUnlockCoins)) continue;
      if (pass == 1 && (v.isCoinlock || !session.watchAdverts)) continue;
      board.Tap(i);
      if (board.Volume(i).islock) continue;
      ++(pass == 0 ? report.coinOpens : report.advertOpens);
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<Game::Game3Layout> ParseLayout(const std::string& text) {
  Game::Game3Layout layout;
  std::istringstream words(text);
  std::string w;
  while (words >> w) {
    if (w == "O") {
      layout.push_back(Game::VolumeSetting::Ordinary());
    } else if (w == "C") {
      layout.push_back(Game::VolumeSetting::CoinLocked());
    } else if (w == "A") {
      layout.push_back(Game::VolumeSetting::AdLocked());
    } else if (w.size() > 1 && w[0] == 'D' && w.find_first_not_of("0123456789", 1) == std::string::npos &&
               w.size() < 6) {
      layout.push_back(Game::VolumeSetting::DefaultLocked(std::stoi(w.substr(1))));
    } else {
      return std::nullopt;
    }
  }
  if (layout.empty()) return std::nullopt;
  return layout;
}

std::vector<PlayerAction> PlayOut(Game3Board& board) {
  std::vector<PlayerAction> actions;
  auto tap = [&](int v) {
    board.Tap(v);
    actions.push_back({PlayerAction::Kind::Tap, v});
  };
  // Every move lowers the disorder, so this ends; the guard is only a backstop.
  for (int guard = 0; guard < 1000; ++guard) {
    bool acted = false;
    for (int i = 0; i < board.VolumeCount(); ++i) {
      if (board.Volume(i).islock && board.Volume(i).isCanUnlock) {
        tap(i);
        acted = true;
      }
    }
    const auto& volumes = board.Volumes();
    if (std::any_of(volumes.begin(), volumes.end(), [](const Game3Volume& v) { return v.PD_IsMerge(); })) {
      board.Merge();
      actions.push_back({PlayerAction::Kind::Merge, -1});
      acted = true;
    }
    if (acted) continue;
    const MoveChoice move = BestMove(board);
    if (move.from < 0) break;
    tap(move.from);
    tap(move.to);
  }
  return actions;
}

PlayerReport Play(const PlayerOptions& options, const PlayerObserver& observer) {
  PlayerReport report;
  PlayerSession session;
  session.coins = options.startCoins;
  session.watchAdverts = options.watchAdverts;
  session.SeedRandom(options.seed);
  PlayerListener listener;
  Game3Board board(options.layout, &session, &listener);
  int boardGenerations = 1;  // the first batch is dealt by Start
  listener.board = &board;
  listener.generation = &boardGenerations;
  listener.milestones = &report.firstBoardGenerationOf;
  board.Start();
  report.generations = 1;

  while (true) {
    bool restart = false;
    while (true) {
      // Two taps make a move; a lone tap opens a default-locked volume.
      const int opensBefore = listener.defaultOpens;
      int taps = 0;
      for (const PlayerAction& a : PlayOut(board)) taps += a.kind == PlayerAction::Kind::Tap;
      report.moves += (taps - (listener.defaultOpens - opensBefore)) / 2;
      if (session.giftOpen) {
        session.giftOpen = false;
        board.GetGift();
        ++report.gifts;
      }
      if (board.FreePlaces() > 0) break;
      ++(BestMove(board).any ? report.stuck : report.jams);
      if (OpenSpecial(board, session, report)) continue;
      restart = true;
      break;
    }
    if (observer) observer(board, listener.dealt - 8 * listener.merges);
    report.highestNumber = std::max(report.highestNumber, listener.highestMerged + 1);
    if (report.generations >= options.generations) break;
    ++report.generations;
    if (!restart) {
      board.GenerateNum();
      ++boardGenerations;
      continue;
    }
    // Nothing left to open: the board is given up, and the restart deals the next one's first batch.
    report.boardGenerations.push_back(boardGenerations);
    report.boardHighest.push_back(listener.boardHighest + 1);
    listener.dealt = 0;
    listener.merges = 0;
    listener.boardHighest = 0;
    listener.milestones = nullptr;
    board.Restart();
    ++report.boards;
    boardGenerations = 1;
  }
  report.merges = listener.totalMerges;
  report.defaultOpens = listener.defaultOpens;
  return report;
}

}  // namespace game3player
