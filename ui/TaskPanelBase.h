// CTaskPanelBase: the navigation strip on the left of the main display. It shows collapsible
// groups of link items (the tree and its layout live in CTaskPanelLayout), paints them into an
// off-screen surface, highlights the item under the mouse, asks the application through
// OnItemClicked whether a clicked item may be selected, scrolls with its own scroll bar and
// animates expanding and collapsing groups one item per 30-millisecond step.
//
// It is a "STATIC" window, transparent to hit-testing: its mouse input arrives through the main
// frame's forwarding, and through its own capture while an item is hot or a button is down.
#pragma once

#include <cstdint>

#include "platform/framework/Controls.h"
#include "platform/framework/Gdi.h"
#include "platform/framework/ImageList.h"
#include "platform/framework/Wnd.h"
#include "ui/OffScreenDeviceContext.h"
#include "ui/TaskPanelAnimationManager.h"
#include "ui/core/TaskPanelLayout.h"

class CApplicationMainFrame;
class CTaskPanelControlContainer;

class CTaskPanelBase : public CWnd {
 public:
  CTaskPanelBase();
  ~CTaskPanelBase() override;

  virtual void OnPaint();
  virtual void OnNcPaint();
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual BOOL OnEraseBackground(CDC* dc) { return TRUE; }
  virtual LRESULT OnGetFont(WPARAM, LPARAM);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnVScroll(UINT code, UINT position, CScrollBar* bar);
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  virtual void OnContextMenu() {}
  virtual bool ExpandAll();
  virtual bool CollapseAll();
  virtual CApplicationMainFrame* GetMainFrame() { return m_pMainFrame; }
  virtual void SetMainFrame(CApplicationMainFrame* frame) { m_pMainFrame = frame; }
  virtual bool Create(CWnd* parent, UINT id);
  virtual bool Reposition() { return false; }
  virtual bool AddItem(CTaskPanelGroup* group, UINT textStringId, int image);
  virtual bool BuildGroups() { return false; }
  // The group key is the group's 64-bit title hash (CTaskPanelGroup::GetKey).
  virtual bool SetItemEnabled(int64_t groupKey, int itemId, bool enabled);
  virtual bool SelectItem(int itemId);
  virtual bool ClearSelection();
  virtual CTaskPanelItem* GetSelectedItem() { return m_layout.GetSelectedItem(); }
  virtual void SetSelectedItem(CTaskPanelItem* item) { m_layout.SetSelectedItem(item); }
  virtual CTaskPanelItem* GetHotItem() { return m_layout.GetHotItem(); }
  virtual void SetHotItem(CTaskPanelItem* item) { m_layout.SetHotItem(item); }
  virtual CTaskPanelItem* HitTestItem(POINT* point);
  virtual CTaskPanelItem* FindItem(int itemId) { return m_layout.FindItem(itemId); }
  virtual CTaskPanelGroup* AddGroup(const CKeelString& title);
  virtual CTaskPanelGroup* AddGroup(UINT titleStringId);
  virtual CTaskPanelGroup* HitTestGroupHeader(POINT* point);
  virtual CTaskPanelGroup* FindGroupByKey(int64_t key) { return m_layout.FindGroupByKey(key); }
  virtual CTaskPanelGroup* FindGroupByTitle(const CKeelString& title) { return m_layout.FindGroupByTitle(title); }
  virtual int GetGroupCount() { return m_layout.GetGroupCount(); }
  // The top-level groups in order; one iteration at a time.
  virtual CTaskPanelGroup* GetFirstGroup();
  virtual CTaskPanelGroup* GetNextGroup();
  virtual void EndGroupIteration() { m_nGroupIteration = -1; }
  virtual bool RemoveAllGroups();
  virtual bool ClearGroupSelection() { return m_layout.ClearGroupSelection(); }
  // Colours, sizes and spacing; the colour getters and GetImageSize give the member's address.
  virtual COLORREF* GetItemTextColor() { return &m_itemTextColor; }
  virtual void SetItemTextColor(COLORREF colour) { m_itemTextColor = colour; }
  virtual COLORREF* GetSelectedTextColor() { return &m_selectedTextColor; }
  virtual void SetSelectedTextColor(COLORREF colour) { m_selectedTextColor = colour; }
  virtual COLORREF* GetHotTextColor() { return &m_hotTextColor; }
  virtual void SetHotTextColor(COLORREF colour) { m_hotTextColor = colour; }
  virtual COLORREF* GetDisabledTextColor() { return &m_disabledTextColor; }
  virtual void SetDisabledTextColor(COLORREF colour) { m_disabledTextColor = colour; }
  virtual COLORREF* GetBackColor() { return &m_backColor; }
  virtual void SetBackColor(COLORREF colour) { m_backColor = colour; }
  virtual SIZE* GetImageSize();
  virtual void SetImageSize(int cx, int cy);
  virtual int GetMargin() const { return m_layout.m_nMargin; }
  virtual void SetMargin(int margin) { m_layout.m_nMargin = margin; }
  virtual int GetFontHeight() const { return m_nFontHeight; }
  virtual void SetFontHeight(int height) { m_nFontHeight = height; }
  virtual int GetGroupSpacing() const { return m_layout.m_nGroupSpacing; }
  virtual void SetGroupSpacing(int spacing) { m_layout.m_nGroupSpacing = spacing; }
  virtual int GetHeaderGap() const { return m_layout.m_nHeaderGap; }
  virtual void SetHeaderGap(int gap) { m_layout.m_nHeaderGap = gap; }
  virtual int GetItemSpacing() const { return m_layout.m_nItemSpacing; }
  virtual void SetItemSpacing(int spacing) { m_layout.m_nItemSpacing = spacing; }
  virtual int GetItemIndent() const { return m_layout.m_nItemIndent; }
  virtual void SetItemIndent(int indent) { m_layout.m_nItemIndent = indent; }
  // The panel's font: "MS Shell Dlg" at the font height, bold or not, ClearType or not,
  // underlined or not; it replaces the one before. SelectFont puts it into the drawing surface.
  virtual bool CreateFont(bool bold, bool clearType, bool underline);
  virtual bool SelectFont();
  virtual bool LoadItemImages() { return false; }
  virtual bool LoadExtraItemImages(UINT bitmapId);
  virtual bool LoadSmallImages(UINT bitmapId);
  virtual bool OnItemClicked(int itemId) { return false; }
  virtual bool Redraw();
  virtual bool AnimateGroup(CTaskPanelGroup* group, bool expand, int stepsLeft);
  virtual void SetAnimationInterval(int milliseconds) { m_animation.SetInterval(milliseconds); }
  virtual bool PaintGroups();
  virtual bool OnGroupExpanded(CTaskPanelGroup* group);
  virtual bool OnGroupCollapsed(CTaskPanelGroup* group);

