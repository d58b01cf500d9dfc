// The beat map builder: lanes from the view, early notes and the latency shift, lane choice, star
// and colour points, gun sounds, the reward lay-out, the tile fallback, and spawning on the song clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "menus/Shop.h"
#include "menus/UI.h"
#include "scenes/SceneAssets.h"
#include "tests/match/GunMapLoaderFixture.h"

namespace bf::test {
namespace {

// Checks the map builder in two ways: by reading the lists that a build leaves behind, and by
// playing the song frame by frame and comparing each falling beat with the song clock. Build tests
// run ResetAll and LoadMap, mostly through BuildMap, and repeat over many seeds where lanes are
// random, testing rules and not exact layouts. Playing tests read SongTime() before Step(), since
// that is the time the frame works with. Several of them move the gun to x = 5, where it can't
// hit, so that the beats fall through. The helpers translate between positions, lanes and map
// indices.
class GunMapLoaderTest : public FieldFixture {
  protected:
    // Lane index of a lane position (the builder stores the lane's own value), -1 for a free offset.
    int LaneOf(float x) const {
        const auto& lanes = loader->m_listPos;
        const auto it = std::find(lanes.begin(), lanes.end(), x);
        return it == lanes.end() ? -1 : static_cast<int>(it - lanes.begin());
    }
    GunBeat* BeatWithIndex(int index) const {
        // Only beats that are out of the pool are searched, so null means that the beat has not
        // spawned yet or has already gone back.
        for (GunBeat* beat : ActiveBeats()) {
            if (beat->IndexInMap() == index) return beat;
        }
        return nullptr;
    }
    int LastLane() const { return static_cast<int>(loader->m_listPos.size()) - 1; }
    // n beats, 0.5 s apart, all after the travel time.
    static std::vector<Note> Spaced(int n, float gap = 0.5f, float first = 2.0f) {
        std::vector<float> times;
        // Times are computed from the index and not summed up, so rounding does not build up.
        // Spaced(3) gives 2.0, 2.5 and 3.0, and the default gap is long enough for each beat to
        // jump lanes.
        for (int i = 0; i < n; ++i) times.push_back(first + gap * static_cast<float>(i));
        return NotesAt(times);
    }
};

TEST_F(GunMapLoaderTest, LanesFollowTheViewWidth) {
    struct Case {
        float halfWidth;
        std::vector<float> lanes;
    };
    // Lanes begin one unit inside the view's edge and step 0.7 towards the middle, mirrored on the
    // other side. For half a width of 3 that is -2, -1.3, -0.6; the next step, 0.1, would cross
    // the centre, so the left half ends there.
    const std::vector<Case> cases = {
        {3, {-2, -1.3f, -0.6f, 0.6f, 1.3f, 2}},
        {4, {-3, -2.3f, -1.6f, -0.9f, -0.2f, 0.2f, 0.9f, 1.6f, 2.3f, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halfWidth);
        camera->SetOrthographicSize(c.halfWidth * kScreenH / kScreenW);
        // The fixture's loader has already started with the old view, and the bounds are taken at
        // the start. Each case therefore sets the camera first, then adds a new loader and steps
        // once.
        auto& fresh = Main().CreateObject("Loader").AddComponent<GunMapLoader>();
        fresh.m_gun = gunObject;
        Step();
        ASSERT_EQ(fresh.m_listPos.size(), c.lanes.size());
        for (std::size_t i = 0; i < c.lanes.size(); ++i) EXPECT_NEAR(fresh.m_listPos[i], c.lanes[i], 1e-4);
        EXPECT_NEAR(fresh.m_maxX, c.halfWidth - 1, 1e-5);
        EXPECT_FLOAT_EQ(fresh.m_minX, -fresh.m_maxX);
        EXPECT_NEAR(fresh.m_topY, c.halfWidth * kScreenH / kScreenW, 1e-5);
        EXPECT_FLOAT_EQ(fresh.m_botY, -fresh.m_topY);
        // Gun line to top edge: 5.333 + 1.067 = 6.4 for the first case and 7.111 + 1.067 = 8.178
        // for the second.
        EXPECT_NEAR(fresh.m_distance, fresh.m_topY - kGunLineY, 1e-5);
    }
}

TEST_F(GunMapLoaderTest, NotesDueBeforeAFullFallAreKeptAndStartOnTheirWay) {
    // An empty map is built first only to get the travel time at this speed, which the hit times
    // below are chosen around.
    BuildMap({});
    const float travel = loader->m_time;
    EXPECT_NEAR(travel, (kHalfHeight - kGunLineY) / 6, 1e-5);

    const std::vector<float> hits = {0.1f, 0.5f, travel, travel + 0.05f, 3.0f};
    BuildMap(NotesAt(hits));
    const auto& beats = loader->ListBeatTime();
    ASSERT_EQ(beats.size(), hits.size()) << "no note may drop out for want of fall distance";
    // Spawn times may be negative: a note at 0.1 s gets 0.1 - 1.067 = -0.967, which means that it
    // was due before the song began.
    for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(beats[i].timeInit, hits[i] - travel, 1e-5);
    EXPECT_EQ(loader->m_lastIndex, 4);

    // The early ones spawn on the first frames, already as close to the gun as their hit time is away.
    StartSong();
    // The first three beats have spawn times of zero or less, so all are due at once. Only one
    // spawns per frame, so frame n brings beat n.
    for (int frame = 0; frame < 3; ++frame) {
        const double seen = SongTime();
        Step();
        const GunBeat* beat = BeatWithIndex(frame);
        ASSERT_NE(beat, nullptr) << frame;
        const double toGo = hits[static_cast<std::size_t>(frame)] - seen;
        // The height follows from the time left, not from the top edge. At song time 0 the note at
        // 0.1 s appears 6 * 0.1 = 0.6 above the gun line.
        EXPECT_NEAR(beat->GetTransform().Position().y, kGunLineY + loader->speed * toGo, 1e-3) << frame;
    }
}

TEST_F(GunMapLoaderTest, LatencyShiftsHitTimesOnceAndRebuildsGiveTheSameTimes) {
    Profile::SetLatency(0.2f);
    const std::vector<Note> chart = NotesAt({2.0f, 2.5f, 4.0f});
    // Building three times from the same chart shows that the shift does not pile up. The note at
    // 2.0 must come out as 2.2 each time; if the builder wrote the shift back into game->notes, it
    // would be 2.4 on the second build.
    for (int build = 0; build < 3; ++build) {
        SCOPED_TRACE(build);
        BuildMap(chart);
        const auto& beats = loader->ListBeatTime();
        ASSERT_EQ(beats.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(beats[i].beat.timestamp, chart[i].timestamp + 0.2f);
            EXPECT_FLOAT_EQ(beats[i].timeInit, beats[i].beat.timestamp - loader->m_time);
        }
        EXPECT_EQ(game->notes, chart);  // the chart keeps its own times
    }
}

TEST_F(GunMapLoaderTest, FirstBeatTakesAnyLaneButTheRightmost) {
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Random::Seed(seed);
        BuildMap(Spaced(3));
        const int lane = LaneOf(loader->ListBeatTime()[0].posX);
        ASSERT_GE(lane, 0);
        EXPECT_LT(lane, LastLane());
        seen.insert(lane);
    }
    // Every lane seen is below the last one, so as many different lanes as LastLane() means that
    // each of them, 0 to 4 in this view, was drawn at least once.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(LastLane()));
}

TEST_F(GunMapLoaderTest, CloseBeatsStayNearAndFartherOnesJumpLanes) {
    bool sawClamp = false;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Random::Seed(seed);
        // The gaps of 0.3 s and 0.4 s lie on either side of the loader's m_timeLimit: the second
        // beat counts as close, the third as a jump.
        BuildMap(NotesAt({2.0f, 2.3f, 2.7f}));
        const auto& beats = loader->ListBeatTime();
        ASSERT_EQ(beats.size(), 3u);
        // 0.3 s: within 0.98 of the first, never beyond the outer lanes.
        EXPECT_LE(std::abs(beats[1].posX - beats[0].posX), 0.98f + 1e-5f);
        EXPECT_GE(beats[1].posX, loader->m_listPos.front());
        EXPECT_LE(beats[1].posX, loader->m_listPos.back());
        // A first beat at 1.3 moved right by the full 0.98 would land on 2.28 and is pulled back
        // to 2. The exact comparison works because the clamp yields the lane's own value.
        sawClamp |= beats[1].posX == loader->m_listPos.front() || beats[1].posX == loader->m_listPos.back();
        // 0.4 s: a lane other than the one of the last jump (the first beat's).
        const int lane = LaneOf(beats[2].posX);
        EXPECT_GE(lane, 0);
        EXPECT_NE(lane, LaneOf(beats[0].posX));
    }
    EXPECT_TRUE(sawClamp) << "no close beat was ever pulled back onto an outer lane";
}

TEST_F(GunMapLoaderTest, LaneJumpsFollowTheirRows) {
    // Gaps mix close beats (which keep the jump lane) with pauses (which jump).
    const std::vector<float> gaps = {0.5f, 0.2f, 0.5f, 0.5f, 0.3f, 0.6f, 0.5f, 0.1f, 0.5f};
    std::vector<float> times = {2.0f};
    for (int i = 0; i < 60; ++i)
        times.push_back(times.back() + gaps[static_cast<std::size_t>(i) % gaps.size()]);
    const int last = LastLane();
    std::set<int> fourthLanes;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Random::Seed(seed);
        BuildMap(NotesAt(times));
        const auto& beats = loader->ListBeatTime();
        // p is the lane of the last jump. It starts with the first beat and is changed only by
        // jumps, so close beats in between leave it alone.
        int p = LaneOf(beats[0].posX);
        for (std::size_t i = 1; i < beats.size(); ++i) {
            // Close beats are skipped here but still count in i. The every-fourth rule below goes
            // by the index in the map, not by the number of jumps.
            if (beats[i].timeInit - beats[i - 1].timeInit <= loader->m_timeLimit) continue;
            const int lane = LaneOf(beats[i].posX);
            SCOPED_TRACE("seed " + std::to_string(seed) + " beat " + std::to_string(i) + " from " +
                         std::to_string(p) + " to " + std::to_string(lane));
            ASSERT_GE(lane, 0);
            EXPECT_NE(lane, p);
            // This row comes before the others and overrides them. With six lanes it allows 2, 3
            // and 4, less the lane of the last jump.
            if (i % 4 == 0) {
                EXPECT_GE(lane, last - 3);
                EXPECT_LE(lane, last - 1);
                fourthLanes.insert(lane);
            } else if (p == 0 || p == last) {
                EXPECT_EQ(std::abs(lane - p), 1);  // outermost lanes step inwards
            } else if (p >= 2 && p <= last - 2) {
                // With six lanes this covers p = 2 and p = 3. From 2 the jump may go to 0, 1 or 3,
                // so it reaches two lanes to the left but only one to the right.
                EXPECT_TRUE(lane - p == -2 || lane - p == -1 || lane - p == 1);
            } else {
                // What remains is the lane next to each outer one: from 1 the jump goes to 0, and
                // from 4 to 3.
                EXPECT_EQ(lane, p - 1);
            }
            p = lane;
        }
        EXPECT_EQ(loader->m_indexCachePosX, loader->m_indexPosX);
    }
    // Taken over all seeds, each of the three permitted lanes must turn up. The range checks above
    // would also pass if a single lane were chosen every time.
    EXPECT_EQ(fourthLanes, (std::set<int>{last - 3, last - 2, last - 1}));
}

