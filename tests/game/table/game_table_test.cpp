// The game's table records: every field kind reads as authored, and image rows become sprites once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "game/table/data_game_cfg.h"
#include "game/table/tbl_color.h"
#include "game/table/tbl_exchange_lottety.h"
#include "game/table/tbl_img_res.h"
#include "game/table/tbl_level.h"
#include "game/table/tbl_server.h"

namespace {

using Game::enType;

// The first record sets each kind of field, scalar and list, while the second holds only its id.
// One load therefore covers both the conversion of values and the defaults left for absent fields.
TEST(DataGameCfg, ReadsEveryFieldKind) {
  Game::DataGameCfg table;
  eng::LogCapture log;
  table.RestartLoadData(
      R"([{"id":1,"str":"x","dou":2.5,"bo":true,"en":3,"li_i":[-1,2],"li_d":[1,0.25],"li_b":[false,true],)"
      R"("li_e":[4,0],"li_s":["a",""]},{"id":2}])");
  // Checked before any field, so that a refused value shows up with its log text and not as a
  // puzzling mismatch further down.
  EXPECT_EQ(log.Errors(), 0) << log.Text();
  const Game::DataGameType* one = table.GetData(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->str, "x");
  EXPECT_DOUBLE_EQ(one->dou, 2.5);
  EXPECT_TRUE(one->bo);
  EXPECT_EQ(one->en, enType::en_3);
  EXPECT_EQ(one->li_i, (std::vector<int32_t>{-1, 2}));
  // The source writes the first element as 1, with no decimal point, and a list of doubles has to
  // accept it.
  EXPECT_EQ(one->li_d, (std::vector<double>{1.0, 0.25}));
  EXPECT_EQ(one->li_b, (std::vector<bool>{false, true}));
  EXPECT_EQ(one->li_e, (std::vector<enType>{enType::en_4, enType::en_0}));
  EXPECT_EQ(one->li_s, (std::vector<std::string>{"a", ""}));
  const Game::DataGameType* two = table.GetData(2);
  ASSERT_NE(two, nullptr);
  // An absent enumeration reads as en_0 and an absent list stays empty; neither counts as an
  // error.
  EXPECT_EQ(two->en, enType::en_0);
  EXPECT_TRUE(two->li_e.empty());
}

// The bad value sits in the second record in each case. The load has to stop there, keep record 1
// and log a single error naming the record, the field and the value.
TEST(DataGameCfg, EnumerationsOutsideTheirMembersStopTheLoad) {
  struct Case {
    const char* text;
    const char* error;
  };
  // 5 and -1 lie just outside the members en_0 to en_4. The list case passes 1 and must name 7,
  // the element at fault. The last case shows that a member's name is no substitute for its
  // number.
  for (const Case& c :
       {Case{R"([{"id":1},{"id":2,"en":5}])", "record 2: \"en\" holds 5"},
        Case{R"([{"id":1},{"id":2,"en":-1}])", "record 2: \"en\" holds -1"},
        Case{R"([{"id":1},{"id":2,"li_e":[1,7]}])", "record 2: \"li_e\" holds 7"},
        Case{R"([{"id":1},{"id":2,"en":"en_1"}])", "record 2: \"en\" is not a 32-bit integer"}}) {
    Game::DataGameCfg table;
    eng::LogCapture log;
    table.RestartLoadData(c.text);
    EXPECT_EQ(table.GetAllData().size(), 1u) << c.text;
    EXPECT_EQ(log.Errors(), 1) << c.text;
    EXPECT_TRUE(log.Contains(c.error)) << log.Text();
  }
}

TEST(GameTables, RowsReadTheirFieldsByName) {
  Game::TBL_Exchange_Lottety lottery;
  lottery.RestartLoadData(
      R"([{"Key":3,"Type":2,"Count":5,"FileName":"Common/hint","Weight":30,"Name":"Hint","Remark":"r","Need":1}])");
  const Game::TBL_Exchange_LottetyData* prize = lottery.GetData(3);
  ASSERT_NE(prize, nullptr);
  EXPECT_EQ(prize->Type, 2);
  EXPECT_EQ(prize->Count, 5);
  EXPECT_EQ(prize->FileName, "Common/hint");
  EXPECT_EQ(prize->Weight, 30);
  EXPECT_EQ(prize->Name, "Hint");
  EXPECT_EQ(prize->Remark, "r");
  EXPECT_EQ(prize->Need, 1);

  Game::TBL_Color colors;
  // Three spellings of a colour go in and the same three come out: the table keeps the text as
  // written and leaves any parsing to its users.
  colors.RestartLoadData(R"([{"Key":1,"otherHex":["#FF8000","0xFF800080","ff8000"]}])");
  ASSERT_NE(colors.GetData(1), nullptr);
  EXPECT_EQ(colors.GetData(1)->otherHex, (std::vector<std::string>{"#FF8000", "0xFF800080", "ff8000"}));

  Game::TBL_Level levels;
  // Row 25 leaves out Ad, which has to read as false, so an ordinary level needs no entry for it.
  levels.RestartLoadData(R"([{"Key":24,"Ad":true},{"Key":25}])");
  EXPECT_TRUE(levels.GetData(24)->Ad);
  EXPECT_FALSE(levels.GetData(25)->Ad);

  Game::TBL_Server servers;
  servers.RestartLoadData(R"([{"Key":2,"Url":"https://time.example","r":"clock"}])");
  EXPECT_EQ(servers.GetData(2)->Url, "https://time.example");
}

// A 1 x 1 opaque red PNG.
constexpr const char* kRedPixel =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP4z8DwHwAFAAH/VscvDQAAAABJRU5ErkJggg==";

// A counting maker stands in for the real decoder, so the test can tell a sprite served from the
// cache from one made again.
TEST(ImgRes, TheSameKeyAnswersTheSameSpriteMadeOnce) {
  Game::TBL_ImgRes table;
  // The key is a number in the row, but LoadSprite takes it as text, so "1" finds key 1.
  table.RestartLoadData(std::string(R"([{"key":1,"data":")") + kRedPixel + R"("},{"key":2,"data":"bad"}])");
  int made = 0;
  table.SetSpriteMaker([&made](const std::string& data, const std::string& name) -> eng::SpritePtr {
    ++made;
    if (data == "bad") return nullptr;
    auto s = std::make_shared<eng::Sprite>();
    s->name = name;
    return s;
  });
  eng::SpritePtr first = table.LoadSprite("1");
  ASSERT_NE(first, nullptr);
  // This compares pointers: the second call must return the very same object, not an equal copy.
  EXPECT_EQ(table.LoadSprite("1"), first);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(table.dic.size(), 1u);

  eng::LogCapture log;
  EXPECT_EQ(table.LoadSprite("2"), nullptr);
  EXPECT_EQ(table.LoadSprite("2"), nullptr);
  EXPECT_EQ(made, 3);  // a failure is not kept: the second call tries again
  // Key 9 has no row, so the call fails before it reaches the maker and the count stays at 3.
  EXPECT_EQ(table.LoadSprite("9"), nullptr);
  EXPECT_EQ(made, 3);
  // Two failed attempts at image 2 and one missing row make three errors.
  EXPECT_EQ(log.Errors(), 3) << log.Text();
  EXPECT_TRUE(log.Contains("TBL_ImgRes: no image 9")) << log.Text();

  // Loading again must drop the cached sprites, since their rows may have changed. The variable
  // first still holds the old sprite, so the new one cannot reuse its address and the last
  // comparison is sound.
  table.RestartLoadData(std::string(R"([{"key":1,"data":")") + kRedPixel + R"("}])");
  EXPECT_TRUE(table.dic.empty());
  EXPECT_NE(table.LoadSprite("1"), first);
}

// No maker is set here, so the table uses its own decoding, with an initialised engine behind the
// texture.
TEST(ImgRes, DecodesBase64ImagesThroughTheRunningEngine) {
  eng::EngineConfig config;
  config.headless = true;
  config.renderWidth = 64;
  config.renderHeight = 64;
  eng::Engine engine(config);
  ASSERT_TRUE(engine.Init());
  Game::TBL_ImgRes table;
  table.RestartLoadData(std::string(R"([{"key":1,"data":")") + kRedPixel +
                        R"("},{"key":2,"data":"not base64!"},{"key":3,"data":"aGVsbG8="}])");
  eng::SpritePtr sprite = table.LoadSprite("1");
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->texture, nullptr);
  EXPECT_EQ(sprite->texture->Width(), 1);
  EXPECT_FLOAT_EQ(sprite->rect.w, 1.0f);
  EXPECT_FLOAT_EQ(sprite->pivot.x, 0.5f);
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100.0f);
  // Capturing starts after the good image, so only the two bad ones are counted. The check asks
  // for at least two errors because one failure may log more than one line.
  eng::LogCapture log;
  EXPECT_EQ(table.LoadSprite("2"), nullptr);  // not Base64
  EXPECT_EQ(table.LoadSprite("3"), nullptr);  // Base64 of a text, not of a picture
  EXPECT_GE(log.Errors(), 2);
}

}  // namespace
