/*
 * Drives one car of the chase, the player's or a pursuer's, told apart by the "Player" tag. While
 * the game runs, Update moves the car forward, steers pursuers through ChaseSteering and Rotate,
 * sets the car on the ground and flashes it after a hit. Trigger contacts go through Touch to the
 * other car's ChangeHealth. At zero health the player dies at once, while a pursuer passes through
 * dying_, a short spin in DelayedDie, before Die sets dead_ and destroys it.
 */
#include "modes/chase/QRVCar.h"

#include <algorithm>
#include <cmath>

#include "modes/chase/QRVGameController.h"
#include "modes/chase/QRVObstacle.h"
#include "modes/shared/ModeHelpers.h"
#include "modes/shared/Wheels.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace kb::Tramond {

KB_REFLECT(QRVCar) {
    using C = QRVCar;
    t.field("thisTransform", &C::thisTransform)
        .field("targetPosition", &C::targetPosition)
        .field("groundPoint", &C::groundPoint)
        .field("forwardPoint", &C::forwardPoint)
        .field("health", &C::health)
        .field("healthMax", &C::healthMax)
        .field("healthBar", &C::healthBar)
        .field("healthBarFill", &C::healthBarFill)
        .field("hurtDelay", &C::hurtDelay)
        .field("hurtDelayCount", &C::hurtDelayCount)
        .field("hurtFlashColor", &C::hurtFlashColor)
        .field("speed", &C::speed)
        .field("rotateSpeed", &C::rotateSpeed)
        .field("currentRotation", &C::currentRotation)
        .field("damage", &C::damage)
        .field("hitEffect", &C::hitEffect)
        .field("deathEffect", &C::deathEffect)
        .field("driftAngle", &C::driftAngle)
        .field("leanAngle", &C::leanAngle)
        .field("chassis", &C::chassis)
        .field("wheels", &C::wheels)
        .field("frontWheels", &C::frontWheels)
        .field("speedVariation", &C::speedVariation)
        .field("chaseAngle", &C::chaseAngle)
        .field("chaseAngleRange", &C::chaseAngleRange)
        .field("avoidObstacles", &C::avoidObstacles)
        .field("detectAngle", &C::detectAngle)
        .field("detectDistance", &C::detectDistance)
        .op("Rotate", &C::Rotate)
        .op("ChangeHealth", &C::ChangeHealth)
        .op("DelayedDie", &C::DelayedDie)
        .op("Die", &C::Die);
}

bool QRVCar::isPlayer() const {
    return gameObject()->CompareTag("Player");
}

bool QRVCar::gameRunning() const {
    QRVGameController* gc = gameController.get();
    return gc && gc->gameStarted;
}

void QRVCar::Start() {
    if (!thisTransform) thisTransform = transform();
    if (!gameController) gameController = FindObjectOfType<QRVGameController>();
    QRVGameController* gc = gameController.get();
    if (gc && gc->gameStarted && gc->playerObject) targetPlayer = gc->playerObject->transform();
    const int ground = gc ? gc->groundLayer : Physics::kDefaultRaycastLayers;
    Transform* t = transform();
    RaycastHit hit;
    // The ray drops from 5 above and one unit ahead of the car, so the body is tilted to the
    // ground in front from the start.
    if (Physics::Raycast(t->position() + Vec3{0, 5, 0} + t->forward(), Vec3{0, -1, 0}, hit, 100,
                         ground))
        if (Transform* base = t->Find("Base")) base->LookAt(hit.point);
    if (!isPlayer()) {
        // Each pursuer draws its own tolerance angle and extra speed, so a group doesn't steer and
        // drive alike.
        chaseAngle = Random::Range(chaseAngleRange.x, chaseAngleRange.y);
        speed += Random::Range(0.f, speedVariation);
    }
    if (!healthBar)
        if (Transform* b = t->Find("HealthBar")) healthBar = b->gameObject();
    if (!healthBarFill)
        if (Transform* f = t->Find("HealthBar/Empty/Full")) healthBarFill = f->gameObject();
    // The bar keeps its place over the car as seen from above, however the car
    // turns; the player's own health is on the screen instead.
    if (GameObject* bar = healthBar.get()) {
        // The local position is kept once and later added to the car's world position without its
        // rotation, which is what stops the bar from circling as the car turns.
        barOffset_ = bar->transform()->localPosition();
        bar->SetActive(!isPlayer() && gameRunning());
    }
    // The starting health becomes the cap, so this must come before ChangeHealth. The call with 0
    // draws full bars without the hit animations, but a car that starts at 0 or less dies in it.
    healthMax = health;
    if (healthMax <= 0) Debug::Log("Chase: " + gameObject()->name() + " starts without health");
    ChangeHealth(0);
}

