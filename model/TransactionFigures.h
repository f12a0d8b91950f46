#pragma once
// CTransactionFigures: the columns of a transaction that reports and charts add up, as a plain
// value without texts, so that a book's worth of them loads into one array. Field names follow
// CTransactionEntry; the texts (payment type and memo) are read per row only where a list shows
// them.

#include <cstdint>
#include <vector>

struct CTransactionFigures {
  int64_t ID = -1;
  int64_t AccountID = -1;
  int64_t ServiceDate = 0;
  int64_t PayeeID = -1;
  int64_t CategoryID = -1;
  double Amount = 0.0;
  int32_t TransactionType = 0;
  int32_t Check = 0;
  // The account's balance after this transaction, worked out by a chart that needs it; not stored.
  double RunningBalance = 0.0;
};

// The transaction order's numeric keys: service date, a deposit before any other type at the
// same instant, check number (none counting as 0), then row identifier. Its text keys (payee
// name, payment type) are left out, since figures carry no texts: transactions of one instant and
// check number keep row order instead.
void SortTransactionFigures(std::vector<CTransactionFigures>* figures);
