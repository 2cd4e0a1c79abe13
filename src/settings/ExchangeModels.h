// The exchange models this program serves, by the code the settings file, the configuration image's
// model limits and the exchange's identification know them by. The one place these numbers are
// written: code that depends on the model asks the model's limits (config/PabxConfig.h, ModelLimits) a
// named question; only the tables that set those limits, the settings' list of models and their
// file codes name a model by its code.
#pragma once

namespace rudavi {

constexpr int kModel72 = 72;
constexpr int kModel130 = 130;
constexpr int kModel200 = 200;

} // namespace rudavi
