// Starts the crash driver again and again on one database, ends it abruptly (SIGKILL at a random
// moment, or a power cut that its file layer imitates), and checks after each end that the
// database opens, holds what the driver's log says it must, passes the integrity check, and
// takes a further write that survives a reopen.
//
// A kill must lose no acknowledged operation. A power cut must lose nothing that was flushed;
// rows written since the last flush may be lost, but never come back torn (with values of no
// version they had, although the disk may keep any subset of unflushed writes). Torn rows are
// counted, printed, and fail the run unless CRASH_STRICT=0. After each power cut, the open that
// repairs the database may itself be cut short by a second one, before the check.
//
// CRASH_KILLS and CRASH_POWER_CUTS set how many ends each mode runs (200 and 60 by default);
// CRASH_SEED fixes the seed of the first series, so a failure's printed seed replays its series
// first; CRASH_VERBOSE adds the driver's log to a failure; CRASH_KEEP=<folder> keeps a copy of
// the database as each driver left it; CRASH_TRACE makes a power cut list what it kept of each
// file's unflushed writes.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "database/tests/EngineTestSupport.h"
#include "tests/crash/CrashModel.h"
#include "tests/crash/CrashVerifier.h"
#include "tests/crash/CrashWorkload.h"
#include "tests/crash/PowerCut.h"

namespace {

// A killed driver's successor continues on its database; a power cut can leave torn rows that a
// successor could not update, so each cut gets a fresh database.
const int kKillsPerSeries = 5;
const int kRowsAtStart = 12;
// The changes a repair after a power cut makes are counted from 1; a cut drawn past the last of
// them lets the open finish.
const int64_t kRecoveryCutRange = 60;

int64_t EnvNumber(const char* name, int64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoll(value, nullptr, 10) : fallback;
}

bool Strict() {
  const char* value = std::getenv("CRASH_STRICT");
  return !value || std::string(value) != "0";
}

uint64_t BaseSeed() {
  const char* value = std::getenv("CRASH_SEED");
  if (value && *value) return std::strtoull(value, nullptr, 10);
  return std::random_device()() % 1000000000u;
}

struct DriverEnd {
  int status = 0;
  std::string log;
};

// Runs the driver on folder. killAfter > 0: SIGKILL once that many operations were acknowledged,
// after a random pause. cutAt > 0: the driver's file layer cuts the power at that change.
DriverEnd RunDriver(const std::string& folder, uint64_t seed, int64_t firstOp, int64_t ops,
                    int64_t killAfter, int64_t cutAt, std::mt19937_64* random) {
  DriverEnd end;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return end;
  std::vector<std::string> args = {CRASH_DRIVER_PATH, folder, std::to_string(seed),
                                   std::to_string(firstOp), std::to_string(ops), "3"};
  if (cutAt > 0) args.push_back(std::to_string(cutAt));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  // posix_spawn rather than fork: copying the sanitized parent's mappings costs more than the
  // driver's whole run.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    end.status = -1;
    return end;
  }
  int64_t acknowledged = 0;
  bool killed = killAfter <= 0;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fds[0], buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == 'E' && (end.log.empty() || end.log.back() == '\n')) ++acknowledged;
      end.log += buffer[i];
    }
    if (!killed && acknowledged >= killAfter) {
      // A random pause, so the kill lands anywhere within the operations that follow.
      volatile uint64_t spin = 0;
      for (uint64_t i = (*random)() % 200000; i > 0; --i) spin = spin + i;
      kill(pid, SIGKILL);
      killed = true;
    }
  }
  close(fds[0]);
  waitpid(pid, &end.status, 0);
  return end;
}

std::string Describe(const std::vector<std::string>& problems) {
  std::ostringstream text;
  for (size_t i = 0; i < problems.size() && i < 12; ++i) text << "\n  " << problems[i];
  if (problems.size() > 12) text << "\n  ... " << problems.size() - 12 << " more";
  return text.str();
}

class CCrashSeries {
 public:
  CCrashSeries(uint64_t seed, bool powerCut)
      : m_seed(seed), m_bPowerCut(powerCut), m_random(seed), m_model(seed, CrashInitialTables()) {}

