#pragma once
// The eighteen chart kinds: which task opens each, its title, which filter controls its bar
// shows, the configuration keys of its remembered choices, and its rebuild (the builder, how
// the series are drawn, titles, axes and presets). The chart panel reads the filter bar into
// ChartChoices and hands them here.

#include <cstdint>
#include <set>
#include <string>

#include "foundation/KeelString.h"
#include "reports/core/ChartDataManager.h"
#include "reports/core/ChartPopulator.h"

class CAccountEntry;

// The controls of the filter bar; a kind shows those of its mask.
enum ChartFilterControlBit : uint32_t {
  kChartFilterDateRange = 1u << 0,
  kChartFilterInterval = 1u << 1,
  kChartFilterTrend = 1u << 2,
  kChartFilterYear = 1u << 3,
  kChartFilterPayee = 1u << 4,
  kChartFilterCategory = 1u << 5,
  kChartFilterAccount = 1u << 6,    // one active investment account
  kChartFilterAccounts = 1u << 7,   // a set of investment accounts
};

const int32_t kChartKindCount = 18;

struct ChartKindInfo {
  int32_t command;      // the task's identifier
  const char* title;    // with "%s" for the individual-account kinds
  const char* plainTitle;  // the title while no account is chosen
  int32_t helpTopic;
  uint32_t filter;      // ChartFilterControlBit mask
  const char* group;    // the caption of the bar's second group; null for none
  const char* categoryKey;  // "LastSelection" key of the remembered category; null for none
  const char* payeeKey;     // of the remembered payee
};

// Null outside 0 to 17.
const ChartKindInfo* GetChartKind(int32_t kind);
// The kind a task opens; -1 for other identifiers.
int32_t ChartKindForCommand(int32_t command);
// The title shown; the individual-account kinds carry the account's name.
std::string ChartKindTitle(int32_t kind, const CAccountEntry* account);

// What the filter bar holds when a chart is rebuilt.
struct ChartChoices {
  int32_t interval = kChartIntervalMonth;
  // The user picked the interval (since the range last changed): the builders keep it.
  bool intervalPicked = false;
  bool trend = false;
  CKeelString payee;
  int64_t categoryId = -1;
  const CAccountEntry* account = nullptr;
  std::set<int64_t> accounts;
  int32_t year = 0;
};

// Empties the chart, sets its title, runs the kind's builder with the choices and draws its
// series; true when a point was drawn.
bool BuildChartKind(int32_t kind, const ChartChoices& choices, CChartDataManager* data,
                    CChartPopulator* populator);
