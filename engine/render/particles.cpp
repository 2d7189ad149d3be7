// Weather particles: only a clock and a switch here; where each drop is at a
// given time is worked out by the renderer from that clock.
#include <cmath>

#include "platform/render.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(ParticleEmitter) {
    t.field("kind", &ParticleEmitter::kind)
        .field("maxParticles", &ParticleEmitter::maxParticles)
        .field("area", &ParticleEmitter::area)
        .field("fallSpeed", &ParticleEmitter::fallSpeed)
        .field("wind", &ParticleEmitter::wind)
        .field("color", &ParticleEmitter::color)
        .field("size", &ParticleEmitter::size)
        .field("followCamera", &ParticleEmitter::followCamera)
        .field("playOnAwake", &ParticleEmitter::playOnAwake)
        .op("Play", &ParticleEmitter::Play)
        .op("Stop", &ParticleEmitter::Stop);
}

void ParticleEmitter::Awake() {
    if (playOnAwake) playing_ = true;
}

void ParticleEmitter::Update() {
    if (playing_) time_ += Time::deltaTime();
}

void ParticleEmitter::Play() {
    playing_ = true;
}
void ParticleEmitter::Stop() {
    playing_ = false;
}

int ParticleEmitter::visibleParticleCount() const {
    if (maxParticles <= 0) return 0;
    float n =
        std::floor(static_cast<float>(maxParticles) * QualitySettings::current().particleDensity);
    return static_cast<int>(n);
}

}  // namespace kb
