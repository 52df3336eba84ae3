/*
 * Runs a menu panel that has two resting places, and the entries inside it. awake() finds the
 * entries and binds their actions, start() works out the two places, and MovePanel() flips isOpen,
 * which is true while the panel is up and out of sight. With isMoviment set, fixedUpdate() then
 * eases the panel to its new place; otherwise it jumps there. syncLayer() reports the outcome to
 * the scene's layers so that the back key can close the menu.
 */
#include "shell/ButtonDropdown.h"

#include "common/Platform.h"
#include "device/Util.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"
#include "engine/timing/Time.h"
#include "i18n/DialogChangeLanguage.h"
#include "i18n/TextScript.h"
#include "shell/DialogRules.h"
#include "shell/DialogSettings.h"
#include "shell/DialogShown.h"
#include "shell/DialogStatistics.h"

// The action is a plain function pointer, so the lambdas given by awake() cannot capture anything
// and receive the menu as their argument.
void ButtonDropdown::bind(engine::Ref<engine::Button>& ref, const char* path, const char* tag,
                          void (*action)(ButtonDropdown&)) {
    engine::GameObject* entry = gameObject().find(path);
    engine::Button* b = entry ? entry->getComponent<engine::Button>() : nullptr;
    ref.reset(b);
    if (!b) return;  // an entry the layout leaves out; the others still work
    TextScript::setTagOn(*entry, tag);
    engine::Ref<ButtonDropdown> self(this);
    b->onClick.addListener([self, action] {
        if (!self) return;
        self->MovePanel();
        action(*self);
    });
}

void ButtonDropdown::awake() {
    outside.reset(gameObject().find("Outside"));
    bind(buttonShare, "VerticalLayout/ButtonShare", "share", [](ButtonDropdown& m) { m.share(); });
    bind(buttonRate, "VerticalLayout/ButtonRate", "rate_now", [](ButtonDropdown&) { Util::goToRateApp(); });
    bind(buttonSendMail, "VerticalLayout/ButtonSendMail", "send_bug", [](ButtonDropdown&) { Util::SendEmail(); });
    bind(buttonMyApps, "VerticalLayout/ButtonMyAPPs", "my_apps", [](ButtonDropdown&) { Util::goToMyAPPs(); });
    bind(buttonAbout, "VerticalLayout/ButtonAbout", "about", [](ButtonDropdown& m) { m.showAbout(); });
    bind(buttonLanguage, "VerticalLayout/ButtonLanguage", "choose_language",
         [](ButtonDropdown& m) { m.showLanguages(); });
    bind(buttonSettings, "VerticalLayout/ButtonSettings", "settings", [](ButtonDropdown& m) { m.showSettings(); });
    bind(buttonHowToPlay, "VerticalLayout/ButtonHowToPlay", "how_to_play", [](ButtonDropdown& m) { m.showRules(); });
    bind(buttonStatistics, "VerticalLayout/ButtonStatistics", "statistics",
         [](ButtonDropdown& m) { m.showStatistics(); });
}

void ButtonDropdown::start() {
    isOpen = true;
    if (auto* o = outside.get()) o->setActive(false);
    engine::GameObject* panel = panelDropdown.get();
    if (!panel) return;
    // Only y differs between the two places. With the default values a panel laid out at x = 0
    // gets {0, 55} up and {0, -725} down.
    const float x = panel->rect().pos.x;
    upPos = {x, float(UpPosY)};
    downPos = {x, float(downPosY)};
    // A sliding panel stays where the layout put it until the first MovePanel().
    if (!isMoviment) {
        panel->rect().pos = upPos;
        panel->rect().z = 0;
    }
}

void ButtonDropdown::onEnable() {
    context().time().timeScale = 1;
    syncLayer();
}

// Without this the layer stack would keep a callback into a menu that is no longer shown.
void ButtonDropdown::onDisable() { gameObject().scene()->layers().closed(*this); }

