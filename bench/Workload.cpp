#include "bench/Workload.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "bench/BookGenerator.h"

namespace {

const int32_t kFitIdLookups = 1000;

// What one side handed out for the book's rows, by the book's positions.
struct SideState {
  BenchStore* store = nullptr;
  std::string folder;
  std::vector<int64_t> accountIds, payeeIds, categoryIds, transactionIds;
  std::vector<std::string> payeeNames;  // by the side's payee identifier
  BenchTransactions loaded;
};

typedef std::function<bool(SideState*)> SideStep;

// Without a shell: a fork inside a timed step left every page of the bench's memory to be copied
// on its next write, and the step after the fork paid for it.
bool RemoveTree(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
  return !error;
}

// A backup file and the companions that SQLite leaves beside it once it has been opened.
void RemoveBackup(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) RemoveTree(path + suffix);
}

std::string FreshFolder(const std::string& root, const char* name) {
  const std::string folder = root + "/" + name;
  RemoveTree(folder);
  mkdir(folder.c_str(), 0755);
  return folder;
}

int64_t FileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

// The book's transaction with its references turned into the side's identifiers.
BenchTransaction ForSide(const BenchTransaction& t, const SideState& side) {
  BenchTransaction mapped = t;
  mapped.accountId = side.accountIds[static_cast<size_t>(t.accountId)];
  mapped.payeeId = side.payeeIds[static_cast<size_t>(t.payeeId)];
  if (t.categoryId >= 0) mapped.categoryId = side.categoryIds[static_cast<size_t>(t.categoryId)];
  return mapped;
}

bool InsertBook(const BenchBook& book, SideState* side) {
  BenchStore* store = side->store;
  for (const BenchAccount& account : book.accounts) {
    int64_t id = -1;
    if (!store->AddAccount(account, &id)) return false;
    side->accountIds.push_back(id);
  }
  for (const BenchNamed& payee : book.payees) {
    int64_t id = -1;
    if (!store->AddPayee(payee.name, &id) || id < 0) return false;
    side->payeeIds.push_back(id);
    if (side->payeeNames.size() <= static_cast<size_t>(id)) side->payeeNames.resize(id + 1);
    side->payeeNames[static_cast<size_t>(id)] = payee.name;
  }
  for (const BenchNamed& category : book.categories) {
    int64_t id = -1;
    if (!store->AddCategory(category.name, &id)) return false;
    side->categoryIds.push_back(id);
  }
  side->transactionIds.reserve(book.transactions.size());
  for (const BenchTransaction& t : book.transactions) {
    int64_t id = -1;
    if (!store->AddTransaction(ForSide(t, *side), &id)) return false;
    side->transactionIds.push_back(id);
  }
  return true;
}

class WorkloadRun {
 public:
  WorkloadRun(const BenchBook& book, BenchReport* report, SideState sides[kSideCount])
      : m_book(book), m_report(report), m_sides(sides) {}

  // Runs step on every available side, the first side alternating from one step to the next,
  // and adds one row to the report. expected >= 0 is the count of loaded rows that a correct
  // answer has.
  void Step(const std::string& operation, const SideStep& step, int64_t expected = -1,
            int32_t repeats = 1, const std::function<void(SideState*)>& untimed = nullptr) {
    BenchRow row;
    row.operation = operation;
    for (int turn = 0; turn < kSideCount; ++turn) {
      const int s = (turn + m_stepCount) % kSideCount;
      if (!m_report->available[s]) continue;
      SideState* side = &m_sides[s];
      bool ok = true;
      for (int32_t r = 0; r < repeats && ok; ++r) {
        BenchTransactions().swap(side->loaded);  // so the peak counts the loaded rows
        if (untimed) untimed(side);
        BenchMeter meter;
        meter.Start();
        ok = step(side);
        const BenchMeasurement measured = meter.Stop();
        row.runs[s].push_back(measured.milliseconds);
        // The fastest run's time, but the highest rise of memory of any run: a run after the
        // first can start from memory the one before left in use, and rise less.
        const double before = r == 0 ? 0.0 : row.measured[s].peakMegabytes;
        const double peak = std::max(before, measured.peakMegabytes);
        if (r == 0 || measured.milliseconds < row.measured[s].milliseconds) {
          row.measured[s] = measured;
        }
        row.measured[s].peakMegabytes = peak;
      }
      row.ran[s] = true;
      if (!ok) AddNote(&row, m_report->sideNames[s] + " failed");
      if (ok && expected >= 0 && static_cast<int64_t>(side->loaded.size()) != expected) {
        AddNote(&row, m_report->sideNames[s] + " loaded " + std::to_string(side->loaded.size()) +
                          " rows, expected " + std::to_string(expected));
      }
    }
    ++m_stepCount;
    m_report->rows.push_back(row);
  }

