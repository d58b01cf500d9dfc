#include "menus/ListSongLoader.h"

#include <algorithm>
#include <exception>
#include <string>

#include "catalogue/IconCache.h"
#include "catalogue/ListSong.h"
#include "catalogue/RemoteConfig.h"
#include "catalogue/SongAudio.h"
#include "catalogue/SongLoader.h"
#include "foundation/Profile.h"
#include "foundation/ScreenPop.h"
#include "foundation/SoundMusic.h"
#include "foundation/Storage.h"
#include "match/Game.h"
#include "menus/SelectMode.h"
#include "menus/SongScrollView.h"
#include "menus/UI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Interruption.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Wiring.h"
#include "platform/store/Files.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTweens.h"

namespace bf {

namespace {

// A preview waits no longer than a match's download would.
double PreviewTimeOut() {
    const RemoteConfig* config = RemoteConfig::GetInstance();
    const int seconds = config ? config->remoteData.downloadTimeOut : RemoteData{}.downloadTimeOut;
    return seconds > 0 ? seconds : RemoteData{}.downloadTimeOut;
}

// The copy installed with the game of a built-in song's audio, "" when there is none.
std::string BundledAudio(const Song& song) {
    if (song.m_bundledFolder.empty()) return {};
    const std::string path = song.m_bundledFolder + "/" + song.key + ".mp3";
    return Files::IsFile(path) ? path : std::string();
}

}  // namespace

// ---- lifecycle

void ListSongLoader::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_content", m_content)
        .Require("m_canvasGroup", m_canvasGroup)
        .Require("scrollView", scrollView)
        .Require("m_allSongsToggle", m_allSongsToggle)
        .Require("m_favoriteToggle", m_favoriteToggle);
}

void ListSongLoader::OnStart() {
    for (AudioImporter* importer : {&m_audioImporter, &m_mobileImporter}) {
        m_subscriptions.push_back(
            importer->onLoaded.Subscribe([this](const AudioImporter::Result& r) { OnImported(r); }));
    }
    scrollView->OnCellClicked([this](int i) { SelectCell(i); });
    scrollView->OnPlayClicked([this](int i) { PlayClicked(i); });
    scrollView->OnInfoClicked([this](int i) { InfoClicked(i); });
    scrollView->OnPlayMusicClicked([this](int i) { OnPlayMusicClicked(CataloguePosition(i)); });
    scrollView->OnPauseMusicClicked([this](int i) { OnPauseMusicClicked(CataloguePosition(i)); });
    scrollView->OnFavoriteChanged([this](int i, bool on) { FavoriteSelected(i, on); });
    // The two filters work as tabs: exactly one is lit, and the list shown is the lit one's. A press on the
    // lit tab leaves it lit; lighting the other one unlights this one without a second event.
    auto tab = [this](Toggle* self, Toggle* other, void (ListSongLoader::*select)(bool)) {
        return [this, self, other, select](bool on) {
            if (!on) {
                self->SetIsOnWithoutNotify(true);
                return;
            }
            other->SetIsOnWithoutNotify(false);
            (this->*select)(true);
        };
    };
    m_subscriptions.push_back(m_favoriteToggle->onValueChanged.Subscribe(
        tab(m_favoriteToggle, m_allSongsToggle, &ListSongLoader::OnFavoriteSelected)));
    m_subscriptions.push_back(m_allSongsToggle->onValueChanged.Subscribe(
        tab(m_allSongsToggle, m_favoriteToggle, &ListSongLoader::OnAllSongSelected)));
    // Away from the window the preview stops as a match does; the row shows play again, and a press on it
    // resumes from the same sample. A change of sound output is left alone: it is also reported for every
    // output present when the audio starts, and a preview has no timing to lose.
    m_subscriptions.push_back(Interruption::onBegin.Subscribe([this](Interruption::Cause cause) {
        const Game* game = Game::GetInstance();
        const SoundMusic* music = SoundMusic::GetInstance();
        if (cause == Interruption::Cause::AudioOutput || (game && game->IsInGame()) || !music ||
            !music->m_audioSource.IsPlaying())
            return;
        OnPauseMusicClicked(m_cacheIndexSong);
    }));
    GenerateCells();
    if (showOnStart) Show();
    int remembered = Profile::CurrentIndexSong();
    if (!ItemAt(remembered)) remembered = 0;
    SelectCell(remembered);
    if (scrollView->DataCount() > 0) scrollView->JumpTo(remembered, Alignment::Middle);
    if (showOnStart) OnPlayMusicClicked(remembered);
    if (listSongData)
        listSongData->StartDownLoadIcon(*this, [this](const Sprite& icon) { OnLoadIconOK(icon); });
    if (Game* game = Game::GetInstance(); game && game->songLoader) {
        m_songLoaded = game->songLoader->onLoaded.Subscribe(
            [this](ClipPtr clip, const std::vector<Note>& notes) { SongLoadSucess(clip, notes); });
    }
}

