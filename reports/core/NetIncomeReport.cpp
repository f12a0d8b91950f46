/*
 * Turns loaded transactions into net income lines and those lines into report rows, in a summary
 * or a detail form. ComputeNetIncome totals each category and kind, NetIncomeRows lays the lines
 * out, and CNetIncomeRowTexts fills in the detail's transaction cells on demand. One filter and
 * one rule for the kind serve the totals, the listed rows and the drill-down, which keeps their
 * sums in agreement. Rows refer to lines by index and to transactions by pointer, so the same
 * lines vector must be passed on to the selection totals and the loaded transactions must outlive
 * the rows.
 */
#include "reports/core/NetIncomeReport.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "accounts/core/LedgerMoney.h"
#include "foundation/Comparisons.h"
#include "foundation/DateFormat.h"
#include "foundation/KeelFormat.h"
#include "foundation/NumberFormat.h"

namespace {

const uint32_t kBlack = 0x00000000u;

// A null result becomes an empty text, since building a std::string from a null pointer is
// undefined.
std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  const char* narrow = copy.GetNarrowText();
  return narrow != nullptr ? narrow : "";
}

std::string Money(int64_t cents) { return FormatCurrencyCentsNarrow(cents); }

// Steps 1, 2 and 4 of counting: the range, the category's inclusion and an amount.
bool Considered(const CTransactionFigures& t, const ExpenseFilter& filter, CReportHost* host) {
  // Both ends of the range belong to it: a transaction dated exactly start or end counts.
  if (filter.rangeOn && (t.ServiceDate < filter.start || t.ServiceDate > filter.end)) return false;
  if (!filter.showExcluded && !CountsInReports(host, t.CategoryID)) return false;
  // Amounts are floating point, so anything closer to zero than 1e-8 is taken as no amount. A
  // negative amount passes and lowers its line's total.
  return t.Amount >= 1e-8 || t.Amount <= -1e-8;
}

// The detail's order of lines of one kind: a strict weak ordering, so that the sort is sound.
// Categories the host knows by name in natural order (equal names by identifier), then those
// it does not know by identifier, then "Uncategorized".
bool DetailLineBefore(CReportHost* host, const NetIncomeLine& a, const NetIncomeLine& b) {
  if (a.kind != b.kind) return a.kind > b.kind;  // income first, as the report shows them
  auto rank = [host](const NetIncomeLine& l) {
    if (l.categoryId == -1) return 2;
    return host->GetCategory(l.categoryId) != nullptr ? 0 : 1;
  };
  // Both lines are ranked before any name is read: rank 0 on both sides means the host returned an
  // entry for each, so the names can be read without another null test.
  const int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb;
  if (ra == 0) {
    const int order = CompareNatural(host->GetCategory(a.categoryId)->Name, host->GetCategory(b.categoryId)->Name);
    if (order != 0) return order < 0;
  }
  // Settles equal names and orders the unknown categories. ComputeNetIncome makes one line for
  // each pair of category and kind, so two different lines never compare equal and the sort needs
  // no stability.
  return a.categoryId < b.categoryId;
}

// Appends rows to the caller's vector, each with one cell per column of the chosen form. It keeps
// a reference to the options and a pointer to the rows, so both must outlive it.
class CRowBuilder {
 public:
  CRowBuilder(const NetIncomeOptions& options, std::vector<ReportRow>* rows)
      : m_options(options), m_rows(rows), m_columns(NetIncomeColumns(options).size()) {}

