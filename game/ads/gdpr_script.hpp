#pragma once
// The user-consent flow of the second network's consent SDK, once per start of its scene: refresh
// the consent information; when a form is available load it, and show it only while consent is
// required. After a form has been shown a fresh one is loaded. Errors are logged and end the flow.
#include <memory>

#include "engine/core/component.hpp"

namespace sdk::ads {
class ConsentForm;
struct FormError;
}  // namespace sdk::ads

namespace Varnexa {

class GDPRScript : public engine::Component {
public:
    // The form most recently loaded.
    std::shared_ptr<sdk::ads::ConsentForm> _consentForm;

    void OnConsentInfoUpdated(const sdk::ads::FormError* error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<sdk::ads::ConsentForm> consentForm,
                           const sdk::ads::FormError* error);
    void OnShowForm(const sdk::ads::FormError* error);

protected:
    void Start() override;
};

}  // namespace Varnexa
