/*
 * Keeps the top-level groups and turns their state into rectangles, which the mouse operations
 * later test, so Arrange has to run before a hit means anything. Selection is held twice, as flags
 * in the tree and as a pointer here, and the hot item likewise. Those pointers and the animated
 * group are not owned, so Forget must run before the objects they name are deleted. An animation
 * is started once and then advanced by Tick, which changes item visibility and finally the group's
 * expanded state.
 */
#include "ui/core/TaskPanelLayout.h"

namespace {
// Nested headers are indented by this much and end at the same right edge.
const int32_t kNestIndent = 12;
}  // namespace

CTaskPanelLayout::~CTaskPanelLayout() {
  m_pSelected = m_pHot = nullptr;
  m_pAnimated = nullptr;
  m_groups.clear();
}

CTaskPanelGroup* CTaskPanelLayout::AddGroup(CKeelString title) {
  if (title.IsEmpty() || FindGroupByKey(title.GetHash())) return nullptr;
  // The header height is taken from m_nImageHeight at this moment; changing that field later does
  // not resize existing groups.
  m_groups.emplace_back(new CTaskPanelGroup(this, nullptr, title, m_nImageHeight));
  return m_groups.back().get();
}

bool CTaskPanelLayout::RemoveAllGroups() {
  if (m_groups.empty()) return false;
  // Must come before the clear, because Forget walks each group's items and sub-groups.
  for (const auto& g : m_groups) Forget(g.get());
  m_groups.clear();
  return true;
}

void CTaskPanelLayout::Forget(CTaskPanelItem* item) {
  if (m_pSelected == item) m_pSelected = nullptr;
  if (m_pHot == item) m_pHot = nullptr;
}

// Recurses so that a pointer to something deep inside the group is dropped too. The step count is
// zeroed along with the animated group, so the next Tick does nothing.
void CTaskPanelLayout::Forget(CTaskPanelGroup* group) {
  for (int32_t i = 0; i < group->GetItemCount(); ++i) Forget(group->GetItem(i));
  for (int32_t i = 0; i < group->GetSubGroupCount(); ++i) Forget(group->GetSubGroup(i));
  if (m_pAnimated == group) {
    m_pAnimated = nullptr;
    m_nStepsLeft = 0;
  }
}

CTaskPanelGroup* CTaskPanelLayout::FindGroupByKey(int64_t key) const {
  for (const auto& g : m_groups)
    if (g->GetKey() == key) return g.get();
  return nullptr;
}

CTaskPanelGroup* CTaskPanelLayout::FindGroupByTitle(CKeelString title) const {
  return title.IsEmpty() ? nullptr : FindGroupByKey(title.GetHash());
}

// Searches two levels only: a group's own items, then those of its direct sub-groups, before the
// next group. Ids are unique only within a group, so the first match wins.
CTaskPanelItem* CTaskPanelLayout::FindItem(int32_t itemId) const {
  for (const auto& g : m_groups) {
    if (CTaskPanelItem* item = g->FindItem(itemId)) return item;
    for (int32_t i = 0; i < g->GetSubGroupCount(); ++i)
      if (CTaskPanelItem* item = g->GetSubGroup(i)->FindItem(itemId)) return item;
  }
  return nullptr;
}

namespace {

// Compares addresses and never reads through item, so the pointer may be one whose object is
// already gone.
bool GroupHoldsItem(const CTaskPanelGroup* group, const CTaskPanelItem* item) {
  for (int32_t i = 0; i < group->GetItemCount(); ++i)
    if (group->GetItem(i) == item) return true;
  for (int32_t i = 0; i < group->GetSubGroupCount(); ++i)
    if (GroupHoldsItem(group->GetSubGroup(i), item)) return true;
  return false;
}

CTaskPanelItem* FindInGroup(const CTaskPanelGroup* group, int32_t itemId) {
  if (CTaskPanelItem* item = group->FindItem(itemId)) return item;
  for (int32_t i = 0; i < group->GetSubGroupCount(); ++i)
    if (CTaskPanelItem* item = FindInGroup(group->GetSubGroup(i), itemId)) return item;
  return nullptr;
}

}  // namespace

