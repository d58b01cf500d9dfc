/*
 * Keeps one running step per bot and ends the run when a step takes too long. On opens or renames
 * a bot's step, Off drops it, and Tick ages the open ones; all of them work on the one list behind
 * Steps. After the first expiry Tick does nothing until Reset.
 */
#include "app/game/BotSteps.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/host/Host.h"

namespace bf {

namespace {

struct Step {
    std::string bot;
    std::string name;
    double deadline = 0;
    double elapsed = 0;  // frame time
    double wall = 0;
};

// A handful of bots at most: a vector in the order they first spoke keeps the report stable.
std::vector<Step>& Steps() {
    static std::vector<Step> steps;
    return steps;
}

// The iterator holds only until the next push_back or erase on the list, so each caller looks the
// bot up afresh.
std::vector<Step>::iterator Find(std::string_view bot) {
    auto& steps = Steps();
    return std::ranges::find(steps, bot, &Step::bot);
}

std::string Seconds(double s) {
    return std::to_string(static_cast<long long>(std::lround(s))) + " s";
}

}  // namespace

void BotSteps::On(std::string_view bot, std::string_view step, double seconds) {
    auto it = Find(bot);
    if (it == Steps().end()) {
        Steps().push_back(Step{std::string(bot), std::string(step), seconds, 0, 0});
        return;
    }
    if (it->name != step) {
        it->name.assign(step);
        it->elapsed = it->wall = 0;
    }
    // Renewed for a repeated step too, while its clocks run on: 20 s into a step, a call with 30
    // leaves 10.
    it->deadline = seconds;
}

void BotSteps::Off(std::string_view bot) {
    if (auto it = Find(bot); it != Steps().end()) Steps().erase(it);
}

void BotSteps::Tick(double frameSeconds, double wallSeconds) {
    if (s_expired) return;
    for (Step& step : Steps()) {
        step.elapsed += frameSeconds;
        step.wall += wallSeconds;
        // With a deadline of 30, 45 s of frame time within 12 s of wall time goes on.
        if (step.elapsed <= step.deadline || step.wall <= step.deadline) continue;
        // Set before the quit request, so frames still run on the way out do not log the error
        // again.
        s_expired = true;
        std::string others;
        for (const Step& other : Steps()) {
            if (&other != &step)
                others += (others.empty() ? " (meanwhile " : "; ") + other.bot + ": " + other.name;
        }
        if (!others.empty()) others += ")";
        Log::Error("The " + step.bot + " bot passed its deadline of " + Seconds(step.deadline) +
                   " on the step \"" + step.name + "\"" + others);
        Host::RequestQuit(kExitDeadline);
        return;
    }
}

std::string BotSteps::Open() {
    std::string out;
    for (const Step& step : Steps()) {
        if (!out.empty()) out += "; ";
        out += step.bot + ": " + step.name;
    }
    return out;
}

std::string BotSteps::StepOf(std::string_view bot) {
    const auto it = Find(bot);
    return it == Steps().end() ? std::string() : it->name;
}

void BotSteps::Reset() {
    Steps().clear();
    s_expired = false;
}

}  // namespace bf
