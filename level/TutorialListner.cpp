/*
 * Walks through the steps by index: Start shows the first, each press of the button hides the
 * current one and shows the next, and an index past the end leads to End. lowered_ records that
 * the music was turned down, so that End, OnDisable and OnDestroy between them restore the volumes
 * without doing it twice.
 */
#include "level/TutorialListner.h"

#include "core/DB.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "menus/MenuCommon.h"
#include "platform/audio.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace kb {

KB_REFLECT(TutorialListner) {
    t.field("steps", &TutorialListner::steps)
        .field("stepDescriptionHeadingVal", &TutorialListner::stepDescriptionHeadingVal)
        .field("stepDescriptionBodyVal", &TutorialListner::stepDescriptionBodyVal)
        .field("descriptionHeadingTxt", &TutorialListner::descriptionHeadingTxt)
        .field("descriptionBodyTxt", &TutorialListner::descriptionBodyTxt)
        .field("curIndex", &TutorialListner::curIndex)
        .op("ShowStep", &TutorialListner::ShowStep)
        .op("OnPress_Okay", &TutorialListner::OnPress_Okay)
        .op("End", &TutorialListner::End);
}

namespace {
const std::string& At(const std::vector<std::string>& list, int i) {
    static const std::string none;
    // The heading and body lists may be shorter than the steps; a missing entry gives an empty
    // text, which also clears the one from the step before.
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : none;
}
}  // namespace

void TutorialListner::Start() {
    if (steps.empty()) {
        End();
        return;
    }
    if (SoundsManager* s = Toolbox::Soundmanager()) {
        float current = s->musicSource ? s->musicSource->volume : 0.f;
        // A fixed 0.5 is taken off, so a volume of 0.8 becomes 0.3.
        s->Set_MusicVolume(current - 0.5f);
        lowered_ = true;
    }
    curIndex = 0;
    ShowStep(0);
}

void TutorialListner::ShowStep(int _index) {
    if (_index < 0) return;
    // This is how the tutorial finishes: with three steps, the third press raises curIndex to 3,
    // which is past the last index 2.
    if (_index >= static_cast<int>(steps.size())) {
        End();
        return;
    }
    // curIndex is not changed here, so a caller that shows another step directly does not move the
    // place from which OnPress_Okay goes on.
    if (GameObject* step = steps[static_cast<size_t>(_index)].get()) step->SetActive(true);
    if (Text* h = descriptionHeadingTxt.get()) h->text = At(stepDescriptionHeadingVal, _index);
    if (Text* b = descriptionBodyTxt.get()) b->text = At(stepDescriptionBodyVal, _index);
}

void TutorialListner::OnPress_Okay() {
    PlayClick();
    DesignEvent("Tutorial_Press_Okay", true);
    if (curIndex >= 0 && curIndex < static_cast<int>(steps.size()))
        if (GameObject* step = steps[static_cast<size_t>(curIndex)].get()) step->SetActive(false);
    ++curIndex;
    ShowStep(curIndex);
}

void TutorialListner::End() {
    // Done before hiding the panel: it clears lowered_, so the OnDisable that follows finds
    // nothing left to restore.
    RestoreVolumes();
    gameObject()->SetActive(false);
    Time::setTimeScale(1);
}

void TutorialListner::RestoreVolumes() {
    lowered_ = false;
    SoundsManager* s = Toolbox::Soundmanager();
    DB* db = Toolbox::DB();
    if (!s || !db) return;
    const Prefs_Data& p = db->Prefs();
    // Read from the saved settings rather than from the level before lowering, so a change made
    // during the tutorial is kept.
    s->Set_SoundVolume(p.gameSound ? p.soundVolume : 0.f);
    s->Set_MusicVolume(p.gameAudio ? p.musicVolume : 0.f);
}

void TutorialListner::OnDisable() {
    if (lowered_) RestoreVolumes();
}

void TutorialListner::OnDestroy() {
    if (lowered_) RestoreVolumes();
}

}  // namespace kb
