// The built-in player's thumb when it plays as a person would (`--player person`): it sees only the dirt on
// the screen that the object does not hide, looks again a few times a second, reacts a quarter of a second
// later, aims with a thumb's scatter and moves the thumb at a human speed. It sprays the patch nearest its
// thumb; with no dirt in sight, or when a patch will not come clean (the gun's stream cannot reach it), it
// drags beside the object to turn the turntable. Seeded: one seed plays the same way every time.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <random>

namespace Engine {
class Camera;
class Runtime;
} // namespace Engine

namespace App {

// Where a player sees `world` on the screen: its screen point when it lies on the screen, above
// `bottom` (pixels), and nothing stands between the camera and it; nothing otherwise.
std::optional<glm::vec2> SeenOnScreen(Engine::Runtime& runtime, const Engine::Camera& camera, glm::vec3 world,
                                      float bottom = 0);

class PersonPlayer {
public:
    static constexpr float SPEED_HEIGHTS_PER_SECOND = 1.5f; // the thumb's top speed
    static constexpr double REACTION_SECONDS = 0.25;
    static constexpr float AIM_SCATTER_SHARE = 0.02f; // of the screen's width, each way
    static constexpr double LOOK_SECONDS = 0.3;       // between looks, give or take a third
    // Spraying this long with no more of the object getting clean: the patch is out of reach, turn it.
    static constexpr double STUCK_SECONDS = 2.5;
    static constexpr float DRAG_SHARE = 0.35f; // of the screen's width, one drag

    explicit PersonPlayer(uint32_t seed) : m_Random(seed) {}

    // A new level is up: the thumb is lifted and looks afresh.
    void StartLevel(Engine::Runtime& runtime);
    // Moves, presses or lifts the thumb for the coming frame.
    void Play(Engine::Runtime& runtime);
    // Nothing dirty in sight at the last look.
    bool Waiting() const { return m_Waiting; }

private:
    enum class Intent { Spray, Drag };

    // A look at game time `at` (due since the last frame), at the state the last frame left.
    void Look(Engine::Runtime& runtime, double at);
    // A dirty vertex on the screen that the object does not hide, near the thumb; its screen point.
    std::optional<glm::vec2> SeeDirt(Engine::Runtime& runtime);
    // Where a drag beside the object can start, clear of it.
    std::optional<glm::vec2> DragStart(Engine::Runtime& runtime);
    // Moves the thumb towards `goal` at its top speed; true once there.
    bool Reach(Engine::Runtime& runtime, glm::vec2 goal);
    void Lift(Engine::Runtime& runtime);
    float Scatter(float width);

    std::mt19937 m_Random;
    glm::vec2 m_Thumb{0};
    bool m_Down = false;
    bool m_Waiting = false;
    // What the player decided at the last look, acted on once the reaction time has passed.
    Intent m_Intent = Intent::Spray;
    std::optional<glm::vec2> m_Goal;
    Intent m_NextIntent = Intent::Spray;
    std::optional<glm::vec2> m_NextGoal;
    double m_DecidedAt = -1; // game time the next decision takes effect; -1: none pending
    double m_ActedAt = -1;   // game time the last decision took effect
    double m_NextLook = 0;
    // A drag under way: the finger slides from its start to its end.
    bool m_Dragging = false;
    glm::vec2 m_DragEnd{0};
    // Progress: the best clean fraction seen and when it last rose while spraying.
    float m_BestClean = 0;
    double m_ProgressAt = 0;
};

} // namespace App
