#pragma once

#include <QString>

class PlatformServer;

// The cloud API under "capital-cloud-api/" (company check, version check) and the OAuth
// token endpoint of the platform services.
class CloudRoutes {
public:
    static void install(PlatformServer& server);
    // Compares dotted version numbers ("2.1.0" > "2.0.12"); a leading "V" is ignored.
    static int compareVersions(const QString& a, const QString& b);
};
