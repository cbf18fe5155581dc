#pragma once

#include <QString>

#include <atomic>

// What every part of the simulator needs to know about this run.
struct PlatformContext {
    QString baseUrl; // "http://127.0.0.1:PORT/", known once the port is bound
    QString clientId;
    QString clientSecret;
    int tokenLifetime = 7200; // seconds, service and gateway tokens
    int qrLifetime = 300;     // seconds a WeChat sign-in code stays valid
    int smsLifetime = 300;    // seconds an SMS code stays valid
    QString sdkId;
    QString sdkToken;
};
