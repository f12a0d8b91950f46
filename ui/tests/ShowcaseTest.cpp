// One picture of the framework's windows together, for the documentation: a main frame with the
// ribbon, the task panel with its groups and an item under the mouse, a panel with a caption
// strip over a list divided from a lower pane by a splitter, and a dialog holding each of the
// framework's controls with the date field's calendar dropped down. The picture is written to
// the build folder; docs/ holds a copy.
#include <gtest/gtest.h>

#include <string>

#include "foundation/DateTime.h"
#include "platform/kit/XTPRibbonBar.h"
#include "platform/kit/XTPImageManager.h"
#include "platform/helpers/SystemHelpers.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "ui/tests/UiTestResource.h"
#include "ui/ApplicationMainFrame.h"
#include "ui/ColumnViewControl.h"
#include "ui/DateCalendarControl.h"
#include "ui/EditField.h"
#include "ui/GroupBox.h"
#include "ui/ResizableDialog.h"
#include "ui/SplitterWindow.h"
#include "ui/StaticText.h"
#include "ui/TaskPanelBase.h"
#include "ui/TaskPanelControlBase.h"
#include "ui/TaskPanelControlContainer.h"
#include "ui/TimeSelectionControl.h"
#include "ui/ViewHeaderPanel.h"
#include "ui/core/CalendarMonth.h"
#include "ui/tests/RealInput.h"

namespace {

// Fills a main frame, a task panel, an account view and a dialog with sample data, then saves them
// as one picture. The Showcase classes supply content by overriding virtual methods such as
// BuildGroups and InitColumns, which the test leaves the base classes to call. The test links
// frame, container and panels through plain pointers, creates the windows, and only then lays out
// the account view, because its geometry is read from live windows. Real mouse input drops the
// calendar and makes a task item hot just before the capture.
CKeelString Text(const char* s) {
  CKeelString t;
  t.Assign(s);
  return t;
}

class ShowcaseFrame : public CApplicationMainFrame {
 public:
  bool CreateRibbonBar() override {
    // The base goes first because the tabs below are added to the ribbon it creates.
    if (!CApplicationMainFrame::CreateRibbonBar()) return false;
    CXTPRibbonBar* ribbon = GetRibbonBar();
    // A zero ends each command list, so the six slots hold at most five commands. The Help row
    // stops after 4043.
    struct Tab { UINT tab, group; UINT commands[6]; };
    static const Tab kTabs[] = {
        {IDS_TAB_ACCOUNT, IDS_GROUP_ACCOUNT, {4000, 4032, 4026, 4006, 0}},
        {IDS_TAB_DATABASE, IDS_GROUP_DATABASE, {4022, 4025, 4024, 4023, 0}},
        {IDS_TAB_HELP, IDS_GROUP_HELP, {4086, 4042, 4043, 0}},
    };
    for (const Tab& t : kTabs) {
      CXTPRibbonGroup* group = ribbon->AddTab(t.tab)->AddGroup(t.group);
      for (const UINT* id = t.commands; *id; ++id) AddCommandToGroup(group->GetControls(), (int)*id, false);
    }
    AddQuickAccessCommand(4022, false, false, 20);
    AddQuickAccessCommand(4006, true, false, 20);
    return true;
  }
  bool LoadCommandImages() override {
    static const UINT kIconCommands[] = {4023, 4022, 4025, 4024, 4046, 4045, 4006, 4000, 4032, 4026,
                                         4005, 4037, 4031, 4086, 57664, 4042, 4043, 4080, 4010, 4102};
    CXTPCommandBars* bars = GetCommandBars();
    bars->GetCommandBarsOptions()->szIcons = CSize(20, 20);
    if (!CreateImageListFromBitmap(IDR_MAINFRAME, &m_images, 20)) return false;
    // This 20 is the number of ids in kIconCommands and must change with that array.
    bars->GetImageManager()->SetIcons(kIconCommands, 20, &m_images, CXTPImageManager::imageNormal);
    return true;
  }
  CImageList m_images;
};

class ShowcaseTaskPanel : public CTaskPanelBase {
 public:
  // The second argument is the item's id. SelectItem and FindItem take nothing but an id, so ids
  // must be unique across all groups, not just within one. The test relies on 1 being Checking,
  // which it selects, and 2 being Savings, which it hovers over.
  bool BuildGroups() override {
    CreateImageListFromBitmap(IDB_TASK_TREE_ITEMS, &m_itemImages, 20);
    CTaskPanelGroup* accounts = AddGroup(Text("Accounts"));
    accounts->AddItem(Text("Checking"), 1, 0);
    accounts->AddItem(Text("Savings"), 2, 1);
    accounts->AddItem(Text("Visa"), 3, 2);
    CTaskPanelGroup* reports = AddGroup(Text("Reports"));
    reports->AddItem(Text("Spending by category"), 10, 3);
    reports->AddItem(Text("Income and expenses"), 11, 4);
    CTaskPanelGroup* tools = AddGroup(Text("Tools"));
    tools->AddItem(Text("Budget"), 20, 5);
    tools->AddItem(Text("Scheduled transactions"), 21, 6);
    return true;
  }
  // Takes its place from the host, so m_pHost must be set before this runs. MoveWindow wants a
  // width and a height, hence the subtraction of edges.
  bool Reposition() override {
    RECT r;
    m_pHost->GetTaskPanelRect(&r);
    MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    return true;
  }
  bool OnItemClicked(int itemId) override { return SelectItem(itemId); }
};

class ShowcaseList : public CColumnViewControl {
 public:
  // The order here fixes the column indexes used elsewhere: the four strings of each row in Build
  // follow it, and Arrange widens column 1, the payee.
  bool InitColumns() override {
    AddColumn(Text("Date"), kColumnTypeDate);
    AddColumn(Text("Payee"), kColumnTypeText);
    AddColumn(Text("Category"), kColumnTypeText);
    AddColumn(Text("Amount"), kColumnTypeNumber);
    return true;
  }
};

// The account view: a caption strip above a list, and a splitter between the list and a lower
// pane.
class ShowcasePanel : public CTaskPanelControlBase {
 public:
  CViewHeaderPanel strip;
  ShowcaseList list;
  CSplitterWindow splitter;
  CStaticText lower;
  CStaticText groupText[3];

