#include "ui/ColumnViewControl.h"

#include <algorithm>
#include <deque>
#include <iterator>

#include "ui/core/ColumnViewKeyboardMenu.h"

namespace {

bool KeyHeld(int key) { return ::GetKeyState(key) < 0; }

// Measures with a device context: the window's surface while painting, else a window DC.
// Wrapping measures every character of every cell alone, which under a compatibility layer is
// a costly call each time: the width of each single-byte character is asked once per font and
// then read from a table.
// Outside a paint the window DC is fetched on the first question only: the layout offers the
// rows to be measured again many times, most often with nothing to measure, and fetching and
// releasing a window DC costs some ten requests to the window server each time under Wine.
class CDeviceMeasurer : public CColumnViewTextMeasurer {
 public:
  CDeviceMeasurer(HDC dc, CColumnViewControl* list, HFONT listFont) : m_dc(dc), m_list(list), m_listFont(listFont) {
    m_font = ::GetCurrentObject(dc, OBJ_FONT);
  }
  // Measures on a DC of the window, fetched when first needed, with the list's font.
  CDeviceMeasurer(HWND window, CColumnViewControl* list, HFONT listFont)
      : m_list(list), m_listFont(listFont), m_window(window) {
    m_font = listFont;
  }
  ~CDeviceMeasurer() override {
    if (m_window && m_dc) {
      ::SelectObject(m_dc, m_previous);
      ::ReleaseDC(m_window, m_dc);
    }
  }
  int32_t CharWidth(const CKeelString& text, int32_t index) override {
    SIZE size = {};
    if (text.IsWide()) {
      ::GetTextExtentPoint32W(Dc(), reinterpret_cast<const wchar_t*>(text.GetBuffer()) + index, 1, &size);
      return size.cx;
    }
    const unsigned char c = static_cast<unsigned char>(text.GetBuffer()[index]);
    int32_t* widths = Widths();
    if (widths[c] < 0) {
      ::GetTextExtentPoint32A(Dc(), text.GetBuffer() + index, 1, &size);
      widths[c] = size.cx;
    }
    return widths[c];
  }
  // A text's extent is the sum of its characters' advances (the system kerns none here), so a
  // single-byte text is summed from the table instead of asked for.
  int32_t TextWidth(const CKeelString& text) override {
    SIZE size = {};
    if (text.IsWide()) {
      ::GetTextExtentPoint32W(Dc(), reinterpret_cast<const wchar_t*>(text.GetBuffer()), text.GetLength(), &size);
      return size.cx;
    }
    int32_t sum = 0;
    for (int32_t i = 0; i < text.GetLength(); ++i) sum += CharWidth(text, i);
    return sum;
  }
  void SelectFont(int32_t fontIndex) override {
    CFont* font = fontIndex >= 0 ? m_list->GetFontAt(fontIndex) : nullptr;
    m_font = font ? (HGDIOBJ)font->m_hObject : (HGDIOBJ)m_listFont;
    if (m_dc) ::SelectObject(m_dc, (HFONT)m_font);
  }
  // The surface's DC of a paint (restored to the list's font when released).
  bool OnSurface() const { return m_window == nullptr; }
  HDC m_dc = nullptr;
  CColumnViewControl* m_list;
  HFONT m_listFont;

 private:
  struct FontWidths {
    HGDIOBJ font;
    int32_t widths[256];
  };
  // The table of the font now selected (each width -1 until asked).
  int32_t* Widths() {
    if (m_current != nullptr && m_current->font == m_font) return m_current->widths;
    for (FontWidths& table : m_tables) {
      if (table.font == m_font) {
        m_current = &table;
        return table.widths;
      }
    }
    m_tables.emplace_back();
    FontWidths& table = m_tables.back();
    table.font = m_font;
    std::fill(std::begin(table.widths), std::end(table.widths), -1);
    m_current = &table;
    return table.widths;
  }
  HDC Dc() {
    if (!m_dc && m_window) {
      m_dc = ::GetDC(m_window);
      if (m_dc) m_previous = ::SelectObject(m_dc, (HFONT)m_font);
    }
    return m_dc;
  }
  HWND m_window = nullptr;
  HGDIOBJ m_previous = nullptr;
  HGDIOBJ m_font = nullptr;
  std::deque<FontWidths> m_tables;
  FontWidths* m_current = nullptr;
};

}  // namespace

BEGIN_MESSAGE_MAP(CColumnViewScrollBar, CScrollBar)
  ON_WM_PAINT()  // void OnPaint()
