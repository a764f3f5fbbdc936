// The real program meets a damaged store, damaged content and a hostile console: it starts, or
// refuses with one clear message, never crashes or hangs, and the player's progress is still
// there for the next good start. docs/robustness.md lists every case and where it is tested.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <optional>

#include "engine/bundle/bundle.h"
#include "engine/store/kv_store.h"
#include "tests/app/app_process.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kSmall = "108x192";
const std::string kCoins = "UIMgr/UICanvas/Meun/UIMain/Root/Top/Coin/Text";

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& p, const std::string& bytes) {
  std::error_code ec;
  fs::remove(p, ec);  // a link into the build tree is replaced, never written through
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Garbage(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 2463534242u;
  for (char& c : s) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x & 0xff);
  }
  return s;
}

// Progress as a player leaves it: coins, a passed level and the terms accepted (so a start goes
// on to the home screen).
void SeedProgress(const fs::path& data) {
  eng::KvStore kv;
  ASSERT_TRUE(kv.Open((data / "prefs.db").string()));
  kv.SetInt("CoinCount", 777);
  kv.SetInt("LevelStar11", 3);
  kv.SetInt("IsPrivatcy", 1);
  ASSERT_TRUE(kv.Commit());
}

// What a later good start of the program reads of that progress (built content, this data folder).
void ExpectGoodStartReadsProgress(const fs::path& data) {
  AppProcess app({"--data-dir", data.string(), "--size", kSmall});
  EXPECT_EQ(app.Send("prefs get CoinCount")["value"], 777);
  EXPECT_EQ(app.Send("prefs get LevelStar11")["value"], 3);
  EXPECT_TRUE(app.Send("quit")["ok"]);
  EXPECT_EQ(app.Wait(), 0);
}

// A copy of `from` in which `damaged` (a path inside it) may be replaced: the folders on the way
// to it are real, everything else links to the original, so the original is never written.
void LinkCopy(const fs::path& from, const fs::path& to, const fs::path& damaged) {
  fs::path real = from, copy = to;
  fs::create_directories(copy);
  for (const fs::path& part : damaged) {
    for (const auto& e : fs::directory_iterator(real))
      if (e.path().filename() != part) fs::create_symlink(e.path(), copy / e.path().filename());
    real /= part;
    copy /= part;
    if (fs::is_directory(real)) {
      fs::create_directory(copy);
    } else {
      fs::create_symlink(real, copy);
      return;
    }
  }
}

// What the build made (atlases, sounds, the packed content), with `file` ready to damage.
fs::path GeneratedCopy(const fs::path& dir, const fs::path& file) {
  LinkCopy(fs::path(PUZZLES_BINARY_DIR) / "content", dir / "generated", file);
  return dir / "generated";
}

// The sources' content, with the start-up scene reading the bundle files downloaded into the data
// folder ("WebAB") instead of the packaged folder, and the data folder's download place filled
// with links to the bundles the build made.
fs::path DownloadingContent(const fs::path& dir, const fs::path& data) {
  const fs::path content = dir / "content";
  LinkCopy(fs::path(PUZZLES_SOURCE_DIR) / "content", content, fs::path("scenes") / "Load.json");
  std::string load = ReadText(content / "scenes" / "Load.json");
  const std::string from = R"("loadType": "Resources")";
  const size_t at = load.find(from);
  EXPECT_NE(at, std::string::npos) << "the start-up scene names its load type";
  if (at != std::string::npos) load.replace(at, from.size(), R"("loadType": "WebAB")");
  WriteText(content / "scenes" / "Load.json", load);
  fs::create_directories(data / "Res");
  for (const auto& e :
       fs::directory_iterator(fs::path(PUZZLES_BINARY_DIR) / "content" / "WebAB" / "Android" / "Res"))
    fs::create_symlink(e.path(), data / "Res" / e.path().filename());
  return content;
}

struct BadStart {
  std::string args;      // extra options
  double seconds = 0.5;  // game time to run before quitting
  bool refused = false;  // the program ends by itself with status 1
  std::string message;   // a part of its standard error
};

