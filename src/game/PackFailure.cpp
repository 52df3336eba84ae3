/*
 * Shows why the question pack could not be installed and offers another try. show() fills in the
 * texts and keeps the action that retry() later runs once, while enabling and disabling the
 * component adds it to the scene's open layers and takes it off again.
 */
#include "game/PackFailure.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"
#include "game/DataBaseAccess.h"
#include "i18n/Idioma.h"
#include "shell/BackButton.h"

void PackFailure::show(const std::string& reason, std::function<void()> retry) {
    retry_ = std::move(retry);
    if (auto* t = textTitle.get()) t->setText(Idioma::getText("pack_failed"));
    if (auto* t = textReason.get()) t->setText(reason);
    if (auto* t = textRetry.get()) t->setText(Idioma::getText("retry"));
}

void PackFailure::retry() {
    // Moved to a local because this object is given up for destruction before the action runs. The
    // old failure is cleared first, so that a new attempt can leave its own.
    auto again = std::move(retry_);
    DataBaseAccess::installFailure.clear();
    context().destroy(&gameObject());
    if (again) again();
}

void PackFailure::onEnable() {
    gameObject().scene()->layers().open(*this, [this] {
        // Asking "Leave this game?" would put the question under this message; there is no game to lose.
        const auto backs = gameObject().scene()->activeComponents<BackButton>();
        // Without an active back button nothing happens.
        if (!backs.empty()) backs.front()->leave();
    });
}

void PackFailure::onDisable() { gameObject().scene()->layers().closed(*this); }

LUMETTO_COMPONENT(PackFailure) {
    f.field("textTitle", &PackFailure::textTitle)
        .field("textReason", &PackFailure::textReason)
        .field("textRetry", &PackFailure::textRetry)
        .method("retry", &PackFailure::retry);
}
