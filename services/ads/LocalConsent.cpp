/*
 * Walks the consent status through its steps in memory: Update decides whether a form is needed,
 * and LoadAndShowFormIfRequired counts the form as shown and consent as obtained. Calls are
 * journaled at once, while these two change the status only inside the answer; Reset changes it
 * directly.
 */
#include "services/ads/LocalConsent.h"

#include "services/common/Deliver.h"

namespace services::ads {

using engine::Future;

Future<void> LocalConsent::Update(ConsentParams params, engine::Owner owner)
{
    journal_.push_back(std::string("consent.Update(underAge=") + (params.tagUnderAgeOfConsent ? "true" : "false") +
                       ")");
    params_ = params;
    return common::Answer<void>(life_, std::move(owner), [this] {
        if (failNextUpdate_) {
            // Taken out and cleared, so one scripted failure affects one update; the status stays
            // as it was.
            std::string message = std::move(*failNextUpdate_);
            failNextUpdate_.reset();
            return Future<void>::Faulted(std::move(message));
        }
        // Consent once obtained survives further updates until Reset.
        if (status_ != ConsentStatus::Obtained)
            status_ = formRequired_ ? ConsentStatus::Required : ConsentStatus::NotRequired;
        return Future<void>::Completed();
    });
}

Future<void> LocalConsent::LoadAndShowFormIfRequired(engine::Owner owner)
{
    journal_.push_back("consent.LoadAndShowFormIfRequired");
    return common::Answer<void>(life_, std::move(owner), [this] {
        if (status_ == ConsentStatus::Unknown)
            return Future<void>::Faulted("Consent information has not been updated");
        if (status_ == ConsentStatus::Required) {
            ++formsShown_;
            journal_.push_back("consent.FormShown");
            status_ = ConsentStatus::Obtained;
        }
        return Future<void>::Completed();
    });
}

void LocalConsent::Reset()
{
    journal_.push_back("consent.Reset");
    status_ = ConsentStatus::Unknown;
}

} // namespace services::ads
