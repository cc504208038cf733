#pragma once
// Builds scenes from the JSON files in scenes/, listed per game in
// scenes/games.json. Every load error is one message naming the file, the
// object path, the component and the field; a failed load leaves no object.
//
// An object entry:
//   { "name": "Block", "tag": "Player", "active": true,
//     "position": [0, 1, 0], "rotation": [0, 0, 0], "scale": [1, 1, 2],
//     "components": [ { "type": "Player", "enabled": true, "fields": { "speed": 9 } } ],
//     "expand": { "kind": "board", "file": "levels/block/01.txt" },
//     "children": [ ... ] }
// Transforms are local (rotation as Euler angles in degrees). References name
// objects by path from the scene root ("Canvas/LevelSelection/3").
//
// What a scene repeats is written once:
//   { "include": "scenes/button.json", "with": { "label": "Play", "at": [0, -40] } }
// in an "objects" or "children" array splices in the objects of that file (a
// path inside the data folder), whose top may declare its parameters with
// their defaults (null: the includer must give it):
//   { "parameters": { "label": null, "font": 56 }, "objects": [ ... ] }
// In an included file "$label" alone takes the parameter's value and kind
// (a number stays a number); "$label" inside a longer string is written into
// it; "$$" is a dollar sign. An included file may include others.
//   { "repeat": 33, "each": ENTRY }                   or
//   { "repeat": "levels/block/*.txt", "each": ENTRY }
// in any array writes ENTRY out once for each count or each matching file
// (sorted by name), with $n (1, 2, ...), $i (0, 1, ...), $count and, over
// files, $file ("levels/block/01.txt"); these are text ("1"), as names and
// paths need. "grid": {"x": [...], "y": [...]} adds $x and $y, the values
// of its columns and rows, filled row by row from the first y.
// A scene's top may name a settings file, whose values are the top
// document's parameters ("$rateLink"), to hand on to includes like others:
//   { "settings": "scenes/links.json", "objects": [ ... ] }
//   scenes/links.json: { "rateLink": "", "privacyLink": "pages/privacy.html" }
// A "//" key holds a comment, in any JSON object of a scene file.
// An error in an included file names it and the files that included it
// ("scenes/button.json, included from scenes/block.json: object ...").

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "runtime/expander.h"
#include "runtime/scene.h"

namespace tumble {

struct IncludeCache;

class JsonSceneLoader : public SceneBuilder {
public:
    JsonSceneLoader(std::filesystem::path dataDir, const TypeRegistry& registry);

    bool build(Scene& scene, const std::string& sceneName, std::string& error) override;
    // Builds from a file or from text (for tests); `label` names it in errors.
    bool buildFile(Scene& scene, const std::filesystem::path& file, std::string& error);
    bool buildText(Scene& scene, const std::string& text, const std::string& label, std::string& error);

    // Object entries with "expand": {"kind": K, ...} are handed to the expander for K.
    void addExpander(std::string kind, ObjectExpander expander);

    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    bool buildFrom(Scene& scene, const std::string& text, const std::string& label, const std::filesystem::path& file,
                   std::string& error);

    std::filesystem::path dataDir_;
    const TypeRegistry& registry_;
    std::map<std::string, ObjectExpander, std::less<>> expanders_;
    std::shared_ptr<IncludeCache> includes_;  // the parts scenes include, kept between loads
};

// The games of scenes/games.json, for switching between them during a run.
class FileGameCatalog : public GameCatalog {
public:
    explicit FileGameCatalog(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}
    std::vector<std::string> games() const override;
    bool manifest(const std::string& game, GameManifest& out, std::string& error) const override;

private:
    std::filesystem::path dataDir_;
};

// Reads scenes/games.json under `dataDir` and returns the scene list of `game`.
bool loadManifest(const std::filesystem::path& dataDir, const std::string& game, GameManifest& manifest,
                  std::string& error);

}  // namespace tumble