  // Numbers the row from the vector's size before it is appended, so the first row is 1 and
  // spacers and headings use up numbers too. The returned reference lasts only until the vector
  // reallocates.
  ReportRow& Add() {
    ReportRow row;
    row.cells.assign(m_columns, std::string());
    char index[32];
    KeelFormat(index, sizeof index, "%I64d", static_cast<int64_t>(m_rows->size()) + 1);
    row.cells[0] = index;
    m_rows->push_back(std::move(row));
    return m_rows->back();
  }
  // A null text leaves a numbered row that is otherwise blank, used as a spacer under a heading.
  void Heading(const char* text, uint32_t colour) {
    ReportRow& row = Add();
    if (text == nullptr) return;
    row.cells[1] = text;
    row.SetColour(1, colour);
    row.labelFont = kReportHeadingFont;
  }
  // Columns are counted from the end because the detail's width varies with the memo column. The
  // count sits third from the end in both forms: column 2 of the summary's 5, column 5 of the
  // detail's 8. The amount goes under "Total", which is last in the detail but followed by
  // "Percentage" in the summary.
  void Summary(int64_t count, int64_t cents, const char* label, uint32_t colour, bool heading,
               bool subtotal) {
    ReportRow& row = Add();
    row.total = true;
    row.cells[1] = label;
    row.SetColour(1, colour);
    // A count of 0 leaves the cell empty, which the net row relies on as it passes 0.
    if (count > 0) row.cells[m_columns - 3] = Narrow(FormatGroupedInteger(count));
    const size_t amount = m_options.detail ? m_columns - 1 : m_columns - 2;
    row.cells[amount] = Money(cents);
    row.SetColour(amount, colour);
    row.labelFont = heading ? kReportHeadingFont : subtotal ? kReportSubtotalFont : kReportListFont;
  }
  size_t Columns() const { return m_columns; }

 private:
  const NetIncomeOptions& m_options;
  std::vector<ReportRow>* m_rows;
  size_t m_columns;
};

// The identifier -1 stands for no category and is never looked up; a category the host does not
// know gives an empty label.
std::string CategoryName(CReportHost* host, int64_t id) {
  if (id == -1) return "Uncategorized";
  const CCategoryEntry* c = host->GetCategory(id);
  return c != nullptr ? Narrow(c->Name) : std::string();
}

// The detail rows of one line: its category's transactions by date, then its "Total".
// The figures the rows need are copied beside the transaction: read through it, listed by date
// from all over the loaded array, each would cost a miss of the processor's cache.
struct ListedTransaction {
  const CTransactionFigures* t;
  int64_t date;
  int64_t cents;
  int32_t accountType;
  int32_t type;
};
// The considered transactions of each category, by account type then load order, then by date:
// gathered in one walk, so the detail does not walk every transaction once per line.
using ListedByCategory = std::unordered_map<int64_t, std::vector<ListedTransaction>>;

// Transactions the user excluded are gathered too, since the detail still lists them in red. The
// pointers kept here lead into the loaded arrays.
ListedByCategory ListByCategory(const CReportTransactions& loaded, const NetIncomeOptions& options,
                                CReportHost* host) {
  ListedByCategory byCategory;
  for (int32_t type = 0; type < 5; ++type) {
    for (const CTransactionFigures& t : loaded.Of(type)) {
      if (Considered(t, options.filter, host)) {
        byCategory[t.CategoryID].push_back({&t, t.ServiceDate, AmountToCents(t.Amount), type, t.TransactionType});
      }
    }
  }
  for (auto& entry : byCategory) {
    // The stable sort keeps transactions of the same day value in account type and load order, so
    // the listing does not change between runs.
    std::stable_sort(entry.second.begin(), entry.second.end(),
                     [](const ListedTransaction& a, const ListedTransaction& b) {
                       return a.date < b.date;
                     });
  }
  return byCategory;
}

