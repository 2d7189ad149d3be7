/*
 * Drives a vehicle forward each frame while easing its heading towards turnDirection, which
 * SetTurn changes when the controller sends a new one. Start fills in references the scene left
 * empty. Die and Victory both stop the driving in Update, but only Die reports back to the
 * controller and destroys the object.
 */
#include "modes/zigzag/WENPlayer.h"

#include <algorithm>
#include <cmath>

#include "modes/shared/ModeHelpers.h"
#include "modes/shared/Wheels.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"

namespace kb::Zigzag {

KB_REFLECT(WENPlayer) {
    using P = WENPlayer;
    t.field("thisTransform", &P::thisTransform)
        .field("gameController", &P::gameController)
        .field("speed", &P::speed)
        .field("turnSpeed", &P::turnSpeed)
        .field("turnDirection", &P::turnDirection)
        .field("wheels", &P::wheels)
        .field("deathEffect", &P::deathEffect)
        .field("animationVictory", &P::animationVictory)
        .field("isVictorious", &P::isVictorious)
        .field("soundTurn", &P::soundTurn)
        .field("soundSourceTag", &P::soundSourceTag)
        .field("soundSource", &P::soundSource)
        .op("Die", &P::Die)
        .op("Victory", &P::Victory)
        .op("SetTurn", &P::SetTurn);
}

void WENPlayer::Start() {
    if (!thisTransform) thisTransform = transform();
    if (!gameController) gameController = GameObject::FindWithTag("GameController");
    if (!soundSource && !soundSourceTag.empty())
        soundSource = GameObject::FindWithTag(soundSourceTag);
}

void WENPlayer::Update() {
    // dead_ is checked too, so a vehicle that has died does not move again before its object is
    // gone.
    if (Time::timeScale() == 0 || isVictorious || dead_) return;
    Transform* t = thisTransform ? thisTransform.get() : transform();
    const float dt = Time::deltaTime();
    // Capped at 1 so that a long frame cannot overshoot: 0.02 s at a turnSpeed of 100 gives 2, cut
    // to 1, a full turn in one frame.
    const float fraction = std::min(1.f, dt * turnSpeed);
    Vec3 e = t->eulerAngles();
    // Easing by a fraction only shrinks the gap, so the last 5 degrees snap to the exact
    // direction.
    const bool near = std::fabs(modes::DeltaAngle(e.y, turnDirection)) <= 5;
    t->setEulerAngles(
        {e.x, near ? turnDirection : modes::LerpAngle(e.y, turnDirection, fraction), e.z});
    t->Translate(t->forward() * (speed * dt));

    if (wheels.size() < 2) {
        if (!warnedWheels_)
            Debug::Log("Zigzag: " + gameObject()->name() + " has no steered wheels");
        warnedWheels_ = true;
        return;
    }
    modes::SteerWheels(wheels, 2, turnDirection, fraction, modes::WheelAxes::World);
}

void WENPlayer::SetTurn(float d) {
    turnDirection = d;
    if (GameObject* s = soundSource.get()) {
        auto* src = s->GetComponent<AudioSource>();
        if (src && !soundTurn.empty()) {
            int i = Random::Range(0, static_cast<int>(soundTurn.size()));
            if (AudioClip* c = soundTurn[static_cast<size_t>(i)].get()) src->PlayOneShot(c);
        }
    }
}

void WENPlayer::Die(int) {
    if (dead_) return;
    // Set before the message goes out, so a further hit arriving meanwhile returns at the check
    // above.
    dead_ = true;
    GameObject* gc = gameController.get();
    if (!gc) gc = GameObject::FindWithTag("GameController");
    if (gc) gc->SendMessage("GameOver", 2.0f);
    Transform* t = transform();
    modes::ShowCopy(deathEffect.get(), t->position(), t->rotation());
    Object::Destroy(gameObject());
}

void WENPlayer::Victory() {
    isVictorious = true;
    if (auto* a = GetComponent<Animation>())
        if (!animationVictory.empty() && a->GetClipCount() > 0) a->Play(animationVictory);
}

}  // namespace kb::Zigzag
