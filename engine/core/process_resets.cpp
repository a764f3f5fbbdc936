#include "engine/core/process_resets.h"

#include <utility>

namespace eng {

namespace {

struct Entry {
  std::string name;
  std::function<void()> reset;
};

// Built on first use: registrations run during static initialisation, in any file's order.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

bool RegisterProcessReset(std::string name, std::function<void()> reset) {
  Entries().push_back({std::move(name), std::move(reset)});
  return true;
}

void ResetProcessState() {
  for (const Entry& e : Entries())
    if (e.reset) e.reset();
}

std::vector<std::string> ProcessResetNames() {
  std::vector<std::string> names;
  for (const Entry& e : Entries()) names.push_back(e.name);
  return names;
}

}  // namespace eng