TEST_F(GunMapLoaderTest, StarAndColourPointsFromTheBeatCount) {
    struct Case {
        int beats;
        std::vector<int> stars;
        std::vector<int> colours;
    };
    // In each row the colour points are multiples of one whole step: 4 for 30 beats, 1 for 9 and 0
    // for 2. With two beats the star points come out as -1.
    const std::vector<Case> cases = {
        {9, {2, 5, 6}, {1, 2, 3, 4, 5}},
        {30, {9, 19, 27}, {4, 8, 12, 16, 20}},
        {2, {-1, -1, -1}, {0, 0, 0, 0, 0}},  // notes before the travel time count as well
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beats);
        // Both notes of the two-beat case are due before the travel time of 1.067 s, so this case
        // also fails if early notes are dropped from the count.
        BuildMap(c.beats > 2 ? Spaced(c.beats) : NotesAt({0.2f, 0.5f}));
        EXPECT_EQ(static_cast<int>(loader->ListBeatTime().size()), c.beats);
        EXPECT_EQ(loader->ListSongStarPoint(), c.stars);
        EXPECT_EQ(loader->ListTimeChangeBgColor(), c.colours);
    }
}

TEST_F(GunMapLoaderTest, GunSoundsFromTheSpacingOfBeats) {
    struct Case {
        std::string name;
        std::vector<float> times;
        std::vector<float> lengths;  // empty: all normal notes
        std::string sounds;          // N normal, A/B shotgun, M machine gun
    };
    // With the limit of 0.6 s passed below, beats 0.5 s apart make a pair if neither has another
    // close neighbour. The last three beats stay normal, even a long one, and so does a pair that
    // opens the map. Elsewhere a length of 0.3 s or more in these rows gives the machine gun,
    // which wins over the second shot of a pair while the first shot keeps its sound.
    const std::vector<Case> cases = {
        {"isolated pair", {1.0f, 2.0f, 2.5f, 4.0f, 5.0f, 6.0f}, {}, "NABNNN"},
        {"pair's second among the last three", {1.0f, 2.0f, 2.5f, 4.0f, 5.0f}, {}, "NANNN"},
        {"close run is no pair", {1.0f, 2.0f, 2.5f, 3.0f, 5.0f, 6.0f}, {}, "NNNNNN"},
        {"long notes", {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}, {0.4f, 0, 0.3f, 0, 0, 0.5f}, "MNMNNN"},
        {"long second of a pair", {1.0f, 2.0f, 2.5f, 4.0f, 5.0f, 6.0f}, {0, 0, 0.3f, 0, 0, 0}, "NAMNNN"},
        {"pair at the start", {1.0f, 1.5f, 3.0f, 4.0f, 5.0f}, {}, "NNNNN"},
        {"one beat", {1.0f}, {}, "N"},
    };
    // Clips are compared by pointer, not by content. A beat left without a clip shows up as a
    // question mark in the result.
    auto letter = [this](const ClipPtr& clip) {
        if (clip == normalClip) return 'N';
        if (clip == shotAClip) return 'A';
        if (clip == shotBClip) return 'B';
        if (clip == machineClip) return 'M';
        return '?';
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BeatTime> beats;
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            BeatTime beat;
            beat.beat.timestamp = c.times[i];
            beat.beat.length = c.lengths.empty() ? 0 : c.lengths[i];
            beats.push_back(beat);
        }
        // The list is passed directly and its clips are filled in place, so this test needs no map
        // and no travel time.
        loader->DetectGunSound(beats, 0.6f);
        std::string got;
        for (const BeatTime& beat : beats) got += letter(beat.clip);
        EXPECT_EQ(got, c.sounds);
    }
}

