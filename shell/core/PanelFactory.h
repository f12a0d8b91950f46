#pragma once
// The main display's panel factory: each feature registers the maker of its panel under the task
// identifier that opens it. An identifier nobody has registered opens nothing. Panel is the
// display's panel base; the factory never keeps a panel it made.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

template <class Panel>
class CPanelFactory {
 public:
  using Maker = std::function<std::unique_ptr<Panel>()>;

  // Replaces any maker the identifier had; an empty maker unregisters it.
  void Register(int32_t taskId, Maker maker) {
    if (maker) {
      m_makers[taskId] = std::move(maker);
    } else {
      m_makers.erase(taskId);
    }
  }
  bool HasPanel(int32_t taskId) const { return m_makers.count(taskId) != 0; }
  // A new panel for the identifier; null when none is registered or the maker made none.
  std::unique_ptr<Panel> Create(int32_t taskId) const {
    auto found = m_makers.find(taskId);
    if (found == m_makers.end()) return nullptr;
    return found->second();
  }

 private:
  std::map<int32_t, Maker> m_makers;
};
