// The program's start and close without its windows, on a book of 30 accounts, 200,000
// transactions, 10,000 payees (a tenth of them used by nothing), 500 categories and 300 renaming
// rules: the configuration read and the single-instance guard, the open, the password step,
// each list load in the start sequence's order, look-ups by identifier and payee name, then the
// close with its purge of unused payees. The book is generated once into the output folder and
// copied afresh for every run, because the purge changes it.
//   ledgerine_startup_bench --out=FOLDER [--runs=N] [--transactions=N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/StandaloneLedgerineHost.h"
#include "shell/core/Configuration.h"
#include "shell/core/ShellLists.h"
#include "shell/core/ShellServices.h"

namespace fs = std::filesystem;

namespace {

// Default book that Generate writes; main changes only the transaction count. The category figure
// is a total that includes those a new database already holds.
struct Sizes {
  int accounts = 30;
  int transactions = 200000;
  int payees = 10000;
  // Must lie between 1 and payees, because Generate uses it as the modulus for an index into the
  // payee ids.
  int usedPayees = 9000;
  int categories = 500;
  int rules = 300;
};

double Ms(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// Builds the book in dependency order: transactions, budget items and their random draws need the
// ids collected from accounts, payees and categories first. Returns false at the first failed
// account, category, payee, rule or transaction.
bool Generate(const std::string& folder, const Sizes& sizes) {
  fs::create_directories(folder);
  CLedgerineDatabaseInterface db;
  CStandaloneLedgerineHost host(&db, "");
  db.SetMainFrame(&host);
  db.SetDatabaseFolder((folder + "/").c_str());
  if (!db.OpenDatabase() || !db.SetSecurityEnabled(false)) return false;
  // The fixed seed repeats the same number sequence, so books made at different times stay
  // comparable.
  std::mt19937 random(20240317);
  std::vector<int64_t> accounts, payees, categories;
  for (int i = 0; i < sizes.accounts; ++i) {
    int64_t id = -1;
    const std::string name = "Account " + std::to_string(i);
    if (!db.AddAccount(name.c_str(), "", i % 5, &id)) return false;
    accounts.push_back(id);
  }
  CKeelOptimizedMap existing;
  db.LoadCategories(&existing);
  // Counting starts at what the database already holds: with 40 present, "Category 40" to
  // "Category 499" are added; with 500 or more, none.
  for (int i = existing.GetCount(); i < sizes.categories; ++i) {
    int64_t id = -1;
    const std::string name = "Category " + std::to_string(i);
    if (!db.AddCategory(name.c_str(), true, true, true, true, true, true, true, &id)) return false;
  }
  // The map holds plain void pointers, so the loaded entries are deleted here through their base
  // class before the map is emptied.
  for (void* v = existing.GetFirst(); v != nullptr; v = existing.GetNext()) delete static_cast<CEntryBase*>(v);
  existing.RemoveAll();
  // A second load collects the ids of the categories that were there from the start as well as the
  // added ones.
  CKeelOptimizedMap all;
  db.LoadCategories(&all);
  for (void* v = all.GetFirst(); v != nullptr; v = all.GetNext()) {
    categories.push_back(static_cast<CEntryBase*>(v)->ID);
    delete static_cast<CEntryBase*>(v);
  }
  all.RemoveAll();
  for (int i = 0; i < sizes.payees; ++i) {
    int64_t id = -1;
    const std::string name = "Payee " + std::to_string(i) + " Store";
    if (!db.AddPayee(name.c_str(), &id)) return false;
    payees.push_back(id);
  }
  for (int i = 0; i < sizes.rules; ++i) {
    int64_t id = -1;
    const std::string search = "RULE " + std::to_string(i);
    if (!db.AddRenamingRule(search.c_str(), ("Rule " + std::to_string(i)).c_str(), &id)) return false;
  }
  for (int i = 0; i < 40; ++i) {
    int64_t id = -1;
    db.AddBudgetItem(categories[i % categories.size()], i % 2, 100.0 + i, &id);
  }
  const int64_t start = 132000000000000000LL;
  for (int i = 0; i < sizes.transactions; ++i) {
    int64_t id = -1;
    const int64_t account = accounts[random() % accounts.size()];
    // Draws only from the first usedPayees ids. By default the payees at 9,000 to 9,999 get no
    // transaction and are left for the purge to find.
    const int64_t payee = payees[random() % sizes.usedPayees];
    const int64_t category = categories[random() % categories.size()];
    // Fifty transactions share a date: i = 49 still gives start, i = 50 the next value. 200,000
    // transactions spread over 4,000 dates.
    const int64_t date = start + (int64_t)(i / 50) * 864000000000LL;
    // The amount is drawn in hundredths, 0.00 to 999.99: a draw of 12345 becomes 123.45.
    if (!db.AddTransaction(account, date, 0, "", (int32_t)(random() % 4), payee, category,
                           (double)(random() % 100000) / 100.0, 0, "", &id)) {
      return false;
    }
  }
  return db.Close();
}

// Step names and times in the order measured. main matches runs by position, so Measure must add
// the same steps in the same order on every run.
struct Run {
  std::vector<std::pair<std::string, double>> steps;
  void Add(const char* name, double ms) { steps.emplace_back(name, ms); }
};

// Times one start and close. Each step restarts t, while begin and close run on beneath the steps,
// so the totals also hold the work between them.
Run Measure(const std::string& folder, const std::string& configFolder) {
  Run run;
  const auto begin = std::chrono::steady_clock::now();
  auto t = std::chrono::steady_clock::now();
  CLedgerineConfiguration configuration;
  configuration.SetFolders(configFolder.c_str(), (configFolder + "/user").c_str());
  CKeelString path;
  // The path comes from the configuration file main wrote, so reading that file is part of the
  // timed step.
  configuration.GetOptionString(CLedgerineConfiguration::kFileFolderSection,
                                CLedgerineConfiguration::kDatabasePathKey, &path);
  CheckDatabaseInUse(path);
  configuration.WriteDefaultConfigFile();
  run.Add("configuration and single-instance guard", Ms(t));

  CLedgerineDatabaseInterface db;
  CShellLists lists(&db, &configuration);
  db.SetMainFrame(&lists);
  t = std::chrono::steady_clock::now();
  db.SetDatabaseFolder(path);
  db.OpenDatabase();
  run.Add("open the database", Ms(t));
  t = std::chrono::steady_clock::now();
  // Generate turned security off, so on its book only the query runs and no hash is fetched.
  if (db.IsSecurityEnabled()) db.GetPasswordHash();
  run.Add("password step (protection off)", Ms(t));
  t = std::chrono::steady_clock::now();
  lists.ReloadCategories();
  run.Add("load categories", Ms(t));
  t = std::chrono::steady_clock::now();
  lists.LoadPayees();
  run.Add("load payees and their name index", Ms(t));
  t = std::chrono::steady_clock::now();
  lists.ReloadBudgetItems();
  run.Add("load and sort budget items", Ms(t));
  t = std::chrono::steady_clock::now();
  lists.ReloadRenamingRules();
  run.Add("load renaming rules", Ms(t));
  t = std::chrono::steady_clock::now();
  lists.ReloadStockSectors();
  run.Add("load stock sectors", Ms(t));
  t = std::chrono::steady_clock::now();
  lists.ReloadAccounts();
  run.Add("load accounts", Ms(t));
  run.Add("start without windows, total", Ms(begin));

  t = std::chrono::steady_clock::now();
  int64_t found = 0;
  for (int i = 0; i < 10000; ++i) {
    // The case differs from the stored "Payee 7 Store" on purpose of the look-up: a hit needs a
    // match that ignores case.
    std::string name = "PAYEE " + std::to_string(i) + " store";
    found += lists.GetPayeeIdByName(name.c_str()) != -1;
  }
  run.Add("10,000 payee look-ups by name", Ms(t));
  t = std::chrono::steady_clock::now();
  for (int i = 0; i < 10000; ++i) found += lists.GetCategory(i % 600) != nullptr;
  run.Add("10,000 category look-ups by id", Ms(t));
  // The names alone reach 10,000 when each is found; category hits come on top, and ids up to 599
  // may miss.
  if (found < 10000) std::fprintf(stderr, "look-ups found only %lld\n", (long long)found);

  const auto close = std::chrono::steady_clock::now();
  t = std::chrono::steady_clock::now();
  // The purge changes the book, so it runs before the lists are freed and the database is closed.
  lists.DeleteUnusedPayees();
  run.Add("close: purge of unused payees", Ms(t));
  t = std::chrono::steady_clock::now();
  lists.ClearAll();
  db.Close();
  run.Add("close: lists freed, database closed", Ms(t));
  run.Add("close, total", Ms(close));
  // lists is declared after db and so destroyed first; detaching it keeps db from holding a
  // pointer to a dead object.
  db.SetMainFrame(nullptr);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "bench/out/startup";
  int runs = 3;
  Sizes sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--out=", 6) == 0) out = argv[i] + 6;
    // At least one run, also for text that atoi reads as 0, because the table below reads
    // results[0].
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
    if (std::strncmp(argv[i], "--transactions=", 15) == 0) sizes.transactions = std::atoi(argv[i] + 15);
  }
  // Only the transaction count is in the folder name. After a change to another size or to
  // Generate, delete the old folder, or the kept book is measured again.
  const std::string pristine = out + "/book-" + std::to_string(sizes.transactions);
  if (!fs::exists(pristine + "/DatabaseSchema.dat")) {
    fs::remove_all(pristine);
    const auto t = std::chrono::steady_clock::now();
    if (!Generate(pristine, sizes)) {
      std::fprintf(stderr, "could not generate the book\n");
      return 1;
    }
    std::fprintf(stderr, "book generated in %.1f s\n", Ms(t) / 1000.0);
  }
  std::vector<Run> results;
  for (int r = 0; r < runs; ++r) {
    const std::string copy = out + "/run", config = out + "/config";
    fs::remove_all(copy);
    fs::remove_all(config);
    // Without the recursive option this creates the target and copies only the files directly in
    // the book folder, not subfolders.
    fs::copy(pristine, copy);
    fs::create_directories(config);
    FILE* file = std::fopen((config + "/Ledgerine.cfg").c_str(), "wb");
    // Binary mode keeps the \r\n as written. The path is made absolute and ends in a slash, as in
    // Generate.
    std::fprintf(file, "[FileFolder]\r\nDatabasePath=%s/\r\n", fs::absolute(copy).string().c_str());
    std::fclose(file);
    results.push_back(Measure(copy, config));
  }
  std::printf("| step | median ms | min ms | max ms |\n|---|---:|---:|---:|\n");
  for (size_t s = 0; s < results[0].steps.size(); ++s) {
    std::vector<double> values;
    for (const Run& run : results) values.push_back(run.steps[s].second);
    std::sort(values.begin(), values.end());
    // After the sort the middle value is the median: index 1 of three runs; for four runs index 2,
    // the upper of the middle two.
    std::printf("| %s | %.1f | %.1f | %.1f |\n", results[0].steps[s].first.c_str(), values[values.size() / 2],
                values.front(), values.back());
  }
  return 0;
}
