#pragma once
// CEntryBase: what every record of a finance table has, its row identifier and the moment the
// object was built. Records are plain value holders; whoever empties the map that holds them
// deletes them through the virtual destructor.

#include <cstdint>

class CEntryBase {
 public:
  CEntryBase();
  // Built at a "now" the caller read once for many records (a load's).
  explicit CEntryBase(int64_t now);
  virtual ~CEntryBase();

  // Row identifier; -1 while the record stands for no row.
  int64_t ID;
  // FILETIME (UTC) of construction; not stored.
  int64_t ConstructionTime;
};
