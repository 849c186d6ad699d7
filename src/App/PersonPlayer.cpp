// The built-in player's person-like thumb.
#include "App/PersonPlayer.h"

#include "Engine/Base/UniformDraw.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/Camera.h"
#include "Game/Cleaner.h"
#include "Game/GameManager.h"
#include "Game/ScreenLayout.h"
#include "Game/TurntableDrag.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace App {

namespace {
constexpr int SAMPLES = 400;               // vertices looked at in one look
constexpr int CHOICES = 12;                // dirty ones in sight, of which the nearest the thumb is sprayed
constexpr float PROGRESS = 0.0005f;        // a smaller rise of the clean fraction is no progress
constexpr float PRESS_REACH_SHARE = 0.03f; // the thumb goes down once this near its goal (of the width)
} // namespace

std::optional<glm::vec2> SeenOnScreen(Engine::Runtime& runtime, const Engine::Camera& camera, glm::vec3 world,
                                      float bottom) {
    const glm::vec3 screen = camera.WorldToScreenPoint(world);
    const auto& app = runtime.App();
    if (screen.z <= 0 || screen.x < 0 || screen.y < bottom ||
        screen.x >= static_cast<float>(app.ScreenWidth()) ||
        screen.y >= static_cast<float>(app.ScreenHeight()))
        return std::nullopt;
    // Seen only if the ray from the eye reaches it before anything else.
    const glm::vec3 eye = camera.GetTransform().Position();
    const glm::vec3 toPoint = world - eye;
    const float distance = glm::length(toPoint);
    const auto hit = Engine::Physics::Raycast(eye, toPoint / distance, distance + 1.0f);
    if (!hit || std::abs(hit->distance - distance) > 0.6f)
        return std::nullopt;
    return glm::vec2(screen.x, screen.y);
}

void PersonPlayer::StartLevel(Engine::Runtime& runtime) {
    Lift(runtime);
    m_Goal.reset();
    m_NextGoal.reset();
    m_DecidedAt = -1;
    m_Dragging = false;
    m_Waiting = false;
    const double now = runtime.GetTime().GameTime();
    m_NextLook = now + REACTION_SECONDS; // the first look comes as the level appears
    m_BestClean = 0;
    m_ProgressAt = now;
    const auto& app = runtime.App();
    if (m_Thumb == glm::vec2(0)) // the thumb rests low on the right, where it holds the phone
        m_Thumb = {0.75f * static_cast<float>(app.ScreenWidth()),
                   0.2f * static_cast<float>(app.ScreenHeight())};
}

float PersonPlayer::Scatter(float width) {
    return (2 * Engine::UniformUnitFloat(m_Random) - 1) * AIM_SCATTER_SHARE * width;
}

std::optional<glm::vec2> PersonPlayer::SeeDirt(Engine::Runtime& runtime) {
    auto* cleaner = runtime.FindComponent<Cleaner>();
    Engine::Camera* camera = Engine::Camera::Main();
    GameManager* manager = GameManager::Instance();
    Engine::SceneObject* object = manager != nullptr ? manager->TargetObject() : nullptr;
    if (cleaner == nullptr || camera == nullptr || object == nullptr || cleaner->Colors().empty())
        return std::nullopt;
    const auto& colors = cleaner->Colors();
    const auto& vertices = cleaner->Vertices();
    const glm::mat4 toWorld = object->GetTransform().LocalToWorldMatrix();
    // The banner covers the strip at the bottom.
    const float bottom = ScreenLayout::BannerStrip(runtime.App()).height;
    std::optional<glm::vec2> best;
    float bestDistance = 0;
    int seen = 0;
    for (int attempt = 0; attempt < SAMPLES && seen < CHOICES; ++attempt) {
        const auto i = static_cast<size_t>(Engine::UniformIndex(m_Random, vertices.size()));
        if (colors[i].g > Cleaner::CLEAN_GREEN)
            continue;
        const std::optional<glm::vec2> point =
            SeenOnScreen(runtime, *camera, glm::vec3(toWorld * glm::vec4(vertices[i], 1)), bottom);
        if (!point)
            continue;
        ++seen;
        const float d = glm::distance(*point, m_Thumb);
        if (!best || d < bestDistance) {
            best = point;
            bestDistance = d;
        }
    }
    return best;
}

std::optional<glm::vec2> PersonPlayer::DragStart(Engine::Runtime& runtime) {
    auto* drag = runtime.FindComponent<TurntableDrag>();
    auto* layout = runtime.FindComponent<ScreenLayout>();
    if (drag == nullptr || layout == nullptr)
        return std::nullopt;
    // Beside the object at either edge of its room, or below it; the nearest to the thumb that is clear.
    const Engine::Rect view = layout->RegionRect(ScreenLayout::Region::View);
    std::optional<glm::vec2> best;
    for (float fy : {0.5f, 0.25f, 0.75f, 0.05f})
        for (float fx : {0.08f, 0.92f, 0.5f}) {
            const glm::vec2 p(view.x + fx * view.width, view.y + fy * view.height);
            if (drag->NearObject(p))
                continue;
            if (!best || glm::distance(p, m_Thumb) < glm::distance(*best, m_Thumb))
                best = p;
        }
    return best;
}

