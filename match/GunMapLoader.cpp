// The beat map build runs ResetAll → LoadMap → DetectGunSound; Running then spawns the map on the song clock.
// Lane choice, star and colour points and the gun sounds are pure functions of the chart, the latency setting
// and the seeded random draws, so a replay with the same seed lays out the same map.
#include "match/GunMapLoader.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "foundation/ObjectPooler.h"
#include "foundation/Profile.h"
#include "foundation/ShopTileItem.h"
#include "foundation/SoundMusic.h"
#include "match/Game.h"
#include "match/GunBeat.h"
#include "match/PointPreReward.h"
#include "match/PointReward.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace bf {

namespace {
constexpr float kRewardStartAboveTop = 2;
// A close beat lands within this factor of the lane spacing of the previous one.
constexpr float kCloseSpread = 1.4f;
}  // namespace

// ---- start-up

void GunMapLoader::OnStart() {
    SetUpField();
}

void GunMapLoader::SetUpField() {
    // Both OnStart and ResetAll come here, in either order; the flag keeps the lanes from being
    // built twice.
    if (m_fieldReady) return;
    m_fieldReady = true;
    const Camera* camera = Camera::Main();
    const Vec3 topRight = camera ? camera->ScreenToWorld({static_cast<float>(Screen::Width()),
                                                          static_cast<float>(Screen::Height()), 0})
                                 : Vec3{};
    m_maxX = topRight.x - m_posXDistanceToScreen;
    // Lanes and bottom edge are mirrored from the top right corner, which takes the view to be
    // centred on the origin.
    m_minX = -m_maxX;
    m_listPos.clear();
    m_listPos.push_back(-m_maxX);
    m_listPos.push_back(m_maxX);

    m_topY = topRight.y;
    m_botY = -m_topY;
    m_posY = m_topY + kRewardStartAboveTop;
    const Transform* gun = GunTransform();
    m_distance = m_topY - (gun ? gun->Position().y : 0);

    // Steps inward from the outer lane that fit before the centre. With m_maxX 2 and spacing 0.7,
    // k is 2 and the lanes are ±2, ±1.3 and ±0.6, so the middle gap (1.2) can differ from the
    // spacing.
    const int k = m_posXDistance > 0 ? static_cast<int>(m_maxX / m_posXDistance) : 0;
    float x = m_maxX;
    for (int j = 1; j <= k; ++j) {
        x -= m_posXDistance;
        m_listPos.push_back(x);
        m_listPos.push_back(-x);
    }
    // The lanes were added in mirrored pairs; sorting makes index 0 the leftmost and the last
    // index the rightmost, which the lane choice relies on.
    SortList(m_listPos, static_cast<int>(m_listPos.size()));
}

void GunMapLoader::SortList(std::vector<float>& list, int n) {
    n = std::min(n, static_cast<int>(list.size()));
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (list[static_cast<std::size_t>(i)] > list[static_cast<std::size_t>(j)])
                std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
    }
}

ShopTileItem* GunMapLoader::SelectedTile() const {
    return m_selectedTile ? m_selectedTile() : nullptr;
}

Transform* GunMapLoader::GunTransform() const {
    return m_gun ? &m_gun->GetTransform() : nullptr;
}