// Adds nothing for a category without gathered transactions. Otherwise the "Total" row shows the
// line's count beside a sum made here; both leave out excluded transactions, so they describe the
// same rows.
void AddTransactionRows(const NetIncomeLine& line, int64_t lineIndex, const ListedByCategory& byCategory,
                        const NetIncomeOptions& options, CRowBuilder* b) {
  using Listed = ListedTransaction;
  const auto found = byCategory.find(line.categoryId);
  if (found == byCategory.end() || found->second.empty()) return;
  const std::vector<Listed>& listed = found->second;
  int64_t sum = 0;
  const size_t n = b->Columns();
  for (const Listed& l : listed) {
    // A category with both income and expenses has two lines but one gathered list, so each line
    // picks out its own kind.
    if (NetIncomeKindOf(l.accountType, *l.t) != line.kind) continue;
    const CTransactionFigures* t = l.t;
    ReportRow& row = b->Add();
    row.transaction = t;
    row.line = lineIndex;  // its side in the totals of a selection
    // Marks date, account, payee and amount as unwritten; the amount is second from the end. With
    // memos there are 8 columns, so bits 1, 2, 3, 6 and 4 are set; without them there are 7, and
    // bits 1, 2, 3 and 5. The index is already written, and the count and total cells stay empty
    // on these rows.
    row.pendingTexts = (1u << 1) | (1u << 2) | (1u << 3) | (1u << (n - 2));
    if (options.showMemos) row.pendingTexts |= 1u << 4;
    if (!options.excluded.empty() && options.excluded.count(t->ID) != 0) {
      for (size_t c = 0; c < n; ++c) row.SetColour(c, kReportExcludedColour);
    } else {
      sum += l.cents;
    }
  }
  b->Summary(line.count, sum, "Total", kBlack, false, false);
  b->Add();
}

}  // namespace

// The order of tests matters: credit accounts must be settled before the last line, because a
// withdrawal type there is income while in every other account it is an expense. A deposit into a
// loan account fails the first test and ends as -1, while a withdrawal from one is an expense.
int32_t NetIncomeKindOf(int32_t accountType, const CTransactionFigures& t) {
  const bool assets = accountType <= CAccountEntry::kInvestment;
  if (assets && t.TransactionType == CTransactionEntry::kDeposit) return kNetIncomeIncome;
  if (accountType == CAccountEntry::kCredit) {
    if (t.TransactionType == CTransactionEntry::kCharge) return kNetIncomeExpense;
    if (t.TransactionType == CTransactionEntry::kWithdrawal) return kNetIncomeIncome;
    return -1;
  }
  return t.TransactionType == CTransactionEntry::kWithdrawal ? kNetIncomeExpense : -1;
}

std::vector<NetIncomeLine> ComputeNetIncome(const CReportTransactions& loaded,
                                            const NetIncomeOptions& options, CReportHost* host) {
  std::vector<NetIncomeLine> lines;
  std::map<std::pair<int64_t, int32_t>, size_t> lineOf;  // category and kind -> its line
  if (loaded.Of(0).empty() && loaded.Of(1).empty() && loaded.Of(2).empty() &&
      loaded.Of(3).empty()) {
    return lines;  // loan transactions alone make no report
  }
  // Income first (deposits of asset accounts), then by type, as lines are met in that order.
  auto add = [&](const CTransactionFigures& t, int32_t kind) {
    // The emplace stores the next free index only when the pair is new, and its second member
    // tells whether a line must be added. Indexes are kept rather than pointers because the vector
    // moves its lines as it grows.
    const auto found = lineOf.emplace(std::make_pair(t.CategoryID, kind), lines.size());
    if (found.second) {
      lines.push_back(NetIncomeLine());
      lines.back().categoryId = t.CategoryID;
      lines.back().kind = kind;
    }
    NetIncomeLine& line = lines[found.first->second];
    line.totalCents += AmountToCents(t.Amount);
    line.count++;
  };
  // Only the detail drops excluded entries here, as its set holds transaction identifiers. The
  // summary's set holds category identifiers, which must not be compared with t.ID; NetIncomeRows
  // handles those.
  auto considered = [&](const CTransactionFigures& t) {
    return Considered(t, options.filter, host) &&
           !(options.detail && options.excluded.count(t.ID) != 0);
  };
  for (int32_t type = 0; type <= CAccountEntry::kInvestment; ++type) {
    for (const CTransactionFigures& t : loaded.Of(type)) {
      if (considered(t) && t.TransactionType == CTransactionEntry::kDeposit) add(t, kNetIncomeIncome);
    }
  }
  // The second pass takes expenses and credit account income; asset deposits were added by the
  // first and must not be counted again. Income lines met only on credit accounts therefore come
  // after those with asset deposits when totals are equal.
  for (int32_t type = 0; type < 5; ++type) {
    for (const CTransactionFigures& t : loaded.Of(type)) {
      if (!considered(t)) continue;
      const int32_t kind = NetIncomeKindOf(type, t);
      if (kind == kNetIncomeExpense || (kind == kNetIncomeIncome && type == CAccountEntry::kCredit)) {
        add(t, kind);
      }
    }
  }
  for (int32_t kind : {kNetIncomeIncome, kNetIncomeExpense}) {
    int64_t sum = 0;
    for (const NetIncomeLine& l : lines) sum += l.kind == kind ? l.totalCents : 0;
    // Skipping a sum of 0 or less avoids a division by zero and leaves the shares at 0. Otherwise
    // income lines of 300000 and 100000 cents get 75 and 25 percent.
    if (sum <= 0) continue;
    for (NetIncomeLine& l : lines) {
      if (l.kind == kind) l.percentage = static_cast<double>(l.totalCents) / sum * 100.0;
    }
  }
  if (options.detail) {
    std::sort(lines.begin(), lines.end(), [host](const NetIncomeLine& a, const NetIncomeLine& b) {
      return DetailLineBefore(host, a, b);
    });
  } else {
    // Both kinds are sorted together here; NetIncomeRows separates them later, and each keeps its
    // descending order.
    std::stable_sort(lines.begin(), lines.end(), [](const NetIncomeLine& a, const NetIncomeLine& b) {
      return a.totalCents > b.totalCents;
    });
  }
  return lines;
}