END_MESSAGE_MAP()

void CColumnViewScrollBar::OnPaint() { PaintControlThroughPicture(*this); }

BEGIN_MESSAGE_MAP(CColumnViewControl, CNativeDisplayControl)
  ON_WM_SIZE()            // void OnSize(UINT, int, int)
  ON_WM_SETFOCUS()        // void OnSetFocus(CWnd*)
  ON_WM_KILLFOCUS()       // void OnKillFocus(CWnd*)
  ON_WM_HSCROLL()         // void OnHScroll(UINT, UINT, CScrollBar*)
  ON_WM_VSCROLL()         // void OnVScroll(UINT, UINT, CScrollBar*)
  ON_WM_KEYDOWN()         // void OnKeyDown(UINT, UINT, UINT)
  ON_WM_CHAR()            // void OnChar(UINT, UINT, UINT)
  ON_WM_LBUTTONDOWN()     // void OnLButtonDown(UINT, CPoint)
  ON_WM_LBUTTONDBLCLK()   // void OnLButtonDblClk(UINT, CPoint)
  ON_WM_RBUTTONDOWN()     // void OnRButtonDown(UINT, CPoint)
  ON_WM_MOUSEMOVE()       // void OnMouseMove(UINT, CPoint)
  ON_WM_MOUSEWHEEL()      // BOOL OnMouseWheel(UINT, short, CPoint)
  ON_WM_MOUSELEAVE()      // void OnMouseLeave()
  ON_WM_COPYDATA()        // BOOL OnCopyData(CWnd*, COPYDATASTRUCT*)
  ON_WM_GETDLGCODE()      // UINT OnGetDlgCode()
  ON_MESSAGE(kRowMessageSelectIndex, OnRowMessage)
  ON_MESSAGE(kRowMessageSelectIndexKeep, OnRowMessage)
  ON_MESSAGE(kRowMessageSelectFoundKeep, OnRowMessage)
  ON_MESSAGE(kRowMessageSelectFound, OnRowMessage)
  ON_MESSAGE(kRowMessageOpenIndex, OnRowMessage)
  ON_MESSAGE(kRowMessageOpenFound, OnRowMessage)
  ON_MESSAGE(kRowMessageMenuIndex, OnRowMessage)
  ON_MESSAGE(kRowMessageMenuFound, OnRowMessage)
  ON_MESSAGE(WM_SETREDRAW, OnSetRedraw)
  ON_MESSAGE(WM_CONTEXTMENU, OnContextMenuMessage)
  ON_MESSAGE(WM_SYSKEYDOWN, OnSysKeyDownMessage)
END_MESSAGE_MAP()

// Turning the redraw off validates the list with all its children, so a width or a range set
// just before a layout paused the painting (a panel's move, a fill) would never reach the
// header or the bars: their update regions are kept over the pause. Nor does anything done to
// them during the pause paint them: the list reads as hidden, so a header moved back to the
// unscrolled place (a refill resets the horizontal scroll), its items put anew or a bar's thumb
// moved would go on showing the old picture; such a child is painted whole when the redraw
// comes on. A second "off" inside the pause (a fill within a rebuild) keeps the first state.
LRESULT CColumnViewControl::OnSetRedraw(WPARAM wParam, LPARAM) {
  if (!wParam) {
    if (!m_bRedrawPaused) {
      m_bRedrawPaused = true;
      for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        PausedChild paused;
        paused.window = child;
        HRGN pending = ::CreateRectRgn(0, 0, 0, 0);
        if (::GetUpdateRgn(child, pending, FALSE) > NULLREGION) {
          paused.pending = pending;
        } else {
          ::DeleteObject(pending);
        }
        ::GetWindowRect(child, &paused.place);
        paused.state = ChildState(child);
        m_pausedChildren.push_back(std::move(paused));
      }
    }
    return Default();
  }
  const LRESULT result = Default();
  for (PausedChild& paused : m_pausedChildren) {
    if (::IsWindow(paused.window)) {
      RECT place;
      ::GetWindowRect(paused.window, &place);
      if (!::EqualRect(&place, &paused.place) || ChildState(paused.window) != paused.state) {
        ::InvalidateRect(paused.window, nullptr, TRUE);
      } else if (paused.pending) {
        ::InvalidateRgn(paused.window, paused.pending, FALSE);
      }
    }
    if (paused.pending) ::DeleteObject(paused.pending);
  }
  m_pausedChildren.clear();
  m_bRedrawPaused = false;
  return result;
}

