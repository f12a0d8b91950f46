// The self-drawn ribbon: what lies under a point, clicks that become commands, command states
// from the idle update, and quick-access entries that are hidden until the user shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/framework/CmdUI.h"
#include "platform/kit/XTPFrameWnd.h"
#include "platform/kit/XTPRibbonBar.h"
#include "platform/harness/GuiHarness.h"
#include "platform/helpers/SystemHelpers.h"
#include "resources/resource.h"

namespace {

// Only kBackup and kRestore have handlers in the frame's map below; the other three just fill
// places in the ribbon.
const int kBackup = 4022, kRestore = 4025, kCheck = 4024, kFolder = 4023, kAbout = 57664;

// Counts the commands that arrive, and lets a test decide through restoreAllowed whether Restore
// is enabled at the next update.
class RibbonFrame : public CXTPMDIFrameWnd {
 public:
  int backups = 0, restores = 0, layoutChanges = 0;
  bool restoreAllowed = false;

 protected:
  void OnBackup() { ++backups; }
  void OnRestore() { ++restores; }
  void OnUpdateRestore(CCmdUI* ui) { ui->Enable(restoreAllowed); }
  LRESULT OnRibbonLayout(WPARAM, LPARAM) { ++layoutChanges; return 0; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RibbonFrame, CXTPMDIFrameWnd)
  ON_COMMAND(kBackup, OnBackup)
  ON_COMMAND(kRestore, OnRestore)
  ON_UPDATE_COMMAND_UI(kRestore, OnUpdateRestore)
  ON_MESSAGE(XTP_RIBBON_LAYOUT_CHANGED, OnRibbonLayout)
END_MESSAGE_MAP()

class RibbonTest : public ::testing::Test {
 protected:
  // Builds two tabs with one group apiece, and three quick-access entries of which the middle one
  // is hidden. The tests rely on these positions, so a new control belongs at the end of its list.
  void SetUp() override {
    ASSERT_TRUE(frame.Create(nullptr, "ribbon", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 400)));
    ASSERT_TRUE(frame.InitCommandBars());
    ribbon = frame.GetCommandBars()->AddRibbonBar("Ribbon Bar");
    ASSERT_NE(nullptr, ribbon);
    CXTPRibbonGroup* group = ribbon->AddTab("Database")->AddGroup("Database");
    group->GetControls()->Add(CXTPControl::typeButton, kBackup);
    group->GetControls()->Add(CXTPControl::typeButton, kRestore);
    ribbon->AddTab("Help")->AddGroup("Help")->GetControls()->Add(CXTPControl::typeButton, kAbout);
    CXTPControls* quick = ribbon->GetQuickAccessControls();
    quick->Add(CXTPControl::typeButton, kBackup)->SetWidth(20);
    quick->Add(CXTPControl::typeButton, kCheck)->SetHideFlags(CXTPControl::hideCustomize);
    quick->Add(CXTPControl::typeButton, kFolder)->SetBeginGroup(true);
    // Records the present entries and their hide flags as the state ResetQuickAccess goes back to,
    // so it has to follow the calls that set them.
    ribbon->SetQuickAccessInitialSet();
  }
  void TearDown() override { frame.DestroyWindow(); }
  // Looks in group 0 only, since the tabs here have a single group: (0, 0) is Backup, (0, 1)
  // Restore and (1, 0) About. Positions are not checked.
  CXTPControl* TabControl(int tab, int index) {
    return ribbon->GetTab(tab)->GetGroup(0)->GetControls()->GetAt(index);
  }
  RibbonFrame frame;
  CXTPRibbonBar* ribbon = nullptr;
};

TEST_F(RibbonTest, HitTestFindsWhatLiesUnderAPoint) {
  CXTPControls* quick = ribbon->GetQuickAccessControls();
  struct Case { CPoint point; CXTPRibbonHit::Kind kind; int index; CXTPControl* control; };
  // A quick-access hit fills in both index and control, a tab only the index, a control in a group
  // only the pointer. The quick-access index counts hidden entries as well: Folder is the second
  // one visible, yet its index is 2.
  const Case cases[] = {
      {ribbon->GetSystemButtonRect().CenterPoint(), CXTPRibbonHit::systemButton, -1, nullptr},
      {quick->GetAt(0)->GetRect().CenterPoint(), CXTPRibbonHit::quickAccess, 0, quick->GetAt(0)},
      {quick->GetAt(2)->GetRect().CenterPoint(), CXTPRibbonHit::quickAccess, 2, quick->GetAt(2)},
      {ribbon->GetCustomizeButtonRect().CenterPoint(), CXTPRibbonHit::customizeButton, -1, nullptr},
      {ribbon->GetTab(1)->GetRect().CenterPoint(), CXTPRibbonHit::tab, 1, nullptr},
      {TabControl(0, 1)->GetRect().CenterPoint(), CXTPRibbonHit::control, -1, TabControl(0, 1)},
      {CPoint(690, 60), CXTPRibbonHit::none, -1, nullptr},
  };
  for (const Case& c : cases) {
    CXTPRibbonHit hit = ribbon->HitTest(c.point);
    EXPECT_EQ(c.kind, hit.kind) << c.point.x << "," << c.point.y;
    EXPECT_EQ(c.index, hit.index);
    EXPECT_EQ(c.control, hit.pControl);
  }
  // The other tab's controls are not laid out until their tab is chosen.
  EXPECT_TRUE(TabControl(1, 0)->GetRect().IsRectEmpty());
  gui::Click(ribbon->m_hWnd, ribbon->GetTab(1)->GetRect().CenterPoint().x, ribbon->GetTab(1)->GetRect().CenterPoint().y);
  EXPECT_EQ(1, ribbon->GetCurrentTab());
  // The tab that was left loses its rectangles in turn, so a rectangle must be read again after a
  // change of tab.
  EXPECT_TRUE(TabControl(0, 0)->GetRect().IsRectEmpty());
  EXPECT_EQ(TabControl(1, 0), ribbon->HitTest(TabControl(1, 0)->GetRect().CenterPoint()).pControl);
}

TEST_F(RibbonTest, HiddenQuickAccessEntriesComeBackThroughTheCustomizeMenu) {
  CXTPControls* quick = ribbon->GetQuickAccessControls();
  EXPECT_TRUE(quick->GetAt(1)->GetRect().IsRectEmpty());
  // Check stands only in the quick-access list, so while that entry is hidden the search comes
  // back with null.
  EXPECT_EQ(nullptr, frame.GetCommandBars()->FindControl(kCheck, true));
  CMenu menu;
  ASSERT_TRUE(ribbon->BuildCustomizeMenu(&menu));
  ASSERT_EQ(3, menu.GetMenuItemCount());
  // One menu item for each quick-access entry in list order, ticked when the entry is shown:
  // Backup yes, Check no, Folder yes.
  const UINT checked[] = {MF_CHECKED, 0, MF_CHECKED};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(checked[i], menu.GetMenuState((UINT)i, MF_BYPOSITION) & MF_CHECKED) << i;

  // Building the ribbon may already have sent layout messages, so the test compares with the count
  // at this point and not with zero.
  int before = frame.layoutChanges;
  ASSERT_TRUE(ribbon->ToggleQuickAccessEntry(1));
  EXPECT_TRUE(quick->GetAt(1)->IsVisible());
  EXPECT_FALSE(quick->GetAt(1)->GetRect().IsRectEmpty());
  // The right edge of a rectangle is exclusive. Being greater than right - 1 means that Folder may
  // touch Check but not overlap it.
  EXPECT_GT(quick->GetAt(2)->GetRect().left, quick->GetAt(1)->GetRect().right - 1);
  EXPECT_EQ(before + 1, frame.layoutChanges);

  // Hides the entry again by restoring the flags recorded in SetUp.
  ribbon->ResetQuickAccess();
  EXPECT_EQ((DWORD)CXTPControl::hideCustomize, quick->GetAt(1)->GetHideFlags());
  EXPECT_TRUE(quick->GetAt(1)->GetRect().IsRectEmpty());
}

TEST_F(RibbonTest, ClicksRunEnabledCommandsOnly) {
  // The enabled state is worked out when this message arrives and not at the click. It must
  // therefore be sent before the first click, and again after restoreAllowed has changed.
  frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  // Backup has a command handler but no update handler, and that is enough to enable it.
  EXPECT_TRUE(TabControl(0, 0)->GetEnabled());
  EXPECT_FALSE(TabControl(0, 1)->GetEnabled());  // the update handler refuses it
  struct Case { CXTPControl* control; int backups; int restores; };
  // The counts are running totals: Backup in the tab makes 1, the disabled Restore changes
  // nothing, and Backup in the quick-access strip makes 2.
  const Case cases[] = {{TabControl(0, 0), 1, 0},
                        {TabControl(0, 1), 1, 0},
                        {ribbon->GetQuickAccessControls()->GetAt(0), 2, 0}};
  for (const Case& c : cases) {
    CPoint p = c.control->GetRect().CenterPoint();
    gui::Click(ribbon->m_hWnd, p.x, p.y);
    EXPECT_EQ(c.backups, frame.backups);
    EXPECT_EQ(c.restores, frame.restores);
  }
  frame.restoreAllowed = true;
  frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  CPoint p = TabControl(0, 1)->GetRect().CenterPoint();
  gui::Click(ribbon->m_hWnd, p.x, p.y);
  EXPECT_EQ(1, frame.restores);
}

TEST_F(RibbonTest, HoverShowsTheTooltipAndDisabledIconsTurnGrey) {
  CImageList icons;
  ASSERT_TRUE(CreateImageListFromBitmap(IDR_MAINFRAME, &icons, 20));
  // The order matters, because commands and images are paired by position; Restore takes the third
  // image.
  const UINT commands[] = {kFolder, kBackup, kRestore, kCheck};  // the strip's first four images
  frame.GetCommandBars()->GetImageManager()->SetIcons(commands, 4, &icons, CXTPImageManager::imageNormal);
  frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);

