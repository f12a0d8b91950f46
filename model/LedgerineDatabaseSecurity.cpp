// Table "Security": the login switch and the password digest in the table's single row.

#include "database/EngineLock.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/PasswordDigest.h"

namespace {
// Keeps the login switch and the password digest in one row. Setters look up that row's
// identifier, prepare it, set one column and commit; they never insert, so they fail until the
// default row exists. Readers select the table, use row 0 and then empty m_results. A password
// passes through here only to be turned into a digest or checked against the stored one.
const char kSecurity[] = "Security";
const char kPasswordHash[] = "PasswordHash";
const char kSecurityEnabled[] = "SecurityEnabled";
}  // namespace

// Inserts without looking for an existing row; the schema check calls it only for a newly created
// table or one whose row count is 0.
bool CLedgerineDatabaseInterface::AddDefaultSecurityRow() {
  CEngineLockScope lock(GetLock());
  int32_t number = 0;
  if (!PrepareNewRow(kSecurity, &number)) return false;
  SetTextValue(number, kPasswordHash, "");
  SetBoolValue(number, kSecurityEnabled, true);
  return InsertRowWithTimestamps(number) != -1;
}

bool CLedgerineDatabaseInterface::SetSecurityEnabled(bool enabled) {
  CEngineLockScope lock(GetLock());
  const int64_t id = FindSingleRowId(kSecurity);
  int32_t number = 0;
  if (id == -1 || !PrepareRowForUpdate(kSecurity, id, &number)) return false;
  // A value that could not be set ends the call before the commit, so the row does not get a new
  // modification stamp for a change that was not made.
  if (!SetBoolValue(number, kSecurityEnabled, enabled)) return false;
  return CommitRowWithTimestamp(number);
}

// False means either that no database is open or that the row holds a readable false. A failed
// select, an empty table or an unreadable value all give true.
bool CLedgerineDatabaseInterface::IsSecurityEnabled() {
  CEngineLockScope lock(GetLock());
  if (!IsOpen()) return false;
  bool enabled = true;
  if (SelectAll(kSecurity, nullptr)) {
    if (m_results.GetRowCount() > 0 && !m_results.GetBoolValue(0, kSecurityEnabled, &enabled)) {
      enabled = true;
    }
    m_results.RemoveAll();
  }
  return enabled;
}

// Takes digests of the current format only, so an old one cannot be written back.
bool CLedgerineDatabaseInterface::SetPasswordHash(const CKeelString& digest) {
  CEngineLockScope lock(GetLock());
  if (digest.IsEmpty() || !CPasswordDigest::IsCurrentDigest(digest)) return false;
  const int64_t id = FindSingleRowId(kSecurity);
  int32_t number = 0;
  if (id == -1 || !PrepareRowForUpdate(kSecurity, id, &number)) return false;
  if (!SetTextValue(number, kPasswordHash, digest)) return false;
  return CommitRowWithTimestamp(number);
}

bool CLedgerineDatabaseInterface::ClearPasswordHash() {
  CEngineLockScope lock(GetLock());
  const int64_t id = FindSingleRowId(kSecurity);
  int32_t number = 0;
  if (id == -1 || !PrepareRowForUpdate(kSecurity, id, &number)) return false;
  if (!SetTextValue(number, kPasswordHash, "")) return false;
  return CommitRowWithTimestamp(number);
}

// Drops the success flag; a caller that must tell a failed read from a stored value needs the
// other overload.
CKeelString CLedgerineDatabaseInterface::GetPasswordHash() {
  CKeelString digest;
  GetPasswordHash(&digest);
  return digest;
}

bool CLedgerineDatabaseInterface::GetPasswordHash(CKeelString* digest) {
  CEngineLockScope lock(GetLock());
  if (digest == nullptr) return false;
  *digest = "";
  if (!SelectAll(kSecurity, nullptr)) return false;
  // The row count is tested first, so row 0 is read only if there is one.
  const bool read = m_results.GetRowCount() > 0 && m_results.GetTextValue(0, kPasswordHash, digest);
  if (!read) *digest = "";
  m_results.RemoveAll();
  return read;
}

// Makes the digest first; if that fails, the stored one stays untouched.
bool CLedgerineDatabaseInterface::SetPassword(const CKeelString& password) {
  CKeelString digest;
  if (!CPasswordDigest::Make(password, m_nPasswordIterations, &digest)) return false;
  return SetPasswordHash(digest);
}

// Holds the lock across the read, the check and the rewrite, so the digest replaced is the one
// just checked. The methods it calls take the lock again, which relies on one thread being able to
// nest it.
bool CLedgerineDatabaseInterface::VerifyPassword(CKeelString password) {
  CEngineLockScope lock(GetLock());
  const CKeelString stored = GetPasswordHash();
  if (!CPasswordDigest::Verify(password, stored)) return false;
  // The old unsalted digest gave the password away to anyone who read the file; now that the
  // password is known to be right, store it in the salted form. A failed rewrite keeps the old
  // digest, which still verifies, so the login stands.
  if (CPasswordDigest::IsLegacyDigest(stored)) SetPassword(password);
  return true;
}
