/*
 * Builds the test table, fills it at random and works out by itself which rows a query should
 * select. Insert, Update and Delete change the database first and then the copy in m_rows, so the
 * copy follows what the database accepted. RandomCondition makes conditions that go two ways:
 * BuildQuery hands them to the database's query, while Expected evaluates them over the copy
 * through QueryTestMatches. The two ways must read a condition alike, so a change to one of them
 * needs the same change in the other.
 */
#include "database/tests/QueryTestTable.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "database/NameId.h"
#include "database/NoSQLConditionOperator.h"
#include "database/TableColumn.h"

namespace {

const char* const kTable = "Item";

// Small domains, so that rows share values and every operator finds some rows and misses some.
const char* const kTexts[] = {"", "apple", "Apple", "Item 9", "Item 10"};
const int32_t kInt32s[] = {INT32_MIN, -2, -1, 0, 1, 2, INT32_MAX};
const int64_t kInt64s[] = {INT64_MIN, -3, 0, 1, 2, 5000000000LL, INT64_MAX};
// -0.0 and 0.0 are equal to the operators but differ in their bits, so as members of a set they
// are two keys. NaN is the reverse: no operator finds it equal, but its bits can be a member.
const double kDoubles[] = {-1.5, -0.0, 0.0, 2.5, 1e300, std::numeric_limits<double>::quiet_NaN()};
// FILETIMEs; the negative one lies after every other in FILETIME order, and 0 is "no date".
const int64_t kTimes[] = {0, 1, 130000000000000000LL, 130000000000000001LL, -5};

// N is deduced from the array. Both bounds of the distribution are included, hence N - 1.
template <typename T, size_t N>
T Pick(std::mt19937* random, const T (&values)[N]) {
  return values[std::uniform_int_distribution<size_t>(0, N - 1)(*random)];
}

// Copies the bits without converting the number: 2.5 gives 0x4004000000000000, and -0.0 gives
// INT64_MIN.
int64_t DoubleBits(double d) {
  int64_t bits;
  memcpy(&bits, &d, sizeof bits);
  return bits;
}

// An operator that is not listed matches no row. With a NaN value, kNoSQLNotEqual alone is true.
template <typename T>
bool Compare(int32_t op, T v, T c) {
  switch (op) {
    case kNoSQLEqual: return v == c;
    case kNoSQLNotEqual: return v != c;
    case kNoSQLLess: return v < c;
    case kNoSQLGreater: return v > c;
    case kNoSQLLessOrEqual: return v <= c;
    case kNoSQLGreaterOrEqual: return v >= c;
    default: return false;
  }
}

// The key a membership identifier is compared with, for a row's value of the column's type.
int64_t MemberKey(int32_t type, const QueryTestRow& row) {
  // Dates take the default. Text does not reach this, as QueryTestMatches returns before calling
  // it.
  switch (type) {
    case kColumnBool: return row.flag ? 1 : 0;
    case kColumnInt32: return row.i32;
    case kColumnInt64: return row.i64;
    case kColumnDouble: return DoubleBits(row.dbl);
    default: return row.when;
  }
}

}  // namespace

const std::vector<QueryTestColumn>& QueryTestTable::Columns() {
  static const std::vector<QueryTestColumn> columns = [] {
    std::vector<QueryTestColumn> all;
    const struct {
      const char* name;
      int32_t type;
    } types[] = {{"Text", kColumnText}, {"Flag", kColumnBool},   {"I32", kColumnInt32},
                 {"I64", kColumnInt64}, {"Dbl", kColumnDouble}, {"When", kColumnDateTime}};
    // The order is Text, TextV, TextP, Flag and so on. Create adds the columns in this order, and
    // a select without named columns is expected to return them in it.
    for (const auto& t : types) {
      all.push_back({t.name, t.type, false});
      all.push_back({std::string(t.name) + "V", t.type, true});
      all.push_back({std::string(t.name) + "P", t.type, true});
    }
    return all;
  }();
  return columns;
}

// The folder has to be known before Create opens the database.
QueryTestTable::QueryTestTable() { m_db.SetDatabaseFolder(CKeelString(m_folder.Path().c_str())); }

// Closes the database while its folder still exists: m_folder is declared before m_db and so is
// destroyed after it.
QueryTestTable::~QueryTestTable() { m_db.Close(); }

bool QueryTestTable::Create() {
  if (!m_db.Open() || !m_db.CreateTable(kTable)) return false;
  for (const QueryTestColumn& c : Columns()) {
    // The last letter decides the form, which works because no plain name ends in P. "I32P" is
    // indexed with pair set, "I32V" is indexed without it, and "I32" has no index.
    bool pair = c.name.back() == 'P';
    if (!m_db.AddColumn(kTable, c.name.c_str(), c.type, c.indexed, pair)) return false;
  }
  CTableManager* table = m_db.FindTable(kTable);
  return table && table->Open();
}

