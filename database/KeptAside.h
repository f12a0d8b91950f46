#pragma once
// What the engine keeps of a table whose data it found damaged, before the repair that follows
// (indexes rebuilt from the rows that are left, rows whose records do not read removed), so
// that the repair loses nothing more: a folder beside the table's files, "Table_<n>_damaged_<k>"
// (k from 1, the first that is free), holding
//   - a copy of each of the table's files as it stood when the damage was found (the old index
//     files are the last record of rows that the dictionary lost, and the data file still holds
//     their records);
//   - "Row_<id>.dat" for each row set aside because its record did not read: the bytes the data
//     file held of it;
//   - "Damage.dat", the report, written last, so that a report always describes a whole set:
//       OFFSET  SIZE  FIELD
//            0    50  signature "DamageReport", zero-padded
//           50     4  int32 version = 1
//           54     4  int32 integrity code of the damage (IntegrityCheck.h)
//           58     8  int64 rows lost, changed or set aside
//           66     8  int64 FILETIME (UTC) when it was found
// The folder stays until the user moves it away: while a report is there every integrity check
// tells of it, so that a repaired book is not taken for a sound one, nor backed up as one.

#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"

class CTableManager;

static const int32_t kDamageReportSize = 74;
static const int32_t kDamageReportVersion = 1;

// Damage to a table's data that a check found, or that a folder kept aside reports.
struct SDataDamage {
  int32_t code = 0;  // 0: none
  int64_t rows = 0;
  CKeelString table;   // the table's name
  CKeelString folder;  // where the table's files as they were are kept, with its separator
  bool earlier = false;  // reported by a folder that an earlier check or repair kept aside
};

class CKeptAside {
 public:
  // Makes the table's next free folder and copies every file of the table into it, the stores'
  // files through their own handles. False when the folder could not be made or a copy failed.
  // The caller holds the table's lock.
  bool Begin(CTableManager* table);
  // The bytes of a record set aside, as "Row_<id>.dat" (none at all for a record the data file
  // does not reach).
  bool AddRow(int64_t row, const uint8_t* bytes, int32_t size);
  // Writes the report; true once it is durable.
  bool Finish(int32_t code, int64_t rows);
  // Begin and Finish, for damage that sets no row aside.
  bool Keep(CTableManager* table, int32_t code, int64_t rows) {
    return Begin(table) && Finish(code, rows);
  }
  const CKeelString& GetFolder() const { return m_folder; }

 private:
  bool CopyTableFiles(CTableManager* table);

  CKeelString m_folder;
  bool m_bBegun = false;
};

// The reports of the folders kept aside in the database folder (with its separator), in the
// order of tables (whose numbers name the folders and whose names the reports take), then of k.
std::vector<SDataDamage> FindKeptDamage(const CKeelString& databaseFolder,
                                        const std::vector<CTableManager*>& tables);
