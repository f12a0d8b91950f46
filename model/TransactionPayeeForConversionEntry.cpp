/*
 * Starts a conversion row with ID -1 and an empty name.
 */
#include "model/TransactionPayeeForConversionEntry.h"

CTransactionPayeeForConversionEntry::CTransactionPayeeForConversionEntry() : ID(-1) {}

CTransactionPayeeForConversionEntry::~CTransactionPayeeForConversionEntry() {}
