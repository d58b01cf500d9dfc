// Runs the built beatfall program headless and looks at what it leaves behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/render/Texture.h"

namespace bf {
namespace {

namespace fs = std::filesystem;

// Starts the built program through the shell and judges it by its exit code and the picture it
// writes. Each test takes its file names from Path, in a folder that SetUp names after the process
// and TearDown deletes, passes them to RunBeatfall and loads the result with Texture::FromFile. A
// shell that does not exit normally gives -1, which matches neither the 0 of a good run nor the 2
// of a rejected command line.
int RunBeatfall(const std::string& arguments) {
    const std::string command =
        std::string(BF_TEST_BINARY_DIR) + "/app/beatfall " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BeatfallRun : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bf_app_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(BeatfallRun, HeadlessDemoSavesAPictureWithSomethingOnIt) {
    ASSERT_EQ(RunBeatfall("--demo --headless --frames 30 --seed 1 --screenshot " + Path("shot.png")), 0);
    auto picture = Texture::FromFile(Path("shot.png"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 540);
    EXPECT_EQ(picture->Height(), 960);
    std::set<std::uint32_t> colours;
    int bright = 0;
    const Bitmap& pixels = picture->Pixels();
    // Every third pixel in both directions is enough: 180 by 320 samples of the 540 by 960
    // picture.
    for (int y = 0; y < pixels.Height(); y += 3) {
        for (int x = 0; x < pixels.Width(); x += 3) {
            const Rgba8 p = pixels.At(x, y);
            // Alpha is left out of the packed key, so pixels that differ only in alpha count as
            // one colour.
            colours.insert((std::uint32_t{p.r} << 16) | (std::uint32_t{p.g} << 8) | p.b);
            // The sum is compared before it is added, so each sample adds 0 or 1. The grey 200,
            // 200, 200 sums to exactly 600 and does not count.
            bright += p.r + p.g + p.b > 600;
        }
    }
    EXPECT_GT(colours.size(), 50u);  // a field, lanes, glows and type — not one flat colour
    EXPECT_GT(bright, 20);           // the title and the lights
}

// The third run draws every frame: a picture from a run that drew only the frames just before it must be
// the same.
TEST_F(BeatfallRun, SameSeedSamePictureAndTheSizeIsHonoured) {
    const std::string run = "--demo --headless --frames 80 --seed 5 --size 270x600 --screenshot ";
    ASSERT_EQ(RunBeatfall(run + Path("a.png")), 0);
    ASSERT_EQ(RunBeatfall(run + Path("b.png")), 0);
    ASSERT_EQ(RunBeatfall(run + Path("c.png") + " --draw-every-frame"), 0);
    auto a = Texture::FromFile(Path("a.png"));
    auto b = Texture::FromFile(Path("b.png"));
    auto c = Texture::FromFile(Path("c.png"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(a->Width(), 270);
    EXPECT_EQ(a->Height(), 600);
    EXPECT_TRUE(a->Pixels().Data() == b->Pixels().Data());
    EXPECT_TRUE(a->Pixels().Data() == c->Pixels().Data());
}

TEST_F(BeatfallRun, BadCommandLinesFailWithoutRunning) {
    for (const std::string args : {"--headless --frames x", "--headless --size 10", "--headless --bogus",
                                   "--headless --seed -4", "--headless --screenshot"}) {
        // In the last case the bare --screenshot is followed directly by --screenshot-frame, so an
        // option stands where its path belongs.
        EXPECT_EQ(RunBeatfall(args + " --screenshot-frame 1 --screenshot " + Path("no.png")), 2) << args;
    }
    EXPECT_FALSE(fs::exists(Path("no.png")));
    // A picture of a frame the run never reaches is a failure, not a silent success.
    EXPECT_NE(
        RunBeatfall("--demo --headless --frames 3 --screenshot-frame 10 --screenshot " + Path("late.png")),
        0);
}

}  // namespace
}  // namespace bf