TEST_F(GunMapLoaderTest, EveryBuildLaysOutTheMarkerAndFortyRewardPointsAboveTheView) {
    BuildMap(Spaced(5));
    // The marker sits at 5.333 + 2 = 7.333. The reward points start at the same height and rise by
    // 0.9 each, so the fortieth is at 7.333 + 39 * 0.9 = 42.433.
    const float first = loader->m_topY + 2;
    GameObject* holder = pool->GetParentObject("PointPreReward");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->GetTransform().ChildCount(), 1);
    GameObject& marker = holder->GetTransform().GetChild(0).GetGameObject();
    EXPECT_TRUE(marker.ActiveSelf());
    EXPECT_EQ(marker.GetTransform().Position(), (Vec3{0, first, 0}));

    const auto& points = loader->ListPointReward();
    ASSERT_EQ(points.size(), 40u);
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Vec3 p = points[k]->GetTransform().Position();
        EXPECT_NEAR(p.y, first + 0.9f * static_cast<float>(k), 1e-3);
        EXPECT_GE(p.x, -1);
        EXPECT_LE(p.x, 1);
        EXPECT_TRUE(points[k]->GetGameObject().ActiveSelf());
    }
    // The list keeps growing; the current column is its tail, and the same copies are laid out again.
    BuildMap(Spaced(5));
    ASSERT_EQ(loader->ListPointReward().size(), 80u);
    EXPECT_NEAR(loader->ListPointReward().back()->GetTransform().Position().y, first + 0.9f * 39, 1e-3);
    // Still one child after the second build: the marker was taken back and used again, not added
    // to.
    EXPECT_EQ(holder->GetTransform().ChildCount(), 1);
}