float GunMapLoader::Lane(int index) const {
    const int last = static_cast<int>(m_listPos.size()) - 1;
    // Needs a filled lane list, as an empty one gives clamp an upper bound below its lower one.
    // SetUpField adds at least the two outer lanes.
    return m_listPos[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

// ---- map build

void GunMapLoader::ResetAll() {
    SetUpField();
    m_listGunBeat.clear();
    m_beats.clear();
    m_songStarPoint.clear();
    m_beatsTime.clear();
    m_listTimeChangeBGColor.clear();
    m_currentIndex = 0;
    m_indexPosX = m_indexCachePosX = 0;
    m_posY = m_topY + kRewardStartAboveTop;
    m_time = m_distance / speed;

    ObjectPooler& pool = ObjectPooler::I();
    pool.DespawnAll();

    Game& game = Game::I();
    if (!game.tile) {
        Log::Info("Tile is null");
        game.tile = SelectedTile();
    }
    if (game.tile && !game.tile->effect) {
        if (ShopTileItem* selected = SelectedTile()) game.tile = selected;
    }
    if (game.tile) pool.ReplacePoolObjectByName(Profile::m_poolEffect, game.tile->effect);
}

void GunMapLoader::LoadMap() {
    LoadMap(Game::I().notes);
}

void GunMapLoader::LoadMap(const std::vector<Note>& chart) {
    const float latency = Profile::Latency();
    for (const Note& note : chart) {
        Note placed = note;
        placed.timestamp = note.timestamp + latency;
        m_beats.push_back(placed);
    }
    InitListBeatTime();
    RandomBeatPosX();
    DetectStarPoints();
    InitPointPreReward();
    InitPointReward(kRewardPointCount);
    InitTimeChangeColor();
}

void GunMapLoader::InitListBeatTime() {
    for (const Note& note : m_beats) {
        BeatTime beatTime;
        beatTime.beat = note;
        beatTime.timeInit = note.timestamp - m_time;
        // A note due before its beat could fall the whole way is kept, not dropped: the fall distance grows
        // with the screen's height, and a tall phone must not lose beats a short one plays. Its spawn time
        // is then at or before the song's start; InitBeat places it as far down as the song time says, so
        // it still reaches the gun at its hit time.
        m_beatsTime.push_back(beatTime);
    }
    m_lastIndex = static_cast<int>(m_beatsTime.size()) - 1;
}

int GunMapLoader::RandomRangeExcept(int min, int max, int except) {
    // A range with nothing but `except` in it would never end the draw.
    if (max - min < 1 || (max - min == 1 && min == except)) return min;
    // The upper bound is not drawn: (1, 2, 0) can only give 1.
    int value = Random::Range(min, max);
    while (value == except) value = Random::Range(min, max);
    return value;
}

void GunMapLoader::RandomBeatPosX() {
    const int last = static_cast<int>(m_listPos.size()) - 1;
    const float spread = kCloseSpread * m_posXDistance;
    for (std::size_t i = 0; i < m_beatsTime.size(); ++i) {
        BeatTime& beat = m_beatsTime[i];
        if (i == 0) {
            m_indexPosX = Random::Range(0, last);
            m_indexCachePosX = m_indexPosX;
            beat.posX = Lane(m_indexPosX);
            continue;
        }
        const BeatTime& prev = m_beatsTime[i - 1];
        // Close beats are placed freely around the previous one: with spacing 0.7 the spread is
        // 0.98, so after x = 0.6 the draw runs from −0.38 to 1.58. m_indexPosX is left alone, so
        // the next lane jump starts from the last beat that was given a lane.
        if (beat.timeInit - prev.timeInit <= m_timeLimit) {
            const float x = Random::Range(prev.posX - spread, prev.posX + spread);
            beat.posX = std::clamp(x, Lane(0), Lane(last));
            continue;
        }
        const int p = m_indexPosX;
        int lane;
        // Every fourth beat, unless it is a close one, draws from the three lanes left of the
        // rightmost: with six lanes (last = 5) that is 2, 3 or 4, without the current one.
        if (i % 4 == 0) {
            lane = RandomRangeExcept(last - 3, last, p);
        } else if (p == 0) {
            lane = RandomRangeExcept(1, 2, p);
        } else if (p == last) {
            lane = last - 1;
        } else if (p - 2 >= 0 && p + 2 <= last) {
            // As the upper bound is excluded, the reach is two lanes to the left but one to the
            // right: from lane 2 the draw gives 0, 1 or 3.
            lane = RandomRangeExcept(p - 2, p + 2, p);
        } else {
            lane = RandomRangeExcept(p - 1, p + 1, p);
        }
        // A view too narrow for four lanes would send row 1 off the lane list.
        lane = std::clamp(lane, 0, std::max(last, 0));
        m_indexPosX = m_indexCachePosX = lane;
        beat.posX = Lane(lane);
    }
}

void GunMapLoader::DetectStarPoints() {
    const int n = static_cast<int>(m_beatsTime.size());
    const int a = n / 3;
    // Beat indices at the end of the first and second third, and the third beat from the end: 90
    // beats give 29, 59 and 87.
    m_songStarPoint = {a - 1, 2 * a - 1, n - 3};
}

void GunMapLoader::InitPointPreReward() {
    GameObject* object = ObjectPooler::I().SpawnObjectPool(Profile::m_poolPointPreReward);
    if (!object) return;
    object->SetActive(true);
    // Leaves m_posY unchanged, so this marker stands at the same height as the first reward point.
    object->GetTransform().SetPosition({m_posXCenter, m_posY, 0});
    if (auto* marker = object->GetComponent<PointPreReward>()) marker->SetData(m_botY, GunTransform());
}

void GunMapLoader::InitPointReward(int count) {
    for (int i = 0; i < count; ++i) {
        GameObject* object = ObjectPooler::I().SpawnObjectPool(Profile::m_poolPointReward);
        // Drawn, like the step in height below, even when the pool gives no object, so a missing
        // point neither shifts the later ones nor changes later random draws.
        const float x = Random::Range(-1.0f, 1.0f);
        if (object) {
            object->SetActive(true);
            object->GetTransform().SetPosition({x, m_posY, 0});
        }
        m_posY += m_posYDistance;
        if (!object) continue;
        if (auto* point = object->GetComponent<PointReward>()) {
            point->SetData(m_botY, GunTransform());
            m_listPointReward.push_back(point);
        }
    }
}

void GunMapLoader::InitTimeChangeColor() {
    const int a = (static_cast<int>(m_beatsTime.size()) - 1) / 6;
    // For 61 beats the points are 10, 20, 30, 40 and 50. InitBeat compares them with index + 1, so
    // the first marker sits on the beat with index 9. Up to 6 beats all entries are 0 and no beat
    // gets a marker.
    m_listTimeChangeBGColor = {a, 2 * a, 3 * a, 4 * a, 5 * a};
}

// ---- gun sounds

void GunMapLoader::DetectGunSound(std::vector<BeatTime>& beatsTime, float timeBetween) {
    // Works in place on the given list and has to finish before play, because InitBeat hands each
    // beat a copy of its entry with the sound in it.
    const std::size_t n = beatsTime.size();
    // Which beats already got their sound in this pass (the first beat, the second of a shotgun pair); the
    // sound reference itself cannot tell, since a scene may leave a sound empty.
    std::vector<bool> assigned(n, false);
    auto t = [&](std::size_t i) { return beatsTime[i].beat.timestamp; };
    for (std::size_t i = 0; i < n; ++i) {
        BeatTime& beat = beatsTime[i];
        // No continue here: a long first note still gets the machine gun sound below. A normal
        // first beat never reaches the pair test, which looks back at i − 1.
        if (i == 0) {
            beat.clip = m_normalGunSoundClip;
            assigned[0] = true;
        }
        if (beat.beat.length > 0 && i + 1 < n) {
            beat.clip = m_machineGunSoundClip;
            assigned[i] = true;
            continue;
        }
        // Beats this close to the end are not tested as the start of a pair, so the look-ahead to
        // i + 2 stays inside the list.
        if (i + 3 >= n) {
            beat.clip = m_normalGunSoundClip;
            assigned[i] = true;
            continue;
        }
        // The second beat of a pair got its sound one step earlier; going on would replace it with
        // the normal one.
        if (assigned[i]) continue;
        // i ≥ 1 here and i + 2 < n: an isolated close pair.
        if (t(i + 1) - t(i) <= timeBetween && t(i + 2) - t(i + 1) > timeBetween &&
            t(i) - t(i - 1) > timeBetween) {
            // With timeBetween 0.2 and hits at 1.0, 2.0, 2.15 and 3.0 well before the end of the
            // map, the beat at 2.0 takes sound A and the one at 2.15 sound B. Three close beats in
            // a row do not qualify, since both outer gaps must be larger than the limit.
            beat.clip = m_shotGunASoundClip;
            beatsTime[i + 1].clip = m_shotGunBSoundClip;
            assigned[i] = assigned[i + 1] = true;
            continue;
        }
        beat.clip = m_normalGunSoundClip;
        assigned[i] = true;
    }
}

// ---- play

void GunMapLoader::Running(const SoundMusic& music) {
    const auto count = static_cast<int>(m_beatsTime.size());
    if (count == 0 || m_currentIndex >= count) return;
    // Once the song has played out its time reads 0; the beats still to come (pushed towards its end by
    // the latency offset) come on the beat clock, which runs on, so the last beat still ends the match.
    const AudioSource& source = music.m_audioSource;
    Game* game = Game::GetInstance();
    const bool playedOut = game && !source.IsPlaying() && !source.IsPaused();
    const double now = playedOut ? game->BeatClock() : source.Time();
    if (now >= m_beatsTime[static_cast<std::size_t>(m_currentIndex)].timeInit) InitBeat();
}

void GunMapLoader::InitBeat() {
    const int index = m_currentIndex;
    if (index < 0 || index >= static_cast<int>(m_beatsTime.size())) return;
    m_currentIndex += 1;
    GameObject* object = ObjectPooler::I().SpawnObjectPool(Profile::m_poolGunBeat);
    if (!object) return;
    const BeatTime& beatTime = m_beatsTime[static_cast<std::size_t>(index)];
    Game& game = Game::I();
    // Already as far down as the song time says: a beat taken on a late frame (or after a wait behind an
    // earlier one) does not carry that lateness to the gun line.
    const double late = std::max(0.0, game.BeatClock() - static_cast<double>(beatTime.timeInit));
    object->GetTransform().SetPosition({beatTime.posX, static_cast<float>(m_topY - speed * late), 0});
    object->SetActive(true);
    auto* beat = object->GetComponent<GunBeat>();
    if (!beat) return;

    beat->SetBeatTime(beatTime);
    beat->SetIndexInMap(index);
    const bool hasNext = index + 1 < static_cast<int>(m_beatsTime.size());
    beat->SetNextBeat(hasNext ? std::optional<BeatTime>(m_beatsTime[static_cast<std::size_t>(index + 1)])
                              : std::nullopt);
    const auto& colourPoints = m_listTimeChangeBGColor;
    beat->SetEnableBeatChangeBackground(std::find(colourPoints.begin(), colourPoints.end(), index + 1) !=
                                        colourPoints.end());
    const ShopTileItem* tile = game.tile;
    if (tile) {
        beat->SetStartData(speed, GunTransform(), tile->icon, tile->held, tile->ringed);
    } else {
        beat->SetStartData(speed, GunTransform(), Sprite{});
    }
    beat->ChangeBeatColor(tile && tile->fixedColours ? 0 : game.BeatColor());
    if (std::find(m_listGunBeat.begin(), m_listGunBeat.end(), beat) == m_listGunBeat.end())
        m_listGunBeat.push_back(beat);
}

}  // namespace bf