void QRVCar::Update() {
    if (!gameRunning()) return;
    Transform* t = transform();
    const float dt = Time::deltaTime();
    t->Translate(t->forward() * (speed * dt));
    if (!dead_ && !dying_) {
        if (Transform* target = targetPlayer.get()) targetPosition = target->position();
        if (GameObject* bar = healthBar.get()) {
            if (!isPlayer() && !bar->activeSelf()) bar->SetActive(true);
            bar->transform()->setPosition(t->position() + barOffset_);
            if (Camera* cam = Camera::main())
                bar->transform()->setRotation(cam->transform()->rotation());
        }
    } else if (GameObject* bar = healthBar.get()) {
        bar->SetActive(false);
    }
    // The player's car isn't steered here. A dying pursuer gets a constant right turn, which
    // together with the angles set in DelayedDie makes it spin.
    if (!isPlayer()) Rotate(dying_ ? 1.f : ChaseSteering());
    StayOnGround();
    if (hurtDelayCount > 0 && !dead_) Flash(dt);
}

// Returns the turn for Rotate: 1 is right, -1 left, 0 straight on. Obstacles come before the
// target, so a pursuer swerves even when its target is dead ahead.
float QRVCar::ChaseSteering() {
    Transform* t = transform();
    const Vec3 pos = t->position() + Vec3{0, 0.5f, 0};
    const Vec3 fwd = t->forward();
    if (avoidObstacles && detectDistance > 0) {
        wobble_ += Time::deltaTime();
        // detectAngle is used as a sideways distance at the feeler's end, not as degrees. It
        // swings by 15 percent, so 10 sweeps between 8.5 and 11.5 and the feelers cover more than
        // two fixed lines.
        const float spread = detectAngle * (1 + 0.15f * std::sin(wobble_ * 7));
        const Vec3 ahead = fwd * detectDistance;
        auto blocked = [&](Vec3 dir) {
            // The ray is as long as the slanted feeler itself: 4 ahead and 3 aside reach 5 units.
            for (const RaycastHit& h : Physics::RaycastAll(pos, dir, dir.length())) {
                GameObject* g = h.gameObject();
                // The car's own colliders lie in the ray's way and have to be passed over. The
                // player's car isn't counted as blocking either, so pursuers can ram it.
                if (!g || g == gameObject() || g->transform()->IsChildOf(t)) continue;
                if (g->GetComponentInParent<QRVObstacle>()) return true;
                if (auto* car = g->GetComponentInParent<QRVCar>();
                    car && car != this && !car->isPlayer())
                    return true;
            }
            return false;
        };
        // Away from what a feeler touches: a hit on the left turns right.
        if (blocked(ahead - t->right() * spread)) return 1;
        if (blocked(ahead + t->right() * spread)) return -1;
    }
    Vec3 to = targetPosition - t->position();
    to.y = 0;
    // A target at the same spot has no direction, and normalizing a zero vector would give no
    // usable angle.
    if (to.sqrLength() < 1e-6f) return 0;
    Vec3 flat{fwd.x, 0, fwd.z};
    float cosA = Dot(flat.normalized(), to.normalized());
    // Rounding can push the cosine slightly past 1, where acos returns NaN, hence the clamp.
    float angle = std::acos(std::clamp(cosA, -1.f, 1.f)) * kRad2Deg;
    // With a chaseAngle of 30, a target 20 degrees off is ignored and one 40 degrees off is
    // steered for.
    if (angle <= chaseAngle) return 0;
    // Facing +z with the target at +x, the cross product's y is positive, which gives a right
    // turn. A target exactly behind gives 0 and also turns right.
    return Cross(flat, to).y >= 0 ? 1.f : -1.f;
}