TEST_F(GunMapLoaderTest, MissingTileIsTakenFromTheShopAndBecomesTheEffectEntry) {
    // Only the shop's catalogue is used: it never starts, so it needs none of its screen.
    GameObject& shopObject = Main().CreateObject("Shop");
    // The object is switched off before Shop is added, as adding it to an active object would let
    // it start.
    shopObject.SetActive(false);
    Shop& shop = shopObject.AddComponent<Shop>();
    shop.tileShopData.items.push_back({NamedSprite("shopTile"), Template{"ShopEffect", [](GameObject&) {}}});
    loader->m_selectedTile = [&shop] { return shop.GetTileSelected(); };
    std::vector<std::string> lines;
    Log::SetQuiet(true);
    // The observer still receives lines while the log is quiet. It captures the local list, so the
    // previous observer must be back before this test returns; the checks in between use EXPECT,
    // which carries on after a failure and so reaches that step.
    auto previous = Log::SetObserver([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    loader->speed = 6;

    game->tile = nullptr;
    loader->ResetAll();
    EXPECT_EQ(lines, (std::vector<std::string>{"Tile is null"}));
    EXPECT_EQ(game->tile, &shop.tileShopData.items[0]);
    // The reset also gives the new tile's effect a holder in the pool under the effect's own name,
    // so hits can draw copies of it.
    EXPECT_NE(pool->GetParentObject("ShopEffect"), nullptr);

    // A tile without a hit effect is replaced as well, without the log line.
    ShopTileItem bare{NamedSprite("bare"), {}};
    game->tile = &bare;
    loader->ResetAll();
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(game->tile, &shop.tileShopData.items[0]);

    Log::SetObserver(std::move(previous));
    Log::SetQuiet(false);
}

// The background's hue change would turn the colour-safe tile's blue and orange into any pair at all.
TEST_F(GunMapLoaderTest, TheColourSafeTileKeepsItsColoursAndMarksTheRingedBeat) {
    ShopTileItem safe = SceneAssets::Tiles()[static_cast<std::size_t>(Profile::m_tileColourSafe)];
    game->tile = &safe;
    BuildMap(NotesAt({2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}));
    // For an ordinary tile this value becomes the beat's hue shift, as the spawning test below
    // shows. Here it must have no effect, so a value other than zero is needed for the check to
    // mean anything.
    game->m_beatColor = 40;
    StartSong();
    // Stops in the very frame in which the first beat spawns, at about 2.0 - 1.067 = 0.933 s. The
    // three-second cap ends the loop if nothing ever spawns.
    for (int frame = 0; frame < 60 * 3 && loader->m_currentIndex == 0; ++frame) Step();
    ASSERT_EQ(loader->m_currentIndex, 1);
    const GunBeat* beat = BeatWithIndex(0);
    ASSERT_NE(beat, nullptr);
    ASSERT_TRUE(beat->EnableBeatChangeBackground());
    EXPECT_EQ(beat->m_renderer->GetSprite().name, "TileClearRinged");
    EXPECT_FLOAT_EQ(beat->m_renderer->HueShift(), 0);
}

TEST_F(GunMapLoaderTest, SpawnsOneDueBeatPerFrameOnTheSongClock) {
    // Three beats due at once, then one later.
    BuildMap(NotesAt({2.0f, 2.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}));
    const auto& map = loader->ListBeatTime();
    game->m_beatColor = 40;
    StartSong();
    std::vector<double> spawnTimes;  // song time each spawning frame saw
    for (int frame = 0; frame < 60 * 3 && spawnTimes.size() < 4; ++frame) {
        const double seen = SongTime();
        const int before = loader->m_currentIndex;
        Step();
        // However many beats are due, a frame may spawn one at most.
        ASSERT_LE(loader->m_currentIndex - before, 1);
        if (loader->m_currentIndex > before) {
            spawnTimes.push_back(seen);
            // The index before the step is the map index of the beat just spawned, since the
            // loader's counter moves on past it.
            const GunBeat* beat = BeatWithIndex(before);
            ASSERT_NE(beat, nullptr);
            // In its lane, as far below the top edge as the song time since its spawn time says: one that
            // waited behind another is already lower by its wait.
            const Vec3 at = beat->GetTransform().Position();
            const double late = seen - map[static_cast<std::size_t>(before)].timeInit;
            EXPECT_EQ(at.x, map[static_cast<std::size_t>(before)].posX);
            // The three beats share a spawn time of 0.933 s. The second appears a frame late and
            // must already be 6 / 60 = 0.1 lower than it would have been on time, the third 0.2.
            EXPECT_NEAR(at.y, loader->m_topY - loader->speed * late, 1e-4);
            EXPECT_EQ(beat->IndexInMap(), before);
            EXPECT_EQ(beat->BeatTime().beat.timestamp, map[static_cast<std::size_t>(before)].beat.timestamp);
            ASSERT_TRUE(beat->NextBeat().has_value());
            EXPECT_EQ(beat->NextBeat()->timeInit, map[static_cast<std::size_t>(before) + 1].timeInit);
            // Colour points [1, 2, 3, 4, 5]: beat numbers 1 to 5 carry the marker.
            EXPECT_TRUE(beat->EnableBeatChangeBackground());
            EXPECT_FLOAT_EQ(beat->m_renderer->HueShift(), 40);
        }
    }
    ASSERT_EQ(spawnTimes.size(), 4u);
    const double frame = 1.0 / 60;
    EXPECT_GE(spawnTimes[0], map[0].timeInit);
    // A beat spawns in the first frame whose song time has reached its spawn time, so it is late
    // by less than one frame.
    EXPECT_LT(spawnTimes[0], map[0].timeInit + frame);
    EXPECT_NEAR(spawnTimes[1] - spawnTimes[0], frame, 1e-6);  // the others wait a frame each
    EXPECT_NEAR(spawnTimes[2] - spawnTimes[1], frame, 1e-6);
    EXPECT_GE(spawnTimes[3], map[3].timeInit);
    EXPECT_LT(spawnTimes[3], map[3].timeInit + frame);

    // The rest, up to the last beat, which has no next beat.
    for (int i = 0; i < 60 * 6; ++i) Step();
    EXPECT_EQ(loader->m_currentIndex, 9);
    auto listed = loader->ListGunBeat();
    // Sorting a copy by address puts equal pointers side by side. Pool copies are used again for
    // later beats, so a loader that listed a copy at each spawn would show up here.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << "a copy listed twice";
    for (GunBeat* active : ActiveBeats()) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), active), listed.end());
        if (active->IndexInMap() == 8) {
            EXPECT_FALSE(active->NextBeat().has_value());
        }
        // Colour points count beats from 1 while IndexInMap() counts from 0, so the last marked
        // beat, number 5, has index 4.
        if (active->IndexInMap() >= 5) {
            EXPECT_FALSE(active->EnableBeatChangeBackground());
        }
    }
}