  bool UpdateScrollBar();
  bool CalculateLayout();
  int GetContentWidth();
  int GetScrollPosition() const { return m_layout.m_nScrollPosition; }
  CScrollBar* GetScrollBar() { return &m_scrollBar; }
  CTaskPanelLayout* GetLayout() { return &m_layout; }
  CTaskPanelAnimationManager* GetAnimationTimer() { return &m_animation; }
  CImageList* GetItemImages() { return &m_itemImages; }
  static CKeelString GetTextBeforeLineBreak(const CKeelString& text);
  static CKeelString GetTextAfterLineBreak(const CKeelString& text);

  CTaskPanelControlContainer* m_pHost = nullptr;
  COLORREF m_itemTextColor = 0x000000;
  COLORREF m_selectedTextColor = 0x000000;
  COLORREF m_hotTextColor = 0xC80000;
  COLORREF m_disabledTextColor = 0x99A8AC;
  COLORREF m_backColor = 0xFFFFFF;
  int m_nFontHeight = 12;
  bool m_bBoldSelected = true;
  bool m_bUnderlineHot = true;
  int m_nImageSplit = 0;
  bool m_bSplitEnabled = false;

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  LRESULT OnAnimationStep(WPARAM, LPARAM);
  bool ConfigureScrollBar();
  // The bar's last position (its range less the page beyond the first unit).
  int GetLastScrollPosition();
  void PositionScrollBar();
  void SetScrollPosition(int position);
  void StopAnimationIfDone();
  // Painting into the surface.
  bool SetFont(bool bold, bool clearType, bool underline);
  bool RestoreFont();
  bool DrawText(const CKeelString& text, int x, int y, COLORREF colour);
  bool DrawRectangle(int left, int top, int right, int bottom, COLORREF colour, bool filled);
  bool DrawLine(int x1, int y1, int x2, int y2, COLORREF colour);
  bool DrawImage(int x, int y, int index, CImageList* list, int size);
  bool DrawItemImage(int x, int y, int index);
  bool CanDrawItemImage(int index);
  SIZE MeasureText(const CKeelString& text);
  void PaintGroup(CTaskPanelGroup* group);
  void PaintHeader(CTaskPanelGroup* group);
  void PaintItem(CTaskPanelItem* item);

  CApplicationMainFrame* m_pMainFrame = nullptr;
  CTaskPanelLayout m_layout;
  CFont m_font;
  HGDIOBJ m_hPreviousFont = nullptr;
  COffScreenDeviceContext m_surface;
  CImageList m_itemImages, m_extraItemImages, m_headerGlyphs;
  bool m_bButtonDown = false;
  CTaskPanelAnimationManager m_animation;
  CScrollBar m_scrollBar;
  int m_nBaseWidth = 0;
  int m_nGroupIteration = -1;
  SIZE m_imageSize = {20, 20};
  bool m_bStripWidened = false;  // the host's strip holds the scroll bar's width
  DECLARE_MESSAGE_MAP()
};