std::vector<std::string> NetIncomeColumns(const NetIncomeOptions& options) {
  if (!options.detail) return {"Index", "Category", "Transactions", "Total", "Percentage"};
  std::vector<std::string> columns = {"Index", "Date", "Account", "Payee"};
  if (options.showMemos) columns.push_back("Memo");
  columns.insert(columns.end(), {"Transactions", "Amount", "Total"});
  return columns;
}

std::vector<ReportRow> NetIncomeRows(const std::vector<NetIncomeLine>& lines,
                                     const CReportTransactions& loaded,
                                     const NetIncomeOptions& options, CReportHost* host) {
  std::vector<ReportRow> rows;
  if (lines.empty()) return rows;
  CRowBuilder b(options, &rows);
  const ListedByCategory byCategory = options.detail ? ListByCategory(loaded, options, host) : ListedByCategory();
  // A transaction is listed under one line at most; each line has a few rows of its own, and the
  // report a few more.
  size_t listed = 0;
  for (const auto& category : byCategory) listed += category.second.size();
  // In the detail a line adds three rows besides its transactions: its label, its "Total" and a
  // spacer. Headings, spacers, kind totals and the net row come to at most 9, within the 16
  // allowed, so the vector does not reallocate while rows are being filled.
  rows.reserve(listed + 3 * lines.size() + 16);
  int64_t totals[2] = {0, 0};
  bool anyRow[2] = {false, false};
  const struct {
    int32_t kind;
    const char* heading;
    const char* total;
    uint32_t colour;
  } kinds[] = {{kNetIncomeIncome, "Income", "Total Income", kNetIncomeBlue},
               {kNetIncomeExpense, "Expenses", "Total Expense", kNetIncomeOrange}};
  // Each kind gets its heading and spacer even without lines, but a total row only when a line was
  // shown. The totals and anyRow arrays are indexed by the kind's value, 0 for expenses and 1 for
  // income.
  for (const auto& k : kinds) {
    if (k.kind == kNetIncomeExpense) b.Add();
    b.Heading(k.heading, k.colour);
    b.Heading(nullptr, 0);
    int64_t count = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      const NetIncomeLine& line = lines[i];
      if (line.kind != k.kind) continue;
      // An excluded category keeps its row in the summary, coloured throughout, but adds nothing
      // to the kind's count, its total or the net.
      const bool excludedCategory = !options.detail && options.excluded.count(line.categoryId) != 0;
      if (!excludedCategory) {
        count += line.count;
        totals[k.kind] += line.totalCents;
      }
      ReportRow& row = b.Add();
      row.line = static_cast<int64_t>(i);
      row.cells[1] = CategoryName(host, line.categoryId);
      if (!CountsInReports(host, line.categoryId)) row.SetColour(1, kReportExcludedColour);
      anyRow[k.kind] = true;
      if (options.detail) {
        row.labelFont = kReportSubtotalFont;
        AddTransactionRows(line, static_cast<int64_t>(i), byCategory, options, &b);
        continue;
      }
      row.cells[2] = Narrow(FormatGroupedInteger(line.count));
      row.cells[3] = Money(line.totalCents);
      char percent[64];
      KeelFormat(percent, sizeof percent, "%12.2lf", line.percentage);
      row.cells[4] = percent;
      if (excludedCategory) {
        for (size_t c = 0; c < row.cells.size(); ++c) row.SetColour(c, kReportExcludedColour);
      }
    }
    if (anyRow[k.kind]) b.Summary(count, totals[k.kind], k.total, k.colour, false, options.detail);
  }
  b.Add();
  if (anyRow[0] || anyRow[1]) {
    // Income of 500000 and expenses of 520000 cents give -20000, shown with its sign as "Net
    // Loss"; a net of exactly 0 is "Net Income".
    const int64_t net = totals[kNetIncomeIncome] - totals[kNetIncomeExpense];
    if (net >= 0) {
      b.Summary(0, net, "Net Income", kNetIncomeBlue, true, false);
    } else {
      b.Summary(0, net, "Net Loss", kNetLossRed, true, false);
    }
  }
  return rows;
}

