/*
 * Turns clicks into widget events and keeps the toggles of a group consistent. A toggle changes
 * its own isOn_ first and then lets its group react, which may switch others off or switch it back
 * on. Groups hold only toggles that registered while enabled, and write their isOn_ directly
 * instead of going through Toggle::Set.
 */
#include "engine/ui/selectable.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/trace/trace.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableOf(gameObject());
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

// Listeners of toggles switched off by the group run before this toggle's own.
void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    isOn_ = value;
    ToggleGroup* g = group_.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // isOn_ is already written, so AnyTogglesOn sees only the others. Switching off the sole
        // toggle that is on finds none and puts it back on.
        if (isOn_ || (!g->allowSwitchOff && !g->AnyTogglesOn())) {
            isOn_ = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    ShowGraphic();
    // Skipped when the group refused the change, since isOn_ then differs from `value`.
    if (notify && isOn_ == value) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() const {
    if (Graphic* g = graphic.Get()) g->SetRendererAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (ToggleGroup* old = group_.Get()) old->Unregister(*this);
    group_ = Ref<ToggleGroup>(newGroup);
    // A disabled toggle registers later, in OnEnable. A newcomer that is on wins over the group's
    // current one.
    if (newGroup && isActiveAndEnabled()) {
        newGroup->Register(*this);
        if (isOn_) newGroup->NotifyToggleOn(*this);
    }
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

// Shows the graphic here because SetInitialIsOn leaves it untouched. When several toggles start
// on, the last one enabled stays on.
void Toggle::OnEnable() {
    ShowGraphic();
    if (ToggleGroup* g = group_.Get()) {
        g->Register(*this);
        if (isOn_ && g->isActiveAndEnabled()) g->NotifyToggleOn(*this);
    }
}

// Keeps isOn_, so the toggle competes again when enabled.
void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.Get()) g->Unregister(*this);
}

void Toggle::Describe(TraceLine& line) const {
    line.Field("isOn", isOn_);
}

void ToggleGroup::Register(Toggle& toggle) {
    Ref<Toggle> ref(toggle);
    // SetGroup and OnEnable can both register the same toggle; a second entry would count it
    // twice.
    if (std::find(toggles_.begin(), toggles_.end(), ref) == toggles_.end()) toggles_.push_back(ref);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    Ref<Toggle> ref(toggle);
    toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), ref), toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // Copy first: listeners of the toggles switched off may change the group.
    std::vector<Ref<Toggle>> toggles = toggles_;
    for (const auto& ref : toggles) {
        Toggle* other = ref.Get();
        if (!other || other == &toggle || !other->isOn_) continue;
        // Written directly, as Set would call back into the group.
        other->isOn_ = false;
        other->ShowGraphic();
        if (notify) other->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn_; });
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    std::vector<Ref<Toggle>> toggles = toggles_;
    for (const auto& ref : toggles) {
        Toggle* t = ref.Get();
        if (!t || !t->isOn_) continue;
        // Set would refuse to switch off the last one when allowSwitchOff is false.
        t->isOn_ = false;
        t->ShowGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const auto& ref : toggles_) {
        if (Toggle* t = ref.Get(); t && t->isOn_) on.push_back(t);
    }
    return on;
}

size_t ToggleGroup::toggleCount() const {
    return static_cast<size_t>(
        std::count_if(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return bool(t); }));
}

void ToggleGroup::Start() {
    if (allowSwitchOff || AnyTogglesOn()) return;
    for (const auto& ref : toggles_) {
        if (Toggle* t = ref.Get()) {
            // Returning at once matters: listeners run by SetIsOn may change toggles_ during the
            // loop.
            t->SetIsOn(true);
            return;
        }
    }
}

}  // namespace engine