TEST_F(GunMapLoaderTest, BeatsCrossTheGunLineAtTheirHitTime) {
    gunObject->GetTransform().SetPosition({5, kGunLineY, 0});  // out of reach: the beats fall through
    BuildMap(NotesAt({2.0f, 3.5f}), 7);
    StartSong();
    std::vector<double> crossings;
    // The huge starting height makes the first sighting count as coming from above the line.
    // Heights are kept by map index, not by object, because a pool copy may carry another beat
    // later.
    std::vector<float> lastY(2, 1e9f);
    for (int frame = 0; frame < 60 * 5; ++frame) {
        const double seen = SongTime();
        Step();
        for (GunBeat* beat : ActiveBeats()) {
            const float y = beat->GetTransform().Position().y;
            float& previous = lastY[static_cast<std::size_t>(beat->IndexInMap())];
            if (previous > kGunLineY && y <= kGunLineY) crossings.push_back(seen);
            previous = y;
        }
    }
    ASSERT_EQ(crossings.size(), 2u);
    // The tolerance is one and a half frames, 0.025 s: a crossing is noticed only in the first
    // frame at or below the line, up to a full frame after it happened.
    EXPECT_NEAR(crossings[0], 2.0, 1.5 / 60);
    EXPECT_NEAR(crossings[1], 3.5, 1.5 / 60);
}

