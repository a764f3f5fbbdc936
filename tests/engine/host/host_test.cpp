/*
 * Checks the queue that carries messages to the game, a scripted host that plays back prepared
 * answers, and the desktop host that writes events to disk and opens web addresses. A request goes
 * in through Call, which answers at once with a string, empty when there is no answer. Later news
 * is posted to a HostMessages queue and reaches a receiver only when Deliver runs; the scripted
 * host also needs Update to move its due replies into that queue. Desktop tests share a temporary
 * folder and change process-wide environment variables, which they must put back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/host/desktop_host.h"
#include "engine/host/host_messages.h"
#include "engine/host/scripted_host.h"
#include "tests/engine/host/host_test_support.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using host_test::ReadLines;
using host_test::TempFolder;

using Received = std::vector<HostMessage>;

// The receiver keeps a reference to `out`, so `out` must outlive it. It appends, so a vector used
// for several deliveries holds the full history.
HostReceiver Into(Received& out) {
  return [&out](const std::string& method, const std::string& arg) { out.push_back({method, arg}); };
}

TEST(HostMessages, DeliversInOrderOnlyWhenAsked) {
  HostMessages messages;
  messages.Post("AdvertLoaded", "banner");
  messages.Post("AdvertClosed", "");
  messages.Post("Purchase", "{\"sku\":\"hints\"}");
  EXPECT_EQ(messages.Size(), 3u);

  Received got;
  EXPECT_EQ(messages.Deliver(Into(got)), 3u);
  EXPECT_EQ(
      got, (Received{{"AdvertLoaded", "banner"}, {"AdvertClosed", ""}, {"Purchase", "{\"sku\":\"hints\"}"}}));
  EXPECT_EQ(messages.Size(), 0u);
  // A second pass finds nothing and leaves `got` at three entries: a delivered message is gone
  // from the queue.
  EXPECT_EQ(messages.Deliver(Into(got)), 0u);
  EXPECT_EQ(got.size(), 3u);
}

TEST(HostMessages, MessagesPostedDuringDeliveryWaitForTheNextDeliver) {
  HostMessages messages;
  messages.Post("first", "");
  Received got;
  // Posting from inside the receiver must not block, and must not lengthen the running pass.
  // Otherwise a receiver that answers each message with a new one would keep Deliver from
  // returning.
  messages.Deliver([&](const std::string& method, const std::string& arg) {
    got.push_back({method, arg});
    if (method == "first") messages.Post("second", "");
  });
  EXPECT_EQ(got, (Received{{"first", ""}}));
  EXPECT_EQ(messages.Size(), 1u);
  messages.Deliver(Into(got));
  EXPECT_EQ(got, (Received{{"first", ""}, {"second", ""}}));
}

TEST(HostMessages, DeliveringToNobodyDropsWithAWarning) {
  LogCapture log;
  HostMessages messages;
  messages.Post("lost", "");
  // The count is of messages handed over, so it is 0 here although the queue is emptied. The
  // message is not kept for a later receiver.
  EXPECT_EQ(messages.Deliver(HostReceiver{}), 0u);
  EXPECT_EQ(messages.Size(), 0u);
  EXPECT_TRUE(log.Contains("W: host: 1 message(s) dropped")) << log.Text();
}

TEST(HostMessages, PostingFromOtherThreadsKeepsEachThreadsOrder) {
  constexpr int kThreads = 4;
  constexpr int kEach = 2000;
  HostMessages messages;
  // Holds the posters back until all of them exist, so that their posts really overlap.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop changes it while threads run. The rest is captured
    // by reference, which works because the threads are joined before those variables go away.
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i) messages.Post("t" + std::to_string(t), std::to_string(i));
    });
  }
  go = true;
  std::vector<int> next(kThreads, 0);
  int total = 0;
  const auto mainThread = std::this_thread::get_id();
  // next[t] is the number expected from thread t. Threads may interleave freely, but each one's
  // own numbers must come as 0, 1, 2 and so on, so a lost, repeated or swapped message fails.
  // Delivery stays on the main thread, so `next` and `total` need no lock.
  auto receiver = [&](const std::string& method, const std::string& arg) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    int t = std::stoi(method.substr(1));
    EXPECT_EQ(std::stoi(arg), next[t]) << "thread " << t;
    next[t] = std::stoi(arg) + 1;
    ++total;
  };
  // Deliver while the posters are still running, as the main loop would.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (total < kThreads * kEach && std::chrono::steady_clock::now() < deadline) messages.Deliver(receiver);
  for (auto& th : threads) th.join();
  // If the deadline ended the loop early, messages may have been posted since the last pass. After
  // the join nothing more can come, so this pass collects the rest.
  messages.Deliver(receiver);
  EXPECT_EQ(total, kThreads * kEach);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kEach);
}

TEST(ScriptedHost, RecordsCallsAndAnswersFromItsTable) {
  HostMessages messages;
  ScriptedHost scripted(messages);
  scripted.SetAnswer("IsAdvertReady", kHostTrue);
  scripted.SetAnswer("Country", "FR");
  // Calls go through the base interface, as game code would make them, while the setup and the
  // records are reached through `scripted`.
  Host& host = scripted;

  EXPECT_TRUE(HostAnswerIsTrue(host.Call("IsAdvertReady", "rewarded")));
  EXPECT_EQ(host.Call("Country", ""), "FR");
  EXPECT_EQ(host.Call("Unknown", "x"), "");
  EXPECT_FALSE(HostAnswerIsTrue(host.Call("Unknown", "y")));
  // A second answer for the same method replaces the first.
  scripted.SetAnswer("IsAdvertReady", HostBool(false));
  EXPECT_EQ(host.Call("IsAdvertReady", "banner"), "0");

  // Calls are recorded in order, including those with no prepared answer.
  EXPECT_EQ(scripted.Calls(), (std::vector<HostCall>{{"IsAdvertReady", "rewarded"},
                                                     {"Country", ""},
                                                     {"Unknown", "x"},
                                                     {"Unknown", "y"},
                                                     {"IsAdvertReady", "banner"}}));
  EXPECT_EQ(scripted.CallCount("IsAdvertReady"), 2u);
  EXPECT_EQ(scripted.CallCount("Nothing"), 0u);
  EXPECT_EQ(scripted.LastArg("IsAdvertReady"), "banner");
  // An empty string also comes back when the last argument was empty, as for "Country". CallCount
  // tells the two cases apart.
  EXPECT_EQ(scripted.LastArg("Nothing"), "");
  scripted.ClearCalls();
  EXPECT_TRUE(scripted.Calls().empty());
  EXPECT_EQ(messages.Size(), 0u);
}

TEST(ScriptedHost, RepliesArriveAfterTheirDelayInDueOrder) {
  HostMessages messages;
  ScriptedHost host(messages);
  host.Reply("late", "", 0.5f);
  host.Reply("early", "1", 0.2f);
  host.Reply("early", "2", 0.2f);
  host.Reply("now", "", 0.0f);
  EXPECT_EQ(messages.Size(), 0u) << "nothing is posted before Update";

  Received got;
  // Even a step of zero posts what is already due, so a reply with no delay needs an Update but no
  // passing time.
  host.Update(0.0f);
  messages.Deliver(Into(got));
  EXPECT_EQ(got, (Received{{"now", ""}}));

  host.Update(0.1f);
  EXPECT_EQ(messages.Size(), 0u);
  // The clock is now at 0.25, past both replies due at 0.2. They share a due time and keep the
  // order in which they were scheduled.
  host.Update(0.15f);
  EXPECT_EQ(messages.Size(), 2u);
  EXPECT_EQ(host.ScheduledCount(), 1u);
  // Several replies come due in one long frame: earliest first.
  host.Reply("sooner", "", 0.1f);
  host.Update(1.0f);
  messages.Deliver(Into(got));
  EXPECT_EQ(got, (Received{{"now", ""}, {"early", "1"}, {"early", "2"}, {"sooner", ""}, {"late", ""}}));
  EXPECT_EQ(host.ScheduledCount(), 0u);
  // 0 + 0.1 + 0.15 + 1.0 = 1.25; the tolerance allows for rounding in the float steps.
  EXPECT_NEAR(host.Time(), 1.25, 1e-6);
}

TEST(ScriptedHost, ReplyOnCallFollowsEveryCallOfTheMethod) {
  HostMessages messages;
  ScriptedHost host(messages);
  host.ReplyOnCall("ShowAdvert", "AdvertClosed", "rewarded", 1.0f);
  // Time that passes before the call does not count: the delay starts at the call, so five idle
  // seconds post nothing.
  host.Update(5.0f);
  EXPECT_EQ(messages.Size(), 0u);

  host.Call("ShowAdvert", "rewarded");
  host.Call("Other", "");
  host.Update(0.9f);
  EXPECT_EQ(messages.Size(), 0u);
  // 0.9 and 0.1 add up to the full delay, and only now is the reply posted. The call to "Other"
  // adds none.
  host.Update(0.1f);
  Received got;
  messages.Deliver(Into(got));
  EXPECT_EQ(got, (Received{{"AdvertClosed", "rewarded"}}));

  // The rule is not used up by its first reply, so a second call gets its own.
  host.Call("ShowAdvert", "rewarded");
  host.Update(1.0f);
  EXPECT_EQ(messages.Size(), 1u);
}

class DesktopHostTest : public ::testing::Test {
 protected:
  // With this set, OpenUrl can answer "1" without a browser opening on the machine that runs the
  // tests. Tests that need a real launch unset it themselves, and unsetting it twice does no harm.
  void SetUp() override { setenv("PUZZLES_NO_BROWSER", "1", 1); }
  void TearDown() override { unsetenv("PUZZLES_NO_BROWSER"); }

  TempFolder temp_;
  HostMessages messages_;
};

TEST_F(DesktopHostTest, AnalyticsLinesAreValidJson) {
  // None of these folders exist, so the host has to create the whole chain before its first line
  // can be written.
  const fs::path data = temp_.Path() / "not" / "yet" / "there";
  DesktopHost host(data, messages_);
  const std::string args[] = {
      R"({"event":"level_won","level":12})",
      "plain words",
      "quote \" backslash \\ and\nnewline",
      std::string("bad utf8 \xff\xfe end"),
      "",
      "42",
      "[1, 2",  // broken JSON is kept as text
  };
  using Clock = std::chrono::system_clock;
  // Taken in whole milliseconds just before and after the calls, so that each logged time must
  // fall between the two, ends included.
  const long long before =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
  for (const std::string& arg : args) EXPECT_EQ(host.Call("LogEvent", arg), "");
  const long long after =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();

  EXPECT_EQ(host.AnalyticsPath(), data / "analytics.jsonl");
  std::vector<std::string> lines = ReadLines(host.AnalyticsPath());
  // One line for each call. The third argument holds a newline, which must be written escaped or
  // it would split its entry in two.
  ASSERT_EQ(lines.size(), std::size(args));
  std::vector<nlohmann::json> entries;
  for (const std::string& line : lines) {
    // With exceptions off, a line that does not parse gives a discarded value, so the check below
    // can print the line.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    ASSERT_TRUE(j.is_object()) << line;
    EXPECT_EQ(j.size(), 3u) << line;
    EXPECT_EQ(j.value("method", ""), "LogEvent");
    ASSERT_TRUE(j["t"].is_number_integer()) << line;
    EXPECT_GE(j["t"].get<long long>(), before);
    EXPECT_LE(j["t"].get<long long>(), after);
    entries.push_back(j);
  }
  EXPECT_EQ(entries[0]["arg"], nlohmann::json({{"event", "level_won"}, {"level", 12}}));
  EXPECT_EQ(entries[1]["arg"], "plain words");
  EXPECT_EQ(entries[2]["arg"], args[2]);
  EXPECT_TRUE(entries[3]["arg"].is_string());
  // Bytes that are not UTF-8 cannot stand in JSON text, so only the part before them is compared.
  // A rfind from position 0 that returns 0 means "starts with".
  EXPECT_EQ(entries[3]["arg"].get<std::string>().rfind("bad utf8 ", 0), 0u);
  EXPECT_EQ(entries[4]["arg"], "");
  // An argument that is valid JSON is stored as that value, so "42" becomes a number, not a
  // string.
  EXPECT_EQ(entries[5]["arg"], 42);
  EXPECT_EQ(entries[6]["arg"], "[1, 2");
  EXPECT_EQ(lines[0].rfind("{\"t\":", 0), 0u) << "time first, for people reading the file";
}

TEST_F(DesktopHostTest, AnalyticsFailuresAreLoggedNotFatal) {
  LogCapture log;
  DesktopHost host(temp_.Path(), messages_);
  // Nesting deep enough to exhaust the stack when written back out is kept as text; a
  // bracket inside a string does not count.
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // Half the byte limit in each direction stays within the allowed length, so only the depth can
  // decide how this one is stored.
  const std::string deepest = nested(DesktopHost::kMaxEventBytes / 2);
  // The outer bracket plus kMaxEventDepth - 1 more reaches the limit exactly. Counting the four
  // brackets in the string as well would pass it and turn the array into text.
  const std::string allowed = "[\"[[[[\"," + nested(DesktopHost::kMaxEventDepth - 1) + "]";
  EXPECT_TRUE(host.LogEvent("LogEvent", deepest));
  EXPECT_TRUE(host.LogEvent("LogEvent", allowed));
  // One byte over the limit is refused outright: LogEvent returns false and no line is added,
  // which is why two lines are expected.
  EXPECT_FALSE(host.LogEvent("LogEvent", std::string(DesktopHost::kMaxEventBytes + 1, 'x')));
  std::vector<std::string> lines = ReadLines(host.AnalyticsPath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["arg"], deepest);
  EXPECT_TRUE(nlohmann::json::parse(lines[1])["arg"].is_array());

  const fs::path blocker = temp_.Path() / "file";
  std::ofstream(blocker) << "a file where the data folder should be";
  // The parent of this folder is a regular file, so the folder cannot be created.
  DesktopHost blocked(blocker / "data", messages_);
  EXPECT_FALSE(blocked.LogEvent("LogEvent", "x"));
  // Call gives the same empty answer whether or not the event was written; only LogEvent reports
  // the failure.
  EXPECT_EQ(blocked.Call("LogEvent", "x"), "");
  // One error each for the oversized event and the two attempts on the blocked folder. Storing
  // deep nesting as text is not an error.
  EXPECT_EQ(log.Errors(), 3);
}

TEST_F(DesktopHostTest, OpenUrlAcceptsOnlyWebAddresses) {
  LogCapture log;
  DesktopHost host(temp_.Path(), messages_);
  // The scheme may be in any case, and bytes outside ASCII are let through.
  const char* accepted[] = {"https://example.com", "http://example.com/path?q=1&r=2#top",
                            "HTTPS://Example.com/", "https://example.com/caf\xc3\xa9"};
  for (const char* address : accepted) {
    EXPECT_TRUE(DesktopHost::IsWebAddress(address)) << address;
    EXPECT_EQ(host.Call("OpenUrl", address), "1") << address;
  }
  EXPECT_EQ(log.Errors(), 0);

  // Among these are other schemes, addresses with no host, a leading dash that a launcher could
  // read as an option, whitespace, and an address that is too long. The one with a zero byte gives
  // its length, 20 + 2 = 22, because the byte would otherwise end the string early.
  const std::string refused[] = {"",
                                 "file:///etc/passwd",
                                 "javascript:alert(1)",
                                 "mailto:someone@example.com",
                                 "--help",
                                 "-https://example.com",
                                 "example.com",
                                 "https://",
                                 "http:///etc/passwd",
                                 "https://example.com/a b",
                                 "https://example.com/\nsecond",
                                 "https://example.com/\tx",
                                 std::string("https://example.com/\0x", 22),
                                 "https://example.com/" + std::string(9000, 'a')};
  for (const std::string& address : refused) {
    EXPECT_FALSE(DesktopHost::IsWebAddress(address)) << address;
    EXPECT_EQ(host.Call("OpenUrl", address), "0") << address;
  }
  // Each address was checked twice but logged once: IsWebAddress only answers, and Call writes the
  // error.
  EXPECT_EQ(log.Errors(), static_cast<int>(std::size(refused)));
  EXPECT_TRUE(log.Contains("refused a file: address: only http and https")) << log.Text();
  EXPECT_TRUE(log.Contains("refused a https: address: the address holds spaces")) << log.Text();
  EXPECT_FALSE(log.Contains("/etc/passwd")) << "only the scheme of a refused address is logged";
}

TEST_F(DesktopHostTest, UnknownCallsAreKeptAsEventsAndAnswerNothing) {
  LogCapture log;
  DesktopHost host(temp_.Path(), messages_, DesktopHostSettings{});
  EXPECT_EQ(host.Call("ShowAdvert", "private arg"), "");
  // A call the desktop cannot serve is logged as information, by name only, while its argument
  // goes to the analytics file.
  EXPECT_TRUE(log.Contains("I: host: desktop has no \"ShowAdvert\"")) << log.Text();
  EXPECT_FALSE(log.Contains("private arg")) << "arguments stay out of the diagnostic log";
  EXPECT_EQ(log.Errors(), 0);
  std::vector<std::string> lines = ReadLines(host.AnalyticsPath());
  ASSERT_EQ(lines.size(), 1u);
  nlohmann::json entry = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(entry["method"], "ShowAdvert");
  EXPECT_EQ(entry["arg"], "private arg");
  // The host works with the queue it was given, not a copy of it.
  EXPECT_EQ(&host.Messages(), &messages_);
}

// Puts a stand-in xdg-open first on PATH and checks what it received: one argument, exactly the
// address, with nothing in it run by a shell.
TEST_F(DesktopHostTest, OpenUrlPassesTheAddressAsOneArgument) {
  const fs::path bin = temp_.Path() / "bin";
  const fs::path out = temp_.Path() / "argv.txt";
  const fs::path marker = temp_.Path() / "pwned";
  fs::create_directories(bin);
  {
    std::ofstream script(bin / "xdg-open");
    // Writes the argument count and then each argument on its own line. The output goes to a
    // temporary name and is then renamed, so the waiting loop cannot see a half-written file.
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out.string() << ".tmp' && mv '" << out.string()
           << ".tmp' '" << out.string() << "'\n";
  }
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);

  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
  unsetenv("PUZZLES_NO_BROWSER");

  const std::string address = "https://example.com/a?b=1&c=$(touch " + marker.string() + ");d='x' `id`";
  {
    LogCapture log;
    DesktopHost host(temp_.Path(), messages_);
    EXPECT_EQ(host.Call("OpenUrl", address), "0") << "spaces are refused before anything starts";
    // The spaces are gone but the shell's special characters stay. A shell would split or expand
    // this text, so the launcher would not receive it unchanged.
    const std::string safe = "https://example.com/a?b=1&c=$(touch%20" + marker.string() + ");d='x'`id`|;";
    EXPECT_EQ(host.Call("OpenUrl", safe), "1");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline) {
      host.Update(0.016f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // PATH is restored before the ASSERT, which would leave the test at once and pass the changed
    // value on to later tests.
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(fs::exists(out));
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    // "1" is the argument count, followed by the address byte for byte.
    EXPECT_EQ(s.str(), "1\n" + safe + "\n");
  }
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(DesktopHostTest, MissingBrowserLauncherIsAnError) {
  unsetenv("PUZZLES_NO_BROWSER");
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", temp_.Path().c_str(), 1);  // an empty folder: no xdg-open anywhere
  LogCapture log;
  DesktopHost host(temp_.Path(), messages_);
  // A launcher that cannot be started is noticed during the call itself, so the answer is already
  // "0" and no Update is needed to learn of it.
  EXPECT_EQ(host.Call("OpenUrl", "https://example.com"), "0");
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_TRUE(log.Contains("cannot start xdg-open")) << log.Text();
}

}  // namespace
}  // namespace eng
