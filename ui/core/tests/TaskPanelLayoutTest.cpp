// The task panel's tree without a window: building, finding, layout heights, arrangement and
// hit-testing, selection, hover, header clicks and the expand and collapse animation.
#include "ui/core/TaskPanelLayout.h"

#include <gtest/gtest.h>

namespace {

auto kAllImages = [](int32_t image) { return image >= 0; };

class TaskPanelLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    accounts = panel.AddGroup("Accounts");
    ASSERT_NE(nullptr, accounts);
    ASSERT_TRUE(accounts->AddItem("Checking", 1, 0));
    ASSERT_TRUE(accounts->AddItem("Savings", 2, 1));
    ASSERT_TRUE(accounts->AddItem("Visa", 3, 2));
    reports = panel.AddGroup("Reports");
    ASSERT_TRUE(reports->AddItem("Income", 10, 3));
    nested = reports->AddSubGroup("Charts");
    ASSERT_TRUE(nested->AddItem("Pie", 20, 4));
    deeper = nested->AddSubGroup("More");
    ASSERT_TRUE(deeper->AddItem("Deep", 30, 5));
  }
  // Arranged in a 200-pixel content width.
  void Arrange() { panel.Arrange(200, kAllImages); }
  // A point in the middle of an item.
  bool ClickItem(int32_t id, bool accept = true) {
    CTaskPanelItem* item = panel.FindItem(id);
    if (!item) item = deeper->FindItem(id);
    int32_t x = item->m_rect.left + 10, y = item->m_rect.top + 5;
    return panel.LButtonDown(x, y, [&](int32_t) { return accept; }).itemAccepted;
  }
  CTaskPanelLayout panel;
  CTaskPanelGroup *accounts = nullptr, *reports = nullptr, *nested = nullptr, *deeper = nullptr;
};

TEST_F(TaskPanelLayoutTest, TitlesAndIdsAreUniqueWhereTheyAreKeyed) {
  EXPECT_EQ(nullptr, panel.AddGroup("Accounts"));
  EXPECT_EQ(nullptr, panel.AddGroup(""));
  EXPECT_EQ(2, panel.GetGroupCount());
  EXPECT_EQ(nullptr, reports->AddSubGroup("Charts"));
  EXPECT_NE(nullptr, accounts->AddSubGroup("Charts"));  // same title in another group
  EXPECT_FALSE(accounts->AddItem("Again", 1, 0));
  EXPECT_FALSE(accounts->AddItem("", 99, 0));
  EXPECT_EQ(reports, panel.FindGroupByTitle("Reports"));
  EXPECT_EQ(20, panel.FindItem(20)->m_nId);         // a direct sub-group's item
  EXPECT_EQ(nullptr, panel.FindItem(30));           // a sub-group's sub-group is not searched
}

TEST_F(TaskPanelLayoutTest, LayoutHeightCountsMarginsHeadersItemsAndGaps) {
  ASSERT_TRUE(panel.CalculateLayout(200));
  // Accounts: header 20 + gap 8 + 3 items of 20 with 2 spacings of 4 = 96.
  // Reports: header 20 + 8 + 20 = 48, Charts: 15 + 20 + 8 + 20 = 63, More: 15 + 20 + 8 + 20 = 63.
  EXPECT_EQ(10 + 96 + 15 + 48 + 63 + 63, panel.GetLayoutRect().Height());
  reports->SetExpanded(false, false);
  ASSERT_TRUE(panel.CalculateLayout(200));
  EXPECT_EQ(10 + 96 + 15 + 20, panel.GetLayoutRect().Height());
  CTaskPanelLayout empty;
  EXPECT_FALSE(empty.CalculateLayout(200));
}

TEST_F(TaskPanelLayoutTest, ArrangementPlacesHeadersAndItemsAsTheyArePainted) {
  Arrange();
  EXPECT_EQ(5, accounts->m_headerRect.left);
  EXPECT_EQ(5, accounts->m_headerRect.top);
  EXPECT_EQ(5 + 200 - 12, accounts->m_headerRect.right);
  CTaskPanelItem* checking = accounts->FindItem(1);
  EXPECT_EQ(10, checking->m_rect.left);
  EXPECT_EQ(5 + 20 + 8, checking->m_rect.top);
  EXPECT_EQ(accounts->FindItem(2)->m_rect.top, checking->m_rect.bottom + 4);
  EXPECT_EQ(accounts->FindItem(3)->m_rect.bottom, accounts->m_wholeRect.bottom);
  EXPECT_EQ(accounts->m_wholeRect.bottom + 15, reports->m_headerRect.top);
  // A nested header is indented 12 and ends at the same right edge.
  EXPECT_EQ(reports->m_headerRect.left + 12, nested->m_headerRect.left);
  EXPECT_EQ(reports->m_headerRect.right, nested->m_headerRect.right);
  EXPECT_EQ(reports->m_wholeRect.bottom, deeper->m_wholeRect.bottom);
  // Scrolling moves everything up.
  panel.m_nScrollPosition = 30;
  Arrange();
  EXPECT_EQ(5 - 30, accounts->m_headerRect.top);
}