// What a child shows besides its place: a bar's range, page and position, the header's items.
std::vector<int64_t> CColumnViewControl::ChildState(HWND child) {
  std::vector<int64_t> state;
  state.push_back((int64_t)::GetWindowLongPtrA(child, GWL_STYLE));
  if (child == m_verticalBar.m_hWnd || child == m_horizontalBar.m_hWnd) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(child, SB_CTL, &info);
    state.insert(state.end(), {info.nMin, info.nMax, (int64_t)info.nPage, info.nPos});
  } else if (child == m_header.m_hWnd) {
    const int count = (int)::SendMessageA(child, HDM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      char text[128] = "";
      HDITEMA item = {};
      item.mask = HDI_WIDTH | HDI_FORMAT | HDI_TEXT;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      ::SendMessageA(child, HDM_GETITEMA, (WPARAM)i, (LPARAM)&item);
      state.insert(state.end(), {item.cxy, item.fmt});
      for (const char* c = text; *c; ++c) state.push_back(*c);
      state.push_back(0);
    }
  }
  return state;
}

CColumnViewControl::CColumnViewControl() { BuildGradients(); }

CColumnViewControl::~CColumnViewControl() {
  RemoveAllRows();
  DeleteAllFonts();
  if (m_hWnd) DestroyWindow();
  for (const PausedChild& paused : m_pausedChildren)
    if (paused.pending) ::DeleteObject(paused.pending);
}

bool CColumnViewControl::Create(CWnd* parent) {
  if (!parent || !CreateControl(parent, kControlId)) return false;
  HFONT font = (HFONT)parent->SendMessage(WM_GETFONT);
  if (font) {
    LOGFONTA lf = {};
    if (::GetObjectA(font, sizeof lf, &lf)) {
      m_font.DeleteObject();
      m_font.CreateFontIndirect(&lf);
    }
  }
  m_header.m_pOwner = this;
  m_header.CreateHeader();
  InitImageList();
  InitColumns();
  ShowScrollBars();
  return true;
}

// ---- columns ----------------------------------------------------------------------------------

bool CColumnViewControl::AddColumn(const CKeelString& title, int32_t columnType) {
  if (!CColumnViewRowModel::AddColumn(title, columnType)) return false;
  if (m_header.m_hWnd) {
    CKeelString narrow = title;
    narrow.ConvertToNarrow();
    m_header.InsertItem(GetColumnCount() - 1, narrow.GetBuffer(), 50);
  }
  return true;
}

bool CColumnViewControl::AddColumn(UINT titleStringId, int columnType) {
  CKeelString title;
  title.LoadString(titleStringId);
  return AddColumn(title, columnType);
}

bool CColumnViewControl::RemoveColumn(int32_t index) {
  if (!CColumnViewRowModel::RemoveColumn(index)) return false;
  if (m_header.m_hWnd) m_header.DeleteItem(index);
  return true;
}

bool CColumnViewControl::RemoveAllColumns() {
  bool had = CColumnViewRowModel::RemoveAllColumns();
  if (m_header.m_hWnd)
    while (m_header.GetItemCount() > 0) m_header.DeleteItem(0);
  return had;
}

int32_t CColumnViewControl::GetColumnWidth(int32_t column) {
  if (!m_header.m_hWnd || column < 0 || column >= GetColumnCount()) return 0;
  int width = m_header.GetItemWidth(column);
  return width > 0 ? width : 0;
}

bool CColumnViewControl::SetColumnWidth(int32_t column, int32_t width) {
  if (!m_header.m_hWnd || column < 0 || column >= GetColumnCount()) return false;
  return m_header.SetColumnWidth(column, width) != FALSE;
}

int32_t CColumnViewControl::GetTotalColumnWidth() {
  int32_t total = 0;
  for (int32_t i = 0; i < GetColumnCount(); ++i) total += GetColumnWidth(i);
  return total;
}

// ---- sorting ----------------------------------------------------------------------------------

bool CColumnViewControl::OnHeaderClick(int column) {
  Guard guard(this);
  if (!m_header.m_hWnd) return false;
  HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  m_nDescending = m_nDescending ? 0 : 1;
  m_nSortColumn = column;
  bool result = Sort();
  SetHeaderSortArrow(column);
  ::SetCursor(old);
  Redraw();
  return result;
}

bool CColumnViewControl::SortByColumn(int column, bool ascending) {
  Guard guard(this);
  if (!m_header.m_hWnd) return false;
  m_nSortColumn = column;
  m_nDescending = ascending ? 0 : 1;
  bool result = Sort();
  SetHeaderSortArrow(column);
  Redraw();
  return result;
}