bool CTaskPanelLayout::HoldsItem(const CTaskPanelItem* item) const {
  for (const auto& g : m_groups)
    if (GroupHoldsItem(g.get(), item)) return true;
  return false;
}

CTaskPanelItem* CTaskPanelLayout::FindItemAnywhere(int32_t itemId) const {
  for (const auto& g : m_groups)
    if (CTaskPanelItem* item = FindInGroup(g.get(), itemId)) return item;
  return nullptr;
}

CTaskPanelItem* CTaskPanelLayout::HitTestItem(int32_t x, int32_t y) const {
  for (const auto& g : m_groups)
    if (CTaskPanelItem* item = g->HitTestItem(x, y)) return item;
  return nullptr;
}

CTaskPanelGroup* CTaskPanelLayout::HitTestGroupHeader(int32_t x, int32_t y) const {
  for (const auto& g : m_groups)
    if (CTaskPanelGroup* found = g->HitTestHeader(x, y)) return found;
  return nullptr;
}

bool CTaskPanelLayout::SelectItem(int32_t itemId) {
  CTaskPanelItem* item = FindItem(itemId);
  if (!item) return false;
  if (item->m_pGroup) {
    // Clears the flags of the whole tree first, so the marks set next are the only ones left.
    ClearGroupSelection();
    item->m_pGroup->m_bHoldsSelection = true;
  }
  item->m_bSelected = true;
  // A selected item is not shown as hot, so the hot mark is dropped when it sits on this item.
  if (m_pHot == item) {
    item->m_bHot = false;
    m_pHot = nullptr;
  }
  m_pSelected = item;
  return true;
}

// Resets the item's flag and the pointer only; the group's m_bHoldsSelection stays until
// ClearGroupSelection.
bool CTaskPanelLayout::ClearSelection() {
  if (!m_pSelected) return false;
  m_pSelected->m_bSelected = false;
  m_pSelected = nullptr;
  return true;
}

// Works on flags alone and leaves m_pSelected as it was; SelectItem sets the pointer afterwards.
bool CTaskPanelLayout::ClearGroupSelection() {
  if (m_groups.empty()) return false;
  for (const auto& g : m_groups) {
    g->m_bHoldsSelection = false;
    g->ClearSelectionFlags();
  }
  return true;
}

// Looks only among top-level groups and the found group's own items, not its sub-groups.
bool CTaskPanelLayout::SetItemEnabled(int64_t groupKey, int32_t itemId, bool enabled) {
  CTaskPanelGroup* group = FindGroupByKey(groupKey);
  CTaskPanelItem* item = group ? group->FindItem(itemId) : nullptr;
  if (!item) return false;
  item->m_bEnabled = enabled;
  return true;
}

void CTaskPanelLayout::ExpandAll() {
  for (const auto& g : m_groups) g->SetExpanded(true, false);
}

void CTaskPanelLayout::CollapseAll() {
  for (const auto& g : m_groups) g->SetExpanded(false, false);
}

bool CTaskPanelLayout::CalculateLayout(int32_t contentWidth) {
  m_layout = KeelRect();
  if (m_groups.empty()) return false;
  // With a margin of 5 and spacing of 15, two groups with 20 headers and bodies of 52 and 0 give
  // 10+72+(20+15) = 117.
  int32_t bottom = 2 * m_nMargin;
  for (size_t i = 0; i < m_groups.size(); ++i)
    bottom += m_groups[i]->m_nHeaderHeight + m_groups[i]->GetBodyHeight() + (i > 0 ? m_nGroupSpacing : 0);
  m_layout.bottom = bottom;
  m_layout.right = contentWidth;
  return true;
}

void CTaskPanelLayout::Arrange(int32_t contentWidth, const std::function<bool(int32_t)>& canDrawImage) {
  // Scrolling shifts everything up: with a margin of 5 and a position of 30 the first header
  // starts at -25.
  int32_t y = m_nMargin - m_nScrollPosition;
  for (const auto& g : m_groups) {
    ArrangeGroup(g.get(), m_nMargin, y, contentWidth, canDrawImage);
    // Reads the extent ArrangeGroup has just written, so the next group starts below the whole
    // body.
    y += g->m_wholeRect.Height() + m_nGroupSpacing;
  }
}

