// OnsetScore: reads the rendered rhythm songs' reference onsets and scores detected onsets against them, for
// the rhythm benchmark and tests. Header-only so both can use it without linking the generator.
#pragma once

#include <cmath>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bf::onset_score {

struct Score {
    std::size_t matched = 0, detected = 0, reference = 0;
    double meanError = 0.0;  // seconds, detected minus reference, over the matched pairs
    double Precision() const { return detected ? static_cast<double>(matched) / detected : 0.0; }
    double Recall() const { return reference ? static_cast<double>(matched) / reference : 0.0; }
    double F() const {
        const double p = Precision(), r = Recall();
        return p + r > 0.0 ? 2.0 * p * r / (p + r) : 0.0;
    }
};

// One-to-one matching within ±window seconds; both lists sorted. On a line, taking the earliest possible
// pair first gives the largest matching.
inline Score Match(const std::vector<double>& reference, const std::vector<double>& detected,
                   double window = 0.05) {
    Score s{0, detected.size(), reference.size()};
    std::size_t i = 0, j = 0;
    while (i < reference.size() && j < detected.size()) {
        const double d = detected[j] - reference[i];
        if (std::fabs(d) <= window) {
            ++s.matched;
            s.meanError += d;
            ++i;
            ++j;
        } else if (d < 0.0) {
            ++j;
        } else {
            ++i;
        }
    }
    if (s.matched) s.meanError /= static_cast<double>(s.matched);
    return s;
}

// The same matching, telling which reference onsets were found.
inline std::vector<bool> Found(const std::vector<double>& reference, const std::vector<double>& detected,
                               double window = 0.05) {
    std::vector<bool> found(reference.size(), false);
    std::size_t i = 0, j = 0;
    while (i < reference.size() && j < detected.size()) {
        const double d = detected[j] - reference[i];
        if (std::fabs(d) <= window) {
            found[i++] = true;
            ++j;
        } else if (d < 0.0) {
            ++j;
        } else {
            ++i;
        }
    }
    return found;
}

struct SongFile {
    std::string name, mp3;
    double bpm = 0;
    unsigned seed = 0;
    int rate = 0;  // Hz of the MP3
    std::vector<double> onsets;
    // Only in sets that list them (the MIDI corpus): the half, the kind, one tempo throughout, the lead
    // family, and per reference onset what it is ("lone", "ghost", "other") and its family.
    std::string half = "-", kind = "groove", family = "-";
    bool steady = true;
    std::vector<std::string> tags, families;
};

// The songs listed in DIR/songs.txt with their reference times; empty when the set was not rendered.
inline std::vector<SongFile> LoadSongs(const std::string& dir) {
    std::vector<SongFile> songs;
    std::ifstream index(dir + "/songs.txt");
    std::string line;
    while (std::getline(index, line)) {
        std::istringstream fields(line);
        SongFile song;
        if (!(fields >> song.name >> song.bpm >> song.seed >> song.rate)) continue;
        int steady = 1;
        if (fields >> song.half >> song.kind >> steady >> song.family) song.steady = steady != 0;
        song.mp3 = dir + "/" + song.name + ".mp3";
        std::ifstream times(dir + "/" + song.name + ".txt");
        for (double t; times >> t;) song.onsets.push_back(t);
        std::ifstream tags(dir + "/" + song.name + ".tags");
        double t = 0;
        std::string tag, family;
        while (tags >> t >> tag >> family) {
            song.tags.push_back(tag);
            song.families.push_back(family);
        }
        if (song.tags.size() != song.onsets.size()) song.tags.clear(), song.families.clear();
        songs.push_back(std::move(song));
    }
    return songs;
}

}  // namespace bf::onset_score