  // Empty on success, else what went wrong.
  std::string Run(int ends) {
    std::string failure = Create();
    for (int round = 0; round < ends && failure.empty(); ++round) {
      failure = EndOnce();
      if (!failure.empty()) failure = "round " + std::to_string(round) + ": " + failure;
    }
    return failure;
  }

 private:
  std::string Create() {
    CDatabaseManager db;
    db.SetDatabaseFolder(CKeelString(m_folder.Path().c_str()));
    if (!db.Open()) return "a new database does not open";
    for (const CrashTable& t : CrashInitialTables()) {
      if (!db.CreateTable(t.name.c_str())) return "table " + t.name + " not created";
      for (const CrashColumn& c : t.columns)
        if (!db.AddColumn(t.name.c_str(), c.name.c_str(), c.type, c.indexed, c.pair))
          return "column " + c.name + " not added";
    }
    for (CTableManager* t = db.GetFirstTable(); t; t = db.GetNextTable())
      if (!t->IsOpen() && !t->Open()) return "a new table does not open";
    for (int i = 0; i < kRowsAtStart; ++i) {
      std::string failure = InsertOneRowEach(&db);
      if (!failure.empty()) return failure;
    }
    return Close(&db);
  }

  std::string Close(CDatabaseManager* db) {
    for (CTableManager* t = db->GetFirstTable(); t; t = db->GetNextTable())
      if ((!t->IsOpen() && !t->Open()) || !t->Flush()) return "flush failed";
    db->Close();
    return std::string();
  }

  std::string EndOnce() {
    int64_t ops = 8 + static_cast<int64_t>(m_random() % 52);
    int64_t killAfter = m_bPowerCut ? 0 : 1 + static_cast<int64_t>(m_random() % ops);
    int64_t cutAt = m_bPowerCut ? 1 + static_cast<int64_t>(m_random() % (ops * 12)) : 0;
    DriverEnd end = RunDriver(m_folder.Path(), m_seed, m_model.GetNextOp(), ops, killAfter, cutAt,
                              &m_random);
    bool expected = WIFEXITED(end.status) ? (WEXITSTATUS(end.status) == 0 ||
                                             (m_bPowerCut && WEXITSTATUS(end.status) ==
                                                                 kPowerCutExitCode))
                                          : WIFSIGNALED(end.status) &&
                                                WTERMSIG(end.status) == SIGKILL && !m_bPowerCut;
    if (!expected) return "the driver ended with status " + std::to_string(end.status);
    std::vector<CrashLogEntry> log = ParseCrashLog(end.log);
    m_model.ApplyLog(log, m_bPowerCut);
    if (m_bPowerCut) {
      std::string failure = CutDuringRecovery();
      if (!failure.empty()) return failure;
    }
    if (const char* keep = std::getenv("CRASH_KEEP")) {
      std::string copy = "rm -rf '" + std::string(keep) + "' && cp -r " + m_folder.Path() + " '" +
                         keep + "'";
      if (std::system(copy.c_str()) != 0) return "no copy kept";
    }
    std::string failure = Check("after the end", true);
    if (!failure.empty() && std::getenv("CRASH_VERBOSE"))
      failure += "\ndriver status " + std::to_string(end.status) + ", cut at " +
                 std::to_string(cutAt) + ", log:\n" + end.log;
    if (failure.empty()) failure = WriteMore();
    if (failure.empty()) failure = Check("after a further write", false);
    return failure;
  }

  // A second power cut while the next open repairs what the first one left: the driver only
  // opens the database, and its file layer cuts at one of the first changes of that repair (or
  // the open finishes first). Whatever the repair had done, the open after it must still give
  // every row a version it had.
  std::string CutDuringRecovery() {
    int64_t cutAt = 1 + static_cast<int64_t>(m_random() % kRecoveryCutRange);
    DriverEnd end = RunDriver(m_folder.Path(), m_seed, m_model.GetNextOp(), 0, 0, cutAt, &m_random);
    if (WIFEXITED(end.status) && WEXITSTATUS(end.status) == kPowerCutExitCode) {
      ++m_nRecoveryCuts;
      return std::string();
    }
    if (WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) return std::string();
    return "the open cut during its repair ended with status " + std::to_string(end.status);
  }