// Sets the row's value in all three forms of each column. The call stands before "&& ok" so that
// the remaining columns are still set after one fails.
bool QueryTestTable::SetValues(int32_t number, const QueryTestRow& row) {
  bool ok = true;
  for (const QueryTestColumn& c : Columns()) {
    CKeelString name(c.name.c_str());
    switch (c.type) {
      case kColumnText: ok = m_db.SetTextValue(number, name, row.text.c_str()) && ok; break;
      case kColumnBool: ok = m_db.SetBoolValue(number, name, row.flag) && ok; break;
      case kColumnInt32: ok = m_db.SetInt32Value(number, name, row.i32) && ok; break;
      case kColumnInt64: ok = m_db.SetInt64Value(number, name, row.i64) && ok; break;
      case kColumnDouble: ok = m_db.SetDoubleValue(number, name, row.dbl) && ok; break;
      default: ok = m_db.SetDateTimeValue(number, name, row.when) && ok; break;
    }
  }
  return ok;
}

int64_t QueryTestTable::Insert(const QueryTestRow& row) {
  int32_t number = -1;
  if (!m_db.PrepareNewRow(kTable, &number) || !SetValues(number, row)) return -1;
  int64_t id = m_db.InsertRow(number);
  // The copy takes the row only once the database has given it an identifier; -1 reports a failure
  // at any step.
  if (id != -1) m_rows[id] = row;
  return id;
}

bool QueryTestTable::Update(int64_t id, const QueryTestRow& row) {
  int32_t number = -1;
  if (!m_db.PrepareRowForUpdate(kTable, id, &number) || !SetValues(number, row) ||
      !m_db.CommitRow(number))
    return false;
  // Reached after a successful commit, so a failed update leaves the old row in the copy.
  m_rows[id] = row;
  return true;
}

bool QueryTestTable::Delete(int64_t id) {
  if (!m_db.DeleteRow(kTable, id)) return false;
  m_rows.erase(id);
  return true;
}

QueryTestRow QueryTestTable::RandomRow(std::mt19937* random) const {
  QueryTestRow row;
  // The fields draw from one generator in this order, so moving a line changes the rows that a
  // given seed produces.
  row.text = Pick(random, kTexts);
  row.flag = (*random)() % 2 == 0;
  row.i32 = Pick(random, kInt32s);
  row.i64 = Pick(random, kInt64s);
  row.dbl = Pick(random, kDoubles);
  row.when = Pick(random, kTimes);
  return row;
}

bool QueryTestTable::FillRandomly(std::mt19937* random, int count) {
  for (int i = 0; i < count; ++i)
    if (Insert(RandomRow(random)) == -1) return false;
  // The identifiers are gathered first, because Delete erases from m_rows and would invalidate an
  // iterator running over it.
  std::vector<int64_t> ids;
  for (const auto& entry : m_rows) ids.push_back(entry.first);
  for (int64_t id : ids) {
    // About one row in six is deleted and one in six updated: of 300 rows, some 50 each.
    uint32_t fate = (*random)() % 6;
    if (fate == 0 && !Delete(id)) return false;
    if (fate == 1 && !Update(id, RandomRow(random))) return false;
  }
  return true;
}

QueryTestCondition QueryTestTable::RandomCondition(std::mt19937* random) const {
  // A code that stands twice, as 13 does, is drawn twice as often.
  static const int32_t kOps[] = {0, 1, 2, 3, 4, 5, 13, 13, 7};
  QueryTestCondition c;
  const std::vector<QueryTestColumn>& columns = Columns();
  // The upper bound is one past the last column, and that extra number stands for the row
  // identifier.
  size_t pick = std::uniform_int_distribution<size_t>(0, columns.size())(*random);
  if (pick == columns.size()) {
    c.rowId = true;
    c.column = {kRowIdColumnName, kColumnInt64, false};
  } else {
    c.column = columns[pick];
  }
  c.op = Pick(random, kOps);
  // 0 comes up two times in three; the next line turns half of the ones into 2.
  c.connector = std::uniform_int_distribution<int32_t>(0, 2)(*random) == 0 ? 1 : 0;
  if (c.connector == 1 && (*random)() % 2 == 0) c.connector = 2;  // any nonzero code adds
  // Reaches two past the largest live identifier, so some conditions miss: with 200 as the
  // largest, values run from -1 to 202.
  int64_t lastId = m_rows.empty() ? 3 : m_rows.rbegin()->first + 2;
  auto value = [&]() -> int64_t {
    if (c.rowId) return std::uniform_int_distribution<int64_t>(-1, lastId)(*random);
    switch (c.column.type) {
      case kColumnBool: return (*random)() % 2;
      case kColumnInt32: return Pick(random, kInt32s);
      case kColumnInt64: return Pick(random, kInt64s);
      case kColumnDouble: return DoubleBits(Pick(random, kDoubles));
      case kColumnDateTime: return Pick(random, kTimes);
      default: return 0;
    }
  };
  if (c.op == kNoSQLInclusion) {
    // Drawn members can repeat and merge in the set, and there may be none, in which case no row
    // matches.
    int members = std::uniform_int_distribution<int>(0, 3)(*random);
    for (int i = 0; i < members; ++i) c.members.insert(value());
  } else {
    c.value = value();
  }
  return c;
}

