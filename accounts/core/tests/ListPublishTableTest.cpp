#include "accounts/core/ListPublishTable.h"

#include <gtest/gtest.h>

#include <string>

#include "accounts/core/CsvTablePublisher.h"

namespace {

// A list with one cell font, as the list window keeps them.
class CListWithOneFont : public CColumnViewRowModel {
 public:
  int32_t GetFontCount() const override { return 1; }
};

// A list as a report or ledger holds it: a payee column grouped by the separator column, a memo
// column whose cells the list wrapped, an amount column, a red cell and a cell with its own font.
class ListPublishTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.AddColumn("Payee", kColumnTypeText);
    list.AddColumn("Memo", kColumnTypeText);
    list.AddColumn("Amount", kColumnTypeNumber);
    AddRow({"Smith, John", "abcdef", "$1,234.50"});
    AddRow({"Smith, John", "rent", "-$5.00"});
    AddRow({"=Acme", "", "$7.25"});
    // The list wrapped the first memo into two lines.
    CColumnViewControlColumnText* memo = list.GetRowAt(0)->GetColumnTextLines(1);
    memo->m_lines = {"abc", "def"};
    memo->m_bMeasured = true;
    list.GetRowAt(2)->SetColumnTextColor(2, 0x0000FF);
    fonts.push_back(Font("Tahoma", -11));
    fonts.push_back(Font("Tahoma", -14));
  }
  void AddRow(const std::vector<const char*>& texts) {
    CColumnViewControlEntry* row = new CColumnViewControlEntry();
    ASSERT_TRUE(list.AddRow(row));
    for (size_t c = 0; c < texts.size(); ++c) row->SetColumnText((int32_t)c, CKeelString(texts[c]));
  }
  static CPDFLogFont Font(const char* face, int32_t height) {
    CPDFLogFont f;
    f.faceName = face;
    f.height = height;
    return f;
  }
  static std::string Line(const CPublishTable& t, int32_t row, int32_t column, int32_t line) {
    CKeelString s = t.GetCellLine(row, column, line);
    return s.IsEmpty() ? std::string() : std::string(s.GetNarrowText());
  }

  CListWithOneFont list;
  std::vector<CPDFLogFont> fonts;
};

TEST_F(ListPublishTableTest, ReadsTheRowsAsTheListShowsThem) {
  list.m_bMultiLine = true;
  CListPublishTable table(&list, fonts, true);
  ASSERT_EQ(3, table.GetColumnCount());
  ASSERT_EQ(3, table.GetRowCount());
  EXPECT_TRUE(table.ShadesAlternateRows());
  EXPECT_FALSE(table.IsAmountColumn(1));
  EXPECT_TRUE(table.IsAmountColumn(2));
  EXPECT_EQ(PublishAlignment::kRight, table.GetColumnAlignment(2));
  // Wrapped lines as the list made them; an unmeasured cell is its whole text.
  EXPECT_EQ(2, table.GetLineCount(0, 1));
  EXPECT_EQ("abc", Line(table, 0, 1, 0));
  EXPECT_EQ("def", Line(table, 0, 1, 1));
  EXPECT_EQ(1, table.GetLineCount(1, 1));
  EXPECT_EQ("rent", Line(table, 1, 1, 0));
  EXPECT_EQ("", Line(table, 1, 1, 1));
  EXPECT_EQ(0u, table.GetCellTextColour(2, 2) & 0xFFFF00u);
  EXPECT_EQ(+CPublishTable::kNoColour, table.GetCellTextColour(1, 2));
  // A cell font k of the list is the table's font k + 1; the first is the list's own.
  ASSERT_TRUE(list.GetRowAt(1)->SetColumnFont(0, 0));
  EXPECT_EQ(1, table.GetCellFont(1, 0));
  EXPECT_EQ(-1, table.GetCellFont(0, 0));
  EXPECT_EQ(2, table.GetFontCount());
  EXPECT_EQ(-14, table.GetFont(1).height);
}

TEST_F(ListPublishTableTest, ShortenedListsPublishWholeTextsAndKeepTheirOrder) {
  // A list that shortens its cells: the shortened lines are the screen's, not the data.
  CColumnViewControlColumnText* payee = list.GetRowAt(1)->GetColumnTextLines(0);
  payee->m_lines = {"Smi..."};
  payee->m_bMeasured = true;
  list.m_bMultiLine = false;
  CListPublishTable table(&list, fonts, false);
  EXPECT_EQ("Smith, John", Line(table, 1, 0, 0));
  EXPECT_EQ(1, table.GetLineCount(0, 1));
  EXPECT_EQ("abcdef", Line(table, 0, 1, 0));
}

TEST_F(ListPublishTableTest, GroupsAndSeparatorLinesReachTheCsv) {
  list.m_bMultiLine = true;
  list.m_separatorColumn.m_bEnabled = true;
  list.m_separatorColumn.m_nColumn = 0;
  ASSERT_TRUE(list.AddSeparatorLine(list.GetRowAt(1)->m_nRowId, 0x00D2FF, 0x3535FF));
  CListPublishTable table(&list, fonts, false);
  EXPECT_FALSE(table.StartsGroup(0));
  EXPECT_FALSE(table.StartsGroup(1));
  EXPECT_TRUE(table.StartsGroup(2));
  uint32_t colour = 0;
  EXPECT_FALSE(table.GetSeparatorLine(0, &colour));
  ASSERT_TRUE(table.GetSeparatorLine(1, &colour));
  EXPECT_EQ(0x3535FFu, colour);

  PublishTexts texts;
  texts.title = "Checking";
  texts.subtitle = "Period 01/01/2026 - 12/31/2026";
  EXPECT_EQ(",,,Checking\r\n"
            ",,,Period 01/01/2026 - 12/31/2026\r\n"
            "\r\n"
            "Payee,Memo,Amount\r\n"
            "\"Smith, John\",abcdef,1234.50\r\n"
            "\"Smith, John\",rent,-5.00\r\n"
            "\r\n\r\n"
            "'=Acme,,7.25\r\n",
            BuildTableCsv(table, texts));
}

}  // namespace
