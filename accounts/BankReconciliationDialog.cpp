/*
 * Looks for sets of ledger transactions that explain the difference between a typed bank balance
 * and the ledger, and lists them. A calculation checks the fields, prepares a setup from the
 * loaded transactions and starts m_run; a timer polls it, and FinishSearch collects the solutions.
 * Selecting result rows posts a message back to the dialog, which drops the solutions that do not
 * fit. Once exactly one is left, its transactions can be highlighted in the ledger. The solutions
 * are indices into the candidates of the run's setup, so the two must always belong together.
 */
#include "accounts/BankReconciliationDialog.h"

#include <algorithm>
#include <set>

#include "accounts/LedgerDialogs.h"
#include "accounts/core/LedgerMoney.h"
#include "model/AmountBounds.h"
#include "model/TransactionEntry.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPToolBar.h"
#include "resources/ledger_resource.h"
#include "resources/maintenance_resource.h"
#include "resources/resource.h"
#include "shell/MainFrame.h"
#include "ui/core/EditFieldModel.h"

namespace {

const char* const kSection = "BankReconciliation";
const char* const kPositionKey = "BankReconciliationDialog";
const COLORREF kTotalsColour = RGB(220, 0, 0);

class CSelectedRows : public CColumnViewSelectionVisitor {
 public:
  // The cast holds because FillFromRows creates the rows of this list as
  // CAccountDisplayControlEntry. The totals row has no record and is passed over.
  bool Visit(CColumnViewControlEntry* row) override {
    auto* entry = static_cast<CAccountDisplayControlEntry*>(row);
    if (entry->m_pRecord != nullptr) ids.push_back(entry->m_pRecord->ID);
    return true;
  }
  std::vector<int64_t> ids;
};

// The bank balance as typed: a number with an optional sign; false for an empty or unreadable
// field.
bool ReadBalanceCents(const CKeelString& typed, int64_t* cents) {
  CKeelString text(typed);
  text.TrimLeft();
  text.TrimRight();
  if (text.IsEmpty()) return false;
  const char* raw = text.GetNarrowText();
  // The field accepts '-' and '.' as characters, so a half-typed "-" can arrive here. Requiring a
  // digit refuses it, while "-12.5" passes.
  bool digit = false;
  for (const char* c = raw; *c != 0; ++c) {
    if (*c >= '0' && *c <= '9') digit = true;
  }
  if (!digit) return false;
  // A balance beyond any plausible amount is a misread number: nothing could explain it.
  const double amount = ReadNumberDouble(text);
  if (!IsPlausibleAmount(amount)) return false;
  *cents = AmountToCents(amount);
  // *cents is written only on this path; after a failure the caller's value is unchanged.
  return true;
}

}  // namespace

// ---- the result list ---------------------------------------------------------------------------

CBankRecDisplayControl::CBankRecDisplayControl() {
  m_bImageColumn = false;
  m_bMultiLine = false;
  SetColumnWidthsKey(CKeelString("BankReconciliation"));
}

bool CBankRecDisplayControl::InitColumns() {
  const std::vector<CKeelString> titles = GetReconciliationColumnTitles();
  for (size_t c = 0; c < titles.size(); ++c) {
    // The types go by position and must follow the order of GetReconciliationColumnTitles: 1 is a
    // date, 3 to 5 are text, and 0, 2 and everything from 6 on are numbers.
    const bool number = c == 0 || c == 2 || c >= 6;
    AddColumn(titles[c], c == 1 ? kColumnTypeDate : (number ? kColumnTypeNumber : kColumnTypeText));
  }
  return true;
}

bool CBankRecDisplayControl::Sort() { return CColumnViewControl::Sort(); }

void CBankRecDisplayControl::OnSelectionChanged() {
  // The solutions are narrowed after the click is handled: narrowing refills this list.
  if (m_pDialog != nullptr && m_pDialog->IsWindowValid()) m_pDialog->PostMessage(CBankReconciliationDialog::kNarrowMessage, 0, 0);
}

