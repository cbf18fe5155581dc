#pragma once

#include "serviceanswer.h"

#include <QString>

class PlatformStore;
struct PlatformContext;

// Activity meetings: who is on the attendee list, who has registered and who has signed
// the commitment letter; the phone pages that complete those steps.
class ActivityService {
public:
    ActivityService(PlatformStore& store, const PlatformContext& context);

    // Success when admitted; otherwise the code the client acts on ("001"/"005" register,
    // "006"/"030" sign, "010" not on the list, "111" number no longer valid) with the
    // page addresses in the result.
    ServiceAnswer checkApprove(const QString& meetingId, const QString& telephone,
                               const QString& countryCode);
    ServiceAnswer activityInfo(const QString& meetingIds);
    // The phone opened a registration ("a") or commitment ("c") page. Returns the page text.
    ServiceAnswer openPage(const QString& kind, const QString& pageCode);
    // The same step without a page (control endpoint): step "register" or "sign".
    ServiceAnswer completeStep(const QString& meetingId, const QString& telephone, const QString& countryCode,
                               const QString& step);
    QString activityName(const QString& activityId);

private:
    PlatformStore& store;
    const PlatformContext& context;
};
