#include "database/NameId.h"

#include <cstdint>

int64_t GetNameId(const CKeelString& name) {
  if (name.GetLength() == 0) return 0;
  CKeelString upper(name);
  upper.MakeUpper();
  int64_t hash = upper.GetHash();
  if (hash == INT64_MIN) return INT64_MAX;  // the one hash whose negation does not exist
  return hash < 0 ? -hash : hash;
}
