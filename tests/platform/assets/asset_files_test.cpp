// Decoding the scenes' files: pictures and sounds of known content decode to that content,
// sounds stream and seek to the same samples they read in one go, and every kind of missing or
// damaged file gets a message naming the asset, the file and what the game does instead.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/assets/asset_check.h"
#include "platform/assets/image_file.h"
#include "platform/assets/sound_file.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_folder.h"
#include "tools/assetgen/encode.h"
#include "tools/assetgen/painter.h"

namespace triform {
namespace {

using test::TempFolder;

// Reads the whole file unchanged: binary mode and stream-buffer iterators keep whitespace and line
// ends. Nothing checks that the file opened, so a missing one comes back as an empty string;
// callers pass files a test has already written.
std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 0.5 s, 440 Hz sine at 22050 Hz and half scale, and a 4 x 2 picture: left half red.
class AssetFilesTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with its own folder and
    // freshly written files and may damage copies freely. The checks here are EXPECT because
    // ASSERT returns from the function, which a constructor does not allow.
    AssetFilesTest() {
        assetgen::Buffer b(22050, 0.5);
        // 6.2831853 is two pi and i / 22050 the time in seconds, so one wave takes about 50
        // samples.
        for (std::size_t i = 0; i < b.size(); ++i)
            b.samples()[i] = 0.5f * static_cast<float>(std::sin(6.2831853 * 440.0 * i / 22050.0));
        std::string error;
        EXPECT_TRUE(assetgen::writeOgg(b, 0.3f, dir / "tone.ogg", error)) << error;
        std::vector<std::uint8_t> px;
        // Four bytes per pixel, row by row: 4 x 2 x 4 = 32 bytes, with opaque black on the right
        // half. Both branches are spelled as uint8_t because a run-time int would be a narrowing
        // error inside the braces.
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
    ASSERT_EQ(image.rgba().size(), 4u * 2u * 4u);
    EXPECT_EQ(image.rgba()[0], 255);    // first pixel red
    EXPECT_EQ(image.rgba()[3 * 4], 0);  // fourth pixel not
    EXPECT_EQ(image.rgba()[3 * 4 + 3], 255);

    SoundFile sound;
    ASSERT_TRUE(sound.open(dir / "tone.ogg", error)) << error;
    EXPECT_EQ(sound.rate(), 22050);
    // 0.5 s x 22050 Hz = 11025 frames; the count has to be exact although Vorbis encodes in
    // blocks.
    EXPECT_EQ(sound.frames(), 11025);
    std::vector<float> all(static_cast<std::size_t>(sound.frames()));
    EXPECT_EQ(sound.read(all.data(), static_cast<int>(all.size())), sound.frames());
    // Vorbis is lossy, so the loudness is compared instead of single samples: a sine of amplitude
    // 0.5 has a root mean square of 0.5 / sqrt(2), about 0.354.
    double sum = 0;
    for (float s : all) sum += static_cast<double>(s) * s;
    EXPECT_NEAR(std::sqrt(sum / static_cast<double>(all.size())), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_EQ(sound.read(all.data(), 10), 0) << "the end reads as nothing more";
}

TEST_F(AssetFilesTest, SeekingReadsTheSameSamplesAsReadingThrough) {
    SoundFile through, seeking;
    std::string error;
    ASSERT_TRUE(through.open(dir / "tone.ogg", error));
    ASSERT_TRUE(seeking.open(dir / "tone.ogg", error));
    std::vector<float> all(11025), part(500);
    ASSERT_EQ(through.read(all.data(), 11025), 11025);
    // The order mixes backward and forward jumps. 10525 is the last start that still has 500
    // frames after it (10525 + 500 = 11025), so the full read is also tried right up to the end.
    for (std::int64_t at : {7000, 0, 10525, 123}) {
        ASSERT_TRUE(seeking.seek(at));
        ASSERT_EQ(seeking.read(part.data(), 500), 500);
        // A stride of 37 compares 14 of the 500 samples, spread from index 0 to 481.
        for (std::size_t i = 0; i < part.size(); i += 37)
            ASSERT_NEAR(part[i], all[static_cast<std::size_t>(at) + i], 1e-4) << "at " << at;
    }
}

TEST_F(AssetFilesTest, BadFilesGetAMessageNamingAssetFileAndFallback) {
    const std::string ogg = bytesOf(dir / "tone.ogg");
    const std::string png = bytesOf(dir / "red.png");
    TempFolder::write(dir / "empty.ogg", "");
    TempFolder::write(dir / "text.ogg", "not a sound at all, just words");
    // An Ogg Vorbis stream opens with a 58-byte page holding the identification header, so 60
    // bytes keep that page and break off inside the next one. The file is recognisable as Vorbis
    // but cannot be opened.
    TempFolder::write(dir / "cut.ogg", ogg.substr(0, 60));
    TempFolder::write(dir / "picture.ogg", png);
    TempFolder::write(dir / "text.png", "not a picture");
    // The PNG signature and IHDR chunk take 8 + 25 = 33 bytes, so the cut leaves a valid size but
    // no complete chunk after it.
    TempFolder::write(dir / "cut.png", png.substr(0, 40));
    TempFolder::write(dir / "sound.png", ogg);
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
        // With an empty problem the search text still ends in the file name and a space, so the
        // clip and its file must be named even where the wording of the damage is left open.
        EXPECT_NE(message.find("audio clip \"beep\": " + std::string(c.file) + " " + c.problem),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("; it plays as silence"), std::string::npos) << message;
    }
    const Case pictures[] = {{"missing.png", "is missing"},
                             {"text.png", "is not a picture"},
                             {"cut.png", "is not a picture"},
                             {"sound.png", "is not a picture"},
                             {"folder.png", "cannot be read (it is a folder, not a file)"}};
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

// Headers are believed only within bounds: a rate or a length read from a file sizes buffers
// and steps, and a picture's declared size is its memory.
TEST_F(AssetFilesTest, HeadersThatDeclareTooMuchAreRefusedBeforeDecoding) {
    // Two seconds of noise fill several pages: the length is read from the last one.
    assetgen::Buffer noise(22050, 2.0);
    // A fixed seed gives the same noise on each run; the unsigned arithmetic wraps at 32 bits by
    // definition.
    std::uint32_t seed = 1;
    for (float& v : noise.samples()) {
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly; dividing by 2^24 and
        // subtracting 0.5 gives values from -0.5 up to just below 0.5.
        v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    std::string error;
    ASSERT_TRUE(assetgen::writeOgg(noise, 0.3f, dir / "noise.ogg", error)) << error;
    const std::string ogg = bytesOf(dir / "noise.ogg");
    struct Clip {
        const char* file;
        std::string bytes;
        const char* problem;  // "" for a file that opens
    };
    // Some rows isolate one limit. rate2g-8s declares eight times its rate in frames, and
    // rate4g-huge 2^40 / 4294967295, about 256 seconds, so their lengths look harmless and the
    // rate alone must refuse them. 2^31 is also one more than a signed 32-bit int can hold. Rates
    // of 8000 and 192000 open while 7999 and 192001 do not, so both ends of the range are
    // included.
    const Clip clips[] = {
        {"rate2g.ogg", test::oggWithRate(ogg, 1u << 31),
         "declares a sample rate of 2147483648 Hz (only 8000 to 192000 Hz are played)"},
        {"rate2g-8s.ogg",
         test::oggWithLength(test::oggWithRate(ogg, 0x7fffffffu), 8ull * 0x7fffffffu),
         "declares a sample rate of 2147483647 Hz"},
        {"rate4g-huge.ogg", test::oggWithLength(test::oggWithRate(ogg, 0xffffffffu), 1ull << 40),
         "declares a sample rate of 4294967295 Hz"},
        {"rate-low.ogg", test::oggWithRate(ogg, 7999), "declares a sample rate of 7999 Hz"},
        {"rate-high.ogg", test::oggWithRate(ogg, 192001), "declares a sample rate of 192001 Hz"},
        {"years.ogg", test::oggWithLength(ogg, 1ull << 40),
         "declares 1099511627776 frames at 22050 Hz, more than 3600 seconds"},
        {"hour.ogg", test::oggWithLength(ogg, 3600ull * 22050), "more than 3600 seconds"},
        {"rate-lowest.ogg", test::oggWithRate(ogg, 8000), ""},
        {"rate-highest.ogg", test::oggWithRate(ogg, 192000), ""},
        {"almost-an-hour.ogg", test::oggWithLength(ogg, 3599ull * 22050), ""},
    };
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.file);
        TempFolder::write(dir / c.file, c.bytes);
        SoundFile sound;
        // Cleared for each case so that an earlier message cannot satisfy the search below.
        error.clear();
        // A problem whose first character is the terminator is the empty string, meaning the file
        // must open. The search on the next line then matches trivially, and this check alone
        // decides.
        EXPECT_EQ(sound.open(dir / c.file, error), *c.problem == 0) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }

    // 4097 RGBA pixels, used once as a row and once as a column. They need only 16 KB, so their
    // refusal shows that the limit holds for each side and not for the area.
    const std::vector<std::uint8_t> row(4097 * 4, 128);
    ASSERT_TRUE(assetgen::writePng(4097, 1, row, dir / "wide.png", error)) << error;
    ASSERT_TRUE(assetgen::writePng(1, 4097, row, dir / "tall.png", error)) << error;
    // Dropping the last four bytes removes one pixel, which leaves exactly the largest width
    // allowed.
    ASSERT_TRUE(assetgen::writePng(4096, 1, std::vector<std::uint8_t>(row.begin(), row.end() - 4),
                                   dir / "widest.png", error))
        << error;
    // At four bytes a pixel, 16384 x 16384 would take 1 GiB.
    TempFolder::write(dir / "giant.png", test::pngHeader(16384, 16384));
    const struct {
        const char* file;
        const char* problem;
    } pictures[] = {
        {"giant.png", "is 16384 x 16384 pixels, larger than 4096 x 4096"},
        {"wide.png", "is 4097 x 1 pixels, larger than 4096 x 4096"},
        {"tall.png", "is 1 x 4097 pixels"},
        {"widest.png", ""},
    };
    for (const auto& c : pictures) {
        SCOPED_TRACE(c.file);
        ImageFile image;
        error.clear();
        EXPECT_EQ(image.load(dir / c.file, error), *c.problem == 0) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        if (!*c.problem) {
            EXPECT_EQ(image.width(), 4096);
        }
    }
}

// Only regular files are read: a named pipe in a picture's or a sound's place is refused at
// once instead of waiting for a writer.
TEST_F(AssetFilesTest, APipeInAFilesPlaceIsRefusedAtOnce) {
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does. A loader that opened it that way before checking the file type would hang this
    // test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "pipe.ogg").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    std::string error;
    SoundFile sound;
    EXPECT_FALSE(sound.open(dir / "pipe.ogg", error));
    EXPECT_EQ(error, "cannot be read (not a regular file)");
    ImageFile image;
    EXPECT_FALSE(image.load(dir / "pipe.png", error));
    EXPECT_EQ(error, "cannot be read (not a regular file)");
    // A device is no regular file either, and this one never reaches an end, so reading it whole
    // would not finish.
    EXPECT_FALSE(image.load("/dev/zero", error));
    EXPECT_EQ(error, "cannot be read (not a regular file)");
}

TEST_F(AssetFilesTest, AClipOfTheWrongLengthIsReported) {
    const AssetCheck check(dir.path());
    AudioClip clip;
    clip.name = "beep";
    clip.file = "tone.ogg";
    // The tone lasts 0.5 s; a declared length 0.04 s off in either direction still passes without
    // a message.
    for (float declared : {0.5f, 0.46f, 0.54f}) {
        clip.length = declared;
        EXPECT_EQ(check.clip(clip), "") << declared;
    }
    clip.length = 3.0f;
    const std::string message = check.clip(clip);
    EXPECT_NE(message.find("tone.ogg lasts 0.5 s but the scene declares 3 s"), std::string::npos)
        << message;
}

TEST_F(AssetFilesTest, AssetsWithoutAFileNeedNone) {
    const AssetCheck check(dir.path());
    Texture flat;
    flat.name = "ground";
    EXPECT_EQ(check.texture(flat), "");
}

}  // namespace
}  // namespace triform