// Clears the mask before writing, so a second call on the same row does nothing. The loop stops at
// column 32 because the mask has 32 bits and a wider shift would be undefined.
void CNetIncomeRowTexts::Write(ReportRow* row) {
  if (row == nullptr || row->pendingTexts == 0 || row->transaction == nullptr) return;
  const uint32_t pending = row->pendingTexts;
  row->pendingTexts = 0;
  const size_t n = row->cells.size();
  if (n < 5) return;
  for (size_t c = 0; c < n && c < 32; ++c) {
    if ((pending >> c) & 1u) row->cells[c] = Cell(*row->transaction, c, n);
  }
}

std::vector<std::string> CNetIncomeRowTexts::DistinctTexts(const std::vector<ReportRow>& rows,
                                                           const std::vector<size_t>& which,
                                                           size_t column) {
  // The transaction rows among them whose cell is pending; they all have the report's columns.
  std::vector<const CTransactionFigures*> pending;
  size_t columns = 0;
  // Indexes outside the rows are skipped, as are rows without a transaction and cells already
  // written.
  for (size_t index : which) {
    const ReportRow* row = index < rows.size() ? &rows[index] : nullptr;
    if (row == nullptr || row->transaction == nullptr || row->cells.size() < 5 || column >= row->cells.size() ||
        column >= 32 || !((row->pendingTexts >> column) & 1u)) {
      continue;
    }
    pending.push_back(row->transaction);
    columns = row->cells.size();
  }
  std::vector<std::string> texts;
  if (m_showMemos && column == 4) {
    // Every memo at once rather than one read each for the first of many.
    m_loaded->ExpectMemos(pending.size());
    for (const CTransactionFigures* t : pending) {
      const std::string& memo = m_loaded->MemoOf(t->ID);
      if (!memo.empty()) texts.push_back(memo);
    }
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
  }
  // Any other cell's text follows from one figure of its transaction (its local day, account,
  // payee or amount): each figure's is written once. Sorted rather than hashed, as a set of every
  // amount would allocate for each.
  std::vector<std::pair<int64_t, const CTransactionFigures*>> figures;
  figures.reserve(pending.size());
  for (const CTransactionFigures* t : pending) {
    const int64_t figure = column == 1   ? m_dates.KeyOf(t->ServiceDate)
                           : column == 2 ? t->AccountID
                           : column == 3 ? t->PayeeID
                                         : AmountToCents(t->Amount);
    figures.emplace_back(figure, t);
  }
  // Sorting brings equal figures together, so the loop below formats only the first of each run:
  // amounts of 500, 700 and 500 cents give two texts.
  std::sort(figures.begin(), figures.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < figures.size(); ++i) {
    if (i > 0 && figures[i].first == figures[i - 1].first) continue;
    std::string text = Cell(*figures[i].second, column, columns);
    if (!text.empty()) texts.push_back(std::move(text));
  }
  return texts;
}

