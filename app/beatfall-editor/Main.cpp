// beatfall-editor: the chart editor's window, or its batch form with --analyze.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "EditorBatch.h"
#include "EditorScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gui/Gui.h"
#include "platform/host/Host.h"
#include "platform/host/HostOptions.h"
#include "platform/store/Files.h"
#include "platform/ui/UiSystem.h"

namespace {

// Kept apart from 1, which the batch form and a host that fails to start return, so a script can
// tell a bad command line from a failed run.
constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage: beatfall-editor [options] [FILE.mp3 | FILE.json]\n"
    "       beatfall-editor --analyze IN.mp3 (--onsets OUT.txt | --out OUT.json [--density D])\n"
    "\n"
    "  FILE                     open this song (its notes are generated) or chart at start\n"
    "  --data-dir DIR           where the autosaved chart is kept\n"
    "  --analyze IN.mp3         batch form: analyse the song, write the results and exit\n"
    "  --onsets OUT.txt         with --analyze: the onset times, one in seconds a line\n"
    "  --out OUT.json           with --analyze: the chart the editor would generate\n"
    "  --density all|hard|normal  with --out: every onset (default), or at most one note per 150 / 250 ms\n"
    "  --headless, --draw-every-frame, --size WxH, --frames N, --screenshot FILE,\n"
    "  --screenshot-frame N\n"
    "  --help\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace bf;
    // Past a file-size limit a write fails (EFBIG) and is reported and cleaned up like a full disk, rather
    // than the process dying of SIGXFSZ with its temporary left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // Skips the program's name, so every entry is an option, a value or a file.
    std::vector<std::string> args(argv + 1, argv + argc);
    HostOptions hostOptions;
    // These are defaults and have to be set before FromArgs reads the command line, so that an
    // option such as --size can replace them.
    hostOptions.width = 1280;
    hostOptions.height = 720;
    hostOptions.title = "Beatfall chart editor";
    std::string error;
    // The loop below rejects any option it does not know, so the host's own options must be gone
    // from args by the time it starts.
    if (!HostOptions::FromArgs(args, hostOptions, &error)) {
        std::cerr << error << "\n" << kUsage;
        return kUsageError;
    }
    EditorBatch::Request batch;
    std::string open;
    bool analyze = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value but comes last fails this test and falls through to the
        // final branch: a closing "--out" is reported as incomplete instead of reading past the
        // end.
        const bool hasValue = i + 1 < args.size();
        if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--analyze" && hasValue) {
            analyze = true;
            batch.input = args[++i];
        } else if (a == "--onsets" && hasValue) {
            batch.onsetsPath = args[++i];
        } else if (a == "--out" && hasValue) {
            batch.chartPath = args[++i];
        } else if (a == "--density" && hasValue) {
            if (!ParseChartDensity(args[++i], batch.density)) {
                std::cerr << "--density takes all, hard or normal\n" << kUsage;
                return kUsageError;
            }
        } else if (a == "--data-dir" && hasValue) {
            // Applied during parsing, so the folder is set before the scene is built and looks for
            // an autosaved chart.
            Files::SetDataDir(args[++i]);
        } else if (!a.starts_with("--") && open.empty()) {
            // Only one file is taken. A second bare name finds open already filled and is reported
            // as an error.
            open = a;
        } else {
            std::cerr << "Unknown or incomplete option: " << a << "\n" << kUsage;
            return kUsageError;
        }
    }
    // Any one of the three options selects the batch form, and the inner test then wants the whole
    // set. "--out a.json" alone fails for lack of an input, and "--analyze a.mp3" alone for lack
    // of an output.
    if (analyze || !batch.onsetsPath.empty() || !batch.chartPath.empty()) {
        if (!analyze || (batch.onsetsPath.empty() && batch.chartPath.empty())) {
            std::cerr << "--analyze needs an input and --onsets or --out\n" << kUsage;
            return kUsageError;
        }
        // Returns before a Host is made, so the batch form opens no window.
        return EditorBatch::Run(batch);
    }

    // Declared before the engine, so it is destroyed after it: locals go in reverse order.
    Host host(hostOptions);
    if (!host.Ok()) return 1;
    Engine engine;
    UiSystem::Install(engine);
    Gui::Install(engine);
    // The scene has to be registered before LoadScene asks for it by name.
    EditorScene::Register(engine, open);
    engine.LoadScene(EditorScene::kName);
    return host.Run(engine);
}