TEST_F(GunMapLoaderTest, EveryBeatIsWhereItsSongTimePutsItWhateverTheFrameTimes) {
    gunObject->GetTransform().SetPosition({5, kGunLineY, 0});
    const float speed = 7;
    // Two beats due together (the second waits a frame), and long frames that a spawn may fall on.
    BuildMap(NotesAt({2.0f, 2.0f, 2.4f, 2.45f, 3.0f}), speed);
    const auto& map = loader->ListBeatTime();
    StartSong();
    // Seven lengths repeat over the 300 frames, about 10 s in all. In a 0.1 s frame a beat moves
    // 0.7 units, a hundred times the tolerance below, so adding up or missing a single step would
    // show.
    const std::vector<float> frameTimes = {1 / 60.0f, 0.023f, 1 / 60.0f, 0.05f, 1 / 90.0f, 0.1f, 1 / 60.0f};
    int checked = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const double seen = SongTime();
        GetEngine().Step(frameTimes[static_cast<std::size_t>(frame) % frameTimes.size()]);
        for (GunBeat* beat : ActiveBeats()) {
            const BeatTime& placed = map[static_cast<std::size_t>(beat->IndexInMap())];
            const double expected = loader->m_topY - speed * (seen - placed.timeInit);
            // A millisecond of song time at this speed.
            ASSERT_NEAR(beat->GetTransform().Position().y, expected, speed * 1e-3)
                << "beat " << beat->IndexInMap() << " at song time " << seen;
            ++checked;
        }
    }
    EXPECT_EQ(loader->m_currentIndex, 5);
    // The position check sits inside a loop over active beats and would pass if there were none,
    // so a minimum number of comparisons is required.
    EXPECT_GT(checked, 100);
}

