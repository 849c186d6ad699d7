// Reading and checking the level list.
#include "Levels/LevelCatalogue.h"

#include "Engine/Base/ConfigFile.h"
#include "Levels/LevelFolder.h"
#include "Levels/LevelShapes.h"
#include "Levels/ModelImporter.h"

#include <algorithm>
#include <fmt/format.h>

namespace App {

namespace {

// More levels than a player meets in years of play; each one costs memory while the game runs.
constexpr size_t MAX_LEVELS = 1000;
// Two turns a second either way: faster, and the object is a blur the player cannot aim at.
constexpr float MAX_ROTATION_SPEED = 720;

// The model file `file` as a level mesh `size` across; throws ModelError naming the file, or what a reader's
// library threw.
MeshData PrepareModel(const std::filesystem::path& file, float size) {
    ModelData read = ModelImporter::Read(file); // its errors name the file
    try {
        return ModelImporter::Prepare(std::move(read), size);
    } catch (const ModelError& e) {
        throw ModelError(file.string() + ": " + e.what());
    }
}

// PrepareModel's faults as a settings error, after `field` (empty, or the level list's field and ": ").
[[noreturn]] void ThrowModelFault(const std::string& field, const std::filesystem::path& file) {
    try {
        throw;
    } catch (const ModelError& e) {
        throw Engine::SettingsError(field + e.what());
    } catch (const std::exception& e) { // out of memory, or a fault in a reader's library
        throw Engine::SettingsError(field + file.string() + ": cannot be read: " + e.what());
    }
}

size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

enum class Kind { Text, Number, List };
struct Field {
    const char* name;
    Kind kind;
};

// Every member of `object` is a field this list knows, of its kind: a misspelt field would otherwise be
// ignored without a word, and the JSON reader takes true for 1 and a number for a text.
void CheckFields(const Engine::Json& object, const std::vector<Field>& fields, const std::string& where) {
    for (auto member = object.begin(); member != object.end(); ++member) {
        const std::string& key = member.key();
        const Engine::Json& value = member.value();
        auto known =
            std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return key == f.name; });
        if (known == fields.end()) {
            const Field* nearest = &fields[0];
            for (const Field& f : fields)
                if (EditDistance(key, f.name) < EditDistance(key, nearest->name))
                    nearest = &f;
            const std::string shown = LevelFolder::Quoted(key);
            throw Engine::SettingsError(
                fmt::format("{}{}' is not a known field (the nearest known one is '{}')", where,
                            shown.substr(1, shown.size() - 2), nearest->name));
        }
        const bool right = known->kind == Kind::Text     ? value.is_string()
                           : known->kind == Kind::Number ? value.is_number()
                                                         : value.is_array();
        if (!right)
            throw Engine::SettingsError(fmt::format("{}{}' must be {}, not {}", where, key,
                                                    known->kind == Kind::Text     ? "a text"
                                                    : known->kind == Kind::Number ? "a number"
                                                                                  : "a list",
                                                    value.dump().substr(0, 40)));
    }
}

void CheckKinds(const std::filesystem::path& file) {
    std::string error;
    const std::optional<Engine::Json> json = Engine::ParseJson(Engine::ConfigFile::ReadText(file), &error);
    if (!json)
        return; // the record reader names the fault
    const std::string where = file.string() + ": field '";
    if (!json->is_object())
        return;
    CheckFields(*json, {{"levels", Kind::List}}, where);
    const auto levels = json->find("levels");
    if (levels == json->end())
        return;
    for (size_t i = 0; i < levels->size(); ++i)
        if ((*levels)[i].is_object())
            CheckFields((*levels)[i],
                        {{"name", Kind::Text},
                         {"shape", Kind::Text},
                         {"model", Kind::Text},
                         {"size", Kind::Number},
                         {"rotationSpeed", Kind::Number},
                         {"outOfReach", Kind::Number}},
                        where + "levels[" + std::to_string(i) + "].");
}
} // namespace

LevelCatalogue LevelCatalogue::Load(const std::filesystem::path& file, ModelReading models) {
    CheckKinds(file);
    auto catalogue = Engine::ConfigFile::LoadRecord<LevelCatalogue>(file);
    if (catalogue.levels.empty())
        throw Engine::SettingsError(file.string() + ": field 'levels' must list at least one level");
    if (catalogue.levels.size() > MAX_LEVELS)
        throw Engine::SettingsError(file.string() + ": field 'levels' lists " +
                                    std::to_string(catalogue.levels.size()) + " levels; at most " +
                                    std::to_string(MAX_LEVELS) + " are allowed");
    const auto& shapes = LevelShapes::Names();
    const LevelFolder folder(file.parent_path());
    for (size_t i = 0; i < catalogue.levels.size(); ++i) {
        LevelEntry& level = catalogue.levels[i];
        const std::string where = file.string() + ": field 'levels[" + std::to_string(i) + "].";
        if (level.shape.empty() == level.model.empty())
            throw Engine::SettingsError(where + "shape' or 'model': give exactly one of the two");
        if (level.model.empty() && std::find(shapes.begin(), shapes.end(), level.shape) == shapes.end())
            throw Engine::SettingsError(where + "shape' is " + LevelFolder::Quoted(level.shape) +
                                        ", not a known shape");
        if (!(level.size > 0.5f && level.size < 50.0f))
            throw Engine::SettingsError(where + "size' must be between 0.5 and 50");
        if (!(level.rotationSpeed >= -MAX_ROTATION_SPEED && level.rotationSpeed <= MAX_ROTATION_SPEED))
            throw Engine::SettingsError(where +
                                        "rotationSpeed' must be between -720 and 720 (degrees a second)");
        if (!(level.outOfReach >= 0 && level.outOfReach <= 0.1f))
            throw Engine::SettingsError(where +
                                        "outOfReach' must be between 0 and 0.1 (a share of the vertices)");
        if (level.name.empty())
            throw Engine::SettingsError(where + "name' must not be empty");
        // The name is shown on the result screen and printed in the level lines.
        if (LevelFolder::HasControlCharacter(level.name))
            throw Engine::SettingsError(where + "name' " + LevelFolder::Quoted(level.name) +
                                        " holds a control character");
        if (level.model.empty())
            continue;
        try {
            level.modelFile = folder.Resolve(level.model, "model");
            if (models == ModelReading::AtLoad)
                level.modelMesh = std::make_shared<const MeshData>(PrepareModel(level.modelFile, level.size));
        } catch (...) {
            ThrowModelFault(where + "model': ", level.modelFile);
        }
    }
    return catalogue;
}

MeshData LevelCatalogue::ModelMesh(const LevelEntry& level) {
    if (level.modelMesh)
        return *level.modelMesh;
    try {
        return PrepareModel(level.modelFile, level.size);
    } catch (...) {
        ThrowModelFault("", level.modelFile);
    }
}

} // namespace App
