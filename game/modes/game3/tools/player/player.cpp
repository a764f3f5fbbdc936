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
  int merges = 0;
  int highestMerged = 0;  ///< colour index, over every board
  int boardHighest = 0;   ///< colour index, this board
  void OnFlyIn(int volume, int firstIndex, Game::FlyFrom from) override {
    if (from == Game::FlyFrom::Generate) dealt += board->Volume(volume).GetCurNumItemCount() - firstIndex;
  }
  void OnMerge(int, int, int32_t color) override {
    ++merges;
    highestMerged = std::max(highestMerged, color + 1);
    boardHighest = std::max(boardHighest, color + 1);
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

PlayerReport Play(const PlayerOptions& options, const PlayerObserver& observer) {
  PlayerReport report;
  PlayerSession session;
  session.coins = options.startCoins;
  session.watchAdverts = options.watchAdverts;
  session.SeedRandom(options.seed);
  PlayerListener listener;
  Game3Board board(options.layout, &session, &listener);
  listener.board = &board;
  board.Start();
  int boardGenerations = 1;  // the first batch is dealt by Start
  report.generations = 1;
  bool firstBoard = true;

  while (true) {
    // Play out the generation: open, merge, sort, until nothing more is worth doing.
    bool restart = false;
    for (int guard = 0; guard < 1000; ++guard) {
      bool acted = false;
      for (int i = 0; i < board.VolumeCount(); ++i) {
        if (board.Volume(i).islock && board.Volume(i).isCanUnlock) {
          board.Tap(i);
          ++report.defaultOpens;
          acted = true;
        }
      }
      const int mergesBefore = listener.merges;
      board.Merge();
      if (listener.merges > mergesBefore) {
        report.merges += listener.merges - mergesBefore;
        if (firstBoard) {
          const int number = listener.highestMerged + 1;
          if (static_cast<int>(report.firstBoardGenerationOf.size()) <= number)
            report.firstBoardGenerationOf.resize(number + 1, 0);
          for (int n = 1; n <= number; ++n)
            if (report.firstBoardGenerationOf[n] == 0) report.firstBoardGenerationOf[n] = boardGenerations;
        }
        acted = true;
      }
      if (session.giftOpen) {
        session.giftOpen = false;
        board.GetGift();
        ++report.gifts;
      }
      if (acted) continue;
      const MoveChoice move = BestMove(board);
      if (move.from >= 0) {
        board.Tap(move.from);
        board.Tap(move.to);
        ++report.moves;
        continue;
      }
      if (board.FreePlaces() > 0) break;
      ++(move.any ? report.stuck : report.jams);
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
    board.Restart();
    ++report.boards;
    firstBoard = false;
    boardGenerations = 1;
  }
  return report;
}

}  // namespace game3player
