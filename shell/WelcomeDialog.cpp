/*
 * Paints a welcome text with icons on a panel and sizes the dialog around it.
 * CWelcomeDialog::OnInitDialog gives the display its frame and top offset before Create, since
 * BuildLines makes no lines without a frame and the offset enters both measuring and painting.
 * Create loads the fonts, icons and picture, after which FitToContent can measure the text and
 * enlarge the dialog. MeasureContent and OnPaint step through m_lines with the same fonts and
 * spacing and share ImageX, so a change to the layout in one has to be made in the other.
 */
#include "shell/WelcomeDialog.h"

#include <string>

#include "platform/helpers/SystemHelpers.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/MainFrame.h"

namespace {

const int kImageSize = 20;
const COLORREF kPanelColour = RGB(238, 238, 244);

// The caller owns the font and must delete it; the display does so in its destructor.
HFONT MakeFont(int height) {
  return ::CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, "MS Shell Dlg");
}

// Measures in whatever font is selected into dc, so callers select the line's own font first.
SIZE TextSize(HDC dc, const CKeelString& text) {
  CKeelString copy(text);
  const char* narrow = copy.GetNarrowText();
  SIZE size = {};
  ::GetTextExtentPoint32A(dc, narrow, (int)strlen(narrow), &size);
  return size;
}

// Where a line's icon goes: centred in the line's run of blanks, or after its text. The places
// were laid out for one font (planned is the x meant for it); measuring keeps the icon off the
// words in whatever font the system gives.
int ImageX(HDC dc, int textX, const CKeelString& line, int planned) {
  CKeelString copy(line);
  const std::string text = copy.GetNarrowText();
  const size_t run = text.find("     ", 1);
  // Five blanks or more count as a gap for the icon only after the first word; blanks that begin
  // the line are its indent, and such a line takes the placing after the text.
  if (run != std::string::npos && run > text.find_first_not_of(' ')) {
    size_t end = text.find_first_not_of(' ', run);
    if (end == std::string::npos) end = text.size();
    const int before = TextSize(dc, CKeelString(text.substr(0, run).c_str())).cx;
    const int blanks = TextSize(dc, CKeelString(text.substr(run, end - run).c_str())).cx;
    // With textX 10, 80 pixels of text before the gap and a gap of 50, the icon starts at 10 + 80
    // + (50 - 20) / 2 = 105, leaving 15 pixels on either side.
    return textX + before + (blanks - kImageSize) / 2;
  }
  // With textX 10 and planned 350, a text 300 wide ends in 316 and the icon stays at 350; a text
  // 360 wide pushes it to 376.
  const int after = textX + TextSize(dc, line).cx + 6;
  return after > planned ? after : planned;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWelcomeDisplay, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CWelcomeDisplay::~CWelcomeDisplay() {
  if (m_titleFont != nullptr) ::DeleteObject(m_titleFont);
  if (m_textFont != nullptr) ::DeleteObject(m_textFont);
  if (m_picture != nullptr) ::DeleteObject(m_picture);
}

void CWelcomeDisplay::BuildLines() {
  m_lines.clear();
  m_imageLocations.clear();
  if (m_pMainFrame == nullptr) return;
  CKeelString title;
  title.LoadString(IDS_WELCOME_TITLE);
  m_lines.push_back(title);
  // Without a title neither further lines nor icons are added.
  if (!title.IsEmpty()) {
    // The string ids must run on without a break from the title to IDS_WELCOME_LAST. An id with no
    // text adds no line, so the lines after it move up.
    for (UINT id = IDS_WELCOME_TITLE + 1; id <= IDS_WELCOME_LAST; ++id) {
      CKeelString line;
      if (line.LoadString(id) && !line.IsEmpty()) m_lines.push_back(line);
    }
    // The icons of Add Account and Add Transaction, in the blank runs left for them.
    AddImageLocation(3, 400, 7);
    // The first argument is a position in m_lines, the title being 0, and not a string id. Adding
    // or removing a string before these lines means adjusting the numbers.
    AddImageLocation(6, 350, 10);
  }
  if (IsWindowValid()) Invalidate();
}

bool CWelcomeDisplay::AddImageLocation(int32_t line, int32_t x, int32_t image) {
  // The first icon given to a line stays; a second is refused.
  if (m_imageLocations.count(line) != 0) return false;
  m_imageLocations[line] = {x, image};
  return true;
}

bool CWelcomeDisplay::Create(CWnd* parent) {
  if (parent == nullptr) return false;
  // The window does not exist yet, so BuildLines skips its own repaint here; the Invalidate at the
  // end of Create makes up for it.
  BuildLines();
  if (!CWnd::Create("STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                    parent, 0xFFFF)) {
    return false;
  }
  // The images are cut at kImageSize, the width ImageX and MeasureContent reckon with.
  CreateImageListFromBitmap(IDR_MAINFRAME, &m_images, kImageSize);
  m_titleFont = MakeFont(24);
  m_textFont = MakeFont(16);
  m_picture = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_ABOUT_BANNER), IMAGE_BITMAP, 0, 0, 0);
  CRect client;
  parent->GetClientRect(&client);
  MoveWindow(0, 0, client.Width(), client.Height(), TRUE);
  Invalidate();
  return true;
}

