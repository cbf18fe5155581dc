/*
 * Sends a bodiless POST or a GET and returns the reply's object.
 */
#include "signinplatform.h"

QJsonObject SignInPlatform::control(const QString& pathAndQuery, bool post)
{
    return (post ? postForm(pathAndQuery) : get(pathAndQuery)).object();
}
