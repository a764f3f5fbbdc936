// A write is durable once the frame that made it has ended: a child process commits a counter
// every frame and reports each finished frame on a pipe; it is killed at random moments and the
// store must then hold the last reported frame, or the one after it (committed, not yet reported).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "engine/store/kv_store.h"
#include "tests/engine/store/temp_dir.h"

namespace eng {
namespace {

// A second key written in the same frame: both must always come from the same frame.
std::string FrameText(int frame) { return std::string(static_cast<size_t>(frame % 3000), 'f'); }

[[noreturn]] void RunChild(const std::string& path, int report_fd) {
  KvStore store;
  if (!store.Open(path)) _exit(2);
  int frame = store.GetInt("counter", 0);
  for (;;) {
    frame++;
    store.SetInt("counter", frame);
    store.SetString("frame_text", FrameText(frame));
    if (!store.Commit()) _exit(3);
    const int64_t done = frame;
    if (write(report_fd, &done, sizeof done) != static_cast<ssize_t>(sizeof done)) _exit(4);
  }
}

// Collects the frame numbers the child reports; returns false once the pipe is closed.
bool ReadReports(int fd, int timeout_ms, std::string* buffer, int64_t* last, int* count) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return true;
  char bytes[4096];
  const ssize_t n = read(fd, bytes, sizeof bytes);
  if (n <= 0) return false;
  buffer->append(bytes, static_cast<size_t>(n));
  size_t used = 0;
  for (; used + sizeof(int64_t) <= buffer->size(); used += sizeof(int64_t)) {
    std::memcpy(last, buffer->data() + used, sizeof(int64_t));
    (*count)++;
  }
  buffer->erase(0, used);
  return true;
}

TEST(KvStoreDurabilityTest, CommittedFrameSurvivesSigkill) {
  test::TempDir dir;
  const std::string path = dir.File("durable.db");
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delay_ms(0, 40);

  int stored = 0;  // what the store held after the previous kill
  int total_frames = 0;
  for (int round = 0; round < 20; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2] = {-1, -1};
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      RunChild(path, fds[1]);
    }
    close(fds[1]);

    std::string buffer;
    int64_t last = stored;
    int frames = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay_ms(rng));
    bool open = true;
    while (open && std::chrono::steady_clock::now() < deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      open = ReadReports(fds[0], static_cast<int>(left.count()), &buffer, &last, &frames);
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    while (open) open = ReadReports(fds[0], 1000, &buffer, &last, &frames);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped by itself with status " << status;
    EXPECT_TRUE(buffer.empty());

    KvStore store;
    ASSERT_TRUE(store.Open(path));
    const int value = store.GetInt("counter", 0);
    EXPECT_TRUE(value == last || value == last + 1) << "stored " << value << ", last reported " << last;
    if (value > 0) {
      EXPECT_EQ(store.GetString("frame_text", "<missing>"), FrameText(value));
    }
    stored = value;
    total_frames += frames;
  }
  EXPECT_GT(total_frames, 0) << "the child never finished a frame";
}

}  // namespace
}  // namespace eng