TEST_F(GunMapLoaderTest, BeatsFallOnAfterTheSongHasRunOut) {
    gunObject->GetTransform().SetPosition({5, kGunLineY, 0});
    BuildMap(NotesAt({2.0f, 2.9f}), 6);
    int misses = 0;
    Subscription watch = GunBeat::onBeatMiss.Subscribe([&](GunBeat&) { ++misses; });
    // At speed 6 the last beat needs 1.5 / 6 = 0.25 s to get that far below the line, which is
    // 3.15 s and past the song's end. It can only count as missed if it keeps falling without a
    // moving song clock.
    StartSong(3.0);  // ends before the last beat is 1.5 below the line
    for (int frame = 0; frame < 60 * 5; ++frame) Step();
    EXPECT_FALSE(music->m_audioSource.IsPlaying());
    EXPECT_EQ(misses, 2);
}

TEST_F(GunMapLoaderTest, ResetReturnsEverythingOfThePreviousMap) {
    gunObject->GetTransform().SetPosition({5, kGunLineY, 0});
    BuildMap(Spaced(4, 0.5f, 1.2f));
    StartSong();
    // After 1.5 s the beats with spawn times 0.133, 0.633 and 1.133 s are out and the fourth, at
    // 1.633 s, is not. The reset thus meets a map that is only partly played.
    for (int i = 0; i < 90; ++i) Step();
    ASSERT_FALSE(ActiveBeats().empty());
    game->SetState(Game::MatchState::Stopped);
    loader->ResetAll();
    EXPECT_TRUE(ActiveBeats().empty());
    EXPECT_TRUE(loader->ListGunBeat().empty());
    EXPECT_EQ(loader->m_currentIndex, 0);
    EXPECT_TRUE(loader->ListBeatTime().empty());
}