  static void AddNote(BenchRow* row, const std::string& text) {
    row->note += row->note.empty() ? text : "; " + text;
  }

 private:
  const BenchBook& m_book;
  BenchReport* m_report;
  SideState* m_sides;
  int m_stepCount = 0;
};

// Closes each side, notes its bytes on disk and removes its files: a large book's files run to
// hundreds of megabytes, and nothing reads them afterwards.
void FinishSides(BenchReport* report, SideState sides[kSideCount]) {
  for (int s = 0; s < kSideCount; ++s) {
    if (!report->available[s]) continue;
    report->bytesAtEnd[s] = sides[s].store->BytesOnDisk();
    sides[s].store->Close();
    RemoveTree(sides[s].folder);
    RemoveTree(sides[s].folder + ".restored");  // where a side's restore may have switched to
    RemoveBackup(sides[s].folder + ".backup");
  }
}

std::string MegabytesPerSecond(double megabytes, double milliseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f",
                milliseconds > 0 ? megabytes * 1000.0 / milliseconds : 0.0);
  return text;
}

// The fastest run's MB/s of database; with several runs, also their range and median, so that
// one quick run does not stand for them all.
std::string RestoreThroughput(double megabytes, std::vector<double> runs) {
  if (runs.empty()) return "no run";
  std::sort(runs.begin(), runs.end());
  std::string text = MegabytesPerSecond(megabytes, runs.front()) + " MB/s of database";
  if (runs.size() < 2) return text;
  const size_t n = runs.size();
  const double median = n % 2 ? runs[n / 2] : (runs[n / 2 - 1] + runs[n / 2]) / 2;
  return text + " (" + std::to_string(n) + " restores: " +
         MegabytesPerSecond(megabytes, runs.back()) + "-" +
         MegabytesPerSecond(megabytes, runs.front()) + ", median " +
         MegabytesPerSecond(megabytes, median) + ")";
}

int64_t CountIf(const BenchBook& book, const std::function<bool(const BenchTransaction&)>& test) {
  return std::count_if(book.transactions.begin(), book.transactions.end(), test);
}

// One of the workload's loads, by the name --alone takes: "account" the busiest account
// (Everyday Checking), "year" one calendar year of all accounts, "type" the checking accounts.
void RunLoad(WorkloadRun* run, const BenchBook& book, const std::string& load, int32_t repeats) {
  if (load == "account") {
    run->Step("one account's ledger", [&](SideState* side) {
      return side->store->LoadAccountTransactions(side->accountIds[0], side->payeeNames,
                                                  &side->loaded);
    }, CountIf(book, [](const BenchTransaction& t) { return t.accountId == 0; }), repeats);
  } else if (load == "year") {
    const int64_t yearFrom = kBenchFirstDay + 1826 * kBenchTicksPerDay;  // 1 January 2020
    const int64_t yearTo = yearFrom + 366 * kBenchTicksPerDay - 1;
    run->Step("one year, all accounts", [&](SideState* side) {
      return side->store->LoadTransactionsInRange(yearFrom, yearTo, side->payeeNames,
                                                  &side->loaded);
    }, CountIf(book, [&](const BenchTransaction& t) {
      return t.serviceDate >= yearFrom && t.serviceDate <= yearTo;
    }), repeats);
  } else {
    run->Step("all of one account type", [&](SideState* side) {
      return side->store->LoadTransactionsOfAccountType(kBenchChecking, side->payeeNames,
                                                        &side->loaded);
    }, CountIf(book, [](const BenchTransaction& t) { return t.accountId < 2; }), repeats);
  }
}

}  // namespace