bool CColumnViewControl::SetHeaderSortArrow(int32_t column) {
  if (!m_header.m_hWnd) return false;
  m_header.SetSortedColumn(column, m_nDescending == 0);
  return true;
}

// ---- fonts ------------------------------------------------------------------------------------

int CColumnViewControl::AddFont(CFont* font) {
  if (!font) return -1;
  m_fonts.push_back(font);
  return (int)m_fonts.size() - 1;
}

bool CColumnViewControl::DeleteAllFonts() {
  if (m_fonts.empty()) return false;
  for (CFont* f : m_fonts) delete f;
  m_fonts.clear();
  return true;
}

bool CColumnViewControl::SelectFontAt(int index) {
  CFont* font = GetFontAt(index);
  if (!font || !m_bPainting) return false;
  RestoreFont();
  m_hPreviousFont = ::SelectObject(m_surface.GetDC(), font->m_hObject);
  ::SetBkMode(m_surface.GetDC(), TRANSPARENT);
  return true;
}

CFont* CColumnViewControl::GetFontAt(int index) {
  return index >= 0 && index < (int)m_fonts.size() ? m_fonts[(size_t)index] : nullptr;
}

CFont* CColumnViewControl::CreateFontWithHeight(CFont* font, int height) {
  LOGFONTA lf = {};
  if (!font || !font->m_hObject || !::GetObjectA(font->m_hObject, sizeof lf, &lf)) return nullptr;
  lf.lfHeight = height;
  lf.lfQuality = CLEARTYPE_QUALITY;
  CFont* copy = new CFont;
  if (!copy->CreateFontIndirect(&lf)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

CFont* CColumnViewControl::CreateBoldFont(CFont* font) {
  LOGFONTA lf = {};
  if (!font || !font->m_hObject || !::GetObjectA(font->m_hObject, sizeof lf, &lf)) return nullptr;
  lf.lfWeight = FW_BOLD;
  lf.lfQuality = CLEARTYPE_QUALITY;
  CFont* copy = new CFont;
  if (!copy->CreateFontIndirect(&lf)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

int32_t CColumnViewControl::GetFontHeight(int32_t fontIndex) {
  CFont* font = GetFontAt(fontIndex);
  LOGFONTA lf = {};
  if (!font || !::GetObjectA(font->m_hObject, sizeof lf, &lf)) return 0;
  return lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
}

CColumnViewTextMeasurer* CColumnViewControl::AcquireMeasurer() {
  if (!m_hWnd) return nullptr;
  HFONT listFont = (HFONT)m_font.m_hObject;
  if (m_bPainting) return new CDeviceMeasurer(m_surface.GetDC(), this, listFont);
  return new CDeviceMeasurer(m_hWnd, this, listFont);
}

void CColumnViewControl::ReleaseMeasurer(CColumnViewTextMeasurer* measurer) {
  CDeviceMeasurer* m = static_cast<CDeviceMeasurer*>(measurer);
  if (!m) return;
  if (m->OnSurface()) ::SelectObject(m->m_dc, (HFONT)m_font.m_hObject);
  delete m;
}

// ---- gradients --------------------------------------------------------------------------------

bool CColumnViewControl::ClearGradients() {
  bool held = false;
  for (CGradientStopList* list : {&m_caretGradient, &m_selectedGradient, &m_inactiveGradient, &m_alternateGradient,
                                  &m_highlightGradient})
    held = DrawingClearGradientStops(list) || held;
  return held;
}

bool CColumnViewControl::BuildGradients() {
  // The highlight band stays empty until a list asks for it (BuildHighlightGradient).
  ClearGradients();
  bool a = DrawingBuildSelectionGradients(&m_selectedGradient, &m_caretGradient, &m_inactiveGradient);
  bool b = BuildAlternateRowGradient();
  return a || b;
}

bool CColumnViewControl::BuildAlternateRowGradient() {
  if (!m_bAlternateRows) return false;
  m_alternateGradient.clear();
  return DrawingBuildTwoColorGradient(&m_alternateGradient, m_alternateTop, m_alternateBottom);
}

bool CColumnViewControl::BuildHighlightGradient() {
  m_highlightGradient.clear();
  return DrawingBuildTwoColorGradient(&m_highlightGradient, m_highlightTop, m_highlightBottom);
}

// ---- row messages and data from other programs -----------------------------------------------

bool CColumnViewControl::FromOtherThread() const {
  // A message sent from another thread (and so from any other process) is refused: the row
  // messages and the find text act on the user's data and only this program may use them.
  return (::InSendMessageEx(nullptr) & ISMEX_SEND) != 0;
}

BOOL CColumnViewControl::PreTranslateMessage(MSG* msg) {
  // A posted row message has no known sender; the program itself only sends them.
  if (msg->hwnd == m_hWnd && msg->message >= kRowMessageSelectIndex && msg->message <= kRowMessageMenuFound)
    return TRUE;
  return CNativeDisplayControl::PreTranslateMessage(msg);
}

BOOL CColumnViewControl::OnCopyData(CWnd* sender, COPYDATASTRUCT* data) {
  DWORD process = 0;
  if (sender && sender->m_hWnd) ::GetWindowThreadProcessId(sender->m_hWnd, &process);
  if (FromOtherThread() || process != ::GetCurrentProcessId()) return FALSE;
  if (!data || !data->cbData || !data->lpData) return FALSE;
  // Read no further than the given size, whether or not the text ends in a zero.
  const char* text = static_cast<const char*>(data->lpData);
  size_t length = 0;
  while (length < data->cbData && text[length]) ++length;
  std::string copy(text, length);
  m_findText.Assign(copy.c_str());
  return TRUE;
}

void CColumnViewControl::PointAtRow(const CColumnViewControlEntry* row) {
  CPoint p(row->m_rect.left + 50, (row->m_rect.top + row->m_rect.bottom) / 2);
  ClientToScreen(&p);
  ::SetCursorPos(p.x, p.y);
}

LRESULT CColumnViewControl::OnRowMessage(WPARAM, LPARAM lParam) {
  if (FromOtherThread()) return 0;
  const MSG* current = AfxGetCurrentMessage();
  Guard guard(this);
  // Every form first gives the list the focus, when it has a row to act on.
  if (GetRowRequestIndex(current->message, (int32_t)lParam) < 0) return 0;
  SetFocus();
  return HandleRowRequest(current->message, (int32_t)lParam, KeyHeld(VK_CONTROL) || KeyHeld(VK_SHIFT));
}


// ---- the context menu from the keyboard ------------------------------------------------------

// The system's default processing turns Shift+F10 and the Menu key into WM_CONTEXTMENU without a
// point (-1, -1). A right click has opened the menu on its button press already: the message
// that follows its release goes on to the parent as before.
LRESULT CColumnViewControl::OnContextMenuMessage(WPARAM, LPARAM lParam) {
  if (lParam != -1) return Default();
  if (AcceptsInput()) OpenKeyboardContextMenu();
  return 0;
}

// Shift+F10 is taken here rather than left to the default processing, which would also take
// the F10's release for the frame's menu key once the list's menu is gone (or when the list has
// none): the keyboard would land in the frame's menu instead of the list.
LRESULT CColumnViewControl::OnSysKeyDownMessage(WPARAM wParam, LPARAM lParam) {
  const bool alt = (HIWORD(lParam) & KF_ALTDOWN) != 0;
  if (wParam != VK_F10 || alt || !KeyHeld(VK_SHIFT) || !AcceptsInput()) return Default();
  SendMessage(WM_CONTEXTMENU, (WPARAM)m_hWnd, (LPARAM)-1);
  return 0;
}

void CColumnViewControl::OpenKeyboardContextMenu() {
  Guard guard(this);
  const int32_t index = PrepareKeyboardMenu();
  UpdateScrollPositions();
  Redraw();  // paints at once, which lays the rows out where they now show
  RECT client = {};
  GetRowsRect(&client, false);
  const ColumnViewRect area = {client.left, client.top, client.right, client.bottom};
  CColumnViewControlEntry* row = GetRowAt(index);
  const ColumnViewMenuPoint at = KeyboardMenuPoint(row ? &row->m_rect : nullptr, area);
  POINT screen = {at.x, at.y};
  ::ClientToScreen(m_hWnd, &screen);
  m_keyboardMenuAt = screen;
  m_bKeyboardMenu = true;
  if (row) OnSelectionChanging();
  OnContextMenu();
  m_bKeyboardMenu = false;
}

POINT CColumnViewControl::GetContextMenuPoint() const {
  if (m_bKeyboardMenu) return m_keyboardMenuAt;
  POINT at = {};
  ::GetCursorPos(&at);
  return at;
}

bool CColumnViewControl::IsShiftRightClick() const { return !m_bKeyboardMenu && KeyHeld(VK_SHIFT); }
