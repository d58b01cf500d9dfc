/*
 * Fills a popup with the current song's texts and opens a link when its entry is pressed. Creation
 * checks the wiring and hides the popup, start subscribes the buttons, and showing refills the
 * texts from Game before animating in. Showing and hiding share one sequence handle, killed before
 * each replacement so that two animations do not compete for the same parts. The link texts double
 * as storage: a press opens the string its text holds at that moment.
 */
#include "menus/SongInformation.h"

#include "match/Game.h"
#include "menus/PopupTweens.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Wiring.h"
#include "platform/services/Browser.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace bf {

namespace {
// A link entry is pressed on its text's object or the button that holds it.
Button* LinkButton(Text* link) {
    if (!link) return nullptr;
    // A button on the text's own object wins. After that only the direct parent is tried, so a
    // button two levels up is not found.
    if (auto* own = link->GetComponent<Button>()) return own;
    Transform* parent = link->GetTransform().Parent();
    return parent ? parent->GetGameObject().GetComponent<Button>() : nullptr;
}
void SetEntryShown(Text* link, bool shown) {
    if (!link) return;
    Button* entry = LinkButton(link);
    (entry ? entry->GetGameObject() : link->GetGameObject()).SetActive(shown);
}
}  // namespace

void SongInformation::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_content", m_content)
        .Require("m_canvasGroup", m_canvasGroup)
        .Require("m_blurBg", m_blurBg)
        .Require("m_songName", m_songName)
        .Require("m_author", m_author)
        .Require("m_youtube", m_youtube)
        .Require("m_facebook", m_facebook)
        .Require("m_soundcloud", m_soundcloud)
        .Require("m_twitter", m_twitter)
        .Require("m_closeButton", m_closeButton);
}

void SongInformation::OnCreate() {
    RequireWiring();
    PopupHideNow({m_content, m_canvasGroup, m_blurBg});
}

void SongInformation::OnStart() {
    const auto bind = [this](Text* link, void (SongInformation::*handler)()) {
        // A link that is null or has no button is skipped and simply does not react to presses.
        if (Button* button = LinkButton(link))
            m_subscriptions.push_back(button->onClick.Subscribe([this, handler] { (this->*handler)(); }));
    };
    bind(m_youtube, &SongInformation::YoutubeClicked);
    bind(m_facebook, &SongInformation::FacebookClicked);
    bind(m_soundcloud, &SongInformation::SoundCloudClicked);
    bind(m_twitter, &SongInformation::TwitterClicked);
    m_subscriptions.push_back(m_closeButton->onClick.Subscribe([this] { Hide(); }));
}

void SongInformation::SetInfo() {
    const Song& song = Game::I().m_currentSong;
    m_songName->SetText(song.name);
    m_author->SetText(song.author);
    const std::pair<Text*, const std::string*> links[] = {{m_youtube, &song.youtube},
                                                          {m_soundcloud, &song.soundCloud},
                                                          {m_twitter, &song.twitter},
                                                          {m_facebook, &song.facebook}};
    for (const auto& [text, value] : links) {
        if (!text) continue;
        text->SetText(*value);
        // Called for filled links too, so an entry hidden for an earlier song comes back when the
        // next song has that link.
        SetEntryShown(text, !value->empty());
    }
}

void SongInformation::Show() {
    SetInfo();
    m_shown = true;
    GetTransform().SetAsLastSibling();
    m_sequence.Kill();
    m_sequence = PopupShow({m_content, m_canvasGroup, m_blurBg});
}

void SongInformation::Hide() {
    // IsShown turns false as soon as hiding is requested; onClosed is raised separately, from the
    // callback given to PopupHide, and may be left unset.
    m_shown = false;
    m_sequence.Kill();
    m_sequence = PopupHide({m_content, m_canvasGroup, m_blurBg}, [this] {
        if (onClosed) onClosed();
    });
    m_sequence.SetLink(*this);
}

void SongInformation::Open(const Text* link) {
    // The displayed text is itself the address, so shortening or decorating it in SetInfo would
    // change what is opened.
    if (link && !link->GetText().empty()) Browser::OpenUrl(link->GetText());
}

void SongInformation::YoutubeClicked() {
    Open(m_youtube);
}
void SongInformation::FacebookClicked() {
    Open(m_facebook);
}
void SongInformation::SoundCloudClicked() {
    Open(m_soundcloud);
}
void SongInformation::TwitterClicked() {
    Open(m_twitter);
}

}  // namespace bf
