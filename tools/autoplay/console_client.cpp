/*
 * Starts a program with its standard input and output on two pipes and talks to it in lockstep: a
 * command line is written and flushed, then the call blocks until one answer line has come back. A
 * failed start leaves the object unusable but valid, and Send then answers with an error object
 * instead of throwing.
 */
#include "tools/autoplay/console_client.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace autoplay {

ConsoleClient::ConsoleClient(const std::string& program, const std::vector<std::string>& args) {
  // A program that ends early must fail the next command, not kill the caller.
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  if (pipe(in) != 0) return;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  // The child must not keep the parent's ends: holding the write end of its own input, it would
  // see no end of file there.
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::vector<std::string> all = {program, "--headless", "--automation"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into the strings of `all`, which must therefore not change from here
  // until the spawn.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&fa);
  // With out[1] still open here, reading would not report end of file after the child ended.
  close(in[0]);
  close(out[1]);
  toChild_ = fdopen(in[1], "w");
  fromChild_ = fdopen(out[0], "r");
}

ConsoleClient::~ConsoleClient() {
  if (toChild_) {
    std::fputs("quit\n", toChild_);
    std::fclose(toChild_);
  }
  if (fromChild_) std::fclose(fromChild_);
  if (pid_ > 0) {
    // Given the quit above it normally ends at once; a hung program is not waited for.
    for (int i = 0; i < 200; ++i) {
      // WNOHANG returns 0 while the child still runs, so the loop allows it about 2 seconds (200
      // times 10 ms).
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      usleep(10'000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

nlohmann::json ConsoleClient::Send(const std::string& command) {
  if (!Running()) return {{"ok", false}, {"error", "the program is not running"}};
  std::fprintf(toChild_, "%s\n", command.c_str());
  // Without the flush the command could stay in the buffer while both sides wait for each other.
  std::fflush(toChild_);
  std::string line;
  int c;
  while ((c = std::fgetc(fromChild_)) != EOF && c != '\n') line += static_cast<char>(c);
  if (c == EOF && line.empty()) return {{"ok", false}, {"error", "the program ended"}};
  auto j = nlohmann::json::parse(line, nullptr, false);
  return j.is_discarded() ? nlohmann::json{{"ok", false}, {"error", "not JSON: " + line}} : j;
}

}  // namespace autoplay
