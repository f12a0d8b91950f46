// The single-document template: it creates an empty document and the main frame (by their
// run-time classes) for the resource id that names the frame's menu, icon and title.
#pragma once

#include "platform/framework/FrameWnd.h"

class CDocument : public CCmdTarget {
  DECLARE_DYNCREATE(CDocument)
 public:
  virtual BOOL OnNewDocument() { return TRUE; }
  CDocTemplate* m_pDocTemplate = nullptr;
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  virtual void OnDraw(CDC*) {}
  CDocument* GetDocument() const { return m_pDocument; }
  void PostNcDestroy() override;
  CDocument* m_pDocument = nullptr;
  bool m_bAutoDelete = false;
};

class CDocTemplate : public CCmdTarget {
 public:
  CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
               const CRuntimeClass* pViewClass);
  ~CDocTemplate() override;
  // Makes a new empty document and its frame; null when either cannot be created.
  virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;

 protected:
  UINT m_nIDResource;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
};

class CSingleDocTemplate : public CDocTemplate {
 public:
  using CDocTemplate::CDocTemplate;
  ~CSingleDocTemplate() override;
  CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;

 private:
  CDocument* m_pOnlyDoc = nullptr;  // owned
};
