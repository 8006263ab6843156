#pragma once
// Widgets the user presses: buttons and toggles, and the groups that keep one toggle on.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

class Graphic;
class ToggleGroup;

// Base of pressable widgets.
class Selectable : public Component, public IPointerClickHandler {
public:
    bool interactable = true;
    // The graphic that shows the widget (for content's wiring; hit tests find any graphic).
    Ref<Graphic> targetGraphic;

    // Enabled, active, interactable, and no group above forbids interaction.
    bool IsInteractable() const;
};

class Button : public Selectable {
public:
    UIEvent<> onClick;

    // Clicks when interactable: runs onClick's listeners.
    void OnPointerClick(const PointerEventData& event) override;
};

class Toggle : public Selectable {
public:
    // Called with the new value whenever isOn changes (also when a group switches it off).
    UIEvent<bool> onValueChanged;
    // Shown while on, hidden while off (through its renderer alpha).
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    // Sets the value; when it changes, updates the group and runs onValueChanged. In a group that
    // does not allow switching off, switching off its only toggle that is on is refused.
    void SetIsOn(bool value) { Set(value, true); }
    // Sets the value and updates the group without running onValueChanged (here or on others).
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    // The value a template is authored with: set before the toggle first runs, touches nothing else.
    void SetInitialIsOn(bool value) { isOn_ = value; }
    ToggleGroup* group() const { return group_.Get(); }
    // Joins `group` (null: none), leaving the previous one.
    void SetGroup(ToggleGroup* group);

    // Flips the value when interactable.
    void OnPointerClick(const PointerEventData& event) override;
    void Describe(TraceLine& line) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic() const;

    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    ToggleGroup() = default;
    // A copy starts empty: its toggles join it as they are enabled.
    ToggleGroup(const ToggleGroup& other) : Component(other), allowSwitchOff(other.allowSwitchOff) {}

    // Switches every other toggle of the group off (running their listeners when `notify`).
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    bool AnyTogglesOn() const;
    // Switches every toggle off (allowed whatever allowSwitchOff says).
    void SetAllTogglesOff(bool notify = true);
    // The toggles of the group that are on.
    std::vector<Toggle*> ActiveToggles() const;
    // Registered toggles (those enabled with this group).
    size_t toggleCount() const;

protected:
    // With switching off forbidden, turns the first toggle on when none is.
    void Start() override;

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
