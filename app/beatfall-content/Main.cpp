// beatfall-content: renders the bundled songs, charts, icons and catalogue, and serves a content folder.
#include <csignal>
#include <string>
#include <vector>

#include "content/ContentTool.h"

namespace {

extern "C" void OnSignal(int) {
    bf::ContentTool::RequestStop();
}

}  // namespace

int main(int argc, char** argv) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return bf::ContentTool::Run(std::vector<std::string>(argv + 1, argv + argc));
}
