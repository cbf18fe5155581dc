#pragma once

#include <functional>

class QUrl;

// The network stages of start-up, run while only the start-up window is shown. Each waits
// in a local event loop that takes every event, so that window stays usable and replies,
// timers and a second launch's hand-over still arrive; nothing sleeps.

// How long start-up waits; tests shorten these, the program keeps the defaults.
struct StartupWaits {
    int answerWaitMs = 10000; // per token attempt, and for the version check
    int pauseMs = 5000;       // wait between two token attempts
    int attempts = 4;
    // Asked after every wait: true ends the stage at once (the process is being ended).
    std::function<bool()> stopRequested;
};

// Fetches the client's service token: up to `attempts` requests, each waited for at most
// answerWaitMs, with a pause of pauseMs after every failed one. A reply that
// comes after its wait still counts for the next check. Returns whether
// baseValues->serviceAccessToken is set; start-up goes on either way.
bool fetchServiceTokenAtStartup(const StartupWaits& waits = StartupWaits());

// Logs which TLS library Qt was built against and whether TLS works at all.
void logSslSupport();

// logSslSupport() once per run, before the first request to an https address; other
// addresses leave it for later.
void logSslSupportBeforeFirstTls(const QUrl& url);

// Asks once for the newest version and waits at most answerWaitMs. Returns whether an
// update is offered (baseValues->newVersion non-empty); newVersion and updateContent are
// then in baseValues for the update dialog.
bool checkVersionAtStartup(const StartupWaits& waits = StartupWaits());