TEST_F(TaskPanelLayoutTest, AnItemWithoutAnImageCannotBeHitUnderTheNextItem) {
  accounts->FindItem(2)->m_nImage = -1;
  Arrange();
  CTaskPanelItem* visa = accounts->FindItem(3);
  EXPECT_EQ(accounts->FindItem(1)->m_rect.bottom + 4, visa->m_rect.top);  // painted in its place
  EXPECT_EQ(visa, panel.HitTestItem(visa->m_rect.left + 10, visa->m_rect.top + 5));
  // The layout height still counts it.
  ASSERT_TRUE(panel.CalculateLayout(200));
  EXPECT_EQ(10 + 96 + 15 + 48 + 63 + 63, panel.GetLayoutRect().Height());
}

TEST_F(TaskPanelLayoutTest, SelectionMarksTheItemAndItsGroupOnly) {
  Arrange();
  ASSERT_TRUE(panel.SelectItem(20));
  EXPECT_TRUE(nested->m_bHoldsSelection);
  EXPECT_EQ(panel.FindItem(20), panel.GetSelectedItem());
  ASSERT_TRUE(panel.SelectItem(1));
  EXPECT_FALSE(nested->m_bHoldsSelection);
  EXPECT_FALSE(panel.FindItem(20)->m_bSelected);
  EXPECT_TRUE(accounts->m_bHoldsSelection);
  EXPECT_FALSE(panel.SelectItem(999));
  EXPECT_TRUE(panel.ClearSelection());
  EXPECT_FALSE(panel.ClearSelection());
  // Enabling by the group's full key.
  EXPECT_TRUE(panel.SetItemEnabled(accounts->GetKey(), 2, false));
  EXPECT_FALSE(accounts->FindItem(2)->m_bEnabled);
  EXPECT_FALSE(panel.SetItemEnabled(accounts->GetKey(), 20, false));
  EXPECT_FALSE(panel.SetItemEnabled(12345, 2, true));
}

TEST_F(TaskPanelLayoutTest, HoverSkipsSelectedAndDisabledItems) {
  panel.SelectItem(1);
  accounts->FindItem(2)->m_bEnabled = false;
  Arrange();
  auto at = [&](int32_t id) { return panel.FindItem(id)->m_rect; };
  EXPECT_TRUE(panel.MouseMove(at(3).left + 5, at(3).top + 5));
  EXPECT_EQ(panel.FindItem(3), panel.GetHotItem());
  EXPECT_FALSE(panel.MouseMove(at(3).left + 6, at(3).top + 5));  // still the same
  EXPECT_TRUE(panel.MouseMove(at(2).left + 5, at(2).top + 5));   // disabled: hot goes away
  EXPECT_EQ(nullptr, panel.GetHotItem());
  EXPECT_FALSE(panel.FindItem(3)->m_bHot);
  panel.MouseMove(at(1).left + 5, at(1).top + 5);                 // selected
  EXPECT_EQ(nullptr, panel.GetHotItem());
  panel.MouseMove(at(3).left + 5, at(3).top + 5);
  EXPECT_TRUE(panel.MouseMove(1000, 1000));
  EXPECT_EQ(nullptr, panel.GetHotItem());
}

// The application's answer to a click may rebuild the group the item was in (a ledger that
// reloads the accounts): the click then marks the item of that id in the rebuilt tree, and never
// touches the item it found before asking.
TEST_F(TaskPanelLayoutTest, AClickWhoseAnswerRebuildsTheGroupMarksTheNewItem) {
  Arrange();
  CTaskPanelItem* savings = panel.FindItem(2);
  CTaskPanelLayout::Click click =
      panel.LButtonDown(savings->m_rect.left + 5, savings->m_rect.top + 5, [&](int32_t id) {
        accounts->RemoveAllItems();
        accounts->AddItem("Checking", 1, 0);
        accounts->AddItem("Savings", 2, 1);
        return id == 2;
      });
  EXPECT_TRUE(click.itemAccepted);
  ASSERT_NE(nullptr, panel.FindItem(2));
  EXPECT_TRUE(panel.FindItem(2)->m_bSelected);
  EXPECT_TRUE(accounts->m_bHoldsSelection);
  // An answer that took the item away accepts nothing.
  click = panel.LButtonDown(panel.FindItem(10)->m_rect.left + 5, panel.FindItem(10)->m_rect.top + 5, [&](int32_t) {
    reports->RemoveAllItems();
    return true;
  });
  EXPECT_FALSE(click.itemAccepted);
}

