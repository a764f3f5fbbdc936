// The board record: its stored form, the restore tile for tile, and damaged records (a fresh board
// and one log line).
#include "game/modes/game3/rules/game3_record.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/modes/game3/rules/game3_board.h"
#include "tests/modes/game3/rules/game3_test_support.h"

namespace {

using Game::Game3Board;
using Game::Game3SaveData;
using Game::Game3SaveDataFromJson;
using Game::Game3SaveDataToJson;
using Game::VolumeSaveData;
using Game::VolumeSetting;
using game3test::Nums;
using nlohmann::ordered_json;

using V = VolumeSetting;

TEST(Game3Record, IsStoredWithTheStoredKeysInTheirOrder) {
  // A board of two volumes: 1, 1, 2 and a closed empty one.
  game3test::Session session;
  Game3SaveData record{false, {{Nums({1, 1, 2}), false, false, 0}, {{}, true, false, 0}}};
  session.record = Game3SaveDataToJson(record);
  Game3Board board({V::Ordinary(), V::DefaultLocked(5)}, &session);
  board.Start();
  board.Save();
  EXPECT_EQ(
      session.stored.back().dump(),
      R"({"isGetGift":false,"volumeSaveDatas":[{"numDatas":[{"color":0},{"color":0},{"color":1}],)"
      R"("islock":false,"isAdlock":false,"adUnlockRound":0},{"numDatas":[],"islock":true,"isAdlock":false,)"
      R"("adUnlockRound":0}]})");
}

TEST(Game3Record, AFreshBoardComesBackTileForTile) {
  // Dealt, moved and aged, then stored and restored on a new visit of the same layout.
  game3test::Session session;
  const Game::Game3Layout layout{V::Ordinary(),       V::Ordinary(),   V::Ordinary(), V::Ordinary(),
                                 V::DefaultLocked(5), V::CoinLocked(), V::AdLocked()};
  Game3Board first(layout, &session);
  first.Start();
  session.coins = 200;
  first.Tap(5);
  first.GenerateNum();
  for (int from = 0; from < 4; ++from) {
    first.Tap(from);
    first.Tap(5);
  }
  first.GenerateNum();
  const ordered_json stored = *session.record;

  game3test::Session next;
  next.record = stored;
  Game3Board again(layout, &next);
  again.Start();
  EXPECT_EQ(again.Record(), first.Record());
  for (int v = 0; v < again.VolumeCount(); ++v) {
    EXPECT_EQ(again.Volume(v).numItems, first.Volume(v).numItems) << v;
    EXPECT_EQ(again.Volume(v).islock, first.Volume(v).islock) << v;
  }
  // Restoring stores nothing and counts no generation.
  EXPECT_TRUE(next.stored.empty());
  EXPECT_EQ(again.AdGenerateCount(), 0);
}

TEST(Game3Record, RestoreTakesLocksFromTheRecordAndKindsFromTheLayout) {
  game3test::Session session;
  // Entries: the special volume open with 2 rounds; the default-locked one open; an ordinary
  // volume marked closed (it stays open); the record's isAdlock on an ordinary volume (not read);
  // an entry beyond the layout (ignored). The last volume has no entry: it stays empty.
  ordered_json record = Game3SaveDataToJson(Game3SaveData{true,
                                                          {{Nums({3}), false, true, 2},
                                                           {Nums({1}), false, false, 0},
                                                           {{}, true, false, 0},
                                                           {Nums({2, 2}), false, true, 9},
                                                           {Nums({1}), false, false, 0},
                                                           {Nums({5}), false, false, 0}}});
  record["unknown"] = 1;
  session.record = record;
  Game3Board board({V::AdLocked(), V::DefaultLocked(6), V::Ordinary(), V::Ordinary(), V::Ordinary()},
                   &session);
  board.Start();
  EXPECT_FALSE(board.Volume(0).islock);
  EXPECT_EQ(board.Volume(0).adUnlockRound, 2);
  EXPECT_FALSE(board.Volume(1).islock);
  EXPECT_FALSE(board.Volume(1).isCanUnlock);
  EXPECT_FALSE(board.Volume(2).islock);
  EXPECT_FALSE(board.Volume(3).IsAdlock());
  EXPECT_EQ(board.Volume(4).GetCurNumItemCount(), 1);
  EXPECT_TRUE(board.IsGetGift());
  EXPECT_EQ(board.MaxNumIndex(), 2);  // the 3 of volume 0; the extra entry's 5 is not on the board
  EXPECT_TRUE(session.stored.empty());
}

TEST(Game3Record, MissingKeysKeepTheirDefaults) {
  const auto read = Game3SaveDataFromJson(ordered_json::parse(R"({"volumeSaveDatas":[{},{"numDatas":null},
      {"numDatas":[{}],"adUnlockRound":2}]})"),
                                          10);
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(read->isGetGift);
  ASSERT_EQ(read->volumeSaveDatas.size(), 3u);
  EXPECT_EQ(read->volumeSaveDatas[0], VolumeSaveData{});
  EXPECT_EQ(read->volumeSaveDatas[1], VolumeSaveData{});
  EXPECT_EQ(read->volumeSaveDatas[2], (VolumeSaveData{Nums({1}), false, false, 2}));
}

TEST(Game3Record, ADamagedRecordGivesAFreshBoardAndOneLogLine) {
  const std::string eleven = R"({"color":0},)";
  std::string tooMany = R"({"volumeSaveDatas":[{"numDatas":[)";
  for (int i = 0; i < 10; ++i) tooMany += eleven;
  tooMany += R"({"color":0}]}]})";
  const char* cases[] = {
      R"([1, 2])",
      R"("text")",
      R"({"isGetGift":1})",
      R"({"volumeSaveDatas":{}})",
      R"({"volumeSaveDatas":[1]})",
      R"({"volumeSaveDatas":[{"numDatas":{"color":0}}]})",
      R"({"volumeSaveDatas":[{"numDatas":[3]}]})",
      R"({"volumeSaveDatas":[{"numDatas":[{"color":"2"}]}]})",
      R"({"volumeSaveDatas":[{"numDatas":[{"color":-1}]}]})",
      R"({"volumeSaveDatas":[{"numDatas":[{"color":1.5}]}]})",
      R"({"volumeSaveDatas":[{"numDatas":[{"color":2147483647}]}]})",
      R"({"volumeSaveDatas":[{"numDatas":[{"color":18446744073709551615}]}]})",
      R"({"volumeSaveDatas":[{"islock":"yes"}]})",
      R"({"volumeSaveDatas":[{"isAdlock":0}]})",
      R"({"volumeSaveDatas":[{"adUnlockRound":"3"}]})",
      R"({"volumeSaveDatas":[{"adUnlockRound":1000000000000}]})",
      tooMany.c_str(),
  };
  for (const char* text : cases) {
    game3test::Session session;
    session.record = ordered_json::parse(text);
    Game3Board board(game3test::Ordinary(3), &session);
    eng::LogCapture log;
    board.Start();
    EXPECT_EQ(log.Errors(), 1) << text << "\n" << log.Text();
    // A fresh first batch, stored over the bad record.
    EXPECT_EQ(board.FreePlaces(), 30 - Game::BatchSize(30)) << text;
    ASSERT_EQ(session.stored.size(), 1u) << text;
    EXPECT_EQ(session.stored[0], Game3SaveDataToJson(board.Record())) << text;
  }
}

}  // namespace