std::vector<int64_t> CBankRecDisplayControl::GetSelectedTransactionIds() {
  CSelectedRows visitor;
  ForEachSelectedRow(&visitor);
  return visitor.ids;
}

void CBankRecDisplayControl::Clear() {
  RemoveAllRows();
  // The pinned identifier refers to a row that has just been removed, so it is reset together with
  // the rows.
  SetPinnedRowId(-1);
  NoteContentChanged();
  UpdateScrollBars();
  Redraw();
}

// Replaces the whole content. The order matters: texts and fonts first, then measuring, sorting
// and column widths, with painting held back until the end.
void CBankRecDisplayControl::FillFromRows(const std::vector<SReconcileRow>& rows, int totalsFont) {
  Guard guard(this);
  m_bWidthsSettled = false;
  SetRedraw(FALSE);
  RemoveAllRows();
  SetPinnedRowId(-1);
  // Every refill returns to ascending order by column 1, the date, whatever the user had sorted by
  // before.
  m_nSortColumn = 1;
  m_nDescending = 0;
  for (const SReconcileRow& source : rows) {
    auto* row = new CAccountDisplayControlEntry();
    // The row points at the ledger's own transaction, not at a copy. The const is cast away only
    // because the field's type lacks it.
    row->m_pRecord = const_cast<CTransactionEntry*>(source.record);
    // A row that was added belongs to the list; one that was refused still belongs to this loop
    // and has to be deleted here.
    if (!AddRow(row)) {
      delete row;
      continue;
    }
    for (size_t c = 0; c < source.cells.size(); ++c) row->SetColumnText((int32_t)c, source.cells[c]);
    // A source row without a record is the totals row. It is marked in red and registered as the
    // pinned row; a negative totalsFont means no larger font could be made, and the row keeps the
    // normal one.
    if (source.record == nullptr) {
      if (totalsFont >= 0) row->SetColumnFont(1, totalsFont);
      row->SetColumnTextColor(1, kTotalsColour);
      row->SetColumnTextColor(8, kTotalsColour);
      SetPinnedRowId(row->m_nRowId);
    }
  }
  NoteContentChanged();
  RemeasureAllRows();
  Sort();
  // Widths the user has saved win; only without them are the columns fitted to their content.
  if (!LoadColumnWidths()) AutoSizeAllColumns();
  m_bWidthsSettled = true;
  UpdateScrollBars();
  // Puts the caret on the last displayed row, index 4 of 5 rows for example. An empty list leaves
  // it alone, as the index would be -1.
  if (GetDisplayRowCount() > 0) m_nCaretIndex = GetDisplayRowCount() - 1;
  SetRedraw(TRUE);
  Redraw();
}

// ---- the parameters group ----------------------------------------------------------------------

bool CReconcileParametersStrip::Render(bool present) {
  // The base draws without presenting, so the labels can be added to the same surface before it is
  // shown once.
  if (!CViewHeaderPanel::Render(false)) return false;
  if (GetGroupCount() > 0) {
    const RECT& group = GetGroup(0)->m_rect;
    const UINT labels[] = {IDS_RECONCILE_BANK_BALANCE_LABEL, IDS_RECONCILE_LOOK_BACK_LABEL,
                           IDS_RECONCILE_MAX_TRANSACTIONS_LABEL};
    // The labels sit 15, 40 and 65 pixels below the group's top. LayoutControls places the fields
    // at 12, 37 and 62 with the same step of 25, so the two places have to change together.
    for (int i = 0; i < 3; ++i) DrawText(StringTableText(labels[i]), group.top + 15 + 25 * i, group.left + 12, RGB(0, 0, 0));
  }
  return present ? PresentSurface() : true;
}