bool QueryTestTable::BuildQuery(const std::vector<QueryTestCondition>& conditions) {
  CNoSQLWhereClauseManager* query = m_db.GetQuery();
  if (!m_db.ResetQuery() || !query->SetTable(kTable)) return false;
  for (size_t i = 0; i < conditions.size(); ++i) {
    const QueryTestCondition& c = conditions[i];
    CKeelString name(c.column.name.c_str());
    // The operator goes between two conditions, so the first one's connector is not used; Expected
    // ignores it too.
    if (i > 0 && !query->AddLogicalOperator(c.connector)) return false;
    bool added = false;
    if (c.op == kNoSQLInclusion) {
      added = query->AddInclusionCondition(name);
      // The values follow the condition they belong to, and none are added after a refusal. For a
      // double column they are bit patterns.
      for (int64_t member : c.members) added = added && query->AddInclusionValue(member);
    } else if (c.column.type == kColumnInt32) {
      added = query->AddInt32Condition(name, c.op, static_cast<int32_t>(c.value));
    } else if (c.column.type == kColumnInt64) {
      added = query->AddInt64Condition(name, c.op, c.value);
    } else if (c.column.type == kColumnDateTime) {
      added = query->AddDateTimeCondition(name, c.op, c.value);
    } else {
      // Text, bool and double conditions other than membership carry no value of their own.
      added = query->AddSegment(name, c.op) != nullptr;
    }
    if (!added) return false;
  }
  return true;
}

bool QueryTestMatches(const QueryTestCondition& c, int64_t id, const QueryTestRow& row) {
  if (c.rowId) {
    if (c.op == kNoSQLInclusion) return c.members.count(id) > 0;
    return Compare(c.op, id, c.value);
  }
  int32_t type = c.column.type;
  // A text condition selects no row, whatever its operator.
  if (type == kColumnText) return false;
  if (c.op == kNoSQLInclusion) return c.members.count(MemberKey(type, row)) > 0;
  switch (type) {
    // BuildQuery passes no value for bool and double conditions, so both compare with zero here:
    // kNoSQLGreater on Flag selects the rows where it is true.
    case kColumnBool: return Compare<int>(c.op, row.flag ? 1 : 0, 0);
    case kColumnInt32: return Compare(c.op, row.i32, static_cast<int32_t>(c.value));
    case kColumnInt64: return Compare(c.op, row.i64, c.value);
    case kColumnDouble: return Compare(c.op, row.dbl, 0.0);
    default:
      // Unsigned, so that -5 counts as later than the other dates.
      return Compare(c.op, static_cast<uint64_t>(row.when), static_cast<uint64_t>(c.value));
  }
}

std::set<int64_t> QueryTestTable::Expected(
    const std::vector<QueryTestCondition>& conditions) const {
  std::set<int64_t> matched;
  // Without conditions all live rows are selected; the loop below would leave the set empty.
  if (conditions.empty()) {
    for (const auto& entry : m_rows) matched.insert(entry.first);
    return matched;
  }
  for (size_t i = 0; i < conditions.size(); ++i) {
    const QueryTestCondition& c = conditions[i];
    // Conditions apply strictly from left to right, without precedence. Say rows 1, 2 and 3 hold
    // 0, 1 and 2: "greater than 0" gives {2, 3}, connector 0 with "less than 2" narrows it to {2},
    // and connector 2 with "equal to 0" adds row 1, giving {1, 2}.
    bool narrow = i > 0 && c.connector == 0;
    std::set<int64_t> next = narrow ? std::set<int64_t>() : matched;
    for (const auto& entry : m_rows) {
      bool meets = QueryTestMatches(c, entry.first, entry.second);
      if (narrow ? (meets && matched.count(entry.first)) : meets) next.insert(entry.first);
    }
    matched.swap(next);
  }
  return matched;
}
