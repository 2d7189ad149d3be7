// Small steps every menu screen takes: the interface click, the design-event
// hooks, opening a configured link.
#pragma once

#include <string>

namespace kb {

class GameObject;

// Plays the interface click on the sound service (nothing when there is none).
void PlayClick();
// Raises a design event through the game manager's hooks; `both` also uses
// Analytics_DesignEvent besides FBAnalytic_EventDesign.
void DesignEvent(const std::string& name, bool both = false);
// Analytics_DesignEvent only.
void DesignEventOnly(const std::string& name);
// Opens a link through the device service (which accepts only web links).
void OpenLink(const std::string& url);
// Shows a message pop-up (one carrying a MessageListner) with a body and title;
// nothing when the pop-up is missing.
void ShowPopupMessage(GameObject* popup, const std::string& text, const std::string& title);
// The place of `child` among the children of `parent`, or -1.
int ChildIndex(const GameObject* parent, const GameObject* child);

}  // namespace kb