// Runs the program once on the damaged input: it starts and runs `seconds` of game time, or it
// refuses; either way it says `message` and never crashes or hangs.
void RunBadStart(const fs::path& dir, const fs::path& data, const BadStart& c,
                 const std::function<void(AppProcess&)>& more = {}) {
  std::vector<std::string> args = {"--data-dir", data.string(), "--size", kSmall};
  std::istringstream extra(c.args);
  for (std::string a; extra >> a;) args.push_back(a);
  const std::string err = (dir / "stderr.txt").string();
  int status = -1;
  {
    AppProcess app(args, err);
    json j = app.Send("wait " + std::to_string(c.seconds));
    if (c.refused) {
      EXPECT_FALSE(j.value("ok", true)) << "no frame runs once it has refused: " << j;
    } else {
      EXPECT_TRUE(j.value("ok", false)) << "still running: " << j;
      if (more) more(app);
      EXPECT_TRUE(app.Send("quit")["ok"]);
    }
    status = app.Wait();
  }
  EXPECT_EQ(status, c.refused ? 1 : 0) << "-1 is a crash";
  const std::string text = ReadText(err);
  EXPECT_NE(text.find(c.message), std::string::npos) << text;
}

// The store damaged in every way a disk, a crash or a person can: the program starts, and keeps
// whatever a good start could still read; what it cannot read it moves aside, byte for byte.
TEST(BadInput, ADamagedStoreNeverStopsTheStartNorLosesWhatCanBeRead) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& data)> damage;
    const char* message;
    bool progressKept;  // else the store could not be read at all: it is moved aside unchanged
  };
  const Case cases[] = {
      {"garbage bytes", [](const fs::path& d) { WriteText(d / "prefs.db", Garbage(8192)); }, "is corrupt",
       false},
      {"truncated to its first page", [](const fs::path& d) { fs::resize_file(d / "prefs.db", 4096); },
       "is corrupt", false},
      {"a journal of garbage beside it",
       [](const fs::path& d) { WriteText(d / "prefs.db-wal", Garbage(5000)); }, "", true},
      {"a shared-memory file of garbage beside it",
       [](const fs::path& d) { WriteText(d / "prefs.db-shm", Garbage(32768)); }, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path data = dir.path / "data";
    SeedProgress(data);
    c.damage(data);
    const std::string before = ReadText(data / "prefs.db");
    RunBadStart(dir.path, data, {"", 0.5, false, c.message});
    if (c.progressKept) {
      ExpectGoodStartReadsProgress(data);
      continue;
    }
    int aside = 0;
    for (const auto& e : fs::directory_iterator(data)) {
      if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) != 0) continue;
      if (e.path().string().find("-wal") != std::string::npos) continue;
      if (e.path().string().find("-shm") != std::string::npos) continue;
      aside++;
      EXPECT_TRUE(ReadText(e.path()) == before) << "moved aside as it was";
    }
    EXPECT_EQ(aside, 1);
  }

  // A zero-byte store holds no progress: the program makes it a store, and it keeps from then on.
  // A folder in the store's place, or a data "folder" that is a file, leaves nowhere to write:
  // the program runs in memory and leaves them exactly as they are.
  struct Unusable {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;  // gives the data folder
    const char* message;
    bool keeps;  // what the session sets is there at the next start
  };
  const Unusable unusable[] = {
      {"zero bytes",
       [](const fs::path& dir) {
         fs::create_directories(dir / "data");
         WriteText(dir / "data" / "prefs.db", "");
         return dir / "data";
       },
       "", true},
      {"a folder in its place",
       [](const fs::path& dir) {
         fs::create_directories(dir / "data" / "prefs.db");
         WriteText(dir / "data" / "prefs.db" / "keep.txt", "mine");
         return dir / "data";
       },
       "values are kept in memory only", false},
      {"the data folder is a file",
       [](const fs::path& dir) {
         WriteText(dir / "data", "mine");
         return dir / "data";
       },
       "values are kept in memory only", false},
  };
  for (const Unusable& c : unusable) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path data = c.make(dir.path);
    RunBadStart(dir.path, data, {"", 0.5, false, c.message}, [](AppProcess& app) {
      EXPECT_TRUE(app.Send("prefs set CoinCount int 5")["ok"]);
      app.Send("step 1");
      EXPECT_EQ(app.Send("prefs get CoinCount")["value"], 5) << "the session keeps what it sets";
    });
    if (fs::is_directory(data / "prefs.db")) {
      EXPECT_EQ(ReadText(data / "prefs.db" / "keep.txt"), "mine");
    }
    if (fs::is_regular_file(data)) {
      EXPECT_EQ(ReadText(data), "mine");
    }
    if (c.keeps) {
      AppProcess again({"--data-dir", data.string(), "--size", kSmall});
      EXPECT_EQ(again.Send("prefs get CoinCount")["value"], 5);
    }
  }
}

