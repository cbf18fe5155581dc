#pragma once

#include <QJsonObject>
#include <QString>

namespace httplib {
struct Request;
}

// One request as the endpoints read it: query and form values (already decoded by the
// server), the Authorization header and a JSON body.
class RequestInput {
public:
    explicit RequestInput(const httplib::Request& request);

    QString value(const char* name) const;
    bool has(const char* name) const;
    // The token of the Authorization header; a "Bearer " in front is tolerated.
    QString authorization() const;
    // The body as a JSON object; false when it is not one.
    bool jsonBody(QJsonObject* out) const;
    QString path() const;
    // The client's address, the key that failure throttles count by.
    QString address() const;
    const httplib::Request& raw() const { return request; }

private:
    const httplib::Request& request;
};
