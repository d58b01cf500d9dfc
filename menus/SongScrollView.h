// SongScrollView: the song list's configuration of the recycling ScrollList on the same object — rows of
// RowUISong built from the list's cell template, the items shown, the shared Context and the selection.
#pragma once

#include <functional>
#include <vector>

#include "menus/Context.h"
#include "platform/core/Component.h"
#include "platform/tween/Ease.h"

namespace bf {

class RowUISong;
class ScrollList;
struct ItemData;

enum class Alignment { Upper = 0, Middle = 1, Lower = 2 };

class SongScrollView : public Component {
  public:
    static constexpr float kDefaultCellSize = 100;
    float cellSize = kDefaultCellSize;

    void OnCellClicked(std::function<void(int)> callback) { m_context.OnCellClicked = std::move(callback); }
    void OnPlayClicked(std::function<void(int)> callback) { m_context.OnPlayClicked = std::move(callback); }
    void OnInfoClicked(std::function<void(int)> callback) { m_context.OnInfoClicked = std::move(callback); }
    void OnPlayMusicClicked(std::function<void(int)> callback) {
        m_context.OnPlayMusicClicked = std::move(callback);
    }
    void OnPauseMusicClicked(std::function<void(int)> callback) {
        m_context.OnPauseMusicClicked = std::move(callback);
    }
    void OnFavoriteChanged(std::function<void(int, bool)> callback) {
        m_context.OnFavoriteChanged = std::move(callback);
    }

    // The items are the caller's; they must outlive their showing here.
    void UpdateData(const std::vector<ItemData*>& items);
    void UpdateSelection(int index);
    void RefreshInfo();
    void JumpTo(int index, Alignment alignment);
    void ScrollTo(int index, float duration, Ease ease, Alignment alignment);
    static float GetAlignment(Alignment alignment);

    float PaddingTop() const;
    void SetPaddingTop(float padding);
    float PaddingBottom() const;
    void SetPaddingBottom(float padding);
    float Spacing() const;
    void SetSpacing(float spacing);
    int DataCount() const { return static_cast<int>(m_list.size()); }
    ItemData* Item(int index) const;
    const Context& GetContext() const { return m_context; }

    // The row showing item `index` of the list shown, when it is on screen.
    RowUISong* RowFor(int index) const;
    ScrollList& List() const;

    std::vector<ItemData*> m_list;

  protected:
    void OnCreate() override;

  private:
    Context m_context;
};

}  // namespace bf