namespace {

// What a kept book's side handed out for the book's accounts and payees, beside its folder, so
// that a later run opens the book instead of inserting it again.
std::string KeptIdsPath(const SideState& side) { return side.folder + ".ids"; }

bool ReadKeptIds(const BenchBook& book, SideState* side) {
  std::ifstream file(KeptIdsPath(*side));
  size_t accounts = 0, payees = 0;
  if (!(file >> accounts >> payees) || accounts != book.accounts.size() ||
      payees != book.payees.size()) {
    return false;
  }
  side->accountIds.resize(accounts);
  side->payeeIds.resize(payees);
  for (int64_t& id : side->accountIds) file >> id;
  for (int64_t& id : side->payeeIds) file >> id;
  if (!file) return false;
  for (size_t p = 0; p < payees; ++p) {
    const size_t id = static_cast<size_t>(side->payeeIds[p]);
    if (side->payeeNames.size() <= id) side->payeeNames.resize(id + 1);
    side->payeeNames[id] = book.payees[p].name;
  }
  return true;
}

void WriteKeptIds(const SideState& side) {
  std::ofstream file(KeptIdsPath(side));
  file << side.accountIds.size() << ' ' << side.payeeIds.size() << '\n';
  for (int64_t id : side.accountIds) file << id << '\n';
  for (int64_t id : side.payeeIds) file << id << '\n';
}

}  // namespace

// FNV-1a over every field of the rows in their order: a load that changed its rows, their values
// or their order shows another figure.
uint64_t HashRows(const BenchTransactions& rows) {
  uint64_t hash = 14695981039346656037ULL;
  auto mix = [&hash](const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
  };
  for (const BenchTransaction& t : rows) {
    for (int64_t v : {t.id, t.accountId, t.serviceDate, t.payeeId, t.categoryId, t.fitId,
                      static_cast<int64_t>(t.check), static_cast<int64_t>(t.transactionType)}) {
      mix(&v, sizeof v);
    }
    mix(&t.amount, sizeof t.amount);
    mix(t.paymentType.c_str(), t.paymentType.size() + 1);
    mix(t.memo.c_str(), t.memo.size() + 1);
  }
  return hash;
}

BenchReport RunLoadAlone(int32_t size, uint64_t seed, const std::string& load, int32_t repeats,
                         const std::string& booksRoot, BenchStore* stores[kSideCount]) {
  BenchReport report;
  report.size = size;
  report.loadsOnly = true;
  const BenchBook book = GenerateBook(size, seed);
  SideState sides[kSideCount];
  WorkloadRun run(book, &report, sides);
  for (int s = 0; s < kSideCount; ++s) {
    sides[s].store = stores[s];
    report.sideNames[s] = stores[s]->Name();
    report.available[s] = stores[s]->IsAvailable();
    if (!report.available[s]) continue;
    const std::string name = std::string(stores[s]->Name()) + "-" + std::to_string(size) +
                             "-" + std::to_string(seed);
    sides[s].folder = booksRoot + "/" + name;
    if (ReadKeptIds(book, &sides[s]) && stores[s]->Open(sides[s].folder, kWriteThrough)) continue;
    std::remove(KeptIdsPath(sides[s]).c_str());
    sides[s] = SideState();
    sides[s].store = stores[s];
    sides[s].folder = FreshFolder(booksRoot, name.c_str());
    if (!stores[s]->Create(sides[s].folder, kWriteThrough) || !InsertBook(book, &sides[s])) {
      report.available[s] = false;
      continue;
    }
    stores[s]->Close();
    WriteKeptIds(sides[s]);
    if (!stores[s]->Open(sides[s].folder, kWriteThrough)) report.available[s] = false;
  }
  RunLoad(&run, book, load, repeats);
  for (int s = 0; s < kSideCount; ++s) {
    if (!report.available[s]) continue;
    report.rows.back().loadedHash[s] = HashRows(sides[s].loaded);
    stores[s]->Close();
  }
  return report;
}