void QRVCar::StayOnGround() {
    QRVGameController* gc = gameController.get();
    if (!gc) return;
    if (isPlayer() && gc->isGameOver) return;
    Transform* t = transform();
    RaycastHit hit;
    // Starting 10 above and reaching 20 down, the ray finds ground up to 10 above or below the
    // car; at height 2 that is from 12 to -8. Without a hit the car keeps its height.
    if (Physics::Raycast(t->position() + Vec3{0, 10, 0}, Vec3{0, -1, 0}, hit, 20,
                         gc->groundLayer)) {
        groundPoint = hit.point;
        Vec3 p = t->position();
        t->setPosition({p.x, hit.point.y + 0.1f, p.z});
        forwardPoint = groundPoint + t->forward();
        if (Transform* base = t->Find("Base")) {
            Vec3 look{forwardPoint.x, hit.point.y + 0.1f, forwardPoint.z};
            // LookAt resets the roll, and Rotate has already set this frame's lean, so the old z
            // angle is saved first and put back after.
            Vec3 e = base->localEulerAngles();
            base->LookAt(look);
            Vec3 after = base->localEulerAngles();
            base->setLocalEulerAngles({after.x, after.y, e.z});  // keep the lean
        }
    }
}

void QRVCar::Flash(float dt) {
    hurtDelayCount -= dt;
    flashClock_ += dt;
    // The flash changes every 0.1 s: at 0.05 s it is on, at 0.15 s off. The call that takes the
    // counter to zero or below writes black, and Update then stops calling, so no colour is left
    // behind.
    bool on = static_cast<int>(flashClock_ / 0.1f) % 2 == 0;
    SetEmission(hurtDelayCount > 0 && on ? hurtFlashColor : Color::black());
}

void QRVCar::SetEmission(Color c) {
    for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>())
        for (Material* m : r->materials()) m->SetColor("_EmissionColor", c);
}

// Needs a call each frame even with d at 0, because the lean, drift and steering settle back here
// and the wheels roll here.
void QRVCar::Rotate(float d) {
    Transform* t = transform();
    const float dt = Time::deltaTime();
    if (d != 0) {
        float turn = d * rotateSpeed * dt;
        Vec3 e = t->eulerAngles();
        t->setEulerAngles({e.x, e.y + turn, e.z});
        currentRotation += turn;
        if (currentRotation > 360) currentRotation -= 360;
    }
    // Straightening up is five times quicker than leaning in: at a 0.02 s frame the lean closes
    // 0.1 of the gap while turning and 0.5 once the steering stops.
    const float rate = d != 0 ? 1.f : 5.f;
    lean_ = modes::LerpAngle(lean_, leanAngle * d, dt * 5 * rate);
    drift_ = modes::LerpAngle(drift_, driftAngle * d, dt * 5 * rate);
    steer_ = modes::LerpAngle(steer_, driftAngle * d, dt * 10 * rate);
    if (Transform* base = t->Find("Base")) {
        Vec3 e = base->localEulerAngles();
        base->setLocalEulerAngles({e.x, e.y, -lean_});
    }
    if (Transform* c = chassis.get()) {
        Vec3 e = c->localEulerAngles();
        c->setLocalEulerAngles({e.x, drift_, e.z});
    }
    // A negative frontWheels would turn into a huge size_t, so it is raised to 0 first.
    modes::SteerWheels(wheels, static_cast<size_t>(std::max(frontWheels, 0)), steer_, 1,
                       modes::WheelAxes::Local);
    // Rolling is applied to the WheelObject child, apart from the steering set on the wheel
    // itself, so neither disturbs the other.
    for (const Ref<Transform>& w : wheels)
        if (Transform* wt = w.get())
            if (Transform* spin = wt->Find("WheelObject")) spin->Rotate({dt * speed * 20, 0, 0});
}

void QRVCar::OnTriggerEnter(Collider& other) {
    Touch(other);
}
void QRVCar::OnTriggerStay(Collider& other) {
    Touch(other);
}

