// The dirt state of the level's object: every vertex starts red (dirt) and is blended towards green
// (clean) around each spray hit; the clean fraction goes to the HUD and ends the level at nine tenths.
// A step costs what the spray touches: a block tree over the mesh's own positions (built with the level)
// picks the blocks of vertices that may be within reach, the clean count is kept as vertices change, and
// only the touched runs of the mesh's colours are marked for upload.
#pragma once

#include "Engine/Base/Signal.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Render/PointBlockTree.h"
#include "Game/CleaningKernel.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace Engine {
class SceneObject;
}

class Cleaner : public Engine::Component {
public:
    static constexpr glm::vec4 DIRT_COLOR{1, 0, 0, 1};
    static constexpr glm::vec4 CLEAN_COLOR{0, 1, 0, 1};
    // A vertex counts as clean above this green.
    static constexpr float CLEAN_GREEN = 0.8f;
    // Mud flies while a hit vertex is redder than this.
    static constexpr float MUD_RED = 0.9f;
    // The clean fraction that ends the level.
    static constexpr float WIN_FRACTION = 0.9f;

    // Raised after every cleaning step with the new clean fraction.
    Engine::Signal<float>& OnClean() { return m_OnClean; }

    // Scene data.
    float cleaningRadius = 1.0f; // world units
    Engine::Handle<Engine::ParticleEffect> mudParticles;

    // Fraction of the current object's vertices that count as clean (shared by every reader).
    static float Clean() { return s_Clean; }
    // Clean + 0.1, not clamped.
    static float CleanLevel() { return s_Clean + 0.1f; }
    // Back to the value at program start. Tests only.
    static void ResetForTests() { s_Clean = 0; }

    // Takes the game manager's current object, its own mesh instance and positions, and paints it red.
    void StartGame();
    // One cleaning step around the world-space hit point.
    void ColorVertecis(const glm::vec3& position);
    // Marks every colour of the mesh for upload.
    void UpdateMesh();

    // The current object's mesh positions and colours (its own space); empty without one. The step blends
    // the mesh's own colours: there is no second array to keep in step.
    const std::vector<glm::vec3>& Vertices() const;
    const std::vector<glm::vec4>& Colors() const;
    const std::shared_ptr<Engine::Mesh>& GetMesh() const { return m_Mesh; }
    Engine::SceneObject* TaregtObject() const { return m_TaregtObject.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // When the tree leaves more than this share of the blocks, every block is scanned in order instead of
    // following the list (both passes run the same SIMD kernel).
    static constexpr size_t DENSE_SHARE_PERCENT = 90;

    // Blends the vertices near the hit point; returns whether a hit vertex was still muddy.
    bool CleanAround(const glm::mat4& toWorld, const glm::vec3& position);
    void PlayMud(const glm::vec3& position);

    static inline float s_Clean = 0;

    Engine::Signal<float> m_OnClean;
    std::shared_ptr<Engine::Mesh> m_Mesh;
    Engine::Handle<Engine::SceneObject> m_TaregtObject;
    // The object whose pose places the vertices: the one carrying the mesh.
    Engine::Handle<Engine::SceneObject> m_MeshObject;
    std::shared_ptr<const Engine::PointBlockTree> m_Tree; // over the mesh's positions
    std::vector<uint32_t> m_Blocks;                       // the tree's answer, sized once per level
    std::vector<CleaningKernel::Touched> m_Touched;       // the runs of vertices the step touched
    size_t m_CleanCount = 0;
    std::vector<Engine::Subscription> m_Subscriptions; // to the game's signals, held while enabled
};
