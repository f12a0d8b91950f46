/*
 * Reads command ids from toolbar resources and maps each command and state to an image. Both
 * SetIcons forms end in one map, whose entries refer to list copies held in m_lists.
 */
#include "platform/kit/XTPImageManager.h"

#include "platform/framework/Framework.h"

// Toolbar resource (type 241), 16-bit little-endian words:
//   version (1), button width, button height, button count, then one command id per button,
//   0 for a separator.
std::vector<UINT> LoadToolBarResource(UINT toolBarId, int* buttonWidth, int* buttonHeight) {
  std::vector<UINT> ids;
  HINSTANCE res = AfxGetResourceHandle();
  HRSRC found = ::FindResourceA(res, MAKEINTRESOURCEA(toolBarId), MAKEINTRESOURCEA(241));
  if (!found) return ids;
  DWORD size = ::SizeofResource(res, found);
  HGLOBAL loaded = ::LoadResource(res, found);
  const WORD* words = loaded ? (const WORD*)::LockResource(loaded) : nullptr;
  if (!words || size < 8 || words[0] != 1) return ids;
  WORD count = words[3];
  // Four header words take 8 bytes and each id 2, so five buttons need at least 18. A shorter
  // resource gives no ids and leaves the size outputs untouched.
  if (size < 8u + 2u * count) return ids;
  if (buttonWidth) *buttonWidth = words[1];
  if (buttonHeight) *buttonHeight = words[2];
  for (WORD i = 0; i < count; ++i) ids.push_back(words[4 + i]);
  return ids;
}

bool CXTPImageManager::SetIcons(const UINT* commands, int count, CImageList* images, int state) {
  if (!images || !images->m_hImageList || !commands || count <= 0) return false;
  std::unique_ptr<CImageList> copy(new CImageList);
  copy->Attach(ImageList_Duplicate(images->m_hImageList));
  if (!copy->m_hImageList) return false;
  int available = copy->GetImageCount();
  // Surplus commands or images are ignored; a command registered again for the same state takes
  // the new image.
  for (int i = 0; i < count && i < available; ++i) m_icons[{commands[i], state}] = {copy->m_hImageList, i};
  // The map holds bare handles, so the copy must live as long as the manager.
  m_lists.push_back(std::move(copy));
  return true;
}

bool CXTPImageManager::SetIcons(UINT toolBarId, CImageList* images, int state) {
  std::vector<UINT> commands;
  for (UINT id : LoadToolBarResource(toolBarId))
    if (id) commands.push_back(id);
  return !commands.empty() && SetIcons(commands.data(), (int)commands.size(), images, state);
}

bool CXTPImageManager::HasIcon(UINT command, int state) const {
  return m_icons.count({command, state}) != 0;
}

bool CXTPImageManager::GetIcon(UINT command, int state, HIMAGELIST* list, int* index) const {
  auto it = m_icons.find({command, state});
  if (it == m_icons.end()) it = m_icons.find({command, imageNormal});
  if (it == m_icons.end()) return false;
  *list = it->second.list;
  *index = it->second.index;
  return true;
}
