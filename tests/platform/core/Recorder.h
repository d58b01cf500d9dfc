// A component that writes every lifecycle callback it receives into a shared journal as "tag.Callback".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace bf::test {

using Journal = std::vector<std::string>;

class Recorder : public Component {
  public:
    Recorder(Journal& journal, std::string tag) : m_journal(&journal), m_tag(std::move(tag)) {}

    // Optional extra work, run after the callback is recorded.
    std::function<void()> onUpdate;
    std::function<void()> onDestroy;
    std::function<void()> onEnable;

  protected:
    void OnCreate() override { Note("Create"); }
    void OnEnable() override {
        Note("Enable");
        if (onEnable) onEnable();
    }
    void OnStart() override { Note("Start"); }
    void OnUpdate() override {
        Note("Update");
        if (onUpdate) onUpdate();
    }
    void OnLateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override {
        Note("Destroy");
        if (onDestroy) onDestroy();
    }

  private:
    void Note(const char* what) { m_journal->push_back(m_tag + "." + what); }
    Journal* m_journal;
    std::string m_tag;
};

}  // namespace bf::test