SIZE CWelcomeDisplay::MeasureContent() {
  // The result is the right and bottom edge the content reaches, counted from the display's
  // top-left corner and so including m_nTopOffset.
  SIZE reach = {0, 0};
  if (!IsWindowValid()) return reach;
  HDC dc = ::GetDC(m_hWnd);
  int y = m_nTopOffset + 10;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    HGDIOBJ oldFont = ::SelectObject(dc, i == 0 ? m_titleFont : m_textFont);
    const SIZE size = TextSize(dc, m_lines[i]);
    // The title is centred; the others start at 10. Both keep 10 pixels clear on the right.
    int right = i == 0 ? size.cx + 20 : 10 + size.cx + 10;
    auto image = m_imageLocations.find((int32_t)i);
    if (image != m_imageLocations.end()) {
      // An icon may stand beyond the end of its text, and then it sets the width needed.
      const int imageRight = ImageX(dc, 10, m_lines[i], image->second.x) + kImageSize + 10;
      if (imageRight > right) right = imageRight;
    }
    if (right > reach.cx) reach.cx = right;
    reach.cy = y + size.cy;
    ::SelectObject(dc, oldFont);
    // Lines are 16 pixels apart, with 2 more below the title: at offset 60 a title 24 high starts
    // at 70 and the next line at 112. The gap after the last line is not part of reach.cy.
    y += size.cy + 16 + (i == 0 ? 2 : 0);
  }
  ::ReleaseDC(m_hWnd, dc);
  return reach;
}

void CWelcomeDisplay::FitToParent() {
  CWnd* parent = GetParent();
  if (!IsWindowValid() || parent == nullptr) return;
  CRect client;
  parent->GetClientRect(&client);
  MoveWindow(0, 0, client.Width(), client.Height(), TRUE);
}

