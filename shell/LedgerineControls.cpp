/*
 * Gives the framework's list, combo box, header strip and radio button the program's habits. A
 * list saves its widths as one text under a section and key, and remembers the last text and key
 * so that an unchanged set is not written again. Loading stored widths sets the loaded mark, and
 * that mark keeps AutoSizeColumnsIfNotLoaded from replacing them.
 */
#include "shell/LedgerineControls.h"

#include <vector>

#include "platform/helpers/SystemHelpers.h"
#include "resources/resource.h"
#include "shell/MainFrame.h"
#include "shell/core/ColumnWidths.h"
#include "shell/core/Configuration.h"
#include "ui/OffScreenDeviceContext.h"

// --- CLedgerineColumnViewControl ---

bool CLedgerineColumnViewControl::LoadColumnWidths() {
  m_bWidthsLoaded = true;
  return true;
}

bool CLedgerineColumnViewControl::AutoSizeColumnsIfNotLoaded() {
  if (m_bWidthsLoaded) return false;
  AutoSizeAllColumns();
  SaveColumnWidths();
  return true;
}

bool CLedgerineColumnViewControl::SaveColumnWidthsUnder(CMainFrame* frame, const CKeelString& key) {
  if (frame == nullptr || CKeelString(key).IsEmpty() || GetColumnCount() == 0) return false;
  std::vector<int32_t> widths;
  for (int32_t c = 0; c < GetColumnCount(); ++c) widths.push_back(GetColumnWidth(c));
  const CKeelString text = FormatColumnWidths(widths);
  // The key is compared as well as the text: equal widths under another key still have to be
  // written.
  if (text == m_storedWidths && key == m_storedWidthsKey) return true;
  if (!frame->SetOptionString(CLedgerineConfiguration::kColumnWidthsSection, key, text)) return false;
  // Remembered only after the write succeeded, so a failed one is tried again at the next save.
  m_storedWidths = text;
  m_storedWidthsKey = key;
  return true;
}

bool CLedgerineColumnViewControl::LoadColumnWidthsUnder(CMainFrame* frame, const CKeelString& key) {
  if (frame == nullptr || CKeelString(key).IsEmpty() || GetColumnCount() == 0) return false;
  CKeelString value;
  if (!frame->GetOptionString(CLedgerineConfiguration::kColumnWidthsSection, key, &value)) {
    WidenColumnsToTitles();
    return false;
  }
  std::vector<int32_t> widths;
  if (!ParseColumnWidths(value, GetColumnCount(), &widths)) return false;
  m_storedWidths = value;
  m_storedWidthsKey = key;
  const bool painting = m_hWnd != nullptr;
  if (painting) SendMessage(WM_SETREDRAW, FALSE);
  bool set = false;
  OnStoredWidthsSetting(true);
  for (int32_t c = 0; c < GetColumnCount(); ++c) {
    // A negative entry leaves its column alone: with 80, -1 and 60 only the first and third
    // columns are set.
    if (widths[(size_t)c] < 0) continue;
    SetColumnWidth(c, widths[(size_t)c]);
    set = true;
  }
  OnStoredWidthsSetting(false);
  RecomputeColumnLayout();
  RemeasureAllRows();
  if (painting) SendMessage(WM_SETREDRAW, TRUE);
  // Called by its qualified name: a list's own override of LoadColumnWidths comes through this
  // helper, and a virtual call would enter it again.
  CLedgerineColumnViewControl::LoadColumnWidths();
  return set;
}

// --- CLedgerineComboBox ---

BEGIN_MESSAGE_MAP(CLedgerineComboBox, CComboBox)
  ON_WM_PAINT()
  ON_WM_NCPAINT()
END_MESSAGE_MAP()

void CLedgerineComboBox::OnPaint() {
  // The system paints first and the border goes over it; in the other order the control's own
  // painting could cover the line.
  Default();
  OnNcPaint();
  ::ValidateRect(m_hWnd, nullptr);
}

void CLedgerineComboBox::OnNcPaint() { DrawWindowBorder(m_hWnd, kBorderColour, 1); }

// --- CLedgerineHeaderPanel ---

bool CLedgerineHeaderPanel::LoadArrowImages() {
  CreateImageListFromBitmap(IDB_HEADER_ARROWS, &m_arrowImages, 14);
  return m_arrowImages.m_hImageList != nullptr;
}

// --- CLedgerineRadioButton ---

bool CLedgerineRadioButton::Create(CWnd* parent, UINT id, UINT textStringId, bool largeGlyphs) {
  if (parent == nullptr) return false;
  m_bLargeGlyphs = largeGlyphs;
  if (!CRadioButton::Create(parent, id)) return false;
  CKeelString caption;
  caption.LoadString(textStringId);
  SetText(caption);
  m_bFill = false;
  CFont parentFont;
  if (parentFont.Attach((HGDIOBJ)parent->SendMessage(WM_GETFONT))) {
    SetFontFrom(&parentFont);
    // The font belongs to the parent; without the detach, parentFont would delete it when it goes
    // out of scope.
    parentFont.Detach();
  }
  return true;
}

bool CLedgerineRadioButton::LoadGlyphImages() {
  m_nGlyphSize = m_bLargeGlyphs ? 16 : 12;
  CreateImageListFromBitmap(m_bLargeGlyphs ? IDB_RADIO_GLYPHS_LARGE : IDB_RADIO_GLYPHS, &m_glyphs, m_nGlyphSize);
  return m_glyphs.m_hImageList != nullptr;
}

void CLedgerineRadioButton::ToggleChecked() {
  CRadioButton::ToggleChecked();
  OnCheckChanged();
}
