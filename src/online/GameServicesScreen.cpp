/*
 * Draws a list overlay by cloning one prototype object per entry and filling the clone's named
 * children. setRows replaces the earlier clones, so it may be called again on an open screen.
 * Enabling registers the screen as a layer of its scene with close as the callback, and disabling
 * takes it off again.
 */
#include "online/GameServicesScreen.h"

#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"

namespace {
// A row without this child, or a child without a Text, is skipped; a null color keeps the colour
// cloned from the prototype.
void setText(engine::GameObject& row, const char* child, const std::string& text, const engine::Color* color) {
    engine::GameObject* g = row.find(child);
    auto* t = g ? g->getComponent<engine::Text>() : nullptr;
    if (!t) return;
    t->setText(text);
    if (color) t->color = *color;
}
}  // namespace

void GameServicesScreen::setRows(const std::vector<Row>& rows) {
    for (auto& r : rows_)
        if (r) context().destroy(r.get());
    rows_.clear();
    if (!rowPrototype) return;
    engine::GameObject& proto = *rowPrototype;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        engine::GameObject* row = context().clone(proto, proto.parent());
        row->setName("Row" + std::to_string(i));
        // Offsets count from the prototype's own place: with a spacing of 190, row 0 covers it and
        // row 2 lies 380 further.
        row->rect().pos.y = proto.rect().pos.y + rowSpacing * float(i);
        if (auto* bg = row->getComponent<engine::Image>()) bg->color = r.achieved ? achievedRowColor : lockedRowColor;
        if (engine::GameObject* icon = row->find("Icon"))
            if (auto* img = icon->getComponent<engine::Image>())
                img->sprite = r.achieved ? achievedSprite : lockedSprite;
        const engine::Color& c = r.achieved ? achievedColor : lockedColor;
        setText(*row, "Rank", r.rank, nullptr);
        setText(*row, "Name", r.name, &c);
        setText(*row, "Value", r.value, r.achieved ? &achievedValueColor : &lockedColor);
        // The prototype is hidden and so is its clone, until this call.
        row->setActive(true);
        rows_.emplace_back(row);
    }
}

void GameServicesScreen::close() {
    // Climbs to the ancestor just below the scene's topmost object, so that the whole overlay goes
    // and not just this component's object.
    engine::GameObject* top = &gameObject();
    while (top->parent() && top->parent()->parent()) top = top->parent();
    context().destroy(top);
}

void GameServicesScreen::onEnable() {
    gameObject().scene()->layers().open(*this, [this] { close(); });
}

void GameServicesScreen::onDisable() { gameObject().scene()->layers().closed(*this); }

LUMETTO_COMPONENT(GameServicesScreen) {
    f.field("rowPrototype", &GameServicesScreen::rowPrototype)
        .field("rowSpacing", &GameServicesScreen::rowSpacing)
        .field("achievedSprite", &GameServicesScreen::achievedSprite)
        .field("lockedSprite", &GameServicesScreen::lockedSprite)
        .field("achievedColor", &GameServicesScreen::achievedColor)
        .field("achievedValueColor", &GameServicesScreen::achievedValueColor)
        .field("lockedColor", &GameServicesScreen::lockedColor)
        .field("achievedRowColor", &GameServicesScreen::achievedRowColor)
        .field("lockedRowColor", &GameServicesScreen::lockedRowColor)
        .method("close", &GameServicesScreen::close);
}
