/*
 * Steps through the rule cards with card_ as the only position: show sets it to the first card,
 * next advances it, and refresh redraws texts, picture, dots and buttons from it. Stepping past
 * the last card closes the dialog by the same path as the skip button. The button listeners are
 * attached in awake.
 */
#include "shell/DialogRules.h"

#include "common/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "i18n/Idioma.h"
#include "i18n/TextScript.h"
#include "shell/ColorUtil.h"

// A store without the key reads as 0 and so counts as the first time.
bool DialogRules::isFirstTime() { return Prefs::getInt(kShownKey, 0) != 1; }

void DialogRules::awake() {
    engine::Ref<DialogRules> self(this);
    if (auto* b = buttonNext.get())
        b->onClick.addListener([self] {
            if (self) self->next();
        });
    if (auto* b = buttonSkip.get()) {
        TextScript::setTagOn(b->gameObject(), "rules_skip");
        // The way out reads as the lesser choice beside the way on.
        ColorUtil::setColorToButton(colorSkip, b);
        if (auto* label = b->gameObject().getComponentInChildren<engine::Text>()) label->color = colorSkipText;
        b->onClick.addListener([self] {
            if (self) self->skip();
        });
    }
}

void DialogRules::show() {
    card_ = 0;
    if (isFirstTime()) Prefs::setInt(kShownKey, 1);
    gameObject().setActive(true);
    // The dialog is active and filled before its picture is taken; otherwise the picture could
    // show an old card.
    refresh();
    captureShown();
}

void DialogRules::next() {
    // With three cards, 0 and 1 step on, while at card 2 the test 2 + 1 >= 3 closes the dialog.
    if (card_ + 1 >= kCards) {
        skip();
        return;
    }
    ++card_;
    refresh();
}

void DialogRules::skip() { gameObject().setActive(false); }

bool DialogRules::isOpen() const { return gameObject().activeInHierarchy(); }

void DialogRules::refresh() {
    // The text keys count from 1: card_ 0 reads "rules_title_1".
    const std::string n = std::to_string(card_ + 1);
    if (auto* t = textTitle.get()) t->setText(Idioma::getText("rules_title_" + n));
    if (auto* t = textBody.get()) t->setText(Idioma::getText("rules_text_" + n));
    if (auto* i = imageCard.get()) i->sprite = card_ == 0 ? sprite1 : card_ == 1 ? sprite2 : sprite3;
    if (auto* d = dots.get()) {
        int i = 0;
        // The counter moves only on children that have an image, so a child without one does not
        // shift the lit dot.
        for (auto& child : d->children())
            if (auto* img = child->getComponent<engine::Image>()) img->color = i++ == card_ ? colorDotOn : colorDotOff;
    }
    // The last card starts the game (or closes the dialog); there is nothing left to skip.
    if (auto* b = buttonNext.get())
        TextScript::setTagOn(b->gameObject(), card_ + 1 >= kCards ? "rules_done" : "rules_next");
    if (auto* b = buttonSkip.get()) b->gameObject().setActive(card_ + 1 < kCards);
    // Alone on the last card, the button moves to the middle.
    if (auto* b = buttonNext.get()) {
        engine::GameObject& g = b->gameObject();
        const engine::GameObject* panel = g.parent();
        // The layout's position is kept on the first refresh, before the line below can move the
        // button. A negative value means not yet read, so the layout must place the button at 0 or
        // more.
        if (nextX_ < 0) nextX_ = g.rect().pos.x;
        // On the last card a button 200 wide in a panel 600 wide goes to x = 200. On the other
        // cards, or without a parent, it returns to the kept place.
        g.rect().pos.x = card_ + 1 >= kCards && panel ? (panel->rect().size.x - g.rect().size.x) / 2 : nextX_;
    }
    // show takes the first card's picture itself; without this test it would be taken twice.
    if (card_ > 0) captureShown();
}

void DialogRules::captureShown() {
    const engine::GameObject* carrier = gameObject().parent();
    context().captureShown(carrier ? *carrier : gameObject());
}

LUMETTO_COMPONENT(DialogRules) {
    f.field("textTitle", &DialogRules::textTitle)
        .field("textBody", &DialogRules::textBody)
        .field("imageCard", &DialogRules::imageCard)
        .field("dots", &DialogRules::dots)
        .field("buttonNext", &DialogRules::buttonNext)
        .field("buttonSkip", &DialogRules::buttonSkip)
        .field("sprite1", &DialogRules::sprite1)
        .field("sprite2", &DialogRules::sprite2)
        .field("sprite3", &DialogRules::sprite3)
        .field("colorDotOn", &DialogRules::colorDotOn)
        .field("colorDotOff", &DialogRules::colorDotOff)
        .field("colorSkip", &DialogRules::colorSkip)
        .field("colorSkipText", &DialogRules::colorSkipText)
        .method("show", &DialogRules::show)
        .method("next", &DialogRules::next)
        .method("skip", &DialogRules::skip);
}