void ButtonDropdown::MovePanel() {
    if (engine::GameObject* panel = panelDropdown.get()) {
        if (isMoviment) {
            // isOpen still has its old value here, so the panel is set exactly on the place it is
            // leaving, even if an earlier slide had not finished. fixedUpdate() picks the target
            // from the flipped value.
            panel->rect().pos = isOpen ? upPos : downPos;
            panel->rect().z = 0;
            startCoroutine(startMove());
        } else {
            // No slide follows, so the old value selects the new place directly: true, up until
            // now, gives downPos.
            panel->rect().pos = isOpen ? downPos : upPos;
        }
    }
    isOpen = !isOpen;
    if (auto* o = outside.get()) o->setActive(!isOpen);
    syncLayer();
}

void ButtonDropdown::syncLayer() {
    engine::LayerStack& layers = gameObject().scene()->layers();
    engine::GameObject* panel = panelDropdown.get();
    // The panel's own state is tested too, because closeMenu() can deactivate it while isOpen
    // still says it is down.
    if (isShown() && panel && panel->activeInHierarchy())
        layers.open(*this, [this] { MovePanel(); });
    else
        layers.closed(*this);
}

engine::Task ButtonDropdown::startMove() {
    co_await engine::wait(delay);
    move = true;
}

// A sliding menu closes through MovePanel(), which is a toggle, so this must be called only while
// the panel is down. Otherwise the panel is deactivated where it stands and isOpen is left alone.
void ButtonDropdown::closeMenu() {
    if (isMoviment)
        MovePanel();
    else if (auto* panel = panelDropdown.get()) {
        panel->setActive(false);
        if (auto* o = outside.get()) o->setActive(false);
        syncLayer();
    }
}

void ButtonDropdown::fixedUpdate() {
    // move is false until the first slide and is not cleared afterwards, so later updates keep
    // holding the panel at its current target.
    if (!move) return;
    engine::GameObject* panel = panelDropdown.get();
    if (!panel) return;
    const engine::Vec2 target = isOpen ? upPos : downPos;
    const engine::Vec2 at = panel->rect().pos;
    // Each fixed update counts as kStep = 1, ten times the default smoothTime of 0.1. The speed of
    // the slide therefore depends on how many updates run, not on their length.
    const Vec3 next = smoothDamp({at.x, at.y, 0}, {target.x, target.y, 0}, velocity, smoothTime, kMaxSpeed, kStep);
    panel->rect().pos = {next.x, next.y};
    panel->rect().z = 0;
}

void ButtonDropdown::share() {
    if (Platform::isAndroid() || Platform::isIPhone()) {
        Util::share();
        return;
    }
    Util::shareToClipboard(this);
}

void ButtonDropdown::showAbout() {
    // The carrier has to be active to be found; its Body child is the part that is switched on.
    engine::GameObject* about = context().scene()->findActive("DialogAbout");
    engine::GameObject* body = about ? about->find("Body") : nullptr;
    if (!body) {
        engine::log::error("No se ha encontrado el GameObject con el nombre DialogAbout");
        return;
    }
    body->setActive(true);
    DialogShown::notify(*about);
}

void ButtonDropdown::showRules() {
    if (auto* d = DialogShown::body<DialogRules>(context().scene(), "DialogRules")) d->show();
}

void ButtonDropdown::showStatistics() {
    if (auto* d = DialogShown::body<DialogStatistics>(context().scene(), "DialogStatistics")) d->show();
}

void ButtonDropdown::showSettings() {
    engine::GameObject* carrier = context().scene()->findActive("DialogSettings");
    engine::GameObject* body = carrier ? carrier->find("Body") : nullptr;
    if (auto* dialog = body ? body->getComponent<DialogSettings>() : nullptr)
        dialog->showDialog();
    else
        engine::log::error("settings: no DialogSettings/Body on this screen");
}

void ButtonDropdown::showLanguages() {
    // A screen without this dialog is passed over with no log line here, unlike in showAbout() and
    // showSettings().
    if (auto* picker = Util::findByNameAndObject<DialogChangeLanguage>("DialogChangeLanguage")) picker->showDialog();
}

LUMETTO_COMPONENT(ButtonDropdown) {
    f.field("panelDropdown", &ButtonDropdown::panelDropdown)
        .field("isMoviment", &ButtonDropdown::isMoviment)
        .field("downPosY", &ButtonDropdown::downPosY)
        .field("UpPosY", &ButtonDropdown::UpPosY)
        .method("MovePanel", &ButtonDropdown::MovePanel)
        .method("closeMenu", &ButtonDropdown::closeMenu);
}
