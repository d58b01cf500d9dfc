// Song icons: a transparent-cornered tile lit in the song's colour, saved as a PNG that decodes to the same
// pixels; and a failed save reports why.
#include "content/DemoSongs.h"
#include "content/IconPainter.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace bf {
namespace {

// Paints icons in memory, then sends one through PngWriter and back through Texture to show that
// the file loses nothing. The painted tiles are judged by properties such as size, corner
// transparency and dominant colour, not against stored images, so the artwork can change within
// those limits. Save returns false and fills the error string on failure.
TEST(IconTest, TileGlowsInTheSongColour) {
    for (const DemoSong& song : DemoSongs::Catalogue()) {
        SCOPED_TRACE(song.info.key);
        const Bitmap icon = IconPainter::Paint(song.info.shape, song.info.colour);
        ASSERT_EQ(icon.Width(), 256);
        ASSERT_EQ(icon.Height(), 256);
        EXPECT_EQ(icon.At(0, 0).a, 0);
        EXPECT_EQ(icon.At(255, 255).a, 0);
        EXPECT_EQ(icon.At(128, 128).a, 255);
        // The brightest pixel's hue follows the song colour: its strongest channel is the colour's.
        int best = 0;
        Rgba8 brightest;
        for (int y = 0; y < 256; y += 2) {
            for (int x = 0; x < 256; x += 2) {
                const Rgba8 p = icon.At(x, y);
                const int sum = p.r + p.g + p.b;
                // Near-white pixels are skipped because a highlight has all channels high and says
                // nothing about hue. Every second pixel each way is sampled, a quarter of the
                // image.
                if (sum > best && !(p.r > 240 && p.g > 240 && p.b > 240)) {
                    best = sum;
                    brightest = p;
                }
            }
        }
        const Color c = song.info.colour;
        // Picks the index of the song colour's strongest channel, with ties going to red and then
        // green. The check below uses >=, so equal channels in the pixel pass too.
        const int strongest = c.r >= c.g && c.r >= c.b ? 0 : c.g >= c.b ? 1 : 2;
        const int channels[3] = {brightest.r, brightest.g, brightest.b};
        for (int ch = 0; ch < 3; ++ch) EXPECT_GE(channels[strongest], channels[ch]);
    }
}

TEST(IconTest, PngRoundTripsExactly) {
    const Bitmap icon = IconPainter::Paint(IconShape::Star, Color::Hex(0xffc23a));
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bf-icon-" + std::to_string(::getpid()) + ".png"))
            .string();
    std::string error;
    ASSERT_TRUE(PngWriter::Save(icon, path, &error)) << error;
    const auto texture = Texture::FromFile(path, &error);
    // The file is removed before the assertions on the loaded texture, so a failure there leaves
    // nothing behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(texture) << error;
    EXPECT_TRUE(texture->Pixels().Data() == icon.Data());
}

TEST(IconTest, SaveReportsFailure) {
    std::string error;
    EXPECT_FALSE(PngWriter::Save(Bitmap(), "/tmp/never.png", &error));
    EXPECT_FALSE(error.empty());
    // Without clearing, the message from the first failure would satisfy the second check.
    error.clear();
    EXPECT_FALSE(PngWriter::Save(Bitmap(4, 4), "/nonexistent-dir/icon.png", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace bf
