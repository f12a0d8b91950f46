// The application-styled list, combo box, caption strip and radio button under Wine: the column
// widths kept by one rule, the first showing sized to the data, the program's own pictures and
// border colour read back from the screen, and a radio button's toggle with one notification.
#include <gtest/gtest.h>

#include <string>

#include "platform/harness/GuiHarness.h"
#include "resources/resource.h"
#include "shell/LedgerineControls.h"
#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"

namespace {

const char kKey[] = "ListUnderTest";

CKeelString Text(const std::string& s) {
  CKeelString t;
  t.Assign(s.c_str());
  return t;
}

class KeptList : public CLedgerineColumnViewControl {
 public:
  explicit KeptList(CMainFrame* frame) : m_frame(frame) {}
  bool InitColumns() override {
    for (const char* title : {"Payee", "Date", "A Long Column Title", "Amount", "Memo"}) {
      AddColumn(Text(title), kColumnTypeText);
    }
    return true;
  }
  bool SaveColumnWidths() override { return SaveColumnWidthsUnder(m_frame, kKey); }
  bool LoadColumnWidths() override { return LoadColumnWidthsUnder(m_frame, kKey); }

 private:
  CMainFrame* m_frame;
};

class LedgerineControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store("");
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "controls host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                CRect(20, 20, 720, 420), nullptr, 0));
  }
  void TearDown() override {
    m_host.DestroyWindow();
    Store("");
  }
  // An empty text deletes the key.
  void Store(const char* widths) {
    m_frame.SetOptionString(CLedgerineConfiguration::kColumnWidthsSection, kKey, widths);
  }
  std::string Stored() {
    CKeelString value;
    if (!m_frame.GetOptionString(CLedgerineConfiguration::kColumnWidthsSection, kKey, &value)) return "(absent)";
    return value.GetNarrowText();
  }
  void Make(KeptList* list) {
    ASSERT_TRUE(list->Create(&m_host));
    list->FitToParent();
    for (int32_t c = 0; c < list->GetColumnCount(); ++c) list->SetColumnWidth(c, 30);
  }
  void AddRows(KeptList* list) {
    for (int i = 0; i < 20; ++i) {
      CLedgerineColumnViewControlEntry* row = new CLedgerineColumnViewControlEntry();
      for (int c = 0; c < 5; ++c) row->SetColumnText(c, Text("cell text number " + std::to_string(i * c)));
      list->AddRow(row);
    }
  }

  CMainFrame m_frame;
  CWnd m_host;
};

TEST_F(LedgerineControlsTest, SavedWidthsComeBackWhereTheyReadAsNumbers) {
  const struct {
    const char* stored;
    int widths[5];
  } cases[] = {
      {"120,80,wide,200", {120, 80, 30, 200, 30}},     // a word and a missing item leave theirs
      {"40,50,60,70,80,90,100", {40, 50, 60, 70, 80}},  // surplus items are ignored
  };
  for (const auto& c : cases) {
    Store(c.stored);
    KeptList list(&m_frame);
    Make(&list);
    EXPECT_TRUE(list.LoadColumnWidths()) << c.stored;
    EXPECT_TRUE(list.AreColumnWidthsLoaded()) << c.stored;
    // (The last column of a list fills what is left of its width.)
    for (int32_t col = 0; col < 4; ++col) EXPECT_EQ(c.widths[col], list.GetColumnWidth(col)) << c.stored << " " << col;
    // Loaded widths stand: the data does not resize them.
    AddRows(&list);
    EXPECT_FALSE(list.AutoSizeColumnsIfNotLoaded());
    EXPECT_EQ(c.widths[0], list.GetColumnWidth(0));
    list.DestroyWindow();
  }
}

TEST_F(LedgerineControlsTest, AListNeverSavedWidensToItsTitlesThenSizesToItsDataAndSavesAtOnce) {
  KeptList list(&m_frame);
  Make(&list);
  EXPECT_FALSE(list.LoadColumnWidths());
  EXPECT_FALSE(list.AreColumnWidthsLoaded());
  EXPECT_GT(list.GetColumnWidth(2), 60) << "narrower than its title";
  EXPECT_EQ("(absent)", Stored());
  AddRows(&list);
  EXPECT_TRUE(list.AutoSizeColumnsIfNotLoaded());
  std::string expected;
  for (int32_t c = 0; c < 5; ++c) expected += (c ? "," : "") + std::to_string(list.GetColumnWidth(c));
  EXPECT_EQ(expected, Stored());
  EXPECT_GT(list.GetColumnWidth(1), 60) << "as wide as its widest cell";
  // Still not marked: the next reload sizes and saves again.
  EXPECT_TRUE(list.AutoSizeColumnsIfNotLoaded());
  // Nothing without a key's owner.
  KeptList orphan(nullptr);
  Make(&orphan);
  EXPECT_FALSE(orphan.SaveColumnWidths());
  EXPECT_FALSE(orphan.LoadColumnWidths());
}

class CountingRadio : public CLedgerineRadioButton {
 public:
  int changes = 0;
  void OnCheckChanged() override { ++changes; }
};

TEST_F(LedgerineControlsTest, ARadioButtonTakesItsCaptionAndGlyphsAndTellsEachToggleOnce) {
  for (bool large : {false, true}) {
    CountingRadio radio;
    ASSERT_TRUE(radio.Create(&m_host, 70, IDS_BUTTON_YES, large));
    EXPECT_STREQ("&Yes", CKeelString(radio.GetText()).GetNarrowText());
    EXPECT_EQ(large ? 16 : 12, radio.m_nGlyphSize);
    EXPECT_EQ(2, radio.GetGlyphImages()->GetImageCount());
    radio.MoveWindow(10, 10, 200, 20);
    gui::Click(radio.m_hWnd, 5, 5);
    ASSERT_TRUE(gui::PumpUntil([&] { return radio.IsChecked(); }));
    EXPECT_EQ(1, radio.changes);
    gui::Click(radio.m_hWnd, 5, 5);
    ASSERT_TRUE(gui::PumpUntil([&] { return !radio.IsChecked(); }));
    EXPECT_EQ(2, radio.changes);
    radio.DestroyWindow();
  }
  CountingRadio orphan;
  EXPECT_FALSE(orphan.Create(nullptr, 71, IDS_BUTTON_YES, false));
}

TEST_F(LedgerineControlsTest, TheComboBoxWearsTheProgramsBorderAndTheStripItsArrows) {
  CLedgerineComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 40, 210, 200), &m_host, 72));
  combo.AddString("Monthly");
  combo.SetCurSel(0);
  combo.Invalidate();
  gui::PumpPending();
  gui::Picture picture = gui::Capture(m_host.m_hWnd, true);
  RECT r = {};
  combo.GetWindowRect(&r);
  ::MapWindowPoints(nullptr, m_host.m_hWnd, (POINT*)&r, 2);
  // The top edge and the left edge are the border colour all along.
  const RECT top = {r.left, r.top, r.right, r.top + 1}, left = {r.left, r.top, r.left + 1, r.bottom};
  EXPECT_EQ(r.right - r.left, picture.CountColor(top, CLedgerineComboBox::kBorderColour));
  EXPECT_EQ(r.bottom - r.top, picture.CountColor(left, CLedgerineComboBox::kBorderColour));

  CLedgerineHeaderPanel strip;
  EXPECT_TRUE(strip.LoadArrowImages());
  EXPECT_EQ(4, strip.GetArrowImages()->GetImageCount());
}

}  // namespace
