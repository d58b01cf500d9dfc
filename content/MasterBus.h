// MasterBus: the last stage of a song mix — a rumble filter, a loudness match so every song plays at about
// the same level, gentle bus compression to glue the parts, and a look-ahead peak limiter whose ceiling
// leaves room for the overshoot that MP3 encoding adds.
#pragma once

#include "platform/audio/PcmData.h"

namespace bf {

class MasterBus {
  public:
    struct Settings {
        double loudSectionRmsDb = -10.5;  // level of the loud sections before compression
        double thresholdDb = -13.0;
        double ratio = 2.0;
        double kneeDb = 6.0;
        double attack = 0.008;
        double release = 0.15;
        double ceilingDb = -1.2;
        double limiterRelease = 0.08;
        double fadeOut = 0.05;  // seconds, at the very end
    };

    static void Process(PcmData& mix, const Settings& settings);
    static void Process(PcmData& mix) { Process(mix, Settings{}); }

    // Level helpers, also used by the tests and the progress lines.
    static double PeakDb(const PcmData& pcm);
    static double RmsDb(const PcmData& pcm);

  private:
    static void HighPass(PcmData& mix, double hz);
    static double LoudSectionRms(const PcmData& mix);
    static void Compress(PcmData& mix, const Settings& s);
    static void Limit(PcmData& mix, const Settings& s);
};

}  // namespace bf