  // Creates the children and their content but gives them no final positions; Arrange does that
  // once the panel has its size. False means the strip, the list or the splitter could not be
  // created.
  bool Build() {
    if (!strip.Create(this, 600)) return false;
    const UINT titles[] = {IDS_UI_TEST_GROUP_DATES, IDS_UI_TEST_GROUP_ACCOUNTS, IDS_UI_TEST_GROUP_TOTALS};
    const char* texts[] = {"This month", "All accounts", "$ 4,212.57"};
    for (int i = 0; i < 3; ++i) {
      // The title's string id also serves as the group's key: FindGroup below looks the group up
      // by the same number.
      strip.AddGroup(titles[i], 150);
      groupText[i].Create(this, 610 + i);
      // The text is a child of the panel, not of the strip, although a strip group refers to it.
      // That makes strip and texts siblings, so their stacking order matters.
      groupText[i].AttachToParent(this);
      groupText[i].m_bCentre = true;
      groupText[i].SetText(texts[i]);
      strip.FindGroup((int)titles[i])->AddItem(&groupText[i]);
    }
    if (!list.Create(this)) return false;
    static const char* const kRows[][4] = {
        {"12/01/2026", "Corner Grocery", "Food", "-84.20"},       {"12/02/2026", "City Power", "Utilities", "-61.75"},
        {"12/03/2026", "Paycheck", "Salary", "2,450.00"},         {"12/05/2026", "Book Nook", "Books", "-23.99"},
        {"12/07/2026", "Fuel Stop", "Car", "-48.10"},             {"12/09/2026", "Pharmacy", "Health", "-12.35"},
        {"12/11/2026", "Transfer to Savings", "Transfer", "-300.00"}, {"12/14/2026", "Cafe Aroma", "Dining", "-9.40"},
    };
    for (const auto& r : kRows) {
      CColumnViewControlEntry* row = new CColumnViewControlEntry();
      for (int c = 0; c < 4; ++c) row->SetColumnText(c, Text(r[c]));
      list.AddRow(row);
    }
    lower.Create(this, 620);
    lower.AttachToParent(this);
    lower.m_bFill = true;
    lower.m_backgroundColor = RGB(255, 255, 255);
    lower.SetText("Memo: December groceries and bills");
    splitter.m_nOrientation = kSplitterHorizontal;
    if (!splitter.Create(this, 630)) return false;
    // The strip goes under the controls that its groups hold.
    ::SetWindowPos(strip.m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
  }
  // Needs Build to have run and the panel to have its final size. The strip takes the top 70
  // pixels, and the list gets three fifths of the rest. With a client height of 570, split is 70 +
  // 500 * 3 / 5 = 370: the list covers 70 to 366, the lower pane 374 to 570, and the 8 pixels
  // between are left for the splitter.
  void Arrange() {
    CRect c;
    GetClientRect(&c);
    strip.MoveWindow(0, 0, c.Width(), 70);
    RECT content;
    strip.GetContentRect(&content);
    // Comes after the strip is resized and before the group rectangles are read in the loop below.
    strip.Relayout();
    for (int i = 0; i < 3; ++i) {
      // The box is used unshifted in the panel's coordinates. That fits because the strip sits at
      // 0, 0; a strip placed elsewhere would need its offset added.
      const RECT& box = strip.GetGroup(i)->m_rect;
      groupText[i].MoveWindow(box.left + 6, box.top + 8, box.right - box.left - 12, 18);
    }
    int split = 70 + (c.Height() - 70) * 3 / 5;
    list.MoveWindow(0, 70, c.Width(), split - 4 - 70);
    for (int col = 0; col < 4; ++col) list.SetColumnWidth(col, col == 1 ? 220 : 130);
    // The widths must all be set before the layout is recomputed, and the scroll bars and the
    // redraw come after it.
    list.RecomputeColumnLayout();
    list.UpdateScrollBars();
    list.Redraw();
    lower.MoveWindow(0, split + 4, c.Width(), c.bottom - split - 4);
    splitter.SetSpan(0, 70, c.Width(), c.Height());
    // Both limits are in the same coordinates as split. At 120 the list would keep 120 - 4 - 70 =
    // 46 pixels, and at the maximum the lower pane would keep 50 - 4 = 46.
    splitter.m_nMinimum = 120;
    splitter.m_nMaximum = c.Height() - 50;
    splitter.SetPosition(split);
  }
};

class RadioGlyphs : public CRadioButton {
 public:
  // Draws the two glyphs instead of loading them. The order of the loop fixes the indexes: image 0
  // is the empty ring, image 1 the ring with a dot.
  bool LoadGlyphImages() override {
    // There is no mask, so the corners outside the ring stay white and the glyph suits a white
    // background.
    m_glyphs.Create(12, 12, ILC_COLOR24, 2, 0);
    HDC screen = ::GetDC(nullptr);
    for (int checked = 0; checked < 2; ++checked) {
      HDC dc = ::CreateCompatibleDC(screen);
      // Made from the screen DC: a new memory DC holds a monochrome bitmap, and a bitmap
      // compatible with it would be monochrome too.
      HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 12, 12);
      HGDIOBJ old = ::SelectObject(dc, bitmap);
      RECT all = {0, 0, 12, 12};
      ::FillRect(dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
      HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(110, 118, 128));
      HGDIOBJ oldPen = ::SelectObject(dc, pen);
      ::Ellipse(dc, 0, 0, 12, 12);
      if (checked) {
        HBRUSH dot = ::CreateSolidBrush(RGB(40, 90, 170));
        HGDIOBJ oldBrush = ::SelectObject(dc, dot);
        ::Ellipse(dc, 3, 3, 9, 9);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(dot);
      }
      ::SelectObject(dc, oldPen);
      ::DeleteObject(pen);
      ::SelectObject(dc, old);
      ::DeleteDC(dc);
      // The bitmap must not be selected into a DC when it is added, so the old one was put back
      // first. The list copies the pixels, which is why the bitmap can be deleted right after.
      ImageList_Add(m_glyphs.m_hImageList, bitmap, nullptr);
      ::DeleteObject(bitmap);
    }
    ::ReleaseDC(nullptr, screen);
    return true;
  }
};

// The date field drops its calendar down below itself, in a pop-up of the frame.
class ShowcaseDateField : public CTimeSelectionControl {
 public:
  CWnd* owner = nullptr;
  CWnd popup;
  CDateCalendarControl calendar;
  // Creates the pop-up on the first drop and reuses it afterwards, moved to where the field is
  // now. The window rectangle is in screen coordinates, as a pop-up's position is, so r.bottom
  // puts it directly under the field.
  void OnDropDown() override {
    CRect r;
    GetWindowRect(&r);
    if (!popup.m_hWnd) {
      // The border takes one pixel on each side, so 212 by 182 leaves exactly the calendar's 210
      // by 180. The owner pointer must be set by now.
      popup.CreateEx(WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP | WS_BORDER, r.left, r.bottom, 212, 182, owner->m_hWnd, nullptr);
      calendar.Create(WS_VISIBLE, CRect(0, 0, 210, 180), &popup, 1);
    }
    // Done on every drop, so a reused calendar shows the field's present date.
    calendar.SelectDate(GetDate());
    ::SetWindowPos(popup.m_hWnd, HWND_TOP, r.left, r.bottom, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    popup.UpdateWindow();
  }
};

class ShowcaseDialog : public CResizableDialog {
 public:
  ShowcaseDialog() : CResizableDialog(nullptr, IDD_UI_TEST_DIALOG) {}
  CGroupBox box;
  CStaticText labels[4];
  CEditField payee;
  CNumberEditControl number;
  ShowcaseDateField date;
  CTimeSelectionTimePick time;
  RadioGlyphs cleared, reconciled;

