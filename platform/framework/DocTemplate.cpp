/*
 * Builds a document, its frame and its view from run-time classes, and settles who deletes them.
 * The template owns the document, while frames and views marked m_bAutoDelete delete themselves in
 * PostNcDestroy, after their windows are gone. OpenDocumentFile passes the view class and the
 * document to the frame through a CCreateContext.
 */
#include "platform/framework/DocTemplate.h"

#include "platform/framework/WinApp.h"

IMPLEMENT_DYNCREATE(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)

void CView::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

CSingleDocTemplate::~CSingleDocTemplate() { delete m_pOnlyDoc; }

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR, BOOL) {
  // The cast is unchecked, so the class given to the template must derive from CDocument.
  CDocument* doc = m_pDocClass ? static_cast<CDocument*>(m_pDocClass->CreateObject()) : nullptr;
  if (!doc) return nullptr;
  doc->m_pDocTemplate = this;
  CFrameWnd* frame = m_pFrameClass ? static_cast<CFrameWnd*>(m_pFrameClass->CreateObject()) : nullptr;
  if (!frame) {
    delete doc;
    return nullptr;
  }
  CCreateContext context;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pCurrentDoc = doc;
  context.m_pNewDocTemplate = this;
  CWinApp* app = AfxGetApp();
  // Set before LoadFrame so that code running during window creation already finds the main
  // window.
  if (app && !app->m_pMainWnd) app->m_pMainWnd = frame;
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW, nullptr, &context)) {
    if (app && app->m_pMainWnd == frame) app->m_pMainWnd = nullptr;
    delete frame;  // not yet self-deleting, also when its window was made and destroyed
    delete doc;
    return nullptr;
  }
  // Set only after LoadFrame has succeeded: set earlier, a window destroyed during a failed
  // creation would delete the frame, and the failure branch would delete it again.
  frame->m_bAutoDelete = true;
  if (!doc->OnNewDocument()) {
    delete doc;
    return nullptr;
  }
  delete m_pOnlyDoc;
  m_pOnlyDoc = doc;
  return doc;
}
