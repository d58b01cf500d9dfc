// GunMapLoader: the beat map builder. From the chart of the song being played it decides, for every note, the
// song time at which its beat target spawns at the top of the view, its horizontal position (lanes with
// exclusions for jumps, small offsets for close beats) and its gun sound; it marks the star and colour
// points, lays out the reward markers above the view, and during play spawns each beat from the pool on the
// song clock, at most one per frame. The match controller calls ResetAll, LoadMap and DetectGunSound for
// every build and Running every running frame.
#pragma once

#include <functional>
#include <vector>

#include "chart/BeatTime.h"
#include "chart/Note.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace bf {

class GameObject;
class GunBeat;
class PointReward;
class SoundMusic;
class Transform;
struct ShopTileItem;

class GunMapLoader : public Component {
  public:
    static constexpr int kRewardPointCount = 40;

    float m_timeLimit = 0.35f;  // up to this gap a beat stays near the previous one
    float m_maxX = 0;           // rightmost lane
    float m_minX = 0;
    float m_topY = 0;  // top edge of the view: beats spawn here
    float m_botY = 0;
    std::vector<float> m_listPos;  // lane x positions, ascending
    float m_posXDistanceToScreen = 1;
    float m_posXDistance = 0.7f;  // lane spacing
    float m_posXCenter = 0;
    float speed = 0;       // beat speed of the mode, set by the match controller before every build
    float m_distance = 0;  // top edge down to the gun
    float m_time = 0;      // travel time from the top edge to the gun
    int m_currentIndex = 0;
    int m_lastIndex = 0;
    std::vector<BeatTime> m_beatsTime;
    std::vector<int> m_songStarPoint;
    // Grows by one column per build; the current map's last reward point is the last entry.
    std::vector<PointReward*> m_listPointReward;
    std::vector<int> m_listTimeChangeBGColor;
    std::vector<GunBeat*> m_listGunBeat;
    int m_indexPosX = 0;
    int m_indexCachePosX = 0;
    float m_posY = 0;  // height of the next reward marker
    float m_posYDistance = 0.9f;
    GameObject* m_gun = nullptr;  // scene
    // scene: the tile the shop has selected, taken when the match holds none (or one without an effect)
    std::function<ShopTileItem*()> m_selectedTile;
    std::vector<Note> m_beats;      // chart notes shifted by the latency setting
    ClipPtr m_normalGunSoundClip;   // scene
    ClipPtr m_shotGunASoundClip;    // scene
    ClipPtr m_shotGunBSoundClip;    // scene
    ClipPtr m_machineGunSoundClip;  // scene

    // ---- properties (the controller removes star and colour points as they fire)
    std::vector<BeatTime>& ListBeatTime() { return m_beatsTime; }
    std::vector<int>& ListSongStarPoint() { return m_songStarPoint; }
    std::vector<PointReward*>& ListPointReward() { return m_listPointReward; }
    std::vector<int>& ListTimeChangeBgColor() { return m_listTimeChangeBGColor; }
    std::vector<GunBeat*>& ListGunBeat() { return m_listGunBeat; }

    // ---- operations
    void ResetAll();
    void LoadMap();
    // The same from other notes than the match's chart (a practice section of it).
    void LoadMap(const std::vector<Note>& chart);
    void DetectGunSound(std::vector<BeatTime>& beatsTime, float timeBetween);
    void Running(const SoundMusic& music);
    void InitBeat();
    void InitListBeatTime();
    void RandomBeatPosX();
    void DetectStarPoints();
    void InitPointPreReward();
    void InitPointReward(int count);
    void InitTimeChangeColor();
    // An integer drawn from [min, max) other than `except`; min when the range holds nothing else.
    static int RandomRangeExcept(int min, int max, int except);
    // Ascending order of the first n elements.
    static void SortList(std::vector<float>& list, int n);

  protected:
    void OnStart() override;

  private:
    // The lanes and view limits; taken once, at start or at the first build if that comes first.
    void SetUpField();
    Transform* GunTransform() const;
    ShopTileItem* SelectedTile() const;
    float Lane(int index) const;

    bool m_fieldReady = false;
};

}  // namespace bf
