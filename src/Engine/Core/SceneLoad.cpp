// Asynchronous scene load state, and the lockstep between a preparation and the frame loop.
#include "Engine/Core/SceneLoad.h"

#include <algorithm>

namespace Engine {

// Passes a preparation's fraction from its worker to the main thread under one mutex and one
// condition variable. In lockstep with a worker, Report and Step take turns, each sleeping until
// the other has moved; otherwise Report returns at once.
void SceneLoadProgress::Report(float fraction) {
    std::unique_lock lock(m_Mutex);
    m_Fraction = std::clamp(fraction, 0.0f, 1.0f);
    m_Reported.push_back(m_Fraction);
    const size_t report = m_Reported.size();
    m_Changed.notify_all();
    // The third report sleeps until m_Taken is 3, or until Release ends the lockstep.
    m_Changed.wait(lock, [&] { return !m_Lockstep || !m_Waits || m_Taken >= report; });
}

void SceneLoadProgress::Finish() {
    std::lock_guard lock(m_Mutex);
    m_Fraction = 1;
    m_Finished = true;
    m_Changed.notify_all();
}

float SceneLoadProgress::Fraction() const {
    std::lock_guard lock(m_Mutex);
    return m_Lockstep ? m_SeenFraction : m_Fraction;
}

bool SceneLoadProgress::Finished() const {
    std::lock_guard lock(m_Mutex);
    return m_Lockstep ? m_SeenFinished : m_Finished;
}

void SceneLoadProgress::SetLockstep(bool waits) {
    std::lock_guard lock(m_Mutex);
    m_Lockstep = true;
    m_Waits = waits;
}

void SceneLoadProgress::Step() {
    std::unique_lock lock(m_Mutex);
    if (!m_Lockstep)
        return;
    if (m_Waits)
        m_Changed.wait(lock, [&] { return m_Finished || m_Reported.size() > m_Taken; });
    // Pending reports are shown before the end: after two reports and Finish, two Steps show the
    // fractions and a third shows the end.
    if (m_Taken < m_Reported.size()) {
        m_SeenFraction = m_Reported[m_Taken++];
    } else if (m_Finished) {
        m_SeenFraction = m_Fraction;
        m_SeenFinished = true;
    }
    m_Changed.notify_all();
}

void SceneLoadProgress::Release() {
    std::lock_guard lock(m_Mutex);
    if (m_Lockstep) {
        m_SeenFraction = m_Fraction;
        m_SeenFinished = m_Finished;
    }
    m_Lockstep = false;
    m_Changed.notify_all();
}

AsyncSceneLoad::~AsyncSceneLoad() {
    // Release must come before Join, or a worker asleep in Report would never return.
    m_Progress.Release();
    m_Worker.Join();
}

float AsyncSceneLoad::Progress() const {
    if (m_Done)
        return 1.0f;
    if (IsPrepared())
        return 0.9f;
    // A half-finished preparation reads as 0.45.
    return 0.9f * m_Progress.Fraction();
}

} // namespace Engine
