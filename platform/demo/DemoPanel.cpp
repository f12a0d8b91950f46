/*
 * Shows a small account ledger under a toolbar of its own. OnCreate makes the toolbar and the
 * header, Layout docks the one and places the other at the top of the free area, and OnPaint asks
 * for that same area again and draws the rows below the header. The cells take their positions
 * from the header's current column widths. Button states are refreshed by the idle message, and a
 * header click changes the sort arrow while the rows keep their order.
 */
#include "platform/demo/DemoPanel.h"

#include <cstdio>

#include "platform/framework/Dc.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPPaintManager.h"
#include "platform/kit/XTPToolBar.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CDemoPanel, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
  ON_NOTIFY(HDN_ITEMCLICKA, 8889, OnHeaderClick)
  ON_NOTIFY(HDN_ITEMCLICKW, 8889, OnHeaderClick)
  ON_COMMAND_RANGE(ID_ADD_TRANSACTION, ID_TRANSFER_FUNDS, OnLedgerCommand)
  ON_COMMAND_RANGE(ID_HELP, ID_HELP, OnLedgerCommand)
  ON_UPDATE_COMMAND_UI(ID_EDIT_TRANSACTION, OnUpdateNeedsSelection)
  ON_UPDATE_COMMAND_UI(ID_DELETE_TRANSACTION, OnUpdateNeedsSelection)
  ON_UPDATE_COMMAND_UI(ID_PRINT_CHECK, OnUpdateNeedsSelection)
  ON_UPDATE_COMMAND_UI(ID_HELP, OnUpdateAlways)
END_MESSAGE_MAP()

namespace {

// Layout gives the header this height and OnPaint starts the rows below it, so both must use the
// same value.
const int kHeaderHeight = 22;
const int kRowHeight = 20;

struct SampleRow {
  const char* date;
  const char* payee;
  const char* category;
  const char* amount;
  const char* balance;
};

// The balances are fixed text that continues from row to row: 2,500.00 less 84.17 is 2,415.83.
// Changing an amount means changing its balance and those below by hand.
const SampleRow kRows[] = {
    {"12/01/2026", "Opening Balance", "", "2,500.00", "2,500.00"},
    {"12/02/2026", "Green Valley Market", "Groceries", "-84.17", "2,415.83"},
    {"12/05/2026", "City Power & Light", "Utilities:Electric", "-112.40", "2,303.43"},
    {"12/09/2026", "Acme Payroll", "Salary", "1,940.00", "4,243.43"},
    {"12/12/2026", "Riverside Apartments", "Housing:Rent", "-1,250.00", "2,993.43"},
    {"12/15/2026", "Corner Coffee", "Dining", "-6.75", "2,986.68"},
};

// Names and widths go together by index. Another column also needs a field in SampleRow, an entry
// in the cells of OnPaint and a higher limit in both loops that count to 5.
const char* const kColumns[] = {"Date", "Payee", "Category", "Amount", "Balance"};
const int kWidths[] = {100, 230, 180, 110, 110};

}  // namespace

CDemoPanel::~CDemoPanel() {
  // The bars are given back by releasing the reference, not by delete. The pointer is still null
  // if the window was never created.
  if (m_pCommandBars) m_pCommandBars->InternalRelease();
}

BOOL CDemoPanel::CreatePanel(CWnd* parent, UINT id) {
  // The size is zero until the frame's RecalcLayout places the panel. WS_CLIPCHILDREN keeps the
  // painting off the toolbar and the header.
  return CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0),
                  parent, id);
}

int CDemoPanel::OnCreate(LPCREATESTRUCT cs) {
  if (Default() == -1) return -1;
  LOGFONTA lf = {};
  // A positive height asks for the whole character cell; a negative one would ask for the height
  // of the characters without internal leading.
  lf.lfHeight = 14;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  lstrcpyA(lf.lfFaceName, "MS Shell Dlg");
  m_font.CreateFontIndirect(&lf);

  // The toolbar: buttons from the toolbar resource, three image states, captions beside images.
  m_pCommandBars = CXTPCommandBars::CreateCommandBars();
  m_pCommandBars->SetSite(this);
  m_pCommandBars->GetCommandBarsOptions()->szIcons = CSize(20, 20);
  CreateImageListFromBitmap(IDB_ACCOUNT_TOOLBAR, &m_images[0], 20);
  CreateImageListFromBitmap(IDB_ACCOUNT_TOOLBAR_HOT, &m_images[1], 20);
  CreateImageListFromBitmap(IDB_ACCOUNT_TOOLBAR_DISABLED, &m_images[2], 20);
  CXTPImageManager* images = m_pCommandBars->GetImageManager();
  images->SetIcons(IDR_ACCOUNT_TOOLBAR, &m_images[0], CXTPImageManager::imageNormal);
  images->SetIcons(IDR_ACCOUNT_TOOLBAR, &m_images[1], CXTPImageManager::imageHot);
  images->SetIcons(IDR_ACCOUNT_TOOLBAR, &m_images[2], CXTPImageManager::imageDisabled);
  char title[64] = {};
  ::LoadStringA(AfxGetResourceHandle(), IDS_ACCOUNT_TOOLBAR, title, sizeof title);
  m_pToolBar = m_pCommandBars->Add(title, 0);
  // If the bar or its resource cannot be loaded, the panel is still created, only without these
  // captions.
  if (m_pToolBar && m_pToolBar->LoadToolBar(IDR_ACCOUNT_TOOLBAR)) {
    CXTPControls* controls = m_pToolBar->GetControls();
    for (int i = 0; i < controls->GetCount(); ++i) {
      CXTPControl* control = controls->GetAt(i);
      // Import shares its long text with the ribbon's command, so it shows its icon alone here.
      if (control->GetID() != ID_HELP && control->GetID() != ID_IMPORT_QFX)
        SetCommandControlTextFromResource((uint32_t)control->GetID(), control);
    }
  }

  m_header.SetMinColumnWidth(20);
  // The id 8889 is the one the two notification entries of the message map wait for. Layout
  // supplies the real rectangle.
  m_header.Create(WS_VISIBLE | HDS_BUTTONS | HDS_HOTTRACK | HDS_FULLDRAG, CRect(0, 0, 0, 0), this, 8889);
  m_header.SetFont(&m_font);
  for (int i = 0; i < 5; ++i) m_header.InsertItem(i, kColumns[i], kWidths[i]);
  // Ascending by date is the order in which the sample rows already stand.
  m_header.SetSortedColumn(0, true);
  return 0;
}

