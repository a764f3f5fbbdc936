#pragma once
// Helpers shared by the host tests: a scratch folder, file lines, message collection, a stand-in
// program on PATH, and a recording card presenter.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/host/desktop_host.h"
#include "engine/host/host_card_presenter.h"
#include "engine/host/host_messages.h"

namespace eng::host_test {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("puzzles-host-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

inline std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// Every message queued so far.
inline std::vector<HostMessage> Drain(HostMessages& messages) {
  std::vector<HostMessage> got;
  messages.Deliver([&](const std::string& m, const std::string& a) { got.push_back({m, a}); });
  return got;
}

/// The messages named `method` among `all`.
inline std::vector<HostMessage> Only(const std::vector<HostMessage>& all, const std::string& method) {
  std::vector<HostMessage> out;
  for (const HostMessage& m : all) {
    if (m.method == method) out.push_back(m);
  }
  return out;
}

/// Steps the host in frames of 1/60 s, as the deterministic engine does, for `seconds`.
inline void RunFrames(Host& host, double seconds) {
  const int frames = static_cast<int>(seconds * 60.0 + 0.5);
  for (int i = 0; i < frames; ++i) host.Update(1.0f / 60.0f);
}

/// Sets an environment variable for the lifetime of the object, then puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

/// Writes an executable shell script named `name` into `folder` (a stand-in for a desktop tool).
inline void WriteScript(const fs::path& folder, const std::string& name, const std::string& body) {
  fs::create_directories(folder);
  {
    std::ofstream script(folder / name);
    script << "#!/bin/sh\n" << body;
  }
  fs::permissions(folder / name, fs::perms::owner_all);
}

/// A card presenter that remembers what it was asked to show and can press the close button.
class RecordingPresenter final : public HostCardPresenter {
 public:
  struct Log {
    int shows = 0, refreshes = 0, hides = 0;
    bool up = false;
    HostCardView view;
    std::function<void()> onClose;
  };
  explicit RecordingPresenter(Log& log) : log_(log) {}
  void Show(const HostCardView& view, std::function<void()> onClose) override {
    log_.shows++;
    log_.up = true;
    log_.view = view;
    log_.onClose = std::move(onClose);
  }
  void Refresh(const HostCardView& view) override {
    log_.refreshes++;
    log_.view = view;
  }
  void Hide() override {
    log_.hides++;
    log_.up = false;
    log_.onClose = nullptr;
  }

 private:
  Log& log_;
};

/// Presses the close button the way a presenter would: only when it is enabled.
inline void PressClose(RecordingPresenter::Log& log) {
  if (log.up && log.view.closeEnabled && log.onClose) {
    std::function<void()> callback = log.onClose;
    callback();
  }
}

}  // namespace eng::host_test
