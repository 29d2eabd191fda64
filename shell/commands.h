// The commands the page may call, bound to the state and facilities they need.
#pragma once

#include <vector>

#include "bridge/command.h"
#include "last_state.h"
#include "update/update_service.h"
#include "running_measurements.h"
#include "window/dialogs.h"

namespace dw {

std::vector<Command> program_commands(LastState& last, const Dialogs& dialogs, RunningMeasurements& running,
                                      UpdateService& update);

}  // namespace dw