// The memo test depends on m_showMemos because column 4 is the transaction count when memos are
// hidden. Columns that are not pending in a transaction row give an empty text.
std::string CNetIncomeRowTexts::Cell(const CTransactionFigures& t, size_t column, size_t columns) {
  if (column == 1) return m_dates.Of(t.ServiceDate);
  if (column == 2) return AccountName(t.AccountID);
  if (column == 3) return m_names.Of(t);
  if (column == 4 && m_showMemos) return m_loaded->MemoOf(t.ID);
  if (column + 2 == columns) return Money(AmountToCents(t.Amount));
  return std::string();
}

// An unknown account is remembered under an empty name, so the host is asked once for each
// identifier. The returned reference stays valid as the map grows, since an unordered_map does not
// move its elements.
const std::string& CNetIncomeRowTexts::AccountName(int64_t accountId) {
  auto name = m_accountNames.find(accountId);
  if (name == m_accountNames.end()) {
    const CAccountEntry* account = m_host->GetAccount(accountId);
    name = m_accountNames.emplace(accountId, account != nullptr ? Narrow(account->Name) : std::string()).first;
  }
  return name->second;
}

void SelectedNetIncomeTotals(const std::vector<const ReportRow*>& selected,
                             const std::vector<NetIncomeLine>& lines, SideTotals* payments,
                             SideTotals* deposits) {
  *payments = SideTotals();
  *deposits = SideTotals();
  for (const ReportRow* row : selected) {
    // Headings, spacers and totals carry line -1, so they end with neither line nor transaction
    // and are passed over.
    const NetIncomeLine* line =
        row->line >= 0 && static_cast<size_t>(row->line) < lines.size() ? &lines[static_cast<size_t>(row->line)] : nullptr;
    if (row->transaction != nullptr) {
      // A transaction listed under a line takes that line's side: a card's credit is income.
      const int32_t type = row->transaction->TransactionType;
      const bool deposit = line != nullptr ? line->kind == kNetIncomeIncome
                                           : type == CTransactionEntry::kDeposit || type == CTransactionEntry::kPrincipal;
      (deposit ? deposits : payments)->Take(AmountToCents(row->transaction->Amount));
    } else if (line != nullptr) {
      (line->kind == kNetIncomeIncome ? deposits : payments)->Take(line->totalCents);
    }
  }
  // The averages are made only now, once both sides have taken all their values.
  payments->Finish();
  deposits->Finish();
}

std::vector<const CTransactionFigures*> NetIncomeDrillDown(const CReportTransactions& loaded,
                                                         const ExpenseFilter& filter,
                                                         int64_t categoryId, int32_t kind,
                                                         CReportHost* host, int64_t* totalCents) {
  std::vector<const CTransactionFigures*> shown;
  *totalCents = 0;
  for (int32_t type = 0; type < 5; ++type) {
    for (const CTransactionFigures& t : loaded.Of(type)) {
      // The plain comparisons come first, so the filter, which may ask the host about the
      // category, runs only for transactions of this line.
      if (t.CategoryID != categoryId || NetIncomeKindOf(type, t) != kind || !Considered(t, filter, host)) continue;
      shown.push_back(&t);
      *totalCents += AmountToCents(t.Amount);
    }
  }
  return shown;
}