TEST_F(GunMapLoaderTest, RandomRangeExceptNeverReturnsTheExclusionAndEndsOnADegenerateRange) {
    for (int i = 0; i < 200; ++i) {
        // The upper bound is not included: 2 to 5 means 2, 3 or 4, and leaving out 3 keeps 2 and
        // 4.
        const int v = GunMapLoader::RandomRangeExcept(2, 5, 3);
        EXPECT_TRUE(v == 2 || v == 4) << v;
    }
    // If the excluded value is the only one, or the range is empty, the lower bound comes back,
    // even though it is the excluded one. Callers can't rely on the exclusion there, but the call
    // does end.
    EXPECT_EQ(GunMapLoader::RandomRangeExcept(1, 2, 1), 1);
    EXPECT_EQ(GunMapLoader::RandomRangeExcept(3, 3, 3), 3);
}

TEST_F(GunMapLoaderTest, NarrowViewKeepsEveryJumpOnTheLaneList) {
    // Half a width of 1.5 world units gives two lanes only, too few for the every-fourth row.
    camera->SetOrthographicSize(1.5f * kScreenH / kScreenW);
    auto& narrow = Main().CreateObject("Narrow").AddComponent<GunMapLoader>();
    narrow.m_gun = gunObject;
    Step();
    // The outer lanes are at 1.5 - 1 = 0.5 on each side, and a step of 0.7 inwards would cross the
    // centre. With a last lane of 1, the every-fourth row would begin at 1 - 3 = -2, which is off
    // the list.
    ASSERT_EQ(narrow.m_listPos.size(), 2u);
    // The steps are done by hand because BuildMap works on the fixture's own loader. Gun sounds
    // are left out, as only positions are checked. Twelve beats include indices 4 and 8, where the
    // every-fourth row applies.
    game->notes = Spaced(12);
    narrow.speed = 6;
    narrow.ResetAll();
    narrow.LoadMap();
    for (const BeatTime& beat : narrow.ListBeatTime()) {
        EXPECT_TRUE(beat.posX == narrow.m_listPos[0] || beat.posX == narrow.m_listPos[1]) << beat.posX;
    }
}

}  // namespace
}  // namespace bf::test
