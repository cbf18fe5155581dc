#pragma once

#include <QString>

#include <mutex>

// Scripted misbehaviour for tests and demos: the next answer (or the next few) to a
// request whose path contains a given text comes late, fails, or is not JSON.
class FaultPlan {
public:
    enum class Kind { None, Slow, Fail, HttpError, Garbage };
    struct Fault {
        Kind kind = Kind::None;
        QString pathPart;
        int delayMs = 0;
        int httpStatus = 500;
        QString errorCode;
        QString errorMsg;
        int remaining = 0;
    };

    void arm(const Fault& fault);
    void clear();
    // The fault for this request, used up by taking it; kind None when nothing is armed.
    Fault take(const QString& path);
    static Kind kindFromText(const QString& text);

private:
    std::mutex mutex;
    Fault armed;
};
