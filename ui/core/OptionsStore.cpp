/*
 * Turns a tree of typed option entities into one little-endian blob and back, and gives callers
 * getters and setters over that tree. A load checks the version, empties the store and takes
 * record after record: the option id picks the entity's class, the entity reads its own fields,
 * and a user record calls back into the store for what it contains. A save adds up GetSize over
 * the tree, then lets the entities write into one zeroed buffer of that size, so each GetSize has
 * to agree with its Save. The top-level list owns the root user, which owns the option entities.
 */
#include "ui/core/OptionsStore.h"

#include <algorithm>

#include <cstdlib>
#include <cstring>

#include "foundation/DateTime.h"
#include "foundation/VLStringManager.h"

namespace {

// Shifting fixes the byte order whatever the machine's own is: 0x01020304 is stored as 04 03 02
// 01.
void PutI32(uint8_t* p, int32_t v) {
  const uint32_t u = (uint32_t)v;
  p[0] = (uint8_t)u;
  p[1] = (uint8_t)(u >> 8);
  p[2] = (uint8_t)(u >> 16);
  p[3] = (uint8_t)(u >> 24);
}

int32_t GetI32(const uint8_t* p) {
  // Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more would not
  // fit a signed int after moving up 24 bits. Bytes FF FF FF FF give -1.
  return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

// The distance a writer leaves for a text. ReadStringRecord works out the same distance from the
// stored count as (count + 1) * unit + 8, and the two must agree or the fields after a string are
// read from the wrong place.
int32_t Slot(const CKeelString& text) { return CVLStringManager::GetRecordSize(text); }

// Which kind of entity each option id holds.
int32_t TypeOfId(uint32_t id) {
  // The ranges do not overlap, so their order is free. Moving an id to another kind makes existing
  // blobs fail to load, because LoadEntity compares the kind found here with the type stored in
  // the record.
  static const struct {
    uint16_t first, last;
    int32_t type;
  } kRanges[] = {
      {0, 0, kOptionsUser},
      {1, 11, kOptionsWindowPosition}, {29, 31, kOptionsWindowPosition}, {33, 33, kOptionsWindowPosition},
      {36, 36, kOptionsWindowPosition}, {46, 46, kOptionsWindowPosition}, {48, 48, kOptionsWindowPosition},
      {55, 55, kOptionsWindowPosition}, {76, 79, kOptionsWindowPosition}, {81, 90, kOptionsWindowPosition},
      {92, 93, kOptionsWindowPosition}, {101, 102, kOptionsWindowPosition}, {106, 107, kOptionsWindowPosition},
      {110, 110, kOptionsWindowPosition}, {152, 154, kOptionsWindowPosition}, {157, 157, kOptionsWindowPosition},
      {167, 167, kOptionsWindowPosition},
      {12, 12, kOptionsLargeInteger}, {19, 20, kOptionsLargeInteger},
      {13, 13, kOptionsPaneSize}, {94, 94, kOptionsPaneSize}, {155, 155, kOptionsPaneSize},
      {14, 14, kOptionsString}, {16, 18, kOptionsString}, {23, 23, kOptionsString}, {25, 26, kOptionsString},
      {34, 34, kOptionsString}, {40, 43, kOptionsString}, {45, 45, kOptionsString}, {52, 52, kOptionsString},
      {54, 54, kOptionsString}, {56, 60, kOptionsString}, {62, 63, kOptionsString}, {69, 69, kOptionsString},
      {71, 71, kOptionsString}, {74, 74, kOptionsString}, {95, 95, kOptionsString}, {99, 100, kOptionsString},
      {103, 105, kOptionsString}, {109, 109, kOptionsString}, {158, 158, kOptionsString},
      {162, 165, kOptionsString},
      {15, 15, kOptionsProjectString},
      {28, 28, kOptionsIntegerTupleList},
      {37, 37, kOptionsInteger}, {39, 39, kOptionsInteger}, {49, 51, kOptionsInteger}, {70, 70, kOptionsInteger},
      {72, 72, kOptionsInteger}, {98, 98, kOptionsInteger}, {166, 166, kOptionsInteger},
      {38, 38, kOptionsStringMap}, {44, 44, kOptionsStringMap}, {80, 80, kOptionsStringMap},
      {53, 53, kOptionsFileTime},
      {91, 91, kOptionsColorProfile},
  };
  // CreateEntity turns -1 into null, and in FindOrCreate it matches no entity kind.
  if (id > kOptionsMaxId) return -1;
  for (const auto& r : kRanges)
    if (id >= r.first && id <= r.last) return r.type;
  // An id in a gap between the ranges is a Boolean, for example 24, 111 and 112, which the status
  // bar and ribbon methods use.
  return kOptionsBoolean;
}

// The caller gets a bare heap object: CreateEntity still has to set its owner and option id.
COptionsEntityBase* NewOfType(int32_t type) {
  switch (type) {
    case kOptionsUser: return new COptionsUser();
    case kOptionsInteger: return new COptionsEntityInteger();
    case kOptionsLargeInteger: return new COptionsEntityLargeInteger();
    case kOptionsString: return new COptionsEntityString();
    case kOptionsBoolean: return new COptionsEntityBoolean();
    case kOptionsPaneSize: return new COptionsEntityPaneSize();
    case kOptionsWindowPosition: return new COptionsEntityWindowPosition();
    case kOptionsStringMap: return new COptionsEntityStringMap();
    case kOptionsProjectString: return new COptionsEntityProjectString();
    case kOptionsIntegerTupleList: return new COptionsEntityIntegerTupleList();
    case kOptionsFileTime: return new COptionsEntityFileTime();
    case kOptionsColorProfile: return new COptionsEntityColorProfile();
    default: return nullptr;
  }
}

// Client strings share one string map, option 80, under this one key; the qualifier tells them
// apart.
const char* const kClientKey = "Client";
const int32_t kClientOption = 80;

}  // namespace

// ---- Cursors -------------------------------------------------------------------------------

bool COptionsReader::ReadBytes(void* destination, int32_t length) {
  // Comparing with the bytes left, and not adding length to the offset, keeps a huge length from
  // overflowing the sum. A refused read leaves the cursor where it was.
  if (!m_data || !destination || length < 0 || length > m_size - m_offset) return false;
  memcpy(destination, m_data + m_offset, (size_t)length);
  m_offset += length;
  return true;
}

bool COptionsReader::ReadInt32(int32_t* value) {
  if (!m_data || !value || m_size - m_offset < 4) return false;
  *value = GetI32(m_data + m_offset);
  m_offset += 4;
  return true;
}

// A negative count has already been consumed and stored when this returns false, so callers give
// up at that point.
bool COptionsReader::ReadCount(int32_t* count) { return ReadInt32(count) && *count >= 0; }

bool COptionsReader::PeekInt32(int32_t delta, int32_t* value) const {
  // With three bytes left the right side is -1, so even a delta of 0 is refused.
  if (!m_data || delta < 0 || delta > m_size - m_offset - 4) return false;
  *value = GetI32(m_data + m_offset + delta);
  return true;
}

// A record is a count, a width byte at offset 4 and the characters, count * unit + 8 bytes in all
// (the footprint). Its slot is one character longer. Five wide characters take 18 bytes and have a
// slot of 20. On failure the cursor does not move.
bool COptionsReader::ReadStringRecord(CKeelString* text, int32_t* slot) {
  int32_t count = 0;
  // Five bytes are needed here because the width byte is read before the footprint can be known.
  if (!PeekInt32(0, &count) || count < 0 || m_size - m_offset < 5) return false;
  const int32_t unit = m_data[m_offset + 4] ? 2 : 1;
  // Limits count so that (count + 1) * unit + 8, the larger of the two sums below, still fits an
  // int32.
  if (count > (INT32_MAX - 8) / unit - 1) return false;
  const int32_t footprint = count * unit + 8, reserve = (count + 1) * unit + 8;
  if (footprint > m_size - m_offset) return false;
  CVLStringManager strings;
  // The string manager takes a writable pointer, hence the cast. It is given the footprint alone,
  // so the bytes after this record lie outside its range.
  strings.SetPosition(const_cast<uint8_t*>(m_data + m_offset), footprint);
  if (!strings.ReadString(text) && count > 0) return false;  // a damaged record
  // Moves by the footprint and not the slot, because string-map and colour-profile entries pack
  // their records with no gap. The caller uses the slot to find where the whole entry ends.
  m_offset += footprint;
  if (slot) *slot = reserve;
  return true;
}

bool COptionsReader::ReadStringSlot(CKeelString* text) {
  const int32_t start = m_offset;
  int32_t slot = 0;
  if (!ReadStringRecord(text, &slot)) return false;
  // A narrow "abc" at offset 8 ends at 19 and its slot at 20, so this skips one byte. A slot that
  // runs past the blob fails even when its record fits.
  return Seek(start + slot);
}

bool COptionsReader::Seek(int32_t offset) {
  // An offset equal to the size is allowed: it is where the cursor stands after the last record,
  // and where AtEnd turns true.
  if (offset < 0 || offset > m_size) return false;
  m_offset = offset;
  return true;
}

bool COptionsWriter::WriteBytes(const void* source, int32_t length) {
  if (!m_buffer || !source || length < 0 || length > m_size - m_offset) return false;
  memcpy(m_buffer + m_offset, source, (size_t)length);
  m_offset += length;
  return true;
}

bool COptionsWriter::WriteInt32(int32_t value) {
  if (!m_buffer || m_size - m_offset < 4) return false;
  PutI32(m_buffer + m_offset, value);
  m_offset += 4;
  return true;
}

bool COptionsWriter::WriteStringRecord(const CKeelString& text) {
  if (!m_buffer) return false;
  CVLStringManager strings;
  if (!strings.SetPosition(m_buffer + m_offset, m_size - m_offset) || !strings.WriteString(text)) return false;
  const int32_t unit = text.IsWide() ? 2 : 1;
  // This must equal the footprint ReadStringRecord derives, or a record packed right behind this
  // one would not be found.
  m_offset += text.GetLength() * unit + 8;
  return true;
}

bool COptionsWriter::WriteStringSlot(const CKeelString& text) {
  const int32_t start = m_offset, slot = Slot(text);
  // Tested before writing, so a text whose slot does not fit leaves the buffer untouched. The
  // bytes skipped at the end keep the zeros that the store's Save put there.
  if (slot > m_size - start) return false;
  if (!WriteStringRecord(text)) return false;
  return Seek(start + slot);
}

bool COptionsWriter::Seek(int32_t offset) {
  if (offset < 0 || offset > m_size) return false;
  m_offset = offset;
  return true;
}

// ---- Entities ------------------------------------------------------------------------------

bool COptionsEntityBase::LoadHeader(COptionsReader* reader) {
  // The stored type and id overwrite the entity's own. LoadEntity has already peeked at both and
  // matched them, so a load through the store does not change the entity's kind.
  return reader && reader->ReadInt32(&m_nType) && reader->ReadInt32(&m_nOptionId);
}

bool COptionsEntityBase::SaveHeader(COptionsWriter* writer) const {
  return writer && writer->WriteInt32(m_nType) && writer->WriteInt32(m_nOptionId);
}

bool COptionsEntityBase::Load(COptionsReader* reader) { return LoadHeader(reader); }
bool COptionsEntityBase::Save(COptionsWriter* writer) const { return SaveHeader(writer); }

void COptionsEntityBase::MarkModified() {
  // An entity outside a store has no owner and so nothing to mark.
  if (m_pOwner) m_pOwner->SetModified();
}

bool COptionsEntityInteger::Load(COptionsReader* reader) { return LoadHeader(reader) && reader->ReadInt32(&m_nValue); }
bool COptionsEntityInteger::Save(COptionsWriter* writer) const {
  return SaveHeader(writer) && writer->WriteInt32(m_nValue);
}

bool COptionsEntityBoolean::Load(COptionsReader* reader) {
  if (!COptionsEntityInteger::Load(reader)) return false;
  // Any non-zero number becomes 1. This matters to GetStatusBarShown, which looks at the low byte
  // alone: a stored 256 would otherwise read there as false.
  m_nValue = m_nValue ? 1 : 0;
  return true;
}

bool COptionsEntityLargeInteger::Load(COptionsReader* reader) {
  return LoadHeader(reader) && reader->ReadInt32(&m_nFirst) && reader->ReadInt32(&m_nSecond);
}
bool COptionsEntityLargeInteger::Save(COptionsWriter* writer) const {
  return SaveHeader(writer) && writer->WriteInt32(m_nFirst) && writer->WriteInt32(m_nSecond);
}

COptionsEntityFileTime::COptionsEntityFileTime() : COptionsEntityLargeInteger(kOptionsFileTime) {
  // A new file time starts as the current time; a load then replaces it with the stored one.
  SetValue(GetCurrentFileTime());
}

int32_t COptionsEntityString::GetSize() const { return 8 + Slot(m_text); }
bool COptionsEntityString::Load(COptionsReader* reader) { return LoadHeader(reader) && reader->ReadStringSlot(&m_text); }
bool COptionsEntityString::Save(COptionsWriter* writer) const {
  return SaveHeader(writer) && writer->WriteStringSlot(m_text);
}

bool COptionsEntityWindowPosition::Load(COptionsReader* reader) {
  return LoadHeader(reader) && reader->ReadInt32(&m_nLeft) && reader->ReadInt32(&m_nTop) &&
         reader->ReadInt32(&m_nWidth) && reader->ReadInt32(&m_nHeight);
}
bool COptionsEntityWindowPosition::Save(COptionsWriter* writer) const {
  return SaveHeader(writer) && writer->WriteInt32(m_nLeft) && writer->WriteInt32(m_nTop) &&
         writer->WriteInt32(m_nWidth) && writer->WriteInt32(m_nHeight);
}

// A string-map entry: the key's record, the value's record right after it, the two slots'
// length in all, then the qualifier.
int32_t COptionsEntityStringMapEntity::GetSize() const { return Slot(m_key) + Slot(m_value) + 8; }

bool COptionsEntityStringMapEntity::Write(COptionsWriter* writer) const {
  const int32_t start = writer->GetOffset();
  // The forward seek tests that both slots lie inside the buffer before anything is written, and
  // the subtraction keeps start plus size from overflowing. The next line brings the cursor back.
  if (start > INT32_MAX - GetSize() || !writer->Seek(start + GetSize() - 8)) return false;
  // The value's record starts at the end of the key's footprint, not of its slot. With narrow
  // texts "Client" and "en", the key takes bytes 0 to 13, the value 14 to 23, the qualifier starts
  // at 15 + 11 = 26 and the entry ends at 34.
  if (!writer->Seek(start) || !writer->WriteStringRecord(m_key) || !writer->WriteStringRecord(m_value)) return false;
  return writer->Seek(start + Slot(m_key) + Slot(m_value)) && writer->WriteInt32((int32_t)(uint32_t)m_qualifier) &&
         writer->WriteInt32((int32_t)((uint64_t)m_qualifier >> 32));
}

bool COptionsEntityStringMapEntity::Read(COptionsReader* reader) {
  const int32_t start = reader->GetOffset();
  int32_t keySlot = 0, valueSlot = 0, low = 0, high = 0;
  if (!reader->ReadStringRecord(&m_key, &keySlot) || !reader->ReadStringRecord(&m_value, &valueSlot)) return false;
  // Checks the sum by subtraction first, so the addition passed to Seek cannot overflow.
  if (keySlot > INT32_MAX - start - valueSlot || !reader->Seek(start + keySlot + valueSlot)) return false;
  if (!reader->ReadInt32(&low) || !reader->ReadInt32(&high)) return false;
  // Both halves pass through uint32_t; a negative low half would otherwise spread its sign over
  // the high one.
  m_qualifier = (int64_t)(((uint64_t)(uint32_t)high << 32) | (uint32_t)low);
  return true;
}

// The 24 bytes are the six int32 that follow the text's slot.
int32_t COptionsEntityProjectStringEntity::GetSize() const { return Slot(m_text) + 24; }

bool COptionsEntityProjectStringEntity::Write(COptionsWriter* writer) const {
  if (!writer->WriteStringSlot(m_text)) return false;
  for (int32_t v : m_values)
    if (!writer->WriteInt32(v)) return false;
  return true;
}

bool COptionsEntityProjectStringEntity::Read(COptionsReader* reader) {
  if (!reader->ReadStringSlot(&m_text)) return false;
  for (int32_t& v : m_values)
    if (!reader->ReadInt32(&v)) return false;
  return true;
}

// A colour-profile entry: a zeroed 328-byte block (flags, four int32, four 60-byte blocks, the
// count of further texts) whose tail from byte 264 holds the texts' records one after another;
// the entry runs 328 bytes plus the slots of all its texts.
int32_t COptionsEntityColorProfileEntry::GetSize() const {
  // The whole block is counted although the records start at its byte 264. The entry therefore has
  // at least 64 bytes more than its records need.
  int32_t size = kBlockSize;
  for (const CKeelString& t : m_texts) size += Slot(t);
  for (const CKeelString& t : m_further) size += Slot(t);
  return size;
}

bool COptionsEntityColorProfileEntry::Write(COptionsWriter* writer) const {
  const int32_t start = writer->GetOffset(), size = GetSize();
  if (start > INT32_MAX - size || !writer->Seek(start + size) || !writer->Seek(start)) return false;
  bool ok = writer->WriteBytes(m_flags, 4);
  for (int32_t v : m_values) ok = ok && writer->WriteInt32(v);
  for (const auto& block : m_blocks) ok = ok && writer->WriteBytes(block, 60);
  // The fields so far take 4 + 16 + 240 + 4 = 264 bytes, which is the offset the records start
  // from.
  ok = ok && writer->WriteInt32((int32_t)m_further.size()) && writer->Seek(start + 264);
  for (const CKeelString& t : m_texts) ok = ok && writer->WriteStringRecord(t);
  for (const CKeelString& t : m_further) ok = ok && writer->WriteStringRecord(t);
  // Goes to the entry's computed end, since the packed records stop short of it.
  return ok && writer->Seek(start + size);
}

bool COptionsEntityColorProfileEntry::Read(COptionsReader* reader) {
  const int32_t start = reader->GetOffset();
  int32_t further = 0;
  bool ok = reader->ReadBytes(m_flags, 4);
  for (int32_t& v : m_values) ok = ok && reader->ReadInt32(&v);
  for (auto& block : m_blocks) ok = ok && reader->ReadBytes(block, 60);
  ok = ok && reader->ReadCount(&further) && reader->Seek(start + 264);
  if (!ok) return false;
  // Summed in 64 bits so that the slots cannot wrap the total before the range test at the end.
  int64_t end = (int64_t)start + kBlockSize;
  for (CKeelString& t : m_texts) {
    int32_t slot = 0;
    if (!reader->ReadStringRecord(&t, &slot)) return false;
    end += slot;
  }
  // The seven fixed texts are overwritten in place, but these would pile up if the entry were read
  // twice.
  m_further.clear();
  for (int32_t i = 0; i < further; ++i) {
    CKeelString t;
    int32_t slot = 0;
    // Every record takes at least 8 bytes, so a count the blob cannot hold ends here.
    if (!reader->ReadStringRecord(&t, &slot)) return false;
    m_further.push_back(t);
    end += slot;
  }
  // The next entry begins at the end given by the slots, not where the last record stopped. Seven
  // empty narrow texts end at 264 + 7 * 8 = 320, while the entry ends at 328 + 7 * 9 = 391.
  return end <= INT32_MAX && reader->Seek((int32_t)end);
}

// Both key and qualifier must match. The map keeps ownership of the entry returned.
COptionsEntityStringMapEntity* COptionsEntityStringMap::FindEntry(const CKeelString& key, int64_t qualifier) const {
  for (COptionsEntityStringMapEntity* e : m_entries)
    if (e->m_key == key && e->m_qualifier == qualifier) return e;
  return nullptr;
}

bool COptionsEntityStringMap::Clear() {
  // Marks the store when something was removed. On destruction the list's destructor runs the base
  // version of Clear, so tearing a map down does not mark the store.
  const bool had = COptionsEntityList::Clear();
  if (had) MarkModified();
  return had;
}

bool COptionsEntityColorProfile::Clear() {
  const bool had = COptionsEntityList::Clear();
  if (had) MarkModified();
  return had;
}

bool COptionsEntityIntegerTupleList::Load(COptionsReader* reader) {
  int32_t count = 0;
  if (!LoadHeader(reader) || !reader->ReadCount(&count)) return false;
  // The count is not used to reserve memory, so an oversized one ends at the first entry the blob
  // cannot supply.
  for (int32_t i = 0; i < count; ++i) {
    COptionsEntityIntegerTupleEntry e;
    if (!reader->ReadInt32(&e.a) || !reader->ReadInt32(&e.b) || !reader->ReadInt32(&e.c) || !reader->ReadInt32(&e.d))
      return false;
    // Holds loaded data to the rule AddEntry keeps: a repeated set of four values ends the load
    // with false.
    for (const auto& x : m_entries)
      if (x.a == e.a && x.b == e.b && x.c == e.c && x.d == e.d) return false;
    m_entries.push_back(e);
  }
  return true;
}

bool COptionsEntityIntegerTupleList::Save(COptionsWriter* writer) const {
  if (!SaveHeader(writer) || !writer->WriteInt32((int32_t)m_entries.size())) return false;
  for (const auto& e : m_entries)
    if (!writer->WriteInt32(e.a) || !writer->WriteInt32(e.b) || !writer->WriteInt32(e.c) || !writer->WriteInt32(e.d))
      return false;
  return true;
}

bool COptionsEntityIntegerTupleList::AddEntry(int32_t a, int32_t b, int32_t c, int32_t d) {
  for (const auto& x : m_entries)
    if (x.a == a && x.b == b && x.c == c && x.d == d) return false;
  m_entries.push_back({a, b, c, d});
  MarkModified();
  return true;
}

int32_t COptionsUser::GetSize() const {
  // The 12 bytes are type, option id and entity count.
  int32_t size = 12 + Slot(m_userName);
  for (const COptionsEntityBase* e : m_entities) size += e->GetSize();
  return size;
}

bool COptionsUser::Load(COptionsReader* reader) {
  int32_t count = 0;
  if (!LoadHeader(reader) || !reader->ReadCount(&count) || !reader->ReadStringSlot(&m_userName)) return false;
  // Without a store nothing can create the nested entities, so the load ends here with the cursor
  // on the first of their records.
  if (!m_pOwner) return true;
  // The store puts new entities into its current root, not into this object directly. They arrive
  // here because LoadEntity makes this user the root before calling Load.
  for (int32_t i = 0; i < count; ++i)
    if (!m_pOwner->LoadEntity(reader)) return false;
  return true;
}

bool COptionsUser::Save(COptionsWriter* writer) const {
  if (!SaveHeader(writer) || !writer->WriteInt32((int32_t)m_entities.size()) || !writer->WriteStringSlot(m_userName))
    return false;
  for (const COptionsEntityBase* e : m_entities)
    if (!e->Save(writer)) return false;
  return true;
}

void COptionsUser::Clear() {
  for (COptionsEntityBase* e : m_entities) delete e;
  m_entities.clear();
}

// ---- Store ---------------------------------------------------------------------------------

COptionsStore::~COptionsStore() { Clear(); }

// Deleting the root frees its entities too. m_pRoot is a second pointer to an object the list
// owns, so it is reset and not deleted. The name and the modified flag stay.
void COptionsStore::Clear() {
  for (COptionsEntityBase* e : m_topLevel) delete e;
  m_topLevel.clear();
  m_pRoot = nullptr;
}

// Pairs with FreeBuffer: a store that overrides one has to override the other to match.
uint8_t* COptionsStore::AllocateBuffer(int32_t size) { return size > 0 ? (uint8_t*)malloc((size_t)size) : nullptr; }
void COptionsStore::FreeBuffer(uint8_t* buffer) { free(buffer); }

COptionsEntityBase* COptionsStore::CreateEntity(uint32_t optionId) {
  const int32_t type = TypeOfId(optionId);
  COptionsEntityBase* entity = type < 0 ? nullptr : NewOfType(type);
  if (!entity) return nullptr;
  entity->m_pOwner = this;
  entity->m_nOptionId = (int32_t)optionId;
  // With id 0 or without a root the entity is attached nowhere, and the caller must place or
  // delete it. Existing entities with the same id are not looked for here.
  if (optionId != 0 && m_pRoot) m_pRoot->m_entities.push_back(entity);
  return entity;
}

// Searches the root's list alone: neither the root itself nor an entity standing alone at the top
// level is found.
COptionsEntityBase* COptionsStore::FindEntity(int32_t optionId) const {
  if (!m_pRoot) return nullptr;
  for (COptionsEntityBase* e : m_pRoot->m_entities)
    if (e->m_nOptionId == optionId) return e;
  return nullptr;
}

bool COptionsStore::Save() {
  m_lock.Lock();
  bool result = false;
  // Starts with the 4 bytes of the version. A root with an empty narrow name and one Boolean gives
  // 4 + 21 + 12 = 37. The 64-bit sum lets a total above INT32_MAX be refused below.
  int64_t size = 4;
  for (const COptionsEntityBase* e : m_topLevel) size += e->GetSize();
  uint8_t* buffer = nullptr;
  if (!m_topLevel.empty() && !m_name.IsEmpty() && size <= INT32_MAX &&
      (buffer = AllocateBuffer((int32_t)size)) != nullptr) {
    // The writers skip the unused ends of slots and blocks without filling them, so those bytes
    // come from this zeroing.
    memset(buffer, 0, (size_t)size);
    m_bSaved = true;
    COptionsWriter writer(buffer, (int32_t)size);
    bool written = writer.WriteInt32(kOptionsFormatVersion);
    // After the first failure the remaining entities are skipped, and the unfinished blob is not
    // passed to WriteBlob.
    for (const COptionsEntityBase* e : m_topLevel) written = written && e->Save(&writer);
    if (written) result = WriteBlob(m_name, buffer, (int32_t)size);
    FreeBuffer(buffer);
    m_bModified = false;
  }
  m_lock.Unlock();
  return result;
}

bool COptionsStore::LoadEntity(const uint8_t* data, int32_t size, int32_t* offset) {
  if (!data || !offset) return false;
  COptionsReader reader(data, size);
  // The caller's offset changes on success alone.
  if (!reader.Seek(*offset) || !LoadEntity(&reader)) return false;
  *offset = reader.GetOffset();
  return true;
}

bool COptionsStore::LoadEntity(COptionsReader* reader) {
  int32_t type = 0, id = 0;
  // Peeks without moving, because the entity's own Load reads the same eight bytes again.
  if (!reader->PeekInt32(0, &type) || !reader->PeekInt32(4, &id) || id < 0) return false;
  // A second record with an id already in the root loads into the same entity: plain values are
  // replaced, list entries are added.
  COptionsEntityBase* entity = FindEntity(id);
  const bool created = entity == nullptr;
  if (created && (entity = CreateEntity((uint32_t)id)) == nullptr) return false;
  // True when the root already owns the entity, either from before or because CreateEntity has
  // just attached it.
  const bool inRoot = !created || (id != 0 && m_pRoot);
  // A user inside a user would let a crafted blob nest records as deep as it is long.
  if (entity->m_nType != type || (type == kOptionsUser && m_nUserDepth > 0)) {
    // The entity made for this record goes again: left in the root, it would be written back
    // with its defaults although nothing set it.
    if (created) DiscardEntity(entity);
    return false;
  }
  if (!inRoot) {
    // The root user, or an entity that stands alone at the top level: the store keeps it, so
    // it is written back and freed with the store.
    m_topLevel.push_back(entity);
    // Has to come before the load below, during which the user's nested records are attached to
    // m_pRoot.
    if (type == kOptionsUser) m_pRoot = (COptionsUser*)entity;
  }
  if (type != kOptionsUser) return entity->Load(reader);
  // Raised just while the user's record is being read and lowered on failure as well, so a later
  // top-level user is still accepted.
  ++m_nUserDepth;
  const bool loaded = entity->Load(reader);
  --m_nUserDepth;
  return loaded;
}

bool COptionsStore::LoadBlob(const uint8_t* data, int32_t size) {
  COptionsReader reader(data, size);
  int32_t version = 0;
  // The version is tested before Clear, so a blob refused here leaves the present entities in
  // place.
  if (!data || !reader.ReadInt32(&version) || version != kOptionsFormatVersion) return false;
  Clear();
  // Each record moves the cursor by at least its 8-byte header, so the loop ends. A remainder of 1
  // to 7 bytes fails the peek and makes the load return false.
  while (!reader.AtEnd())
    if (!LoadEntity(&reader)) return false;
  return true;
}

void COptionsStore::DiscardEntity(COptionsEntityBase* entity) {
  if (m_pRoot) {
    std::vector<COptionsEntityBase*>& held = m_pRoot->m_entities;
    // Unlinked before the delete, or the root would delete the same entity again. An entity that
    // is not in the root leaves the list unchanged.
    held.erase(std::remove(held.begin(), held.end(), entity), held.end());
  }
  delete entity;
}

COptionsUser* COptionsStore::EnsureRoot() {
  if (m_pRoot) return m_pRoot;
  COptionsUser* root = (COptionsUser*)CreateEntity(0);
  if (!root) return nullptr;
  // CreateEntity does not attach id 0, so the new root is put into the owning list here.
  m_topLevel.push_back(root);
  m_pRoot = root;
  return root;
}

COptionsEntityBase* COptionsStore::FindOrCreate(int32_t optionId, int32_t type) {
  // Only an id of the kind asked for gets an entity (and the root one to hold it): an entity of
  // another kind made here would stay in the root and be saved with its defaults.
  if (optionId < 0 || TypeOfId((uint32_t)optionId) != type || !EnsureRoot()) return nullptr;
  COptionsEntityBase* entity = FindEntity(optionId);
  if (!entity) entity = CreateEntity((uint32_t)optionId);
  // The setters cast the result without a test of their own and rely on this one.
  return entity && entity->m_nType == type ? entity : nullptr;
}

bool COptionsStore::GetWindowPosition(int32_t* left, int32_t* top, int32_t* width, int32_t* height) const {
  COptionsEntityBase* e = FindEntity(1);
  // A false return leaves the outputs untouched; after a true one, any that are null are skipped.
  if (!e || e->m_nType != kOptionsWindowPosition) return false;
  const COptionsEntityWindowPosition* p = (const COptionsEntityWindowPosition*)e;
  if (left) *left = p->m_nLeft;
  if (top) *top = p->m_nTop;
  if (width) *width = p->m_nWidth;
  if (height) *height = p->m_nHeight;
  return true;
}

bool COptionsStore::SetWindowPosition(int32_t left, int32_t top, int32_t width, int32_t height) {
  COptionsEntityWindowPosition* p = (COptionsEntityWindowPosition*)FindOrCreate(1, kOptionsWindowPosition);
  if (!p) return false;
  p->m_nLeft = left;
  p->m_nTop = top;
  p->m_nWidth = width;
  p->m_nHeight = height;
  // Set even when the four values are the same as before.
  m_bModified = true;
  return true;
}

bool COptionsStore::GetStatusBarShown(bool* shown) const {
  COptionsEntityBase* e = FindEntity(24);
  if (!e || e->m_nType != kOptionsBoolean) return false;
  if (shown) *shown = (((COptionsEntityBoolean*)e)->m_nValue & 0xFF) != 0;
  return true;
}

bool COptionsStore::SetStatusBarShown(bool shown) { return SetBooleanOption(24, shown); }

bool COptionsStore::GetBooleanOption(int32_t optionId) const {
  COptionsEntityBase* e = FindEntity(optionId);
  // An option that was never set counts as on.
  if (!e || e->m_nType != kOptionsBoolean) return true;
  return ((COptionsEntityBoolean*)e)->m_nValue != 0;
}

bool COptionsStore::GetRibbonState1() const {
  COptionsEntityBase* e = FindEntity(111);
  // Unlike GetBooleanOption, a missing option 111 counts as off; option 112 below takes the
  // general default of on.
  return e && e->m_nType == kOptionsBoolean && ((COptionsEntityBoolean*)e)->m_nValue != 0;
}

bool COptionsStore::GetRibbonState2() const { return GetBooleanOption(112); }

bool COptionsStore::SetBooleanOption(int32_t optionId, bool on) {
  COptionsEntityBoolean* b = (COptionsEntityBoolean*)FindOrCreate(optionId, kOptionsBoolean);
  if (!b) return false;
  b->m_nValue = on ? 1 : 0;
  m_bModified = true;
  return true;
}

bool COptionsStore::GetClientString(int64_t qualifier, CKeelString* out) const {
  COptionsEntityBase* e = FindEntity(kClientOption);
  if (!e || e->m_nType != kOptionsStringMap) return false;
  COptionsEntityStringMapEntity* entry = ((COptionsEntityStringMap*)e)->FindEntry(kClientKey, qualifier);
  if (!entry) return false;
  // A null out turns the call into a test for whether the string exists.
  if (out) *out = entry->m_value;
  return true;
}

bool COptionsStore::SetClientString(const CKeelString& value, int64_t qualifier) {
  // An empty value is refused and does not remove an existing string.
  if (value.IsEmpty()) return false;
  m_bModified = true;
  COptionsEntityStringMap* map = (COptionsEntityStringMap*)FindOrCreate(kClientOption, kOptionsStringMap);
  if (!map) return false;
  // A known qualifier has its text replaced, so this method adds no second entry for it.
  if (COptionsEntityStringMapEntity* entry = map->FindEntry(kClientKey, qualifier)) {
    entry->m_value = value;
    return true;
  }
  COptionsEntityStringMapEntity* entry = new COptionsEntityStringMapEntity();
  entry->m_key = kClientKey;
  entry->m_value = value;
  entry->m_qualifier = qualifier;
  // From here the map owns the entry and deletes it in Clear.
  map->m_entries.push_back(entry);
  return true;
}
