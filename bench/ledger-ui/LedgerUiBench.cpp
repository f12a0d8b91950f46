// The account ledger at real size under Wine: a checking account of N transactions (2,000
// payees, 50 categories), opened in the ledger panel (load, payee names, balances, rows,
// measuring, sort, scheduled pane) first with no column widths stored and then again, a header sort, a text filter and Show All, a transaction
// added through the transaction dialog from its OK to the rebuilt list, its deletion, a transfer
// to savings, and the transaction dialog's opening.
//
//   ledger_ui_bench --folder=<scratch folder> [--transactions=100000] [--out=<file>]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "accounts/AccountLedgerPanel.h"
#include "accounts/core/AccountLayout.h"
#include "bench/BenchFrame.h"
#include "accounts/LedgerDialogs.h"
#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/TransactionEntry.h"
#include "database/EngineLock.h"
#include "database/TableManager.h"
#include "platform/harness/GuiHarness.h"
#include "resources/ledger_resource.h"
#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"
#include "ui/EditField.h"

namespace {

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

struct Line {
  std::string what;
  double ms;
  double goal;
  std::string note;
};

uint32_t g_seed = 20240317;
uint32_t Next() { return g_seed = g_seed * 1664525u + 1013904223u; }

bool BuildBook(CLedgerineDatabaseInterface* db, CMainFrame* frame, int count, int64_t* accountId) {
  if (!db->AddAccount("Checking", "", 0, accountId)) return false;
  int64_t savings = -1;
  db->AddAccount("Savings", "", 1, &savings);
  std::vector<int64_t> payees, categories;
  for (int i = 0; i < 50; ++i) {
    char name[32];
    snprintf(name, sizeof name, "Category %d", i);
    int64_t id = -1;
    db->AddCategory(name, true, true, false, true, true, true, true, &id);
    categories.push_back(id);
  }
  for (int i = 0; i < 2000; ++i) {
    char name[32];
    snprintf(name, sizeof name, "Payee %d", i);
    int64_t id = -1;
    db->AddPayee(name, &id);
    payees.push_back(id);
  }
  const int64_t hour = 36000000000LL;
  const int64_t start = GetCurrentFileTime() - int64_t{count} * hour * 2 + 30 * 24 * hour;
  for (int i = 0; i < count; ++i) {
    const bool deposit = Next() % 5 == 0;
    const double amount = (1 + Next() % 300000) / 100.0;
    int64_t id = -1;
    if (!db->AddTransaction(*accountId, start + int64_t{i} * hour * 2, deposit ? 0 : 1000 + i, deposit ? "EFT" : "",
                            deposit ? 1 : 0, payees[Next() % payees.size()], categories[Next() % categories.size()],
                            amount, 0, "memo", &id)) {
      return false;
    }
  }
  (void)frame;
  return true;
}

// Opening the transaction dialog: from DoModal to the dialog on the screen.
Clock::time_point g_dialogStart;
double g_dialogMs = -1;
void CALLBACK WatchDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = ::FindWindowA("#32770", "Add Transaction");
  if (dialog == nullptr || !::IsWindowVisible(dialog)) return;
  ::KillTimer(nullptr, id);
  ::UpdateWindow(dialog);
  g_dialogMs = MsSince(g_dialogStart);
  ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// Adding through the dialog: a driver on a thread timer fills the dialog as it shows (payee and
// amount; the type and the next check number stay as preselected) and presses OK once the dialog
// has been up for the filling time a user takes.
Clock::time_point g_addShown;
Clock::time_point g_addOk;
double g_fillMs = 0;
bool g_addFilled = false;
void CALLBACK DriveAddDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = ::FindWindowA("#32770", "Add Transaction");
  if (dialog == nullptr || !::IsWindowVisible(dialog)) return;
  if (!g_addFilled) {
    g_addShown = Clock::now();
    ::SetDlgItemTextA(dialog, IDC_TRANSACTION_PAYEE, "Payee 5");
    auto* amount = dynamic_cast<CEditField*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, IDC_TRANSACTION_AMOUNT)));
    if (amount != nullptr) amount->SetText("12.34");
    g_addFilled = true;
  }
  if (MsSince(g_addShown) < g_fillMs) return;
  ::KillTimer(nullptr, id);
  g_addOk = Clock::now();
  ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// Add Transaction as the toolbar runs it; the time from OK to the rebuilt list and pane. The
