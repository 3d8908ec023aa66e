// The shipped scenes' files: every texture and audio clip that a scene in the build order (or
// a file it includes) declares exists, decodes and lasts the length the scene declares, every
// model a renderer names reads and has the node it names, each under 5,000 triangles; and
// the skins a player chooses between differ in pattern, not only in colour.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/asset_check.h"
#include "platform/assets/image_file.h"
#include "platform/assets/model_file.h"

namespace triform {
namespace {

const std::filesystem::path kScenes = TRIFORM_SCENES_DIR;

struct Declared {
    std::vector<Texture> textures;
    std::vector<AudioClip> clips;
    std::set<std::string> filesRead;
    std::set<std::pair<std::string, std::string>> models;  // (file, node) the renderers draw
};

nlohmann::json readJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    EXPECT_TRUE(in.good()) << "cannot read " << p.filename();
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << p.filename() << " is not valid JSON";
    return j;
}

// Walks a scene file: its "assets" lists anywhere, and the files it includes, once each.
void collect(const nlohmann::json& j, Declared& out) {
    if (j.is_array()) {
        for (const auto& e : j) collect(e, out);
        return;
    }
    if (!j.is_object()) return;
    if (j.contains("include") && j["include"].is_string()) {
        const std::string file = j["include"].get<std::string>();
        if (out.filesRead.insert(file).second) collect(readJson(kScenes / file), out);
    }
    if (j.contains("assets") && j["assets"].is_array()) {
        for (const auto& a : j["assets"]) {
            const std::string kind = a.value("kind", "");
            if (kind == "texture") {
                Texture t;
                t.name = a.value("name", "");
                t.file = a.value("file", "");
                out.textures.push_back(t);
            } else if (kind == "audio-clip") {
                AudioClip c;
                c.name = a.value("name", "");
                c.file = a.value("file", "");
                c.length = a.value("length", 0.0f);
                out.clips.push_back(c);
            }
        }
    }
    if (j.value("type", "") == "MeshRenderer" && j.contains("model") && j["model"].is_string())
        out.models.insert({j["model"].get<std::string>(), j.value("node", "")});
    for (const auto& [key, value] : j.items())
        if (key != "assets" && key != "include") collect(value, out);
}

Declared declaredByTheBuild() {
    Declared d;
    const nlohmann::json build = readJson(kScenes / "build.json");
    for (const auto& scene : build["scenes"]) {
        const std::string file = scene.value("file", "");
        if (d.filesRead.insert(file).second) collect(readJson(kScenes / file), d);
    }
    return d;
}

TEST(SceneAssets, EveryFileTheScenesNameExistsDecodesAndLastsItsLength) {
    const Declared d = declaredByTheBuild();
    const AssetCheck check(kScenes);
    std::set<std::string> files;
    std::string problems;
    for (const Texture& t : d.textures) {
        if (!t.file.empty()) files.insert(t.file);
        if (std::string m = check.texture(t); !m.empty()) problems += m + "\n";
    }
    for (const AudioClip& c : d.clips) {
        files.insert(c.file);
        if (c.file.empty()) problems += "audio clip \"" + c.name + "\" names no file\n";
        if (std::string m = check.clip(c); !m.empty()) problems += m + "\n";
    }
    EXPECT_EQ(problems, "");
    // The walk must have found the gameplay scene's files, or it proves nothing.
    for (const char* f : {"textures/robot_skin_0.png", "textures/car_skin_4.png",
                          "audio/gameplay_music.ogg", "audio/hey_stop.ogg"})
        EXPECT_TRUE(files.count(f)) << f << " was not found among the scenes' files";
}

TEST(SceneAssets, EveryModelTheRenderersNameReadsAndHasItsNode) {
    const Declared d = declaredByTheBuild();
    std::string problems;
    std::set<std::string> files;
    for (const auto& [file, node] : d.models) {
        files.insert(file);
        ModelFile model;
        std::string error;
        if (!model.load(kScenes / file, error)) {
            problems += AssetCheck::modelMessage(file, error) + "\n";
            continue;
        }
        if (!node.empty() && model.find(node) < 0) problems += file + " has no node " + node + "\n";
        // What one renderer draws: a vehicle, a character's part, a prop.
        std::vector<ModelVertex> triangles;
        model.triangles(node.empty() ? -1 : model.find(node), triangles);
        if (triangles.size() > 5000 * 3)
            problems += file + " " + node + " has over 5,000 triangles\n";
    }
    EXPECT_EQ(problems, "");
    for (const char* f :
         {"models/car.glb", "models/robot.glb", "models/dino.glb", "models/enemy.glb"})
        EXPECT_TRUE(files.count(f)) << f << " is drawn by no renderer";
}

// The luminance of a skin with its mean and spread taken out: what a player who sees no
// colour sees of its pattern.
std::vector<double> patternOf(const std::filesystem::path& file, double& spread) {
    ImageFile image;
    std::string error;
    EXPECT_TRUE(image.load(file, error)) << file.filename() << " " << error;
    std::vector<double> y;
    for (std::size_t i = 0; i + 3 < image.rgba().size(); i += 4)
        y.push_back(0.2126 * image.rgba()[i] + 0.7152 * image.rgba()[i + 1] +
                    0.0722 * image.rgba()[i + 2]);
    double mean = 0;
    for (double v : y) mean += v;
    mean /= static_cast<double>(y.size());
    double var = 0;
    for (double v : y) var += (v - mean) * (v - mean);
    spread = std::sqrt(var / static_cast<double>(y.size()));
    for (double& v : y) v = spread > 0 ? (v - mean) / spread : 0;
    return y;
}

TEST(SceneAssets, SkinsDifferInPatternAsWellAsColour) {
    for (const char* family : {"robot_skin_", "car_skin_"}) {
        std::vector<std::vector<double>> patterns;
        for (int i = 0; i < 5; ++i) {
            const std::string file = "textures/" + std::string(family) + std::to_string(i) + ".png";
            double spread = 0;
            patterns.push_back(patternOf(kScenes / file, spread));
            // A flat skin has no pattern to tell it by.
            EXPECT_GT(spread, 20.0) << file << " is nearly one flat shade";
        }
        for (std::size_t a = 0; a < patterns.size(); ++a) {
            for (std::size_t b = a + 1; b < patterns.size(); ++b) {
                double correlation = 0;
                for (std::size_t i = 0; i < patterns[a].size(); ++i)
                    correlation += patterns[a][i] * patterns[b][i];
                correlation /= static_cast<double>(patterns[a].size());
                EXPECT_LT(std::fabs(correlation), 0.6)
                    << family << a << " and " << family << b << " share their pattern";
            }
        }
    }
}

}  // namespace
}  // namespace triform
