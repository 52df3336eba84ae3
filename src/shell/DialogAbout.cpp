/*
 * Looks up the dialog's parts by path on awake and fills them from the app's identity each time
 * the dialog is enabled. Each part is tested before use, so a layout that lacks one still shows
 * the others.
 */
#include "shell/DialogAbout.h"

#include "engine/platform/Services.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "i18n/TextScript.h"

namespace {
template <class T>
engine::Ref<T> below(const engine::GameObject& g, const std::string& path) {
    // A missing object and a missing component both end as an empty Ref.
    engine::GameObject* o = g.find(path);
    return engine::Ref<T>(o ? o->getComponent<T>() : nullptr);
}
}  // namespace

void DialogAbout::awake() {
    const engine::GameObject& g = gameObject();
    imageAppLogo = below<engine::Image>(g, "ImageBackground/ImageAppLogo");
    textAppName = below<engine::Text>(g, "ImageBackground/TextAppName");
    textVersion = below<engine::Text>(g, "ImageBackground/TextVersion");
    textDeveloped = below<engine::Text>(g, "ImageBackground/TextDeveloped");
    buttonOK = below<engine::Button>(g, "ImageBackground/ButtonOK");
    if (auto* ok = buttonOK.get()) {
        TextScript::setTagOn(ok->gameObject(), "OK");
        // The listener keeps a Ref to the object and tests it at the press, instead of relying on
        // this component's pointer.
        engine::Ref<engine::GameObject> self(&gameObject());
        ok->onClick.addListener([self] {
            if (auto* g = self.get()) g->setActive(false);
        });
    }
}

void DialogAbout::onEnable() {
    const engine::AppIdentity& id = context().services().identity;
    if (auto* i = imageAppLogo.get()) i->sprite = iconSprite;
    if (auto* t = textAppName.get()) t->setText(id.productName);
    if (auto* t = textVersion.get()) t->setText(id.version);
    if (auto* t = textDeveloped.get()) t->setText(id.company);
}

LUMETTO_COMPONENT(DialogAbout) {}
