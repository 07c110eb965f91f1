#include "engine_recovery.h"

#include <gtest/gtest.h>

#include <vector>

namespace ombrix::windows {
namespace {

using namespace std::chrono_literals;
using Action = EngineRecovery::Action;

// A run of events at seconds since start: an end of the engine's process,
// or the page finishing its load.
struct Event {
  bool ended;
  int second;
};

std::vector<Action> run(const std::vector<Event>& events) {
  EngineRecovery recovery;
  const auto start = EngineRecovery::Clock::time_point{} + 1h;
  std::vector<Action> actions;
  for (const auto& event : events) {
    const auto now = start + std::chrono::seconds(event.second);
    if (event.ended) {
      actions.push_back(recovery.on_process_ended(now));
    } else {
      recovery.on_page_loaded(now);
    }
  }
  return actions;
}

constexpr Event ended(int second) { return {true, second}; }
constexpr Event loaded(int second) { return {false, second}; }

TEST(EngineRecovery, ReloadsOnceAndGivesUpOnARepeat) {
  struct Row {
    const char* name;
    std::vector<Event> events;
    std::vector<Action> actions;
  };
  const std::vector<Row> rows = {
      {"a first end reloads", {loaded(0), ended(100)}, {Action::reload}},
      {"an end before the reload loaded", {ended(1), ended(2)}, {Action::reload, Action::show_failure}},
      {"an end soon after the reload loaded", {ended(1), loaded(2), ended(31)},
       {Action::reload, Action::show_failure}},
      {"an end once the page has stayed up", {ended(1), loaded(2), ended(32)}, {Action::reload, Action::reload}},
      {"loads before any end count for nothing", {loaded(0), ended(1), loaded(3), ended(40), ended(41)},
       {Action::reload, Action::reload, Action::show_failure}},
      {"a shown failure stays", {ended(1), ended(2), loaded(3), ended(100)},
       {Action::reload, Action::show_failure, Action::show_failure}},
  };
  for (const auto& row : rows) EXPECT_EQ(run(row.events), row.actions) << row.name;
}

}  // namespace
}  // namespace ombrix::windows
