/*
 * Moves one coin object in a straight line to its target's centre, then reports the landing to
 * CoinBurst, plays the landing sound and destroys the coin. StartLerping records the clock and
 * both end points, and fixedUpdate interpolates between them while isLerping is set, so nothing
 * moves before StartLerping has run. The label is counted down at departure, not at landing.
 */
#include "coins/CoinEffect.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "coins/CoinBurst.h"
#include "coins/CoinsHelper.h"
#include "common/Logs.h"
#include "engine/audio/Audio.h"
#include "engine/core/Utf8.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "engine/timing/Time.h"
#include "game/StringUtil.h"
#include "shell/ComponentSo.h"

void CoinEffect::StartLerping() {
    isLerping = true;
    _timeStartedLerping = context().time().time;
    _startPosition = worldPosition(gameObject());
    if (auto* target = endObject.get()) {
        _endPosition = worldPosition(*target);
    } else {
        // Still lands and pays, where it is.
        Logs::error("CoinEffect: no target for the coin");
        _endPosition = _startPosition;
    }
    if (auto* label = textDown.get()) {
        std::string next;
        if (countDown(label->text, next))
            label->setText(next);
        else
            Logs::error("CoinEffect: the coins label '" + label->text + "' holds no number");
    }
}

void CoinEffect::fixedUpdate() {
    if (!isLerping) return;
    // A flight of no length lands on its first step instead of dividing by zero.
    const double t =
        timeTakenDuringLerp > 0 ? (context().time().time - _timeStartedLerping) / timeTakenDuringLerp : 1.0;
    // The clock's own check decides the landing, and c is then forced to 1, so rounding in t
    // cannot leave the coin short of _endPosition. For a 0.2 s flight begun at 5.0, time 5.05
    // gives t = 0.25: going from x 100 to 500, the coin stands at 200.
    const bool landed = timeTakenDuringLerp <= 0 || context().time().passed(_timeStartedLerping, timeTakenDuringLerp);
    const float c = landed ? 1.f : float(std::clamp(t, 0.0, 1.0));
    setWorldPosition(gameObject(), engine::Vec2{_startPosition.x + (_endPosition.x - _startPosition.x) * c,
                                                _startPosition.y + (_endPosition.y - _startPosition.y) * c});
    if (landed) {
        // Cleared before the landing is reported, so a further step on this object cannot land the
        // same coin twice.
        isLerping = false;
        CoinBurst::land();
        if (!audioLand.name.empty() && ComponentSo::isSound()) context().audio().play(audioLand.name, 1.f);
        context().destroy(&gameObject());
    }
}

engine::Vec2 CoinEffect::worldPosition(const engine::GameObject& g) {
    const engine::RectF r = g.worldRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

void CoinEffect::setWorldPosition(engine::GameObject& g, engine::Vec2 p) {
    // The rectangle moves one for one with pos, so shifting pos by the miss puts the centre on p.
    const engine::Vec2 now = worldPosition(g);
    g.rect().pos.x += p.x - now.x;
    g.rect().pos.y += p.y - now.y;
}

bool CoinEffect::countDown(const std::string& label, std::string& out) {
    std::string digits = label;
    std::erase(digits, '+');
    int32_t n = 0;
    if (!StringUtil::parseInt(digits, n)) return false;
    // The subtraction is done unsigned because the lowest int32 value minus one would be undefined
    // as signed arithmetic.
    out = n == 1 ? std::string() : "+" + std::to_string(int32_t(uint32_t(n) - 1u));
    return true;
}

LUMETTO_COMPONENT(CoinEffect) {
    f.field("timeTakenDuringLerp", &CoinEffect::timeTakenDuringLerp)
        .field("endObject", &CoinEffect::endObject)
        .field("textDown", &CoinEffect::textDown)
        .field("audioLand", &CoinEffect::audioLand);
}