  std::string Check(const char* when, bool first) {
    CDatabaseManager db;
    db.SetDatabaseFolder(CKeelString(m_folder.Path().c_str()));
    if (!db.Open())
      return std::string(when) + ": the database does not open, error " +
             std::to_string(db.GetLastErrorCode());
    std::vector<std::string> torn;
    std::vector<std::string> problems = VerifyCrashDatabase(&db, &m_model, m_bPowerCut, &torn);
    // After the harness's own check, which must see the indexes as the driver left them: the
    // integrity check repairs a mismatched index before it reports.
    if (problems.empty()) {
      int32_t integrity = db.CheckIntegrity();
      if (integrity != 0)
        problems.push_back("the integrity check gives " + std::to_string(integrity));
    }
    db.Close();
    if (first) m_nTorn += static_cast<int64_t>(torn.size());
    if (!problems.empty()) return std::string(when) + ":" + Describe(problems);
    if (!torn.empty() && Strict())
      return std::string(when) + ", torn by the power cut:" + Describe(torn);
    return std::string();
  }

  // One new row per table; no identifier is given twice after a kill or a power cut.
  std::string InsertOneRowEach(CDatabaseManager* db) {
    for (CrashTableModel& table : m_model.GetTables()) {
      int64_t op = m_model.TakeOp();
      int32_t n = -1;
      if (!db->PrepareNewRow(table.name.c_str(), &n)) return "no new row in " + table.name;
      for (const CrashColumn& c : table.columns)
        if (!CrashSetValue(db, n, c, CrashValueFor(m_seed, op, c)))
          return "column " + c.name + " not settable";
      int64_t row = db->InsertRow(n);
      if (row == -1) return "insert into " + table.name + " failed";
      // Not even after a power loss that took the row which had it.
      if (row <= table.largestRow)
        return table.name + " gave row " + std::to_string(row) + " again";
      m_model.AddRow(table.name, row, op);
    }
    return std::string();
  }

  std::string WriteMore() {
    CDatabaseManager db;
    db.SetDatabaseFolder(CKeelString(m_folder.Path().c_str()));
    if (!db.Open()) return "no reopen for a further write";
    std::string failure = InsertOneRowEach(&db);
    return failure.empty() ? Close(&db) : failure;
  }

  uint64_t m_seed;
  bool m_bPowerCut;
  std::mt19937_64 m_random;
  CCrashModel m_model;
  CTestFolder m_folder;
  int64_t m_nTorn = 0;
  int64_t m_nRecoveryCuts = 0;

 public:
  int64_t GetTornCount() const { return m_nTorn; }
  int64_t GetRecoveryCutCount() const { return m_nRecoveryCuts; }
};

// Neither mode relies on the disk keeping anything (a killed process leaves its writes with the
// kernel; the power cut is imitated), so the folders go to memory where there is a memory file
// system: the engine's many flushes would otherwise make the disk's latency the run's length.
void PreferMemoryFolders() {
  if (!std::getenv("TMPDIR") && access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
}

void RunSeries(bool powerCut, int64_t ends) {
  PreferMemoryFolders();
  uint64_t base = BaseSeed();
  const int perSeries = powerCut ? 1 : kKillsPerSeries;
  int64_t series = (ends + perSeries - 1) / perSeries;
  int64_t torn = 0;
  int64_t recoveryCuts = 0;
  for (int64_t s = 0; s < series; ++s) {
    uint64_t seed = base + static_cast<uint64_t>(s);
    CCrashSeries run(seed, powerCut);
    std::string failure = run.Run(perSeries);
    torn += run.GetTornCount();
    recoveryCuts += run.GetRecoveryCutCount();
    if (!failure.empty()) {
      ADD_FAILURE() << "replay with CRASH_SEED=" << seed << " ("
                    << (powerCut ? "power cut" : "kill") << "): " << failure;
      return;
    }
  }
  if (powerCut)
    std::printf("%lld power cuts, %lld more during the repair that followed, %lld torn rows\n",
                static_cast<long long>(ends), static_cast<long long>(recoveryCuts),
                static_cast<long long>(torn));
}

}  // namespace

TEST(CrashTest, AcknowledgedOperationsSurviveKills) {
  RunSeries(false, EnvNumber("CRASH_KILLS", 200));
}

TEST(CrashTest, PowerCutsLoseOnlyWhatFollowedTheLastFlush) {
  RunSeries(true, EnvNumber("CRASH_POWER_CUTS", 60));
}
