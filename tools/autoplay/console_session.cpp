#include "tools/autoplay/console_session.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

namespace autoplay {

ConsoleSession::~ConsoleSession() {
  app_.reset();
  std::error_code ec;
  if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

bool ConsoleSession::Fail(std::string text) {
  if (error_.empty()) error_ = std::move(text);
  return false;
}

std::unique_ptr<ConsoleClient> ConsoleSession::Launch(std::vector<std::string> args) {
  std::vector<std::string> all = {"--data-dir", dataDir_, "--size", size_};
  all.insert(all.end(), args.begin(), args.end());
  auto app = std::make_unique<ConsoleClient>(program_, all);
  if (!app->Running()) {
    Fail("cannot start " + program_);
    return nullptr;
  }
  return app;
}

bool ConsoleSession::Start(const std::vector<std::string>& setup, const std::vector<std::string>& args) {
  char tmpl[] = "/tmp/autoplay-XXXXXX";
  if (!mkdtemp(tmpl)) return Fail("no temporary folder");
  dataDir_ = tmpl;
  if (!setup.empty()) {
    app_ = Launch({});
    if (!app_) return false;
    for (const std::string& command : setup)
      if (!Ok(command)) return false;
    app_.reset();
  }
  app_ = Launch(args);
  return app_ != nullptr;
}

nlohmann::json ConsoleSession::Send(const std::string& command) {
  nlohmann::json j = app_->Send(command);
  if (j.contains("frame")) frames_ = j["frame"].get<int>();
  return j;
}

bool ConsoleSession::Ok(const std::string& command) {
  nlohmann::json j = Send(command);
  if (j.value("ok", false)) return true;
  return Fail(command + ": " + j.dump());
}

bool ConsoleSession::Active(const std::string& path) {
  nlohmann::json j = Send("get " + path);
  return j.value("ok", false) && j.value("activeInHierarchy", false);
}

int ConsoleSession::PrefInt(const std::string& key, int otherwise) {
  nlohmann::json j = Send("prefs get " + key);
  return j.value("type", "") == "int" ? j["value"].get<int>() : otherwise;
}

std::string ConsoleSession::Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

}  // namespace autoplay
