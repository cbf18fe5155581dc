#pragma once

#include <QString>

// Command line (and environment) of zqmeeting-platform.
struct PlatformOptions {
    int port = 18765;
    QString dataDir;
    bool reset = false;
    bool control = true;
    QString clientId;
    QString clientSecret;
    QString updatePackage;
    int tokenLifetime = 7200;
    bool exitWithParent = false;
    QString mediaFile;             // media.ini of scripts/media-server; empty: no media server
    int mediaHeartbeatTimeout = 5; // seconds without a status call before a participant is dropped
    bool help = false;
    bool version = false;

    // Fills the options; returns false with a message for a bad command line.
    bool parse(int argc, char** argv, QString* error);
    static QString usage();
};
