/*
 * Turns a trigger hit by an object tagged Passenger into a call of Count, which checks the walker
 * against the level controller's list, raises the shared total and ends the drop-off on the last
 * one.
 */
#include "route/TicketCollector.h"

#include <algorithm>

#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "route/Droppassengers.h"
#include "route/Passengers.h"

namespace kb {

KB_REFLECT(TicketCollector) {
    (void)t;  // no fields: a gate on the bus
}

void TicketCollector::OnTriggerEnter(Collider& other) {
    GameObject* g = other.gameObject();
    if (g && g->CompareTag("Passenger")) Count(g);
}

void TicketCollector::Count(GameObject* g) {
    GameplayController* gc = Toolbox::GameplayController();
    if (!g || !gc) return;
    auto* walker = g->GetComponent<PassengerWalker>();
    if (!walker || walker->counted) return;
    const auto& list = gc->Passengerslist;
    bool called = std::any_of(list.begin(), list.end(),
                              [g](const Ref<GameObject>& p) { return p.get() == g; });
    // Leaves before counted is set, so a passenger outside the list can still count once it is
    // called.
    if (!called) return;
    walker->counted = true;
    gc->Totalpassengercontain += 1;
    // With three listed, totals 1 and 2 return here and 3 goes on.
    if (gc->Totalpassengercontain < static_cast<int>(list.size())) return;
    walker->isLastPassenger = true;
    if (auto* drop = dynamic_cast<Droppassengers*>(walker)) {
        Debug::Log("Droppassengers isLastPassenger");
        drop->Drop();
    } else {
        Debug::Log("Pickpassengers isLastPassenger");
    }
}

}  // namespace kb