// Content that is not what it claims, in the packaged folder a build or an install holds: the
// program starts and says what is wrong, or, without a screen it cannot do without, refuses with
// one clear message; the progress is never touched.
TEST(BadInput, DamagedContentIsReportedAndTheProgressKept) {
  struct Case {
    const char* name;
    const char* file;  // in what the build made
    std::function<void(const fs::path& file)> damage;
    BadStart start;
  };
  auto garbage = [](const fs::path& f) { WriteText(f, Garbage(3000)); };
  auto pipe = [](const fs::path& f) {
    fs::remove(f);
    ASSERT_EQ(mkfifo(f.c_str(), 0600), 0);
  };
  auto endless = [](const fs::path& f) {
    fs::remove(f);
    fs::create_symlink("/dev/zero", f);
  };
  auto sparse = [](const fs::path& f) {
    WriteText(f, "");
    fs::resize_file(f, uint64_t{8} << 30);  // claims 8 GB, takes no disk
  };
  const Case cases[] = {
      {"a table that is not one",
       "Resources/Table/TBL_Language.txt",
       garbage,
       {"", 0.5, false, "TBL_Language"}},
      {"a table of 8 GB", "Resources/Table/TBL_Language.txt", sparse, {"", 0.5, false, "8589934592 bytes"}},
      {"a picture that is not one", "atlases/UI.png", garbage, {"", 4, false, "'UI' is not a picture"}},
      {"a picture that is a pipe", "atlases/Base.png", pipe, {"", 0.5, false, "not a regular file"}},
      {"an atlas that never ends", "atlases/Base.json", endless, {"", 0.5, false, "not a regular file"}},
      {"a sound that is not one",
       "Resources/Audio/bgm_main.wav",
       garbage,
       {"", 4, false, "unknown sound format"}},
      {"the loading screen not a template",
       "Resources/UI/UILoad.prefab",
       garbage,
       {"", 0.5, true, "cannot start: the loading screen (UILoad) does not load"}},
      {"the screen manager not a template",
       "Resources/UI/UIMgrRoot.prefab",
       garbage,
       {"", 0.5, true, "cannot start: the loading screen (UILoad) does not load"}},
      {"the home screen not a template",
       "Resources/UI/UIMain.prefab",
       garbage,
       {"", 8, true, "cannot go on: the home screen (UIMain) does not load"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path data = dir.path / "data";
    SeedProgress(data);
    const fs::path generated = GeneratedCopy(dir.path, c.file);
    c.damage(generated / c.file);
    BadStart start = c.start;
    start.args = "--generated " + generated.string();
    RunBadStart(dir.path, data, start, [&](AppProcess& app) {
      EXPECT_EQ(app.Send("prefs get CoinCount")["value"], 777) << "the session reads the progress";
      if (start.seconds >= 4) {
        EXPECT_EQ(app.Send("get " + kCoins)["text"], "777") << "shown at home";
      }
    });
    ExpectGoodStartReadsProgress(data);
  }
}

// Bundle files downloaded into the data folder, damaged on the way or made to harm: each is
// refused as a whole or entry by entry, and nothing in them reaches a file of its own.
TEST(BadInput, DamagedOrHostileDownloadedBundlesAreRefused) {
  std::string hostile;
  {
    eng::BundleWriter w;
    w.Add("../../../escaped.txt", "out of the folder");
    w.Add("/tmp/absolute.txt", "anywhere");
    // Deflates to kilobytes and would inflate past what a bundle may give out.
    w.Add("TBL_Language.txt", std::string(eng::Bundle::kDefaultAssetLimit + 1, ' '));
    hostile = *w.WriteMemory();
  }
  ASSERT_LT(hostile.size(), 1u << 20);
  struct Case {
    const char* name;
    const char* bundle;  // in the download place
    std::function<void(const fs::path& file)> damage;
    BadStart start;
  };
  auto truncate = [](const fs::path& f) {
    const std::string whole = ReadText(f);
    WriteText(f, whole.substr(0, whole.size() / 2));
  };
  const Case cases[] = {
      {"a truncated table bundle", "Table", truncate, {"", 4, false, "Not a zip archive"}},
      {"a hostile table bundle",
       "Table",
       [&](const fs::path& f) { WriteText(f, hostile); },
       {"", 0.5, false, "more than 67108864 bytes"}},
      {"a folder in a bundle's place",
       "Table",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_directory(f);
       },
       {"", 0.5, false, "Res/Table"}},
      {"a truncated screen bundle",
       "UI",
       truncate,
       {"", 0.5, true, "cannot start: the loading screen (UILoad) does not load"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path data = dir.path / "data";
    SeedProgress(data);
    const fs::path content = DownloadingContent(dir.path, data);
    c.damage(data / "Res" / c.bundle);
    BadStart start = c.start;
    start.args = "--content " + content.string();
    RunBadStart(dir.path, data, start, [&](AppProcess& app) {
      if (start.seconds >= 4) {
        EXPECT_EQ(app.Send("get " + kCoins)["text"], "777") << "shown at home";
      }
    });
    ExpectGoodStartReadsProgress(data);
    EXPECT_FALSE(fs::exists(data / "Res" / "../../../escaped.txt"));
    EXPECT_FALSE(fs::exists("/tmp/absolute.txt"));
  }
}

// A console fed what no script should send: binary bytes, NUL bytes, lines of megabytes, input
// that never ends its line, numbers past any picture or count, a screenshot over the store. Each
// is answered with one JSON line, nothing half-done is kept, and the progress outlives it all.
TEST(BadInput, AHostileConsoleIsAnsweredAndTheProgressKept) {
  TempDir dir;
  const fs::path data = dir.path / "data";
  SeedProgress(data);
  const std::string store = (data / "prefs.db").string();
  std::string binary;
  for (int c = 1; c < 256; c++)
    if (c != '\n') binary += static_cast<char>(c);
  const struct {
    std::string command;
    const char* error;  // a part of the error; nullptr: answered ok
  } cases[] = {
      {binary, "unknown command"},
      {std::string("prefs set Coin\0Count int 1", 26), "NUL byte"},
      {std::string("screenshot ") + store + std::string("\0.png", 5), "NUL byte"},
      {"screenshot " + store, "the player's store"},
      {"screenshot " + (data / ".." / "data" / "prefs.db-wal").string(), "the player's store"},
      {"prefs set CoinCount string " + std::string(10 << 20, '9'), "longer than 1048576 bytes"},
      {std::string(10 << 20, 'x'), "longer than 1048576 bytes"},
      {"press 1e39 1e39", "usage: press"},
      {"move 1e300 -1e300", "usage: move"},
      {"screen 3e38 3e38 3e38", "too far"},
      {"step 99999999999999999999999", "36000"},
      {"step 36001", "36000"},
      {"wait 1e30", "600"},
      {"wait nan", "600"},
      {"prefs get CoinCount", nullptr},
  };
  {
    AppProcess app({"--data-dir", data.string(), "--size", kSmall, "--scene", "Showcase"});
    for (const auto& c : cases) {
      const std::string line = app.Raw(c.command);
      SCOPED_TRACE(c.command.substr(0, 60));
      const json j = json::parse(line, nullptr, false);
      ASSERT_FALSE(j.is_discarded()) << "one JSON line: " << line.substr(0, 200);
      EXPECT_EQ(j.value("ok", c.error != nullptr), c.error == nullptr) << line.substr(0, 200);
      if (c.error) {
        EXPECT_NE(j.value("error", "").find(c.error), std::string::npos) << line.substr(0, 200);
      }
    }
    EXPECT_EQ(app.Send("prefs get CoinCount")["value"], 777) << "nothing refused was stored";
    EXPECT_EQ(app.Send("step 0")["frame"], 0) << "no refused command ran a frame";
    // Input that ends in the middle of a line longer than any command: answered, then the end.
    EXPECT_NE(app.RawThenEnd(std::string(3 << 20, 'z')).find("longer than"), std::string::npos);
    EXPECT_EQ(app.Wait(), 0);
  }
  for (const char* suffix : {"", "-wal"})
    EXPECT_NE(ReadText(store + suffix).rfind("\x89PNG", 0), 0u) << "no picture over the store" << suffix;
  ExpectGoodStartReadsProgress(data);
}

}  // namespace
}  // namespace apptest
