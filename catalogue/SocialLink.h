// SocialLink: the artist's four pages of one song, handed from a song row to the song information screen.
#pragma once

#include <string>

namespace bf {

struct SocialLink {
    std::string linkYoutube;
    std::string linkFacebook;
    std::string linkSoundcloud;
    std::string linkTwitter;

    bool operator==(const SocialLink&) const = default;
};

}  // namespace bf
