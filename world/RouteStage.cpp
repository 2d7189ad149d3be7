#include "world/RouteStage.h"

#include "platform/physics.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(RouteStage) {
    t.field("next", &RouteStage::next)
        .field("holdSeconds", &RouteStage::holdSeconds)
        .field("maxSpeed", &RouteStage::maxSpeed)
        .field("held", &RouteStage::held)
        .field("done", &RouteStage::done)
        .op("Done", &RouteStage::Done);
}

namespace {

// The bus's body behind a collider, when the collider is the bus's.
Rigidbody* PlayerBody(Collider& other) {
    Rigidbody* rb = other.attachedRigidbody();
    GameObject* g = rb ? rb->gameObject() : other.gameObject();
    return g && g->CompareTag("Player") ? rb : nullptr;
}

}  // namespace

void RouteStage::OnTriggerStay(Collider& other) {
    if (done) return;
    Rigidbody* rb = PlayerBody(other);
    if (!rb) return;
    if (rb->velocity().length() > maxSpeed) {
        held = 0;
        return;
    }
    // Called once per physics step while the bus is inside.
    held += Time::fixedDeltaTime();
    if (held >= holdSeconds) Done();
}

void RouteStage::OnTriggerExit(Collider& other) {
    if (PlayerBody(other)) held = 0;
}

void RouteStage::Done() {
    if (done) return;
    done = true;
    if (GameObject* n = next.get()) n->SetActive(true);
    gameObject()->SetActive(false);
}

}  // namespace kb
