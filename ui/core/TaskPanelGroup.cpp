/*
 * Grows, searches, measures and clears one node of an ownership tree, mostly by handling its own
 * items and then recursing into its sub-groups. Selection lives as flags on the items, and
 * expanding or collapsing searches those flags first, so a branch with a selected item stays as it
 * is. Hit tests read the rectangles the panel's Arrange wrote, so they answer for the last
 * arrangement. The removal methods report to the panel through Forget before anything is freed.
 */
#include "ui/core/TaskPanelGroup.h"

#include "ui/core/TaskPanelLayout.h"

namespace {
// Left and top are inside, right and bottom outside: an edge pair of 0 and 20 holds 19 but not 20.
// An empty rectangle holds no point, so clearing one is enough to stop hits.
bool Contains(const KeelRect& r, int32_t x, int32_t y) {
  return r.right > r.left && r.bottom > r.top && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
}  // namespace

CTaskPanelGroup::CTaskPanelGroup(CTaskPanelLayout* panel, CTaskPanelGroup* parent, CKeelString title,
                                 int32_t headerHeight)
    : m_pPanel(panel), m_pParent(parent), m_title(title), m_nHeaderHeight(headerHeight), m_key(title.GetHash()) {}

CTaskPanelGroup::~CTaskPanelGroup() {
  m_items.clear();
  m_subGroups.clear();
}

CTaskPanelGroup* CTaskPanelGroup::AddSubGroup(CKeelString title) {
  if (title.IsEmpty()) return nullptr;
  int64_t key = title.GetHash();
  // Titles are compared by hash, so two titles with equal hashes count as the same one.
  for (const auto& g : m_subGroups)
    if (g->m_key == key) return nullptr;
  m_subGroups.emplace_back(new CTaskPanelGroup(m_pPanel, this, title, m_nHeaderHeight));
  return m_subGroups.back().get();
}

bool CTaskPanelGroup::AddItem(CKeelString text, int32_t itemId, int32_t image) {
  if (text.IsEmpty() || FindItem(itemId)) return false;
  std::unique_ptr<CTaskPanelItem> item(new CTaskPanelItem);
  item->m_pGroup = this;
  item->m_text = text;
  item->m_nImage = image;
  item->m_nId = itemId;
  m_items.push_back(std::move(item));
  return true;
}

CTaskPanelItem* CTaskPanelGroup::FindItem(int32_t itemId) const {
  for (const auto& item : m_items)
    if (item->m_nId == itemId) return item.get();
  return nullptr;
}

CTaskPanelItem* CTaskPanelGroup::FindSelectedItem(bool recursive) const {
  for (const auto& item : m_items)
    if (item->m_bSelected) return item.get();
  if (!recursive) return nullptr;
  for (const auto& g : m_subGroups)
    if (CTaskPanelItem* found = g->FindSelectedItem(true)) return found;
  return nullptr;
}

void CTaskPanelGroup::SetExpanded(bool expanded, bool recursive) {
  if (!FindSelectedItem(true)) m_bExpanded = expanded;
  if (!recursive) return;
  // Only a sub-group's own items are tested here; the recursive call then tests its whole subtree
  // before changing it. A skipped sub-group is not descended into.
  for (const auto& g : m_subGroups)
    if (!g->FindSelectedItem(false)) g->SetExpanded(expanded, true);
}

void CTaskPanelGroup::CollapseSubGroups() {
  for (const auto& g : m_subGroups) {
    if (!g->FindSelectedItem(true)) g->m_bExpanded = false;
    // Descends even below a group that stayed open, so unselected branches beside the selected one
    // still close.
    g->CollapseSubGroups();
  }
}

bool CTaskPanelGroup::RemoveAllItems() {
  if (m_items.empty()) return false;
  for (const auto& item : m_items)
    if (m_pPanel) m_pPanel->Forget(item.get());
  m_items.clear();
  return true;
}

bool CTaskPanelGroup::RemoveAllSubGroups() {
  if (m_subGroups.empty()) return false;
  for (const auto& g : m_subGroups)
    if (m_pPanel) m_pPanel->Forget(g.get());
  m_subGroups.clear();
  return true;
}

// With gaps of 8, 4 and 15, two items of height 20 give 8+20+4+20 = 52, and a collapsed sub-group
// with a 20 header adds 15+20, making 87.
int32_t CTaskPanelGroup::GetBodyHeight() const {
  if (!m_pPanel || !m_bExpanded) return 0;
  int32_t height = 0;
  for (size_t i = 0; i < m_items.size(); ++i)
    height += (i == 0 ? m_pPanel->m_nHeaderGap : m_pPanel->m_nItemSpacing) + m_items[i]->m_nHeight;
  for (const auto& g : m_subGroups) height += m_pPanel->m_nGroupSpacing + g->m_nHeaderHeight + g->GetBodyHeight();
  return height;
}

int32_t CTaskPanelGroup::GetDepth() const {
  int32_t depth = 0;
  for (const CTaskPanelGroup* g = m_pParent; g; g = g->m_pParent) ++depth;
  return depth;
}

CTaskPanelItem* CTaskPanelGroup::HitTestItem(int32_t x, int32_t y) const {
  if (!m_bExpanded) return nullptr;
  for (const auto& item : m_items)
    if (Contains(item->m_rect, x, y)) return item.get();
  for (const auto& g : m_subGroups)
    if (CTaskPanelItem* found = g->HitTestItem(x, y)) return found;
  return nullptr;
}

CTaskPanelGroup* CTaskPanelGroup::HitTestHeader(int32_t x, int32_t y) {
  // Tested before the expanded state, so a collapsed group's header can still be clicked open.
  if (Contains(m_headerRect, x, y)) return this;
  if (!m_bExpanded) return nullptr;
  for (const auto& g : m_subGroups)
    if (CTaskPanelGroup* found = g->HitTestHeader(x, y)) return found;
  return nullptr;
}

// Leaves this group's own m_bHoldsSelection alone; the caller clears it, as the loop does for
// sub-groups.
void CTaskPanelGroup::ClearSelectionFlags() {
  for (const auto& item : m_items) item->m_bSelected = false;
  for (const auto& g : m_subGroups) {
    g->m_bHoldsSelection = false;
    g->ClearSelectionFlags();
  }
}