void CDemoPanel::Layout() {
  // The first pass moves the bars, the second only asks what they left. The handle is tested
  // because a size message can arrive before OnCreate has made the header.
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
  CRect free;
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0, reposQuery, &free);
  if (m_header.m_hWnd) m_header.MoveWindow(free.left, free.top, free.Width(), kHeaderHeight);
  Invalidate(FALSE);
}

void CDemoPanel::OnSize(UINT, int, int) { Layout(); }

LRESULT CDemoPanel::OnKickIdle(WPARAM, LPARAM) {
  if (m_pCommandBars) m_pCommandBars->UpdateCommandBars();
  return 0;
}

void CDemoPanel::OnHeaderClick(NMHDR* header, LRESULT* result) {
  int column = ((NMHEADERA*)header)->iItem;
  // Only a click on the column already sorted ascending gives descending. From the start state a
  // click on column 0 turns it descending, a second one ascending again, and any other column
  // begins ascending.
  bool ascending = !(column == m_header.GetSortedColumn() && m_header.IsSortedAscending());
  m_header.SetSortedColumn(column, ascending);
  *result = 0;
}

void CDemoPanel::OnLedgerCommand(UINT) {}
void CDemoPanel::OnUpdateNeedsSelection(CCmdUI* ui) { ui->Enable(FALSE); }
void CDemoPanel::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }

void CDemoPanel::OnPaint() {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even when there is no room for rows, since the window would
  // otherwise keep receiving WM_PAINT.
  HDC target = ::BeginPaint(m_hWnd, &ps);
  CRect client, area;
  GetClientRect(&client);
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0, reposQuery, &area);
  area.top += kHeaderHeight;
  if (!area.IsRectEmpty()) {
    CDC screen, memory;
    screen.m_hDC = target;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // Made to match the screen, not the memory DC, which starts with a monochrome bitmap and would
    // give a monochrome copy.
    bitmap.CreateCompatibleBitmap(&screen, area.Width(), area.Height());
    HGDIOBJ oldBitmap = memory.SelectObject(&bitmap);
    HGDIOBJ oldFont = memory.SelectObject(&m_font);
    memory.SetBkMode(TRANSPARENT);
    memory.FillSolidRect(0, 0, area.Width(), area.Height(), RGB(255, 255, 255));
    int y = 0;
    for (size_t r = 0; r < sizeof kRows / sizeof kRows[0]; ++r, y += kRowHeight) {
      if (r % 2) memory.FillSolidRect(0, y, area.Width(), kRowHeight, RGB(244, 247, 251));
      // Row 1 is also an odd row, so this fill has to follow the stripe in order to cover it.
      if (r == 1) memory.FillSolidRect(0, y, area.Width(), kRowHeight, RGB(254, 238, 221));
      const char* cells[] = {kRows[r].date, kRows[r].payee, kRows[r].category, kRows[r].amount, kRows[r].balance};
      int x = 0;
      for (int c = 0; c < 5; ++c) {
        int width = m_header.GetItemWidth(c);
        // Six pixels stay free on each side: with widths of 100 and 230, the second cell runs from
        // 106 to 324.
        CRect cell(x + 6, y, x + width - 6, y + kRowHeight);
        // Amount and balance are set to the right, and a leading minus sign turns them red.
        bool number = c >= 3;
        memory.SetTextColor(number && cells[c][0] == '-' ? RGB(192, 32, 32) : RGB(30, 34, 40));
        memory.DrawText(cells[c], -1, &cell,
                        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | (number ? DT_RIGHT : DT_LEFT));
        x += width;
      }
      // The line uses the last pixel of the row: row 0 covers 0 to 19 and has its line at 19.
      memory.FillSolidRect(0, y + kRowHeight - 1, area.Width(), 1, RGB(230, 233, 237));
    }
    screen.BitBlt(area.left, area.top, area.Width(), area.Height(), &memory, 0, 0, SRCCOPY);
    // The font and bitmap must leave the DC before they can be deleted, as GDI does not delete a
    // selected object.
    memory.SelectObject(oldFont);
    memory.SelectObject(oldBitmap);
    // The DC belongs to BeginPaint, so the wrapper lets go of it before its destructor could
    // delete it.
    screen.m_hDC = nullptr;
  }
  ::EndPaint(m_hWnd, &ps);
}
