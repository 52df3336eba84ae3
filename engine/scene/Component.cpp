#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"

namespace engine {

Component::~Component() {
    for (auto& t : tasks_) t->kill();
}

SceneContext& Component::context() const { return owner_->scene()->context(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    treeChanged();
    Scene* s = owner_ ? owner_->scene() : nullptr;
    if (!s || !owner_->activeInHierarchy() || destroyed_) return;
    if (on)
        s->enableComponent(*this);
    else
        s->disableComponent(*this, false);  // a disabled component keeps its sequences
}

void Component::startCoroutine(Task task) {
    if (destroyed_ || !owner_ || !owner_->activeInHierarchy()) return;  // as an inactive object cannot run one
    std::erase_if(tasks_, [](const TaskHandle& t) { return t->done(); });
    TaskHandle t = context().scheduler().start(std::move(task), typeName_ + " on '" + owner_->path() + "'");
    // Its first steps ran at once: they may have destroyed or deactivated its own object already.
    if (destroyed_ || !owner_->activeInHierarchy()) {
        t->kill();
        return;
    }
    tasks_.push_back(std::move(t));
}

void Component::stopAllCoroutines() {
    for (auto& t : tasks_) t->kill();
    tasks_.clear();
}

}  // namespace engine
