#pragma once
// CTransactionPayeeForConversionEntry: a row of an older layout that kept the payee as text,
// carried through the upgrade that turns those texts into "Payee" rows.

#include <cstdint>

#include "foundation/KeelString.h"

class CTransactionPayeeForConversionEntry {
 public:
  CTransactionPayeeForConversionEntry();
  virtual ~CTransactionPayeeForConversionEntry();

  void SetPayeeName(CKeelString name) { PayeeName = name; }

  int64_t ID;
  CKeelString PayeeName;
};
