/*
 * On each enabling it captures the label's text as the story, empties the label and lets a
 * coroutine add the text back with a pause after each character.
 */
#include "menus/UITextTypeWriter.h"

namespace kb {

KB_REFLECT(UITextTypeWriter) {
    t.field("story", &UITextTypeWriter::story)
        .field("StartTyping_Delay", &UITextTypeWriter::StartTyping_Delay)
        .field("Typing_Delay", &UITextTypeWriter::Typing_Delay);
}

void UITextTypeWriter::OnEnable() {
    txt = GetComponent<Text>();
    Text* t = txt.get();
    if (!t) return;
    // Shown again before it finished: keep the whole text, not the part typed.
    bool partOfStory =
        t->text.size() < story.size() && story.compare(0, t->text.size(), t->text) == 0;
    // With the story "HELLO" and "HE" on the label, the story is kept; a label that isn't a
    // shorter beginning of it becomes the new story.
    if (!partOfStory) story = t->text;
    t->text.clear();
    StartCoroutine("PlayText", PlayText());
}

Routine UITextTypeWriter::PlayText() {
    co_await WaitForSeconds{StartTyping_Delay};
    // Whole UTF-8 characters, never half of one.
    for (size_t i = 0; i < story.size();) {
        // The lead byte gives the length: 0xC3 means 2 bytes, 0xE2 means 3, plain ASCII 1.
        size_t len = 1;
        unsigned char c = static_cast<unsigned char>(story[i]);
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        if (Text* t = txt.get()) t->text += story.substr(i, len);
        i += len;
        co_await WaitForSeconds{Typing_Delay};
    }
}

}  // namespace kb
