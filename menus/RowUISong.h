// RowUISong: one row of the song list. Rows are made once and handed other songs as the list scrolls, so
// everything a row shows comes from UpdateContent; its controls report the row's index through the shared
// Context.
#pragma once

#include <vector>

#include "catalogue/Song.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace bf {

class Button;
class GameObject;
class Image;
class ObjectRotation;
class RectTransform;
class Text;
class Toggle;
struct Context;
struct ItemData;

class RowUISong : public Component {
  public:
    // ---- scene
    Text* m_name = nullptr;
    Text* m_author = nullptr;
    Image* m_icon = nullptr;
    Button* m_btnCell = nullptr;
    Button* m_btnPlay = nullptr;
    Button* m_btnInfo = nullptr;
    Toggle* m_favorite = nullptr;
    Image* m_typeStatus = nullptr;  // optional
    GameObject* m_rankingNormal = nullptr;
    GameObject* m_rankingMedium = nullptr;
    GameObject* m_rankingHard = nullptr;
    GameObject* m_rankingEndless = nullptr;
    Button* m_btnPlayMusic = nullptr;
    Button* m_btnPauseMusic = nullptr;
    ObjectRotation* m_iconRotation = nullptr;
    GameObject* m_btnIconLoading = nullptr;
    GameObject* m_freeIcon = nullptr;
    GameObject* m_offlineMark = nullptr;  // optional: shown when the song plays without the network
    Color m_freeColor = Color::White();

    // Only the first rows of the list shown carry the free badge.
    static constexpr int kFreeBadgeRows = 4;

    // Set by the list before Initialize.
    Context* m_context = nullptr;
    int m_index = -1;  // the row's index in the list shown

    void Initialize();
    void UpdateContent(const ItemData& item);
    void UpdatePosition(float normalizedPosition, Vec2 localPosition);
    static bool CheckUnlock(const Song& song);
    void OnPlayMusicClicked();
    void OnPauseMusicClicked();

  protected:
    void DeclareWiring(Wiring& wiring) const override;

  private:
    std::vector<Subscription> m_subscriptions;
    // The picture m_icon starts with, shown while a song's own icon is not at hand: a recycled row must not
    // go on showing the icon of the song it showed before.
    Sprite m_placeholderIcon;
};

}  // namespace bf