  void Fill(CWnd* frame) {
    SetWindowText("Edit Transaction");
    // These template controls are not part of the picture and would lie among the new ones. The
    // template's group box is kept and taken over by subclassing below.
    for (int id : {IDC_UI_TEST_MULTILINE, IDC_UI_TEST_WANTRETURN, IDC_UI_TEST_EDIT, IDC_UI_TEST_PLACEHOLDER})
      GetDlgItem(id)->ShowWindow(SW_HIDE);
    box.SubclassDlgItem(IDC_UI_TEST_GROUP, this);
    box.AttachToParent(this, IDC_UI_TEST_GROUP);
    box.m_caption = Text("Transaction");
    // Rows are 30 pixels apart, with labels at 30, 60, 90 and 120 and their fields two pixels
    // higher. The order must match the fields' positions: the time sits at 88 and the date at 118,
    // although the date is created first.
    const char* names[] = {"Payee", "Number", "Time", "Date"};
    for (int i = 0; i < 4; ++i) {
      labels[i].Create(this, 700 + i);
      labels[i].AttachToParent(this);
      labels[i].m_bFill = true;
      labels[i].SetText(names[i]);
      labels[i].MoveWindow(22, 30 + i * 30, 70, 20);
    }
    payee.Create(this, 710);
    payee.SetText(Text("Corner Grocery"));
    payee.MoveWindow(96, 28, 220, 22);
    number.Create(this, 711);
    number.SetValue(1042);
    number.MoveWindow(96, 58, 90, 22);
    date.owner = frame;
    date.Create(this, 712, IDB_DATE_DROP_BUTTON);
    date.m_bDateOnly = true;
    int64_t day = 0;
    // The date field takes a 64-bit file time, whereas the time field below takes a SYSTEMTIME.
    CalendarDayToFileTime(2026, 12, 14, &day);
    date.SetDate(day);
    date.MoveWindow(96, 118, 150, 22);
    time.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(96, 88, 196, 110), this, 713);
    SYSTEMTIME local = {};
    local.wYear = 2026;
    local.wMonth = 12;
    local.wDay = 14;
    local.wHour = 14;
    local.wMinute = 30;
    time.SetTime(&local);
    cleared.Create(this, 714);
    cleared.AttachToParent(this);
    cleared.m_bFill = true;
    cleared.SetText("Cleared");
    cleared.MoveWindow(250, 60, 110, 16);
    // Only this button is checked, so the picture shows both glyphs.
    cleared.SetChecked(true);
    reconciled.Create(this, 715);
    reconciled.AttachToParent(this);
    reconciled.m_bFill = true;
    reconciled.SetText("Reconciled");
    reconciled.MoveWindow(250, 90, 110, 16);
    // New children go below their older siblings: the frame goes under the controls it surrounds.
    ::SetWindowPos(box.m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
};

TEST(Showcase, FrameTaskPanelCaptionStripSplitterAndEveryControlInOnePicture) {
  ShowcaseFrame frame;
  ASSERT_TRUE(frame.Create(nullptr, "Ledgerine", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1180, 760)));
  frame.SetStatusText(Text("Ready"));
  CTaskPanelControlContainer display;
  display.m_pFrame = &frame;
  ASSERT_TRUE(display.Create(&frame, 500));
  ShowcaseTaskPanel tasks;
  tasks.SetMainFrame(&frame);
  // The links are set before Create, since the panel's overrides may need its host as soon as the
  // window exists.
  tasks.m_pHost = &display;
  display.m_pTaskPanel = &tasks;
  ASSERT_TRUE(tasks.Create(&display, 501));
  ShowcasePanel* panel = new ShowcasePanel;  // the container owns and deletes it
  panel->m_pMainFrame = &frame;
  panel->m_pHost = &display;
  ASSERT_TRUE(panel->CreateControl(&display, 502));
  display.m_pCurrentPanel = panel;
  ASSERT_TRUE(panel->Build());
  // Layout comes first because Arrange reads the panel's client size.
  display.Layout();
  panel->Arrange();
  tasks.SelectItem(1);
  frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  gui::PumpPending();

  ShowcaseDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_UI_TEST_DIALOG, &frame));
  dialog.Fill(&frame);
  // The frame starts at 0, 0 and measures 1180 by 760, so the dialog's right edge at 1165 and
  // bottom at 520 stay within it.
  dialog.SetWindowPos(nullptr, 745, 250, 420, 270, SWP_NOZORDER | SWP_NOACTIVATE);
  dialog.ShowWindow(SW_SHOWNOACTIVATE);
  dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  realinput::ClickAt(dialog.date.m_hWnd, 40, 10);  // drops the calendar down
  ASSERT_TRUE(gui::PumpUntil([&] { return dialog.date.popup.m_hWnd && dialog.date.popup.IsWindowVisible(); }));

  // The mouse rests on an item of the task panel, which shows it hot.
  CTaskPanelItem* savings = tasks.FindItem(2);
  ASSERT_NE(nullptr, savings);
  POINT over = realinput::ScreenPoint(tasks.m_hWnd, savings->m_rect.left + 40, savings->m_rect.top + savings->m_nHeight / 2);
  // The hover follows the click on the date field, because that click moves the same cursor and
  // would take it off the item.
  realinput::MoveTo(over.x, over.y);
  ASSERT_TRUE(gui::PumpUntil([&] { return tasks.GetHotItem() == savings; }));
  // The condition is never true, so this simply pumps messages until the time is up; the false
  // result is expected.
  gui::PumpUntil([] { return false; }, 200);
  dialog.date.popup.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);

  gui::Picture picture = gui::CaptureWithPopups(frame.m_hWnd);
  ASSERT_FALSE(picture.Empty());
  // Not fatal on failure, so the windows are still destroyed below.
  EXPECT_TRUE(gui::SavePng(picture, LEDGERINE_UI_CAPTURE));
  dialog.DestroyWindow();
  frame.DestroyWindow();
  // Handles the messages left over from destruction while the window objects still exist.
  gui::PumpPending();
}

}  // namespace
