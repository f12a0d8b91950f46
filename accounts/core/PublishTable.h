#pragma once
// CPublishTable: a list as it is displayed, in the form publishing needs: rows by columns of
// cells, each cell one or more wrapped lines, with colours, fonts, alignments, groups and
// separator lines. The list control feeds it; CPublishTableData holds one in memory.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "accounts/core/PDFFontManager.h"
#include "foundation/KeelString.h"

enum class PublishAlignment { kLeft, kRight, kCentre };

class CPublishTable {
 public:
  // A cell or separator without a colour of its own.
  static const uint32_t kNoColour = 0xFFFFFFFFu;

  virtual ~CPublishTable() {}
  virtual int32_t GetColumnCount() const = 0;
  virtual CKeelString GetColumnTitle(int32_t column) const = 0;
  virtual PublishAlignment GetColumnAlignment(int32_t column) const = 0;
  // Amount columns lose "$" and "," in CSV; every other column is text.
  virtual bool IsAmountColumn(int32_t column) const = 0;
  // Displayed rows in display order.
  virtual int32_t GetRowCount() const = 0;
  virtual int32_t GetLineCount(int32_t row, int32_t column) const = 0;
  virtual CKeelString GetCellLine(int32_t row, int32_t column, int32_t line) const = 0;
  // The same line without a copy when the table holds it as a string; null otherwise.
  virtual const CKeelString* PeekCellLine(int32_t row, int32_t column, int32_t line) const {
    return nullptr;
  }
  // kNoColour for the default text colour.
  virtual uint32_t GetCellTextColour(int32_t row, int32_t column) const = 0;
  // Index of the cell's own font among the list's fonts, or -1.
  virtual int32_t GetCellFont(int32_t row, int32_t column) const = 0;
  // The list's fonts; the first is the list's screen font.
  virtual int32_t GetFontCount() const = 0;
  virtual CPDFLogFont GetFont(int32_t index) const = 0;
  virtual bool ShadesAlternateRows() const = 0;
  // With a separator column, rows that start a new group get a gap and a line before them.
  virtual bool StartsGroup(int32_t row) const = 0;
  // A separator line of the list before the row (for example the today line); its colour.
  virtual bool GetSeparatorLine(int32_t row, uint32_t* colour) const = 0;
  // True when a cell's lines are one text broken at the list's column width (so a document may
  // break it again), false when each line stands on its own.
  virtual bool LinesAreWrappedText() const { return false; }
  // The whole text a cell's wrapped lines were broken from, when the table holds it: a list that
  // breaks between words drops the blanks it broke at, so its lines joined would run words
  // together. Null otherwise (the lines are joined as they stand).
  virtual const CKeelString* PeekCellText(int32_t row, int32_t column) const { return nullptr; }
};

// A table held in memory: columns first, then rows of cells.
class CPublishTableData : public CPublishTable {
 public:
  struct Column {
    CKeelString title;
    PublishAlignment alignment = PublishAlignment::kLeft;
    bool amount = false;
  };
  struct Cell {
    std::vector<CKeelString> lines;
    CKeelString text;  // the whole text the lines were broken from; empty when not held
    uint32_t colour = kNoColour;
    int32_t font = -1;
  };
  struct Row {
    std::vector<Cell> cells;
    bool startsGroup = false;
    uint32_t separatorColour = kNoColour;  // kNoColour: no separator line
  };

  void AddColumn(const CKeelString& title, PublishAlignment alignment = PublishAlignment::kLeft,
                 bool amount = false);
  // A row of one-line cells; returns it for further settings.
  Row& AddRow(const std::vector<CKeelString>& texts);
  Row& AddRow(const std::vector<Cell>& cells);
  void AddFont(const CPDFLogFont& font) { m_fonts.push_back(font); }
  void SetShading(bool shade) { m_shade = shade; }
  void SetWrappedText(bool wrapped) { m_wrapped = wrapped; }

  int32_t GetColumnCount() const override { return static_cast<int32_t>(m_columns.size()); }
  CKeelString GetColumnTitle(int32_t column) const override;
  PublishAlignment GetColumnAlignment(int32_t column) const override;
  bool IsAmountColumn(int32_t column) const override;
  int32_t GetRowCount() const override { return static_cast<int32_t>(m_rows.size()); }
  int32_t GetLineCount(int32_t row, int32_t column) const override;
  CKeelString GetCellLine(int32_t row, int32_t column, int32_t line) const override;
  const CKeelString* PeekCellLine(int32_t row, int32_t column, int32_t line) const override;
  uint32_t GetCellTextColour(int32_t row, int32_t column) const override;
  int32_t GetCellFont(int32_t row, int32_t column) const override;
  int32_t GetFontCount() const override { return static_cast<int32_t>(m_fonts.size()); }
  CPDFLogFont GetFont(int32_t index) const override;
  bool ShadesAlternateRows() const override { return m_shade; }
  bool StartsGroup(int32_t row) const override;
  bool GetSeparatorLine(int32_t row, uint32_t* colour) const override;
  bool LinesAreWrappedText() const override { return m_wrapped; }
  const CKeelString* PeekCellText(int32_t row, int32_t column) const override;

 private:
  const Cell* CellAt(int32_t row, int32_t column) const;
  std::vector<Column> m_columns;
  std::vector<Row> m_rows;
  std::vector<CPDFLogFont> m_fonts;
  bool m_shade = false;
  bool m_wrapped = false;
};

// Texts a publication writes besides the table's own. The window layer fills the formats from
// the string table; the defaults are the program's English texts.
struct PublishTexts {
  CKeelString title;
  // Empty: the "as of" text with today's date is written instead.
  CKeelString subtitle;
  CKeelString asOfFormat = "As of %s";
  // Today's date as the date format writes it.
  CKeelString today;
  CKeelString pageFormat = "Page %ld";
  CKeelString failedFormat = "The publish of '%s' failed.";
};

// The format with its one %s filled by text cut to maxLength characters, so that no user text
// can push a message past what the formatter holds.
CKeelString FormatWithText(const CKeelString& format, const CKeelString& text,
                           int32_t maxLength = 1024);
// The failure message of a publication: the failed format with the path, then why the file
// could not be written when the system said (systemError a Win32 error number, 0 for none).
CKeelString PublishFailureMessage(const PublishTexts& texts, const CKeelString& path,
                                  uint32_t systemError);
// The subtitle of a publication: the given one, else the "as of" text.
CKeelString PublishSubtitle(const PublishTexts& texts);
