// CTotalsForTransactionsDialog: "Selected Transaction Information", the figures of a selection of
// amounts in two columns, one per direction of money (a checking account's payments and
// deposits): how many, total, average, highest and lowest, and the difference of the two totals
// when both columns hold money. It computes nothing: the opener gives both columns' values and
// captions. Used by every list that totals its selection (the account ledger, the reports).
#pragma once

#include "foundation/KeelString.h"
#include "platform/framework/Gdi.h"
#include "shell/LedgerineDialogs.h"
#include "shell/core/TotalsFigures.h"
#include "ui/StaticField.h"

class CTotalsForTransactionsDialog : public CLedgerineNonResizableDialog {
 public:
  explicit CTotalsForTransactionsDialog(CWnd* parent);

  void SetFirstColumnCaption(const CKeelString& caption) { m_firstCaption = caption; }
  void SetSecondColumnCaption(const CKeelString& caption) { m_secondCaption = caption; }
  void SetFirstColumn(const STotalsColumn& values) { m_first = values; }
  void SetSecondColumn(const STotalsColumn& values) { m_second = values; }
  // Both columns in one call: count, total, average, high and low of each.
  void SetValues(int32_t firstCount, double firstTotal, double firstAverage, double firstHigh, double firstLow,
                 int32_t secondCount, double secondTotal, double secondAverage, double secondHigh,
                 double secondLow);

  BOOL OnInitDialog() override;
  bool IsDifferenceShown() const { return m_bDifferenceShown; }

 protected:
  void OnPaint();
  void ShowField(CStaticField* field, int id, const CKeelString& text);

  CKeelString m_firstCaption;
  CKeelString m_secondCaption;
  STotalsColumn m_first;
  STotalsColumn m_second;
  bool m_bDifferenceShown = false;
  CFont m_captionFont;
  CStaticField m_fields[13];
  DECLARE_MESSAGE_MAP()
};