// The group's own header is left in place, since it is still painted and clickable when collapsed.
void CTaskPanelLayout::HideArrangement(CTaskPanelGroup* group) {
  for (int32_t i = 0; i < group->GetItemCount(); ++i) group->GetItem(i)->m_rect = KeelRect();
  for (int32_t i = 0; i < group->GetSubGroupCount(); ++i) {
    group->GetSubGroup(i)->m_headerRect = KeelRect();
    HideArrangement(group->GetSubGroup(i));
  }
}

void CTaskPanelLayout::ArrangeGroup(CTaskPanelGroup* group, int32_t x, int32_t y, int32_t contentWidth,
                                    const std::function<bool(int32_t)>& canDrawImage) {
  KeelRect header;
  header.left = x;
  header.top = y;
  // Each level moves x right by kNestIndent and takes the same off the width. For a content width
  // of 200 and margin 5, depth 0 gives 5+200-0-12 = 193 and depth 1 gives 17+200-12-12 = 193.
  header.right = x + contentWidth - kNestIndent * group->GetDepth() - kNestIndent;
  header.bottom = y + group->m_nHeaderHeight;
  // The whole rectangle starts as the header and its bottom grows with each placed item or
  // sub-group, so a collapsed group is exactly its header.
  group->m_headerRect = group->m_wholeRect = header;
  if (!group->m_bExpanded) {
    // Nothing of a collapsed group's body is on the screen, so none of it can be hit.
    HideArrangement(group);
    return;
  }
  int32_t next = header.bottom;
  if (group->GetItemCount() > 0) next += m_nHeaderGap;
  for (int32_t i = 0; i < group->GetItemCount(); ++i) {
    CTaskPanelItem* item = group->GetItem(i);
    // An item hidden by an animation does not advance next, so what follows moves up into its
    // room.
    if (!item->m_bVisible) continue;
    if (!canDrawImage(item->m_nImage)) {
      item->m_rect = KeelRect();
      continue;
    }
    int32_t left = x + m_nItemIndent;
    item->m_rect.left = left;
    item->m_rect.top = next;
    item->m_rect.right = left + contentWidth;
    item->m_rect.bottom = next + item->m_nHeight;
    group->m_wholeRect.bottom = item->m_rect.bottom;
    next = item->m_rect.bottom + m_nItemSpacing;
  }
  for (int32_t i = 0; i < group->GetSubGroupCount(); ++i) {
    CTaskPanelGroup* sub = group->GetSubGroup(i);
    next += m_nGroupSpacing;
    ArrangeGroup(sub, x + kNestIndent, next, contentWidth, canDrawImage);
    next = sub->m_wholeRect.bottom;
    group->m_wholeRect.bottom = next;
  }
}

bool CTaskPanelLayout::MouseMove(int32_t x, int32_t y) {
  CTaskPanelItem* item = HitTestItem(x, y);
  if (item) {
    if (item == m_pHot) return false;
    // The old mark is cleared before a new one is set, so this method leaves at most one item hot.
    if (m_pHot) m_pHot->m_bHot = false;
    m_pHot = nullptr;
    // A selected, disabled or hidden item takes the mark away from the old one without becoming
    // hot itself.
    if (!item->m_bSelected && item->m_bEnabled && item->m_bVisible) {
      item->m_bHot = true;
      m_pHot = item;
    }
    return true;
  }
  if (!m_pHot) return false;
  m_pHot->m_bHot = false;
  m_pHot = nullptr;
  return true;
}

