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
// A copy of `tmpl` switched on: the modes keep their effects and transitions
// as inactive templates in the scene. Where the template stands, or at `at`
// facing `rot`. Null when there is no template.
GameObject* ShowCopy(GameObject* tmpl);
GameObject* ShowCopy(GameObject* tmpl, Vec3 at, Quat rot);
// The active scene's name ("" when none), which names the modes' high scores.
std::string SceneName();
// Shows a mode's end panel (game over or won) with the run's score and the
// best one in its "Base/TextScore" and "Base/TextHighScore" texts.
void ShowScores(GameObject* panel, int score, int highScore);

// Where a side mode's load button leads once its wait is over.
enum class Exit { Scene, Reload, Link };
// Goes there: the scene named `scene`, the active scene again, or the link
// `url` opened outside the game (nothing when it is empty). False when the
// named scene is missing or not in the build, with a log line under `mode`,
// so the button can be pressed again.
bool Leave(Exit to, const std::string& scene, const std::string& url, const std::string& mode);

}  // namespace modes
}  // namespace kb
