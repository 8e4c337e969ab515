#pragma once
// Waiting without freezing the window: the event loop keeps running (paints,
// clipboard requests from other programs, timers) while we wait.
#include <functional>

namespace cb {

// Lets pending events run for ms milliseconds.
void letEventsRunFor(int ms);
// Runs the event loop until cond() holds or timeoutMs passes; returns cond().
bool letEventsRunUntil(const std::function<bool()>& cond, int timeoutMs, int pollMs = 5);
// Lets the events that are already pending run once.
void letPendingEventsRun();

} // namespace cb
