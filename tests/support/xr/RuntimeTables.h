#pragma once

#include "support/xr/RuntimeState.h"

#include <map>
#include <string>

namespace Testing::XrTestRuntime {

using FunctionTable = std::map<std::string, PFN_xrVoidFunction>;

void AddSessionFunctions(FunctionTable& table);
void AddActionFunctions(FunctionTable& table);
void AddHandFunctions(FunctionTable& table);

/// Queues the event, and records the state for `StatesReported`.
void SetSessionState(Instance& instance, XrSessionState state);

/// Reads the script into the actions of the attached sets, as `xrSyncActions` does.
void SyncActions(Instance& instance, Session& session, XrTime time);
/// Where a space is, in stage space; nothing for an action space whose controller is not tracked.
std::optional<XrPosef> WhereIs(const Instance& instance, const Session& session, const Space& space);
/// Where an action space is, in stage space; nothing while its controller is not tracked.
std::optional<XrPosef> LocateAction(const Instance& instance, const Session& session, const Space& space);

template <class Function>
PFN_xrVoidFunction Cast(Function function) {
    return reinterpret_cast<PFN_xrVoidFunction>(function);
}

} // namespace Testing::XrTestRuntime
