// ContentTool: the command line of beatfall-content.
//   render OUT_DIR [--base-url URL] [--wav]
//                                     writes the bundled content folder (URL: http(s) or "{server}"; none:
//                                     relative);
//                                     --wav adds each song decoded back from its MP3, for listening
//   serve DIR [--port N]              serves a folder on 127.0.0.1 until SIGINT or SIGTERM; N = 0 picks a
//                                     free port; the server's address is printed on stdout
// Progress and errors go to stderr; the exit status is 0 on success, 1 on failure, 2 on a usage error.
#pragma once

#include <string>
#include <vector>

namespace bf {

class ContentTool {
  public:
    static int Run(const std::vector<std::string>& args);
    // Ends a running serve; safe to call from a signal handler.
    static void RequestStop();

    static constexpr int kDefaultPort = 8080;

  private:
    static int Render(const std::vector<std::string>& args);
    static int Serve(const std::vector<std::string>& args);
    static int Usage(const std::string& problem);
};

}  // namespace bf
