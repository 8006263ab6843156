/*
 * Runs the consent flow as a chain of SDK callbacks: each step starts the next from its completion
 * handler, and an error handed to a handler is logged and breaks the chain. The callbacks hold an
 * engine::Ref instead of a bare pointer, so a result that arrives when the component can no longer
 * be reached is dropped.
 */
#include "game/ads/gdpr_script.hpp"

#include "engine/core/log.hpp"
#include "engine/core/ref.hpp"
#include "sdk/ads/consent_sdk.hpp"

namespace Varnexa {

using namespace sdk::ads;

namespace {
std::string Text(const FormError& error) {
    return "Consent error " + std::to_string(error.ErrorCode) + ": " + error.Message;
}
}  // namespace

void GDPRScript::Start() {
    ConsentRequestParameters request;
    request.TagForUnderAgeOfConsent = false;
    engine::Ref<GDPRScript> self(this);
    try {
        ConsentInformation::Update(request, [self](const FormError* error) {
            if (GDPRScript* gdpr = self.Get()) gdpr->OnConsentInfoUpdated(error);
        });
    } catch (...) {
        // Dropped: no consent pass this time.
    }
}

void GDPRScript::OnConsentInfoUpdated(const FormError* error) {
    if (error) {
        engine::Log::Error(Text(*error));
        return;
    }
    if (ConsentInformation::IsConsentFormAvailable()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
    engine::Ref<GDPRScript> self(this);
    ConsentForm::Load([self](std::shared_ptr<ConsentForm> form, const FormError* error) {
        if (GDPRScript* gdpr = self.Get()) gdpr->OnLoadConsentForm(std::move(form), error);
    });
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm, const FormError* error) {
    if (error) {
        engine::Log::Error(Text(*error));
        return;
    }
    // Kept whatever the consent status is, so a form that is not needed is stored but not shown.
    _consentForm = std::move(consentForm);
    if (ConsentInformation::GetConsentStatus() == ConsentStatus::Required && _consentForm) {
        engine::Ref<GDPRScript> self(this);
        _consentForm->Show([self](const FormError* showError) {
            if (GDPRScript* gdpr = self.Get()) gdpr->OnShowForm(showError);
        });
    }
}

void GDPRScript::OnShowForm(const FormError* error) {
    if (error) {
        engine::Log::Error(Text(*error));
        return;
    }
    // The new form goes through OnLoadConsentForm again, so it is shown at once if the status is
    // still Required; any other status ends the loop.
    LoadConsentForm();
}

}  // namespace Varnexa
