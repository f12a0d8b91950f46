// The application's look and habits on the framework's list, combo box, caption strip and radio
// button: every list of the program keeps its column widths by one rule and sizes itself to its
// data the first time it is shown; combo boxes wear a thin flat border; the caption strips and the
// radio buttons take the program's own arrow and glyph pictures.
#pragma once

#include "foundation/KeelString.h"
#include "platform/framework/ComboBox.h"
#include "ui/ColumnViewControl.h"
#include "ui/StaticText.h"
#include "ui/ViewHeaderPanel.h"

class CMainFrame;

// The common base of every row class of the program's lists.
class CLedgerineColumnViewControlEntry : public CColumnViewControlEntry {};

class CLedgerineColumnViewControl : public CColumnViewControl {
 public:
  // A list that keeps its widths overrides these two with the rule below (the helpers).
  virtual bool SaveColumnWidths() { return false; }
  // Marks the widths as loaded; an override calls it once it has put saved widths back.
  virtual bool LoadColumnWidths();
  // Once per list whose widths were never loaded: every column sized to its data, then saved.
  // The mark is not set here, so such a list sizes itself on every reload until saved widths exist.
  virtual bool AutoSizeColumnsIfNotLoaded();
  bool AreColumnWidthsLoaded() const { return m_bWidthsLoaded; }

 protected:
  // The rule: section "ColumnWidths", the list's key, the widths joined by ",". Nothing is done
  // without a frame, a key or columns. A key never written widens columns narrower than their
  // titles and gives false; items that are not numbers leave their columns as they are. The file
  // is written only when the widths differ from what it was last read or written with (the
  // header reports every change of an item, a sort arrow's too).
  bool SaveColumnWidthsUnder(CMainFrame* frame, const CKeelString& key);
  bool LoadColumnWidthsUnder(CMainFrame* frame, const CKeelString& key);
  // Told before the stored widths are set column by column (begin) and once all are set, before
  // the list is laid out again: a list whose resize handling is costly lays itself out once.
  virtual void OnStoredWidthsSetting(bool begin) {}

 private:
  bool m_bWidthsLoaded = false;
  // What the file holds under the key, as last read or written by this list.
  CKeelString m_storedWidths;
  CKeelString m_storedWidthsKey;
};

// A combo box framed by a 1-pixel line in the program's border colour instead of the system's frame.
class CLedgerineComboBox : public CComboBox {
 public:
  static const COLORREF kBorderColour = RGB(169, 177, 184);

 protected:
  virtual void OnPaint();
  virtual void OnNcPaint();
  DECLARE_MESSAGE_MAP()
};

// A caption strip with the program's scroll arrows (bitmap 1058, images 14 pixels wide).
class CLedgerineHeaderPanel : public CViewHeaderPanel {
 public:
  bool LoadArrowImages() override;
};

// A radio button with the program's glyphs (12 pixels, or 16 with large glyphs), its caption from
// the string table, drawn over what lies beneath it in its parent's font; owners that react to a
// click override OnCheckChanged, called once after each toggle.
class CLedgerineRadioButton : public CRadioButton {
 public:
  using CRadioButton::Create;
  virtual bool Create(CWnd* parent, UINT id, UINT textStringId, bool largeGlyphs);
  virtual void OnCheckChanged() {}
  bool LoadGlyphImages() override;
  void ToggleChecked() override;

 protected:
  bool m_bLargeGlyphs = false;
};