void CWelcomeDisplay::OnPaint() {
  PAINTSTRUCT paint;
  HDC window = ::BeginPaint(m_hWnd, &paint);
  RECT client = {};
  ::GetClientRect(m_hWnd, &client);
  // Everything is drawn into a bitmap in memory and copied to the window in one go, so the layers
  // do not flicker as they cover one another.
  HDC dc = ::CreateCompatibleDC(window);
  HBITMAP surface = ::CreateCompatibleBitmap(window, client.right, client.bottom);
  HGDIOBJ oldBitmap = ::SelectObject(dc, surface);
  HBRUSH background = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  ::FillRect(dc, &client, background);
  ::DeleteObject(background);

  // The panel behind the text, then the picture across the top.
  HBRUSH panel = ::CreateSolidBrush(kPanelColour);
  HPEN outline = ::CreatePen(PS_SOLID, 1, kPanelColour);
  HGDIOBJ oldBrush = ::SelectObject(dc, panel), oldPen = ::SelectObject(dc, outline);
  ::RoundRect(dc, 0, 0, client.right, client.bottom, 8, 8);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(panel);
  ::DeleteObject(outline);
  if (m_picture != nullptr) {
    // StretchBlt reads from a device context, so the picture needs one of its own to be selected
    // into.
    HDC pictureDc = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(pictureDc, m_picture);
    BITMAP info = {};
    ::GetObjectA(m_picture, sizeof info, &info);
    // Across the whole width, also when the dialog grew for its text.
    const int width = client.right > info.bmWidth ? client.right : info.bmWidth;
    ::SetStretchBltMode(dc, HALFTONE);
    ::StretchBlt(dc, 0, 0, width, info.bmHeight, pictureDc, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    ::SelectObject(pictureDc, old);
    ::DeleteDC(pictureDc);
  }

  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  int y = m_nTopOffset + 10;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    HGDIOBJ oldFont = ::SelectObject(dc, i == 0 ? m_titleFont : m_textFont);
    const SIZE size = TextSize(dc, m_lines[i]);
    int x = 10;
    // In a client area 500 wide a title of 300 starts at 100. One of 490 would leave less than 10
    // pixels at each side, so it starts at 10 like the other lines.
    if (i == 0 && size.cx < client.right - 20) x = (client.right - size.cx) / 2;
    auto image = m_imageLocations.find((int32_t)i);
    if (image != m_imageLocations.end() && m_images.m_hImageList != nullptr) {
      // Raised by 3 pixels, a 20-pixel icon beside text 16 high reaches 3 pixels above it and 1
      // below.
      ImageList_Draw(m_images.m_hImageList, image->second.image, dc, ImageX(dc, x, m_lines[i], image->second.x), y - 3,
                     ILD_TRANSPARENT);
    }
    CKeelString copy(m_lines[i]);
    const char* narrow = copy.GetNarrowText();
    ::TextOutA(dc, x, y, narrow, (int)strlen(narrow));
    ::SelectObject(dc, oldFont);
    y += size.cy + 16 + (i == 0 ? 2 : 0);
  }

  ::BitBlt(window, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(surface);
  ::DeleteDC(dc);
  ::EndPaint(m_hWnd, &paint);
}

CWelcomeDialog::CWelcomeDialog(CWnd* parent) : CLedgerineNonResizableDialog(IDD_WELCOME, parent) {}

BOOL CWelcomeDialog::OnInitDialog() {
  // The cast is unchecked: m_pFrame must point to a CApplicationMainFrame or be null.
  m_pMainFrame = (CApplicationMainFrame*)m_pFrame;
  CLedgerineNonResizableDialog::OnInitDialog();
  // Without a frame the dialog stays as the template made it, with no display, and TRUE leaves the
  // focus to Windows.
  if (m_pFrame == nullptr) return TRUE;
  m_display.m_pMainFrame = m_pFrame;
  m_display.m_pOwner = this;
  // Starts the title at y 70, leaving the top of the display to the picture.
  m_display.m_nTopOffset = 60;
  m_display.Create(this);
  FitToContent();
  // The OK button stays above the display.
  HWND ok = ::GetDlgItem(m_hWnd, IDOK);
  ::SetWindowPos(ok, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetFocus(ok);
  // FALSE keeps the focus just set on OK; TRUE would let Windows move it to the default control.
  return FALSE;
}

void CWelcomeDialog::FitToContent() {
  // The template's size was laid out for one font; the system's may be wider or taller.
  const int kMargin = 12;
  HWND ok = ::GetDlgItem(m_hWnd, IDOK);
  if (ok == nullptr) return;
  RECT button = {};
  ::GetWindowRect(ok, &button);
  const int buttonWidth = button.right - button.left, buttonHeight = button.bottom - button.top;
  const SIZE content = m_display.MeasureContent();
  CRect client;
  GetClientRect(&client);
  const int width = content.cx > client.Width() ? content.cx : client.Width();
  // Text ending at 300 and a button 24 high need 300 + 12 + 24 + 12 = 348. The dialog only ever
  // grows here, as the template's size is the minimum.
  const int needed = content.cy + kMargin + buttonHeight + kMargin;
  const int height = needed > client.Height() ? needed : client.Height();
  if (width != client.Width() || height != client.Height()) {
    CRect window;
    GetWindowRect(&window);
    // SetWindowPos takes the outer size, so the growth of the client area is added to it: a window
    // 416 wide with a client area of 400 becomes 466 when 450 are needed.
    SetWindowPos(nullptr, 0, 0, window.Width() + width - client.Width(), window.Height() + height - client.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_display.FitToParent();
    // The window grew to the right and downwards only, so it is centred again.
    CenterWindow();
  }
  // OK centred below the text.
  ::SetWindowPos(ok, nullptr, (width - buttonWidth) / 2, height - kMargin - buttonHeight, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
