/*
 * Counts returns to the menu and opens the rating prompt when one is due. The profile's rate index
 * is the lasting switch: rating and declining both set it to 1, while closing with the later
 * button leaves it at 0 so the prompt can return.
 */
#include "menus/RateUs.h"

#include "foundation/Profile.h"
#include "menus/PopupTweens.h"
#include "platform/core/GameObject.h"
#include "platform/services/Browser.h"
#include "platform/store/Files.h"
#include "platform/ui/Button.h"

namespace bf {

void RateUs::OnSingletonCreate() {
    PopupHideNow({m_content, m_canvasGroup, m_blurBg});
}

void RateUs::OnStart() {
    if (m_rateButton) m_subscriptions.push_back(m_rateButton->onClick.Subscribe([this] { RateButton(); }));
    if (m_laterButton) m_subscriptions.push_back(m_laterButton->onClick.Subscribe([this] { Hide(); }));
    if (m_noButton) m_subscriptions.push_back(m_noButton->onClick.Subscribe([this] { NoButton(); }));
}

// After a lost second return m_due stays set, so a cleared third one shows the prompt. Showing
// clears m_due, and the fourth return sets it again.
void RateUs::ShowRateAfterFinish(bool cleared) {
    ++m_count;
    if (m_count % 2 == 0) m_due = true;
    if (!m_due || !cleared || Profile::RateUsIndex() != 0) return;
    m_due = false;
    Show();
}

void RateUs::RateButton() {
    Profile::SetRateUsIndex(1);
    Hide();
    Browser::OpenUrl(Browser::StoreLink(Files::ApplicationIdentifier()));
}

void RateUs::NoButton() {
    Profile::SetRateUsIndex(1);
    Hide();
}

void RateUs::Show() {
    m_shown = true;
    GetTransform().SetAsLastSibling();
    m_sequence.Kill();
    m_sequence = PopupShow({m_content, m_canvasGroup, m_blurBg});
}

void RateUs::Hide() {
    m_shown = false;
    m_sequence.Kill();
    m_sequence = PopupHide({m_content, m_canvasGroup, m_blurBg});
}

}  // namespace bf
