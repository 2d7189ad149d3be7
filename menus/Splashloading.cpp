/*
 * Animates two texts with repeating timers, Dots every 0.5 s and Phase every 1.5 s. OnDisable
 * stops both timers but keeps the counters, so the texts carry on from there when enabled again.
 */
#include "menus/Splashloading.h"

namespace kb {

KB_REFLECT(Splashloading) {
    t.field("Text1", &Splashloading::Text1)
        .field("Text2", &Splashloading::Text2)
        .field("Text3", &Splashloading::Text3)
        .field("Text4", &Splashloading::Text4)
        .field("Assetloadingtext", &Splashloading::Assetloadingtext)
        .field("LOADINDOT", &Splashloading::LOADINDOT)
        .field("dot", &Splashloading::dot)
        .field("index", &Splashloading::index)
        .op("Dots", &Splashloading::Dots)
        .op("Phase", &Splashloading::Phase);
}

void Splashloading::OnEnable() {
    InvokeRepeating("Dots", 0.5f, 0.5f);
    InvokeRepeating("Phase", 1.5f, 1.5f);
}

void Splashloading::OnDisable() {
    CancelInvoke("Dots");
    CancelInvoke("Phase");
}

void Splashloading::Dots() {
    // Calls with dot at 0, 1 and 2 show one, two and three dots; the third resets dot to 0, so a
    // cycle takes 1.5 s.
    int old = dot++;
    std::string shown;
    if (old == 0)
        shown = ".";
    else if (dot == 2)
        shown = ". .";
    else {
        shown = ". . .";
        dot = 0;
    }
    if (Text* t = LOADINDOT.get()) t->text = shown;
}

void Splashloading::Phase() {
    Text* t = Assetloadingtext.get();
    if (!t) return;
    // Values 0 to 3 show Text1 to Text4, the last tested through the raised index. The fifth call
    // shows READY and starts over, after 7.5 s in all.
    int old = index++;
    if (old == 0)
        t->text = Text1;
    else if (old == 1)
        t->text = Text2;
    else if (old == 2)
        t->text = Text3;
    else if (index == 4)
        t->text = Text4;
    else {
        t->text = "READY";
        index = 0;
    }
}

}  // namespace kb