// ---- the dialog --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBankReconciliationDialog, CLedgerineResizableDialog)
  ON_WM_TIMER()
  ON_MESSAGE(CBankReconciliationDialog::kNarrowMessage, OnNarrow)
  ON_MESSAGE(CBankReconciliationDialog::kFocusMessage, OnFocusBalance)
  ON_MESSAGE(WM_EDIT_FIELD_CHANGED, OnFieldChanged)
  ON_COMMAND(ID_CALCULATE_RECONCILIATION, OnCalculateReconciliation)
  ON_COMMAND(ID_HIGHLIGHT_RESULTS, OnHighlightResults)
  ON_BN_CLICKED(IDC_RECONCILE_STOP, OnStopSearch)
  ON_UPDATE_COMMAND_UI(ID_CALCULATE_RECONCILIATION, OnUpdateCalculate)
  ON_UPDATE_COMMAND_UI(ID_HIGHLIGHT_RESULTS, OnUpdateHighlight)
END_MESSAGE_MAP()

CBankReconciliationDialog::CBankReconciliationDialog(CWnd* parent)
    : CLedgerineResizableDialog(parent, IDD_BANK_RECONCILIATION) {}

CBankReconciliationDialog::~CBankReconciliationDialog() {
  // The search reads the ledger's transactions: it ends before anything else goes.
  m_run.Cancel();
  // Cancel only asks the search to stop; Finish then collects the run, as it does in FinishSearch.
  m_run.Finish();
  // Cut before the rows are removed, so that a selection change raised by the removal posts
  // nothing to a dialog that is going away.
  m_results.m_pDialog = nullptr;
  m_results.RemoveAllRows();
}

BOOL CBankReconciliationDialog::OnInitDialog() {
  // Set before the base's initialisation, so that the base already finds the frame.
  m_pMainFrame = m_pFrame;
  CLedgerineResizableDialog::OnInitDialog();
  // The size is taken before RestorePosition can change it, so the smallest allowed size is the
  // one the dialog starts with and not the one the user last left.
  CRect window;
  GetWindowRect(&window);
  SetMinTrackSize(window.Width(), window.Height());
  if (m_pFrame != nullptr) {
    CreateToolBar(IDS_RECONCILE_TOOLBAR, IDR_RECONCILE_TOOLBAR, IDB_RECONCILE_TOOLBAR, IDB_RECONCILE_TOOLBAR_DISABLED,
                  IDB_RECONCILE_TOOLBAR_HOT, 0, 20);
    ShowToolBarButtonText(ID_CALCULATE_RECONCILIATION);
    ShowToolBarButtonText(ID_HIGHLIGHT_RESULTS);
  }
  BeginWaitCursor();
  // The frame and the dialog pointer are in place before the list's window is created, for
  // messages that arrive during creation.
  m_results.SetMainFrame(m_pFrame);
  m_results.m_pDialog = this;
  m_results.Create(this);
  ::SetWindowLongPtrA(m_results.m_hWnd, GWLP_ID, IDC_RECONCILE_RESULTS);

  // The balance may be zero or negative (an overdrawn account reconciles too); the counts are
  // whole numbers without a sign.
  struct Field {
    CNumberEditControl* control;
    UINT id;
    bool integer;
  } fields[] = {{&m_bankBalance, IDC_RECONCILE_BANK_BALANCE, false},
                {&m_lookBack, IDC_RECONCILE_LOOK_BACK, true},
                {&m_maximum, IDC_RECONCILE_MAXIMUM, true}};
  for (const Field& f : fields) {
    f.control->SubclassDlgItem(f.id, this);
    f.control->Initialize(f.id);
    f.control->SetFontFromWindow(this);
    f.control->m_bIntegerOnly = f.integer;
    f.control->m_bNegative = !f.integer;
    f.control->SetAllowedCharacters(f.integer ? "0123456789" : "0123456789.-");
    f.control->m_bReplaceOnFirstKey = false;
  }
  int64_t days = kDefaultLookBackDays, maximum = kDefaultMaxTransactions;
  if (m_pFrame != nullptr) {
    // A failed read puts the default back, so the value used does not depend on what the call left
    // in the variable.
    if (!m_pFrame->GetOptionInt64(kSection, "LookBackDays", &days)) days = kDefaultLookBackDays;
    if (!m_pFrame->GetOptionInt64(kSection, "MaxTransactions", &maximum)) maximum = kDefaultMaxTransactions;
  }
  // The stored option is 64 bits wide and is limited before it is narrowed to int: 5000000000
  // becomes 1000000 instead of wrapping round. A negative value becomes 0.
  m_lookBack.SetValue((int)std::max<int64_t>(0, std::min<int64_t>(days, 1000000)));
  m_maximum.SetValue((int)std::max<int64_t>(0, std::min<int64_t>(maximum, 1000000)));

  m_information.Create(this, IDC_RECONCILE_INFORMATION);
  m_information.m_textColor = RGB(200, 0, 0);
  m_information.ShowWindow(SW_HIDE);

  m_parameters.Create(this, IDC_RECONCILE_PARAMETERS);
  m_parameters.AddGroup(IDS_RECONCILE_PARAMETERS);
  if (m_parameters.GetGroupCount() > 0) {
    CViewHeaderPanelGroup* group = m_parameters.GetGroup(0);
    group->SetTitle(StringTableText(IDS_RECONCILE_PARAMETERS));
    for (CWnd* control : {(CWnd*)&m_bankBalance, (CWnd*)&m_lookBack, (CWnd*)&m_maximum, (CWnd*)&m_information})
      group->AddItem(control);
  }
  LOGFONTA logFont = {};
  if (HFONT font = GetFontHandle(); font != nullptr && ::GetObjectA(font, sizeof logFont, &logFont)) {
    // The totals font is the dialog's own with another height. If it can be created, it is handed
    // to the result list; if not, it is deleted here and m_nTotalsFont stays as it was.
    logFont.lfHeight = 16;
    auto* large = new CFont;
    if (large->CreateFontIndirect(&logFont)) {
      m_nTotalsFont = m_results.AddFont(large);
    } else {
      delete large;
    }
  }
  // The saved position may change the dialog's size, so it is restored before the controls are
  // laid out.
  RestorePosition(m_pFrame, this, kPositionKey);
  LayoutControls();
  m_results.LoadColumnWidths();
  UpdateInformation();
  EndWaitCursor();
  m_bInitialised = true;
  UpdateToolBar();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
  // Returning TRUE lets the dialog manager choose the focus itself. The posted message arrives
  // afterwards and moves it to the balance field.
  PostMessage(kFocusMessage, 0, 0);
  return TRUE;
}

