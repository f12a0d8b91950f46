#pragma once
// Column identifier -> pointer, for the columns of one table or the values of one row: a single
// block of slots probed in turn, sized for the columns at once. A table's columns and its row
// values are made again at every open, and a chained map took an allocation for each column
// and zeroed buckets for each map. Adding an identifier again replaces its pointer; nothing is
// removed but all at once.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <typename T>
class CColumnIdTable {
 public:
  // Keeps the slots.
  void Clear() {
    for (Slot& slot : m_slots) slot = Slot();
    m_count = 0;
  }
  // Room for count entries without a regrowth.
  void Reserve(size_t count) {
    if (SlotsFor(count) > m_slots.size()) Regrow(SlotsFor(count));
  }
  // A null value is refused.
  bool Add(int64_t id, T* value) {
    if (!value) return false;
    if (SlotsFor(m_count + 1) > m_slots.size()) Regrow(SlotsFor(m_count + 1));
    Slot& slot = m_slots[Probe(id)];
    if (!slot.second) ++m_count;
    slot = Slot(id, value);
    return true;
  }
  T* Find(int64_t id) const {
    return m_slots.empty() ? nullptr : m_slots[Probe(id)].second;
  }

 private:
  typedef std::pair<int64_t, T*> Slot;  // a null pointer marks a free slot

  // At most half of the slots are taken, so that a probe ends soon; a power of two.
  static size_t SlotsFor(size_t count) {
    size_t slots = 8;
    while (slots < 2 * count) slots *= 2;
    return slots;
  }
  // The identifier's slot, or the free slot where it would go.
  size_t Probe(int64_t id) const {
    const size_t mask = m_slots.size() - 1;
    const uint64_t bits = static_cast<uint64_t>(id);
    size_t at = static_cast<size_t>(bits ^ (bits >> 29)) & mask;
    while (m_slots[at].second && m_slots[at].first != id) at = (at + 1) & mask;
    return at;
  }
  void Regrow(size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(m_slots);
    for (const Slot& slot : old)
      if (slot.second) m_slots[Probe(slot.first)] = slot;
  }

  std::vector<Slot> m_slots;
  size_t m_count = 0;
};