// added transaction's id, found as the one loaded transaction not loaded before.
double AddThroughTheDialog(CAccountDisplayControl* list, double fillMs, int64_t* added) {
  std::vector<int64_t> before;
  for (CTransactionEntry* t : list->GetLedger().GetTransactions()) before.push_back(t->ID);
  std::sort(before.begin(), before.end());
  g_fillMs = fillMs;
  g_addFilled = false;
  ::SetTimer(nullptr, 0, 1, DriveAddDialog);
  list->OnAddTransaction();
  list->UpdateWindow();
  const double ms = MsSince(g_addOk);
  *added = -1;
  for (CTransactionEntry* t : list->GetLedger().GetTransactions()) {
    if (!std::binary_search(before.begin(), before.end(), t->ID)) *added = t->ID;
  }
  return ms;
}

// The transaction table as a new open leaves it: no index read yet.
void ForgetTheTable(CLedgerineDatabaseInterface* db) {
  CEngineLockScope lock(db->GetLock());
  if (CTableManager* table = db->FindTable("Transaction")) table->CloseAllIndexes();
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = ".", out;
  int count = 100000;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "--folder=", 9) == 0) folder = argv[i] + 9;
    if (strncmp(argv[i], "--out=", 6) == 0) out = argv[i] + 6;
    if (strncmp(argv[i], "--transactions=", 15) == 0) count = atoi(argv[i] + 15);
  }
  std::vector<Line> lines;
  CMainFrame frame;
  bool made = false;
  if (!OpenBenchFrame(&frame, folder, "ledger-ui-book-" + std::to_string(count), &made)) return 1;
  const bool existed = !made;
  CLedgerineDatabaseInterface* db = frame.GetDatabase();
  int64_t accountId = -1;
  if (!existed) {
    auto t = Clock::now();
    if (!BuildBook(db, &frame, count, &accountId)) {
      fprintf(stderr, "cannot write the book\n");
      return 1;
    }
    lines.push_back({"write the book (once)", MsSince(t), 0, ""});
  }
  frame.GetLists().LoadAll();
  int64_t savingsId = -1;
  CKeelOptimizedMap& accounts = frame.GetLists().GetAccounts();
  for (void* v = accounts.GetFirst(); v != nullptr; v = accounts.GetNext()) {
    auto* account = static_cast<CAccountEntry*>(v);
    if (account->AccountType == 0) accountId = account->ID;
    if (account->AccountType == 1) savingsId = account->ID;
  }
  accounts.EndIteration();

  CWnd host;
  host.CreateEx(0, nullptr, "ledger bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1200, 800),
                nullptr, 0);
  gui::PumpPending();

  // Everything a ledger's open does, from the panel's window to its first paint.
  const auto openLedger = [&](CAccountLedgerPanel* ledger, UINT id) {
    ledger->SetMainFrame(&frame);
    ledger->SetAccountId(accountId);
    const auto start = Clock::now();
    ledger->CreatePanel(&host, id);
    ledger->MoveWindow(0, 0, 1180, 760, TRUE);
    ledger->RefreshData();
    ledger->UpdateWindow();
    return MsSince(start);
  };

  // The first open of the process, with no column widths stored: the columns take their
  // contents' widths, measured over every row (as an account's first open in the program does).
  {
    frame.SetOptionString(CLedgerineConfiguration::kColumnWidthsSection, ::GetColumnWidthsKey(0), "");
    CAccountLedgerPanel first;
    const double ms = openLedger(&first, 501);
    lines.push_back({"ledger open, first in the process, no widths stored (sized to all rows)", ms, 1000,
                     std::to_string(first.GetList()->GetDisplayRowCount()) + " rows"});
    gui::PumpPending();
    first.DestroyWindow();
    gui::PumpPending();
  }

  CAccountLedgerPanel panel;
  const double openMs = openLedger(&panel, 500);
  lines.push_back({"ledger open (window, load, balances, rows, measure, sort, pane, paint)", openMs, 1000,
                   std::to_string(panel.GetList()->GetDisplayRowCount()) + " rows"});
  gui::PumpPending();

  CAccountDisplayControl* list = panel.GetList();
  auto t = Clock::now();
  list->OnHeaderClick(3);
  list->UpdateWindow();
  lines.push_back({"header sort by Payee", MsSince(t), 300, ""});
  t = Clock::now();
  list->OnHeaderClick(1);
  list->UpdateWindow();
  lines.push_back({"header sort by Date (today line)", MsSince(t), 300, ""});

  STextFilter filter;
  filter.text = "Payee 17";
  t = Clock::now();
  list->ApplyTextFilter(filter);
  list->UpdateWindow();
  lines.push_back({"filter \"Payee 17\"", MsSince(t), 300, std::to_string(list->GetDisplayRowCount()) + " rows left"});
  t = Clock::now();
  list->OnShowAll();
  list->UpdateWindow();
  lines.push_back({"show all", MsSince(t), 300, std::to_string(list->GetDisplayRowCount()) + " rows"});

  // Filled in one second, as quick as a user fills it: the table is read while the dialog is up.
  int64_t id = -1;
  const double added = AddThroughTheDialog(list, 1000, &id);
  lines.push_back({"add: OK to the rebuilt list and pane (dialog filled in 1 s)", added, 300,
                   id != -1 ? std::to_string(list->GetDisplayRowCount()) + " rows" : "not added"});

  t = Clock::now();
  db->DeleteTransaction(id);
  if (!list->RemoveLoadedTransactions({id})) list->RebuildGrid();
  panel.RefreshScheduledPane();
  list->UpdateWindow();
  lines.push_back({"delete it: store to the list without it", MsSince(t), 300,
                   std::to_string(list->GetDisplayRowCount()) + " rows"});

  // OK the moment the dialog is filled, on a table no change has read yet: the store waits
  // until the table is read.
  ForgetTheTable(db);
  const double hurried = AddThroughTheDialog(list, 0, &id);
  lines.push_back({"  add with OK as the dialog shows, table not read yet", hurried, 0, ""});
  db->DeleteTransaction(id);
  if (!list->RemoveLoadedTransactions({id})) list->RebuildGrid();

  // What the store's first change is made of.
  ForgetTheTable(db);
  t = Clock::now();
  db->PrepareTransactionChanges();
  lines.push_back({"  of which: the data model reads the table's indexes (first change after an open)", MsSince(t), 0,
                   ""});
  t = Clock::now();
  db->AddTransaction(accountId, GetCurrentFileTime(), 0, "EFT", 0, frame.GetPayeeIdByName("Payee 5"), -1, 12.34, 0, "",
                     &id);
  lines.push_back({"  of which: the data model's insert, table read", MsSince(t), 0, ""});
  db->DeleteTransaction(id);

  t = Clock::now();
  const STransferResult transfer = list->StoreTransfer(savingsId, GetCurrentFileTime(), -1, 25.0, CKeelString());
  list->UpdateWindow();
  lines.push_back({"transfer to savings: store to the list showing the withdrawal", MsSince(t), 300,
                   transfer.Written() ? std::to_string(list->GetDisplayRowCount()) + " rows" : "not written"});
  // Both halves go again, so that every run starts on the book as it was written.
  if (transfer.Written()) {
    db->DeleteTransaction(transfer.sourceTransactionId);
    db->DeleteTransaction(transfer.targetTransactionId);
    if (!list->RemoveLoadedTransactions({transfer.sourceTransactionId})) list->RebuildGrid();
  }

  // What the rebuild is made of: the data model's load alone.
  {
    CKeelOptimizedMap loaded;
    t = Clock::now();
    db->LoadAccountTransactions(accountId, &loaded, false);
    lines.push_back({"  of which: the data model's load of the account", MsSince(t), 0,
                     std::to_string(loaded.GetCount()) + " rows"});
    for (void* v = loaded.GetFirst(); v != nullptr; v = loaded.GetNext()) delete static_cast<CTransactionEntry*>(v);
    loaded.EndIteration();
    loaded.RemoveAll();
  }

  ::SetTimer(nullptr, 0, 1, WatchDialog);
  g_dialogStart = Clock::now();
  {
    CAddTransactionDialog dialog(list, kDialogAdd);
    dialog.Setup(&frame, accountId, list, -1);
    dialog.DoModal();
  }
  lines.push_back({"open the transaction dialog (to shown)", g_dialogMs, 300, ""});

  std::string table = "| step | ms | goal ms | note |\n|---|---:|---:|---|\n";
  for (const Line& line : lines) {
    char row[256];
    snprintf(row, sizeof row, "| %s | %.1f | %s | %s |\n", line.what.c_str(), line.ms,
             line.goal > 0 ? std::to_string((int)line.goal).c_str() : "", line.note.c_str());
    table += row;
  }
  printf("%s", table.c_str());
  if (!out.empty()) {
    FILE* f = fopen(out.c_str(), "w");
    if (f != nullptr) {
      fputs(table.c_str(), f);
      fclose(f);
    }
  }
  panel.DestroyWindow();
  host.DestroyWindow();
  db->Close();
  return 0;
}