void ListSongLoader::OnLateUpdate() {
    if (m_shown) KeepIconsInView();
    // Icons that arrived this frame refresh the rows once, however many they were.
    if (m_iconsArrived) {
        m_iconsArrived = false;
        scrollView->RefreshInfo();
    }
}

void ListSongLoader::KeepIconsInView() {
    const auto [first, end] = scrollView->List().ShownItems();
    const int from = std::max(0, first - kIconsAhead);
    const int to = std::min(scrollView->DataCount(), end + kIconsAhead);
    if (m_iconsAsked && from == m_iconFrom && to == m_iconTo && m_iconList == &scrollView->m_list) return;
    m_iconFrom = from;
    m_iconTo = to;
    m_iconList = &scrollView->m_list;
    m_iconsAsked = true;
    // The rows on screen first, then those below (a list is mostly scrolled down), then those above.
    std::vector<int> order;
    for (int i = first; i < end; ++i) order.push_back(i);
    for (int i = end; i < to; ++i) order.push_back(i);
    for (int i = first - 1; i >= from; --i) order.push_back(i);
    std::vector<std::string> wanted;
    for (const int index : order) {
        const ItemData* item = scrollView->Item(index);
        if (!item || item->Song.icon.empty()) continue;
        std::string fileName = item->Song.IconFileName();
        if (!item->Song.Icon() && !IconCache::IsLoading(fileName)) {
            if (IconCache::LoadsInFlight() < IconCache::kMaxLoads)
                item->Song.IconDownload(
                    *this, [this](const Sprite& icon) { m_iconsArrived = m_iconsArrived || icon; });
            else
                m_iconsAsked = false;  // asked again next frame
        }
        wanted.push_back(std::move(fileName));
    }
    // In reverse, so the rows on screen are the most recently used and the last to be dropped.
    for (auto it = wanted.rbegin(); it != wanted.rend(); ++it) IconCache::Touch(*it);
    IconCache::SetWanted(std::move(wanted));
}

void ListSongLoader::OnDestroy() {
    // The handlers capture this object, so they are dropped before it goes.
    m_songLoaded.Reset();
    m_subscriptions.clear();
}

void ListSongLoader::GenerateCells() {
    // Frees the items that m_favorite and the view's rows point to. The favourites are emptied
    // with them, and UpdateData must hand the view its new rows before it reads any.
    m_data.clear();
    m_favorite.clear();
    if (listSongData) {
        for (const Song& song : listSongData->songs)
            m_data.push_back(std::make_unique<ItemData>(ItemData{song}));
    }
    // The view gets plain pointers; m_data owns the items one by one, so their addresses hold
    // while the vector grows.
    std::vector<ItemData*> all;
    for (auto& item : m_data) all.push_back(item.get());
    scrollView->UpdateData(all);
    SelectCell(0);
}

// ---- indexes

int ListSongLoader::CataloguePosition(int index) const {
    // With a filter showing catalogue songs 2 and 5, row 1 gives 5. The match is by address, so
    // two entries with equal keys stay distinct. A row that does not exist gives -1.
    const ItemData* item = scrollView->Item(index);
    if (!item) return -1;
    for (std::size_t i = 0; i < m_data.size(); ++i) {
        if (m_data[i].get() == item) return static_cast<int>(i);
    }
    return -1;
}

int ListSongLoader::IndexOfKey(const std::string& key) const {
    // The first match wins if a key occurs twice.
    for (std::size_t i = 0; i < m_data.size(); ++i) {
        if (m_data[i]->Song.key == key) return static_cast<int>(i);
    }
    return -1;
}

