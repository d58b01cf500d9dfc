// ListSongLoader: the song list, the game's main menu. One row per catalogue song on a recycling list, a
// filter to the player's favourites, a looping preview of a song, the remembered song of the last preview
// (selected and previewed at the next start) and, through a row's play button, the mode selection.
//
// Two kinds of index meet here: a row reports its index in the list shown (all songs or the favourites),
// while the previews and the remembered song use the song's catalogue position (its index in m_data).
//
// The preview downloads the song's audio into the same cache file, under the same recorded version, as the
// song loader does for a match, so a preview also fills the match's cache. Only the clip of the latest
// preview request is played: an import finishing for an earlier request is dropped, and a paused preview
// resumes only for the song that was paused, so a preview never plays another song's audio.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "catalogue/Song.h"
#include "chart/Note.h"
#include "foundation/UIBase.h"
#include "menus/ItemData.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioImporter.h"
#include "platform/core/Event.h"
#include "platform/tween/Sequence.h"

namespace bf {

class CanvasGroup;
class ListSong;
class RectTransform;
class SongScrollView;
class Toggle;

class ListSongLoader : public UIBase {
  public:
    // ---- scene
    RectTransform* m_content = nullptr;
    CanvasGroup* m_canvasGroup = nullptr;
    SongScrollView* scrollView = nullptr;
    Toggle* m_allSongsToggle = nullptr;  // -> OnAllSongSelected
    Toggle* m_favoriteToggle = nullptr;  // -> OnFavoriteSelected
    // The catalogue; it outlives the scene. Set before the screen starts.
    const ListSong* listSongData = nullptr;
    // False when something else takes the screen at once (the tutorial on a fresh profile): the list then
    // starts hidden and silent instead of popping open and fading out over it.
    bool showOnStart = true;

    AudioImporter m_audioImporter;
    AudioImporter m_mobileImporter;  // the one asked to import

    std::vector<std::unique_ptr<ItemData>> m_data;  // one per catalogue song, in catalogue order
    std::vector<ItemData*> m_favorite;              // the favourites as last filtered
    int m_cacheIndexSong = -1;
    bool m_audioReady = false;

    void Show() override;
    void Hide() override;
    void Back() override {}
    bool IsShown() const { return m_shown; }

    // Row handlers: index in the list shown.
    void SelectCell(int index);
    void PlayClicked(int index);
    void InfoClicked(int index);
    void FavoriteSelected(int index, bool isOn);
    // Preview handlers: catalogue position. A remembered position beyond the catalogue falls back to 0.
    void OnPlayMusicClicked(int index);
    void OnPauseMusicClicked(int index);
    void OnFavoriteSelected(bool isOn);
    void OnAllSongSelected(bool isOn);
    void OnLoadIconOK(const Sprite& icon);
    void SongLoadSucess(const ClipPtr& clip, const std::vector<Note>& notes);
    void AudioLoader(const ClipPtr& clip);
    void GenerateCells();

    // Catalogue position of the song in row `index` of the list shown, or -1.
    int CataloguePosition(int index) const;
    // Catalogue position of a song key, or -1.
    int IndexOfKey(const std::string& key) const;
    ItemData* ItemAt(int cataloguePosition) const;

    // Rows beyond those on screen, on each side, whose icons are loaded ahead and held.
    static constexpr int kIconsAhead = 6;

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

  private:
    Routine PreviewLoad(Song song);
    void OnImported(const AudioImporter::Result& result);
    void SetAcceptsInput(bool accepts);
    // Loads the icons of the rows on screen and a few ahead, and names them as the ones wanted.
    void KeepIconsInView();

    bool m_shown = false;
    RoutineHandle m_previewRoutine;
    std::string m_importPath;  // the file of the latest preview import; other reports are stale
    ClipPtr m_previewClip;     // the clip the music channel was given for the last preview
    int m_previewIndex = -1;   // whose preview that clip is
    Sequence m_sequence;
    std::vector<Subscription> m_subscriptions;
    Subscription m_songLoaded;
    // The rows whose icons were last asked for, and whether every one of them has been asked.
    const std::vector<ItemData*>* m_iconList = nullptr;
    int m_iconFrom = -1, m_iconTo = -1;
    bool m_iconsAsked = false;
    bool m_iconsArrived = false;  // the rows are refreshed at the end of the frame
};

}  // namespace bf
