// Decoding the scenes' files: pictures and sounds of known content decode to that content,
// sounds stream and seek to the same samples they read in one go, and every kind of missing or
// damaged file gets a message naming the asset, the file and what the game does instead.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/assets/asset_check.h"
#include "platform/assets/image_file.h"
#include "platform/assets/sound_file.h"
#include "tests/support/temp_folder.h"
#include "tools/assetgen/encode.h"
#include "tools/assetgen/painter.h"

namespace triform {
namespace {

using test::TempFolder;

// Builds one good sound and one good picture in a temporary folder, then decodes them directly and
// also runs them through AssetCheck. The fixture writes both files before each test, and the
// damaged files are made from their bytes, cut short or stored under the wrong extension. Direct
// decoding reports trouble through a bool and an `error` string; AssetCheck instead returns a
// message, and an empty one means nothing is wrong. This helper reads a file's raw bytes, and
// gives an empty string if the file cannot be opened.
std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 0.5 s, 440 Hz sine at 22050 Hz and half scale, and a 4 x 2 picture: left half red.
class AssetFilesTest : public ::testing::Test {
protected:
    // The checks here are EXPECT because a fatal ASSERT contains a return that a constructor does
    // not allow. A failed write is therefore reported, but the test body still runs.
    AssetFilesTest() {
        assetgen::Buffer b(22050, 0.5);
        for (std::size_t i = 0; i < b.size(); ++i)
            b.samples()[i] = 0.5f * static_cast<float>(std::sin(6.2831853 * 440.0 * i / 22050.0));
        std::string error;
        EXPECT_TRUE(assetgen::writeOgg(b, 0.3f, dir / "tone.ogg", error)) << error;
        // RGBA bytes, row after row: 2 rows x 4 pixels x 4 bytes = 32. The right half is opaque
        // black, so alpha is 255 everywhere.
        std::vector<std::uint8_t> px;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                px.insert(px.end(), {x < 2 ? std::uint8_t{255} : std::uint8_t{0}, 0, 0, 255});
        EXPECT_TRUE(assetgen::writePng(4, 2, px, dir / "red.png", error)) << error;
    }