ItemData* ListSongLoader::ItemAt(int position) const {
    return position >= 0 && position < static_cast<int>(m_data.size()) ? m_data[position].get() : nullptr;
}

// ---- rows and filters

void ListSongLoader::SelectCell(int index) {
    // Filters select row 0 without looking at the size, so an empty favourites list ends here.
    if (scrollView->DataCount() == 0) return;
    scrollView->UpdateSelection(index);
}

void ListSongLoader::PlayClicked(int index) {
    if (scrollView->DataCount() == 0) return;
    const ItemData* item = scrollView->Item(index);
    if (!item) return;
    Game& game = Game::I();
    if (game.IsInGame()) return;
    m_cacheIndexSong = CataloguePosition(index);
    scrollView->UpdateSelection(index);
    game.m_currentSong = item->Song;
    if (UI::Active() && UI::I().selectMode) UI::I().selectMode->Show(item->Song);
}

void ListSongLoader::InfoClicked(int index) {
    if (scrollView->DataCount() == 0) return;
    scrollView->UpdateSelection(index);
}

void ListSongLoader::FavoriteSelected(int index, bool isOn) {
    if (scrollView->DataCount() == 0) return;
    // The mark is saved, but m_favorite is not rebuilt, so a song unmarked under the favourites
    // filter stays in it until the filter is applied again.
    if (const ItemData* item = scrollView->Item(index)) item->SetIsFavorite(isOn);
    scrollView->UpdateSelection(index);
}

void ListSongLoader::OnFavoriteSelected(bool isOn) {
    if (!isOn) return;
    // Collected afresh each time, because marks may have changed since the filter was last used.
    m_favorite.clear();
    for (auto& item : m_data) {
        if (item->IsFavorite()) m_favorite.push_back(item.get());
    }
    scrollView->UpdateData(m_favorite);
    SelectCell(0);
}

void ListSongLoader::OnAllSongSelected(bool isOn) {
    if (!isOn) return;
    std::vector<ItemData*> all;
    for (auto& item : m_data) all.push_back(item.get());
    scrollView->UpdateData(all);
    SelectCell(0);
}

void ListSongLoader::OnLoadIconOK(const Sprite&) {
    scrollView->RefreshInfo();
}

// ---- previews

void ListSongLoader::OnPlayMusicClicked(int index) {
    if (m_data.empty()) return;
    if (!ItemAt(index)) index = 0;  // the catalogue shrank since the position was remembered
    // An overtaken request will never report: its row must not spin on.
    if (ItemData* overtaken = ItemAt(m_cacheIndexSong); overtaken && m_cacheIndexSong != index)
        overtaken->IsLoading = false;
    m_cacheIndexSong = index;
    // One request at a time: the old routine is stopped before the new one takes over the shared
    // preview state.
    if (m_previewRoutine) StopRoutine(m_previewRoutine);
    m_previewRoutine = {};
    ItemData& item = *m_data[index];
    item.IsLoading = true;
    item.IsPlay = false;
    // Stopping the routine does not recall an import already started; with the path cleared,
    // OnImported drops its result.
    m_importPath.clear();
    m_previewRoutine = StartRoutine(PreviewLoad(item.Song));
    scrollView->RefreshInfo();
}

Routine ListSongLoader::PreviewLoad(Song song) {
    m_audioReady = false;
    if (!Song::IsValidKey(song.key)) {
        AudioLoader(nullptr);
        co_return;
    }
    const std::string path = Storage::GetPathFile(song.key + ".mp3");
    Log::Info("Path file checker: " + path);
    // The song loader's own writer: a preview never stores what the loader would not.
    SongAudioUpdate update(song, BundledAudio(song), PreviewTimeOut());
    while (!update.Poll()) co_await NextFrame{};
    if (!update.Cached()) {
        // Heard from memory when the disk would not take it; otherwise there is nothing to play.
        AudioLoader(update.InMemory());
        co_return;
    }
    m_audioReady = true;
    m_importPath = path;
    m_mobileImporter.Import(path);
}

