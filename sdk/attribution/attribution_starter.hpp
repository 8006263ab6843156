#pragma once
// The attribution SDK's own start-up component: placed in the first scene with the app's token,
// it starts the SDK at its start step. Not at creation: a component is created as it is added,
// before the scene's builder has set the token on it.
#include <string>

#include "engine/core/component.hpp"
#include "sdk/attribution/attribution_sdk.hpp"

namespace sdk {

class AttributionStarter : public engine::Component {
public:
    std::string appToken;

protected:
    void Start() override {
        if (AttributionSdk* sdk = AttributionSdk::Current()) sdk->Start(appToken);
    }
};

}  // namespace sdk
