#pragma once

// The development server's scripted behaviours as the suites ask for them: an answer in place of
// the route, a dropped connection, a delay before the route answers.

#include "DevServer.h"

#include <QJsonValue>

namespace kestrova::testing {

// `status` and `body` instead of the route, for `times` requests (-1: until cleared).
inline dev::Script answerScript(int status, QJsonValue body = {}, int times = -1) {
    dev::Script s;
    s.action = dev::Script::Action::Answer;
    s.status = status;
    s.body = std::move(body);
    s.times = times;
    return s;
}

// The connection closed without an answer; the route does not run.
inline dev::Script dropScript(int times = -1) {
    dev::Script s;
    s.action = dev::Script::Action::Drop;
    s.times = times;
    return s;
}

// The route answers after `ms`.
inline dev::Script delayScript(int ms, int times = 1) {
    dev::Script s;
    s.action = dev::Script::Action::Delay;
    s.delayMs = ms;
    s.times = times;
    return s;
}

} // namespace kestrova::testing