void ListSongLoader::OnImported(const AudioImporter::Result& result) {
    // Only the latest request's file is this preview; an earlier request's import is dropped.
    if (m_importPath.empty() || result.path != m_importPath) return;
    // Cleared so that a second report for the same path is ignored.
    m_importPath.clear();
    AudioLoader(result.clip);
}

void ListSongLoader::AudioLoader(const ClipPtr& clip) {
    ItemData* item = ItemAt(m_cacheIndexSong);
    if (const Game* game = Game::GetInstance(); clip && game && game->IsInGame()) {
        // Too late: the match owns the music channel now.
        if (item) item->IsLoading = false;
        return;
    }
    // A preview that arrives while the window is away waits for a press instead of playing to nobody.
    if (!clip || Interruption::Away()) {
        if (item) {
            item->IsPlay = false;
            item->IsLoading = false;
        }
        scrollView->RefreshInfo();
        return;
    }
    if (m_cacheIndexSong != Profile::CurrentIndexSong()) {
        if (ItemData* previous = ItemAt(Profile::CurrentIndexSong())) {
            previous->IsPlay = false;
            previous->IsLoading = false;
        }
    }
    Profile::SetCurrentIndexSong(m_cacheIndexSong);
    if (SoundMusic* music = SoundMusic::GetInstance()) {
        // Resume only this song's own paused preview, still held by the channel; anything else it holds
        // (another song's preview, a match's song) must not come back.
        const bool ownPaused = music->Pause() && m_previewIndex == m_cacheIndexSong && m_previewClip &&
                               music->m_audioSource.Clip() == m_previewClip;
        if (ownPaused) {
            music->SetPause(false);
            music->SetLoop(true);
        } else {
            music->PlayOneShot(clip, 0, true);
            if (music->Pause()) music->SetPause(false);
            m_previewClip = clip;
            m_previewIndex = m_cacheIndexSong;
        }
    }
    if (item) {
        item->IsPlay = true;
        item->IsLoading = false;
    }
    scrollView->RefreshInfo();
}

void ListSongLoader::OnPauseMusicClicked(int index) {
    if (ItemData* item = ItemAt(index)) {
        item->IsLoading = false;
        item->IsPlay = false;
    }
    scrollView->RefreshInfo();
    // The clip stays in the channel, which lets AudioLoader resume it later.
    if (SoundMusic* music = SoundMusic::GetInstance()) music->SetPause(true);
}

void ListSongLoader::SongLoadSucess(const ClipPtr& clip, const std::vector<Note>& notes) {
    // A load without a clip or without notes leaves the saved song as it was, and so does loading
    // the song that is already current.
    if (!clip || notes.empty() || m_cacheIndexSong == Profile::CurrentIndexSong()) return;
    if (ItemData* previous = ItemAt(Profile::CurrentIndexSong())) {
        previous->IsPlay = false;
        previous->IsLoading = false;
    }
    Profile::SetCurrentIndexSong(m_cacheIndexSong);
    scrollView->RefreshInfo();
}

// ---- show and hide

void ListSongLoader::SetAcceptsInput(bool accepts) {
    screenpop::SetAcceptsInput(*m_canvasGroup, accepts);
}

void ListSongLoader::Show() {
    m_shown = true;
    // Hide switches the content off when its animation ends, so it has to be active again before
    // the opening one.
    m_content->GetGameObject().SetActive(true);
    m_sequence.Kill();
    m_sequence = screenpop::Open(*this, m_content->GetTransform(), *m_canvasGroup);
    scrollView->RefreshInfo();
}

void ListSongLoader::Hide() {
    m_shown = false;
    // A match is taking the music channel: a preview still on its way must not arrive into it.
    if (m_previewRoutine) StopRoutine(m_previewRoutine);
    m_previewRoutine = {};
    // Covers the import that was already under way, which stopping the routine does not reach.
    m_importPath.clear();
    if (ItemData* pending = ItemAt(m_cacheIndexSong); pending && pending->IsLoading)
        pending->IsLoading = false;
    m_sequence.Kill();
    // No presses while it fades out: the match or the next screen is taking over.
    SetAcceptsInput(false);
    m_sequence = screenpop::Close(*this, m_content->GetTransform(), *m_canvasGroup, nullptr, [this] {
        // Hidden rows cost nothing to draw.
        m_content->GetGameObject().SetActive(false);
    });
}

}  // namespace bf
