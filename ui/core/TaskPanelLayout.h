// CTaskPanelLayout: the window-free side of the task panel. It owns the top-level groups and
// knows the panel's spacing, the selected and hot items, the scroll position, and the expand or
// collapse animation in progress. Arrange computes where every header and item goes, as the
// window then paints them; the mouse operations say what a move or click changes.
//
// Whatever is removed from the tree is forgotten everywhere at once: the selected item, the hot
// item and the animated group never point at freed objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/core/TaskPanelGroup.h"

class CTaskPanelLayout {
 public:
  CTaskPanelLayout() = default;
  virtual ~CTaskPanelLayout();

  // Building.
  CTaskPanelGroup* AddGroup(CKeelString title);
  bool RemoveAllGroups();
  CTaskPanelGroup* FindGroupByKey(int64_t key) const;
  CTaskPanelGroup* FindGroupByTitle(CKeelString title) const;
  int32_t GetGroupCount() const { return (int32_t)m_groups.size(); }
  CTaskPanelGroup* GetGroup(int32_t index) const { return m_groups[(size_t)index].get(); }

  // Items of the top-level groups and of their direct sub-groups.
  CTaskPanelItem* FindItem(int32_t itemId) const;
  CTaskPanelItem* HitTestItem(int32_t x, int32_t y) const;
  // Whether the item (by address) is one of the tree's live items, at any depth.
  bool HoldsItem(const CTaskPanelItem* item) const;
  // The first item with the id at any depth, groups in order, depth first; null when none.
  CTaskPanelItem* FindItemAnywhere(int32_t itemId) const;
  CTaskPanelGroup* HitTestGroupHeader(int32_t x, int32_t y) const;

  // Selection.
  bool SelectItem(int32_t itemId);
  bool ClearSelection();
  bool ClearGroupSelection();
  // The group key is the group's whole 64-bit title hash, as the groups are stored.
  bool SetItemEnabled(int64_t groupKey, int32_t itemId, bool enabled);
  CTaskPanelItem* GetSelectedItem() const { return m_pSelected; }
  void SetSelectedItem(CTaskPanelItem* item) { m_pSelected = item; }
  CTaskPanelItem* GetHotItem() const { return m_pHot; }
  void SetHotItem(CTaskPanelItem* item) { m_pHot = item; }
  void ExpandAll();
  void CollapseAll();

  // Layout. The content height counts both margins, each group's header and body and the gaps
  // between groups; false (and an empty extent) without groups.
  bool CalculateLayout(int32_t contentWidth);
  const KeelRect& GetLayoutRect() const { return m_layout; }
  // Places every header and visible item for painting at the scroll position. canDrawImage says
  // whether an item's image exists; an item without one is given an empty rectangle and takes
  // no room, so it can never be hit where the next item is painted.
  void Arrange(int32_t contentWidth, const std::function<bool(int32_t)>& canDrawImage);

  // Mouse. A move returns whether the hot item changed (then the window repaints, capturing the
  // mouse while an item is hot). A click on a header toggles its group; on an item it asks
  // accept(id) and marks the item selected when accepted.
  bool MouseMove(int32_t x, int32_t y);
  struct Click {
    CTaskPanelGroup* group = nullptr;  // a header was clicked and the group toggled
    bool expanded = false;             // its new state
    bool itemAccepted = false;
  };
  Click LButtonDown(int32_t x, int32_t y, const std::function<bool(int32_t)>& accept);

  // Animation: the steps an expand or collapse takes (one per item and sub-group). Start returns
  // the number of steps; a group with none finishes at once.
  int32_t StartAnimation(CTaskPanelGroup* group, bool expand);
  // One step; stepsLeft is the count after this step. True when it was the last step.
  bool AnimateGroup(CTaskPanelGroup* group, bool expand, int32_t stepsLeft);
  // The window thread's tick: advances the running animation by one step. False when none runs.
  bool Tick();
  bool IsAnimating() const { return m_pAnimated != nullptr && m_nStepsLeft > 0; }
  CTaskPanelGroup* GetAnimatedGroup() const { return m_pAnimated; }

  // Called by groups before they delete what is listed.
  void Forget(CTaskPanelItem* item);
  void Forget(CTaskPanelGroup* group);

  // Spacing, as the panel sets it.
  int32_t m_nMargin = 5;
  int32_t m_nGroupSpacing = 15;
  int32_t m_nHeaderGap = 8;
  int32_t m_nItemSpacing = 4;
  int32_t m_nItemIndent = 5;
  int32_t m_nImageWidth = 20;
  int32_t m_nImageHeight = 20;
  int32_t m_nScrollPosition = 0;
  bool m_bAnimate = true;

 private:
  void ArrangeGroup(CTaskPanelGroup* group, int32_t x, int32_t y, int32_t contentWidth,
                    const std::function<bool(int32_t)>& canDrawImage);
  static void HideArrangement(CTaskPanelGroup* group);

  std::vector<std::unique_ptr<CTaskPanelGroup>> m_groups;
  CTaskPanelItem* m_pSelected = nullptr;
  CTaskPanelItem* m_pHot = nullptr;
  KeelRect m_layout;
  CTaskPanelGroup* m_pAnimated = nullptr;
  int32_t m_nStepsLeft = 0;
  bool m_bExpandAnimation = true;
};
