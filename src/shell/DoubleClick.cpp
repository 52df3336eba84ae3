#include "shell/DoubleClick.h"

#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "engine/timing/Time.h"

void DoubleClick::onPointerDown(const engine::PointerEvent&) {
    const double now = context().time().time;
    clicked += 1;
    if (clicked == 1) clicktime = now;
    if (clicked >= float(numeberOfClicks) && now - clicktime < clickdelay) {
        clicked = 0;
        clicktime = 0;
        onDoubleClick.invoke();
        return;
    }
    // A series that is too long or too slow ends; the next tap starts a new one.
    if (clicked >= float(numeberOfClicks) + 1 || now - clicktime > 1.0) clicked = 0;
}

LUMETTO_COMPONENT(DoubleClick) {
    f.field("numeberOfClicks", &DoubleClick::numeberOfClicks)
        .field("clickdelay", &DoubleClick::clickdelay)
        .field("onDoubleClick", &DoubleClick::onDoubleClick);
}