// Headers are tested before items. A default Click means that nothing was toggled or accepted.
CTaskPanelLayout::Click CTaskPanelLayout::LButtonDown(int32_t x, int32_t y,
                                                      const std::function<bool(int32_t)>& accept) {
  Click click;
  if (CTaskPanelGroup* group = HitTestGroupHeader(x, y)) {
    // The group that holds the selected item keeps its state.
    if (group->FindSelectedItem(true)) return click;
    group->m_bExpanded = !group->m_bExpanded;
    // Closes the nested groups as well, so reopening this one shows them collapsed.
    if (!group->m_bExpanded) group->CollapseSubGroups();
    if (!m_pSelected) {
      ClearGroupSelection();
      group->m_bHoldsSelection = true;
    }
    click.group = group;
    click.expanded = group->m_bExpanded;
    return click;
  }
  CTaskPanelItem* item = HitTestItem(x, y);
  if (!item || item == m_pSelected) return click;
  // Copied before accept runs, because the callback may delete the item. The id is also compared
  // afterwards, as a new item could sit at the old address.
  const int32_t id = item->m_nId;
  if (!accept(id)) return click;
  // The answer may have rebuilt the tree (the accounts reloaded): the item is read only once it
  // is known to be live, and a rebuilt tree gives the item of the same id.
  if (!HoldsItem(item) || item->m_nId != id) item = FindItemAnywhere(id);
  if (item) {
    ClearGroupSelection();
    // Must come after the flags are cleared and before this item is marked, because SetExpanded
    // does nothing while the group holds a selected item.
    item->m_pGroup->SetExpanded(true, false);
    item->m_pGroup->m_bHoldsSelection = true;
    item->m_bSelected = true;
    click.itemAccepted = true;
  }
  return click;
}

// Returns -1 without a group or with animation switched off. The group is opened even for a
// collapse, so its items can be seen disappearing. Three items and two sub-groups make five steps.
int32_t CTaskPanelLayout::StartAnimation(CTaskPanelGroup* group, bool expand) {
  if (!group || !m_bAnimate) return -1;
  group->SetExpanded(true, false);
  m_pAnimated = group;
  m_bExpandAnimation = expand;
  m_nStepsLeft = group->GetItemCount() + group->GetSubGroupCount();
  if (expand)
    for (int32_t i = 0; i < group->GetItemCount(); ++i) group->GetItem(i)->m_bVisible = false;
  // A group with nothing to show or hide finishes at once: its last step closes it.
  if (m_nStepsLeft == 0) AnimateGroup(group, expand, 0);
  return group->GetItemCount() + group->GetSubGroupCount();
}

bool CTaskPanelLayout::Tick() {
  if (!m_pAnimated || m_nStepsLeft <= 0) return false;
  // Counted down before the step, so three steps pass 2, 1 and 0, and the 0 ends the animation.
  --m_nStepsLeft;
  AnimateGroup(m_pAnimated, m_bExpandAnimation, m_nStepsLeft);
  return true;
}

bool CTaskPanelLayout::AnimateGroup(CTaskPanelGroup* group, bool expand, int32_t stepsLeft) {
  if (!group) return false;
  int32_t count = group->GetItemCount();
  if (expand) {
    // Counts the leading hidden items and shows the last of them, so items appear from the bottom
    // up: of three, index 2, then 1, then 0. Steps beyond the item count reveal nothing more.
    int32_t i = 0;
    while (i < count && !group->GetItem(i)->m_bVisible) ++i;
    if (i > 0) group->GetItem(i - 1)->m_bVisible = true;
  } else {
    // Hides one item per step, from the top down.
    for (int32_t i = 0; i < count; ++i) {
      if (group->GetItem(i)->m_bVisible) {
        group->GetItem(i)->m_bVisible = false;
        break;
      }
    }
    // Runs on every step, so sub-groups without a selected item close on the first one.
    for (int32_t i = 0; i < group->GetSubGroupCount(); ++i) {
      CTaskPanelGroup* sub = group->GetSubGroup(i);
      if (sub->m_bExpanded && !sub->FindSelectedItem(true)) sub->m_bExpanded = false;
    }
  }
  if (stepsLeft == 0) {
    // The group is a parameter and may differ from the tracked one, whose animation must then go
    // on.
    if (m_pAnimated == group) {
      m_pAnimated = nullptr;
      m_nStepsLeft = 0;
    }
    if (!expand) {
      group->SetExpanded(false, false);
      // The collapsed state now hides the items, so their flags are restored; otherwise a later
      // plain expand would show an empty body.
      for (int32_t i = 0; i < count; ++i) group->GetItem(i)->m_bVisible = true;
    }
  }
  return stepsLeft == 0;
}