LRESULT CBankReconciliationDialog::OnFocusBalance(WPARAM, LPARAM) {
  if (m_bankBalance.IsWindowValid()) m_bankBalance.SetFocus();
  return 0;
}

LRESULT CBankReconciliationDialog::OnFieldChanged(WPARAM, LPARAM) {
  UpdateToolBar();
  return 0;
}

// Places everything from the current client size. It returns false until the list and the
// parameters strip both exist, as a resize may come before they do.
bool CBankReconciliationDialog::LayoutControls() {
  if (!m_results.IsWindowValid() || !m_parameters.IsWindowValid()) return false;
  // The toolbar spans the top. It is placed here rather than by the bars' layout, which skips a
  // bar that is not visible yet (the dialog shows only after its initialisation).
  RECT layout;
  GetClientRect(&layout);
  if (m_pToolBar != nullptr && m_pToolBar->m_hWnd != nullptr) {
    const CSize size = m_pToolBar->CalcFixedLayout(FALSE, TRUE);
    m_pToolBar->MoveWindow(layout.left, layout.top, layout.right - layout.left, size.cy, FALSE);
    layout.top += size.cy;
  }
  RECT area = {layout.left + 12, layout.top, layout.right - 12, layout.bottom};
  const int panelHeight = 125;
  // The strip covers the full client width although the area is inset by 12 on both sides. With a
  // client width of 800, the area runs from 12 to 788, and the strip starts at 0 and is 800 wide.
  m_parameters.MoveWindow(area.left - 12, area.top, (area.right - area.left) + 24, panelHeight, FALSE);
  if (m_parameters.GetGroupCount() > 0) m_parameters.GetGroup(0)->m_nWidth = area.right - area.left;
  m_parameters.LayoutGroups();
  // Stands in for the group's rectangle if the strip has no group, so the fields still get a
  // sensible place.
  RECT group = {area.left, area.top, area.right, area.top + panelHeight};
  if (m_parameters.GetGroupCount() > 0) {
    group = m_parameters.GetGroup(0)->m_rect;
    ::MapWindowPoints(m_parameters.m_hWnd, m_hWnd, (POINT*)&group, 2);
  }
  CNumberEditControl* fields[] = {&m_bankBalance, &m_lookBack, &m_maximum};
  // The fields stand clear of the longest label in the dialog's font.
  for (int i = 0; i < 3; ++i) fields[i]->MoveWindow(group.left + 240, group.top + 12 + 25 * i, 100, 20, FALSE);
  // The offset 352 is the fields' left edge of 240 plus their width of 100 and a gap of 12. The
  // stop button uses the same offset.
  m_information.MoveWindow(group.left + 352, group.top + 12, 500, 20, FALSE);
  if (CWnd* stop = GetDlgItem(IDC_RECONCILE_STOP)) {
    stop->MoveWindow(group.left + 352, group.top + 60, 110, 24, FALSE);
    ::SetWindowPos(stop->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  // These controls are siblings of the strip and lie over it. Raising them to the top of the order
  // keeps the strip from covering them.
  for (CWnd* control : {(CWnd*)&m_bankBalance, (CWnd*)&m_lookBack, (CWnd*)&m_maximum, (CWnd*)&m_information})
    ::SetWindowPos(control->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const int top = area.top + panelHeight;
  m_results.MoveWindow(area.left, top, area.right - area.left, std::max(0L, area.bottom - 12 - top), FALSE);
  m_results.UpdateScrollBars();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
  return true;
}

// Keeps the text even when there is no frame to show it. The 0 returned in that case equals no
// button, so a question counts as not answered with yes.
int CBankReconciliationDialog::ShowMessage(const CKeelString& text, UINT type) {
  m_lastMessage = text;
  if (m_pFrame == nullptr) return 0;
  return m_pFrame->ShowMessageBox(this, text, type, false);
}

void CBankReconciliationDialog::UpdateToolBar() {
  if (m_pCommandBars != nullptr) m_pCommandBars->UpdateCommandBars();
}

// Serves both the button's state and the check at the start of a calculation, so the two cannot
// disagree. The parsed balance is thrown away here and read again when needed.
bool CBankReconciliationDialog::CanCalculate() {
  int64_t cents = 0;
  if (m_run.IsRunning() || !ReadBalanceCents(m_bankBalance.GetText(), &cents)) return false;
  return CanCalculateReconciliation(m_lookBack.GetValueAsInteger(), m_maximum.GetValueAsInteger());
}

bool CBankReconciliationDialog::CanHighlight() const {
  return m_pFrame != nullptr && m_pList != nullptr && m_solutions.size() == 1 && !m_run.IsRunning();
}

void CBankReconciliationDialog::OnUpdateCalculate(CCmdUI* ui) { ui->Enable(CanCalculate()); }
void CBankReconciliationDialog::OnUpdateHighlight(CCmdUI* ui) { ui->Enable(CanHighlight()); }

// The line speaks only while a search runs or when two or more solutions remain. With one or none
// it is hidden, and the list or a message tells the outcome.
void CBankReconciliationDialog::UpdateInformation() {
  if (!m_information.IsWindowValid()) return;
  if (m_run.IsRunning()) {
    m_information.SetText("Searching...");
    m_information.ShowWindow(SW_SHOW);
  } else if (m_solutions.size() >= 2) {
    m_information.SetText(BuildSolutionCountText((int32_t)m_solutions.size()));
    m_information.ShowWindow(SW_SHOW);
  } else {
    m_information.SetText("");
    m_information.ShowWindow(SW_HIDE);
  }
  m_information.Invalidate();
}

// Collects pointers to the ledger's own transactions, which are valid only as long as the ledger
// keeps those objects.
std::vector<const CTransactionEntry*> CBankReconciliationDialog::LoadedTransactions() const {
  std::vector<const CTransactionEntry*> loaded;
  if (m_pList == nullptr) return loaded;
  for (CTransactionEntry* t : m_pList->GetLedger().GetTransactions()) loaded.push_back(t);
  return loaded;
}

// The solutions are only indices, so the rows are built with the setup that m_run still holds
// after the search has finished.
void CBankReconciliationDialog::FillResults() {
  m_results.FillFromRows(BuildReconciliationRows(m_run.GetSetup(), m_solutions, LoadedTransactions(), m_pList),
                         m_nTotalsFont);
}

void CBankReconciliationDialog::OnCalculateReconciliation() {
  if (m_run.IsRunning() || !CanCalculate()) return;
  // Old solutions go first: they index the candidates of the previous setup and would point at
  // other transactions once a new run has started.
  m_solutions.clear();
  m_results.Clear();
  m_lastMessage = CKeelString();
  UpdateInformation();
  if (m_pFrame == nullptr || m_pList == nullptr) return;
  int64_t balance = 0;
  ReadBalanceCents(m_bankBalance.GetText(), &balance);
  const int32_t days = BoundLookBackDays(m_lookBack.GetValueAsInteger());
  const int32_t maximum = BoundMaxTransactions(m_maximum.GetValueAsInteger());
  // The limited values are written back to the fields and stored, so the user sees the numbers the
  // search really uses and finds them again next time.
  m_lookBack.SetValue(days);
  m_maximum.SetValue(maximum);
  m_pFrame->SetOptionInt64(kSection, "LookBackDays", days);
  m_pFrame->SetOptionInt64(kSection, "MaxTransactions", maximum);
  const std::vector<const CTransactionEntry*> loaded = LoadedTransactions();
  if (loaded.empty()) return;
  SReconcileSetup setup = PrepareReconciliation(loaded, balance, days, maximum);
  m_nDifferenceCents = setup.differenceCents;
  m_nMaximumInEffect = setup.maximum;
  // With equal balances there is no difference to explain, so no search is started.
  if (setup.balancesMatch) {
    ShowMessage(StringTableText(IDS_RECONCILE_BALANCES_MATCH), MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The maximum was lowered for this number of candidates, which the user has to accept. Any
  // answer but yes ends the calculation before the run starts.
  if (setup.reduced &&
      ShowMessage(BuildReducedMaximumMessage((int32_t)setup.candidates.size(), setup.maximum),
                  MB_YESNO | MB_ICONERROR) != IDYES) {
    return;
  }
  m_run.Start(setup);
  if (CWnd* stop = GetDlgItem(IDC_RECONCILE_STOP)) stop->ShowWindow(SW_SHOW);
  UpdateInformation();
  UpdateToolBar();
  // The result is picked up by the timer, so painting, the stop button, Esc and the close box
  // keep answering during the search.
  ::SetTimer(m_hWnd, kPollTimer, 10, nullptr);
}

void CBankReconciliationDialog::OnTimer(UINT_PTR id) {
  if (id != kPollTimer) {
    Default();
    return;
  }
  // A search that is still running leaves the timer going, and the next tick asks again.
  if (!m_run.IsDone()) return;
  ::KillTimer(m_hWnd, kPollTimer);
  // The timer is stopped before this call because the message box in FinishSearch runs a message
  // loop of its own, where another tick would enter this path a second time.
  FinishSearch();
}

// Completed and stopped searches both end here, so a stopped one still shows the solutions it had
// found. The list and buttons are brought up to date before the message, which blocks until it is
// closed.
void CBankReconciliationDialog::FinishSearch() {
  SReconcileResult result = m_run.Finish();
  m_solutions = result.solutions;
  if (CWnd* stop = GetDlgItem(IDC_RECONCILE_STOP)) stop->ShowWindow(SW_HIDE);
  if (!m_solutions.empty()) FillResults();
  UpdateInformation();
  UpdateToolBar();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  // What limited the search is said with its outcome, in one message.
  CKeelString text = BuildSearchBoundsMessage(m_run.GetSetup(), result);
  UINT icon = MB_ICONINFORMATION;
  // Two or more solutions add a text of their own, and none adds another with the error icon.
  // Exactly one adds nothing, so if the bounds message is empty too, no box appears.
  if (m_solutions.size() >= 2) {
    text += BuildMultipleSolutionsMessage(m_nDifferenceCents);
  } else if (m_solutions.empty()) {
    text += StringTableText(IDS_RECONCILE_NO_SOLUTION);
    icon = MB_ICONERROR;
  }
  if (!text.IsEmpty()) ShowMessage(text, MB_OK | icon);
}

// Only requests the end. The timer notices when the run is done and goes on to FinishSearch.
void CBankReconciliationDialog::OnStopSearch() {
  if (m_run.IsRunning()) m_run.Cancel();
}

LRESULT CBankReconciliationDialog::OnNarrow(WPARAM, LPARAM) {
  // With fewer than two solutions there is nothing to choose between, and during a search the
  // solutions are not settled yet.
  if (m_run.IsRunning() || m_solutions.size() < 2) return 0;
  const std::vector<int64_t> cleared = m_results.GetSelectedTransactionIds();
  // Also the case when only the totals row is selected, since it yields no identifier.
  if (cleared.empty()) return 0;
  // A result of 0 is taken as nothing changed, so the list is not refilled and stays as the user
  // sees it.
  if (NarrowSolutions(m_run.GetSetup(), cleared, &m_solutions) == 0) return 0;
  if (m_solutions.empty()) {
    m_results.Clear();
  } else {
    FillResults();
  }
  UpdateInformation();
  UpdateToolBar();
  if (m_solutions.empty()) {
    ShowMessage(StringTableText(IDS_RECONCILE_NO_SOLUTION_CLEARED), MB_OK | MB_ICONERROR);
  } else if (m_solutions.size() == 1) {
    ShowMessage(BuildReconciledMessage(m_nDifferenceCents), MB_OK | MB_ICONINFORMATION);
  }
  return 0;
}

// Earlier highlights are removed even when no new ones can be set, and the final redraw shows that
// as well.
void CBankReconciliationDialog::OnHighlightResults() {
  if (m_pList == nullptr || !m_pList->IsWindowValid()) return;
  m_pList->ClearHighlightedRows();
  if (CanHighlight()) {
    // Both colours are set before the gradient is built from them.
    m_pList->m_highlightTop = RGB(255, 210, 210);
    m_pList->m_highlightBottom = RGB(255, 160, 160);
    m_pList->BuildHighlightGradient();
    const SReconcileSetup& setup = m_run.GetSetup();
    // Each number in the solution is a position in the setup's candidates. Positions outside that
    // range are skipped, and so are transactions for which the ledger list has no row.
    for (int32_t index : m_solutions[0]) {
      if (index < 0 || (size_t)index >= setup.candidates.size()) continue;
      if (CAccountDisplayControlEntry* row = m_pList->FindRowByRecord(setup.candidates[(size_t)index].transaction))
        m_pList->HighlightRow(row);
    }
  }
  m_pList->Redraw();
}

void CBankReconciliationDialog::OnCancel() {
  // Esc and the close box first stop a running search; the dialog stays with what was found.
  if (m_run.IsRunning()) {
    // The timer keeps running and collects the stopped search through FinishSearch; a further Esc
    // then closes the dialog.
    m_run.Cancel();
    return;
  }
  // Column widths and position are saved before the base handles the cancel, while the windows
  // still exist to be measured.
  if (m_results.IsWindowValid()) m_results.SaveColumnWidths();
  SavePosition(m_pFrame, this, kPositionKey);
  CLedgerineResizableDialog::OnCancel();
}

void CBankReconciliationDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(1015);
}