BenchReport RunWorkload(int32_t size, uint64_t seed, BenchDurability durability, bool loadsOnly,
                        int32_t readRepeats, const std::string& folderRoot,
                        BenchStore* stores[kSideCount]) {
  BenchReport report;
  report.size = size;
  report.durability = durability;
  report.loadsOnly = loadsOnly;
  const BenchBook book = GenerateBook(size, seed);
  SideState sides[kSideCount];
  for (int s = 0; s < kSideCount; ++s) {
    sides[s].store = stores[s];
    report.sideNames[s] = stores[s]->Name();
    report.available[s] = stores[s]->IsAvailable();
    const std::string name = std::string(stores[s]->Name()) + "-" + std::to_string(size);
    if (report.available[s]) sides[s].folder = FreshFolder(folderRoot, name.c_str());
  }
  WorkloadRun run(book, &report, sides);

  run.Step("insert all", [&](SideState* side) {
    return side->store->Create(side->folder, durability) && InsertBook(book, side);
  });
  for (int s = 0; s < kSideCount; ++s) {
    if (report.available[s]) report.bytesAfterInsert[s] = sides[s].store->BytesOnDisk();
  }
  for (int s = 0; s < kSideCount; ++s) {
    if (report.available[s]) sides[s].store->Close();
  }
  run.Step("open a closed database", [&](SideState* side) {
    return side->store->Open(side->folder, durability);
  });

  for (const char* load : {"account", "year", "type"}) RunLoad(&run, book, load, readRepeats);
  if (loadsOnly) {
    FinishSides(&report, sides);
    return report;
  }

  // A tenth of the rows get a new category, another tenth are deleted and as many new ones
  // inserted, which the engine places in the freed blocks.
  std::vector<size_t> order(book.transactions.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  BenchRandom random(seed ^ 0x5EEDULL);
  for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random.Below(i)]);
  const size_t tenth = order.size() / 10;
  std::vector<uint32_t> newCategories(tenth);
  for (uint32_t& category : newCategories) category = random.Below(34);
  run.Step("update 10% (category)", [&](SideState* side) {
    for (size_t i = 0; i < tenth; ++i) {
      const int64_t category = side->categoryIds[newCategories[i]];
      if (!side->store->SetTransactionCategory(side->transactionIds[order[i]], category)) {
        return false;
      }
    }
    return true;
  });
  BenchTransactions fresh;
  for (size_t i = 0; i < tenth; ++i) fresh.push_back(GenerateTransaction(book, &random));
  run.Step("delete 10%, insert 10%", [&](SideState* side) {
    for (size_t i = tenth; i < 2 * tenth; ++i) {
      if (!side->store->DeleteTransaction(side->transactionIds[order[i]])) return false;
    }
    for (const BenchTransaction& t : fresh) {
      int64_t id = -1;
      if (!side->store->AddTransaction(ForSide(t, *side), &id)) return false;
    }
    return true;
  });

  // Look-ups of statement identifiers that are still in the book, as an import does.
  std::vector<int64_t> fitIds;
  for (size_t i = 2 * tenth; i < order.size() && fitIds.size() < kFitIdLookups; ++i) {
    if (book.transactions[order[i]].fitId != 0) fitIds.push_back(book.transactions[order[i]].fitId);
  }
  run.Step("FitID look-up x" + std::to_string(fitIds.size()), [&](SideState* side) {
    BenchTransaction found;
    for (int64_t fitId : fitIds) {
      if (!side->store->FindTransactionByFitId(fitId, &found) || found.fitId != fitId) return false;
    }
    return true;
  }, -1, readRepeats);
  run.Step("integrity check", [&](SideState* side) { return side->store->CheckIntegrity(); });

  if (report.available[kProjectSide]) report.codec = MeasureCodecs(sides[kProjectSide].folder);

  run.Step("backup", [&](SideState* side) {
    const std::string path = side->folder + ".backup";
    RemoveBackup(path);
    return side->store->Backup(path);
  });
  BenchRow& backup = report.rows.back();
  for (int s = 0; s < kSideCount; ++s) {
    if (!report.available[s]) continue;
    report.backupBytes[s] = FileSize(sides[s].folder + ".backup");
    const double database = static_cast<double>(sides[s].store->BytesOnDisk());
    const double seconds = backup.measured[s].milliseconds / 1000.0;
    char text[160];
    std::snprintf(text, sizeof text,
                  "%s: %.0f MB/s of database, backup %.0f%% of the bytes on disk",
                  report.sideNames[s].c_str(), seconds > 0 ? database / 1048576.0 / seconds : 0.0,
                  database > 0 ? 100.0 * report.backupBytes[s] / database : 0.0);
    WorkloadRun::AddNote(&backup, text);
  }
  // Run as often as the loads: one restore of a small book is a few tens of milliseconds, most
  // of them the disk's flushes, which swung by half between runs of the same code.
  run.Step("restore", [&](SideState* side) {
    return side->store->Restore(side->folder + ".backup");
  }, -1, readRepeats, [](SideState* side) { side->store->BeforeRestore(); });
  BenchRow& restore = report.rows.back();
  for (int s = 0; s < kSideCount; ++s) {
    if (!report.available[s]) continue;
    const double megabytes = static_cast<double>(sides[s].store->BytesOnDisk()) / 1048576.0;
    WorkloadRun::AddNote(&restore, report.sideNames[s] + ": " +
                                       RestoreThroughput(megabytes, restore.runs[s]));
  }
  FinishSides(&report, sides);
  return report;
}