TEST_F(TaskPanelLayoutTest, ClicksOnItemsAndHeaders) {
  Arrange();
  int asked = 0;
  // The selected item is not offered again.
  panel.SelectItem(1);
  CTaskPanelItem* checking = panel.FindItem(1);
  panel.LButtonDown(checking->m_rect.left + 5, checking->m_rect.top + 5, [&](int32_t) { return ++asked, true; });
  EXPECT_EQ(0, asked);
  // A refused click changes nothing; an accepted one marks the item but not the member.
  EXPECT_FALSE(ClickItem(10, false));
  EXPECT_FALSE(panel.FindItem(10)->m_bSelected);
  EXPECT_TRUE(ClickItem(10, true));
  EXPECT_TRUE(panel.FindItem(10)->m_bSelected);
  EXPECT_TRUE(reports->m_bHoldsSelection);
  EXPECT_EQ(checking, panel.GetSelectedItem());
  // The header of the group holding a selected item ignores clicks.
  CTaskPanelLayout::Click click = panel.LButtonDown(reports->m_headerRect.left + 3, reports->m_headerRect.top + 3,
                                                    [](int32_t) { return true; });
  EXPECT_EQ(nullptr, click.group);
  EXPECT_TRUE(reports->m_bExpanded);
  // Another header toggles and collapses its sub-groups.
  panel.FindItem(10)->m_bSelected = false;
  click = panel.LButtonDown(reports->m_headerRect.left + 3, reports->m_headerRect.top + 3, [](int32_t) { return true; });
  EXPECT_EQ(reports, click.group);
  EXPECT_FALSE(click.expanded);
  EXPECT_FALSE(nested->m_bExpanded);
}

TEST_F(TaskPanelLayoutTest, ExpandShowsItemsFromTheBottomUpOneStepAtATime) {
  accounts->m_bExpanded = false;
  EXPECT_EQ(3, panel.StartAnimation(accounts, true));
  EXPECT_TRUE(accounts->m_bExpanded);
  auto visible = [&] {
    std::string v;
    for (int32_t i = 0; i < 3; ++i) v += accounts->GetItem(i)->m_bVisible ? '1' : '0';
    return v;
  };
  EXPECT_EQ("000", visible());
  ASSERT_TRUE(panel.Tick());
  EXPECT_EQ("001", visible());
  ASSERT_TRUE(panel.Tick());
  EXPECT_EQ("011", visible());
  ASSERT_TRUE(panel.Tick());
  EXPECT_EQ("111", visible());
  EXPECT_FALSE(panel.IsAnimating());
  EXPECT_FALSE(panel.Tick());
}

TEST_F(TaskPanelLayoutTest, CollapseHidesFromTheTopAndClosesAtTheLastStep) {
  EXPECT_EQ(2, panel.StartAnimation(reports, false));  // one item and one sub-group
  ASSERT_TRUE(panel.Tick());
  EXPECT_FALSE(reports->GetItem(0)->m_bVisible);
  EXPECT_FALSE(nested->m_bExpanded);
  EXPECT_TRUE(reports->m_bExpanded);  // open while its items go
  ASSERT_TRUE(panel.Tick());
  EXPECT_FALSE(reports->m_bExpanded);
  EXPECT_TRUE(reports->GetItem(0)->m_bVisible);
  EXPECT_FALSE(panel.IsAnimating());
}

TEST_F(TaskPanelLayoutTest, AnEmptyGroupFinishesAtOnce) {
  CTaskPanelGroup* empty = panel.AddGroup("Empty");
  EXPECT_EQ(0, panel.StartAnimation(empty, false));
  EXPECT_FALSE(empty->m_bExpanded);
  EXPECT_FALSE(panel.IsAnimating());
  EXPECT_EQ(0, panel.StartAnimation(empty, true));
  EXPECT_TRUE(empty->m_bExpanded);
  EXPECT_FALSE(panel.IsAnimating());
}

TEST_F(TaskPanelLayoutTest, RemovingForgetsEveryPointerIntoWhatWasRemoved) {
  Arrange();
  panel.SelectItem(20);
  CTaskPanelItem* income = panel.FindItem(10);
  panel.MouseMove(income->m_rect.left + 5, income->m_rect.top + 5);
  ASSERT_EQ(income, panel.GetHotItem());
  panel.StartAnimation(nested, false);
  ASSERT_TRUE(panel.IsAnimating());
  EXPECT_TRUE(reports->RemoveAllSubGroups());
  EXPECT_EQ(nullptr, panel.GetSelectedItem());
  EXPECT_FALSE(panel.IsAnimating());
  EXPECT_FALSE(panel.Tick());
  EXPECT_EQ(income, panel.GetHotItem());
  EXPECT_TRUE(reports->RemoveAllItems());
  EXPECT_EQ(nullptr, panel.GetHotItem());
  EXPECT_FALSE(reports->RemoveAllItems());
  panel.SelectItem(1);
  panel.StartAnimation(accounts, true);
  EXPECT_TRUE(panel.RemoveAllGroups());
  EXPECT_EQ(nullptr, panel.GetSelectedItem());
  EXPECT_FALSE(panel.IsAnimating());
  EXPECT_FALSE(panel.RemoveAllGroups());
}

}  // namespace
