// Small helpers the side modes' components share. Every one of them tolerates
// what a scene may leave out (no object with the tag, no clip, no text): it
// does nothing rather than fail, so a half-built scene still plays.
#pragma once

#include <string>

#include "platform/object.h"

namespace kb {

class AudioClip;

namespace modes {

// Plays `clip` once on the audio source of the first object tagged `tag`.
void PlayOnTag(const std::string& tag, AudioClip* clip, float pitch = 1);
// The text of the Text component on `root` itself (empty path) or on its child
// at `path`; false when there is none.
bool SetText(GameObject* root, const std::string& path, const std::string& text);
// Plays the Animation component's default clip on `obj`, when it has one.
void PlayAnimation(GameObject* obj);
// Shows or hides an object that may be missing.
void Show(GameObject* obj, bool on);
// The active scene's name ("" when none), which names the modes' high scores.
std::string SceneName();
// Money and scores are whole numbers; adding to a stored one never wraps round.
int AddClamped(int a, int b);

}  // namespace modes
}  // namespace kb