    TempFolder dir;
};

TEST_F(AssetFilesTest, GoodFilesDecodeToWhatWasWritten) {
    ImageFile image;
    std::string error;
    ASSERT_TRUE(image.load(dir / "red.png", error)) << error;
    EXPECT_EQ(image.width(), 4);
    EXPECT_EQ(image.height(), 2);
    // Fatal, because the lines below index into the buffer and would read outside it if it were
    // short.
    ASSERT_EQ(image.rgba().size(), 4u * 2u * 4u);
    EXPECT_EQ(image.rgba()[0], 255);    // first pixel red
    // Pixel 3 starts at byte 3 x 4 = 12, and its alpha is byte 15.
    EXPECT_EQ(image.rgba()[3 * 4], 0);  // fourth pixel not
    EXPECT_EQ(image.rgba()[3 * 4 + 3], 255);

    SoundFile sound;
    ASSERT_TRUE(sound.open(dir / "tone.ogg", error)) << error;
    EXPECT_EQ(sound.rate(), 22050);
    // 0.5 s x 22050 = 11025 frames. The sound is mono, so one float per frame is enough for the
    // buffer below.
    EXPECT_EQ(sound.frames(), 11025);
    std::vector<float> all(static_cast<std::size_t>(sound.frames()));
    EXPECT_EQ(sound.read(all.data(), static_cast<int>(all.size())), sound.frames());
    double sum = 0;
    for (float s : all) sum += static_cast<double>(s) * s;
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt 2, about 0.354. Vorbis is lossy, so the
    // samples are judged by their overall level and not one by one.
    EXPECT_NEAR(std::sqrt(sum / static_cast<double>(all.size())), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_EQ(sound.read(all.data(), 10), 0) << "the end reads as nothing more";
}

TEST_F(AssetFilesTest, SeekingReadsTheSameSamplesAsReadingThrough) {
    // Two separate decoders of the same file, so that seeking in one cannot move the read position
    // of the other.
    SoundFile through, seeking;
    std::string error;
    ASSERT_TRUE(through.open(dir / "tone.ogg", error));
    ASSERT_TRUE(seeking.open(dir / "tone.ogg", error));
    std::vector<float> all(11025), part(500);
    ASSERT_EQ(through.read(all.data(), 11025), 11025);
    // The order makes the decoder jump backwards as well as forwards. 10525 is the last place
    // where a full block fits: 10525 + 500 = 11025.
    for (std::int64_t at : {7000, 0, 10525, 123}) {
        ASSERT_TRUE(seeking.seek(at));
        ASSERT_EQ(seeking.read(part.data(), 500), 500);
        for (std::size_t i = 0; i < part.size(); i += 37)
            ASSERT_NEAR(part[i], all[static_cast<std::size_t>(at) + i], 1e-4) << "at " << at;
    }
}

TEST_F(AssetFilesTest, BadFilesGetAMessageNamingAssetFileAndFallback) {
    const std::string ogg = bytesOf(dir / "tone.ogg");
    const std::string png = bytesOf(dir / "red.png");
    TempFolder::write(dir / "empty.ogg", "");
    TempFolder::write(dir / "text.ogg", "not a sound at all, just words");
    TempFolder::write(dir / "cut.ogg", ogg.substr(0, 60));
    // A valid picture under a sound's extension: the content has to decide, not the name.
    // `sound.png` is the reverse case.
    TempFolder::write(dir / "picture.ogg", png);
    TempFolder::write(dir / "text.png", "not a picture");
    // The PNG signature takes 8 bytes and the header chunk 25, so 40 bytes keep the picture's size
    // but break off inside the next chunk.
    TempFolder::write(dir / "cut.png", png.substr(0, 40));
    TempFolder::write(dir / "sound.png", ogg);
    // The path exists but is a folder, and the table expects "is missing": a plain existence test
    // would not be enough.
    std::filesystem::create_directory(dir / "folder.png");

    struct Case {
        const char* file;
        const char* problem;  // part of the message
    };
    // "" where the decoder's own word for the damage is all there is to say.
    const Case clips[] = {{"missing.ogg", "is missing"},
                          {"empty.ogg", ""},
                          {"text.ogg", "is not an Ogg Vorbis file"},
                          {"cut.ogg", ""},
                          {"picture.ogg", "is not an Ogg Vorbis file"}};
    for (const Case& c : clips) {
        AudioClip clip;
        clip.name = "beep";
        clip.file = c.file;
        clip.length = 0.5f;
        const std::string message = AssetCheck(dir.path()).clip(clip);
        // For the first row this looks for `audio clip "beep": missing.ogg is missing`. With an
        // empty `problem` the text ends in the space after the file name, so the decoder's wording
        // stays open.
        EXPECT_NE(message.find("audio clip \"beep\": " + std::string(c.file) + " " + c.problem),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("; it plays as silence"), std::string::npos) << message;
    }
    const Case pictures[] = {{"missing.png", "is missing"},
                             {"text.png", "is not a picture"},
                             {"cut.png", "is not a picture"},
                             {"sound.png", "is not a picture"},
                             {"folder.png", "is missing"}};
    for (const Case& c : pictures) {
        Texture t;
        t.name = "skin";
        t.file = c.file;
        const std::string message = AssetCheck(dir.path()).texture(t);
        EXPECT_NE(message.find("texture \"skin\": " + std::string(c.file) + " " + c.problem),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("fallback colour"), std::string::npos) << message;
    }
}

TEST_F(AssetFilesTest, AClipOfTheWrongLengthIsReported) {
    const AssetCheck check(dir.path());
    AudioClip clip;
    clip.name = "beep";
    clip.file = "tone.ogg";
    // The file lasts 0.5 s, so a declared length 0.04 s off in either direction must still pass.
    // The exact limit is not pinned down here.
    for (float declared : {0.5f, 0.46f, 0.54f}) {
        clip.length = declared;
        EXPECT_EQ(check.clip(clip), "") << declared;
    }
    // 2.5 s off, well beyond the differences accepted above.
    clip.length = 3.0f;
    const std::string message = check.clip(clip);
    EXPECT_NE(message.find("tone.ogg lasts 0.5 s but the scene declares 3 s"), std::string::npos)
        << message;
}

TEST_F(AssetFilesTest, AssetsWithoutAFileNeedNone) {
    const AssetCheck check(dir.path());
    // `file` is left unset, and that must count as a valid texture, not as a missing file.
    Texture flat;
    flat.name = "ground";
    EXPECT_EQ(check.texture(flat), "");
}

}  // namespace
}  // namespace triform