void QRVCar::Touch(Collider& other) {
    // A dying car still gets through and can hurt others, because just dead_ is tested; its own
    // health no longer changes.
    if (dead_ || !gameRunning()) return;
    GameObject* og = other.gameObject();
    QRVCar* car = og ? og->GetComponentInParent<QRVCar>() : nullptr;
    if (!car || car == this || car->dead_) return;
    // The counter belongs to the car dealing the damage: with a hurtDelay of 2, lasting contact
    // hurts the other car once every 2 s. The same counter makes this car flash, and Flash counts
    // it down.
    if (hurtDelayCount <= 0) {
        hurtDelayCount = hurtDelay;
        flashClock_ = 0;
        car->ChangeHealth(-static_cast<float>(damage));
    }
    if (health > static_cast<float>(damage)) {
        Transform* t = transform();
        modes::ShowCopy(hitEffect.get(), t->position(), t->rotation());
    }
}

// Negative values hurt and positive ones heal up to healthMax: health 2 of 3 plus 5 gives 3. Bars
// are redrawn before the death check, so the final hit shows as empty.
void QRVCar::ChangeHealth(float v) {
    if (dead_ || dying_) return;  // a wreck takes no more hits
    health = std::min(health + v, healthMax);
    const float fraction = healthMax > 0 ? Clamp01(health / healthMax) : 0.f;
    // The bar over a car is an image filled to the fraction, or a shape in the
    // world stretched to it from its left end.
    if (GameObject* fill = healthBarFill.get()) {
        if (auto* image = fill->GetComponent<Image>()) {
            image->fillAmount = fraction;
        } else {
            Vec3 s = fill->transform()->localScale();
            // The fill is kept a hair above zero width, so the shape never gets a zero scale.
            fill->transform()->setLocalScale({std::max(fraction, 0.001f), s.y, s.z});
        }
    }
    const bool player = isPlayer();
    if (player && v < 0)
        if (Camera* cam = Camera::main())
            if (Transform* holder = cam->transform()->parent())
                modes::PlayAnimation(holder->gameObject());
    if (player) {
        QRVGameController* gc = gameController.get();
        if (GameObject* canvas = gc ? gc->healthCanvas.get() : nullptr) {
            if (Transform* full = canvas->transform()->Find("Full"))
                if (auto* image = full->GetComponent<Image>()) image->fillAmount = fraction;
            // Rounded up, so 0.4 health still reads 1 and 0 appears only when nothing is left.
            modes::SetText(canvas, "Text",
                           std::to_string(static_cast<int>(std::ceil(std::max(0.f, health)))));
            if (v != 0) modes::PlayAnimation(canvas);
        }
    }
    if (health > 0) return;
    if (!player) {
        DelayedDie();
        return;
    }
    // The player's death goes to the controller and halves the time scale, which this class
    // doesn't set back, before the car destroys itself.
    if (QRVGameController* gc = gameController.get()) gc->GameOver(1.2f);
    Time::setTimeScale(0.5f);
    Die();
}

// Starts a pursuer's wreck: dying_ blocks further hits and a second start, and Die follows after a
// random wait of up to 0.8 s, so cars hit together don't all vanish at once.
void QRVCar::DelayedDie() {
    if (dead_ || dying_) return;
    dying_ = true;
    Transform* t = transform();
    // The wheels are hung on the chassis in their present place so that they tumble with it.
    if (Transform* c = chassis.get())
        for (const Ref<Transform>& w : wheels)
            if (Transform* wt = w.get()) wt->SetParent(c, true);
    targetPosition = t->position() - t->forward() * 10;
    leanAngle = static_cast<float>(Random::Range(100, 300));
    driftAngle = static_cast<float>(Random::Range(100, 150));
    Invoke("Die", Random::Range(0.f, 0.8f));
}

void QRVCar::Die() {
    if (dead_) return;
    // Set before the effect and the destruction, so a repeated call adds no second explosion and
    // Touch ignores the wreck.
    dead_ = true;
    Transform* t = transform();
    modes::ShowCopy(deathEffect.get(), t->position(), t->rotation());
    Object::Destroy(gameObject());
}

}  // namespace kb::Tramond