void PersonPlayer::Look(Engine::Runtime& runtime, double at) {
    m_NextLook = at + LOOK_SECONDS * (2.0 / 3 + Engine::UniformUnitDouble(m_Random) * 2.0 / 3);
    if ((m_Intent == Intent::Drag && m_Goal) || m_DecidedAt >= 0)
        return; // a drag runs to its end; a decision is on its way to the thumb
    const float clean = Cleaner::Clean();
    if (clean > m_BestClean + PROGRESS) {
        m_BestClean = clean;
        m_ProgressAt = at;
    }
    const float width = static_cast<float>(runtime.App().ScreenWidth());
    std::optional<glm::vec2> dirt = SeeDirt(runtime);
    m_Waiting = !dirt;
    const bool stuck = dirt && m_Intent == Intent::Spray && m_Down && at - m_ProgressAt > STUCK_SECONDS;
    if (dirt && !stuck) {
        m_NextIntent = Intent::Spray;
        m_NextGoal = *dirt + glm::vec2(Scatter(width), Scatter(width));
    } else {
        m_NextIntent = Intent::Drag;
        m_NextGoal = DragStart(runtime);
        m_ProgressAt = at; // after the turn, give the new side its time
    }
    m_DecidedAt = at + REACTION_SECONDS;
}

bool PersonPlayer::Reach(Engine::Runtime& runtime, glm::vec2 goal) {
    // Since the last frame, or since the decision reached the thumb if that came later.
    const double seconds = std::min(static_cast<double>(runtime.GetTime().DeltaTime()),
                                    runtime.GetTime().GameTime() - m_ActedAt);
    const float step = SPEED_HEIGHTS_PER_SECOND * static_cast<float>(runtime.App().ScreenHeight()) *
                       static_cast<float>(std::max(0.0, seconds));
    const glm::vec2 way = goal - m_Thumb;
    const float length = glm::length(way);
    if (length <= step) {
        m_Thumb = goal;
        return true;
    }
    m_Thumb += way / length * step;
    return false;
}

void PersonPlayer::Lift(Engine::Runtime& runtime) {
    if (m_Down)
        runtime.GetInput().ReleasePointer(m_Thumb);
    m_Down = false;
}

void PersonPlayer::Play(Engine::Runtime& runtime) {
    Engine::Input& input = runtime.GetInput();
    const double now = runtime.GetTime().GameTime();
    const float width = static_cast<float>(runtime.App().ScreenWidth());
    const auto act = [&] {
        if (m_DecidedAt < 0 || now < m_DecidedAt)
            return;
        m_ActedAt = std::exchange(m_DecidedAt, -1);
        // Spraying goes on from one patch to the next; any other change lifts the thumb first.
        if (m_NextIntent != Intent::Spray || m_Intent != Intent::Spray)
            Lift(runtime);
        m_Intent = m_NextIntent;
        m_Goal = m_NextGoal;
    };
    // The person looks and decides on their own clock: a frame takes what fell due since the last one in
    // the order it fell due (a decision that reached the thumb before a look leaves that look free to
    // decide again, however long the frame).
    const bool actFirst = m_DecidedAt >= 0 && m_DecidedAt <= m_NextLook;
    if (actFirst)
        act();
    if (now >= m_NextLook)
        Look(runtime, m_NextLook);
    if (!actFirst)
        act();
    if (!m_Goal) {
        Lift(runtime);
        return;
    }
    if (m_Intent == Intent::Drag) {
        if (!m_Dragging) {
            // Over to the start, then down and across.
            if (!Reach(runtime, *m_Goal) || m_Down)
                return;
            input.PressPointer(m_Thumb);
            m_Down = true;
            m_Dragging = true;
            const float across = m_Thumb.x < 0.5f * width ? 1.0f : -1.0f;
            m_DragEnd = m_Thumb + glm::vec2(across * DRAG_SHARE * width, 0);
            return;
        }
        const bool done = Reach(runtime, m_DragEnd);
        input.MovePointer(m_Thumb);
        if (done) {
            Lift(runtime);
            m_Dragging = false;
            m_Goal.reset();
            m_NextLook = std::min(m_NextLook, now + REACTION_SECONDS);
        }
        return;
    }
    // Spraying: down once the thumb is over the patch, then it follows the aim.
    Reach(runtime, *m_Goal);
    if (!m_Down) {
        if (glm::distance(m_Thumb, *m_Goal) <= PRESS_REACH_SHARE * width) {
            input.PressPointer(m_Thumb);
            m_Down = true;
        }
        return;
    }
    input.MovePointer(m_Thumb);
}

} // namespace App
