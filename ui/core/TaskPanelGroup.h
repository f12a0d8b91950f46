// The task panel's tree: collapsible groups (CTaskPanelGroup) of link items (CTaskPanelItem),
// groups nested in groups. Window-free: each object keeps its flags and the rectangle where it
// was last arranged, and the panel's layout (CTaskPanelLayout) arranges, hit-tests and selects.
// Groups and items keep the order they were added in, which is their painting order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/KeelString.h"
#include "ui/core/FrameGeometry.h"

class CTaskPanelGroup;
class CTaskPanelLayout;

class CTaskPanelItem {
 public:
  virtual ~CTaskPanelItem() = default;

  CTaskPanelGroup* m_pGroup = nullptr;
  CKeelString m_text;
  KeelRect m_rect;  // where the item was last arranged; empty when it drew nothing
  bool m_bSelected = false;
  bool m_bHot = false;
  bool m_bEnabled = true;
  bool m_bVisible = true;  // false while an expand or collapse animation hides it
  int32_t m_nHeight = 20;
  int32_t m_nImage = -1;
  int32_t m_nId = 0;
};

class CTaskPanelGroup {
 public:
  CTaskPanelGroup(CTaskPanelLayout* panel, CTaskPanelGroup* parent, CKeelString title, int32_t headerHeight);
  virtual ~CTaskPanelGroup();

  // A sub-group titled uniquely among this group's sub-groups; null for an empty or taken title.
  CTaskPanelGroup* AddSubGroup(CKeelString title);
  // False for empty text or an id this group already holds.
  bool AddItem(CKeelString text, int32_t itemId, int32_t image);
  CTaskPanelItem* FindItem(int32_t itemId) const;
  // The first selected item of this group, else (recursive) of its sub-groups, depth first.
  CTaskPanelItem* FindSelectedItem(bool recursive) const;
  // A group that holds a selected item keeps its state; with recursive, every sub-group none of
  // whose own items is selected follows.
  void SetExpanded(bool expanded, bool recursive);
  void CollapseSubGroups();
  // Both clear every pointer the panel holds to what they delete; false when there was nothing.
  bool RemoveAllItems();
  bool RemoveAllSubGroups();
  // Height of the expanded body: gaps, every item (visible or not) and the sub-groups.
  int32_t GetBodyHeight() const;
  int32_t GetDepth() const;
  CTaskPanelItem* HitTestItem(int32_t x, int32_t y) const;
  CTaskPanelGroup* HitTestHeader(int32_t x, int32_t y);
  void ClearSelectionFlags();

  int32_t GetItemCount() const { return (int32_t)m_items.size(); }
  int32_t GetSubGroupCount() const { return (int32_t)m_subGroups.size(); }
  CTaskPanelItem* GetItem(int32_t index) const { return m_items[(size_t)index].get(); }
  CTaskPanelGroup* GetSubGroup(int32_t index) const { return m_subGroups[(size_t)index].get(); }
  int64_t GetKey() const { return m_key; }

  CTaskPanelLayout* m_pPanel;
  CTaskPanelGroup* m_pParent;
  CKeelString m_title;
  KeelRect m_headerRect;
  KeelRect m_wholeRect;
  bool m_bExpanded = true;
  bool m_bHoldsSelection = false;
  int32_t m_nHeaderHeight = 20;

 private:
  int64_t m_key;
  std::vector<std::unique_ptr<CTaskPanelGroup>> m_subGroups;
  std::vector<std::unique_ptr<CTaskPanelItem>> m_items;
};
