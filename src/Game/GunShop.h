// The gun shop: a panel (reached from the HUD and the result screen) listing the water guns with their
// prices; a gun is bought with coins and then chosen, and the chosen gun is the one in the player's hand:
// its model's colours, its spray radius and its flow. The lines stand one under another on a tall screen
// and two by two on a wide one. The locker is read from the protected store at
// start; a purchase stores the locker and the coins it cost in one save.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UIText.h"
#include "Game/WaterGuns.h"

#include <memory>
#include <vector>

namespace Engine {
class SceneObject;
}
class Cleaner;
class PlayerController;

class GunShop : public Engine::Component {
public:
    // One line of the panel per gun of the catalogue, in catalogue order.
    struct Row {
        Engine::Handle<Engine::SceneObject> line; // stretched over its share of its parent
        Engine::Handle<Engine::UIButton> button;
        Engine::Handle<Engine::UIText> label; // "BUY 75", "CHOOSE", "IN HAND"
    };

    // Scene data.
    Engine::Handle<Engine::SceneObject> panel;
    Engine::Handle<Engine::UIText> walletText;
    std::vector<Row> rows;
    Engine::Handle<Cleaner> cleaner;
    Engine::Handle<PlayerController> player;
    Engine::Handle<Engine::MeshRenderer> gunModel;
    std::vector<std::shared_ptr<Engine::Mesh>> gunMeshes; // one per gun, in catalogue order

    void Open();
    void Close();
    bool IsOpen() const;
    // A row's button: buys the gun when it is not owned (and the coins suffice), then chooses it.
    // False when nothing changed.
    bool Press(int index);

    const GunLocker& Locker() const { return m_Locker; }
    const WaterGunModel& InHand() const { return WaterGuns::Chosen(m_Locker); }

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    // The chosen gun into the player's hand.
    void Apply();
    // The lines one under another on a tall screen, two by two on a wide one.
    void Arrange();
    void Refresh();

    GunLocker m_Locker = WaterGuns::Sanitised({});
    float m_BaseRadius = 0;
    int m_ShownGold = -1;
};