  CPoint p = TabControl(0, 0)->GetRect().CenterPoint();
  // Sent directly with client coordinates, so the real mouse pointer plays no part.
  ribbon->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  EXPECT_EQ("Backup Database...", ribbon->GetTooltipText());  // the mnemonic marker is not shown
  // The tooltip window is asked as well, since the ribbon's own text does not prove what the
  // window holds.
  char shown[128] = {};
  TOOLINFOA tool = {};
  tool.cbSize = sizeof tool;
  tool.hwnd = ribbon->m_hWnd;
  // The tooltip control finds a tool by window and id together, so this must be the id the ribbon
  // registered its tool with.
  tool.uId = 1;
  tool.lpszText = shown;
  ::SendMessageA(ribbon->GetTooltipWindow(), TTM_GETTEXTA, sizeof shown, (LPARAM)&tool);
  EXPECT_STREQ("Backup Database...", shown);
  // Ends the hover before the picture is taken, so that the buttons are captured without the
  // pointer over one of them.
  ribbon->SendMessage(WM_MOUSELEAVE, 0, 0);

  // A colourful icon keeps its colours while enabled and turns grey while disabled.
  gui::Picture picture = gui::Capture(ribbon->m_hWnd, true);
  // Counts pixels whose strongest and weakest channels are more than 60 apart. RGB(200, 30, 40)
  // has a spread of 170 and counts; a grey has equal channels, a spread of 0, and does not.
  auto colourful = [&](CXTPControl* control) {
    CRect r = control->GetRect();
    int count = 0;
    // Only the top 30 rows are searched: the icon begins 7 below the button's top and is 20 high,
    // so it ends at 27.
    for (int y = r.top; y < r.top + 30; ++y)
      for (int x = r.left; x < r.right; ++x) {
        COLORREF c = picture.ColorAt(x, y);
        int hi = std::max(GetRValue(c), std::max(GetGValue(c), GetBValue(c)));
        int lo = std::min(GetRValue(c), std::min(GetGValue(c), GetBValue(c)));
        if (hi - lo > 60) ++count;
      }
    return count;
  };
  EXPECT_TRUE(TabControl(0, 0)->GetEnabled());
  EXPECT_FALSE(TabControl(0, 1)->GetEnabled());
  EXPECT_GT(colourful(TabControl(0, 0)), 40);
  EXPECT_EQ(0, colourful(TabControl(0, 1)));
  // Grey, but there: the icon's box differs from the ribbon beside it (which changes only
  // from top to bottom), in the tab and in the quick-access strip alike.
  auto drawn = [&](const CRect& icon) {
    int count = 0;
    for (int y = icon.top; y < icon.bottom; ++y) {
      // The reference is taken again for each row, 3 pixels left of the icon, because the ground
      // changes from top to bottom.
      const COLORREF beside = picture.ColorAt(icon.left - 3, y);
      for (int x = icon.left; x < icon.right; ++x) {
        const COLORREF c = picture.ColorAt(x, y);
        // The three channel differences are added up: 8 in each makes 24 and is still ground, 9 in
        // each makes 27 and counts as drawn.
        if (std::abs(GetRValue(c) - GetRValue(beside)) + std::abs(GetGValue(c) - GetGValue(beside)) +
                std::abs(GetBValue(c) - GetBValue(beside)) > 24)
          ++count;
      }
    }
    return count;
  };
  const CRect large = TabControl(0, 1)->GetRect();
  // Centres the 20 pixel icon in the button: in one 60 wide it would begin (60 - 20) / 2 = 20 from
  // the left.
  const int left = large.left + (large.Width() - 20) / 2;
  EXPECT_GT(drawn(CRect(left, large.top + 7, left + 20, large.top + 27)), 40) << "no disabled icon in the tab";
  CXTPControl* quickRestore = ribbon->GetQuickAccessControls()->Add(CXTPControl::typeButton, kRestore);
  quickRestore->SetWidth(20);
  // The new entry needs an update pass of its own before Restore's handler can disable it, and a
  // repaint before the picture can show it.
  frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  ribbon->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // The lambda drawn refers to picture itself, so from here on it reads the new capture.
  picture = gui::Capture(ribbon->m_hWnd, true);
  ASSERT_FALSE(quickRestore->GetEnabled());
  const CRect small = quickRestore->GetRect();
  // Stops here if the entry got no room, as the box below would then be cut out around an empty
  // rectangle.
  ASSERT_GT(small.Width(), 0) << "the disabled quick-access button took no place";
  const CPoint middle = small.CenterPoint();
  // A box of 20 x 20 around the centre, as wide as the button was set to be, so the reference
  // column lies outside the button.
  EXPECT_GT(drawn(CRect(middle.x - 10, middle.y - 10, middle.x + 10, middle.y + 10)), 40)
      << "no disabled icon in the quick-access strip";
}

TEST_F(RibbonTest, RibbonTakesTheTopOfTheFrame) {
  CRect bar, client;
  ribbon->GetWindowRect(&bar);
  // Turns screen coordinates into the frame's client coordinates, where a top of 0 means the upper
  // edge of the client area.
  frame.ScreenToClient(&bar);
  frame.GetClientRect(&client);
  EXPECT_EQ(0, bar.top);
  EXPECT_EQ(client.Width(), bar.Width());
  EXPECT_EQ(CXTPRibbonBar::kQuickAccessHeight + CXTPRibbonBar::kTabHeight + CXTPRibbonBar::kGroupsHeight,
            bar.Height());
  // Minimizing takes away the height of the groups, while the quick-access strip and the tabs
  // stay.
  ribbon->SetRibbonMinimized(true);
  ribbon->GetWindowRect(&bar);
  EXPECT_EQ(CXTPRibbonBar::kQuickAccessHeight + CXTPRibbonBar::kTabHeight, bar.Height());
}

}  // namespace
